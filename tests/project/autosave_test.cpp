/*
 * Tests how the autosave reads its entry at startup and writes the editor's project back to a
 * key-value storage file. The ReadAutosave cases seed the current and legacy keys of a fresh
 * storage, read once, then check both the project that came back and what each key holds
 * afterwards; the startup variant also checks the notice and the backup entry once an Autosave is
 * installed. The Autosave tests drive a ProjectStore and count the writes its changes cause. The
 * BackgroundAutosave tests write on another thread, use flush to wait for it, and make writes fail
 * by holding the storage's write lock or filling a tiny disk, then watch the reported KeepState.
 */
#include "project/autosave.hpp"

#include "project/document.hpp"

#include "support/child_process.hpp"
#include "support/damaged_storage.hpp"
#include "support/held_storage.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace velmo {
namespace {

using testing::TempDir;
using testing::writeFile;

// Builds a Page from its JSON fields, with the name equal to the id, so that expected projects are
// built exactly like the stored ones.
Page page(const std::string& id, const std::string& templateId = "grid") {
    return Page{{{"id", id}, {"templateId", templateId}, {"name", id}}};
}

// Serialized once for all tests; kOldDoc uses another template and name so that a moved legacy
// entry is never mistaken for the current one.
const std::string kTripDoc = projectToJson("Trip", {page("a"), page("b")});
const std::string kOldDoc = projectToJson("Old", {page("z", "dots")});

TEST(ReadAutosave, MovesTheLegacyEntryThenReadsAProject) {
    using Entry = std::optional<std::string>;
    // Each case gives what the two keys hold before the read, the filename of the project read,
    // and what each key holds after it.
    struct Case {
        const char* name;
        Entry current, legacy;
        std::optional<std::string> projectName;  // none: no project
        Entry currentAfter, legacyAfter;
    };
    // Taken together: the legacy entry is moved only when the current key is missing or empty;
    // when both are set, the current entry wins and the legacy one stays. An invalid entry gives
    // no project but is moved or left as it is, never deleted.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"current entry", kTripDoc, std::nullopt, "Trip", kTripDoc, std::nullopt},
        {"legacy entry moved", std::nullopt, kOldDoc, "Old", kOldDoc, std::nullopt},
        {"empty current entry", "", kOldDoc, "Old", kOldDoc, std::nullopt},
        {"both: legacy left alone", kTripDoc, kOldDoc, "Trip", kTripDoc, kOldDoc},
        {"invalid legacy moved unread", std::nullopt, "{}", std::nullopt, "{}", std::nullopt},
        {"invalid current hides legacy", "[]", kOldDoc, std::nullopt, "[]", kOldDoc},
        {"not JSON", "{\"pages\":", std::nullopt, std::nullopt, "{\"pages\":", std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so no entry carries over from the case before.
        TempDir dir;
        KvStore storage(dir / "storage.db");
        if (c.current) storage.set(kAutosaveKey, *c.current);
        if (c.legacy) storage.set(kLegacyAutosaveKey, *c.legacy);
        const auto project = readAutosave(storage);
        // Only filenames are compared, which is enough to tell which of the two entries was read.
        EXPECT_EQ(project ? std::optional(project->filename) : std::nullopt, c.projectName)
            << c.name;
        EXPECT_EQ(storage.get(kAutosaveKey), c.currentAfter) << c.name;
        EXPECT_EQ(storage.get(kLegacyAutosaveKey), c.legacyAfter) << c.name;
    }
}

TEST(ReadAutosave, AnEntryThatCannotBeReadIsKeptBeforeTheAutosaveReplacesIt) {
    using Entry = std::optional<std::string>;
    const std::string broken = "{\"pages\": [{\"id\": \"a\"}";
    std::vector<Page> many;
    // i runs from 0 up to kMaxDocumentPages inclusive, one page over the limit: with the limit of
    // 10,000 in the expected message, that is 10,001 pages.
    for (std::size_t i = 0; i <= kMaxDocumentPages; ++i)
        many.push_back(page("p" + std::to_string(i)));
    const std::string tooMany = projectToJson("Long", many);
    struct Case {
        const char* name;
        Entry current, legacy;
        std::string problem;  // its start; empty when there is nothing to say
        std::string backupKey;
        Entry backup;  // what the backup holds
    };
    // Only a readable current entry, or no entry at all, gives no problem and no backup; each
    // unreadable entry, a legacy one included, is backed up under velmo.project.backup.1.
    const Case cases[] = {
        {"a project", kTripDoc, std::nullopt, "", "", std::nullopt},
        {"nothing stored", std::nullopt, std::nullopt, "", "", std::nullopt},
        {"not JSON", broken, std::nullopt,
         "the autosaved project cannot be read: ", "velmo.project.backup.1", broken},
        {"not a project", "{}", std::nullopt,
         "the autosaved project cannot be read: " + std::string(kNotAProjectMessage),
         "velmo.project.backup.1", "{}"},
        {"a legacy entry that is not a project", std::nullopt, "[]",
         "the autosaved project cannot be read: ", "velmo.project.backup.1", "[]"},
        {"more pages than the editor opens", tooMany, std::nullopt,
         "the autosaved project is not opened. The project has 10,001 pages; the editor opens "
         "at most 10,000.",
         "velmo.project.backup.1", tooMany},
    };
    for (const auto& c : cases) {
        TempDir dir;
        KvStore storage(dir / "storage.db");
        if (c.current) storage.set(kAutosaveKey, *c.current);
        if (c.legacy) storage.set(kLegacyAutosaveKey, *c.legacy);
        const AutosaveRead read = readAutosaveAtStartup(storage);
        // A project comes back only with no problem and a current entry: in the legacy "[]" case
        // the current key was empty, so there is no project.
        EXPECT_EQ(read.project.has_value(), c.problem.empty() && c.current) << c.name;
        // rfind with position 0 returns 0 only when the problem starts with the expected text. An
        // empty prefix matches any text, so the next check ties the two emptinesses together.
        EXPECT_EQ(read.notice.problem.rfind(c.problem, 0), 0u)
            << c.name << ": " << read.notice.problem;
        EXPECT_EQ(read.notice.problem.empty(), c.problem.empty()) << c.name;
        EXPECT_EQ(read.notice.backupKey, c.backupKey) << c.name;
        // The notice from a second read, its backup key included, must equal the first, so reading
        // again does not make a second backup.
        EXPECT_EQ(readAutosaveAtStartup(storage).notice, read.notice) << c.name;  // kept once

        // Installing the Autosave writes the startup project at once over the unreadable entry;
        // the backup taken during the read must still hold the old text, under the autosave key
        // plus ".backup.1".
        ProjectStore store(startupProject(read.project));
        const Autosave autosave(store, storage);
        EXPECT_EQ(storage.get(kAutosaveKey), projectToJson(store.filename(), store.pages()))
            << c.name;
        EXPECT_EQ(storage.get(std::string(kAutosaveKey) + ".backup.1"), c.backup) << c.name;
    }
}

// A damaged file must give a problem notice with no backup key, rather than looking like an empty
// storage that would then be overwritten with the preset.
TEST(ReadAutosave, ADamagedStorageIsReportedNotReadAsNothingStored) {
    TempDir dir;
    testing::storeWithDamagedEntry(dir / "storage.db", std::string(kAutosaveKey));
    KvStore storage(dir / "storage.db");
    const AutosaveRead read = readAutosaveAtStartup(storage);
    EXPECT_FALSE(read.project);
    EXPECT_EQ(read.notice, (StorageNotice{"cannot read the storage: the file is damaged", ""}));
}

// "{}" is not a project, so startupProject falls back to the 20-page preset, and installing the
// Autosave writes it back at once under the name my-project.
TEST(Autosave, AnInvalidEntryGivesTheStartupPresetWrittenBackAtOnce) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    storage.set(kAutosaveKey, "{}");
    ProjectStore store(startupProject(readAutosave(storage)));
    ASSERT_EQ(store.pages().size(), 20u);
    const Autosave autosave(store, storage);
    EXPECT_EQ(storage.get(kAutosaveKey), projectToJson("my-project", store.pages()));
}

