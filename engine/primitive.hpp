#pragma once
// The drawing elements a template build produces, in page millimetres.
// Optional fields left empty take the page's ink colour and line weight when drawn.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmo {

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::optional<std::string> color;
    std::optional<double> weight;
    std::optional<double> opacity;
    std::optional<std::array<double, 2>> dash;  // dash length, gap length; phase 0
    bool operator==(const Line&) const = default;
};

struct Circle {
    double cx = 0, cy = 0, r = 0;
    std::optional<std::string> fill;  // present: a filled disc without outline
    std::optional<std::string> stroke;
    std::optional<double> weight;
    bool operator==(const Circle&) const = default;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    std::optional<std::string> fill;  // present: filled without outline
    std::optional<std::string> stroke;
    std::optional<double> weight;
    bool operator==(const Rect&) const = default;
};

using Primitive = std::variant<Line, Circle, Rect>;
using Primitives = std::vector<Primitive>;

inline Line makeLine(double x1, double y1, double x2, double y2) {
    Line l;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return l;
}

inline Circle makeCircle(double cx, double cy, double r) {
    Circle c;
    c.cx = cx, c.cy = cy, c.r = r;
    return c;
}

inline Rect makeRect(double x, double y, double w, double h) {
    Rect r;
    r.x = x, r.y = y, r.w = w, r.h = h;
    return r;
}

// The kind name of a primitive: "line", "circle" or "rect".
const char* kindName(const Primitive& p);

// Whether every number the element holds is finite. Builds leave out the elements that are
// not (runBuild), so that no output draws or prints them.
bool isFinite(const Primitive& p);

}  // namespace velmo
