/*
 * Handles template lookup, overlays stored parameters on the defaults with type checks, reads
 * typed values, and runs budgeted builds. runBuild first checks the template's estimate against
 * kPrimitiveBudget. It then calls build, which adds elements through emit; emit throws TooDense
 * once the list is full. Finally it drops the elements that are not finite.
 */
#include "engine/template.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace velmo {

// The number in the text matches kPrimitiveBudget.
const char* const kTooDenseMessage =
    "the page is too dense to draw (it would need more than 250000 drawing elements)";

const char* kindName(const Primitive& p) {
    // The indices follow the variant's order: Line, Circle, Rect.
    switch (p.index()) {
        case 0:
            return "line";
        case 1:
            return "circle";
        default:
            return "rect";
    }
}

const Template* findTemplate(std::string_view id) {
    for (const auto& t : templateRegistry())
        if (t.id == id) return &t;
    return nullptr;
}

Json resolveParams(const Template& t, const Json& stored) {
    // Starting from a copy of the defaults keeps the template's keys first and in their own order.
    Json out = t.defaultParams;
    // A stored value that is not an object (null, an array) gives the defaults unchanged.
    if (!stored.is_object()) return out;
    auto& members = out.get_ref<Json::object_t&>();
    // known is fixed before the loop, so appended keys are never searched.
    const std::size_t known = members.size();
    for (const auto& [key, value] : stored.items()) {
        // Only the template's own keys, which come first and are few, are searched: the
        // stored keys are distinct, so any other one is new. Searching the whole map would
        // cost the square of the number of stored keys.
        const auto own = members.begin() + static_cast<std::ptrdiff_t>(known);
        const std::string& name = key;
        const auto it = std::find_if(members.begin(), own,
                                     [&](const auto& member) { return member.first == name; });
        if (it == own) {
            appendMember(out, key, value);
            continue;
        }
        Json* slot = &it->second;
        if (slot->is_number()) {
            // A number default takes any finite stored number, integer or float. A stored "5" text
            // leaves the default in place.
            if (value.is_number() && std::isfinite(value.get<double>())) *slot = value;
        } else if (slot->is_string()) {
            // A text default takes only texts of up to 64 characters.
            if (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxColorText)
                *slot = value;
        } else {
            *slot = value;
        }
    }
    return out;
}

double num(const Json& params, const std::string& key) {
    const auto it = params.find(key);
    // NaN for a missing key or a value that is not a number, so every comparison with the result
    // is false.
    if (it == params.end() || !it->is_number()) return std::numeric_limits<double>::quiet_NaN();
    return it->get<double>();
}

bool on(const Json& params, const std::string& key) {
    const double v = num(params, key);
    // v == v is false for NaN, so a missing key reads as off. For example, 0.5 is on and 0 is off.
    return v == v && v != 0;
}

std::string text(const Json& params, const std::string& key) {
    const auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void emit(Primitives& out, Primitive p) {
    // The check comes before the push, so the list never holds more than kPrimitiveBudget
    // elements.
    if (out.size() >= kPrimitiveBudget) throw TooDense{};
    out.push_back(std::move(p));
}

double estimateElements(const Template& t, double w, double h, const Json& params) {
    // A template without an estimate counts as 0 and always passes the pre-check.
    return t.estimate ? t.estimate(w, h, params) : 0;
}

// v - v is 0 for a finite v and not a number otherwise, and so is a sum of such
// differences: one comparison for all of a shape's numbers, unrolled.
template <typename... Values>
bool allFinite(Values... v) {
    // For example, with (1, inf), inf - inf is NaN, so the sum is NaN and the result is false. The
    // trailing 0.0 makes an empty pack give true.
    return ((v - v) + ... + 0.0) == 0;
}

bool isFinite(const Primitive& primitive) {
    return std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            // An absent optional counts as 0, so only the values that are present are checked.
            const double weight = p.weight ? *p.weight : 0;
            if constexpr (std::is_same_v<T, Line>) {
                const double opacity = p.opacity ? *p.opacity : 0;
                const std::array<double, 2> dash = p.dash ? *p.dash : std::array<double, 2>{};
                return allFinite(p.x1, p.y1, p.x2, p.y2, weight, opacity, dash[0], dash[1]);
            } else if constexpr (std::is_same_v<T, Circle>) {
                return allFinite(p.cx, p.cy, p.r, weight);
            } else {
                return allFinite(p.x, p.y, p.w, p.h, weight);
            }
        },
        primitive);
}

std::optional<Primitives> runBuild(const Template& t, double w, double h, const Json& params,
                                   const std::string& ink, double weight) {
    // The condition is negated rather than written as >, so a NaN estimate is refused too.
    if (!(estimateElements(t, w, h, params) <= static_cast<double>(kPrimitiveBudget)))
        return std::nullopt;
    try {
        Primitives out = t.build(w, h, params, ink, weight);
        // Elements are dropped after the build, so non-finite ones still counted against the
        // budget while building.
        std::erase_if(out, [](const Primitive& p) { return !isFinite(p); });
        return out;
    } catch (const TooDense&) {
        return std::nullopt;
    }
}

}  // namespace velmo
