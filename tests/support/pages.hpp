#pragma once
// Pages for tests, named by their ids.

#include "project/page.hpp"

#include <string>

namespace velmo::testing {

// A page of the template with the template's defaults, unless `extra` sets members.
inline Page page(const std::string& id, const std::string& templateId, const Json& extra = {}) {
    Page p{{{"id", id}, {"templateId", templateId}, {"name", id}}};
    if (extra.is_object())
        for (const auto& [k, v] : extra.items())
            p.set(k, v);
    return p;
}

// A dot-grid page with this id.
inline Page named(const std::string& id, const Json& extra = Json::object()) {
    return page(id, "dots", extra);
}

}  // namespace velmo::testing
