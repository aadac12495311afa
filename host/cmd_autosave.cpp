// velmo autosave [-o OUT.vlmo]: the autosaved project as a project file, without the editor.

#include "host/cli_support.hpp"
#include "project/autosave.hpp"
#include "project/document.hpp"

#include <ostream>

namespace velmo::cli {

int cmdAutosave(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, {"-o"}, {});
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};

    // Reading needs no write access and makes nothing where nothing is stored.
    KvStore storage = KvStore::openDefault(KvStore::Access::Read);
    const std::string where = storage.path().empty() ? "local storage" : storage.path();
    if (!storage.available()) return refuse(err, where, storage.error());
    // Read as the editor reads it at start-up, moving an earlier release's entry over where
    // the storage can be written.
    std::string text;
    switch (lookupAutosaveText(storage, text)) {
        case KvStore::Lookup::Absent:
            return refuse(err, where, "no autosaved project is stored");
        case KvStore::Lookup::Failed:
            return refuse(err, where, storage.error());
        case KvStore::Lookup::Found:
            break;
    }
    const auto read = projectFromJson(text);
    if (!read.project)
        return refuse(err, where,
                      withSentence("the autosaved project cannot be read: " + read.error,
                                   "It is left as it is under " + std::string(kAutosaveKey)));

    const std::string document = projectToJson(read.project->filename, read.project->pages);
    if (const std::string* path = o.value("-o"))
        return writeOutput(*path, document, err) ? kExitOk : kExitRefused;
    out << document;
    return kExitOk;
}

}  // namespace velmo::cli
