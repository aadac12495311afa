// The QPainter backend: stamped dots against plain ellipses, pens, culling, thumbnails
// and page images.

#include "render/qt/painter.hpp"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace velmo {
namespace {

Page pageOf(const Json& data) {
    return Page(data);
}

QImage whiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

struct Difference {
    int max = 0;
    double mean = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int diff : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q),
                                   qAlpha(p) - qAlpha(q)}) {
                d.max = std::max(d.max, std::abs(diff));
                sum += std::abs(diff);
            }
        }
    }
    d.mean = sum / (4.0 * a.width() * a.height());
    return d;
}

// How much darker than white the image is, over all pixels.
double ink(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qRed(image.pixel(x, y));
    return sum;
}

TEST(Painter, StampedDotsDrawTheSamePictureAsPlainEllipses) {
    struct Case {
        const char* name;
        double scale;   // px per mm
        double radius;  // mm
        QTransform painterTransform;
    };
    const Case cases[] = {
        {"screen, small dots", 3, 0.2, QTransform()},
        {"screen, default dots", 3, 0.6, QTransform::fromTranslate(0.37, 0.81)},
        {"odd scale, large dots", 7.3, 1.6, QTransform::fromTranslate(12, 5)},
        {"thumbnail scale", 0.9, 0.5, QTransform()},
        {"scaled painter", 3, 0.6, QTransform::fromScale(1.5, 1.5)},
    };
    for (const auto& c : cases) {
        // Dots at an irregular pitch, so that every sub-pixel offset occurs; some overlap.
        std::vector<ResolvedElement> dots;
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 24; ++col)
                dots.push_back({ElementKind::Circle,
                                {1 + col * 2.137, 1 + row * 1.913, c.radius, 0},
                                true,
                                "#7AA5D2",
                                {122, 165, 210},
                                0.2,
                                1,
                                {}});
        const int w = static_cast<int>(60 * c.scale * 1.5),
                  h = static_cast<int>(55 * c.scale * 1.5);
        QImage stamped = whiteImage(w, h), plain = whiteImage(w, h);
        {
            QPainter p(&stamped);
            p.setTransform(c.painterTransform);
            paintElements(p, dots, c.scale, QRectF(0, 0, 60, 55));
        }
        {
            QPainter p(&plain);
            p.setTransform(c.painterTransform);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(122, 165, 210));
            for (const auto& e : dots)
                p.drawEllipse(QPointF(e.geometry[0] * c.scale, e.geometry[1] * c.scale),
                              c.radius * c.scale, c.radius * c.scale);
        }
        const Difference d = compare(stamped, plain);
        EXPECT_LE(d.max, 40) << c.name;
        EXPECT_LE(d.mean, 1.0) << c.name;
    }
}

ResolvedElement line(double x1, double y1, double x2, double y2, Rgb color, double width,
                     double opacity = 1, std::optional<std::array<double, 2>> dash = {}) {
    return {ElementKind::Line, {x1, y1, x2, y2}, false, "", color, width, opacity, dash};
}

TEST(Painter, DirectStampsLayThePixelsTheEngineLays) {
    struct Case {
        const char* name;
        double scale;  // device pixels per millimetre
        QRect clip;    // device pixels; empty: none
        QPointF origin;
        QImage::Format format;
    };
    const Case cases[] = {
        {"pixel ratio 1", 20.0 / 9, {}, {0.3, 0.7}, QImage::Format_ARGB32_Premultiplied},
        {"pixel ratio 2, opaque paper", 40.0 / 9, {}, {-0.45, 0.2}, QImage::Format_RGB32},
        {"pixel ratio 2, a band under a clip",
         40.0 / 9,
         QRect(13, 61, 150, 57),
         {-0.4, 0},
         QImage::Format_RGB32},
        {"pixel ratio 1, a band under a clip",
         20.0 / 9,
         QRect(0, 31, 93, 17),
         {0.25, 0.5},
         QImage::Format_ARGB32_Premultiplied},
    };
    // Dots at an irregular pitch, some past the image's edges, in two colours either side
    // of a bar, so that every sub-pixel offset and the order of drawing show.
    std::vector<ResolvedElement> dots;
    for (int row = 0; row < 26; ++row)
        for (int col = 0; col < 26; ++col)
            dots.push_back({ElementKind::Circle,
                            {-0.3 + col * 1.637, -0.4 + row * 1.613, 0.45, 0},
                            true,
                            "",
                            row < 13 ? Rgb{122, 165, 210} : Rgb{30, 30, 30},
                            0.2,
                            1,
                            {}});
    dots.insert(dots.begin() + 300,
                {ElementKind::Rect, {3.3, 20.3, 30, 1.7}, true, "", {200, 40, 40}, 0.2, 1, {}});
    for (const Case& c : cases) {
        const int w = static_cast<int>(42 * c.scale), h = static_cast<int>(41 * c.scale);
        QImage direct(w, h, c.format), engine(w, h, c.format);
        direct.fill(QColor(250, 246, 238));
        engine.fill(QColor(250, 246, 238));
        PaintStats stats;
        for (QImage* image : {&direct, &engine}) {
            QPainter p(image);
            p.translate(c.origin);
            if (!c.clip.isEmpty()) p.setClipRect(QRectF(c.clip).translated(-c.origin));
            paintElements(p, dots, c.scale, QRectF(0, 0, 42, 41),
                          image == &direct ? &stats : nullptr,
                          image == &direct ? LinePath::Direct : LinePath::Engine);
        }
        EXPECT_EQ(stats.stamped, dots.size() - 1) << c.name;
        EXPECT_EQ(compare(direct, engine).max, 0) << c.name;
    }
}

