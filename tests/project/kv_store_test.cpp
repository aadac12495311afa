/*
 * Tests KvStore, a key-value store held in an SQLite file with a table kv, opened for reading and
 * writing or for reading only, and dataFolder, which picks the default store's folder from the
 * environment. Each test works in its own TempDir. SqliteProbe reads the file directly to confirm
 * what KvStore wrote. The cases cover values kept across reopening, refusing files that cannot be
 * opened or are not regular files without touching them, damaged entries reported as failures,
 * reading that creates nothing and needs no write access, moving legacy keys, numbered backups,
 * nested transactions, and a reader that is not held up by another copy's open write.
 */
#include "project/kv_store.hpp"

#include "support/damaged_storage.hpp"
#include "support/scoped_env.hpp"
#include "support/sqlite_probe.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <algorithm>
#include <filesystem>

namespace velmo {
namespace {

using testing::asUnprivileged;
using testing::readFile;
using testing::ScopedEnv;
using testing::SqliteProbe;
using testing::storeWithDamagedEntry;
using testing::TempDir;
using testing::writeFile;

// Every name in the folder, sorted.
std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // Sorting makes the before and after lists independent of the order the folder is listed in.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(KvStore, KeepsValuesAcrossReopening) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    // Eleven bytes, with an embedded NUL and multibyte UTF-8; the explicit length is needed
    // because a C-string constructor would stop at the NUL.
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
        // Removing a key that was never there still succeeds.
        EXPECT_TRUE(store.remove("never there"));
    }
    // A new store on the same path sees the earlier values, so they reached the file.
    KvStore store(path);
    EXPECT_EQ(store.get("k"), odd);
    EXPECT_EQ(store.get("empty"), "");  // empty text, not absent
    EXPECT_EQ(store.get("gone"), std::nullopt);

    SqliteProbe probe(path);
    // The file is in WAL mode, which lets another copy read during a write, as the last test
    // relies on.
    EXPECT_EQ(probe.one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(probe.one("SELECT sql FROM sqlite_schema WHERE name = 'kv'"),
              "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    // The empty value is stored as text, not as NULL.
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
        // The contents are recorded before opening and compared afterwards to show that the store
        // changed nothing.
        const std::string before = readFile(c.path);
        KvStore store(c.path);
        EXPECT_FALSE(store.available()) << c.name;
        EXPECT_FALSE(store.error().empty()) << c.name;
        EXPECT_EQ(store.get("velmo.project"), std::nullopt) << c.name;
        EXPECT_FALSE(store.set("velmo.project", "x")) << c.name;
        EXPECT_FALSE(store.remove("velmo.project")) << c.name;
        EXPECT_EQ(store.getMovingLegacy("velmo.project", "feldra.project"), std::nullopt) << c.name;
        // A transaction on a store that is not available never becomes active.
        EXPECT_FALSE(KvStore::Transaction(store).active()) << c.name;
        EXPECT_EQ(readFile(c.path), before) << c.name;  // someone else's file is left alone
    }
}

TEST(KvStore, ADamagedFileIsReportedNeverReadAsEmpty) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    storeWithDamagedEntry(path, "big", {{"small", "s"}});
    // Both access modes must report the damage in the same way.
    for (const auto access : {KvStore::Access::ReadWrite, KvStore::Access::Read}) {
        KvStore store(path, KvStore::Sync::Normal, access);
        ASSERT_TRUE(store.available()) << store.error();
        std::string value;
        EXPECT_EQ(store.lookup("small", value), KvStore::Lookup::Found);
        // lookup separates Found, Absent and Failed, so an entry that cannot be read is never
        // taken for a missing one.
        EXPECT_EQ(store.lookup("big", value), KvStore::Lookup::Failed);
        EXPECT_EQ(store.error(), "cannot read the storage: the file is damaged");
        // The legacy lookup fails too, rather than going on to the old key.
        EXPECT_EQ(store.lookupMovingLegacy("big", "old", value), KvStore::Lookup::Failed);
        // After a failure the store still answers other keys.
        EXPECT_EQ(store.lookup("absent", value), KvStore::Lookup::Absent);
    }
}

