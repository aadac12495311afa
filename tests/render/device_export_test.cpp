// Pages for a tablet: exact pixels for every profile, crisp lines and centred dots, greys,
// file names, and an export that runs page by page and stops when asked.

#include "render/qt/device_export.hpp"
#include "render/pixel_snap.hpp"
#include "render/resolve.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <filesystem>
#include <set>
#include <thread>

namespace velmo {
namespace {

using testing::TempDir;

// A grid of black lines on white, as thin as the screen's pixels, with no margin snapping.
Page blackGrid(double weight, double spacing = 5) {
    // makePage returns an optional; the template is known, so it is dereferenced directly.
    Page p = *makePage("grid");
    p.set("color", "#000000");
    p.set("weight", weight);
    p.set("params", {{"spacing", spacing}, {"margin", 7.3}, {"snap", 0}});
    return p;
}

TEST(DeviceImage, EveryProfileGivesItsScreensPixelsInBothOrientations) {
    // Portrait gives the profile's width × height and landscape swaps them; both sizes are checked
    // for every profile.
    for (const DeviceProfile& profile : deviceProfiles) {
        const DeviceScreen screen = *deviceScreen(profile.id);
        for (const bool landscape : {false, true}) {
            Page page = *makePage("dots");
            if (landscape) page.set("orientation", "landscape");
            std::string error;
            const QImage image = deviceImage(page, screen, {}, &error);
            ASSERT_FALSE(image.isNull()) << profile.id << ": " << error;
            EXPECT_EQ(image.width(), landscape ? profile.heightPx : profile.widthPx) << profile.id;
            EXPECT_EQ(image.height(), landscape ? profile.widthPx : profile.heightPx) << profile.id;
            // Dots per metre are ppi divided by 0.0254 m per inch, rounded; 300 ppi gives 11811.
            EXPECT_EQ(image.dotsPerMeterX(), std::lround(profile.ppi / 0.0254)) << profile.id;
        }
    }
    const auto custom = customDeviceScreen(1000, 1500, 200);
    ASSERT_TRUE(custom);
    const QImage image = deviceImage(*makePage("grid"), *custom, {});
    EXPECT_EQ(image.size(), QSize(1000, 1500));
    // A 99-pixel width and 2000 ppi are refused, while 1000 × 1500 at 200 ppi is accepted.
    EXPECT_FALSE(customDeviceScreen(99, 1500, 200));
    EXPECT_FALSE(customDeviceScreen(1000, 1500, 2000));
}

// The x of the middle of each run of dark pixels along a row.
std::vector<double> darkRuns(const QImage& image, int y) {
    std::vector<double> runs;
    int start = -1;
    // Runs to x == width so that a run touching the right edge is still closed. A run covering
    // pixel 10 alone gives (10 + 11) / 2 = 10.5, the pixel's centre.
    for (int x = 0; x <= image.width(); ++x) {
        const bool dark = x < image.width() && qGray(image.pixel(x, y)) < 128;
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) {
            runs.push_back((start + x) / 2.0);
            start = -1;
        }
    }
    return runs;
}

TEST(DeviceImage, ASnappedOnePixelGridHasNoGreyAndStaysWithinAPixelOfItsPlace) {
    const DeviceScreen screen = *deviceScreen("remarkable2");
    // 25.4 mm to the inch turns ppi into pixels per millimetre.
    const double pxPerMm = screen.ppi / 25.4;
    const Page grid = blackGrid(0.1);  // 0.89 pixels: drawn one pixel wide
    const QImage snapped = deviceImage(grid, screen, {});
    ASSERT_EQ(snapped.format(), QImage::Format_Grayscale8);
    std::set<int> values;
    for (int y = 0; y < snapped.height(); ++y)
        for (int x = 0; x < snapped.width(); ++x)
            values.insert(qGray(snapped.pixel(x, y)));
    EXPECT_EQ(values, (std::set<int>{0, 255}));  // no grey anywhere, so none beside a line

    // Each vertical line one pixel wide, within a pixel of where it is exactly, and the
    // spacing between neighbours within a pixel of its exact spacing.
    const PageSize size{screen.widthPx / pxPerMm, screen.heightPx / pxPerMm};
    std::vector<double> exact;
    const auto prims = buildPage(grid, size, 0.1);
    ASSERT_TRUE(prims);
    for (const Primitive& p : *prims) {
        const Line* l = std::get_if<Line>(&p);
        if (l && l->x1 == l->x2) exact.push_back(l->x1 * pxPerMm);
    }
    const int row = snapped.height() / 2 + 3;
    const std::vector<double> found = darkRuns(snapped, row);
    // Runs are found left to right and compared index by index, so this expects the vertical lines
    // from buildPage in increasing x.
    ASSERT_EQ(found.size(), exact.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_LT(std::abs(found[i] - exact[i]), 1) << i;
        // found[i] is a pixel centre such as 123.5, so the cast gives the line's pixel; white on
        // both sides proves it is one pixel wide.
        EXPECT_EQ(qGray(snapped.pixel(static_cast<int>(found[i]) - 1, row)), 255) << i;
        EXPECT_EQ(qGray(snapped.pixel(static_cast<int>(found[i]) + 1, row)), 255) << i;
        if (i > 0) {
            EXPECT_LE(std::abs((found[i] - found[i - 1]) - (exact[i] - exact[i - 1])), 1) << i;
        }
    }

    // Drawn where they fall, the same lines smear into greys.
    const QImage unsnapped = deviceImage(grid, screen, {.snap = false});
    bool grey = false;
    for (int x = 0; x < unsnapped.width() && !grey; ++x) {
        const int v = qGray(unsnapped.pixel(x, row));
        grey = v > 0 && v < 255;
    }
    EXPECT_TRUE(grey);
}

TEST(PixelSnap, DotsOnPixelCentresSlantedLinesUntouchedWiderLinesWhole) {
    // At 10 px/mm the dot at (1.234, 5.678) mm falls at (12.34, 56.78) px and snaps to the centre
    // (12.5, 56.5); its 0.3 mm radius becomes 3 px.
    const double pxPerMm = 10;
    ResolvedElement dot;
    dot.kind = ElementKind::Circle;
    dot.filled = true;
    dot.geometry = {1.234, 5.678, 0.3, 0};
    ResolvedElement slanted;
    slanted.kind = ElementKind::Line;
    slanted.width = 0.1;
    slanted.geometry = {0.123, 0.456, 7.891, 3.21};
    ResolvedElement wide = slanted;
    wide.geometry = {0.123, 2.04, 7.891, 2.04};
    wide.width = 0.26;  // 2.6 pixels: 3, centred on a pixel centre
    ResolvedElement tiny = wide;
    tiny.geometry = {1.0, 2.0, 1.02, 2.0};  // a fifth of a pixel long: gone
    // The tiny line is 0.02 mm, 0.2 px, long and is dropped, so four inputs give three outputs,
    // all in pixels.
    const auto out = snapToPixels({dot, slanted, wide, tiny}, pxPerMm);
    ASSERT_EQ(out.size(), 3u);  // in pixels
    EXPECT_EQ(out[0].geometry[0], 12.5);
    EXPECT_EQ(out[0].geometry[1], 56.5);
    EXPECT_DOUBLE_EQ(out[0].geometry[2], 3);
    // The slanted line is only converted to pixels, never moved.
    EXPECT_EQ(out[1], inPixels({slanted}, pxPerMm)[0]);
    EXPECT_EQ(out[2].width, 3);
    // The wide line's y of 20.4 px moves to the pixel centre 20.5 so its 3 whole pixels are
    // centred. Its ends, 1.23 and 78.91 px, round to 1 and 79.
    EXPECT_EQ(out[2].geometry[1], 20.5);
    EXPECT_EQ(out[2].geometry[0], 1);
    EXPECT_EQ(out[2].geometry[2], 79);

    // In the image, each dot is drawn alike on each side of the pixel it is centred on.
    const DeviceScreen screen = *customDeviceScreen(200, 200, 254);  // 10 px/mm
    Page dots = *makePage("dots");
    dots.set("color", "#000000");
    dots.set("params", {{"spacing", 5}, {"dotSize", 0.4}, {"margin", 2.33}});
    const auto prims = buildPage(dots, {20, 20}, dots.lineWeight());
    ASSERT_TRUE(prims);
    const auto placed = snapToPixels(resolvePrimitives(*prims, "#000000", 0.2), 10);
    ASSERT_FALSE(placed.empty());
    const QImage image = deviceImage(dots, screen, {});
    for (const ResolvedElement& e : placed) {
        ASSERT_EQ(e.kind, ElementKind::Circle);
        // A dot on a pixel's centre has coordinates ending in .5, so subtracting 0.5 leaves a
        // whole number.
        const double fx = e.geometry[0] - 0.5, fy = e.geometry[1] - 0.5;
        ASSERT_EQ(fx, std::floor(fx));  // on a pixel's centre
        const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
        EXPECT_LT(qGray(image.pixel(cx, cy)), 128);
        // Equal pixels up to three away on each side, across and down, show the dot is drawn
        // symmetrically around its centre pixel.
        for (int d = 1; d <= 3; ++d) {
            EXPECT_EQ(image.pixel(cx - d, cy), image.pixel(cx + d, cy)) << d;
            EXPECT_EQ(image.pixel(cx, cy - d), image.pixel(cx, cy + d)) << d;
        }
    }
}

QImage readPng(const std::string& bytes) {
    // Decodes the exported bytes as PNG; a null image would fail the format and size checks below.
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), "PNG");
}

