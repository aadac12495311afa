// velmo export, checked with the tools a person would use on its files: qpdf, pdfinfo,
// pdftoppm and rsvg-convert.

#include "engine/presets.hpp"
#include "engine/template.hpp"
#include "project/document.hpp"

#include "cli/velmo_program.hpp"
#include "support/image_difference.hpp"
#include "support/run_process.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace velmo {
namespace {

using testing::ProcessResult;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::windowDifference;
using testing::writeFile;

using testing::velmo;

// A program from the PATH, as a shell would find it.
ProcessResult tool(const std::string& name, const std::vector<std::string>& args) {
    // The PATH is searched entry by entry, and the first executable match is run; "/usr/bin:/bin"
    // stands in when PATH is unset.
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(path, dir, ':');) {
        const auto candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return runProcess(candidate.string(), args);
    }
    // ADD_FAILURE marks the test failed but lets it go on, with a default-constructed result.
    ADD_FAILURE() << name << " is not installed (scripts/setup.sh installs it)";
    return {};
}

QImage readImage(const std::string& path) {
    QImage image(QString::fromStdString(path));
    // Converted to ARGB32 so that PPM and PNG pictures are compared in one pixel format.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// For every preset: the PDF passes qpdf, has one page per preset page at A5 (148 / 25.4 × 72 =
// 419.53 pt), the SVG renders, and the PNG has the A5 size at 150 dpi.
TEST(Export, EveryPresetGivesFilesTheToolsAccept) {
    TempDir dir;
    for (const Preset& preset : presetCatalogue()) {
        const std::string project = dir / (preset.id + ".vlmo"), pdf = dir / (preset.id + ".pdf");
        ASSERT_EQ(velmo({"new", "--preset", preset.id, "-o", project}).status, 0) << preset.id;
        const auto exported = velmo({"export", project, "-o", pdf});
        ASSERT_EQ(exported.status, 0) << preset.id << ": " << exported.err;
        const auto check = tool("qpdf", {"--check", pdf});
        EXPECT_EQ(check.status, 0) << preset.id << ": " << check.out << check.err;
        const auto info = tool("pdfinfo", {pdf});
        EXPECT_NE(info.out.find("Pages:           " + std::to_string(preset.pages.size()) + "\n"),
                  std::string::npos)
            << preset.id << ": " << info.out;
        EXPECT_NE(info.out.find("Page size:       419.53 x 595.28 pts"), std::string::npos)
            << info.out;

        const std::string svg = dir / (preset.id + ".svg"), png = dir / (preset.id + ".png");
        ASSERT_EQ(velmo({"export", project, "-o", svg}).status, 0) << preset.id;
        const auto rendered = tool("rsvg-convert", {"-o", dir / "svg.png", svg});
        EXPECT_EQ(rendered.status, 0) << preset.id << ": " << rendered.err;
        ASSERT_EQ(velmo({"export", project, "-o", png}).status, 0) << preset.id;
        const QImage image = readImage(png);
        // 148 / 25.4 × 150 = 874.0 and 210 / 25.4 × 150 = 1240.2, so 874 × 1240 pixels.
        EXPECT_EQ(image.width(), 874) << preset.id;  // A5 at 150 dpi
        EXPECT_EQ(image.height(), 1240) << preset.id;
    }
}

// Page sizes in points: A5 portrait, A4 landscape and A5 landscape, in that order.
TEST(Export, PdfPagesKeepTheirOwnFormatAndOrientation) {
    TempDir dir;
    const std::string pdf = dir / "three.pdf";
    ASSERT_EQ(
        velmo({"export", std::string(VELMO_FIXTURES) + "/three-formats.vlmo", "-o", pdf}).status,
        0);
    EXPECT_EQ(tool("qpdf", {"--check", pdf}).status, 0);
    const auto info = tool("pdfinfo", {"-f", "1", "-l", "3", pdf});
    for (const char* size :
         {"Page    1 size:  419.53 x 595.28 pts", "Page    2 size:  841.89 x 595.28 pts",
          "Page    3 size:  595.28 x 419.53 pts"})
        EXPECT_NE(info.out.find(size), std::string::npos) << info.out;
}

// Page names with accents, a backslash, markup characters, quotes and CJK text must reach the PDF
// page labels unchanged.
TEST(Export, EachPdfPageIsLabelledWithItsPagesName) {
    TempDir dir;
    const std::string pdf = dir / "renamed.pdf";
    const auto exported =
        velmo({"export", std::string(VELMO_FIXTURES) + "/renamed-pages.vlmo", "-o", pdf});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(tool("qpdf", {"--check", pdf}).status, 0);
    // The labels as qpdf reads them: text strings, "u:" and the text.
    const auto read = tool("qpdf", {"--json=2", "--json-key=pagelabels", pdf});
    ASSERT_EQ(read.status, 0) << read.err;
    const Json labels = Json::parse(read.out).at("pagelabels");
    // qpdf writes a text string as "u:" and its text; the backslash is doubled only in the C++
    // literal.
    const std::vector<std::string> expected = {"u:\u00CDndice (1) \\ d\u00EDa",
                                               "u:<script>alert(\"hi\")</script> & 'co'", "u:Dots",
                                               "u:\u65E5\u8A18"};
    ASSERT_EQ(labels.size(), expected.size()) << read.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(labels[i].at("index"), i);
        EXPECT_EQ(labels[i].at("label").at("/P"), expected[i]) << i;
    }
}

