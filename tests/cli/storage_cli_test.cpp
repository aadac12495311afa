// `velmo autosave` and `velmo styles`, run against a storage folder of their own.

#include "project/autosave.hpp"
#include "project/document.hpp"
#include "project/print_scale.hpp"
#include "project/template_library.hpp"

#include "cli/velmo_program.hpp"
#include "support/damaged_storage.hpp"
#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <sstream>

namespace velmo {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::ScopedEnv;
using testing::TempDir;
using testing::writeFile;

using testing::velmo;

// A storage folder that the program and the test share.
struct Storage {
    // Members are constructed in declaration order, so `dir` exists before `env` reads `dir /
    // "data"`. Swapping these two lines would build the environment value from a folder that is
    // not made yet.
    TempDir dir;
    // Sets VELMO_DATA_DIR to dir/data for as long as this Storage lives. Every program run in the
    // test reads and writes the store whose path `db()` returns, and the expected error texts
    // below start with that path.
    ScopedEnv env{"VELMO_DATA_DIR", dir / "data"};
    std::string db() const { return dir / "data/storage.db"; }
    // Creates the data folder first, because the program may not have run yet. Each test lets the
    // returned store go out of scope, either at the end of a block or as a temporary, before it
    // runs the program again.
    KvStore open() const {
        std::filesystem::create_directories(dir / "data");
        return KvStore(db());
    }
};

// Splits with std::getline, so a final line feed adds no empty last element: "a\nb\n" gives two
// lines, and an empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The name holds a middle dot and an accented letter, so every round trip that uses this page also
// carries non-ASCII text through storage and output.
const Page kGrid{{{"id", "a"}, {"templateId", "grid"}, {"name", "Index · día"}}};

// Stores a project through writeAutosave. `velmo autosave` must then print exactly projectToJson
// of the same name and pages. With -o it must write those same bytes and print nothing.
TEST(AutosaveCommand, RecoversTheStoredProject) {
    Storage s;
    {
        // The block closes this store before the program opens the same file.
        KvStore kv = s.open();
        writeAutosave(kv, "Trip", {kGrid});
    }
    const std::string expected = projectToJson("Trip", {kGrid});
    const auto printed = velmo({"autosave"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, expected);
    const auto written = velmo({"autosave", "-o", s.dir / "Trip.vlmo"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(readFile(s.dir / "Trip.vlmo"), expected);
}

// Each row sets the current and the legacy autosave keys, runs autosave -o, and then checks the
// status, the output file and what both keys hold afterwards.
TEST(AutosaveCommand, ReadsTheStorageAsTheEditorDoes) {
    using Entry = std::optional<std::string>;
    const std::string legacy = R"({"pages":[{"id":"z"}]})";
    struct Case {
        const char* name;
        Entry current, old;
        int status;
        const char* reason;  // on standard error when refused
        Entry currentAfter, oldAfter;
    };
    // An invalid current entry is refused and left in place. A legacy entry with no current entry
    // is recovered, moved to the current key, and removed from the legacy key.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, 1, "no autosaved project is stored",
         std::nullopt, std::nullopt},
        {"invalid entry", "{}", std::nullopt, 1, kNotAProjectMessage.data(), "{}", std::nullopt},
        {"legacy entry moved", std::nullopt, legacy, 0, nullptr, legacy, std::nullopt},
    };
    for (const auto& c : cases) {
        Storage s;
        {
            KvStore kv = s.open();
            if (c.current) kv.set(kAutosaveKey, *c.current);
            if (c.old) kv.set(kLegacyAutosaveKey, *c.old);
        }
        const auto r = velmo({"autosave", "-o", s.dir / "out.vlmo"});
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.reason) {
            // A result of find(...) == 0 checks a prefix: the message names the store's path, not
            // the output file.
            EXPECT_EQ(r.err.find("velmo: " + s.db() + ": "), 0u) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(s.dir / "out.vlmo")) << c.name;
        } else {
            // The legacy text names no project, so the recovered project is written under the name
            // my-project with its single page.
            EXPECT_EQ(readFile(s.dir / "out.vlmo"),
                      projectToJson("my-project", {Page{{{"id", "z"}}}}));
        }
        // The store is reopened after the program ran, to see what the run left under each key.
        KvStore kv = s.open();
        EXPECT_EQ(kv.get(kAutosaveKey), c.currentAfter) << c.name;
        EXPECT_EQ(kv.get(kLegacyAutosaveKey), c.oldAfter) << c.name;
    }
}