// The legacy entry is moved and restored as the project, and the selection goes to its only page,
// z.
TEST(Autosave, ARestoredProjectIsTheOneStored) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    storage.set(kLegacyAutosaveKey, kOldDoc);
    ProjectStore store(startupProject(readAutosave(storage)));
    EXPECT_EQ(store.project(), (Project{"Old", {page("z", "dots")}}));
    EXPECT_EQ(store.selId(), "z");
}

// Writes are counted through a callback instead of a storage. The install writes once; after that,
// only a real change of pages or name writes.
TEST(Autosave, WritesAtInstallThenOncePerChangeOfPagesOrName) {
    ProjectStore store(Project{"p", {page("a"), page("b"), page("c")}});
    int writes = 0;
    Project written;
    auto autosave = std::make_unique<Autosave>(
        store, [&](const std::string& name, const std::vector<Page>& pages) {
            ++writes;
            written = {name, pages};
        });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(written, store.project());

    struct Step {
        const char* name;
        std::function<void()> act;
        int writes;
    };
    // Each step with the count of writes it should cause: none where only the selection moves or a
    // value is set to what it already is.
    const Step steps[] = {
        {"select", [&] { store.select("b"); }, 0},
        {"select unknown", [&] { store.select("nope"); }, 0},
        {"set a parameter", [&] { store.select("a"), store.setParam("spacing", 7); }, 1},
        {"the same parameter again", [&] { store.setParam("spacing", 7); }, 0},
        {"rename", [&] { store.setFilename("Trip"); }, 1},
        {"same name", [&] { store.setFilename("Trip"); }, 0},
        {"add a page", [&] { store.addPage("dots"); }, 1},
        {"reorder", [&] { store.reorder(0, 2); }, 1},
        {"delete", [&] { store.deletePage(); }, 1},
        {"new project, then name it, in one step",
         [&] {
             // While the Batch lives, the two changes are gathered, so the step makes one write,
             // and that write already holds the named new project.
             ProjectStore::Batch batch(store);
             store.newProject();
             store.setFilename("Sketches");
         },
         1},
        {"load a project",
         [&] {
             store.loadProject({"L", {page("x"), page("y")}});
         },
         1},
    };
    for (const auto& s : steps) {
        const int before = writes;
        s.act();
        EXPECT_EQ(writes - before, s.writes) << s.name;
        EXPECT_EQ(written, store.project()) << s.name;
    }

    const int installed = writes;
    // Destroying the Autosave detaches it, so a later rename no longer reaches the callback.
    autosave.reset();
    store.setFilename("after");
    EXPECT_EQ(writes, installed);
}