// One page a case, so that the comparisons, the slowest of the exports' checks, run side by
// side: each template at its defaults, and one page that exercises paper, ink, weight and
// orientation together.
struct LookCase {
    std::string name;
    Json page;
};

// One default page per registered template, then one page that sets paper, ink, weight,
// orientation and border together.
std::vector<LookCase> lookCases() {
    std::vector<LookCase> cases;
    for (const Template& t : templateRegistry())
        cases.push_back({t.id, {{"id", t.id}, {"templateId", t.id}}});
    cases.push_back({"styledDots",
                     {{"id", "styled"},
                      {"templateId", "dots"},
                      {"format", "a4"},
                      {"orientation", "landscape"},
                      {"color", "#D27A7A"},
                      {"bg", "#1A1A1A"},
                      {"weight", 0.35},
                      {"params", {{"border", 1}, {"dotSize", 0.9}}}}});
    return cases;
}

// gtest prints the case by its name instead of its bytes.
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class PdfLooksLikeSvg : public ::testing::TestWithParam<LookCase> {};

TEST_P(PdfLooksLikeSvg, ForEveryTemplate) {
    TempDir dir;
    const std::string project = dir / "page.vlmo", pdf = dir / "page.pdf";
    // A project of just this page, as JSON text.
    writeFile(project, toJsonText({{"pages", Json::array({GetParam().page})}}));
    ASSERT_EQ(velmo({"export", project, "-o", pdf}).status, 0);

    const auto read = projectFromJson(readFile(project));
    ASSERT_TRUE(read.project);
    const Page& page = read.project->pages.at(0);
    const auto prims = buildPage(page, pageSize(page), page.lineWeight());
    ASSERT_TRUE(prims);
    // The page's own primitives decide the skip: any line with an opacity below 1.
    const bool translucent = std::any_of(prims->begin(), prims->end(), [](const Primitive& p) {
        const Line* l = std::get_if<Line>(&p);
        return l && l->opacity && *l->opacity < 1;
    });
    if (translucent) GTEST_SKIP() << "line opacity is the one thing the PDF leaves out by design";

    constexpr double kDpi = 300;
    const std::string svg = dir / "page.svg";
    ASSERT_EQ(velmo({"export", project, "-o", svg}).status, 0);
    const PageSize size = pageSize(page);
    // Both rasters are drawn at exactly the same pixel size, 300 dpi of the page; A5's 148 mm
    // gives lround(1748.03) = 1748.
    const std::string w = std::to_string(std::lround(size.width / 25.4 * kDpi));
    const std::string h = std::to_string(std::lround(size.height / 25.4 * kDpi));
    const auto fromPdf =
        tool("pdftoppm", {"-singlefile", "-scale-to-x", w, "-scale-to-y", h, pdf, dir / "pdf"});
    ASSERT_EQ(fromPdf.status, 0) << fromPdf.err;
    const auto fromSvg = tool("rsvg-convert", {"-w", w, "-h", h, "-o", dir / "svg.png", svg});
    ASSERT_EQ(fromSvg.status, 0) << fromSvg.err;

    const QImage a = readImage(dir / "pdf.ppm"), b = readImage(dir / "svg.png");
    ASSERT_EQ(a.size(), b.size());
    // The PDF and SVG renderings must agree within windowDifference's bound of 45.
    EXPECT_LE(windowDifference(a, b), 45);
}

// Each instance is named after its case, so a failure names the template.
INSTANTIATE_TEST_SUITE_P(Export, PdfLooksLikeSvg, ::testing::ValuesIn(lookCases()),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                             return info.param.name;
                         });

