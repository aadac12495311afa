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
    if (parsed.project) {
        read.project = std::move(parsed.project);
        return read;
    }
    read.notice.problem = "the autosaved project cannot be read: " + parsed.error;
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

Autosave::Autosave(ProjectStore& store, Writer writer) : store_(store), writer_(std::move(writer)) {
    writer_(store_.filename(), store_.pages());
    token_ = store_.subscribe([this](unsigned changes) {
        if (changes & (ProjectStore::PagesChanged | ProjectStore::FilenameChanged))
            writer_(store_.filename(), store_.pages());
    });
}

Autosave::~Autosave() {
    store_.unsubscribe(token_);
}

}  // namespace velmo
