// The `velmo` command line, run as a person runs it.

#include "project/document.hpp"

#include "cli/velmo_program.hpp"
#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include <unistd.h>

namespace velmo {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

using testing::velmo;

// `primitives` prints one JSON object per page, each on its own line; this parses them in order.
std::vector<Json> jsonLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(Json::parse(line));
    return out;
}

TEST(CommandLine, NewBulletThenPrimitivesPrintsEveryPage) {
    TempDir dir;
    const std::string file = dir / "b.vlmo";
    const auto made = velmo({"new", "--preset", "bullet", "-o", file});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto project = projectFromJson(readFile(file)).project;
    ASSERT_TRUE(project);
    // The name the new-project dialog starts with when no --name is given.
    EXPECT_EQ(project->filename, "My project");  // what the new-project dialog starts with

    const auto listed = velmo({"primitives", file});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const auto lines = jsonLines(listed.out);
    // The bullet preset has 20 pages: a grid first, then dots pages.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0]["page"], 1);
    EXPECT_EQ(lines[0]["templateId"], "grid");
    EXPECT_EQ(lines[0]["width"], 148);
    EXPECT_EQ(lines[0]["height"], 210);
    // Spacing 5 in margins of 14: 24 cells across, 36 down.
    EXPECT_EQ(lines[0]["primitives"].size(), 25u + 37u);
    // The leftmost vertical; with no colour or weight field it takes the page's ink and line
    // weight.
    EXPECT_EQ(lines[0]["primitives"][0],
              Json::parse(R"({"k":"line","x1":14,"y1":15,"x2":14,"y2":195})"));
    for (int i = 1; i < 19; ++i) {
        EXPECT_EQ(lines[i]["templateId"], "dots");
        // Dots pages give one circle per grid point, 26 × 38.
        EXPECT_EQ(lines[i]["primitives"].size(), 26u * 38u);
    }
    EXPECT_EQ(lines[1]["primitives"][0],
              Json::parse(R"({"k":"circle","cx":11.5,"cy":12.5,"r":0.5,"fill":"#7AA5D2"})"));
    EXPECT_EQ(lines[19]["page"], 20);
}

// With --pdf-size the page comes out a little off whole millimetres, as the PDF would carry it, so
// the size is compared to 1e-5.
TEST(CommandLine, PrimitivesOfOnePageAtThePdfSize) {
    TempDir dir;
    const std::string file = dir / "p.vlmo";
    writeFile(file, R"({"pages":[{"templateId":"grid"},
        {"templateId":"dots","format":"a4","orientation":"landscape","params":{"border":1}}]})");
    const auto r = velmo({"primitives", file, "--page", "2", "--pdf-size"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["page"], 2);
    EXPECT_NEAR(lines[0]["width"].get<double>(), 297.00008, 1e-5);
    EXPECT_NEAR(lines[0]["height"].get<double>(), 210.00156, 1e-5);
    // The last primitive is the border that the "border" parameter turns on: an outline with
    // stroke and weight and no fill field.
    const Json& rect = lines[0]["primitives"].back();
    EXPECT_EQ(rect["k"], "rect");
    EXPECT_EQ(rect["stroke"], "#7AA5D2");
    EXPECT_EQ(rect["weight"], 0.24);
    EXPECT_FALSE(rect.contains("fill"));
}

// The fixture has one default page of each template, in the order the rows list.
TEST(CommandLine, OneDefaultPageOfEachTemplate) {
    const auto r = velmo({"primitives", VELMO_FIXTURES "/one-of-each.vlmo"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = jsonLines(r.out);
    struct Row {
        const char* id;
        // Iso and hex are checked by the shape of a few primitives instead of by count.
        std::optional<std::size_t> count;  // none where only the shape is known
    };
    const Row rows[] = {
        {"blank", 0},   {"grid", 66},   {"lineSingle", 26}, {"lineDouble", 36}, {"dots", 1053},
        {"iso", {}},    {"hex", {}},    {"polar", 35},      {"persp1", 47},     {"persp1Room", 26},
        {"persp2", 49}, {"persp3", 53}, {"storyboard", 12}, {"caligrafia", 69}, {"pentagrama", 70},
    };
    ASSERT_EQ(lines.size(), std::size(rows));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["templateId"], rows[i].id);
        EXPECT_EQ(lines[i]["width"], 148);
        EXPECT_EQ(lines[i]["height"], 210);
        if (rows[i].count) {
            EXPECT_EQ(lines[i]["primitives"].size(), *rows[i].count) << rows[i].id;
        }
    }
    // Isometric: the 15 verticals from y 15 to 195, then the border in the guide colour.
    const Json& iso = lines[5]["primitives"];
    ASSERT_GT(iso.size(), 19u);
    // The 15 lines before the last four are verticals across the full height with no colour field
    // of their own.
    for (std::size_t i = iso.size() - 19; i < iso.size() - 4; ++i) {
        EXPECT_EQ(iso[i]["x1"], iso[i]["x2"]);
        EXPECT_EQ(iso[i]["y1"], 15);
        EXPECT_EQ(iso[i]["y2"], 195);
        EXPECT_FALSE(iso[i].contains("color"));
    }
    // The last four primitives are the border, each carrying the guide colour.
    for (std::size_t i = iso.size() - 4; i < iso.size(); ++i)
        EXPECT_EQ(iso[i]["color"], "#7AA5D2");
    // Hexagonal: row -1 touches the area's top edge first.
    const Json& hex = lines[6]["primitives"][0];
    EXPECT_NEAR(hex["x1"].get<double>(), 25.5026, 1e-4);
    EXPECT_NEAR(hex["y1"].get<double>(), 17, 1e-9);
    EXPECT_EQ(hex["x1"], hex["x2"]);
    EXPECT_EQ(hex["y1"], hex["y2"]);
    // Styled fields come out as the build set them.
    EXPECT_EQ(lines[9]["primitives"][12],
              Json::parse(R"({"k":"line","x1":15,"y1":105,"x2":133,"y2":105,"color":"#7AA5D2",)"
                          R"("opacity":0.4,"dash":[2,1.5]})"));
}

TEST(CommandLine, NewAcceptsEveryPresetAndItsPagesDraw) {
    TempDir dir;
    struct Case {
        const char* id;
        const char* name;
        std::size_t pages;
    };
    const Case cases[] = {
        {"bullet", "Bullet Journal", 20}, {"arch", "Architecture Sketchbook", 12},
        {"manga", "Manga Storyboard", 8}, {"caligrafia", "Calligraphy Notebook", 15},
        {"music", "Music Notebook", 12},  {"gamedev", "Game Designer", 10},
    };
    for (const Case& c : cases) {
        const std::string file = dir / (std::string(c.id) + ".vlmo");
        // An empty --name leaves the preset's own name in place.
        const auto made = velmo({"new", "--preset", c.id, "--name", "", "-o", file});
        ASSERT_EQ(made.status, 0) << c.id << " " << made.err;
        const auto project = projectFromJson(readFile(file)).project;
        ASSERT_TRUE(project) << c.id;
        EXPECT_EQ(project->filename, c.name);
        EXPECT_EQ(project->pages.size(), c.pages) << c.id;
        const auto listed = velmo({"primitives", file});
        ASSERT_EQ(listed.status, 0) << c.id << " " << listed.err;
        EXPECT_EQ(jsonLines(listed.out).size(), c.pages) << c.id;
    }
    // An unknown preset is refused, and the message lists every preset that is accepted.
    const auto unknown = velmo({"new", "--preset", "spiral", "-o", dir / "x.vlmo"});
    EXPECT_NE(unknown.err.find("blank, bullet, arch, manga, caligrafia, music, gamedev"),
              std::string::npos)
        << unknown.err;
}

// A refused input exits 1, prints nothing on stdout and writes one stderr line that starts "velmo:
// FILE: ".
TEST(CommandLine, RefusedInputsExitOneWithOneLineNamingTheFile) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file at all
        const char* reason;
    };
    // The dense case fails on page 2 even though page 1 draws, and its message names that page.
    const Case cases[] = {
        {"empty-pages.vlmo", R"({"pages": []})",
         "The file does not contain a valid Velmo Studio project."},
        {"array.vlmo", "[]", "The file does not contain a valid Velmo Studio project."},
        {"broken.vlmo", "{\"pages\": [",
         "The text is not valid JSON: it ends too early at line 1, column 12."},
        {"missing.vlmo", nullptr, "No such file or directory (os error 2)"},
        {"dense.vlmo",
         R"({"pages":[{"templateId":"grid"},{"templateId":"grid","params":{"spacing":1e-9,"snap":0}}]})",
         "page 2: the page is too dense to draw"},
    };
    for (const auto& c : cases) {
        const std::string file = dir / c.name;
        // The missing case writes nothing, so the command meets a file that does not exist.
        if (c.content) writeFile(file, c.content);
        const auto r = velmo({"primitives", file});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err.find("velmo: " + file + ": "), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Exactly one newline: the reason is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Names are trimmed; an absent or whitespace-only name gives "My project" for blank, and an empty
// one gives the preset's name.
TEST(CommandLine, NewNamesTheProjectAsTheDialogWould) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string name;
        std::size_t pages;
    };
    const Case cases[] = {
        {{"--preset", "blank"}, "My project", 1},
        {{"--preset", "blank", "--name", "  Trip  "}, "Trip", 1},
        {{"--preset", "blank", "--name", "   "}, "My project", 1},
        {{"--preset", "bullet", "--name", ""}, "Bullet Journal", 20},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"new"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Every case writes to the same n.vlmo, so each read below sees the file this case just
        // made.
        args.insert(args.end(), {"-o", dir / "n.vlmo"});
        ASSERT_EQ(velmo(args).status, 0);
        const auto project = projectFromJson(readFile(dir / "n.vlmo")).project;
        ASSERT_TRUE(project);
        EXPECT_EQ(project->filename, c.name);
        EXPECT_EQ(project->pages.size(), c.pages);
    }
}

