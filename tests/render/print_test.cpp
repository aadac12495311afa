// Printing choices: page ranges, imposition (booklet order, signatures, backs, scale, gutter,
// creep, crop marks) and the PDF of the sheets, read back with qpdf.

#include "render/imposition.hpp"
#include "render/pdf_export.hpp"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cmath>
#include <regex>
#include <set>

namespace velmo {
namespace {

// Builds n pages of one size, A5 by default, numbered 1 to n, so a page's number is its index plus
// one.
std::vector<PrintedPage> samePages(std::size_t n, PageSize size = {148, 210}) {
    std::vector<PrintedPage> pages;
    for (std::size_t i = 0; i < n; ++i)
        pages.push_back({size, i + 1});
    return pages;
}

// Each side as the page numbers on its left and right half (0 for a blank page).
std::vector<std::pair<std::size_t, std::size_t>> sides(const Imposition& imposition,
                                                       const std::vector<PrintedPage>& pages) {
    // Each Sheet entry is one side of paper. A booklet side must hold exactly two placements, left
    // then right.
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const Sheet& s : imposition.sheets) {
        EXPECT_EQ(s.placements.size(), 2u);
        // A placement without a page is a blank and reads as 0. Otherwise its index is looked up
        // in pages for the number shown.
        const auto number = [&](const Placement& p) { return p.page ? pages[*p.page].number : 0; };
        out.emplace_back(number(s.placements[0]), number(s.placements[1]));
    }
    return out;
}

// Saddle-stitch order for 8 pages: side 2i holds 8 − 2i and 1 + 2i, and side 2i + 1 holds 2 + 2i
// and 7 − 2i. This is the front and then the back of each sheet, from the outside in.
TEST(Imposition, BookletSidesInSaddleStitchOrderPerSignature) {
    using Sides = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case {
        const char* name;
        std::size_t pages;
        int signature;
        Sides expected;
        std::size_t blanks;
    };
    // Pages are padded to a multiple of four, with blanks taking the last numbers, so for 5 pages,
    // 6, 7 and 8 become 0. With signatures, each group of signature × 4 pages is ordered on its
    // own and only the last group is padded. A signature of 0 makes one signature of the whole
    // booklet.
    const Case cases[] = {
        {"4 pages", 4, 0, {{4, 1}, {2, 3}}, 0},
        {"5 pages padded to 8", 5, 0, {{0, 1}, {2, 0}, {0, 3}, {4, 5}}, 3},
        {"8 pages", 8, 0, {{8, 1}, {2, 7}, {6, 3}, {4, 5}}, 0},
        {"13 pages padded to 16",
         13,
         0,
         {{0, 1}, {2, 0}, {0, 3}, {4, 13}, {12, 5}, {6, 11}, {10, 7}, {8, 9}},
         3},
        {"8 pages in signatures of 1 sheet", 8, 1, {{4, 1}, {2, 3}, {8, 5}, {6, 7}}, 0},
        {"13 pages in signatures of 2 sheets",
         13,
         2,
         {{8, 1}, {2, 7}, {6, 3}, {4, 5}, {0, 9}, {10, 0}, {0, 11}, {12, 13}},
         3},
        {"a signature larger than the booklet", 4, 5, {{4, 1}, {2, 3}}, 0},
    };
    for (const auto& c : cases) {
        PrintOptions options;
        options.layout = SheetLayout::Booklet;
        options.sheet = namedSheet("a4");
        options.signatureSheets = c.signature;
        const auto pages = samePages(c.pages);
        const Imposition imposition = impose(pages, options);
        ASSERT_EQ(imposition.error, "") << c.name;
        EXPECT_EQ(sides(imposition, pages), c.expected) << c.name;
        EXPECT_EQ(imposition.blanks, c.blanks) << c.name;
    }
}

// Odd sides are backs. A back is turned only for a long-edge flip, and a front never is.
TEST(Imposition, BacksAreTurnedForALongEdgeFlipOnly) {
    for (const DuplexFlip flip : {DuplexFlip::ShortEdge, DuplexFlip::LongEdge}) {
        PrintOptions options;
        options.layout = SheetLayout::Booklet;
        options.duplex = flip;
        const Imposition imposition = impose(samePages(8), options);
        ASSERT_EQ(imposition.sheets.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(imposition.sheets[i].turned, flip == DuplexFlip::LongEdge && i % 2 == 1) << i;
    }
}

// Offsets are millimetres from the sheet's top-left corner. On a booklet sheet each page gets half
// the width: A5 on landscape A4 leaves (148.5 − 148) / 2 = 0.25 mm on each side and no room
// vertically.
TEST(Imposition, PagesAreCentredOnTheirHalfAndShrunkOnlyWhenTheyDoNotFit) {
    struct Case {
        const char* name;
        PageSize page;
        const char* sheet;  // none: the smallest sheet that holds two
        SheetLayout layout;
        PageSize sheetLies;
        double scale, leftX, topY;
    };
    // The largest scale at which A4 fits half an A4, limited by both width and height.
    const double a4InHalfA4 = std::min(148.5 / 210, 210.0 / 297);
    // Booklet and two-up layouts only shrink. Single stays at 100 % even when the page overhangs,
    // which gives negative offsets. Fit scales either way: 210/148 ≈ 1.419 and 297/210 ≈ 1.414, so
    // the height limits it.
    const Case cases[] = {
        {"A5 on A4", {148, 210}, "a4", SheetLayout::Booklet, {297, 210}, 1, 0.25, 0},
        {"A4 on A4 shrinks",
         {210, 297},
         "a4",
         SheetLayout::Booklet,
         {297, 210},
         a4InHalfA4,
         (148.5 - 210 * a4InHalfA4) / 2,
         0},
        {"A6 on A3 is never enlarged",
         {105, 148},
         "a3",
         SheetLayout::Booklet,
         {420, 297},
         1,
         52.5,
         74.5},
        {"A5 without a sheet goes on A4",
         {148, 210},
         nullptr,
         SheetLayout::Booklet,
         {297, 210},
         1,
         0.25,
         0},
        {"Letter without a sheet goes on Tabloid",
         {215.9, 279.4},
         nullptr,
         SheetLayout::TwoUpCut,
         {431.8, 279.4},
         1,
         0,
         0},
        {"Half Letter without a sheet goes on Letter",
         {139.7, 215.9},
         nullptr,
         SheetLayout::Booklet,
         {279.4, 215.9},
         1,
         0,
         0},
        {"one A5 per A4 at 100 %", {148, 210}, "a4", SheetLayout::Single, {210, 297}, 1, 31, 43.5},
        {"A5 landscape on a landscape A4",
         {210, 148},
         "a4",
         SheetLayout::Single,
         {297, 210},
         1,
         43.5,
         31},
        {"A4 on A5 at 100 % overhangs",
         {210, 297},
         "a5",
         SheetLayout::Single,
         {148, 210},
         1,
         -31,
         -43.5},
        {"A5 fitted to A4 grows",
         {148, 210},
         "a4",
         SheetLayout::Fit,
         {210, 297},
         297.0 / 210,
         (210 - 148 * 297.0 / 210) / 2,
         0},
    };
    // Four pages are imposed in each case, but only the first sheet is checked. imposition.scale
    // must agree with that sheet's first placement.
    for (const auto& c : cases) {
        PrintOptions options;
        options.layout = c.layout;
        if (c.sheet) options.sheet = namedSheet(c.sheet);
        const Imposition imposition = impose(samePages(4, c.page), options);
        ASSERT_FALSE(imposition.sheets.empty()) << c.name << ": " << imposition.error;
        const Sheet& sheet = imposition.sheets[0];
        EXPECT_NEAR(sheet.width, c.sheetLies.width, 1e-9) << c.name;
        EXPECT_NEAR(sheet.height, c.sheetLies.height, 1e-9) << c.name;
        const Placement& p = sheet.placements[0];
        EXPECT_NEAR(p.scale, c.scale, 1e-9) << c.name;
        EXPECT_NEAR(imposition.scale, c.scale, 1e-9) << c.name;
        EXPECT_NEAR(p.x, c.leftX, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.topY, 1e-9) << c.name;
        if (sheet.placements.size() == 2) {  // the right page mirrors the left on its half
            EXPECT_NEAR(sheet.placements[1].x, sheet.width / 2 + c.leftX, 1e-9) << c.name;
        }
    }
}

// A booklet needs one page size throughout and yields no sheets otherwise. The message names the
// first differing page against page 1, in millimetres.
TEST(Imposition, ABookletOfPagesOfDifferentSizesIsRefused) {
    auto pages = samePages(4);
    pages[2].size = {210, 297};
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    const Imposition imposition = impose(pages, options);
    EXPECT_TRUE(imposition.sheets.empty());
    EXPECT_EQ(imposition.error,
              "a booklet needs pages of one size: page 3 is 210 \u00D7 297 mm, page 1 is "
              "148 \u00D7 210 mm");
    // Cut apart, they need not be alike.
    options.layout = SheetLayout::TwoUpCut;
    EXPECT_EQ(impose(pages, options).error, "");
}

TEST(Imposition, GutterMovesDrawingsAwayFromTheSpineAndCreepTowardsTheFold) {
    PrintOptions options;
    options.gutterMm = 8;
    // Here each page lies on its own sheet with one placement. Odd pages move right by the gutter
    // and even ones move left.
    const Imposition single = impose(samePages(3), options);
    ASSERT_EQ(single.sheets.size(), 3u);
    EXPECT_EQ(single.sheets[0].placements[0].shift, 8);   // page 1: spine on the left
    EXPECT_EQ(single.sheets[1].placements[0].shift, -8);  // page 2: spine on the right
    EXPECT_EQ(single.sheets[2].placements[0].shift, 8);

    options.layout = SheetLayout::Booklet;
    options.creepMm = 0.5;
    const auto pages = samePages(8);
    // In a booklet, the left page's spine is on its right, so it moves left by −8 and the right
    // page moves right.
    const Imposition booklet = impose(pages, options);
    ASSERT_EQ(booklet.sheets.size(), 4u);
    // The outer sheet's pages move by the gutter alone; the inner sheet's also towards the
    // fold by the creep of one sheet.
    struct Expected {
        std::size_t side;
        double left, right;
    };
    // Sides 0 and 1 are the outer sheet's front and back, and 2 and 3 the inner sheet's. Creep of
    // 0.5 mm brings the inner pages to 7.5.
    for (const Expected e : {Expected{0, -8, 8}, {1, -8, 8}, {2, -7.5, 7.5}, {3, -7.5, 7.5}}) {
        EXPECT_DOUBLE_EQ(booklet.sheets[e.side].placements[0].shift, e.left) << e.side;
        EXPECT_DOUBLE_EQ(booklet.sheets[e.side].placements[1].shift, e.right) << e.side;
    }
}

// For A6 on landscape A4, the left page's half is 148.5 mm wide: (148.5 − 105) / 2 = 21.75 and
// (210 − 148) / 2 = 31. Each mark starts 3 mm from a corner on the line of an edge and runs
// outward.
TEST(Imposition, CropMarksStandOffEachCornerWhereTheSheetHasRoom) {
    PrintOptions options;
    options.layout = SheetLayout::TwoUpCut;
    options.sheet = namedSheet("a4");
    const Imposition a6 = impose(samePages(2, {105, 148}), options);
    ASSERT_EQ(a6.sheets.size(), 1u);
    const Sheet& sheet = a6.sheets[0];
    ASSERT_EQ(sheet.marks.size(), 16u);  // two per corner
    // The left page's top-left corner is at (21.75, 31).
    const auto has = [&](MarkLine want) {
        return std::any_of(sheet.marks.begin(), sheet.marks.end(), [&](const MarkLine& m) {
            return std::abs(m.x1 - want.x1) < 1e-9 && std::abs(m.y1 - want.y1) < 1e-9 &&
                   std::abs(m.x2 - want.x2) < 1e-6 && std::abs(m.y2 - want.y2) < 1e-6;
        });
    };
    EXPECT_TRUE(has({18.75, 31, 13.75, 31}));
    EXPECT_TRUE(has({21.75, 28, 21.75, 23}));
    // 21.75 + 105 = 126.75 and 31 + 148 = 179, so this mark starts 3 mm to the right, at 129.75.
    EXPECT_TRUE(has({129.75, 179, 134.75, 179}));  // the left page's bottom-right, outwards
    for (const MarkLine& m : sheet.marks)
        EXPECT_NEAR(std::hypot(m.x2 - m.x1, m.y2 - m.y1), kMarkLengthMm, 1e-6);

    // A5 pages fill A4: there is no room, and no mark is drawn over a page or off the sheet.
    const Imposition a5 = impose(samePages(2), options);
    EXPECT_TRUE(a5.sheets[0].marks.empty());
    // Marks are drawn for one page per sheet only when asked.
    PrintOptions single;
    single.sheet = namedSheet("a4");
    EXPECT_TRUE(impose(samePages(1), single).sheets[0].marks.empty());
    single.cropMarks = true;
    EXPECT_EQ(impose(samePages(1), single).sheets[0].marks.size(), 8u);
}

// A side's label lists the project numbers of its non-blank pages, joined by a middle dot; blanks
// are left out.
TEST(Imposition, SheetsAreLabelledWithTheProjectsPageNumbers) {
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    std::vector<PrintedPage> pages = samePages(3);
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i].number = 10 + i;  // pages 10 to 12 of the project
    const Imposition imposition = impose(pages, options);
    ASSERT_EQ(imposition.sheets.size(), 2u);
    EXPECT_EQ(imposition.sheets[0].label, "10");  // a blank, then the first page
    EXPECT_EQ(imposition.sheets[1].label, "11 \u00B7 12");
}

// The text holds page numbers counted from 1, and the results are 0-based indices in the order
// written. Each case is checked against a project of 12 pages.
TEST(PageRange, NumbersAndRangesInTheirOrder) {
    struct Case {
        const char* text;
        std::optional<std::vector<std::size_t>> pages;
    };
    using V = std::vector<std::size_t>;
    // Anything outside the strict form fails: a page out of range, zero, a reversed or open range,
    // an empty item, letters, spaces around the dash, or a number too large to hold.
    const Case cases[] = {
        {"1-8,12", V{0, 1, 2, 3, 4, 5, 6, 7, 11}},
        {"3", V{2}},
        {"12,1-2", V{11, 0, 1}},
        {"2-2", V{1}},
        {"13", std::nullopt},
        {"0", std::nullopt},
        {"3-1", std::nullopt},
        {"1-", std::nullopt},
        {"", std::nullopt},
        {"1,,2", std::nullopt},
        {"a-b", std::nullopt},
        {"1 - 3", std::nullopt},
        {"1-99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(parsePageRange(c.text, 12, &error), c.pages) << c.text;
        // An error message is written exactly when no pages are returned.
        EXPECT_EQ(error.empty(), c.pages.has_value()) << c.text;
    }
    std::string error;
    parsePageRange("1-13", 12, &error);
    EXPECT_EQ(error, "page 13 is not in the project (it has 12 pages)");
}

// What a sheet of the PDF holds: its size, the drawings it places (name, matrix) and the
// lines it strokes itself.
struct PdfSheetRead {
    double width = 0, height = 0;
    std::string content;
    // Each placement's XObject name with the six numbers of its cm matrix.
    std::vector<std::pair<std::string, std::array<double, 6>>> placed;
    // Stroked lines as x1, y1, x2, y2 in points.
    std::vector<std::array<double, 4>> lines;
    // Object ids of the placed forms, in the same order as placed.
    std::vector<QPDFObjGen> forms;
    // The sheet's page-label prefix; empty when there is none.
    std::string label;
};

std::vector<PdfSheetRead> readSheets(const std::string& bytes) {
    QPDF pdf;
    pdf.processMemoryFile("sheets.pdf", bytes.data(), bytes.size());
    std::vector<PdfSheetRead> out;
    for (auto& helper : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle page = helper.getObjectHandle();
        PdfSheetRead s;
        QPDFObjectHandle box = page.getKey("/MediaBox");
        s.width = box.getArrayItem(2).getNumericValue();
        s.height = box.getArrayItem(3).getNumericValue();
        const auto data = page.getKey("/Contents").getStreamData(qpdf_dl_generalized);
        s.content.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        // A placement is read as a cm matrix directly followed by painting an XObject named /P and
        // digits. The form's object id is looked up by that name in the sheet's resources.
        static const std::regex placed(R"((\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm (/P\d+) Do)");
        for (std::sregex_iterator it(s.content.begin(), s.content.end(), placed), end; it != end;
             ++it) {
            std::array<double, 6> m{};
            for (int k = 0; k < 6; ++k)
                m[k] = std::stod((*it)[k + 1]);
            s.placed.emplace_back((*it)[7], m);
            s.forms.push_back(
                page.getKey("/Resources").getKey("/XObject").getKey((*it)[7]).getObjGen());
        }
        // Only the sheet's own content stream is scanned, so lines inside placed drawings are not
        // counted; here that leaves the crop marks.
        static const std::regex line(R"((\S+) (\S+) m (\S+) (\S+) l S)");
        for (std::sregex_iterator it(s.content.begin(), s.content.end(), line), end; it != end;
             ++it)
            s.lines.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                               std::stod((*it)[4])});
        out.push_back(std::move(s));
    }
    QPDFObjectHandle labels = pdf.getRoot().getKey("/PageLabels");
    if (labels.isDictionary()) {
        QPDFObjectHandle nums = labels.getKey("/Nums");
        // Labels are matched to sheets by their start index. A range past the last sheet, or one
        // without a string prefix, is ignored.
        for (int i = 0; i + 1 < nums.getArrayNItems(); i += 2) {
            const auto index = static_cast<std::size_t>(nums.getArrayItem(i).getIntValue());
            QPDFObjectHandle prefix = nums.getArrayItem(i + 1).getKey("/P");
            if (index < out.size() && prefix.isString()) out[index].label = prefix.getUTF8Value();
        }
    }
    return out;
}