// Saves two styles in one storage, then lists and exports them. It then imports the export into a
// fresh storage three times to check how duplicates are found and added.
TEST(StylesCommand, ListExportAndImportIntoAnotherLibrary) {
    std::vector<UserTemplate> saved;
    std::string exported;
    {
        Storage s;
        {
            KvStore kv = s.open();
            UserTemplateLibrary lib(kv);
            // The tab inside the name is listed as the two characters \t, so it cannot split the
            // tab-separated columns of the listing.
            lib.save("Index\tgrid", kGrid);
            // A name made only of blanks is listed as Template, as the expected listing shows.
            lib.save("  ", Page{{{"templateId", "dots"}, {"params", {{"spacing", 4}}}}});
            // The ids are generated on save, so they are read back here to build the expected
            // listing and to compare with the import later.
            saved = lib.items();
        }
        const auto listed = velmo({"styles", "list"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(lines(listed.out),
                  (std::vector<std::string>{saved[0].id() + "\tIndex\\tgrid\tgrid",
                                            saved[1].id() + "\tTemplate\tdots"}));
        const auto r = velmo({"styles", "export", "-o", s.dir / "styles.json"});
        EXPECT_EQ(r.status, 0) << r.err;
        exported = readFile(s.dir / "styles.json");
        // The export must equal templatesToJson(saved, 2) byte for byte.
        EXPECT_EQ(exported, templatesToJson(saved, 2));
    }
    // The first Storage went out of scope with its block, so only this one sets the data folder
    // for the runs below.
    Storage other;
    writeFile(other.dir / "styles.json", exported);
    // Importing the same file again adds nothing and says so, unless asked to.
    const std::string file = other.dir / "styles.json";
    // The second round finds both styles present, prints a count of 0 with status 0, and reports
    // the skip on standard error. The third round, with --allow-duplicates, adds both again.
    const struct {
        std::vector<std::string> args;
        std::string out, err;
    } rounds[] = {
        {{"styles", "import", file}, "imported 2 page styles\n", ""},
        {{"styles", "import", file},
         "imported 0 page styles\n",
         "velmo: " + file +
             ": skipped 2 page styles that are in the library already (--allow-duplicates adds "
             "them again)\n"},
        {{"styles", "import", file, "--allow-duplicates"}, "imported 2 page styles\n", ""},
    };
    for (const auto& round : rounds) {
        const auto r = velmo(round.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, round.out);
        EXPECT_EQ(r.err, round.err);
    }
    // Rounds one and three each added 2 styles in export order, so the library holds 4, and
    // items[i] matches saved[i % 2].
    KvStore kv = other.open();
    const auto items = UserTemplateLibrary(kv).items();
    ASSERT_EQ(items.size(), 4u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Json a = items[i].data, b = saved[i % 2].data;
        // Each imported record gets a fresh id. This includes the two copies of the same style, as
        // the check on items[0] and items[2] below confirms.
        EXPECT_NE(a["id"], b["id"]);
        a.erase("id"), b.erase("id");
        EXPECT_EQ(a, b);  // everything else as exported
    }
    EXPECT_NE(items[0].id(), items[2].id());
}

// Checks the limit on name length for each style and the limit on library size for a whole import.
TEST(StylesCommand, ImportKeepsTheLibraryWithinItsBounds) {
    const std::string longest(kMaxStyleNameLength, 'n');
    const auto style = [](const std::string& name) {
        return Json{{"name", name}, {"templateId", "grid"}};
    };
    struct Case {
        const char* name;
        std::size_t held;  // styles in the library before
        Json file;
        int status;
        std::size_t after;
        std::string err;  // its end
    };
    // With kMaxStyles - 2 held, two more reach the limit exactly. With kMaxStyles - 1 held, the
    // whole import is refused rather than cut short, and the library keeps its count.
    const Case cases[] = {
        {"a name of 200 characters", 0, Json::array({style(longest)}), 0, 1, ""},
        {"a name of 201 characters is skipped", 0,
         Json::array({style(longest + "n"), style("Short")}), 0, 1,
         ": skipped 1 page style whose name is longer than 200 characters\n"},
        {"up to the most the library keeps", kMaxStyles - 2, Json::array({style("A"), style("B")}),
         0, kMaxStyles, ""},
        {"past it, nothing is imported", kMaxStyles - 1, Json::array({style("A"), style("B")}), 1,
         kMaxStyles - 1,
         ": importing 2 page styles into a library of 4999 was refused: the library keeps at "
         "most 5000 page styles; delete some first\n"},
    };
    for (const auto& c : cases) {
        Storage s;
        {
            KvStore kv = s.open();
            std::vector<UserTemplate> held;
            // Filler styles with ids "0", "1", … are written straight under kTemplatesKey, so the
            // library starts at `held` entries without running any import.
            for (std::size_t i = 0; i < c.held; ++i)
                held.push_back(UserTemplate{{{"id", std::to_string(i)}, {"templateId", "dots"}}});
            kv.set(kTemplatesKey, templatesToJson(held));
        }
        writeFile(s.dir / "in.json", c.file.dump());
        const auto r = velmo({"styles", "import", s.dir / "in.json"});
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        // Only the end of standard error is compared. ends_with("") is always true, so rows with
        // an empty err leave standard error unchecked.
        EXPECT_TRUE(r.err.ends_with(c.err)) << c.name << ": " << r.err;
        KvStore kv = s.open();
        EXPECT_EQ(UserTemplateLibrary(kv).items().size(), c.after) << c.name;
    }
}

// A library stored under the legacy key is moved to kTemplatesKey before the import appends to it,
// so the old record stays first, unchanged.
TEST(StylesCommand, ImportSkipsAndCountsWhatIsNotAStyle) {
    Storage s;
    {
        KvStore kv = s.open();
        kv.set(kLegacyTemplatesKey, R"([{"id":"old1","templateId":"polar","name":"Old"}])");
    }
    // By the counts asserted below, the fixture holds 2 page styles and 3 elements that are not
    // styles.
    const std::string file = std::string(VELMO_FIXTURES) + "/styles-mixed.json";
    const auto r = velmo({"styles", "import", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "velmo: " + file + ": skipped 3 elements that are not page styles\n");
    EXPECT_EQ(r.out, "imported 2 page styles\n");

    KvStore kv = s.open();
    EXPECT_EQ(kv.get(kLegacyTemplatesKey), std::nullopt);  // moved over first
    // value_or("null") makes a missing key parse as null, so the size assertion reports the
    // failure instead of the parse throwing.
    const Json stored = Json::parse(kv.get(kTemplatesKey).value_or("null"));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], Json::parse(R"({"id":"old1","templateId":"polar","name":"Old"})"));
    // A record's own id is replaced where it stands; a record without one gets it first.
    const std::string id1 = stored[1]["id"], id2 = stored[2]["id"];
    EXPECT_NE(id1, "shared01");
    EXPECT_EQ(stored[1], Json::parse(R"({"name":"Warm dots","templateId":"dots","id":")" + id1 +
                                     R"(","params":{"spacing":4}})"));
    EXPECT_EQ(stored[2],
              Json::parse(R"({"id":")" + id2 +
                          R"(","templateId":"grid","name":"Fine grid","params":{"spacing":2.5}})"));
}