TEST(CommandLine, NewPagesTakeTheSizeAndOrientationAsked) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string format;
        PageSize size;
    };
    // No --size gives A5; landscape swaps the sides, so half letter becomes 215.9 × 139.7.
    const Case cases[] = {
        {{}, "a5", {148, 210}},
        {{"--size", "letter"}, "letter", {215.9, 279.4}},
        {{"--size", "halfletter", "--orientation", "landscape"}, "halfletter", {215.9, 139.7}},
        {{"--size", "180x240.5"}, "custom", {180, 240.5}},
        {{"--size", "a6", "--orientation", "portrait"}, "a6", {105, 148}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"new", "--preset", "music"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", dir / "n.vlmo"});
        const auto made = velmo(args);
        ASSERT_EQ(made.status, 0) << made.err;
        const auto project = projectFromJson(readFile(dir / "n.vlmo")).project;
        ASSERT_TRUE(project);
        for (const Page& page : project->pages) {
            EXPECT_EQ(page.format(), c.format);
            // Each page of the preset takes the size, not only the first.
            EXPECT_EQ(pageSize(page), c.size);
        }
        // Each page is drawn at that size.
        const auto listed = velmo({"primitives", dir / "n.vlmo", "--page", "1"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(jsonLines(listed.out)[0]["width"], c.size.width);
        EXPECT_EQ(jsonLines(listed.out)[0]["height"], c.size.height);
    }
}

// Each usage error exits 2 and writes "velmo: " somewhere on stderr. Sizes are matched exactly
// ("Letter" fails) and a3 is not offered.
TEST(CommandLine, UsageErrorsExitTwoAndWriteNothing) {
    TempDir dir;
    const std::string out = dir / "x.vlmo";
    const std::vector<std::vector<std::string>> cases = {
        {"new", "--preset", "spiral", "-o", out},
        {"new", "--preset", "bullet"},
        {"new", "-o", out},
        {"new", "--preset"},
        {"new", "--preset", "bullet", "--size", "a3", "-o", out},
        {"new", "--preset", "bullet", "--size", "Letter", "-o", out},
        {"new", "--preset", "bullet", "--size", "40x240", "-o", out},
        {"new", "--preset", "bullet", "--size", "180x", "-o", out},
        {"new", "--preset", "bullet", "--orientation", "sideways", "-o", out},
        {"primitives"},
        {"primitives", "a.vlmo", "b.vlmo"},
        {"primitives", "a.vlmo", "--page", "0"},
        {"primitives", "a.vlmo", "--page", "two"},
        {"primitives", "a.vlmo", "--frobnicate"},
        {"frobnicate"},
    };
    for (const auto& args : cases) {
        const auto r = velmo(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << r.err;
        EXPECT_NE(r.err.find("velmo: "), std::string::npos);
    }
    // None of the `new` cases above created the output file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CommandLine, APageBeyondTheProjectIsAUsageError) {
    TempDir dir;
    writeFile(dir / "one.vlmo", R"({"pages":[{}]})");
    // A page number past the end is a usage error, exit 2, not a refused input.
    EXPECT_EQ(velmo({"primitives", dir / "one.vlmo", "--page", "2"}).status, 2);
}

TEST(CommandLine, AFailedWriteLeavesNoFile) {
    TempDir dir;
    // The parent directory does not exist, so the write fails with the operating system's message
    // and exit 1.
    const auto r = velmo({"new", "--preset", "blank", "-o", dir / "missing/n.vlmo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "velmo: " + (dir / "missing/n.vlmo") + ": No such file or directory (os error 2)\n");
}

// A bare chroot has no /proc, through which an unnamed temporary file would get its name.
TEST(CommandLine, WritesWhereThereIsNoProc) {
    // Mounting over /proc needs root, so other users skip.
    if (::geteuid() != 0) GTEST_SKIP() << "hiding /proc takes root";
    TempDir dir;
    const std::string out = dir / "n.vlmo";
    // unshare gives the shell a private mount namespace in which an empty tmpfs covers /proc; exit
    // 77 marks a failed mount, and $0 and $1 are the program and the output path.
    const auto r =
        runProcess("/usr/bin/unshare", {"--mount", "--propagation", "private", "sh", "-c",
                                        "mount -t tmpfs none /proc || exit 77; "
                                        "exec \"$0\" new --preset blank -o \"$1\"",
                                        VELMO_BIN, out});
    // Skipped, not failed, when the mount or unshare itself is not possible here.
    if (r.status == 77 || r.err.find("unshare") != std::string::npos)
        GTEST_SKIP() << "/proc cannot be hidden here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(out).find("\"pages\""), std::string::npos);
}

TEST(CommandLine, EveryCommandTakesFileNamesThatAreNotUtf8) {
    TempDir dir;
    // The byte 0xE9 alone is not valid UTF-8.
    const std::string in = dir / "caf\xE9.vlmo";  // Latin-1
    ASSERT_EQ(velmo({"new", "--preset", "bullet", "-o", in}).status, 0);
    const std::string styles = dir / "\xE9t\xE9.json";
    writeFile(styles, R"([{"name": "S", "templateId": "grid"}])");
    // VELMO_DATA_DIR is set to a folder inside the temporary directory while the styles commands
    // run.
    testing::ScopedEnv data("VELMO_DATA_DIR", dir / "data");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;  // the file it writes; empty: none
    } cases[] = {
        {"primitives", {"primitives", in, "--page", "1"}, ""},
        {"export pdf", {"export", in, "-o", dir / "\xF1.pdf"}, dir / "\xF1.pdf"},
        {"export svg", {"export", in, "-o", dir / "\xF1.svg"}, dir / "\xF1.svg"},
        {"export png", {"export", in, "-o", dir / "\xF1.png", "--dpi", "30"}, dir / "\xF1.png"},
        {"thumbnail", {"thumbnail", in, dir / "\xF1-thumb.png", "64"}, dir / "\xF1-thumb.png"},
        {"new", {"new", "--preset", "blank", "-o", dir / "\xF1.vlmo"}, dir / "\xF1.vlmo"},
        {"styles import", {"styles", "import", styles}, ""},
        {"styles export", {"styles", "export", "-o", dir / "\xF1.json"}, dir / "\xF1.json"},
    };
    for (const auto& c : cases) {
        const auto r = velmo(c.args);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        // Commands that write a file must leave it non-empty.
        if (!c.out.empty()) {
            EXPECT_FALSE(readFile(c.out).empty()) << c.name;
        }
    }
}

TEST(CommandLine, HelpAndVersion) {
    const auto help = velmo({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("velmo primitives FILE.vlmo"), std::string::npos);
    EXPECT_EQ(velmo({"--version"}).out, "Velmo Studio 1.0.0\n");
}

}  // namespace
}  // namespace velmo