// Like exportPages, but with print options. On failure it records the message and returns no
// sheets.
std::vector<PdfSheetRead> printedSheets(const std::vector<Page>& pages, const PrintOptions& o) {
    const PdfOutput out = pdfDocument(pages, o);
    if (!out.bytes) {
        ADD_FAILURE() << out.error;
        return {};
    }
    return readSheets(*out.bytes);
}

// Points per millimetre.
constexpr double k = 72 / 25.4;

TEST(PrintPdf, ABookletPlacesEachDistinctDrawingOnceOnSheetsOfTheExactSize) {
    std::vector<Page> pages;
    for (int i = 0; i < 5; ++i)
        pages.push_back(*makePage(i == 2 ? "grid" : "dots"));
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    options.sheet = namedSheet("a4");
    // Five pages are padded to eight: two sheets, four sides, each a landscape A4 of 841.89 ×
    // 595.28 pt.
    const auto sheets = printedSheets(pages, options);
    ASSERT_EQ(sheets.size(), 4u);
    std::set<QPDFObjGen> forms;
    for (const auto& s : sheets) {
        EXPECT_DOUBLE_EQ(s.width, 841.89);
        EXPECT_DOUBLE_EQ(s.height, 595.28);
        forms.insert(s.forms.begin(), s.forms.end());
    }
    EXPECT_EQ(forms.size(), 2u);  // the dots page, placed four times, and the grid page
    // Front of the outer sheet: a blank on the left, page 1 on the right half at 100 %.
    ASSERT_EQ(sheets[0].placed.size(), 1u);
    const auto& m = sheets[0].placed[0].second;
    EXPECT_NEAR(m[0], 1, 1e-9);
    // Page 1 sits on the right half at 148.5 + 0.25 = 148.75 mm. The page uses the sheet's full
    // height, so it is placed at 0.
    EXPECT_NEAR(m[4], 148.75 * k, 1e-3);
    EXPECT_NEAR(m[5], 0, 0.01);
    EXPECT_EQ(sheets[0].label, "1");
    EXPECT_EQ(sheets[3].label, "4 \u00B7 5");
    ASSERT_EQ(sheets[3].placed.size(), 2u);
    EXPECT_EQ(sheets[3].forms[0], sheets[3].forms[1]);  // twice on one sheet, one drawing
}