TEST(Painter, LinesHaveButtCapsDashesInMillimetresAndOpacity) {
    const double scale = 10;
    const std::vector<ResolvedElement> elements = {
        line(0, 2, 20, 2, {0, 0, 0}, 0.4, 1, {{1, 1}}),
        line(2, 5, 10, 5, {0, 0, 0}, 1),
        line(0, 8, 20, 8, {0, 0, 0}, 1, 0.35),
        line(15, 6, 15, 10, {0, 0, 0}, 1, 0.35),
        line(0, 11, 20, 11, {255, 0, 0}, 1),
        line(22, 0, 22, 13, {0, 0, 0}, 0),
    };
    QImage image = whiteImage(250, 130);
    {
        QPainter p(&image);
        paintElements(p, elements, scale, QRectF(0, 0, 25, 13));
    }
    struct Probe {
        const char* name;
        double x, y;  // mm
        QColor expected;
    };
    const Probe probes[] = {
        {"first dash", 0.55, 2, Qt::black},
        {"first gap", 1.55, 2, Qt::white},
        {"second dash", 2.55, 2, Qt::black},
        {"second gap", 3.55, 2, Qt::white},
        {"inside the line's end", 9.75, 5, Qt::black},
        {"beyond its end: no square cap", 10.25, 5, Qt::white},
        {"before its start", 1.75, 5, Qt::white},
        {"opacity 0.35 over white", 5.05, 8.05, QColor(166, 166, 166)},
        {"translucent lines darken where they cross", 15.05, 8.05, QColor(108, 108, 108)},
        {"own colour", 5.05, 11.05, Qt::red},
        {"zero width: no stroke, as in SVG", 22, 6, Qt::white},
    };
    for (const auto& probe : probes) {
        const QColor got =
            image.pixelColor(static_cast<int>(probe.x * scale), static_cast<int>(probe.y * scale));
        EXPECT_NEAR(got.red(), probe.expected.red(), 3) << probe.name;
        EXPECT_NEAR(got.green(), probe.expected.green(), 3) << probe.name;
        EXPECT_NEAR(got.blue(), probe.expected.blue(), 3) << probe.name;
    }
}

TEST(Painter, AxisAlignedLinesDrawTheSamePictureAsStrokes) {
    struct Case {
        const char* name;
        double scale, width, opacity;
    };
    const Case cases[] = {
        {"hairline on screen", 3, 0.1, 1}, {"page weight on screen", 3, 0.2, 1},
        {"thumbnail weight", 3, 0.44, 1},  {"zoomed in", 10, 1, 1},
        {"translucent", 3, 0.3, 0.35},
    };
    for (const auto& c : cases) {
        std::vector<ResolvedElement> grid;
        for (int k = 0; k < 20; ++k) {
            grid.push_back(
                line(1 + k * 2.137, 1, 1 + k * 2.137, 40, {122, 165, 210}, c.width, c.opacity));
            grid.push_back(
                line(1, 1 + k * 1.913, 42, 1 + k * 1.913, {122, 165, 210}, c.width, c.opacity));
        }
        const int size = static_cast<int>(45 * c.scale);
        QImage painted = whiteImage(size, size), stroked = whiteImage(size, size);
        {
            QPainter p(&painted);
            p.translate(0.3, 0.7);
            paintElements(p, grid, c.scale, QRectF(0, 0, 45, 45));
        }
        {
            QPainter p(&stroked);
            p.translate(0.3, 0.7);
            p.setRenderHint(QPainter::Antialiasing);
            QPen pen(QColor(122, 165, 210, static_cast<int>(std::lround(c.opacity * 255))));
            pen.setWidthF(c.width * c.scale);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            for (const auto& e : grid)
                p.drawLine(QLineF(e.geometry[0] * c.scale, e.geometry[1] * c.scale,
                                  e.geometry[2] * c.scale, e.geometry[3] * c.scale));
        }
        // Strokes of a pixel or less go through Qt's hairline path, which spreads the same
        // ink a little differently over the pixels; wider ones come out identical.
        const Difference d = compare(painted, stroked);
        EXPECT_LE(d.max, 32) << c.name;
        EXPECT_LE(d.mean, 2.5) << c.name;
        EXPECT_NEAR(ink(painted) / ink(stroked), 1, 0.03) << c.name;
    }
}

