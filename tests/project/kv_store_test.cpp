#include "project/kv_store.hpp"

#include "support/scoped_env.hpp"
#include "support/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmo {
namespace {

using testing::readFile;
using testing::ScopedEnv;
using testing::SqliteProbe;
using testing::TempDir;
using testing::writeFile;

TEST(KvStore, KeepsValuesAcrossReopening) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    const std::string odd("a\0b · día", 11);
    {
        KvStore store(path);
        ASSERT_TRUE(store.available()) << store.error();
        EXPECT_EQ(store.get("k"), std::nullopt);
        EXPECT_TRUE(store.set("k", "one"));
        EXPECT_TRUE(store.set("k", odd));
        EXPECT_TRUE(store.set("empty", ""));
        EXPECT_TRUE(store.set("gone", "x"));
        EXPECT_TRUE(store.remove("gone"));
        EXPECT_TRUE(store.remove("never there"));
    }
    KvStore store(path);
    EXPECT_EQ(store.get("k"), odd);
    EXPECT_EQ(store.get("empty"), "");  // empty text, not absent
    EXPECT_EQ(store.get("gone"), std::nullopt);

    SqliteProbe probe(path);
    EXPECT_EQ(probe.one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(probe.one("SELECT sql FROM sqlite_schema WHERE name = 'kv'"),
              "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    EXPECT_EQ(probe.one("SELECT typeof(value) FROM kv WHERE key = 'empty'"), "text");
}

TEST(KvStore, AStoreThatCannotBeOpenedReadsEmptyAndRefusesWrites) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        void (*prepare)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", dir / "garbage.db",
         [](const std::string& p) { writeFile(p, std::string(8192, 'x')); }},
        {"a folder", dir / "folder.db",
         [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"missing folder", dir / "no/such/storage.db", [](const std::string&) {}},
    };
    for (const auto& c : cases) {
        c.prepare(c.path);
        const std::string before = readFile(c.path);
        KvStore store(c.path);
        EXPECT_FALSE(store.available()) << c.name;
        EXPECT_FALSE(store.error().empty()) << c.name;
        EXPECT_EQ(store.get("velmo.project"), std::nullopt) << c.name;
        EXPECT_FALSE(store.set("velmo.project", "x")) << c.name;
        EXPECT_FALSE(store.remove("velmo.project")) << c.name;
        EXPECT_EQ(store.getMovingLegacy("velmo.project", "feldra.project"), std::nullopt) << c.name;
        EXPECT_FALSE(KvStore::Transaction(store).active()) << c.name;
        EXPECT_EQ(readFile(c.path), before) << c.name;  // someone else's file is left alone
    }
}

TEST(DataFolder, FollowsTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string> velmo, xdg, home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"override wins", "/d/velmo-data", "/x", "/h", "/d/velmo-data"},
        {"XDG data home", std::nullopt, "/x", "/h", "/x/velmo"},
        {"empty override ignored", "", "/x", "/h", "/x/velmo"},
        {"relative XDG ignored", std::nullopt, "rel/x", "/h", "/h/.local/share/velmo"},
        {"home", std::nullopt, std::nullopt, "/h", "/h/.local/share/velmo"},
    };
    for (const auto& c : cases) {
        ScopedEnv env;
        env.set("VELMO_DATA_DIR", c.velmo);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(dataFolder(), c.folder) << c.name;
    }
}

TEST(DataFolder, TheDefaultStoreIsMadeThere) {
    TempDir dir;
    ScopedEnv env("VELMO_DATA_DIR", dir / "a/b");
    KvStore store = KvStore::openDefault();
    ASSERT_TRUE(store.available()) << store.error();
    EXPECT_EQ(store.path(), dir / "a/b/storage.db");
    EXPECT_TRUE(store.set("k", "v"));
    EXPECT_EQ(SqliteProbe(dir / "a/b/storage.db").value("k"), "v");

    writeFile(dir / "file", "");
    ScopedEnv blocked("VELMO_DATA_DIR", dir / "file/sub");  // a folder cannot be made under a file
    EXPECT_FALSE(KvStore::openDefault().available());
}

TEST(KvStore, MovesALegacyEntryOnlyWhenTheCurrentOneIsMissingOrEmpty) {
    using Entry = std::optional<std::string>;
    struct Case {
        const char* name;
        Entry current, legacy;  // before
        Entry read;             // what the read yields
        Entry currentAfter, legacyAfter;
    };
    const Case cases[] = {
        {"legacy only", std::nullopt, "L", "L", "L", std::nullopt},
        {"current empty", "", "L", "L", "L", std::nullopt},
        {"both present", "V", "L", "V", "V", "L"},
        {"current only", "V", std::nullopt, "V", "V", std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"legacy empty", std::nullopt, "", std::nullopt, std::nullopt, ""},
        {"both empty", "", "", std::nullopt, "", ""},
        {"invalid text moves too", std::nullopt, "{", "{", "{", std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir dir;
        KvStore store(dir / "s.db");
        if (c.current) store.set("new", *c.current);
        if (c.legacy) store.set("old", *c.legacy);
        EXPECT_EQ(store.getMovingLegacy("new", "old"), c.read) << c.name;
        EXPECT_EQ(store.get("new"), c.currentAfter) << c.name;
        EXPECT_EQ(store.get("old"), c.legacyAfter) << c.name;
    }
}

TEST(KvStore, TransactionsRollBackUnlessCommitted) {
    TempDir dir;
    KvStore store(dir / "s.db");
    {
        KvStore::Transaction t(store);
        ASSERT_TRUE(t.active());
        store.set("a", "1");
    }
    EXPECT_EQ(store.get("a"), std::nullopt);
    {
        KvStore::Transaction outer(store);
        {
            KvStore::Transaction inner(store);
            store.set("b", "1");
            EXPECT_TRUE(inner.commit());
        }
        {
            KvStore::Transaction inner(store);
            store.set("c", "1");
        }
        EXPECT_EQ(store.get("c"), std::nullopt);  // the inner rollback kept the outer open
        store.set("d", "1");
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(store.get("b"), "1");
    EXPECT_EQ(store.get("d"), "1");
    // A second writer's transaction can begin once the first is over.
    EXPECT_TRUE(KvStore::Transaction(store).active());
}

TEST(KvStore, AReaderIsNotBlockedByAnotherCopysOpenWrite) {
    TempDir dir;
    KvStore a(dir / "s.db"), b(dir / "s.db");
    a.set("k", "old");
    KvStore::Transaction t(a);
    a.set("k", "new");
    EXPECT_EQ(b.get("k"), "old");  // at once, without waiting for the writer
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(b.get("k"), "new");
    EXPECT_TRUE(b.set("k", "from b"));
    EXPECT_EQ(a.get("k"), "from b");
}

}  // namespace
}  // namespace velmo
