// velmo styles list | export -o FILE.json | import FILE.json: the saved page styles, so that
// people can back them up and share them.

#include "host/cli_support.hpp"
#include "host/file_io.hpp"
#include "project/document.hpp"
#include "project/template_library.hpp"

#include <optional>
#include <ostream>
#include <unordered_set>

namespace velmo::cli {

namespace {

// A record's member for a one-line listing: text as it is, anything else as JSON, with
// tabs, line breaks and whatever else a terminal would act on shown as escapes.
std::string listField(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) return {};
    return terminalText(it->is_string() ? it->get<std::string>() : toJsonText(*it));
}

struct Storage {
    explicit Storage(KvStore::Access access) : store(KvStore::openDefault(access)) {}
    KvStore store;
    std::string where = store.path().empty() ? "local storage" : store.path();
};

// The library for listing and exporting, read without writing anything; nothing, with the
// refusal reported, when it cannot be read whole: an empty or partial library would pass
// for the person's styles.
std::optional<StoredTemplates> readWhole(Storage& s, std::ostream& err, std::ostream* partial) {
    if (!s.store.available()) {
        refuse(err, s.where, s.store.error());
        return std::nullopt;
    }
    StoredTemplates stored = readStoredTemplates(s.store);
    if (stored.problem.empty()) return stored;
    if (partial)
        for (const UserTemplate& t : stored.items)
            *partial << listField(t.data, "id") << '\t' << listField(t.data, "name") << '\t'
                     << listField(t.data, "templateId") << '\n';
    refuse(err, s.where,
           stored.text ? withSentence(stored.problem, "They are left as they are under " +
                                                          std::string(kTemplatesKey))
                       : stored.problem);
    return std::nullopt;
}

int list(const Options& o, std::ostream& out, std::ostream& err) {
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    Storage s(KvStore::Access::Read);
    const auto stored = readWhole(s, err, &out);
    if (!stored) return kExitRefused;
    for (const UserTemplate& t : stored->items)
        out << listField(t.data, "id") << '\t' << listField(t.data, "name") << '\t'
            << listField(t.data, "templateId") << '\n';
    return kExitOk;
}

int exportLibrary(const Options& o, std::ostream& err) {
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    const std::string* path = o.value("-o");
    if (!path) throw UsageError{"styles export needs -o FILE.json"};
    Storage s(KvStore::Access::Read);
    const auto stored = readWhole(s, err, nullptr);
    if (!stored) return kExitRefused;
    return writeOutput(*path, templatesToJson(stored->items, 2), err) ? kExitOk : kExitRefused;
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
    std::size_t skipped = 0, tooLong = 0;
    for (Json& element : *list) {
        if (!isUserTemplateRecord(element)) {
            ++skipped;
            continue;
        }
        if (const auto name = element.find("name");
            name != element.end() && styleNameRefusal(*name)) {
            ++tooLong;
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
        err << "velmo: " << terminalText(file) << ": skipped " << skipped
            << (skipped == 1 ? " element that is not a page style\n"
                             : " elements that are not page styles\n");
    if (tooLong > 0)
        err << "velmo: " << terminalText(file) << ": skipped " << tooLong
            << (tooLong == 1 ? " page style whose name is" : " page styles whose names are")
            << " longer than " << kMaxStyleNameLength << " characters\n";

    Storage s(KvStore::Access::ReadWrite);
    if (!s.store.available()) return refuse(err, s.where, s.store.error());
    // Read, append and write as one step, so that another copy's change is not lost.
    KvStore::Transaction step(s.store);
    UserTemplateLibrary library(s.store);
    if (!o.has("--allow-duplicates")) {
        // The same file imported twice, or into the library it came from, adds nothing.
        std::unordered_set<std::string> held;
        const auto key = [](const UserTemplate& t) {
            Json copy = t.data;
            copy.erase("id");
            return toJsonText(copy, 0);
        };
        for (const UserTemplate& t : library.items())
            held.insert(key(t));
        const std::size_t before = records.size();
        std::erase_if(records, [&](const UserTemplate& t) { return held.contains(key(t)); });
        if (const std::size_t same = before - records.size())
            err << "velmo: " << terminalText(file) << ": skipped " << same
                << (same == 1 ? " page style that is" : " page styles that are")
                << " in the library already (--allow-duplicates adds them again)\n";
    }
    const std::size_t count = records.size();
    if (const auto refusal = styleCountRefusal(library.items().size() + count))
        return refuse(err, file,
                      "importing " + std::to_string(count) +
                          (count == 1 ? " page style" : " page styles") + " into a library of " +
                          std::to_string(library.items().size()) + " was refused: " + *refusal);
    if (count > 0 && (!step.active() || !library.append(std::move(records)) || !step.commit()))
        return refuse(err, s.where, "the styles could not be stored: " + s.store.error());
    // What could not be read was kept before the library was written over.
    if (const StorageNotice& notice = library.notice(); !notice.backupKey.empty())
        err << "velmo: " << terminalText(s.where) << ": "
            << terminalText(
                   withSentence(notice.problem, "Their text is kept under " + notice.backupKey))
            << '\n';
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
    if (action == "import")
        return importLibrary(parseOptions(rest, {}, {"--allow-duplicates"}), out, err);
    throw UsageError{"unknown styles action " + action + " (choose list, export or import)"};
}

}  // namespace velmo::cli