TEST(Painter, TranslucentParallelLinesThroughALayerLookAsIfStrokedOneByOne) {
    // A slanted run as calligraphy pages have, and one whose lines cross.
    std::vector<ResolvedElement> slanted, crossing;
    for (int k = 0; k < 80; ++k) {
        slanted.push_back(line(1 + k * 0.5, 2, 11 + k * 0.5, 40, {90, 120, 160}, 0.2, 0.22));
        crossing.push_back(line(1 + k * 0.5, 2, 40 - k * 0.4, 40, {90, 120, 160}, 0.2, 0.22));
    }
    struct Case {
        const char* name;
        double dpr;
        QRectF clip;  // in pixels of the image's own units; empty: none
    };
    const Case cases[] = {
        {"on screen", 1, {}},
        {"on a screen of twice the pixels", 2, {}},
        {"clipped to a band", 1, QRectF(0, 40, 150, 50)},
    };
    const double scale = 3;
    for (const Case& c : cases) {
        for (const auto* run : {&slanted, &crossing}) {
            const int size = static_cast<int>(55 * scale * c.dpr);
            QImage painted = whiteImage(size, size), stroked = whiteImage(size, size);
            painted.setDevicePixelRatio(c.dpr);
            stroked.setDevicePixelRatio(c.dpr);
            PaintStats stats;
            {
                QPainter p(&painted);
                p.translate(0.3, 0.7);
                if (!c.clip.isEmpty()) p.setClipRect(c.clip);
                paintElements(p, *run, scale, QRectF(0, 0, 55, 55), &stats);
            }
            {
                QPainter p(&stroked);
                p.translate(0.3, 0.7);
                if (!c.clip.isEmpty()) p.setClipRect(c.clip);
                p.setRenderHint(QPainter::Antialiasing);
                QPen pen(QColor(90, 120, 160, static_cast<int>(std::lround(0.22 * 255))));
                pen.setWidthF(0.2 * scale);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                for (const auto& e : *run)
                    p.drawLine(QLineF(e.geometry[0] * scale, e.geometry[1] * scale,
                                      e.geometry[2] * scale, e.geometry[3] * scale));
            }
            // Crossing lines darken where they cross, so only parallel ones take the layer.
            EXPECT_EQ(stats.layered, run == &slanted ? run->size() : 0u) << c.name;
            if (run != &slanted) continue;
            const Difference d = compare(painted, stroked);
            EXPECT_LE(d.max, 6) << c.name;
            EXPECT_LE(d.mean, 0.4) << c.name;
            EXPECT_NEAR(ink(painted) / ink(stroked), 1, 0.03) << c.name;
        }
    }
}

// A page painted on the direct path, on the engine's, and by the plain painter: each line
// stroked on its own with its dashes. `clip` is in device pixels (empty: none); the page's
// origin lies at `origin` in the images.
struct ThreeWays {
    QImage direct, engine, plain;
    PaintStats stats;
};
ThreeWays paintThreeWays(const std::vector<ResolvedElement>& elements, double scale,
                         const QRect& clip, QPointF origin) {
    const int w = static_cast<int>(42 * scale), h = static_cast<int>(41 * scale);
    ThreeWays out{whiteImage(w, h), whiteImage(w, h), whiteImage(w, h), {}};
    for (QImage* image : {&out.direct, &out.engine}) {
        QPainter p(image);
        p.translate(origin);
        if (!clip.isEmpty()) p.setClipRect(QRectF(clip).translated(-origin));
        paintElements(p, elements, scale, QRectF(0, 0, 42, 41),
                      image == &out.direct ? &out.stats : nullptr,
                      image == &out.direct ? LinePath::Direct : LinePath::Engine);
    }
    QPainter p(&out.plain);
    p.translate(origin);
    if (!clip.isEmpty()) p.setClipRect(QRectF(clip).translated(-origin));
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& e : elements) {
        QPen pen(QColor(e.color.r, e.color.g, e.color.b,
                        static_cast<int>(std::lround(e.opacity * 255))));
        const double width = e.width * scale;
        pen.setWidthF(width);
        pen.setCapStyle(Qt::FlatCap);
        if (e.dash)
            pen.setDashPattern({(*e.dash)[0] * scale / width, (*e.dash)[1] * scale / width});
        p.setPen(pen);
        p.drawLine(QLineF(e.geometry[0] * scale, e.geometry[1] * scale, e.geometry[2] * scale,
                          e.geometry[3] * scale));
    }
    return out;
}

// The direct picture matches the engine's and the plain painter's within antialiasing, and
// lays nothing outside the clip.
void expectLikeTheEngineAndInsideTheClip(const ThreeWays& images, const QRect& clip,
                                         const char* name) {
    for (const QImage* other : {&images.engine, &images.plain}) {
        const Difference d = compare(images.direct, *other);
        EXPECT_LE(d.max, 32) << name;
        EXPECT_LE(d.mean, 1.5) << name;
        EXPECT_NEAR(ink(images.direct) / ink(*other), 1, 0.03) << name;
    }
    if (clip.isEmpty()) return;
    for (int y = 0; y < images.direct.height(); ++y)
        for (int x = 0; x < images.direct.width(); ++x)
            if (!clip.contains(x, y)) {
                ASSERT_EQ(images.direct.pixel(x, y), qRgb(255, 255, 255)) << name;
            }
}

// Lines as the densest pages have them: a lattice of short diagonals (isometric), steep
// ones, translucent ones that cross (a room's grid), horizontal and vertical ones at the
// page weight, and one long line across everything.
std::vector<ResolvedElement> denseLines() {
    std::vector<ResolvedElement> out;
    const Rgb ink{122, 165, 210}, guide{40, 90, 140};
    const double s = 3, col = s * std::sqrt(3.0) / 2;
    for (int m = 0; m < 14; ++m)
        for (int d = 0; d < 24; ++d) {
            if ((m + d) % 2) continue;
            const double x = 1 + m * col, y = 1 + d * s / 2;
            out.push_back(line(x, y, x + col, y + s / 2, ink, 0.2));
            out.push_back(line(x, y, x - col, y + s / 2, ink, 0.2));
        }
    for (int k = 0; k < 12; ++k)
        out.push_back(line(2 + k * 1.37, 2, 4 + k * 1.61, 38, guide, 0.2, 0.7));
    for (int k = 0; k < 12; ++k)
        out.push_back(line(1, 3 + k * 2.9, 40, 20 + k * 0.4, guide, 0.2, 0.7));
    for (int k = 0; k < 8; ++k) {
        out.push_back(line(1 + k * 4.9, 1, 1 + k * 4.9, 39, ink, 0.2));
        out.push_back(line(1, 1.3 + k * 4.7, 40, 1.3 + k * 4.7, ink, 0.2, 0.55));
    }
    out.push_back(line(0.5, 39, 40.5, 0.7, {30, 30, 30}, 0.2));
    return out;
}