TEST(PrintPdf, TheGutterMovesTheDrawingWithinItsClippedPage) {
    const std::vector<Page> pages = {*makePage("grid"), *makePage("grid")};
    PrintOptions options;
    options.gutterMm = 8;
    // With no sheet chosen, each sheet is the A5 page's own size.
    const auto sheets = printedSheets(pages, options);
    ASSERT_EQ(sheets.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(sheets[i].width, 419.53);
        ASSERT_EQ(sheets[i].placed.size(), 1u);
        const double x = sheets[i].placed[0].second[4];
        // The drawing moves by 8 mm, 22.677 pt, right on page 1 and left on page 2.
        EXPECT_NEAR(x, (i == 0 ? 8 : -8) * k, 1e-3) << i;
        // The page's own rectangle clips the drawing moved off it.
        EXPECT_NE(sheets[i].content.find("q 0 .004 419.528 595.276 re W n"), std::string::npos)
            << sheets[i].content;
    }
}

TEST(PrintPdf, CropMarksAreHairlinesInTheSheetsDrawing) {
    const std::vector<Page> pages(2, Page(Json{{"templateId", "grid"}, {"format", "a6"}}));
    PrintOptions options;
    options.layout = SheetLayout::TwoUpCut;
    options.sheet = namedSheet("a4");
    const auto sheets = printedSheets(pages, options);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].lines.size(), 16u);
    // Crop marks are stroked in black at .283 pt, which is 0.1 mm.
    EXPECT_NE(sheets[0].content.find("0 0 0 RG .283 w"), std::string::npos);
    // From 3 mm left of the left page's top-left corner (21.75, 31), 5 mm long.
    const std::array<double, 4> want = {18.75 * k, 595.28 - 31 * k, 13.75 * k, 595.28 - 31 * k};
    const bool found = std::any_of(sheets[0].lines.begin(), sheets[0].lines.end(), [&](auto& l) {
        for (int i = 0; i < 4; ++i)
            if (std::abs(l[i] - want[i]) > 1e-3) return false;
        return true;
    });
    EXPECT_TRUE(found) << sheets[0].content;
}

