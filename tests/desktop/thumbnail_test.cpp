// `velmo thumbnail IN OUT SIZE`, as file managers run it: the first page as its thumbnail,
// and no output for a file made to hurt.

#include "project/project_file.hpp"
#include "render/qt/painter.hpp"

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

#include <QColor>
#include <QImage>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::runBounded;
using testing::TempDir;
using testing::writeFile;

// Every run ends by itself well within this; past it the run is killed and fails.
constexpr double kDeadlineSeconds = 30;
// The address space a thumbnail run is given: the program's libraries and a little more.
constexpr long long kAddressSpace = 256ll << 20;

// Runs VELMO_BIN's thumbnail command under prlimit with an address-space cap of 256 << 20 =
// 268435456 bytes. "--" ends prlimit's own options, so the file, output and size are passed to the
// program untouched.
testing::BoundedResult thumbnail(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--as=" + std::to_string(kAddressSpace), "--", VELMO_BIN,
                                    "thumbnail"};
    all.insert(all.end(), args.begin(), args.end());
    return runBounded("prlimit", all, kDeadlineSeconds);
}

// Copied into a std::string so paths can be built with +.
const std::string kFixtures = VELMO_FIXTURES;

// Each first page is fitted into a SIZE × SIZE box, keeping its proportions. An A5 portrait page
// at 256 gives 256 × 148 / 210 ≈ 180.4, so 180 × 256. At 1024 it gives 721.7, rounded to 722. At
// size 1 the short side stays at 1 rather than dropping to 0.
TEST(Thumbnail, FirstPageFittedIntoTheSizeWithItsOwnProportions) {
    const struct {
        const char* name;
        std::string file;
        int size, width, height;
    } cases[] = {
        {"A5 landscape", kFixtures + "/dark-landscape.vlmo", 128, 128, 90},
        {"A5 portrait", kFixtures + "/three-formats.vlmo", 256, 180, 256},
        {"large", kFixtures + "/three-formats.vlmo", 1024, 722, 1024},
        {"one pixel", kFixtures + "/three-formats.vlmo", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string out = dir / "t.png";
        const auto run = thumbnail({c.file, out, std::to_string(c.size)});
        // A killed run is reported as a timeout first, so its exit status is not misread.
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.status, 0) << run.err;
        // Forces PNG decoding, so a file with another format fails to load here.
        const QImage image(QString::fromStdString(out), "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
    }
}

TEST(Thumbnail, LooksAsThePageListDrawsTheFirstPage) {
    TempDir dir;
    const std::string in = kFixtures + "/dark-landscape.vlmo";
    const std::string out = dir / "t.png";
    const auto run = thumbnail({in, out, "256"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image =
        QImage(QString::fromStdString(out), "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(256, 180));

    // The dark sheet fills the image; the grid's lines show in the default ink.
    EXPECT_EQ(image.pixelColor(2, 2), QColor("#1A1A1A"));
    EXPECT_EQ(image.pixelColor(253, 177), QColor("#1A1A1A"));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts bluish pixels, with blue above 0x60 and at least 0x30 over red, as the grid's
            // ink. More than 100 must be found.
            inked += c.blue() > 0x60 && c.blue() > c.red() + 0x30;
        }
    EXPECT_GT(inked, 100);

    // Pixel for pixel the page list's drawing of that page in the same box.
    const auto project = readProjectFile(in).project;
    ASSERT_TRUE(project);
    QImage expected(256, 180, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPageThumbnail(painter, project->pages.front(), QRectF(0, 0, 256, 180));
    }
    EXPECT_EQ(image, expected.convertToFormat(QImage::Format_ARGB32));
}

TEST(Thumbnail, ProjectOfThousandsOfPagesWithinTheMemoryGiven) {
    TempDir dir;
    // Appends grid pages of 51 bytes each until the text reaches 2 MiB − 100 bytes. With "]}" it
    // ends at most 2097104 bytes, still below 2 MiB, whereas the 3 MiB file in the next test is
    // refused as too large.
    std::string text = R"({"pages": [{"templateId": "dots"})";
    while (text.size() < (2u << 20) - 100)
        text += R"(, {"id": "p", "templateId": "grid", "format": "a4"})";
    text += "]}";
    testing::writeFile(dir / "many.vlmo", text);
    const auto run = thumbnail({dir / "many.vlmo", dir / "t.png", "128"});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the first page is drawn, so thousands of later pages must not push the run past the
    // memory cap or the deadline.
    EXPECT_EQ(QImage(QString::fromStdString(dir / "t.png")).size(), QSize(90, 128));
}

// Every case must exit with 1, without a timeout, and print "PATH: " followed by the reason on
// stderr. No output file may appear.
TEST(Thumbnail, RefusesHostileFilesWithoutOutput) {
    TempDir dir;
    const auto file = [&](const std::string& name, const std::string& text) {
        writeFile(dir / name, text);
        return dir / name;
    };
    const std::string pipe = dir / "pipe.vlmo";
    // A FIFO with no writer: opening it for reading would block, so the run must refuse it by type
    // instead of hanging.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string sparse = dir / "huge.vlmo";
    // file() writes "{" and returns its path; resize_file then extends it to 3 MiB, mostly zero
    // bytes.
    std::filesystem::resize_file(file("huge.vlmo", "{"), 3u << 20);
    const std::string page = R"({"id": "p", "templateId": "dots", "params": {"spacing": 2}})";
    // A page at the smallest dot spacing, so wide that its dots pass the drawing budget.
    const std::string dense =
        R"({"pages": [{"id": "p", "templateId": "dots", "format": "a4", "params": {"spacing": 0.05}}]})";

    const struct {
        const char* name;
        std::string path;
        const char* reason;  // part of the line on standard error
    } cases[] = {
        {"missing", dir / "missing.vlmo", "No such file or directory"},
        {"a folder", dir.path().string(), "not a regular file"},
        {"a pipe nobody writes to", pipe, "not a regular file"},
        {"past the size read for thumbnails", sparse, "too large"},
        {"not JSON", file("text.vlmo", "notebook\x01\x02"), ""},
        {"nested too deeply", file("deep.vlmo", std::string(100000, '[')), "too deeply"},
        {"no pages", file("empty.vlmo", R"({"app": "velmo", "pages": []})"),
         "does not contain a valid Velmo Studio project"},
        {"first page too dense to draw", file("dense.vlmo", dense), "page 1"},
        {"a page, but an array", file("array.vlmo", "[" + page + "]"),
         "does not contain a valid Velmo Studio project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One output path serves every case; each case confirms it was not created.
        const std::string out = dir / "out.png";
        const auto run = thumbnail({c.path, out, "256"});
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.path + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Usage errors exit 2, apart from the 1 used for refused inputs. Size 0 and 2049 are rejected,
// while size 1 is accepted in the fitting test.
TEST(Thumbnail, UsageErrors) {
    const std::string in = kFixtures + "/three-formats.vlmo";
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"no size", {in, "/tmp/never.png"}},
        {"size 0", {in, "/tmp/never.png", "0"}},
        {"size past 2048", {in, "/tmp/never.png", "2049"}},
        {"size not a number", {in, "/tmp/never.png", "big"}},
        {"an extra word", {in, "/tmp/never.png", "128", "more"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = thumbnail(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
    }
}

}  // namespace
}  // namespace velmo