// Translucent guides half a millimetre apart, as a calligraphy page's slant lines, and
// shallow ones as close: long lines whose columns are mostly whole, crossing every edge
// of the area.
std::vector<ResolvedElement> closeGuides() {
    std::vector<ResolvedElement> out;
    const Rgb guide{40, 90, 140};
    const double t = std::tan(30 * M_PI / 180);
    for (double x = -24; x <= 41; x += 1.05)
        out.push_back(line(x, 0.3, x + 40.4 * t, 40.7, guide, 0.2, 0.6));
    for (double y = -9; y <= 40; y += 1.3)
        out.push_back(line(0.2, y, 41.6, y + 7.3, guide, 0.2, 0.35));
    return out;
}

TEST(Painter, DirectLinesDrawThePictureTheEngineDraws) {
    struct Case {
        const char* name;
        double scale;    // device pixels per millimetre
        QRect clip;      // device pixels; empty: none
        QPointF origin;  // where the page's origin lies in the image
        std::vector<ResolvedElement> (*drawing)() = denseLines;
    };
    // The fitted A4 preview at pixel ratio 1 and 2, a band of it, and a zoomed view whose
    // thinnest lines are still a pixel or less.
    const Case cases[] = {
        {"pixel ratio 1", 20.0 / 9, {}, {0.3, 0.7}},
        {"pixel ratio 2", 40.0 / 9, {}, {0.3, 0.7}},
        {"pixel ratio 2, a band under a clip", 40.0 / 9, QRect(13, 61, 150, 57), {-0.4, 0}},
        {"zoomed", 4.9, QRect(0, 0, 120, 220), {2, 3}},
        {"close guides, pixel ratio 2", 40.0 / 9, {}, {0.6, 0.2}, closeGuides},
        {"close guides, pixel ratio 2, a band under a clip",
         40.0 / 9,
         QRect(7, 52, 161, 63),
         {-0.4, 0.5},
         closeGuides},
        {"close guides, pixel ratio 1, a band under a clip",
         20.0 / 9,
         QRect(0, 31, 93, 1),
         {0.25, 0},
         closeGuides},
    };
    for (const Case& c : cases) {
        const ThreeWays images = paintThreeWays(c.drawing(), c.scale, c.clip, c.origin);
        EXPECT_EQ(images.stats.stroked + images.stats.oneByOne + images.stats.layered, 0u)
            << c.name;
        EXPECT_GT(images.stats.rasterised, 0u) << c.name;
        expectLikeTheEngineAndInsideTheClip(images, c.clip, c.name);
    }
}

// Dotted and dashed rows and columns as a calligraphy page draws them, both ways along,
// some translucent, of pens either side of a pixel wide, and two slanted ones.
std::vector<ResolvedElement> dashedLines() {
    std::vector<ResolvedElement> out;
    const Rgb guide{40, 90, 140}, ink{20, 20, 20};
    const std::array<double, 2> dotted{1, 1}, dashed{2.3, 0.7}, touching{1.1, 0};
    for (int k = 0; k < 9; ++k) {
        const double y = 1.3 + k * 4.37;
        out.push_back(line(k % 2 ? 40.6 : 0.4, y, k % 2 ? 0.4 : 40.6, y, guide, 0.5, 0.35, dotted));
        out.push_back(line(0.4, y + 1.6, 40.6, y + 1.6, ink, 0.2, 1, dashed));
    }
    for (int k = 0; k < 6; ++k) {
        const double x = 2.15 + k * 6.9;
        out.push_back(line(x, k % 2 ? 39 : 0.7, x, k % 2 ? 0.7 : 39, ink, 0.35, 1, touching));
    }
    out.push_back(line(1, 1, 40, 39, guide, 0.5, 0.6, dotted));
    out.push_back(line(39.5, 2, 1.2, 40, ink, 0.2, 1, dashed));
    return out;
}