TEST(KvStore, WhatIsNotARegularFileIsRefusedAndNothingIsMadeBesideIt) {
    TempDir dir;
    std::filesystem::create_directory(dir / "nodes");
    ASSERT_EQ(::mkfifo((dir / "nodes/pipe").c_str(), 0600), 0);
    // Making a device node needs root, so those rows run only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod((dir / "nodes/zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    }
    std::filesystem::create_directory(dir / "data");
    // Links to the nodes are refused as well, so the check applies to what the link points at.
    std::filesystem::create_symlink(dir / "nodes/pipe", dir / "data/pipe.db");
    if (root) std::filesystem::create_symlink(dir / "nodes/zero", dir / "data/zero.db");
    // Listing both folders first shows afterwards that opening left no new file beside any path.
    const auto nodesBefore = names(dir / "nodes"), dataBefore = names(dir / "data");

    std::vector<std::string> paths = {dir / "nodes/pipe", dir / "data/pipe.db"};
    if (root) {
        paths.push_back(dir / "nodes/zero");
        paths.push_back(dir / "data/zero.db");
    } else {
        std::printf("device rows skipped: making a device node needs root\n");
    }
    for (const auto& path : paths) {
        for (const auto access : {KvStore::Access::ReadWrite, KvStore::Access::Read}) {
            KvStore store(path, KvStore::Sync::Normal, access);
            EXPECT_FALSE(store.available()) << path;
            EXPECT_EQ(store.error(), "cannot open the storage: it is not a regular file") << path;
            EXPECT_FALSE(store.set("k", "v")) << path;
        }
    }
    EXPECT_EQ(names(dir / "nodes"), nodesBefore);
    EXPECT_EQ(names(dir / "data"), dataBefore);
}

TEST(KvStore, OpenedForReadingItMakesNothing) {
    TempDir dir;
    // A missing file and even a missing folder open for reading and simply read as empty.
    for (const std::string& path : {dir / "storage.db", dir / "no/folder/storage.db"}) {
        KvStore store(path, KvStore::Sync::Normal, KvStore::Access::Read);
        EXPECT_TRUE(store.available()) << store.error();
        EXPECT_EQ(store.get("k"), std::nullopt);
        EXPECT_EQ(store.getMovingLegacy("k", "old"), std::nullopt);
        EXPECT_FALSE(store.set("k", "v"));
    }
    ScopedEnv env("VELMO_DATA_DIR", dir / "made/later");
    EXPECT_TRUE(KvStore::openDefault(KvStore::Access::Read).available());
    // Opening the default store for reading made neither the folder nor a file.
    EXPECT_TRUE(names(dir.path()).empty());  // no folder, no file
}

TEST(KvStore, ReadingNeedsNoWriteAccess) {
    TempDir dir;
    const std::string folder = dir / "data", path = dir / "data/storage.db";
    std::filesystem::create_directory(folder);
    {
        KvStore store(path);
        store.set("k", "v");
        store.set("old", "legacy");
    }
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    ::chmod(path.c_str(), 0444);
    const auto before = names(folder);
    // asUnprivileged runs the lambda as a user without write access and returns its text, or
    // nothing when that cannot be done here.
    const auto seen = asUnprivileged([&] {
        KvStore store(path, KvStore::Sync::Normal, KvStore::Access::Read);
        // Every outcome is gathered into one string, so the result comes back as a single value.
        std::string text = store.available() ? "open" : "closed: " + store.error();
        text += "|" + store.get("k").value_or("none");
        text += "|" + store.getMovingLegacy("moved", "old").value_or("none");
        text += store.set("k", "w") ? "|written" : "|" + store.error();
        // A writer is refused where nothing can be written, with a reason.
        KvStore writer(path);
        text += writer.available() ? "|writer open" : "|" + writer.error();
        return text;
    });
    if (!seen) GTEST_SKIP() << "cannot run as an unprivileged user here";
    // The reader opens, reads k and the value under "old" without moving it, and refuses the write
    // with a reason; the writer is refused with a message naming the read-only folder.
    EXPECT_EQ(*seen,
              "open|v|legacy|cannot write the storage: it cannot be written here|"
              "cannot write the storage: its folder " +
                  folder + " is read-only");
    // Nothing was made in the folder, not even by the writer that was refused.
    EXPECT_EQ(names(folder), before);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(SqliteProbe(path).value("old"), "legacy");  // left for a start that can move it
}

