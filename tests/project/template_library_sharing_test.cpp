// The saved styles shared with other programs on the same storage: a change keeps what
// another program stored meanwhile, a refused write is neither claimed nor lost, and a
// reload shows the stored list.

#include "project/template_library.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::TempDir;

const Page kGrid{{{"id", "p"}, {"templateId", "grid"}, {"name", "Grid"}}};

std::vector<std::string> names(const std::vector<UserTemplate>& items) {
    std::vector<std::string> out;
    for (const auto& t : items)
        out.push_back(t.name());
    return out;
}

std::vector<std::string> storedNames(KvStore& storage) {
    return names(templatesFromJson(storage.get(kTemplatesKey).value_or("")));
}

TEST(SharedTemplateLibrary, ChangesKeepWhatOthersStoredAndReloadShowsIt) {
    TempDir dir;
    KvStore mine(dir / "storage.db"), theirs(dir / "storage.db");
    UserTemplateLibrary lib(mine);
    int notified = 0;
    const Subscription subscription = lib.subscribe([&] { ++notified; });
    UserTemplateLibrary other(theirs);

    EXPECT_TRUE(lib.save("A", kGrid).stored);
    EXPECT_TRUE(other.save("B", kGrid).stored);  // other read A before adding
    EXPECT_EQ(names(lib.items()), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(lib.save("C", kGrid).stored);
    EXPECT_EQ(names(lib.items()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(notified, 2);

    EXPECT_TRUE(other.remove(lib.items()[0].id()).stored);
    lib.reload();
    EXPECT_EQ(names(lib.items()), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(notified, 3);
    lib.reload();  // nothing new: no change to hear of
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(storedNames(mine), names(lib.items()));
}

TEST(SharedTemplateLibrary, ARefusedWriteIsReportedKeptAndStoredWithTheNextChange) {
    TempDir dir;
    KvStore mine(dir / "storage.db"), theirs(dir / "storage.db");
    UserTemplateLibrary lib(mine);
    ASSERT_TRUE(lib.save("Kept", kGrid).stored);
    const std::string kept = lib.items()[0].id();
    {
        KvStore::Transaction holding(theirs);  // another program in the middle of a write
        ASSERT_TRUE(holding.active());
        const LibraryWrite saved = lib.save("New", kGrid);
        EXPECT_FALSE(saved.stored);
        EXPECT_NE(saved.error.find("another running copy"), std::string::npos) << saved.error;
        const LibraryWrite removed = lib.remove(kept);
        EXPECT_FALSE(removed.stored);
        EXPECT_EQ(names(lib.items()), (std::vector<std::string>{"New"}));
        lib.reload();  // what is stored comes back, the changes not yet stored stay applied
        EXPECT_EQ(names(lib.items()), (std::vector<std::string>{"New"}));
        EXPECT_EQ(storedNames(theirs), (std::vector<std::string>{"Kept"}));
    }
    EXPECT_EQ(mine.busyTimeout(), 2000);  // the short wait was for the change only
    EXPECT_TRUE(lib.save("Later", kGrid).stored);
    EXPECT_EQ(storedNames(theirs), (std::vector<std::string>{"New", "Later"}));
}

TEST(SharedTemplateLibrary, RetryStoresWhatWaitedWithoutAnotherChange) {
    TempDir dir;
    KvStore mine(dir / "storage.db"), theirs(dir / "storage.db");
    UserTemplateLibrary lib(mine);
    EXPECT_FALSE(lib.pending());
    EXPECT_TRUE(lib.retry().stored);  // nothing waits
    {
        KvStore::Transaction holding(theirs);
        ASSERT_FALSE(lib.save("Waiting", kGrid).stored);
        EXPECT_TRUE(lib.pending());
        const LibraryWrite again = lib.retry();
        EXPECT_FALSE(again.stored);
        EXPECT_FALSE(again.refused);
        EXPECT_FALSE(again.error.empty());
    }
    EXPECT_TRUE(lib.retry().stored);
    EXPECT_FALSE(lib.pending());
    EXPECT_EQ(storedNames(theirs), (std::vector<std::string>{"Waiting"}));
    // A restart finds it.
    KvStore later(dir / "storage.db");
    EXPECT_EQ(names(UserTemplateLibrary(later).items()), (std::vector<std::string>{"Waiting"}));
}

}  // namespace
}  // namespace velmo