TEST(Painter, DirectDashesDrawThePictureTheEngineDraws) {
    struct Case {
        const char* name;
        double scale;    // device pixels per millimetre
        QRect clip;      // device pixels; empty: none
        QPointF origin;  // where the page's origin lies in the image
        std::size_t asRects, rasterised;
    };
    // Every straight dashed line wider than a pixel is filled, every thinner one laid into
    // the pixels; 0.5 mm is wider at pixel ratio 1, 0.2 mm is not even at 2.
    const Case cases[] = {
        {"pixel ratio 1", 20.0 / 9, {}, {0.3, 0.7}, 9, 16},
        {"pixel ratio 2", 40.0 / 9, {}, {0.3, 0.7}, 15, 10},
        {"pixel ratio 2, a band under a clip", 40.0 / 9, QRect(13, 61, 150, 57), {-0.4, 0}, 15, 10},
        {"pixel ratio 1, a band under a clip", 20.0 / 9, QRect(0, 31, 93, 17), {0.25, 0.5}, 9, 16},
    };
    const auto elements = dashedLines();
    for (const Case& c : cases) {
        const ThreeWays images = paintThreeWays(elements, c.scale, c.clip, c.origin);
        EXPECT_EQ(images.stats.filledAsRects, c.asRects) << c.name;
        EXPECT_EQ(images.stats.rasterised, c.rasterised) << c.name;
        EXPECT_EQ(images.stats.oneByOne, elements.size() - c.asRects - c.rasterised) << c.name;
        expectLikeTheEngineAndInsideTheClip(images, c.clip, c.name);
    }
}

// Ink of several colours laid in turn, with shapes the engine draws between them: each
// must land over what came before it and under what comes after.
std::vector<ResolvedElement> layeredInk() {
    const Rgb red{200, 40, 40}, blue{40, 70, 200}, green{30, 150, 60}, black{0, 0, 0};
    std::vector<ResolvedElement> out;
    for (int k = 0; k < 13; ++k)
        out.push_back(line(1, 2 + k * 3.1, 40, 2 + k * 3.1, red, 0.2));
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            out.push_back({ElementKind::Circle,
                           {3 + c * 5.3, 3.2 + r * 5.1, 0.6, 0},
                           true,
                           "",
                           blue,
                           0.2,
                           1,
                           {}});
    out.push_back({ElementKind::Rect, {10, 10, 15, 12}, true, "", black, 0.2, 1, {}});
    for (int k = 0; k < 10; ++k)
        out.push_back(line(1, 1 + k * 4, 40, 12 + k * 3, green, 0.2));
    for (int k = 0; k < 5; ++k)
        out.push_back(line(5, 12.55 + k * 2, 35, 12.55 + k * 2, red, 0.2));
    for (int k = 0; k < 6; ++k)
        out.push_back(line(8 + k * 3.3, 5, 8 + k * 3.3, 30, red, 0.2, 0.5));
    return out;
}

TEST(Painter, DirectInkKeepsTheOrderOfDrawing) {
    struct Case {
        const char* name;
        double scale;    // device pixels per millimetre
        QRect clip;      // device pixels; empty: none
        QPointF origin;  // where the page's origin lies in the image
    };
    const Case cases[] = {
        {"pixel ratio 1", 20.0 / 9, {}, {0.3, 0.7}},
        {"pixel ratio 2", 40.0 / 9, {}, {0.3, 0.7}},
        {"pixel ratio 2, a band under a clip", 40.0 / 9, QRect(9, 47, 160, 61), {-0.4, 0}},
    };
    const auto elements = layeredInk();
    for (const Case& c : cases) {
        const int w = static_cast<int>(42 * c.scale), h = static_cast<int>(41 * c.scale);
        QImage direct = whiteImage(w, h), engine = whiteImage(w, h), plain = whiteImage(w, h);
        PaintStats stats;
        for (QImage* image : {&direct, &engine}) {
            QPainter p(image);
            p.translate(c.origin);
            if (!c.clip.isEmpty()) p.setClipRect(QRectF(c.clip).translated(-c.origin));
            ASSERT_TRUE(paintElements(p, elements, c.scale, QRectF(0, 0, 42, 41),
                                      image == &direct ? &stats : nullptr,
                                      image == &direct ? LinePath::Direct : LinePath::Engine));
        }
        {
            // The plain painter: each element on its own, in order.
            QPainter p(&plain);
            p.translate(c.origin);
            if (!c.clip.isEmpty()) p.setClipRect(QRectF(c.clip).translated(-c.origin));
            p.setRenderHint(QPainter::Antialiasing);
            for (const auto& e : elements) {
                const QColor color(e.color.r, e.color.g, e.color.b,
                                   static_cast<int>(std::lround(e.opacity * 255)));
                const auto& g = e.geometry;
                const double s = c.scale;
                if (e.kind == ElementKind::Line) {
                    QPen pen(color);
                    pen.setWidthF(e.width * s);
                    pen.setCapStyle(Qt::FlatCap);
                    p.setPen(pen);
                    p.drawLine(QLineF(g[0] * s, g[1] * s, g[2] * s, g[3] * s));
                    continue;
                }
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                if (e.kind == ElementKind::Circle)
                    p.drawEllipse(QPointF(g[0] * s, g[1] * s), g[2] * s, g[2] * s);
                else
                    p.drawRect(QRectF(g[0] * s, g[1] * s, g[2] * s, g[3] * s));
            }
        }
        EXPECT_GT(stats.rasterised, 0u) << c.name;
        EXPECT_GT(stats.stamped, 0u) << c.name;
        EXPECT_EQ(stats.oneByOne, 1u) << c.name;  // the rectangle, through the engine
        // The engine's own picture, closely; each element stroked on its own, within what
        // its thin lines and stamped dots differ by anyway.
        const Difference same = compare(direct, engine);
        EXPECT_LE(same.max, 12) << c.name;
        EXPECT_LE(same.mean, 0.5) << c.name;
        const Difference d = compare(direct, plain);
        EXPECT_LE(d.max, 48) << c.name;
        EXPECT_LE(d.mean, 2.5) << c.name;
        EXPECT_NEAR(ink(direct) / ink(plain), 1, 0.03) << c.name;
        // The black rectangle hides the red line below it; nothing drawn later passes here.
        const QPoint inside =
            QPointF(19.5 * c.scale + c.origin.x(), 11.3 * c.scale + c.origin.y()).toPoint();
        if (c.clip.isEmpty() || c.clip.contains(inside)) {
            EXPECT_EQ(direct.pixel(inside), qRgb(0, 0, 0)) << c.name;
        }
        if (c.clip.isEmpty()) continue;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!c.clip.contains(x, y)) {
                    ASSERT_EQ(direct.pixel(x, y), qRgb(255, 255, 255)) << c.name;
                }
            }
        }
    }
}

