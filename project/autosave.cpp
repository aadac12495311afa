/*
 * Reads the autosaved project back at start-up and writes the project whenever its pages or name
 * change. Autosave writes at once, from the store's subscription. BackgroundAutosave instead puts
 * the latest snapshot under a mutex for its own thread. run() writes that snapshot, tries refused
 * writes again after a doubling delay, and reports changes of the keep state. post(), both flush()
 * overloads and run() share the counters posted_, tried_ and tries_ and the busy_ flag, which let
 * waiters tell when a state has been tried.
 */
#include "project/autosave.hpp"

#include "project/document.hpp"

#include <algorithm>

namespace velmo {

std::optional<std::string> readAutosaveText(KvStore& storage) {
    return storage.getMovingLegacy(kAutosaveKey, kLegacyAutosaveKey);
}

KvStore::Lookup lookupAutosaveText(KvStore& storage, std::string& text) {
    return storage.lookupMovingLegacy(kAutosaveKey, kLegacyAutosaveKey, text);
}

AutosaveRead readAutosaveAtStartup(KvStore& storage) {
    AutosaveRead read;
    std::string text;
    // Absent gives an empty read with no notice. Failed gives a notice but no backup, since no
    // text was read.
    switch (lookupAutosaveText(storage, text)) {
        case KvStore::Lookup::Absent:
            return read;
        case KvStore::Lookup::Failed:
            read.notice.problem = storage.error();
            return read;
        case KvStore::Lookup::Found:
            break;
    }
    auto parsed = projectFromJson(text);
    // A refusal is only looked for in a parsed project, and it takes the place of the parse error
    // in the message.
    const auto refusal = parsed.project ? editorRefusal(*parsed.project) : std::nullopt;
    if (parsed.project && !refusal) {
        read.project = std::move(parsed.project);
        read.changed = std::move(parsed.notice);
        return read;
    }
    read.notice.problem = refusal ? "the autosaved project is not opened. " + *refusal
                                  : "the autosaved project cannot be read: " + parsed.error;
    // The text is kept under a backup key before the next autosave writes over the entry; the key
    // is empty when nothing could be kept.
    read.notice.backupKey = storage.keepBackup(kAutosaveKey, text).value_or("");
    return read;
}

std::optional<Project> readAutosave(KvStore& storage) {
    return readAutosaveAtStartup(storage).project;
}

bool writeAutosave(KvStore& storage, const std::string& projectName,
                   const std::vector<Page>& pages) {
    return storage.set(kAutosaveKey, projectToJson(projectName, pages));
}

Autosave::Autosave(ProjectStore& store, KvStore& storage)
    : Autosave(store, [&storage](const std::string& name, const std::vector<Page>& pages) {
          writeAutosave(storage, name, pages);
      }) {}

namespace {

bool touchesDocument(const StoreChange& change) {
    return change.has(ProjectStore::PagesChanged | ProjectStore::FilenameChanged);
}

}  // namespace

Autosave::Autosave(ProjectStore& store, Writer writer) : store_(store), writer_(std::move(writer)) {
    // The first write comes before subscribing, so the current state is stored even if nothing
    // ever changes.
    writer_(store_.filename(), store_.pages());
    subscription_ = store_.subscribe([this](const StoreChange& change) {
        if (touchesDocument(change)) writer_(store_.filename(), store_.pages());
    });
}

Autosave::~Autosave() = default;

BackgroundAutosave::BackgroundAutosave(ProjectStore& store, Opener open, StateHandler onState)
    : store_(store), onState_(std::move(onState)) {
    post();
    subscription_ = store_.subscribe([this](const StoreChange& change) {
        if (touchesDocument(change)) post();
    });
    thread_ = std::thread([this, open = std::move(open)] { run(open); });
}

BackgroundAutosave::~BackgroundAutosave() {
    // Unsubscribing first means no change can post a new state while the thread stops.
    subscription_.reset();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundAutosave::post() {
    {
        const std::lock_guard lock(mutex_);
        pending_ = Snapshot{store_.filename(), store_.pages()};
        // posted_ numbers each state; run() compares it with tried_ to tell a new state from a
        // refused one.
        ++posted_;
    }
    wake_.notify_one();
}

KeepState BackgroundAutosave::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

void BackgroundAutosave::flush() {
    std::unique_lock lock(mutex_);
    // The target is taken now, so states posted later do not lengthen the wait.
    const std::uint64_t target = posted_;
    idle_.wait(lock, [&] { return tried_ >= target && !busy_; });
}

KeepState BackgroundAutosave::flush(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    hurryUntil_ = deadline;
    // Setting retryAt_ to now makes a refused pending state due at once.
    retryAt_ = Clock::now();
    const std::uint64_t triesBefore = tries_;
    wake_.notify_one();
    // A storage that cannot even be opened (a read-only folder) is not waited for.
    idle_.wait_until(lock, deadline,
                     [&] { return !busy_ && (!pending_ || (unopened_ && tries_ > triesBefore)); });
    hurryUntil_.reset();
    // A kept state means the last try succeeded, so a state still pending was never tried.
    if (pending_ && state_.kept)  // the latest state was not even tried in time
        return KeepState::notKept("the storage did not answer in time");
    return state_;
}

bool BackgroundAutosave::due(Clock::time_point now) const {
    // A state not yet tried is due at once; a refused one waits for retryAt_.
    return pending_ && (tried_ < posted_ || now >= retryAt_);
}

namespace {

// Between tries while flush(deadline) waits: short, for the storage may free at any moment.
constexpr std::chrono::milliseconds kHurriedRetry{100};
// The least a try may wait for another program's write lock.
constexpr std::chrono::milliseconds kShortestWait{50};

}  // namespace

void BackgroundAutosave::run(const Opener& open) {
    KvStore storage = open();
    const int usualWait = storage.busyTimeout();
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stopping_ && !due(Clock::now())) {
            if (pending_)
                wake_.wait_until(lock, retryAt_);
            else
                wake_.wait(lock);
        }
        // Going away, a state never tried is written; one refused before is not waited for.
        if (stopping_ && !(pending_ && tried_ < posted_)) break;
        const Snapshot snapshot = *pending_;
        const std::uint64_t generation = posted_;
        // Marking the state tried before writing means a post during the write leaves tried_ below
        // posted_, which brings another try.
        tried_ = generation;
        busy_ = true;
        std::chrono::milliseconds wait{usualWait};
        // With the usual wait at 1000 ms, a deadline 30 ms away gives 50 ms, and one 2 s away
        // gives 1000 ms.
        if (hurryUntil_)
            wait = std::clamp(
                std::chrono::duration_cast<std::chrono::milliseconds>(*hurryUntil_ - Clock::now()),
                kShortestWait, wait);
        // The lock is released while writing, so post() and state() never wait on the storage.
        lock.unlock();

        if (!storage.available()) storage = open();
        storage.setBusyTimeout(static_cast<int>(wait.count()));
        const bool ok = writeAutosave(storage, snapshot.name, snapshot.pages);
        KeepState now;
        if (!ok)
            now = KeepState::notKept(storage.error().empty() ? "the storage refused the write"
                                                             : storage.error());

        lock.lock();
        busy_ = false;
        ++tries_;
        unopened_ = !storage.available();
        if (ok) {
            // If a newer state arrived during the write, it stays pending and is still due.
            if (posted_ == generation) pending_.reset();
            delay_ = kFirstRetry;
        } else {
            retryAt_ = Clock::now() + (hurryUntil_ ? kHurriedRetry : delay_);
            // Successive delays are 500, 1000, 2000, 4000 and then 5000 ms.
            delay_ = std::min(delay_ * 2, kLongestRetry);
        }
        const bool changed = now != state_;
        state_ = now;
        idle_.notify_all();
        if (changed && onState_) {
            // The handler runs without the lock, so it may call state().
            lock.unlock();
            onState_(now);
            lock.lock();
        }
    }
}

}  // namespace velmo
