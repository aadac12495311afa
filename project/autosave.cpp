#include "project/autosave.hpp"

#include "project/document.hpp"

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
    const auto refusal = parsed.project ? editorRefusal(*parsed.project) : std::nullopt;
    if (parsed.project && !refusal) {
        read.project = std::move(parsed.project);
        return read;
    }
    read.notice.problem = refusal ? "the autosaved project is not opened. " + *refusal
                                  : "the autosaved project cannot be read: " + parsed.error;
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
    }
    wake_.notify_one();
}

void BackgroundAutosave::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void BackgroundAutosave::run(const Opener& open) {
    KvStore storage = open();
    bool working = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) break;  // stopping, and everything is written
        Snapshot snapshot = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        const bool ok = writeAutosave(storage, snapshot.name, snapshot.pages);
        std::optional<std::string> error;
        if (!ok)
            error = storage.error().empty() ? std::string("the storage refused the write")
                                            : storage.error();
        if (onState_ && working != ok) onState_(error);
        working = ok;
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace velmo