TEST(Painter, DirectLinesOnlyWhereTheEngineWouldDrawAThinSolidLine) {
    // Wider pens, and painters that do not draw straight onto an image's pixels, keep the
    // engine.
    const std::vector<ResolvedElement> wide = {line(1, 1, 30, 20, {0, 0, 0}, 1)};
    const std::vector<ResolvedElement> thin = {line(1, 1, 30, 20, {0, 0, 0}, 0.2)};
    struct Case {
        const char* name;
        const std::vector<ResolvedElement>* elements;
        QTransform transform;
        double dpr;
        bool direct;
    };
    const Case cases[] = {
        {"thin", &thin, QTransform(), 1, true},
        {"wider than a pixel", &wide, QTransform(), 1, false},
        {"scaled painter", &thin, QTransform::fromScale(1.5, 1.5), 1, false},
        {"image with a pixel ratio", &thin, QTransform(), 2, false},
    };
    for (const Case& c : cases) {
        QImage image = whiteImage(200, 200);
        image.setDevicePixelRatio(c.dpr);
        PaintStats stats;
        {
            QPainter p(&image);
            p.setTransform(c.transform);
            paintElements(p, *c.elements, 3, QRectF(0, 0, 60, 60), &stats, LinePath::Direct);
        }
        EXPECT_EQ(stats.rasterised, c.direct ? 1u : 0u) << c.name;
        EXPECT_EQ(stats.stroked, c.direct ? 0u : 1u) << c.name;
        EXPECT_GT(ink(image), 0) << c.name;
    }
}

TEST(Painter, ElementsReachingIntoTheVisibleAreaAreDrawn) {
    const double scale = 10;
    std::vector<ResolvedElement> elements = {
        line(5, 5, 50, 5, {0, 0, 0}, 1),     // starts inside
        line(-20, 8, 8, 8, {0, 0, 0}, 1),    // ends inside
        line(20, 20, 30, 20, {0, 0, 0}, 1),  // wholly outside
    };
    ResolvedElement disc{ElementKind::Circle, {11, 2, 1.5, 0}, true, "", {0, 0, 0}, 0.2, 1, {}};
    elements.push_back(disc);  // centre outside, rim inside
    QImage image = whiteImage(400, 300);
    {
        QPainter p(&image);
        paintElements(p, elements, scale, QRectF(0, 0, 10, 10));
    }
    EXPECT_EQ(image.pixelColor(80, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(300, 50), QColor(Qt::black));  // drawn whole, not cut
    EXPECT_EQ(image.pixelColor(20, 80), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(99, 20), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(250, 200), QColor(Qt::white));
}

// Fills the image with a colour the drawing never uses, then draws the thumbnail.
QImage thumbnail(const Page& page, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter p(&image);
    paintPageThumbnail(p, page, QRectF(0, 0, w, h));
    return image;
}

TEST(Thumbnail, TheSheetIsCentredInItsBoxInThePaperColour) {
    // A5 landscape in a portrait box: 100 x 70.5 px, with bands above and below.
    const QImage image = thumbnail(
        pageOf({{"templateId", "blank"}, {"orientation", "landscape"}, {"bg", "#FAF7EE"}}), 100,
        200);
    EXPECT_EQ(image.pixelColor(50, 60), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(50, 66), QColor("#FAF7EE"));
    EXPECT_EQ(image.pixelColor(50, 134), QColor("#FAF7EE"));
    EXPECT_EQ(image.pixelColor(50, 140), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(0, 100), QColor("#FAF7EE"));
    EXPECT_EQ(image.pixelColor(99, 100), QColor("#FAF7EE"));
}

TEST(Thumbnail, AnUnknownTemplateShowsTheBareSheet) {
    const QImage image = thumbnail(pageOf({{"templateId", "spiral"}, {"bg", "#1A1A1A"}}), 148, 210);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor("#1A1A1A")) << x << "," << y;
}

TEST(Thumbnail, LinesAreDrawnAtTwoPointTwoTimesThePageWeight) {
    struct Case {
        const char* name;
        Json weight;  // null: no weight member
        double expectedMm;
    };
    const Case cases[] = {
        {"weight 0.2", 0.2, 0.44},
        {"weight 0 reads as 0.2", 0, 0.44},
        {"no weight", nullptr, 0.44},
        {"weight 0.5", 0.5, 1.1},
    };
    for (const auto& c : cases) {
        Json data = {{"templateId", "grid"}, {"bg", "#1A1A1A"}};
        if (!c.weight.is_null()) data["weight"] = c.weight;
        // 10 px per mm; the first vertical grid line of an A5 page is at x = 9 mm.
        const QImage image = thumbnail(pageOf(data), 1480, 2100);
        ASSERT_EQ(image.pixelColor(90, 1025).red(), 0x7A)
            << c.name << ": no ink colour, lines in #7AA5D2";
        double coverage = 0;
        for (int x = 60; x < 120; ++x)
            coverage += (image.pixelColor(x, 1025).blue() - 0x1A) / double(0xD2 - 0x1A);
        EXPECT_NEAR(coverage / 10, c.expectedMm, 0.03) << c.name;
    }
}

