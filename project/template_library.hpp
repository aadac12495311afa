#pragma once
// The user's saved page styles: named copies of a page's settings, kept in local storage
// apart from any project.

#include "engine/json.hpp"
#include "project/kv_store.hpp"
#include "project/observers.hpp"
#include "project/page.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

inline constexpr std::string_view kTemplatesKey = "velmo.templates";
// Where an earlier release kept the library; moved over once.
inline constexpr std::string_view kLegacyTemplatesKey = "feldra.templates";

// One saved style. Held as the JSON object it is stored as, so that records read from
// storage keep their members, in their order. Made here: id, name, templateId, params,
// color, bg, weight, format (with width, height and a tablet's device and ppi for a custom
// size), orientation.
struct UserTemplate {
    Json data = Json::object();

    std::string id() const;  // empty unless a string
    std::string name() const;
    std::string templateId() const;

    bool operator==(const UserTemplate&) const = default;
};

// The longest name a style may have, in characters, and the most styles the library keeps:
// past these a style is refused, with the reason, rather than kept. Every change rewrites
// the whole list, and every name is shown in the panel and in a toast.
inline constexpr std::size_t kMaxStyleNameLength = 200;
inline constexpr std::size_t kMaxStyles = 5000;

// The number of characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

// Why a style of this name cannot be kept; nothing when it can. Only text is measured.
std::optional<std::string> styleNameRefusal(const Json& name);
// Why `count` styles cannot be kept; nothing when they can.
std::optional<std::string> styleCountRefusal(std::size_t count);

// Whether the two records hold the same style: every member alike but the id.
bool sameStyle(const UserTemplate& a, const UserTemplate& b);

// A record of `page` under `name` without white space at its ends ("Template" when nothing
// is left), with a fresh id. The page's settings are copied as the page holds them: not
// merged with the template's defaults, and a member the page lacks stays absent. The
// page's id and name are not copied.
UserTemplate makeUserTemplate(const std::string& name, const Page& page);

// What loading keeps: an object with a string `templateId`.
bool isUserTemplateRecord(const Json& value);

// The records of stored text: the elements of a JSON array that are records, in order.
// Empty for text that is not JSON or not an array. `dropped` counts the elements left out.
std::vector<UserTemplate> templatesFromJson(std::string_view text, std::size_t* dropped = nullptr);

// The records as one JSON array: compact as stored (indent 0) or indented.
std::string templatesToJson(const std::vector<UserTemplate>& items, int indent = 0);

struct StoredTemplates {
    std::vector<UserTemplate> items;  // the records that could be read
    // Why the entry could not be read whole: the storage failed, or its text is not JSON,
    // not a list, or holds elements that are not records. Empty when all was well.
    std::string problem;
    std::optional<std::string> text;  // the stored text, when there was one
};

// The stored library, moving an entry of an earlier release over first where the storage
// can be written; nothing else is written.
StoredTemplates readStoredTemplates(KvStore& storage);

// What became of a change in storage: stored, kept in memory until the storage takes it, or
// refused outright (not made), and why.
struct LibraryWrite {
    bool stored = false;
    std::string error;  // the storage's reason when not stored, or why it was refused
    bool refused = false;
};

// The library is shared with every other program using the storage (another editor, the
// command line): each change reads the stored list afresh, applies itself and writes the
// list back in one transaction, so that records another program added are kept.
class UserTemplateLibrary {
  public:
    using Observer = std::function<void()>;

    // Loads the library, moving an entry of an earlier release over first. A storage that
    // cannot be read gives an empty library that works in memory. Stored text that cannot
    // be read whole is kept under a backup key (see KvStore::keepBackup) before anything
    // replaces it; notice() says so, for the editor to tell the person once.
    explicit UserTemplateLibrary(KvStore& storage);

    const std::vector<UserTemplate>& items() const { return items_; }
    const StorageNotice& notice() const { return notice_; }

    // Appends a record of the page (see makeUserTemplate) and stores the library. Refused,
    // changing nothing, for a name longer than kMaxStyleNameLength or a library that holds
    // kMaxStyles already.
    LibraryWrite save(const std::string& name, const Page& page);
    // Removes every record with this id and stores the library, changed or not.
    LibraryWrite remove(const std::string& id);
    // Appends records as given, then stores the library; true when the storage took it.
    // Nothing is stored over an entry the storage cannot read.
    bool append(std::vector<UserTemplate> records);
    // Reads the stored list again, to show what other programs changed. A change the
    // storage has not taken yet stays in the list.
    void reload();

    // Whether changes wait for the storage to take them.
    bool pending() const { return !unstored_.added.empty() || !unstored_.removed.empty(); }
    // Offers the waiting changes to the storage again; stored when none waits.
    LibraryWrite retry();
    // Whether the storage can take changes at all (not open for reading only).
    bool canStore() const { return storage_.writable(); }

    // Observers are called after every change of `items`.
    [[nodiscard]] Subscription subscribe(Observer observer) {
        return observers_.subscribe(std::move(observer));
    }

  private:
    // Changes the storage refused, replayed over the stored list until it takes them.
    struct Unstored {
        std::vector<UserTemplate> added;
        std::vector<std::string> removed;
    };
    std::vector<UserTemplate> withUnstored(std::vector<UserTemplate> stored) const;
    LibraryWrite store();
    void show(std::vector<UserTemplate> items);

    KvStore& storage_;
    std::vector<UserTemplate> stored_;  // the list as last read or written
    Unstored unstored_;
    std::vector<UserTemplate> items_;
    StorageNotice notice_;
    ObserverList<> observers_;
};

}  // namespace velmo
