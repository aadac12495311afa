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

std::optional<Page> newPageLike(const Page* page) {
    if (!page) return makePage("dots");
    Json overrides = Json::object();
    // A member the page lacks (absent or null) takes the default; any other value, a zero
    // weight included, is carried over, as are the members of a custom size.
    for (const auto& [key, value] : newPageDefaults().items()) {
        const bool carried = page->has(key) && !page->data().at(key).is_null();
        overrides[key] = carried ? page->data().at(key) : value;
    }
    for (const char* key : {"width", "height", "device", "ppi"})
        if (page->has(key)) overrides[key] = page->data().at(key);
    if (page->has("params")) overrides["params"] = page->params();
    return makePage(page->templateId(), overrides);
}

}  // namespace velmo