TEST(PageImage, SizedByTheResolutionOnATransparentBackground) {
    struct Case {
        const char* name;
        Json page;
        double dpi;
        int width, height;
        QColor corner;
    };
    const Case cases[] = {
        {"A5 at 150 dpi", {{"templateId", "grid"}}, 150, 874, 1240, Qt::white},
        {"A4 landscape at 72 dpi",
         {{"templateId", "dots"},
          {"format", "a4"},
          {"orientation", "landscape"},
          {"bg", "#FAF7EE"}},
         72,
         842,
         595,
         QColor("#FAF7EE")},
        {"transparent paper",
         {{"templateId", "grid"}, {"bg", "Transparent"}},
         150,
         874,
         1240,
         Qt::transparent},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto png = pagePng(pageOf(c.page), c.dpi, &error);
        ASSERT_TRUE(png) << c.name << ": " << error;
        const QImage image =
            QImage::fromData(QByteArray(png->data(), static_cast<int>(png->size())), "PNG");
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
        EXPECT_EQ(image.pixelColor(0, 0).rgba(), c.corner.rgba()) << c.name;
        EXPECT_NEAR(image.dotsPerMeterX(), c.dpi / 0.0254, 1) << c.name;
    }
    std::string error;
    EXPECT_FALSE(
        pagePng(pageOf({{"templateId", "grid"}, {"params", {{"spacing", 1e-6}, {"snap", 0}}}}), 150,
                &error));
    EXPECT_EQ(error, kTooDenseMessage);
}

// Pages within every count that would still take far too long to paint: the elements are
// few enough, but their outlines are long, their areas huge or their pixels translucent.
// Each is refused before painting, at 150 dpi, and shown as the bare sheet.
TEST(RasterBudget, PagesTooSlowToPaintShowTheBareSheet) {
    const Json pages[] = {
        {{"templateId", "polar"}, {"params", {{"rings", 100000}}}},
        {{"templateId", "dots"}, {"params", {{"dotSize", 250001}}}},
        {{"templateId", "persp1Room"}, {"params", {{"gridCount", 1e5}}}},
        {{"templateId", "caligrafia"}, {"params", {{"slantSpacing", 0.01}}}},
    };
    const double scale = 150 / 25.4;
    for (const Json& data : pages) {
        Json sheet = data;
        sheet["bg"] = "#1A1A1A";
        const Page page = pageOf(sheet);
        ASSERT_TRUE(buildPage(page, pageSize(page), page.lineWeight())) << data.dump();
        QImage image(874, 1240, QImage::Format_ARGB32_Premultiplied);
        std::string reason;
        {
            QPainter p(&image);
            EXPECT_FALSE(paintPage(p, page, scale, QRectF(0, 0, 148, 210), &reason));
        }
        EXPECT_EQ(reason, kTooMuchToPaintMessage) << data.dump();
        EXPECT_EQ(image.pixelColor(437, 620), QColor("#1A1A1A")) << data.dump();
        std::string error;
        EXPECT_FALSE(pagePng(page, 150, &error)) << data.dump();
        EXPECT_EQ(error, kTooMuchToPaintMessage) << data.dump();
        const QImage thumb = thumbnail(page, 874, 1240);  // at the same scale
        for (int y = 0; y < thumb.height(); y += 31)
            for (int x = 0; x < thumb.width(); x += 31)
                ASSERT_EQ(thumb.pixelColor(x, y), QColor("#1A1A1A")) << data.dump();
    }
}

// What is painted is what is visible: the same drawing costs less in a close-up, and a
// view that shows nothing costs nothing.
TEST(RasterBudget, OnlyTheVisiblePartCounts) {
    const Page polar = pageOf({{"templateId", "polar"}, {"params", {{"rings", 100000}}}});
    const auto prims = buildPage(polar, pageSize(polar), 0.2);
    ASSERT_TRUE(prims);
    const auto elements = resolvePrimitives(*prims, "#000000", 0.2);
    const double scale = 20;
    EXPECT_TRUE(rasterRefusal(elements, scale, QRectF(0, 0, 148, 210)));
    const double whole = rasterCost(elements, scale, QRectF(0, 0, 148, 210)).total();
    const double corner = rasterCost(elements, scale, QRectF(0, 0, 20, 20)).total();
    EXPECT_LT(corner, whole / 10);
    EXPECT_EQ(rasterCost(elements, scale, QRectF(500, 500, 10, 10)).total(), 0);
}

