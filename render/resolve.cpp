#include "render/resolve.hpp"

#include "engine/text.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

namespace velmo {

namespace {

bool isHexColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (const char c : text.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

std::string checkedColor(std::string_view text, std::string_view fallback) {
    return std::string(isHexColor(text) ? text : fallback);
}

std::optional<std::string> paperFill(const Page& page) {
    const std::string paper = page.paper();
    if (asciiLower(paper) == "transparent") return std::nullopt;
    return checkedColor(paper, kDefaultPaper);
}

namespace {

// The last colour read: a page's elements mostly share one or two colours, and reading
// the text again for each of thousands of them costs more than the rest of resolving.
struct ColorMemo {
    std::string text;
    Rgb rgb;
    bool valid = false;
    Rgb read(const std::string& t) {
        if (!valid || t != text) {
            text = t;
            rgb = parseHexColor(t);
            valid = true;
        }
        return rgb;
    }
};

// The last colour field checked, against one ink: as with reading, checking the same text
// again for each of thousands of elements costs more than the rest of resolving.
struct CheckMemo {
    std::string text, checked;
    bool valid = false;
    const std::string& check(const std::string& t, const std::string& ink) {
        if (!valid || t != text) {
            text = t;
            checked = checkedColor(t, ink);
            valid = true;
        }
        return checked;
    }
};

const std::string& colorOr(const std::optional<std::string>& field, const std::string& ink,
                           CheckMemo& memo) {
    return field ? memo.check(*field, ink) : ink;
}

// Circles and rectangles share their styling: a fill replaces the outline.
template <class Shape>
void resolveShapeStyle(ResolvedElement& e, const Shape& s, const std::string& ink, double weight,
                       CheckMemo& memo) {
    e.filled = s.fill.has_value();
    e.colorText = e.filled ? colorOr(s.fill, ink, memo) : colorOr(s.stroke, ink, memo);
    e.width = s.weight.value_or(weight);
}

// Fills `e` (fresh) from the primitive; false where it is not drawable. `ink` is already
// checked.
bool resolveInto(ResolvedElement& e, const Primitive& primitive, const std::string& ink,
                 double weight, ColorMemo& colors, CheckMemo& checks) {
    if (!isFinite(primitive) || !std::isfinite(weight)) return false;
    const bool drawable = std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                e.kind = ElementKind::Line;
                e.geometry = {p.x1, p.y1, p.x2, p.y2};
                e.colorText = colorOr(p.color, ink, checks);
                e.width = p.weight.value_or(weight);
                e.opacity = p.opacity.value_or(1.0);
                e.dash = p.dash;
                return true;
            } else if constexpr (std::is_same_v<T, Circle>) {
                e.kind = ElementKind::Circle;
                e.geometry = {p.cx, p.cy, p.r, 0};
                resolveShapeStyle(e, p, ink, weight, checks);
                return p.r > 0;
            } else {
                e.kind = ElementKind::Rect;
                e.geometry = {p.x, p.y, p.w, p.h};
                resolveShapeStyle(e, p, ink, weight, checks);
                return p.w > 0 && p.h > 0;
            }
        },
        primitive);
    if (!drawable) return false;
    e.color = colors.read(e.colorText);
    return true;
}

}  // namespace

std::optional<ResolvedElement> resolvePrimitive(const Primitive& primitive,
                                                const std::string& pageInk, double weight) {
    ColorMemo colors;
    CheckMemo checks;
    ResolvedElement e;
    if (!resolveInto(e, primitive, checkedColor(pageInk, kDefaultInk), weight, colors, checks))
        return std::nullopt;
    return e;
}

std::vector<ResolvedElement> resolvePrimitives(const Primitives& primitives, const std::string& ink,
                                               double weight) {
    std::vector<ResolvedElement> out;
    out.reserve(primitives.size());
    const std::string checked = checkedColor(ink, kDefaultInk);
    ColorMemo colors;
    CheckMemo checks;
    // Made in place: moving each element in cost about a quarter of resolving it.
    for (const Primitive& p : primitives)
        if (!resolveInto(out.emplace_back(), p, checked, weight, colors, checks)) out.pop_back();
    return out;
}

}  // namespace velmo