TEST(Autosave, EveryMoveOfADragRewritesTheEntry) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    ProjectStore store(Project{"drag", {page("a")}});
    const Autosave autosave(store, storage);
    // Eight moves from 4 to 5.75. Each one is read back straight after setParam, so the plain
    // Autosave writes before setParam returns; quarter steps are exact doubles, so equality holds.
    for (double spacing = 4; spacing < 6; spacing += 0.25) {
        store.setParam("spacing", spacing);
        const auto stored = projectFromJson(storage.get(kAutosaveKey).value_or(""));
        ASSERT_TRUE(stored.project);
        EXPECT_EQ(stored.project->pages[0].params()["spacing"], spacing);
    }
}

TEST(Autosave, UnavailableStorageStartsFromThePresetAndSkipsWrites) {
    TempDir dir;
    // A file that is not a database makes the storage unavailable. Startup still gives the 20-page
    // preset, writes report failure, and editing goes on.
    writeFile(dir / "storage.db", "this is not a database file, and it is long enough to matter");
    KvStore storage(dir / "storage.db");
    ASSERT_FALSE(storage.available());
    ProjectStore store(startupProject(readAutosave(storage)));
    EXPECT_EQ(store.pages().size(), 20u);
    const Autosave autosave(store, storage);
    EXPECT_FALSE(writeAutosave(storage, store.filename(), store.pages()));
    store.setParam("spacing", 3);  // the editor goes on working
    EXPECT_EQ(store.selected()->params()["spacing"], 3);
}