TEST(DeviceImage, GreyPagesAre8BitGreyPngsAndColourPagesRgb) {
    const DeviceScreen screen = *deviceScreen("kobo-sage");
    struct Case {
        const char* name;
        const char* ink;
        const char* paper;
        bool grey;
    };
    // Grey output needs both ink and paper grey; transparent paper counts as grey, while a
    // coloured ink or cream paper gives RGB.
    const Case cases[] = {
        {"black on white", "#000000", "#FFFFFF", true},
        {"grey on grey", "#555555", "#EEEEEE", true},
        {"grey on no paper", "#333333", "transparent", true},
        {"the default blue", "#7AA5D2", "#FFFFFF", false},
        {"grey on cream", "#333333", "#FAF7EE", false},
    };
    for (const Case& c : cases) {
        Page page = *makePage("grid");
        page.set("color", c.ink);
        page.set("bg", c.paper);
        const auto png = devicePng(page, screen, {});
        ASSERT_TRUE(png) << c.name;
        const QImage read = readPng(*png);
        EXPECT_EQ(read.format() == QImage::Format_Grayscale8, c.grey) << c.name;
        // Kobo Sage pages come out at 1440 × 1920.
        EXPECT_EQ(read.size(), QSize(1440, 1920)) << c.name;
    }
    // In 16 levels every grey is one of 0, 17, ... 255.
    Page faint = *makePage("dots");
    faint.set("color", "#666666");
    const QImage sixteen =
        readPng(*devicePng(faint, screen, {.snap = true, .sixteenLevels = true}));
    std::set<int> levels;
    // Only the top-left 400 × 400 pixels are sampled.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            levels.insert(qGray(sixteen.pixel(x, y)));
    // More than one level proves dots were drawn, not only paper.
    EXPECT_GT(levels.size(), 1u);
    for (const int v : levels)
        EXPECT_EQ(v % 17, 0) << v;
}

