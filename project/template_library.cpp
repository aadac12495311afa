#include "project/template_library.hpp"

#include "engine/text.hpp"
#include "project/document.hpp"

#include <algorithm>

namespace velmo {

namespace {

std::string textMember(const Json& data, const char* key) {
    if (!data.is_object()) return {};
    const auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string UserTemplate::id() const {
    return textMember(data, "id");
}
std::string UserTemplate::name() const {
    return textMember(data, "name");
}
std::string UserTemplate::templateId() const {
    return textMember(data, "templateId");
}

UserTemplate makeUserTemplate(const std::string& name, const Page& page) {
    const std::string trimmed = trimWhiteSpace(name);
    UserTemplate t;
    t.data["id"] = newId();
    t.data["name"] = trimmed.empty() ? "Template" : trimmed;
    const auto copy = [&](const char* key) {
        if (page.has(key)) t.data[key] = page.data().at(key);
    };
    copy("templateId");
    t.data["params"] = page.params();
    for (const char* key : {"color", "bg", "weight", "format", "orientation"})
        copy(key);
    return t;
}

bool isUserTemplateRecord(const Json& value) {
    if (!value.is_object()) return false;
    const auto it = value.find("templateId");
    return it != value.end() && it->is_string();
}

std::vector<UserTemplate> templatesFromJson(std::string_view text, std::size_t* dropped) {
    std::vector<UserTemplate> items;
    if (dropped) *dropped = 0;
    auto list = parseJson(text);
    if (!list || !list->is_array()) return items;
    for (auto& element : *list) {
        if (isUserTemplateRecord(element))
            items.push_back(UserTemplate{std::move(element)});
        else if (dropped)
            ++*dropped;
    }
    return items;
}

std::string templatesToJson(const std::vector<UserTemplate>& items, int indent) {
    Json list = Json::array();
    for (const UserTemplate& t : items)
        list.push_back(t.data);
    return toJsonText(list, indent);
}

UserTemplateLibrary::UserTemplateLibrary(KvStore& storage) : storage_(storage) {
    if (const auto text = storage_.getMovingLegacy(kTemplatesKey, kLegacyTemplatesKey))
        items_ = templatesFromJson(*text);
}

void UserTemplateLibrary::save(const std::string& name, const Page& page) {
    items_.push_back(makeUserTemplate(name, page));
    store();
    changed();
}

void UserTemplateLibrary::remove(const std::string& id) {
    const auto gone = std::remove_if(items_.begin(), items_.end(), [&](const UserTemplate& t) {
        const auto it = t.data.find("id");
        return it != t.data.end() && *it == id;
    });
    const bool any = gone != items_.end();
    items_.erase(gone, items_.end());
    store();
    if (any) changed();
}

bool UserTemplateLibrary::append(std::vector<UserTemplate> records) {
    const bool any = !records.empty();
    items_.insert(items_.end(), std::make_move_iterator(records.begin()),
                  std::make_move_iterator(records.end()));
    const bool stored = store();
    if (any) changed();
    return stored;
}

bool UserTemplateLibrary::store() {
    return storage_.set(kTemplatesKey, templatesToJson(items_));
}

void UserTemplateLibrary::changed() {
    observers_.notify();
}

}  // namespace velmo