// Status 1 is a refusal of an input or output file; status 2 is a usage error. Only the start of
// standard error is compared.
TEST(StylesCommand, RefusalsAndUsageErrors) {
    Storage s;
    writeFile(s.dir / "object.json", R"({"templateId":"grid"})");
    // Truncated JSON: the parser's message after the path is left unchecked.
    writeFile(s.dir / "broken.json", "[{");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {{"styles", "import", s.dir / "object.json"},
         1,
         "velmo: " + (s.dir / "object.json") +
             ": The file does not contain a list of page styles."},
        {{"styles", "import", s.dir / "broken.json"},
         1,
         "velmo: " + (s.dir / "broken.json") + ": "},
        {{"styles", "import", s.dir / "missing.json"},
         1,
         "velmo: " + (s.dir / "missing.json") + ": No such file or directory (os error 2)"},
        {{"styles", "export", "-o", s.dir / "no/such/out.json"},
         1,
         "velmo: " + (s.dir / "no/such/out.json") + ": No such file or directory (os error 2)"},
        {{"styles"}, 2, "velmo: "},
        {{"styles", "rename"}, 2, "velmo: "},
        {{"styles", "export"}, 2, "velmo: "},
        {{"styles", "import"}, 2, "velmo: "},
        {{"styles", "import", "a.json", "b.json"}, 2, "velmo: "},
        {{"styles", "list", "extra"}, 2, "velmo: "},
        {{"autosave", "extra"}, 2, "velmo: "},
        {{"autosave", "-o"}, 2, "velmo: "},
    };
    for (const auto& c : cases) {
        const auto r = velmo(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err.find(c.err), 0u) << r.err;
    }
    // The listing is empty after all the runs above, so none of the refused commands stored a
    // style.
    EXPECT_EQ(velmo({"styles", "list"}).out, "");  // nothing was imported
}

