#pragma once
// The one place where a Primitive's missing fields are filled in. Every backend (SVG,
// PDF, the screen painter) draws only resolved elements.

#include "engine/geometry.hpp"
#include "engine/primitive.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

enum class ElementKind { Line, Circle, Rect };

struct ResolvedElement {
    ElementKind kind = ElementKind::Line;
    // line: x1 y1 x2 y2; circle: cx cy r (the fourth unused); rect: x y w h. Millimetres.
    std::array<double, 4> geometry{};
    bool filled = false;    // a filled shape without outline; lines are never filled
    std::string colorText;  // the fill colour when filled, else the stroke colour, as given
    Rgb color;              // the same colour read by parseHexColor
    double width = 0;       // stroke width (kept for filled shapes too: SVG still carries it)
    double opacity = 1;     // lines only, as given
    std::optional<std::array<double, 2>> dash;  // lines only: dash and gap at phase 0

    bool operator==(const ResolvedElement&) const = default;
};

// Fills in the fields a primitive leaves out from the page's ink colour and line weight.
// Nothing for a rectangle without positive width and height, or a circle without a
// positive radius: SVG viewers draw neither, so no backend does. Nothing either for an
// element with a number that is not finite.
std::optional<ResolvedElement> resolvePrimitive(const Primitive& primitive, const std::string& ink,
                                                double weight);

// The drawable elements of a list, in drawing order.
std::vector<ResolvedElement> resolvePrimitives(const Primitives& primitives, const std::string& ink,
                                               double weight);

}  // namespace velmo
