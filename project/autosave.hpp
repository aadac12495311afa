#pragma once
// The autosave: the current project kept in local storage on every change, and read back
// at the next start.

#include "project/kv_store.hpp"
#include "project/store.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

inline constexpr std::string_view kAutosaveKey = "velmo.project";
// Where an earlier release kept it; moved over once.
inline constexpr std::string_view kLegacyAutosaveKey = "feldra.project";

// The stored document text, after moving a legacy entry over when there is no current one.
// Nothing when nothing is stored or the storage fails.
std::optional<std::string> readAutosaveText(KvStore& storage);

// The stored project; nothing when none is stored, it is not a valid project, or the
// storage fails. The store's start-up takes the start-up preset then.
std::optional<Project> readAutosave(KvStore& storage);

// Stores the project document. A refusing storage is not an error for the editor (the next
// change tries again); the result says whether the entry was written.
bool writeAutosave(KvStore& storage, const std::string& projectName,
                   const std::vector<Page>& pages);

// Installed on the ProjectStore by the editor: writes at once, then after every change of
// the page list or the project name (one write per step, however many operations it
// made), never for a change of selection alone. The store and the storage must outlive it.
class Autosave {
  public:
    using Writer =
        std::function<void(const std::string& projectName, const std::vector<Page>& pages)>;

    Autosave(ProjectStore& store, KvStore& storage);
    Autosave(ProjectStore& store, Writer writer);
    ~Autosave();
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;

  private:
    ProjectStore& store_;
    Writer writer_;
    int token_ = 0;
};

}  // namespace velmo