// Every template at the densest setting of its sliders.
const std::pair<const char*, const char*> kDensest[] = {
    {"grid", R"({"spacing":2,"margin":0})"},
    {"lineSingle", R"({"spacing":4,"marginX":0,"marginTop":0,"marginBottom":0})"},
    {"lineDouble", R"({"spacing":6,"innerGap":1.5,"marginX":0,"marginTop":0})"},
    {"dots", R"({"spacing":2,"margin":0,"snap":0,"dotSize":1.6})"},
    {"iso", R"({"spacing":3,"margin":0})"},
    {"hex", R"({"size":3,"margin":0,"orientation":"flat","snap":0})"},
    {"polar", R"({"rings":25,"spokes":72,"margin":0})"},
    {"persp1", R"({"margin":0,"rays":72,"depthCount":20})"},
    {"persp1Room", R"({"margin":0,"size":0.15,"ceiling":1,"leftWall":1,"rightWall":1,)"
                   R"("backWall":1,"gridCount":15})"},
    {"persp2", R"({"margin":0,"rays":50,"leadingEdge":1,"tickMarks":1})"},
    {"persp3", R"({"margin":0,"rays":40})"},
    {"storyboard", R"({"cols":4,"rows":5,"gap":2,"margin":4,"caption":20})"},
    {"caligrafia", R"({"xHeight":3,"rowSpacing":10,"slant":30,"slantSpacing":0.5,)"
                   R"("marginX":0,"marginTop":0})"},
    {"pentagrama", R"({"lineGap":1.2,"staffGap":8,"marginX":0,"marginTop":0})"},
};

// A densest page's elements, at the heaviest line weight, on A4.
std::vector<ResolvedElement> densestElements(const char* id, const char* params) {
    const Page page = pageOf(
        {{"templateId", id}, {"format", "a4"}, {"weight", 0.6}, {"params", Json::parse(params)}});
    const auto prims = buildPage(page, pageSize(page), page.lineWeight());
    EXPECT_TRUE(prims) << id;
    return prims ? resolvePrimitives(*prims, page.ink(), page.lineWeight())
                 : std::vector<ResolvedElement>{};
}

// Real pages paint: every template at the densest setting of its sliders, at the heaviest
// line weight, on A4. The calligraphy page's densest slanted lines are the one exception
// above 600 dpi: translucent lines that steep are blended row by row, and slowly.
TEST(RasterBudget, TheDensestSliderSettingsPaint) {
    for (const auto& [id, params] : kDensest) {
        const auto elements = densestElements(id, params);
        ASSERT_FALSE(elements.empty()) << id;
        const QRectF sheet(0, 0, 210, 297);
        EXPECT_EQ(rasterRefusal(elements, 600 / 25.4, sheet), std::nullopt) << id;
        if (std::string(id) != "caligrafia") {
            EXPECT_EQ(rasterRefusal(elements, 1200 / 25.4, sheet), std::nullopt) << id;
        }
    }
}

// The bound the preview settles the budget with is never below the cost, for real pages
// and for odd elements, at every scale and in every part of the page; and an element that
// is not a number leaves the decision to the cost.
TEST(RasterBudget, TheBoundIsNeverBelowTheCost) {
    std::vector<std::pair<std::string, std::vector<ResolvedElement>>> drawings;
    for (const auto& [id, params] : kDensest)
        drawings.emplace_back(id, densestElements(id, params));
    const auto element = [](ElementKind kind, std::array<double, 4> g, bool filled, double width,
                            double opacity = 1, std::optional<std::array<double, 2>> dash = {}) {
        ResolvedElement e;
        e.kind = kind;
        e.geometry = g;
        e.filled = filled;
        e.width = width;
        e.opacity = opacity;
        e.dash = dash;
        return e;
    };
    drawings.emplace_back(
        "odd", std::vector<ResolvedElement>{
                   element(ElementKind::Line, {-50, 10, 400, 250}, false, 0.4, 0.5, {{1, 0.5}}),
                   element(ElementKind::Line, {20, 20, 20, 20}, false, 0.3),
                   element(ElementKind::Line, {0, 0, 100, 0}, false, 0),
                   element(ElementKind::Line, {0, 5, 100, 5}, true, 0, 0.3),
                   element(ElementKind::Circle, {50, 50, 300, 0}, false, 2),
                   element(ElementKind::Circle, {50, 50, -3, 0}, true, 0),
                   element(ElementKind::Circle, {10, 10, 1, 0}, true, 0),
                   element(ElementKind::Rect, {-10, -10, 500, 500}, true, 0),
                   element(ElementKind::Rect, {30, 30, -20, 40}, false, 1.5),
                   element(ElementKind::Rect, {5, 5, 20, 10}, false, 0.2, 0.4),
               });
    const QRectF parts[] = {QRectF(0, 0, 210, 297), QRectF(0, 0, 20, 20), QRectF(60, 90, 30, 5),
                            QRectF(500, 500, 10, 10)};
    for (const auto& [name, elements] : drawings) {
        const RasterCostBound bound = rasterCostBound(elements);
        for (const double scale : {0.05, 1.0, 150 / 25.4, 1200 / 25.4})
            for (const QRectF& part : parts)
                // Equal but for rounding when every element lies wholly in view.
                EXPECT_LE(rasterCost(elements, scale, part).total(), bound.at(scale) * (1 + 1e-12))
                    << name << " at " << scale << " in " << part.x() << "," << part.y();
    }
    auto broken = drawings.back().second;
    broken.push_back(element(ElementKind::Line, {0, std::nan(""), 10, 10}, false, 0.3));
    EXPECT_FALSE(rasterCostBound(broken).at(1) <= kRasterBudget);
    EXPECT_FALSE(RasterCostBound{}.at(1) <= kRasterBudget);
}

}  // namespace
}  // namespace velmo
