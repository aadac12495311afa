#pragma once
// Building a template by id with stored parameters, as a page would.

#include "engine/template.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace velmo::testing {

// A5 portrait, in mm.
inline constexpr double A5W = 148, A5H = 210;

// A line with none of its looks set: drawn in the page's ink.
inline bool plain(const Line& l) {
    return !l.color && !l.weight && !l.opacity && !l.dash;
}

inline Primitives buildTemplate(const std::string& id, double w, double h,
                                const Json& stored = Json::object(),
                                const std::string& ink = "#7AA5D2", double weight = 0.2) {
    const Template* t = findTemplate(id);
    if (!t) {
        ADD_FAILURE() << "no template " << id;
        return {};
    }
    auto prims = runBuild(*t, w, h, resolveParams(*t, stored), ink, weight);
    if (!prims) {
        ADD_FAILURE() << id << " refused as too dense";
        return {};
    }
    return *prims;
}

template <class T>
std::vector<T> only(const Primitives& prims) {
    std::vector<T> out;
    for (const auto& p : prims)
        if (const T* t = std::get_if<T>(&p)) out.push_back(*t);
    return out;
}

}  // namespace velmo::testing
