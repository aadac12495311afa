// velmo styles list | export -o FILE.json | import FILE.json: the saved page styles, so that
// people can back them up and share them.

#include "host/cli_support.hpp"
#include "host/file_io.hpp"
#include "project/document.hpp"
#include "project/template_library.hpp"

#include <ostream>

namespace velmo::cli {

namespace {

// A record's member for a one-line listing: text as it is, anything else as JSON, and no
// line breaks or tabs that would split the line.
std::string listField(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) return {};
    std::string s = it->is_string() ? it->get<std::string>() : toJsonText(*it);
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

struct Storage {
    KvStore store = KvStore::openDefault();
    std::string where = store.path().empty() ? "local storage" : store.path();
};

int list(const Options& o, std::ostream& out, std::ostream& err) {
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    Storage s;
    if (!s.store.available()) return refuse(err, s.where, s.store.error());
    const UserTemplateLibrary library(s.store);
    for (const UserTemplate& t : library.items())
        out << listField(t.data, "id") << '\t' << listField(t.data, "name") << '\t'
            << listField(t.data, "templateId") << '\n';
    return kExitOk;
}

int exportLibrary(const Options& o, std::ostream& err) {
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    const std::string* path = o.value("-o");
    if (!path) throw UsageError{"styles export needs -o FILE.json"};
    Storage s;
    if (!s.store.available()) return refuse(err, s.where, s.store.error());
    const UserTemplateLibrary library(s.store);
    return writeOutput(*path, templatesToJson(library.items(), 2), err) ? kExitOk : kExitRefused;
}

int importLibrary(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) throw UsageError{"styles import needs one FILE.json"};
    const std::string& file = o.positional[0];
    std::string error;
    const auto bytes = readFileBytes(file, &error);
    if (!bytes) return refuse(err, file, error);
    auto list = parseJson(toValidUtf8(*bytes), &error);
    if (!list) return refuse(err, file, error);
    if (!list->is_array())
        return refuse(err, file, "The file does not contain a list of page styles.");

    std::vector<UserTemplate> records;
    std::size_t skipped = 0;
    for (Json& element : *list) {
        if (!isUserTemplateRecord(element)) {
            ++skipped;
            continue;
        }
        // Fresh ids, so that importing a file twice, or into the library it came from,
        // keeps the ids apart. A record's own id is replaced where it stands.
        UserTemplate t{std::move(element)};
        if (t.data.contains("id")) {
            t.data["id"] = newId();
        } else {
            Json withId = {{"id", newId()}};
            for (auto& [key, value] : t.data.items())
                appendMember(withId, key, std::move(value));
            t.data = std::move(withId);
        }
        records.push_back(std::move(t));
    }
    if (skipped > 0)
        err << "velmo: " << file << ": skipped " << skipped
            << (skipped == 1 ? " element that is not a page style\n"
                             : " elements that are not page styles\n");

    Storage s;
    if (!s.store.available()) return refuse(err, s.where, s.store.error());
    // Read, append and write as one step, so that another copy's change is not lost.
    KvStore::Transaction step(s.store);
    UserTemplateLibrary library(s.store);
    const std::size_t count = records.size();
    if (!step.active() || !library.append(std::move(records)) || !step.commit())
        return refuse(err, s.where, "the styles could not be stored: " + s.store.error());
    out << "imported " << count << (count == 1 ? " page style\n" : " page styles\n");
    return kExitOk;
}

}  // namespace

int cmdStyles(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) throw UsageError{"styles needs list, export or import"};
    const std::string& action = args[0];
    const CommandArgs rest(args.begin() + 1, args.end());
    if (action == "list") return list(parseOptions(rest, {}, {}), out, err);
    if (action == "export") return exportLibrary(parseOptions(rest, {"-o"}, {}), err);
    if (action == "import") return importLibrary(parseOptions(rest, {}, {}), out, err);
    throw UsageError{"unknown styles action " + action + " (choose list, export or import)"};
}

}  // namespace velmo::cli