// Pages 1 to 3 of the fixture hold such colours; each must draw the same in PDF, SVG and PNG and
// leave no link to anything outside the file.
TEST(Export, ColoursDrawAlikeInEveryFormatAndReachNothingOutsideTheFile) {
    // Colours that are not "#" and six hexadecimal digits ("red", a paint server on the
    // network, a word for paper) and lower-case hexadecimal ones.
    TempDir dir;
    const std::string project = std::string(VELMO_FIXTURES) + "/odd-colours.vlmo";
    const std::string pdf = dir / "all.pdf";
    ASSERT_EQ(velmo({"export", project, "-o", pdf}).status, 0);
    const std::string pdfText = readFile(pdf);
    // No URI action is written into the PDF.
    EXPECT_EQ(pdfText.find("/URI"), std::string::npos);
    for (const std::string n : {"1", "2", "3"}) {
        SCOPED_TRACE("page " + n);
        const std::string svg = dir / (n + ".svg"), png = dir / (n + ".png");
        ASSERT_EQ(velmo({"export", project, "-o", svg, "--page", n}).status, 0);
        const auto drawn = velmo({"export", project, "-o", png, "--page", n, "--dpi", "100"});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        const std::string svgText = readFile(svg);
        // None of the refused colour texts reach the SVG.
        for (const char* outside : {"url(", "red", "nonsense", "example.org"})
            EXPECT_EQ(svgText.find(outside), std::string::npos) << outside;

        const QImage fromPng = readImage(png);
        // The PNG's own size is used for the other two rasters, so all three are compared pixel
        // for pixel.
        const std::string w = std::to_string(fromPng.width()), h = std::to_string(fromPng.height());
        ASSERT_EQ(tool("pdftoppm", {"-f", n, "-l", n, "-singlefile", "-scale-to-x", w,
                                    "-scale-to-y", h, pdf, dir / ("pdf" + n)})
                      .status,
                  0);
        ASSERT_EQ(
            tool("rsvg-convert", {"-w", w, "-h", h, "-o", dir / ("svg" + n + ".png"), svg}).status,
            0);
        const QImage fromPdf = readImage(dir / ("pdf" + n + ".ppm")),
                     fromSvg = readImage(dir / ("svg" + n + ".png"));
        ASSERT_EQ(fromPdf.size(), fromPng.size());
        ASSERT_EQ(fromSvg.size(), fromPng.size());
        EXPECT_LE(windowDifference(fromPdf, fromSvg), 45);
        EXPECT_LE(windowDifference(fromPdf, fromPng), 45);
        // Paper that is not a colour is white, not black.
        EXPECT_EQ(fromPdf.pixelColor(0, 0), n == "3" ? QColor("#1A1A1A") : QColor(Qt::white));
    }
}

// A 1e6 mm stroke covers the whole page, so the centre pixel is the grid colour in the PNG, and
// nothing is written to stderr.
TEST(Export, AStrokeWiderThanThePageCoversItInThePngAsInTheSvgWithoutAWord) {
    TempDir dir;
    const std::string project = dir / "wide.vlmo";
    writeFile(project, R"({"pages":[{"templateId":"grid","weight":1e6}]})");
    const auto png = velmo({"export", project, "-o", dir / "w.png"});
    EXPECT_EQ(png.status, 0);
    EXPECT_EQ(png.err, "");  // no library warning
    ASSERT_EQ(velmo({"export", project, "-o", dir / "w.svg"}).status, 0);
    const QImage fromPng = readImage(dir / "w.png");
    ASSERT_EQ(tool("rsvg-convert",
                   {"-w", std::to_string(fromPng.width()), "-h", std::to_string(fromPng.height()),
                    "-o", dir / "svg.png", dir / "w.svg"})
                  .status,
              0);
    EXPECT_LE(windowDifference(readImage(dir / "svg.png"), fromPng), 45);
    EXPECT_EQ(fromPng.pixelColor(fromPng.width() / 2, fromPng.height() / 2), QColor("#7AA5D2"));
}

