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

namespace {

// The records of stored text, and why it cannot be read whole.
std::vector<UserTemplate> readRecords(std::string_view text, std::string& problem,
                                      std::size_t* dropped = nullptr) {
    std::vector<UserTemplate> items;
    std::size_t left = 0;
    std::string error;
    auto list = parseJson(text, &error);
    if (!list) {
        problem = "the saved page styles cannot be read: " + error;
    } else if (!list->is_array()) {
        problem = "the saved page styles cannot be read: they are not a list";
    } else {
        for (auto& element : *list) {
            if (isUserTemplateRecord(element))
                items.push_back(UserTemplate{std::move(element)});
            else
                ++left;
        }
        if (left > 0)
            problem = "the saved page styles hold " + std::to_string(left) +
                      (left == 1 ? " entry that is not a page style"
                                 : " entries that are not page styles");
    }
    if (dropped) *dropped = left;
    return items;
}

}  // namespace

std::vector<UserTemplate> templatesFromJson(std::string_view text, std::size_t* dropped) {
    std::string problem;
    return readRecords(text, problem, dropped);
}

StoredTemplates readStoredTemplates(KvStore& storage) {
    StoredTemplates stored;
    std::string text;
    switch (storage.lookupMovingLegacy(kTemplatesKey, kLegacyTemplatesKey, text)) {
        case KvStore::Lookup::Absent:
            return stored;
        case KvStore::Lookup::Failed:
            stored.problem = storage.error();
            return stored;
        case KvStore::Lookup::Found:
            break;
    }
    stored.items = readRecords(text, stored.problem);
    stored.text = std::move(text);
    return stored;
}

std::string templatesToJson(const std::vector<UserTemplate>& items, int indent) {
    Json list = Json::array();
    for (const UserTemplate& t : items)
        list.push_back(t.data);
    return toJsonText(list, indent);
}

UserTemplateLibrary::UserTemplateLibrary(KvStore& storage) : storage_(storage) {
    StoredTemplates stored = readStoredTemplates(storage_);
    items_ = std::move(stored.items);
    notice_.problem = std::move(stored.problem);
    // Kept now, so that the person can be told where; store() checks again before writing.
    if (!notice_.problem.empty() && stored.text)
        notice_.backupKey = storage_.keepBackup(kTemplatesKey, *stored.text).value_or("");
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
    // Whatever is stored now (another copy may have written since loading) is replaced only
    // once it could be read whole or has been kept.
    KvStore::Transaction step(storage_);
    if (!step.active()) return false;
    std::string current;
    switch (storage_.lookup(kTemplatesKey, current)) {
        case KvStore::Lookup::Failed:
            return false;
        case KvStore::Lookup::Found: {
            std::string problem;
            if (!current.empty()) readRecords(current, problem);
            if (problem.empty()) break;
            const auto key = storage_.keepBackup(kTemplatesKey, current);
            if (!key) return false;
            if (notice_.backupKey.empty()) notice_.backupKey = *key;
            break;
        }
        case KvStore::Lookup::Absent:
            break;
    }
    return storage_.set(kTemplatesKey, templatesToJson(items_)) && step.commit();
}

void UserTemplateLibrary::changed() {
    observers_.notify();
}

}  // namespace velmo
