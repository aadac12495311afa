/*
 * The user's page-style library: records made from pages, read from and written to stored JSON
 * text, and limits that refuse a style rather than keep it. UserTemplateLibrary holds three lists:
 * stored_ is the list as last read or written, unstored_ holds changes the storage refused, and
 * items_ is stored_ with those changes replayed, which is what observers see. Every change goes
 * through store(), which reads the stored list afresh, replays the waiting changes, writes and
 * commits in one transaction. When that fails, the changes keep waiting for retry() or the next
 * change.
 */
#include "project/template_library.hpp"

#include "engine/text.hpp"
#include "project/document.hpp"

#include <algorithm>
#include <optional>

namespace velmo {

namespace {

// Gives an empty string for a non-object record, a missing key or a member that is not a string,
// so a malformed stored record reads as empty here instead of throwing.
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

std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For "é", stored as 0xC3
    // 0xA9, 0xC3 & 0xC0 is 0xC0 and counts, while 0xA9 & 0xC0 is 0x80 and does not, giving 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::optional<std::string> styleNameRefusal(const Json& name) {
    // A name that is not a string passes, since there is nothing to measure; exactly
    // kMaxStyleNameLength characters still passes.
    if (!name.is_string() ||
        characterCount(name.get_ref<const std::string&>()) <= kMaxStyleNameLength)
        return std::nullopt;
    return "the name is longer than " + std::to_string(kMaxStyleNameLength) + " characters";
}

std::optional<std::string> styleCountRefusal(std::size_t count) {
    // `count` is the size after the change: save passes items_.size() + 1, so a library of 5000
    // asks about 5001 and is refused.
    if (count <= kMaxStyles) return std::nullopt;
    return "the library keeps at most " + std::to_string(kMaxStyles) +
           " page styles; delete some first";
}

bool sameStyle(const UserTemplate& a, const UserTemplate& b) {
    // erase("id") needs objects, so anything else is compared whole, id included.
    if (!a.data.is_object() || !b.data.is_object()) return a.data == b.data;
    const auto withoutId = [](const Json& record) {
        Json copy = record;
        copy.erase("id");
        return copy;
    };
    return withoutId(a.data) == withoutId(b.data);
}

UserTemplate makeUserTemplate(const std::string& name, const Page& page) {
    const std::string trimmed = trimWhiteSpace(name);
    UserTemplate t;
    // A fresh id each time: saving the same page twice gives two records that sameStyle calls
    // alike.
    t.data["id"] = newId();
    t.data["name"] = trimmed.empty() ? "Template" : trimmed;
    const auto copy = [&](const char* key) {
        if (page.has(key)) t.data[key] = page.data().at(key);
    };
    copy("templateId");
    // params is always written, unlike the members copied below, which stay absent when the page
    // lacks them.
    t.data["params"] = page.params();
    for (const char* key :
         {"color", "bg", "weight", "format", "width", "height", "device", "ppi", "orientation"})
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
        // Elements are moved out of the parsed list, which is dropped afterwards.
        for (auto& element : *list) {
            if (isUserTemplateRecord(element))
                items.push_back(UserTemplate{std::move(element)});
            else
                ++left;
        }
        // A problem is set even though the readable records are returned, so partly readable text
        // still counts as a problem and gets backed up.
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
    // Absent gives an empty library with no problem; Failed gives no items, with the storage's
    // error as the problem.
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
    // The text is kept so that the constructor can copy it under a backup key.
    stored.text = std::move(text);
    return stored;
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
        // min never lengthens a shorter timeout already set; the destructor restores the old value
        // for later, non-interactive calls.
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
// Text that cannot be read whole is kept under a backup key first (`backupKey` says where),
// so that writing the list back never loses it; nothing when that copy is refused.
std::optional<std::vector<UserTemplate>> readStored(KvStore& storage, std::string* backupKey) {
    std::string text;
    switch (storage.lookup(kTemplatesKey, text)) {
        case KvStore::Lookup::Found:
            break;
        case KvStore::Lookup::Absent:
            return std::vector<UserTemplate>{};
        case KvStore::Lookup::Failed:
            return std::nullopt;
    }
    std::string problem;
    std::vector<UserTemplate> items;
    // Empty stored text reads as an empty list with no problem, where readRecords would report a
    // parse error.
    if (!text.empty()) items = readRecords(text, problem);
    if (!problem.empty() && backupKey) {
        const auto key = storage.keepBackup(kTemplatesKey, text);
        // A refused backup gives nothing, so store() writes nothing over the unreadable text.
        if (!key) return std::nullopt;
        *backupKey = *key;
    }
    return items;
}

bool hasId(const UserTemplate& t, const std::string& id) {
    const auto it = t.data.find("id");
    return it != t.data.end() && *it == id;
}

}  // namespace

UserTemplateLibrary::UserTemplateLibrary(KvStore& storage) : storage_(storage) {
    StoredTemplates stored = readStoredTemplates(storage_);
    stored_ = std::move(stored.items);
    items_ = stored_;
    notice_.problem = std::move(stored.problem);
    // Kept now, so that the person can be told where; store() checks again before writing.
    if (!notice_.problem.empty() && stored.text)
        notice_.backupKey = storage_.keepBackup(kTemplatesKey, *stored.text).value_or("");
}

LibraryWrite UserTemplateLibrary::save(const std::string& name, const Page& page) {
    UserTemplate record = makeUserTemplate(name, page);
    auto refusal = styleNameRefusal(record.data["name"]);
    // The name is checked first, so an over-long name is the reason given even when the library is
    // full.
    if (!refusal) refusal = styleCountRefusal(items_.size() + 1);
    // Refused: nothing joins unstored_, and the storage is not touched.
    if (refusal) return {false, *refusal, true};
    const ShortWait wait(storage_);
    unstored_.added.push_back(std::move(record));
    return store();
}

LibraryWrite UserTemplateLibrary::retry() {
    // With nothing waiting, reports success without touching the storage.
    if (!pending()) return {true, {}, false};
    const ShortWait wait(storage_);
    return store();
}

LibraryWrite UserTemplateLibrary::remove(const std::string& id) {
    const ShortWait wait(storage_);
    // Recorded even when no record has this id.
    unstored_.removed.push_back(id);
    return store();
}

bool UserTemplateLibrary::append(std::vector<UserTemplate> records) {
    unstored_.added.insert(unstored_.added.end(), std::make_move_iterator(records.begin()),
                           std::make_move_iterator(records.end()));
    // No ShortWait here, so the storage's own busy timeout applies.
    return store().stored;
}

void UserTemplateLibrary::reload() {
    const ShortWait wait(storage_);
    // nullptr asks for no backup, so a partly readable list is taken as read; a failed read keeps
    // the old stored_.
    if (auto fresh = readStored(storage_, nullptr)) stored_ = std::move(*fresh);
    show(withUnstored(stored_));
}

std::vector<UserTemplate> UserTemplateLibrary::withUnstored(std::vector<UserTemplate> list) const {
    list.insert(list.end(), unstored_.added.begin(), unstored_.added.end());
    // Added records are appended before removals apply, so removing the id of a waiting addition
    // drops it too.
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
        std::string backupKey;
        // With no active transaction nothing is read, fresh stays empty, and the write below is
        // skipped.
        if (step.active()) fresh = readStored(storage_, &backupKey);
        // Only the first backup key is kept for the notice.
        if (!backupKey.empty() && notice_.backupKey.empty()) notice_.backupKey = backupKey;
        // stored_ takes other programs' changes even if the write below fails, so the list shown
        // is current.
        if (fresh) stored_ = std::move(*fresh);
        std::vector<UserTemplate> next = withUnstored(stored_);
        // Both the write and the commit must succeed; set is not called at all when the read
        // failed.
        if (fresh && storage_.set(kTemplatesKey, templatesToJson(next)) && step.commit()) {
            stored_ = std::move(next);
            unstored_ = {};
            result.stored = true;
        } else {
            // unstored_ is kept, to be replayed over the next read.
            result.error = storage_.error();
        }
    }
    // After the transaction's scope ends; show notifies only when the visible list actually
    // differs.
    show(withUnstored(stored_));
    return result;
}

void UserTemplateLibrary::show(std::vector<UserTemplate> items) {
    if (items == items_) return;
    items_ = std::move(items);
    observers_.notify();
}

}  // namespace velmo