// For each way the stored library can be unreadable, list and export refuse with status 1 and
// write nothing. Import keeps the old text under a backup key and then succeeds.
TEST(StylesCommand, ALibraryThatCannotBeReadWholeIsRefusedThenKeptBeforeAnImport) {
    const std::string unreadable = "the saved page styles cannot be read: ";
    struct Case {
        const char* name;
        std::string stored;
        std::string problem;  // its start
        std::string listed;   // what the listing shows of it
    };
    // The rows are a number beyond the double range, nesting 300 deep, trailing text, an object,
    // and a list with one bare number. Only the last row still lists its readable style.
    const Case cases[] = {
        {"a number out of range", R"([{"templateId":"grid","weight":1e400}])", unreadable, ""},
        {"nested too deeply", std::string(300, '[') + std::string(300, ']'), unreadable, ""},
        {"text after the list", R"([{"id":"a","templateId":"grid"}] x)", unreadable, ""},
        {"not a list", R"({"id":"a","templateId":"grid"})", unreadable + "they are not a list", ""},
        {"an element that is not a style", R"([{"id":"a","name":"A","templateId":"grid"},5])",
         "the saved page styles hold 1 entry that is not a page style", "a\tA\tgrid\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage s;
        // Written straight into the store, so no check runs before the program reads it.
        s.open().set(kTemplatesKey, c.stored);
        const std::string prefix = "velmo: " + s.db() + ": " + c.problem;
        const std::string kept = ". They are left as they are under velmo.templates.\n";

        const auto listed = velmo({"styles", "list"});
        EXPECT_EQ(listed.status, 1);
        EXPECT_EQ(listed.out, c.listed);
        EXPECT_EQ(listed.err.rfind(prefix, 0), 0u) << listed.err;
        EXPECT_TRUE(listed.err.ends_with(kept)) << listed.err;

        const auto exported = velmo({"styles", "export", "-o", s.dir / "backup.json"});
        EXPECT_EQ(exported.status, 1);
        EXPECT_EQ(exported.err, listed.err);
        EXPECT_FALSE(std::filesystem::exists(s.dir / "backup.json"));
        // Listing and exporting left the stored text exactly as it was.
        EXPECT_EQ(s.open().get(kTemplatesKey), c.stored);  // nothing written by reading

        writeFile(s.dir / "new.json", R"([{"templateId":"dots","name":"N"}])");
        const auto imported = velmo({"styles", "import", s.dir / "new.json"});
        EXPECT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.err.rfind(prefix, 0), 0u) << imported.err;
        EXPECT_TRUE(
            imported.err.ends_with(". Their text is kept under velmo.templates.backup.1.\n"))
            << imported.err;
        // The first backup of the unreadable text goes under the key ending in .1.
        EXPECT_EQ(s.open().get("velmo.templates.backup.1"), c.stored);
        const auto after = velmo({"styles", "list"});
        EXPECT_EQ(after.status, 0) << after.err;
        // After the import, the listing shows the new style, plus the readable style a in the last
        // row: 1 or 2 lines.
        EXPECT_EQ(lines(after.out).size(), c.listed.empty() ? 1u : 2u);
    }
}

