#pragma once
// Geometry and colour helpers shared by the templates and the renderers.

#include <array>
#include <optional>
#include <string_view>

namespace velmo {

// The larger of lo and (the smaller of hi and value).
constexpr double clamp(double value, double lo, double hi) {
    const double upper = value < hi ? value : hi;
    return lo > upper ? lo : upper;
}

// Nearest integer, halves going upwards: 2.5 -> 3, -2.5 -> -2 (std::round would give -3).
double roundHalfUp(double value);

struct Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Segment&) const = default;
};

// Clips a segment to the closed rectangle (xmin, ymin)-(xmax, ymax), keeping its
// direction. A segment touching the rectangle in one point comes back with zero length.
std::optional<Segment> clipSegment(double x1, double y1, double x2, double y2, double xmin,
                                   double ymin, double xmax, double ymax);

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Red, green and blue of a "#RRGGBB" text. Groups that are not hexadecimal read
// as far as their valid prefix goes (as a base-16 parse does), and as 0 when none is.
Rgb parseHexColor(std::string_view text);

}  // namespace velmo
