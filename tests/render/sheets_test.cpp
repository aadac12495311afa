// Printed sheets painted with QPainter: the same imposition the PDF export draws, on an image
// and on a paged device.

#include "render/qt/sheets.hpp"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QBuffer>
#include <QPdfWriter>

#include <set>

namespace velmo {
namespace {

constexpr QRgb kDark = 0xFF1A1A1A;

// Four A5 pages; the page at `darkAt` (0-based) has dark paper, the others are white.
std::vector<Page> pagesWithOneDark(std::size_t darkAt) {
    std::vector<Page> pages;
    for (std::size_t i = 0; i < 4; ++i) {
        Page p = *makePage("blank");
        if (i == darkAt) p.set("bg", "#1A1A1A");
        pages.push_back(p);
    }
    return pages;
}

QImage paintedSheet(const std::vector<Page>& pages, const PrintOptions& options,
                    std::size_t sheetIndex, double pxPerMm = 1) {
    const Imposition imposition = imposeProject(pages, options);
    EXPECT_EQ(imposition.error, "");
    const auto built = SheetPages::build(pages, options, nullptr);
    EXPECT_TRUE(built);
    const Sheet& sheet = imposition.sheets.at(sheetIndex);
    QImage image(static_cast<int>(std::ceil(sheet.width * pxPerMm)),
                 static_cast<int>(std::ceil(sheet.height * pxPerMm)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSheet(painter, sheet, *built, options, pxPerMm);
    return image;
}

TEST(Sheets, EachPageLandsOnItsHalfAndLongEdgeBacksAreTurned) {
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    options.sheet = namedSheet("a4");
    // Page 1 is on the right of the front: 4 | 1.
    QImage front = paintedSheet(pagesWithOneDark(0), options, 0);
    EXPECT_EQ(front.pixel(220, 100), kDark);
    EXPECT_EQ(front.pixel(70, 100), qRgb(255, 255, 255));
    // Page 2 is on the left of the back: 2 | 3; turned over the long edge, it shows on the right.
    for (const DuplexFlip flip : {DuplexFlip::ShortEdge, DuplexFlip::LongEdge}) {
        options.duplex = flip;
        const QImage back = paintedSheet(pagesWithOneDark(1), options, 1);
        const bool turned = flip == DuplexFlip::LongEdge;
        EXPECT_EQ(back.pixel(turned ? 220 : 70, 100), kDark);
        EXPECT_EQ(back.pixel(turned ? 70 : 220, 100), qRgb(255, 255, 255));
    }
    // Without paper colour the sheet stays white.
    options.paperColour = false;
    EXPECT_EQ(paintedSheet(pagesWithOneDark(0), options, 0).pixel(220, 100), qRgb(255, 255, 255));
}

TEST(Sheets, TheGutterMovesTheDrawingAndFaintLinesPrintAtFullStrength) {
    // A vertical line 10 mm from the page's left edge.
    Page page = *makePage("grid");
    page.set("params", {{"spacing", 200}, {"margin", 10}, {"snap", 0}});
    page.set("color", "#000000");
    page.set("weight", 1);
    const std::vector<Page> pages = {page, page};
    // The middle of the first dark run along a row, and how dark it is.
    const auto darkestIn = [](const QImage& image, int y) {
        int first = -1, last = -1, darkest = 255;
        for (int x = 0; x < image.width(); ++x) {
            const int v = qRed(image.pixel(x, y));
            if (v < 128 && (first < 0 || last == x - 1)) {
                if (first < 0) first = x;
                last = x;
                darkest = std::min(darkest, v);
            }
        }
        return std::pair{(first + last + 1) / 2, darkest};
    };
    PrintOptions options;
    options.gutterMm = 5;
    // At 4 px/mm the line at 10 mm moves to 15 mm on page 1 and to 5 mm on page 2.
    const auto [x1, ink1] = darkestIn(paintedSheet(pages, options, 0, 4), 400);
    const auto [x2, ink2] = darkestIn(paintedSheet(pages, options, 1, 4), 400);
    EXPECT_NEAR(x1, 60, 1);
    EXPECT_NEAR(x2, 20, 1);
    EXPECT_LT(ink1, 40);

    // The calligraphy page's guides are faint on screen; on paper only when asked.
    const std::vector<Page> calligraphy = {*makePage("caligrafia")};
    const auto opacities = [&](bool faint) {
        PrintOptions o;
        o.faintLines = faint;
        const auto built = SheetPages::build(calligraphy, o, nullptr);
        std::set<double> seen;
        for (const ResolvedElement& e : built->elements(0))
            seen.insert(e.opacity);
        return seen;
    };
    EXPECT_EQ(opacities(false), std::set<double>{1});
    EXPECT_GT(opacities(true).size(), 1u);
    EXPECT_LT(*opacities(true).begin(), 1);
}

TEST(Sheets, PrintingOnAPagedDeviceGivesOnePagePerSheetAtItsSize) {
    std::vector<Page> pages = pagesWithOneDark(0);
    pages.push_back(*makePage("grid"));  // five pages: a booklet of two sheets
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    options.sheet = namedSheet("a4");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        ASSERT_EQ(printSheets(writer, pages, options), std::nullopt);
    }
    QPDF pdf;
    pdf.processMemoryFile("printed.pdf", bytes.constData(), static_cast<size_t>(bytes.size()));
    const auto printed = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(printed.size(), 4u);
    for (auto page : printed) {
        QPDFObjectHandle box = page.getObjectHandle().getKey("/MediaBox");
        EXPECT_NEAR(box.getArrayItem(2).getNumericValue(), 841.89, 0.5);
        EXPECT_NEAR(box.getArrayItem(3).getNumericValue(), 595.28, 0.5);
    }

    // What cannot be laid out is said, and nothing is painted.
    pages[4].set("format", "a4");
    QBuffer other;
    other.open(QIODevice::WriteOnly);
    QPdfWriter refused(&other);
    EXPECT_EQ(printSheets(refused, pages, options),
              "a booklet needs pages of one size: page 5 is 210 \u00D7 297 mm, page 1 is "
              "148 \u00D7 210 mm");
}

TEST(Sheets, AStoppedPrintIsAbandonedBeforeItsNextSheetAndSaysSo) {
    struct Case {
        const char* name;
        std::size_t stopAfter;  // sheets painted when the stop comes; 0: before the first
        std::size_t heard;      // progress reports
        bool abandoned;         // the device was told to drop the job
    };
    const Case cases[] = {
        {"before anything", 0, 0, false},
        {"after the first sheet", 1, 1, true},
        {"after the third", 3, 3, true},
    };
    std::vector<Page> pages(6, *makePage("dots"));
    for (const Case& c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        std::atomic<bool> cancel{c.stopAfter == 0};
        std::vector<std::size_t> heard;
        int abandoned = 0;
        const auto result = printSheets(
            writer, pages, {},
            [&](std::size_t done, std::size_t total) {
                heard.push_back(done);
                EXPECT_EQ(total, 6u) << c.name;
                if (done == c.stopAfter) cancel = true;
            },
            &cancel, [&] { ++abandoned; });
        EXPECT_EQ(result, std::optional<std::string>(kPrintStopped)) << c.name;
        EXPECT_EQ(heard.size(), c.heard) << c.name;
        EXPECT_EQ(abandoned, c.abandoned ? 1 : 0) << c.name;
    }

    // Not stopped: every sheet is heard, in order, and nothing is abandoned.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    std::atomic<bool> cancel{false};
    std::vector<std::size_t> heard;
    int abandoned = 0;
    EXPECT_EQ(printSheets(
                  writer, pages, {}, [&](std::size_t done, std::size_t) { heard.push_back(done); },
                  &cancel, [&] { ++abandoned; }),
              std::nullopt);
    EXPECT_EQ(heard, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(abandoned, 0);
}

}  // namespace
}  // namespace velmo
