#include "project/autosave.hpp"

#include "project/document.hpp"

namespace velmo {

std::optional<std::string> readAutosaveText(KvStore& storage) {
    return storage.getMovingLegacy(kAutosaveKey, kLegacyAutosaveKey);
}

std::optional<Project> readAutosave(KvStore& storage) {
    const auto text = readAutosaveText(storage);
    if (!text) return std::nullopt;
    return projectFromJson(*text).project;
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