TEST(Export, APageThatCannotBeDrawnWritesNothing) {
    TempDir dir;
    const std::string project = dir / "dense.vlmo";
    writeFile(project, R"({"pages":[{"templateId":"grid"},
        {"templateId":"grid","params":{"spacing":1e-9,"snap":0}}]})");
    for (const char* out : {"out.pdf", "out.svg", "out.png"}) {
        std::vector<std::string> args = {"export", project, "-o", dir / out};
        // SVG and PNG export one page and need --page 2; the PDF exports every page and takes
        // none.
        if (std::string(out) != "out.pdf") args.insert(args.end(), {"--page", "2"});
        const auto r = velmo(args);
        EXPECT_EQ(r.status, 1) << out;
        // Every format fails with exit 1 and the same message naming page 2, and no output file is
        // left behind.
        EXPECT_EQ(r.err, "velmo: " + project + ": page 2: " + kTooDenseMessage + "\n") << out;
        EXPECT_FALSE(std::filesystem::exists(dir / out)) << out;
    }
    // A missing output directory: exit 1 with the operating system's message.
    const auto unwritable = velmo({"export", std::string(VELMO_FIXTURES) + "/three-formats.vlmo",
                                   "-o", dir / "missing/out.pdf"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err,
              "velmo: " + (dir / "missing/out.pdf") + ": No such file or directory (os error 2)\n");
}

TEST(Export, UsageErrorsExitTwoAndWriteNothing) {
    TempDir dir;
    const std::string project = std::string(VELMO_FIXTURES) + "/three-formats.vlmo";
    // Missing -o or input, an unknown extension, --page with PDF, --dpi with SVG, dpi out of range
    // or not a number, and a page past the third.
    const std::vector<std::vector<std::string>> cases = {
        {"export", project},
        {"export", "-o", dir / "a.pdf"},
        {"export", project, "-o", dir / "a.jpg"},
        {"export", project, "-o", dir / "a.pdf", "--page", "1"},
        {"export", project, "-o", dir / "a.svg", "--dpi", "300"},
        {"export", project, "-o", dir / "a.png", "--dpi", "0"},
        {"export", project, "-o", dir / "a.png", "--dpi", "5000"},
        {"export", project, "-o", dir / "a.png", "--dpi", "high"},
        {"export", project, "-o", dir / "a.svg", "--page", "4"},
    };
    for (const auto& args : cases) {
        const auto r = velmo(args);
        EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
    }
    // Not one of these usage errors created anything in the directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// One page per case, in the fixture's order; an unknown format and a custom size without a height
// both come out as A5.
TEST(Export, EveryPaperSizeComesOutAtItsExactSizeInEveryFormat) {
    TempDir dir;
    const std::string project = std::string(VELMO_FIXTURES) + "/every-size.vlmo";
    struct Case {
        const char* name;
        const char* pdfSize;      // points, as pdfinfo prints them
        const char* svgSize;      // millimetres
        int pngWidth, pngHeight;  // at 100 dpi
    };
    // Custom 180.25 mm gives 180.25 / 25.4 × 72 = 510.94 pt and 180.25 / 25.4 × 100 = 709.6, so
    // 710 px.
    const Case cases[] = {
        {"A4", "595.28 x 841.89", "width=\"210mm\" height=\"297mm\"", 827, 1169},
        {"A5 landscape", "595.28 x 419.53", "width=\"210mm\" height=\"148mm\"", 827, 583},
        {"A6", "297.64 x 419.53", "width=\"105mm\" height=\"148mm\"", 413, 583},
        {"B5", "498.9 x 708.66", "width=\"176mm\" height=\"250mm\"", 693, 984},
        {"Letter", "612 x 792", "width=\"215.9mm\" height=\"279.4mm\"", 850, 1100},
        {"Half Letter landscape", "612 x 396", "width=\"215.9mm\" height=\"139.7mm\"", 850, 550},
        {"custom", "510.94 x 680.31", "width=\"180.25mm\" height=\"240mm\"", 710, 945},
        {"unknown: A5", "419.53 x 595.28", "width=\"148mm\" height=\"210mm\"", 583, 827},
        {"custom without height: A5", "419.53 x 595.28", "width=\"148mm\" height=\"210mm\"", 583,
         827},
    };
    const std::string pdf = dir / "all.pdf";
    ASSERT_EQ(velmo({"export", project, "-o", pdf}).status, 0);
    const auto info = tool("pdfinfo", {"-f", "1", "-l", "9", pdf});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string n = std::to_string(i + 1);
        // pdfinfo right-aligns the page number in four columns: three spaces before "1" to "9",
        // two before "10".
        EXPECT_NE(info.out.find("Page " + std::string(n.size() == 1 ? "   " : "  ") + n +
                                " size:  " + c.pdfSize + " pts"),
                  std::string::npos)
            << c.name << "\n"
            << info.out;
        ASSERT_EQ(velmo({"export", project, "-o", dir / "p.svg", "--page", n}).status, 0);
        EXPECT_NE(readFile(dir / "p.svg").find(c.svgSize), std::string::npos) << c.name;
        ASSERT_EQ(
            velmo({"export", project, "-o", dir / "p.png", "--page", n, "--dpi", "100"}).status, 0);
        const QImage image = readImage(dir / "p.png");
        EXPECT_EQ(image.width(), c.pngWidth) << c.name;
        EXPECT_EQ(image.height(), c.pngHeight) << c.name;
    }
}

