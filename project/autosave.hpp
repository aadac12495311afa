#pragma once
// The autosave: the current project kept in local storage on every change, and read back
// at the next start.

#include "project/kv_store.hpp"
#include "project/store.hpp"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmo {

inline constexpr std::string_view kAutosaveKey = "velmo.project";
// Where an earlier release kept it; moved over once.
inline constexpr std::string_view kLegacyAutosaveKey = "feldra.project";

// The stored document text, after moving a legacy entry over when there is no current one
// (where the storage can be written). Nothing when nothing is stored or the storage fails.
std::optional<std::string> readAutosaveText(KvStore& storage);
// The same, telling a failing storage (the reason in storage.error()) from nothing stored.
KvStore::Lookup lookupAutosaveText(KvStore& storage, std::string& text);

struct AutosaveRead {
    std::optional<Project> project;
    // When the stored entry could not be used: why, and where its text was kept.
    StorageNotice notice;
};

// The stored project, read at start-up; nothing when none is stored, it is not a valid
// project, or the storage fails, and the store's start-up takes the start-up preset then.
// Since the autosave installed next writes over the entry, text that is not a valid project
// is first kept under a backup key (see KvStore::keepBackup); the notice says so, for the
// editor to tell the person once.
AutosaveRead readAutosaveAtStartup(KvStore& storage);
// readAutosaveAtStartup without the notice.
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
    Subscription subscription_;
};

// The editor's autosave: the same writes, made on a thread of its own so that a busy or
// slow storage never holds up the interface. Each change hands the thread the project as
// it now is (pages are shared, so that costs no copy of their members); the thread writes
// the latest state it holds and skips states that a newer one has replaced.
//
// `onState` is called on the writing thread when writing starts to fail (with the
// storage's reason) and when it works again (with nothing). Going away writes what is still pending
// first.
class BackgroundAutosave {
  public:
    using StateHandler = std::function<void(const std::optional<std::string>& error)>;

    using Opener = std::function<KvStore()>;

    // Opens its own connection to the storage with `open`, on its thread.
    BackgroundAutosave(ProjectStore& store, Opener open, StateHandler onState);
    ~BackgroundAutosave();
    BackgroundAutosave(const BackgroundAutosave&) = delete;
    BackgroundAutosave& operator=(const BackgroundAutosave&) = delete;

    // Blocks until every state handed over so far is written or has failed (tests, quit).
    void flush();

  private:
    struct Snapshot {
        std::string name;
        std::vector<Page> pages;
    };
    void post();
    void run(const Opener& open);

    ProjectStore& store_;
    StateHandler onState_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Snapshot> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    Subscription subscription_;
    std::thread thread_;
};

}  // namespace velmo
