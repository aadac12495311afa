#pragma once
// The one place where a Primitive's missing fields are filled in. Every backend (SVG,
// PDF, the screen painter) draws only resolved elements.

#include "engine/geometry.hpp"
#include "engine/primitive.hpp"
#include "project/page.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A colour as every backend draws it: the text when it is "#" and six hexadecimal digits,
// else `fallback`. Texts that the backends would read apart ("red" is red in SVG and black
// through parseHexColor) or that reach outside the file (a paint server such as url(...))
// never get to any of them.
std::string checkedColor(std::string_view text, std::string_view fallback);

// The page's paper as every backend paints it: nothing for "transparent" in any letter case,
// else its checked colour, white when it is not one.
std::optional<std::string> paperFill(const Page& page);

enum class ElementKind { Line, Circle, Rect };

struct ResolvedElement {
    ElementKind kind = ElementKind::Line;
    // line: x1 y1 x2 y2; circle: cx cy r (the fourth unused); rect: x y w h. Millimetres.
    std::array<double, 4> geometry{};
    bool filled = false;    // a filled shape without outline; lines are never filled
    std::string colorText;  // the fill colour when filled, else the stroke colour, checked
    Rgb color;              // the same colour read by parseHexColor
    double width = 0;       // stroke width (kept for filled shapes too: SVG still carries it)
    double opacity = 1;     // lines only, as given
    std::optional<std::array<double, 2>> dash;  // lines only: dash and gap at phase 0

    bool operator==(const ResolvedElement&) const = default;
};

// Fills in the fields a primitive leaves out from the page's ink colour and line weight.
// A colour field that is not a colour counts as left out; an ink that is not one reads as
// the default ink. Nothing for a rectangle without positive width and height, or a circle
// without a positive radius: SVG viewers draw neither, so no backend does. Nothing either
// for an element with a number that is not finite.
std::optional<ResolvedElement> resolvePrimitive(const Primitive& primitive, const std::string& ink,
                                                double weight);

// The drawable elements of a list, in drawing order.
std::vector<ResolvedElement> resolvePrimitives(const Primitives& primitives, const std::string& ink,
                                               double weight);

}  // namespace velmo