TEST(DeviceExport, FileNamesNumberThePagesAndKeepTheirNamesSafe) {
    struct Case {
        std::size_t number, count;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {3, 12, "Dots", "03 Dots.png"},
        {7, 200, "Index", "007 Index.png"},
        {1, 1, "", "01.png"},
        {2, 9, "  a/b\\c:d*e?f\"g<h>i|j  ", "02 a_b_c_d_e_f_g_h_i_j.png"},
        {4, 9, "..hidden", "04 __hidden.png"},
        {5, 9, "line\nbreak\ttab", "05 line_break_tab.png"},
        {6, 9, "Día · página", "06 Día · página.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deviceFileName(c.number, c.count, c.name), c.file) << c.name;
    // A long name is cut, never inside a character.
    const std::string cut = deviceFileName(1, 1, std::string(79, 'a') + "é and more");
    // The é would cross the length limit, so the cut falls before it, and everything after goes
    // too.
    EXPECT_EQ(cut, "01 " + std::string(79, 'a') + ".png");
}

TEST(DeviceExport, EachPageIsOneWholeFileAndCancellingStopsBeforeTheNext) {
    TempDir dir;
    std::vector<Page> pages;
    for (const char* t : {"grid", "dots", "lineSingle", "blank", "iso"})
        pages.push_back(*makePage(t));
    const DeviceScreen screen = *deviceScreen("supernote-a5x");
    // The writer reports success as nullopt and failure as a message, which the export prefixes
    // with the path.
    const auto write = [](const std::string& path, const std::string& bytes) {
        testing::writeFile(path, bytes);
        return std::optional<std::string>();
    };

    // Off the calling thread, as the editor runs it, with the progress it reports.
    std::atomic<bool> cancel = false;
    std::vector<std::size_t> progress;
    DeviceExport done;
    std::thread worker([&] {
        done = exportForDevice(
            pages, screen, {}, dir.path().string(), write,
            [&](std::size_t n, std::size_t total) {
                progress.push_back(n);
                EXPECT_EQ(total, 5u);
                // Progress comes after each page, so cancelling here lets page 2 finish and stops
                // before page 3.
                if (n == 2) cancel = true;  // the person stops it after two pages
            },
            &cancel);
    });
    // join makes the worker's writes to done and progress visible here.
    worker.join();
    EXPECT_TRUE(done.cancelled);
    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.insert(entry.path().filename().string());
    // Files are named by number and template title; only the two pages finished before cancelling
    // exist.
    EXPECT_EQ(files, (std::set<std::string>{"01 Grid.png", "02 Dots.png"}));
    for (const std::string& f : files)
        EXPECT_EQ(QImageReader(QString::fromStdString(dir / f)).size(), QSize(1404, 1872)) << f;

    // A write that fails stops the export and says where.
    const DeviceExport refused = exportForDevice(
        pages, screen, {}, dir.path().string(), [](const std::string&, const std::string&) {
            return std::optional<std::string>("No space left on device (os error 28)");
        });
    EXPECT_TRUE(refused.written.empty());
    EXPECT_EQ(refused.error, (dir / "01 Grid.png") + ": No space left on device (os error 28)");
}

}  // namespace
}  // namespace velmo
