#include "project/template_library.hpp"

#include "engine/text.hpp"
#include "project/document.hpp"

#include <algorithm>
#include <optional>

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

namespace {

// A change a person makes waits this long at most for another program's write: longer, and
// the window would freeze behind a program that holds the storage.
constexpr int kInteractiveWaitMs = 250;

class ShortWait {
  public:
    explicit ShortWait(KvStore& storage) : storage_(storage), before_(storage.busyTimeout()) {
        storage_.setBusyTimeout(std::min(before_, kInteractiveWaitMs));
    }
    ~ShortWait() { storage_.setBusyTimeout(before_); }
    ShortWait(const ShortWait&) = delete;
    ShortWait& operator=(const ShortWait&) = delete;

  private:
    KvStore& storage_;
    int before_;
};

// The stored list; nothing when the storage cannot be read (which is not an empty list).
std::optional<std::vector<UserTemplate>> readStored(KvStore& storage) {
    std::string text;
    switch (storage.lookup(kTemplatesKey, text)) {
        case KvStore::Lookup::Found:
            return templatesFromJson(text);
        case KvStore::Lookup::Absent:
            return std::vector<UserTemplate>{};
        case KvStore::Lookup::Failed:
            break;
    }
    return std::nullopt;
}

bool hasId(const UserTemplate& t, const std::string& id) {
    const auto it = t.data.find("id");
    return it != t.data.end() && *it == id;
}

}  // namespace

UserTemplateLibrary::UserTemplateLibrary(KvStore& storage) : storage_(storage) {
    if (const auto text = storage_.getMovingLegacy(kTemplatesKey, kLegacyTemplatesKey))
        stored_ = templatesFromJson(*text);
    items_ = stored_;
}

LibraryWrite UserTemplateLibrary::save(const std::string& name, const Page& page) {
    const ShortWait wait(storage_);
    unstored_.added.push_back(makeUserTemplate(name, page));
    return store();
}

LibraryWrite UserTemplateLibrary::remove(const std::string& id) {
    const ShortWait wait(storage_);
    unstored_.removed.push_back(id);
    return store();
}

bool UserTemplateLibrary::append(std::vector<UserTemplate> records) {
    unstored_.added.insert(unstored_.added.end(), std::make_move_iterator(records.begin()),
                           std::make_move_iterator(records.end()));
    return store().stored;
}

void UserTemplateLibrary::reload() {
    const ShortWait wait(storage_);
    if (auto fresh = readStored(storage_)) stored_ = std::move(*fresh);
    show(withUnstored(stored_));
}

std::vector<UserTemplate> UserTemplateLibrary::withUnstored(std::vector<UserTemplate> list) const {
    list.insert(list.end(), unstored_.added.begin(), unstored_.added.end());
    std::erase_if(list, [&](const UserTemplate& t) {
        return std::any_of(unstored_.removed.begin(), unstored_.removed.end(),
                           [&](const std::string& id) { return hasId(t, id); });
    });
    return list;
}

LibraryWrite UserTemplateLibrary::store() {
    LibraryWrite result;
    {
        // Read, change and write in one step, so that no other program's change falls in
        // between and is lost.
        KvStore::Transaction step(storage_);
        std::optional<std::vector<UserTemplate>> fresh;
        if (step.active()) fresh = readStored(storage_);
        if (fresh) stored_ = std::move(*fresh);
        std::vector<UserTemplate> next = withUnstored(stored_);
        if (fresh && storage_.set(kTemplatesKey, templatesToJson(next)) && step.commit()) {
            stored_ = std::move(next);
            unstored_ = {};
            result.stored = true;
        } else {
            result.error = storage_.error();
        }
    }
    show(withUnstored(stored_));
    return result;
}

void UserTemplateLibrary::show(std::vector<UserTemplate> items) {
    if (items == items_) return;
    items_ = std::move(items);
    observers_.notify();
}

}  // namespace velmo