// A store whose styles entry is damaged must fail every styles command. The autosave entry in the
// same file must still be recovered.
TEST(StorageCommands, ADamagedStorageIsReportedNeverShownAsAnEmptyLibrary) {
    Storage s;
    std::filesystem::create_directories(s.dir / "data");
    testing::storeWithDamagedEntry(s.db(), std::string(kTemplatesKey),
                                   {{std::string(kAutosaveKey), projectToJson("Trip", {kGrid})}});
    const std::string damaged =
        "velmo: " + s.db() + ": cannot read the storage: the file is damaged\n";
    writeFile(s.dir / "new.json", R"([{"templateId":"dots"}])");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Import words the same failure as a refusal to store the styles. Autosave succeeds with no
    // message because its entry is whole.
    const Case cases[] = {
        {{"styles", "list"}, 1, damaged},
        {{"styles", "export", "-o", s.dir / "backup.json"}, 1, damaged},
        {{"styles", "import", s.dir / "new.json"},
         1,
         "velmo: " + s.db() +
             ": the styles could not be stored: cannot read the storage: the file is damaged\n"},
        {{"autosave", "-o", s.dir / "Trip.vlmo"}, 0, ""},  // its own entry is whole
    };
    for (const auto& c : cases) {
        const auto r = velmo(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
    }
    EXPECT_FALSE(std::filesystem::exists(s.dir / "backup.json"));
    EXPECT_EQ(readFile(s.dir / "Trip.vlmo"), projectToJson("Trip", {kGrid}));
}

// Makes the data folder and the store read-only, and the out folder writable by all, so an
// unprivileged user can write exports but not the store.
TEST(StorageCommands, ReadingWorksInAReadOnlyFolder) {
    Storage s;
    const std::string styles = R"([{"id":"a1","name":"A","templateId":"grid"}])";
    {
        KvStore kv = s.open();
        kv.set(kLegacyTemplatesKey, styles);
        writeAutosave(kv, "Trip", {kGrid});
    }
    std::filesystem::create_directory(s.dir / "out");
    ::chmod(s.dir.path().c_str(), 0755);
    ::chmod((s.dir / "out").c_str(), 0777);
    ::chmod((s.dir / "data").c_str(), 0555);
    ::chmod(s.db().c_str(), 0444);
    // Root reads and writes past permission bits: run the program as nobody.
    std::vector<std::string> prefix;
    // Under root, prefix becomes setpriv's arguments placed ahead of the program path. When prefix
    // stays empty, run calls the program directly.
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "setpriv is needed to run as an unprivileged user";
        prefix = {"--reuid=65534", "--regid=65534", "--clear-groups", VELMO_BIN};
    }
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), prefix.begin(), prefix.end());
        return runProcess(prefix.empty() ? VELMO_BIN : "/usr/bin/setpriv", args);
    };
    // The styles sit only under the legacy key, yet listing succeeds. Reading therefore does not
    // depend on moving them, and the read-only folder would refuse that move.
    const auto listed = run({"styles", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "a1\tA\tgrid\n");
    const auto exported = run({"styles", "export", "-o", s.dir / "out/styles.json"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(readFile(s.dir / "out/styles.json"),
              templatesToJson({UserTemplate{Json::parse(styles)[0]}}, 2));
    const auto recovered = run({"autosave"});
    EXPECT_EQ(recovered.status, 0) << recovered.err;
    EXPECT_EQ(recovered.out, projectToJson("Trip", {kGrid}));
    // Import must write, so it is refused with a message naming the read-only folder.
    const auto imported = run({"styles", "import", s.dir / "out/styles.json"});
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err, "velmo: " + s.db() + ": cannot write the storage: its folder " +
                                (s.dir / "data") + " is read-only\n");

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(s.dir / "data"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"storage.db"});  // nothing made beside it
    ::chmod((s.dir / "data").c_str(), 0755);
}

