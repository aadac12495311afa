#include "render/resolve.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

namespace velmo {

namespace {

// Circles and rectangles share their styling: a fill replaces the outline.
template <class Shape>
void resolveShapeStyle(ResolvedElement& e, const Shape& s, const std::string& ink, double weight) {
    e.filled = s.fill.has_value();
    e.colorText = e.filled ? *s.fill : s.stroke.value_or(ink);
    e.width = s.weight.value_or(weight);
}

}  // namespace

std::optional<ResolvedElement> resolvePrimitive(const Primitive& primitive, const std::string& ink,
                                                double weight) {
    if (!isFinite(primitive) || !std::isfinite(weight)) return std::nullopt;
    ResolvedElement e;
    const bool drawable = std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                e.kind = ElementKind::Line;
                e.geometry = {p.x1, p.y1, p.x2, p.y2};
                e.colorText = p.color.value_or(ink);
                e.width = p.weight.value_or(weight);
                e.opacity = p.opacity.value_or(1.0);
                e.dash = p.dash;
                return true;
            } else if constexpr (std::is_same_v<T, Circle>) {
                e.kind = ElementKind::Circle;
                e.geometry = {p.cx, p.cy, p.r, 0};
                resolveShapeStyle(e, p, ink, weight);
                return p.r > 0;
            } else {
                e.kind = ElementKind::Rect;
                e.geometry = {p.x, p.y, p.w, p.h};
                resolveShapeStyle(e, p, ink, weight);
                return p.w > 0 && p.h > 0;
            }
        },
        primitive);
    if (!drawable) return std::nullopt;
    e.color = parseHexColor(e.colorText);
    return e;
}

std::vector<ResolvedElement> resolvePrimitives(const Primitives& primitives, const std::string& ink,
                                               double weight) {
    std::vector<ResolvedElement> out;
    out.reserve(primitives.size());
    for (const Primitive& p : primitives)
        if (auto e = resolvePrimitive(p, ink, weight)) out.push_back(std::move(*e));
    return out;
}

}  // namespace velmo
