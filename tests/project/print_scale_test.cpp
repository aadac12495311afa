// The printer scale corrections: from a measurement, and kept per printer in local storage.

#include "project/print_scale.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace velmo {
namespace {

using testing::TempDir;

TEST(PrintScale, TheCorrectionUndoesWhatThePrinterDid) {
    struct Case {
        double measured;
        std::optional<double> percent;
    };
    // 50 is the edge: it gives exactly 200 and is accepted. 49.9 would give about 200.4 and yields
    // no correction. Zero and negative measurements yield none either.
    const Case cases[] = {
        {99.2, 100.81},    {100, 100},           {101.5, 98.52},
        {50, 200},         {49.9, std::nullopt},  // past what a printer off scale does
        {0, std::nullopt}, {-100, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleCorrectionFor(c.measured), c.percent) << c.measured;
}

// One stored entry holds the corrections of all printers. A second save for the same printer
// overwrites its value. The empty name counts as a printer of its own. Reading through a second
// KvStore on the same file shows the values persist.
TEST(PrintScale, EachPrinterKeepsItsOwnCorrection) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    EXPECT_EQ(savedScaleCorrection(storage, "Office"), std::nullopt);
    ASSERT_TRUE(saveScaleCorrection(storage, "Office", 100.81));
    ASSERT_TRUE(saveScaleCorrection(storage, "", 99.5));
    ASSERT_TRUE(saveScaleCorrection(storage, "Office", 100.4));  // measured again
    // 250 is refused: the call returns false, and the later reads show Office still at 100.4.
    EXPECT_FALSE(saveScaleCorrection(storage, "Office", 250));
    KvStore reopened(dir / "storage.db");
    EXPECT_EQ(savedScaleCorrection(reopened, "Office"), 100.4);
    EXPECT_EQ(savedScaleCorrection(reopened, ""), 99.5);
    EXPECT_EQ(savedScaleCorrection(reopened, "Home"), std::nullopt);
    // The stored text is a JSON object keyed by printer name. Office keeps its first position
    // after being overwritten, ahead of the empty name that was added after it.
    EXPECT_EQ(reopened.get(kPrintScaleKey), R"({"Office":100.4,"":99.5})");
}

// Text that is not JSON, a printer mapped to a string, and an array all read as no correction. A
// later save replaces each one with a fresh object holding only the new value.
TEST(PrintScale, AnEntryThatIsNotCorrectionsIsKeptAsABackupBeforeItIsReplaced) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    for (const char* stored : {"not json", R"({"Office":"100"})", "[100]"}) {
        ASSERT_TRUE(storage.set(kPrintScaleKey, stored));
        EXPECT_EQ(savedScaleCorrection(storage, "Office"), std::nullopt) << stored;
        ASSERT_TRUE(saveScaleCorrection(storage, "Office", 101)) << stored;
        EXPECT_EQ(storage.get(kPrintScaleKey), R"({"Office":101})") << stored;
    }
    // Backups are numbered in the order of the replacements: the first stored text is in .backup.1
    // and the third, "[100]", is in .backup.3.
    EXPECT_EQ(storage.get(std::string(kPrintScaleKey) + ".backup.1"), "not json");
    EXPECT_EQ(storage.get(std::string(kPrintScaleKey) + ".backup.3"), "[100]");
}

}  // namespace
}  // namespace velmo
