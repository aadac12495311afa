#include "engine/template.hpp"

#include <cmath>
#include <limits>

namespace velmo {

const char* const kTooDenseMessage =
    "the page is too dense to draw (it would need more than 250000 drawing elements)";

const char* kindName(const Primitive& p) {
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
    Json out = t.defaultParams;
    if (!stored.is_object()) return out;
    for (const auto& [key, value] : stored.items()) {
        auto it = out.find(key);
        if (it == out.end()) {
            out[key] = value;
        } else if (it->is_number()) {
            if (value.is_number() && std::isfinite(value.get<double>())) *it = value;
        } else if (it->is_string()) {
            if (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxColorText)
                *it = value;
        } else {
            *it = value;
        }
    }
    return out;
}

double num(const Json& params, const std::string& key) {
    const auto it = params.find(key);
    if (it == params.end() || !it->is_number()) return std::numeric_limits<double>::quiet_NaN();
    return it->get<double>();
}

bool on(const Json& params, const std::string& key) {
    const double v = num(params, key);
    return v == v && v != 0;
}

std::string text(const Json& params, const std::string& key) {
    const auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void emit(Primitives& out, Primitive p) {
    if (out.size() >= kPrimitiveBudget) throw TooDense{};
    out.push_back(std::move(p));
}

std::optional<Primitives> runBuild(const Template& t, double w, double h, const Json& params,
                                   const std::string& ink, double weight) {
    try {
        return t.build(w, h, params, ink, weight);
    } catch (const TooDense&) {
        return std::nullopt;
    }
}

}  // namespace velmo