TEST(BackgroundAutosave, WritesTheLatestStateOffTheCallersThread) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    ProjectStore store(Project{"drag", {page("a")}});
    std::vector<KeepState> states;
    {
        // The storage comes from a factory rather than an instance. flush waits until the pending
        // state is written; the rename that follows is written only by the destructor at the end
        // of the scope.
        BackgroundAutosave autosave(
            store, [&] { return KvStore(path); },
            [&](const KeepState& state) { states.push_back(state); });
        for (double spacing = 4; spacing < 6; spacing += 0.25)
            store.setParam("spacing", spacing);
        autosave.flush();
        KvStore reader(path);
        EXPECT_EQ(reader.get(kAutosaveKey), projectToJson("drag", store.pages()));
        store.setFilename("last words");
    }  // going away writes what is pending
    KvStore reader(path);
    EXPECT_EQ(reader.get(kAutosaveKey), projectToJson("last words", store.pages()));
    EXPECT_TRUE(states.empty());  // a storage that works is not worth a word
}

TEST(BackgroundAutosave, SaysOnceThatWritingFails) {
    TempDir dir;
    writeFile(dir / "storage.db", "this is not a database file, and it is long enough to matter");
    ProjectStore store(Project{"p", {page("a")}});
    std::vector<KeepState> states;
    BackgroundAutosave autosave(
        store, [&] { return KvStore(dir / "storage.db"); },
        [&](const KeepState& state) { states.push_back(state); });
    // Three failing writes but one report: the handler is called when the keep state changes, not
    // on each write, and state() returns that same report.
    for (int i = 1; i <= 3; ++i) {
        store.setParam("spacing", i);
        autosave.flush();
    }
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].kept);
    EXPECT_FALSE(states[0].reason.empty());
    EXPECT_EQ(autosave.state(), states[0]);
}

// The state handed over last, as the storage holds it; empty when it holds none.
std::string storedName(const std::string& path) {
    // A fresh KvStore on each call, so it reads what the file holds now; a missing entry reaches
    // the parser as empty text.
    KvStore reader(path);
    const auto read = projectFromJson(reader.get(kAutosaveKey).value_or(""));
    return read.project ? read.project->filename : std::string();
}

// Collects the states an autosave reports, from its thread.
struct StateLog {
    // The handler runs on the autosave's thread while the test reads, so the mutex guards states,
    // and seen returns a copy that callers use without the lock.
    std::mutex mutex;
    std::vector<KeepState> states;
    BackgroundAutosave::StateHandler handler() {
        return [this](const KeepState& s) {
            const std::lock_guard lock(mutex);
            states.push_back(s);
        };
    }
    std::vector<KeepState> seen() {
        const std::lock_guard lock(mutex);
        return states;
    }
};