TEST(PrintPdf, PaperColourScaleCorrectionAndTurnedBacks) {
    Page cream = *makePage("dots");
    cream.set("bg", "#FAF7EE");
    const std::vector<Page> pages(4, cream);
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    options.duplex = DuplexFlip::LongEdge;
    options.scalePercent = 99.2;
    const auto sheets = printedSheets(pages, options);
    ASSERT_EQ(sheets.size(), 2u);
    const std::string fill = ".98 .969 .933 rg";
    EXPECT_NE(sheets[0].content.find(fill), std::string::npos);
    // Scaled about the sheet's centre; the back also turned about it.
    EXPECT_EQ(sheets[0].content.rfind("q\n.992 0 0 .992 3.368 2.381 cm\n", 0), 0u)
        << sheets[0].content;
    // The back is first turned half a turn with -1 0 0 -1, shifted by the full sheet size, and
    // then scaled as the front is.
    EXPECT_EQ(sheets[1].content.rfind("q\n-1 0 0 -1 841.89 595.28 cm\n.992 0 0 .992 ", 0), 0u)
        << sheets[1].content;

    // With paperColour off, no sheet is filled even though every page is cream.
    options.paperColour = false;
    for (const auto& s : printedSheets(pages, options))
        EXPECT_EQ(s.content.find(fill), std::string::npos);
}

TEST(PrintPdf, PlainChoicesGiveThePlainDocumentAndRefusalsSayWhy) {
    const std::vector<Page> pages = {*makePage("grid"), *makePage("dots")};
    // Default print options give exactly the bytes of the plain export.
    EXPECT_EQ(*pdfDocument(pages, PrintOptions{}).bytes, *pdfDocument(pages).bytes);

    PrintOptions mixed;
    mixed.layout = SheetLayout::Booklet;
    std::vector<Page> sizes = pages;
    sizes[1].set("format", "a4");
    EXPECT_EQ(pdfDocument(sizes, mixed).error,
              "a booklet needs pages of one size: page 2 is 210 \u00D7 297 mm, page 1 is "
              "148 \u00D7 210 mm");

    PrintOptions chosen;
    // Indices are 0-based, so {1} picks the second page, the A4 one, and the size check passes.
    // One page still makes one booklet sheet, front and back, with blanks.
    chosen.pages = std::vector<std::size_t>{1};
    chosen.layout = SheetLayout::Booklet;
    const auto sheets = printedSheets(sizes, chosen);  // page 2 alone is one size
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].label, "2");
}

}  // namespace
}  // namespace velmo