// Links storage.db to a pipe or to a character device. Each command must refuse it with the same
// message and create nothing.
TEST(StorageCommands, StorageThatIsNotARegularFileIsRefusedUntouched) {
    const bool root = ::geteuid() == 0;
    for (const char* node : {"pipe", "zero"}) {
        // Prints instead of calling GTEST_SKIP, so the pipe row still runs for a user who is not
        // root.
        if (std::string(node) == "zero" && !root) {
            std::printf("device row skipped: making a device node needs root\n");
            continue;
        }
        SCOPED_TRACE(node);
        Storage s;
        std::filesystem::create_directories(s.dir / "nodes");
        std::filesystem::create_directories(s.dir / "data");
        const std::string target = s.dir / ("nodes/" + std::string(node));
        if (root && std::string(node) == "zero")
            ASSERT_EQ(::mknod(target.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
        else
            ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
        std::filesystem::create_symlink(target, s.db());
        writeFile(s.dir / "new.json", R"([{"templateId":"dots"}])");
        for (const std::vector<std::string>& args : {std::vector<std::string>{"styles", "list"},
                                                     {"styles", "import", s.dir / "new.json"},
                                                     {"autosave"}}) {
            const auto r = velmo(args);
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_EQ(r.err,
                      "velmo: " + s.db() + ": cannot open the storage: it is not a regular file\n");
        }
        // The node itself is the one expected entry in its folder after the three runs.
        std::size_t made = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(s.dir / "nodes"))
            ++made;
        EXPECT_EQ(made, 1u);  // no journal beside the node
        // The link is still a link, not replaced by a regular file.
        EXPECT_TRUE(std::filesystem::is_symlink(s.db()));
    }
}

TEST(StorageCommands, TextForTheTerminalShowsControlCharactersAsEscapes) {
    Storage s;
    // JSON escapes: NUL, ESC, BEL, a right-to-left override, a C1 control, a line feed and
    // a left-to-right isolate.
    s.open().set(kTemplatesKey,
                 R"([{"id":"x\u0000","name":"A\u001b]0;title\u0007\u001b[2J\u202eB\u0085\nC",)"
                 R"("templateId":"grid\u2066"}])");
    const auto listed = velmo({"styles", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, R"(x\x00)"
                          "\t"
                          R"(A\x1B]0;title\x07\x1B[2J\u202EB\u0085\nC)"
                          "\t"
                          R"(grid\u2066)"
                          "\n");

    // The file name holds a byte that is not UTF-8 and an escape sequence. The error message shows
    // them as \xFF and \x1B by the same rule as the listing.
    const std::string file = s.dir / "bad\xff\x1b[31m.vlmo";
    const auto r = velmo({"export", file, "-o", s.dir / "x.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmo: " + (s.dir / R"(bad\xFF\x1B[31m.vlmo)") +
                         ": No such file or directory (os error 2)\n");
}

// VELMO_DATA_DIR lies under a regular file, so the folder cannot be created. Only the prefix
// naming the store's path is checked.
TEST(StorageCommands, AStorageThatCannotBeOpenedIsReported) {
    TempDir dir;
    writeFile(dir / "file", "");
    const ScopedEnv env("VELMO_DATA_DIR", dir / "file/velmo");  // no folder can be made there
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"autosave"}, {"styles", "list"}}) {
        const auto r = velmo(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err.find("velmo: " + (dir / "file/velmo/storage.db") + ": "), 0u) << r.err;
    }
}