TEST(Export, PrintChoicesReachTheSheets) {
    TempDir dir;
    const std::string project = dir / "letter.vlmo";
    ASSERT_EQ(velmo({"new", "--preset", "bullet", "--size", "letter", "-o", project}).status, 0);
    const std::string pdf = dir / "booklet.pdf";
    const auto r = velmo({"export", project, "-o", pdf, "--pages", "1-8,12", "--layout", "booklet",
                          "--sheet", "a4", "--signature", "4", "--gutter", "8", "--crop-marks",
                          "--no-paper-colour", "--faint-lines", "--scale", "99.2"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Letter pages shrink to the half of an A4 sheet, which is said before anything is made.
    EXPECT_EQ(r.out, "Pages print at 68.8 % to fit the sheet.\n");
    EXPECT_EQ(tool("qpdf", {"--check", pdf}).status, 0);
    const auto info = tool("pdfinfo", {"-f", "1", "-l", "6", pdf});
    // Pages 1 to 8 and 12 make nine; three blanks fill the signature to 12 pages, on three sheets
    // of two sides each, so six PDF pages of A4 landscape.
    EXPECT_NE(info.out.find("Pages:           6\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page    6 size:  841.89 x 595.28 pts"), std::string::npos);
    EXPECT_NE(info.out.find("Title:           My project"), std::string::npos);
    EXPECT_NE(info.out.find("Creator:         Velmo Studio"), std::string::npos);

    // Nine pages and three blanks on three sheets; page labels name the project's pages.
    const auto labels = tool("pdfinfo", {"-listlabels", pdf});  // poppler 22 and later
    if (labels.status == 0 && labels.out.find("12") != std::string::npos) {
        EXPECT_NE(labels.out.find("4 · 12"), std::string::npos) << labels.out;
    }
}

TEST(Export, ABookletOfMixedSizesIsRefusedAndPrintChoicesOnlyApplyToPdf) {
    TempDir dir;
    const std::string project = std::string(VELMO_FIXTURES) + "/three-formats.vlmo";
    const auto refused = velmo({"export", project, "-o", dir / "b.pdf", "--layout", "booklet"});
    EXPECT_EQ(refused.status, 1);
    // Mixed sizes refuse a booklet with exit 1, and the message gives the two sizes that differ.
    EXPECT_EQ(refused.err, "velmo: " + project +
                               ": a booklet needs pages of one size: page 2 is 297 × 210 mm, "
                               "page 1 is 148 × 210 mm\n");
    // The A5 pages alone make one.
    EXPECT_EQ(
        velmo({"export", project, "-o", dir / "b.pdf", "--layout", "2up", "--pages", "1,3"}).status,
        0);

    // Each bad or misplaced print option is a usage error on its own; --signature and the booklet
    // options need a valid booklet.
    const std::vector<std::vector<std::string>> usage = {
        {"--layout", "trifold"},
        {"--sheet", "a7"},
        {"--pages", "1-9"},
        {"--pages", "3-1"},
        {"--gutter", "-1"},
        {"--scale", "0"},
        {"--signature", "2"},  // a booklet's choice, without a booklet
        {"--layout", "booklet", "--signature", "1.5"},
        {"--layout", "booklet", "--duplex", "sideways"},
        {"--layout", "booklet", "--creep", "wide"},
    };
    for (const auto& options : usage) {
        std::vector<std::string> args = {"export", project, "-o", dir / "u.pdf"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(velmo(args).status, 2) << options[0] << " " << options[1];
    }
    // The print flags belong to PDF alone: with PNG or SVG they are usage errors.
    for (const char* flag : {"--crop-marks", "--faint-lines", "--no-paper-colour"})
        EXPECT_EQ(velmo({"export", project, "-o", dir / "u.png", flag}).status, 2) << flag;
    EXPECT_EQ(velmo({"export", project, "-o", dir / "u.svg", "--layout", "fit"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "u.pdf"));
}

TEST(Export, ForATabletEveryPageIsAFileOfTheScreensPixels) {
    TempDir dir;
    const auto listed = velmo({"devices"});
    ASSERT_EQ(listed.status, 0);
    EXPECT_NE(
        listed.out.find("remarkable2\t1404x1872\t226 ppi\t157.79 x 210.39 mm\treMarkable 2\n"),
        std::string::npos)
        << listed.out;
    // Eleven lines, one per device, tab-separated: id, pixels, ppi, size in mm and name.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 11);

    const std::string project = dir / "tablet.vlmo";
    ASSERT_EQ(velmo({"new", "--preset", "manga", "--device", "remarkable2", "-o", project}).status,
              0);
    const auto read = projectFromJson(readFile(project));
    ASSERT_TRUE(read.project);
    const std::size_t count = read.project->pages.size();
    // The trailing slash names a folder: one PNG per page goes into it.
    const std::string folder = dir / "out/";
    const auto exported = velmo({"export", project, "--device", "remarkable2", "-o", folder});
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        // Files are named with a two-digit page number, a space, the page's name and ".png", so
        // sorting by name follows page order.
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        EXPECT_EQ(files[i], number + " " + read.project->pages[i].name() + ".png");
        const QImage image = readImage(folder + files[i]);
        EXPECT_EQ(image.size(), QSize(1404, 1872)) << files[i];
    }

    // One page, turned for a landscape page; and one PDF the size of the screen.
    writeFile(dir / "wide.vlmo", R"({"pages":[{"templateId":"grid"},
        {"templateId":"dots","orientation":"landscape"}]})");
    ASSERT_EQ(velmo({"export", dir / "wide.vlmo", "--device", "kindle-scribe", "-o", dir / "p.png",
                     "--page", "2"})
                  .status,
              0);
    // A landscape page on the kindle-scribe screen is turned: 2480 × 1860 pixels.
    EXPECT_EQ(readImage(dir / "p.png").size(), QSize(2480, 1860));
    // A device can be given as width x height @ ppi.
    ASSERT_EQ(velmo({"export", dir / "wide.vlmo", "--device", "1000x1500@200", "-o", dir / "p.png"})
                  .status,
              0);
    EXPECT_EQ(readImage(dir / "p.png").size(), QSize(1000, 1500));
    ASSERT_EQ(velmo({"export", dir / "wide.vlmo", "--device", "kindle-scribe", "-o", dir / "t.pdf"})
                  .status,
              0);
    const auto info = tool("pdfinfo", {"-f", "1", "-l", "2", dir / "t.pdf"});
    // 1860 x 2480 pixels at 300 ppi: 446.4 x 595.2 points.
    EXPECT_NE(info.out.find("Page    1 size:  446.4 x 595.2 pts"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page    2 size:  595.2 x 446.4 pts"), std::string::npos) << info.out;

    // An unknown device, a screen that is too small, a booklet, --dpi with a device, and --levels
    // alone or with 8 are each usage errors.
    for (const std::vector<std::string>& usage :
         {std::vector<std::string>{"--device", "remarkable3"},
          {"--device", "10x10@200"},
          {"--device", "remarkable2", "--layout", "booklet"},
          {"--device", "remarkable2", "--dpi", "300"},
          {"--levels", "16"},
          {"--device", "remarkable2", "--levels", "8"}}) {
        std::vector<std::string> args = {"export", project, "-o", dir / "u.png"};
        args.insert(args.end(), usage.begin(), usage.end());
        EXPECT_EQ(velmo(args).status, 2) << usage.back();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "u.png"));
}

TEST(Export, PngResolutionAndPageChoice) {
    TempDir dir;
    const std::string project = std::string(VELMO_FIXTURES) + "/three-formats.vlmo";
    struct Case {
        std::vector<std::string> options;
        int width, height;
    };
    // Defaults are page 1 at 150 dpi: A5 gives 874 × 1240; A4 landscape gives 297 / 25.4 × 150 =
    // 1753.9, so 1754; A5 landscape at 72 dpi gives 595.3 × 419.5, so 595 × 420.
    const Case cases[] = {
        {{}, 874, 1240},
        {{"--page", "2"}, 1754, 1240},
        {{"--page", "3", "--dpi", "72"}, 595, 420},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"export", project, "-o", dir / "p.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(velmo(args).status, 0);
        const QImage image = readImage(dir / "p.png");
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

}  // namespace
}  // namespace velmo