TEST(KvStore, KeepsBackupsUnderNumberedKeysOncePerText) {
    TempDir dir;
    KvStore store(dir / "storage.db");
    // A key with a non-numbered suffix is ignored when the next number is chosen.
    store.set("velmo.templates.backup.x", "not numbered");
    EXPECT_EQ(store.keepBackup("velmo.templates", "one"), "velmo.templates.backup.1");
    EXPECT_EQ(store.keepBackup("velmo.templates", "two"), "velmo.templates.backup.2");
    // The same text again returns its existing backup key instead of making a new one.
    EXPECT_EQ(store.keepBackup("velmo.templates", "one"), "velmo.templates.backup.1");
    // Numbering is kept separately for each base key.
    EXPECT_EQ(store.keepBackup("velmo.project", "one"), "velmo.project.backup.1");
    store.remove("velmo.templates.backup.1");
    // After backup.1 is removed the next backup still gets 3; the freed 1 is not reused.
    EXPECT_EQ(store.keepBackup("velmo.templates", "three"), "velmo.templates.backup.3");
    EXPECT_EQ(store.get("velmo.templates.backup.2"), "two");
    EXPECT_EQ(store.get("velmo.templates.backup.3"), "three");

    writeFile(dir / "garbage.db", std::string(8192, 'x'));
    KvStore unavailable(dir / "garbage.db");
    EXPECT_EQ(unavailable.keepBackup("k", "text"), std::nullopt);
    // An unavailable store gives no backup key, and its error says why it could not be opened.
    EXPECT_EQ(unavailable.error(), "cannot open the storage: the file is not a storage file");
}

TEST(DataFolder, FollowsTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string> velmo, xdg, home;
        std::optional<std::string> folder;
    };
    // A nonempty VELMO_DATA_DIR wins. Otherwise an absolute XDG_DATA_HOME with "velmo" added is
    // used, and otherwise HOME with ".local/share/velmo". An empty override and a relative XDG
    // path are skipped.
    const Case cases[] = {
        {"override wins", "/d/velmo-data", "/x", "/h", "/d/velmo-data"},
        {"XDG data home", std::nullopt, "/x", "/h", "/x/velmo"},
        {"empty override ignored", "", "/x", "/h", "/x/velmo"},
        {"relative XDG ignored", std::nullopt, "rel/x", "/h", "/h/.local/share/velmo"},
        {"home", std::nullopt, std::nullopt, "/h", "/h/.local/share/velmo"},
    };
    for (const auto& c : cases) {
        ScopedEnv env;
        // All three variables are given for every case, nullopt meaning absent, so no case sees
        // another case's values.
        env.set("VELMO_DATA_DIR", c.velmo);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(dataFolder(), c.folder) << c.name;
    }
}

TEST(DataFolder, TheDefaultStoreIsMadeThere) {
    TempDir dir;
    ScopedEnv env("VELMO_DATA_DIR", dir / "a/b");
    // The missing folders a/b are made, together with storage.db inside them.
    KvStore store = KvStore::openDefault();
    ASSERT_TRUE(store.available()) << store.error();
    EXPECT_EQ(store.path(), dir / "a/b/storage.db");
    EXPECT_TRUE(store.set("k", "v"));
    EXPECT_EQ(SqliteProbe(dir / "a/b/storage.db").value("k"), "v");

    writeFile(dir / "file", "");
    // No folder can be made under a regular file, so the default store cannot open.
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
    // A legacy value is moved only when the current entry is missing or empty, and an empty legacy
    // value counts as nothing to move. Its text is moved as it is, even when it is not valid JSON.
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
        // An empty string is stored as a value, which differs from the key being absent.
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
        // Ending without commit rolls the change back.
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
            // An inner commit only leaves its change pending in the outer transaction.
            EXPECT_TRUE(inner.commit());
        }
        {
            KvStore::Transaction inner(store);
            store.set("c", "1");
        }
        EXPECT_EQ(store.get("c"), std::nullopt);  // the inner rollback kept the outer open
        store.set("d", "1");
        // The outer commit makes b and d lasting; c stays rolled back.
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(store.get("b"), "1");
    EXPECT_EQ(store.get("d"), "1");
    // A second writer's transaction can begin once the first is over.
    EXPECT_TRUE(KvStore::Transaction(store).active());
}

TEST(KvStore, AReaderIsNotBlockedByAnotherCopysOpenWrite) {
    TempDir dir;
    // Two stores on the same file act as two independent copies.
    KvStore a(dir / "s.db"), b(dir / "s.db");
    a.set("k", "old");
    KvStore::Transaction t(a);
    a.set("k", "new");
    EXPECT_EQ(b.get("k"), "old");  // at once, without waiting for the writer
    ASSERT_TRUE(t.commit());
    // Once committed, the write is visible to the other copy.
    EXPECT_EQ(b.get("k"), "new");
    // The other copy can write once a's transaction is over, and a sees the result.
    EXPECT_TRUE(b.set("k", "from b"));
    EXPECT_EQ(a.get("k"), "from b");
}

}  // namespace
}  // namespace velmo