// Writes a check sheet, then keeps a correction for a named printer. Export and scale-check then
// take that correction through --scale saved:NAME.
TEST(ScaleCheckCommand, WritesTheSheetAndKeepsWhatTheLineMeasuredPerPrinter) {
    Storage s;
    const std::string check = s.dir / "check.pdf";
    const auto made = velmo({"scale-check", "-o", check, "--sheet", "letter"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(readFile(check).substr(0, 5), "%PDF-");

    const auto kept = velmo({"scale-check", "--measured", "99.2", "--printer", "Office"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "Scale correction 100.81 % kept for the printer Office.\n");
    {
        KvStore kv = s.open();
        EXPECT_EQ(savedScaleCorrection(kv, "Office"), 100.81);
        // A correction kept for Office gives none to the empty printer name.
        EXPECT_EQ(savedScaleCorrection(kv, ""), std::nullopt);
    }
    // Printing takes it when asked; a printer without one is refused, saying how to keep one.
    const std::string project = std::string(VELMO_FIXTURES) + "/three-formats.vlmo";
    EXPECT_EQ(velmo({"export", project, "-o", s.dir / "a.pdf", "--scale", "saved:Office"}).status,
              0);
    EXPECT_EQ(velmo({"scale-check", "-o", s.dir / "b.pdf", "--scale", "saved:Office"}).status, 0);
    // "saved" with no printer name looks up the empty name, which holds nothing, so the export is
    // refused and no PDF is written.
    const auto none = velmo({"export", project, "-o", s.dir / "c.pdf", "--scale", "saved"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "velmo: " + s.db() +
                            ": no scale correction is kept for printing without a named printer "
                            "(velmo scale-check --measured MM keeps one)\n");
    EXPECT_FALSE(std::filesystem::exists(s.dir / "c.pdf"));

    // An a6 sheet is refused with status 1, not as a usage error, and leaves no file.
    const auto small = velmo({"scale-check", "-o", s.dir / "d.pdf", "--sheet", "a6"});
    EXPECT_EQ(small.status, 1);
    EXPECT_FALSE(std::filesystem::exists(s.dir / "d.pdf"));
    // These combinations are usage errors (status 2): scale-check with no arguments, -o with
    // --measured, 20 and wide as measurements, --sheet with --measured, --printer with -o, and
    // --scale 500. usage.back() names the failing row.
    for (const std::vector<std::string>& usage :
         {std::vector<std::string>{"scale-check"},
          {"scale-check", "-o", s.dir / "e.pdf", "--measured", "99"},
          {"scale-check", "--measured", "20"},
          {"scale-check", "--measured", "wide"},
          {"scale-check", "--measured", "99", "--sheet", "a4"},
          {"scale-check", "-o", s.dir / "e.pdf", "--printer", "Office"},
          {"scale-check", "-o", s.dir / "e.pdf", "--scale", "500"}})
        EXPECT_EQ(velmo(usage).status, 2) << usage.back();
    EXPECT_FALSE(std::filesystem::exists(s.dir / "e.pdf"));
}

}  // namespace
}  // namespace velmo