TEST(BackgroundAutosave, AWriteRefusedWhileAnotherProgramHoldsTheStorageIsRetriedUnasked) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    ProjectStore store(Project{"before", {page("a")}});
    StateLog log;
    BackgroundAutosave autosave(
        store, [&] { return KvStore(path); }, log.handler());
    autosave.flush();
    ASSERT_EQ(storedName(path), "before");

    // The held lock stands in for another program holding the storage: the write is refused, the
    // reason names another running copy, and the file keeps "before".
    testing::HeldWriteLock lock(path);
    ASSERT_TRUE(lock.held());
    store.setFilename("during");
    autosave.flush();
    EXPECT_FALSE(autosave.state().kept);
    EXPECT_NE(autosave.state().reason.find("another running copy"), std::string::npos)
        << autosave.state().reason;
    EXPECT_EQ(storedName(path), "before");

    // No further edit: the timer tries again once the lock is gone.
    lock.release();
    // Polls for up to 30 seconds while the retry happens with no help from the test.
    EXPECT_TRUE(testing::eventually([&] { return storedName(path) == "during"; }, 30));
    EXPECT_TRUE(testing::eventually([&] { return autosave.state().kept; }, 30));
    const auto states = log.seen();
    // Exactly two reports, the refusal and then the default KeepState, which is what a kept state
    // looks like.
    ASSERT_EQ(states.size(), 2u);  // each change of state said once
    EXPECT_FALSE(states[0].kept);
    EXPECT_EQ(states[1], KeepState{});
}

TEST(BackgroundAutosave, TheNextChangeTriesAgainAtOnceWithTheLatestState) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    ProjectStore store(Project{"before", {page("a")}});
    // An empty handler: this test reads only state().
    BackgroundAutosave autosave(store, [&] { return KvStore(path); }, {});
    autosave.flush();
    {
        testing::HeldWriteLock lock(path);
        store.setFilename("refused");
        autosave.flush();
        ASSERT_FALSE(autosave.state().kept);
    }
    // After the lock goes, the next change writes at once, and it writes the latest name, not the
    // refused one.
    store.setFilename("latest");
    autosave.flush();
    EXPECT_TRUE(autosave.state().kept);
    EXPECT_EQ(storedName(path), "latest");
}

TEST(BackgroundAutosave, FlushWithADeadlineKeepsTryingThenSaysWhatIsNotKept) {
    TempDir dir;
    const std::string path = dir / "storage.db";
    ProjectStore store(Project{"before", {page("a")}});
    BackgroundAutosave autosave(store, [&] { return KvStore(path); }, {});
    autosave.flush();
    auto lock = std::make_unique<testing::HeldWriteLock>(path);
    store.setFilename("at quit");
    autosave.flush();

    // The lock is never given up: the wait ends at its deadline, with the reason.
    const KeepState given =
        autosave.flush(BackgroundAutosave::Clock::now() + std::chrono::milliseconds(300));
    EXPECT_FALSE(given.kept);
    EXPECT_FALSE(given.reason.empty());
    EXPECT_EQ(storedName(path), "before");

    // The lock goes while quitting waits: the state is written within the wait.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock.reset();
    });
    const KeepState kept =
        autosave.flush(BackgroundAutosave::Clock::now() + std::chrono::seconds(60));
    releaser.join();
    EXPECT_TRUE(kept.kept) << kept.reason;
    EXPECT_EQ(storedName(path), "at quit");
}

TEST(BackgroundAutosave, AFullDiskIsSaidAndTheWorkWrittenOnceThereIsRoom) {
    // The small disk may fail to mount, for example without the rights to do so; the test is then
    // skipped with the reason given.
    testing::TinyDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const std::string path = disk / "storage.db";
    ProjectStore store(Project{"small", {page("a")}});
    BackgroundAutosave autosave(store, [&] { return KvStore(path); }, {});
    autosave.flush();
    ASSERT_TRUE(autosave.state().kept);

    disk.fill();
    Page big = page("a");
    // 200,000 bytes of name make the write larger than the filled disk can take, so the state
    // reports a full disk. After free, the timer writes it without any further edit.
    big.set("name", std::string(200'000, 'n'));  // more than the log has room for
    store.loadProject({"big", {big}});
    autosave.flush();
    EXPECT_EQ(autosave.state(), KeepState::notKept("cannot write the storage: the disk is full"));

    disk.free();
    EXPECT_TRUE(testing::eventually([&] { return autosave.state().kept; }, 30));
    EXPECT_EQ(storedName(path), "big");
}

}  // namespace
}  // namespace velmo
