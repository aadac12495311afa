#pragma once
// The autosave: the current project kept in local storage on every change, and read back
// at the next start.

#include "project/keep_state.hpp"
#include "project/kv_store.hpp"
#include "project/store.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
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
    // What reading changed in the project (see ProjectReadResult::notice).
    std::string changed;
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
// A state the storage refuses stays pending and is written again: at the next change, and
// on a timer that waits 0.5 s at first and twice as long after each refusal, up to 5 s.
// `onState` is called on the writing thread when the latest state stops being kept (with
// the storage's reason) and when it is kept again. Going away writes a state that was never
// tried; a state already refused is left to flush(deadline).
class BackgroundAutosave {
  public:
    using Clock = std::chrono::steady_clock;
    using StateHandler = std::function<void(const KeepState& state)>;
    using Opener = std::function<KvStore()>;

    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kLongestRetry{5000};

    // Opens its own connection to the storage with `open`, on its thread; a connection that
    // could not be opened is opened again before the next try.
    BackgroundAutosave(ProjectStore& store, Opener open, StateHandler onState);
    ~BackgroundAutosave();
    BackgroundAutosave(const BackgroundAutosave&) = delete;
    BackgroundAutosave& operator=(const BackgroundAutosave&) = delete;

    // Whether the last write went through, and why not.
    KeepState state() const;

    // Blocks until every state handed over so far has been tried at least once (tests).
    void flush();
    // Tries again without waiting for the timer, until the latest state is written or the
    // deadline passes (quit); no try runs past the deadline by more than a moment, and a
    // storage that cannot be opened at all is tried once. What became of it.
    KeepState flush(Clock::time_point deadline);

  private:
    struct Snapshot {
        std::string name;
        std::vector<Page> pages;
    };
    void post();
    void run(const Opener& open);
    bool due(Clock::time_point now) const;

    ProjectStore& store_;
    StateHandler onState_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Snapshot> pending_;  // the latest state until it is written
    std::uint64_t posted_ = 0;         // states handed over so far
    std::uint64_t tried_ = 0;          // the latest of them tried
    std::uint64_t tries_ = 0;          // writes tried, again or not
    bool unopened_ = false;            // the last try could not open the storage
    bool busy_ = false;
    bool stopping_ = false;
    Clock::time_point retryAt_{};
    std::chrono::milliseconds delay_ = kFirstRetry;
    std::optional<Clock::time_point> hurryUntil_;  // flush(deadline) is waiting
    KeepState state_;
    Subscription subscription_;
    std::thread thread_;
};

}  // namespace velmo
