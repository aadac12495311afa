#include "project/page_rules.hpp"

#include <iterator>
#include <vector>

namespace velmo {

std::optional<Page> withTemplate(const Page& page, const std::string& templateId) {
    const Template* t = findTemplate(templateId);
    if (!t) return std::nullopt;
    Page next = page;
    next.set("templateId", t->id);
    next.set("params", t->defaultParams);
    next.set("name", t->label);
    return next;
}

Page withStyle(const Page& page, const UserTemplate& style) {
    Json data = page.data().is_object() ? page.data() : Json::object();
    std::vector<const char*> members = {"templateId", "color", "bg", "weight"};
    members.insert(members.end(), std::begin(kSizeMembers), std::end(kSizeMembers));
    members.insert(members.end(), {"orientation", "name"});
    for (const char* member : members) {
        const auto it = style.data.find(member);
        if (it != style.data.end())
            data[member] = *it;
        else
            data.erase(member);
    }
    const auto params = style.data.find("params");
    data["params"] = params != style.data.end() && params->is_object() ? *params : Json::object();
    return Page(std::move(data));
}

Page withMember(const Page& page, const std::string& member, Json value) {
    Page next = page;
    next.set(member, std::move(value));
    return next;
}

Page withParam(const Page& page, const std::string& key, Json value) {
    Json params = page.params();
    params[key] = std::move(value);
    Page next = page;
    next.set("params", std::move(params));
    return next;
}

}  // namespace velmo
