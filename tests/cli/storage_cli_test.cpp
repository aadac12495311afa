// `velmo autosave` and `velmo styles`, run against a storage folder of their own.

#include "project/autosave.hpp"
#include "project/document.hpp"
#include "project/template_library.hpp"

#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace velmo {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::ScopedEnv;
using testing::TempDir;
using testing::writeFile;

testing::ProcessResult velmo(const std::vector<std::string>& args) {
    return runProcess(VELMO_BIN, args);
}

// A storage folder that the program and the test share.
struct Storage {
    TempDir dir;
    ScopedEnv env{"VELMO_DATA_DIR", dir / "data"};
    std::string db() const { return dir / "data/storage.db"; }
    KvStore open() const {
        std::filesystem::create_directories(dir / "data");
        return KvStore(db());
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

const Page kGrid{{{"id", "a"}, {"templateId", "grid"}, {"name", "Index · día"}}};

TEST(AutosaveCommand, RecoversTheStoredProject) {
    Storage s;
    {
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
            EXPECT_EQ(r.err.find("velmo: " + s.db() + ": "), 0u) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(s.dir / "out.vlmo")) << c.name;
        } else {
            EXPECT_EQ(readFile(s.dir / "out.vlmo"),
                      projectToJson("my-project", {Page{{{"id", "z"}}}}));
        }
        KvStore kv = s.open();
        EXPECT_EQ(kv.get(kAutosaveKey), c.currentAfter) << c.name;
        EXPECT_EQ(kv.get(kLegacyAutosaveKey), c.oldAfter) << c.name;
    }
}

TEST(StylesCommand, ListExportAndImportIntoAnotherLibrary) {
    std::vector<UserTemplate> saved;
    std::string exported;
    {
        Storage s;
        {
            KvStore kv = s.open();
            UserTemplateLibrary lib(kv);
            lib.save("Index\tgrid", kGrid);
            lib.save("  ", Page{{{"templateId", "dots"}, {"params", {{"spacing", 4}}}}});
            saved = lib.items();
        }
        const auto listed = velmo({"styles", "list"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(lines(listed.out),
                  (std::vector<std::string>{saved[0].id() + "\tIndex grid\tgrid",
                                            saved[1].id() + "\tTemplate\tdots"}));
        const auto r = velmo({"styles", "export", "-o", s.dir / "styles.json"});
        EXPECT_EQ(r.status, 0) << r.err;
        exported = readFile(s.dir / "styles.json");
        EXPECT_EQ(exported, templatesToJson(saved, 2));
    }
    Storage other;
    writeFile(other.dir / "styles.json", exported);
    for (int round = 1; round <= 2; ++round) {
        const auto r = velmo({"styles", "import", other.dir / "styles.json"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "imported 2 page styles\n");
        EXPECT_EQ(r.err, "");
    }
    KvStore kv = other.open();
    const auto items = UserTemplateLibrary(kv).items();
    ASSERT_EQ(items.size(), 4u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Json a = items[i].data, b = saved[i % 2].data;
        EXPECT_NE(a["id"], b["id"]);
        a.erase("id"), b.erase("id");
        EXPECT_EQ(a, b);  // everything else as exported
    }
    EXPECT_NE(items[0].id(), items[2].id());
}

TEST(StylesCommand, ImportSkipsAndCountsWhatIsNotAStyle) {
    Storage s;
    {
        KvStore kv = s.open();
        kv.set(kLegacyTemplatesKey, R"([{"id":"old1","templateId":"polar","name":"Old"}])");
    }
    const std::string file = std::string(VELMO_FIXTURES) + "/styles-mixed.json";
    const auto r = velmo({"styles", "import", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "velmo: " + file + ": skipped 3 elements that are not page styles\n");
    EXPECT_EQ(r.out, "imported 2 page styles\n");

    KvStore kv = s.open();
    EXPECT_EQ(kv.get(kLegacyTemplatesKey), std::nullopt);  // moved over first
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

TEST(StylesCommand, RefusalsAndUsageErrors) {
    Storage s;
    writeFile(s.dir / "object.json", R"({"templateId":"grid"})");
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
    EXPECT_EQ(velmo({"styles", "list"}).out, "");  // nothing was imported
}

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

}  // namespace
}  // namespace velmo
