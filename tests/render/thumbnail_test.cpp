// Page thumbnails at their size: drawn large and averaged down, as a reduced drawing where a
// page's pattern is finer than the pixels, so that every template can be told apart.

#include "render/qt/thumbnail.hpp"
#include "render/qt/painter.hpp"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdint>

namespace velmo {
namespace {

// The thumbnail laid on white, as a card shows it, pixel for pixel.
QImage onWhite(QImage image) {
    image.setDevicePixelRatio(1);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

double lightness(QRgb p) {
    return (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
}

// The root mean square of the difference in lightness, in levels of 255.
double rmsDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const double d = lightness(a.pixel(x, y)) - lightness(b.pixel(x, y));
            sum += d * d;
        }
    return std::sqrt(sum / (a.width() * a.height()));
}

// `elements` drawn at 16 times the size and scaled down by Qt's area-averaging filter: the
// thumbnail as a filter that leaves nothing to chance would show it.
QImage filteredRendering(const Page& page, const std::vector<ResolvedElement>& elements,
                         QSize size) {
    constexpr int k = 16;
    const PageSize mm = pageSize(page);
    const double scale = std::min(size.width() / mm.width, size.height() / mm.height);
    QImage big(size * k, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        const QRectF sheet(0, 0, mm.width * scale * k, mm.height * scale * k);
        p.translate((big.width() - sheet.width()) / 2, (big.height() - sheet.height()) / 2);
        p.fillRect(sheet, paperColor(page));
        p.setClipRect(sheet);
        paintElements(p, elements, scale * k, QRectF(0, 0, mm.width, mm.height));
    }
    return onWhite(big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Page templatePage(const Template& t, const char* ink) {
    Page page = *makePage(t.id);
    page.set("color", ink);
    return page;
}

// A page card's picture: 58 x 40 pixels.
constexpr QSize kCard(58, 40);

// Each pixel of the reduction is the rounded mean of its block, channel by channel, for
// blocks of every size (the widest hold the largest sums) and with opaque white ones, the
// largest values.
TEST(Thumbnail, AveragingDownTakesEachBlocksMean) {
    for (const int factor : {1, 2, 3, 8, 16, 17}) {
        QImage image(3 * factor, 2 * factor, QImage::Format_ARGB32_Premultiplied);
        std::uint32_t seed = 12345;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1103515245 + 12345;
                const int alpha = static_cast<int>(seed >> 24);
                const QRgb straight =
                    qRgba(static_cast<int>((seed >> 16) & 0xFF),
                          static_cast<int>((seed >> 8) & 0xFF), x * 7 % 256, alpha);
                // The first block opaque white throughout.
                image.setPixel(x, y,
                               x < factor && y < factor ? 0xFFFFFFFF : qPremultiply(straight));
            }
        const QImage out = averageDown(image, factor);
        ASSERT_EQ(out.size(), QSize(3, 2)) << factor;
        const int area = factor * factor;
        for (int oy = 0; oy < 2; ++oy)
            for (int ox = 0; ox < 3; ++ox) {
                int sums[4] = {};
                for (int y = oy * factor; y < (oy + 1) * factor; ++y)
                    for (int x = ox * factor; x < (ox + 1) * factor; ++x) {
                        const QRgb p = image.pixel(x, y);
                        sums[0] += qRed(p);
                        sums[1] += qGreen(p);
                        sums[2] += qBlue(p);
                        sums[3] += qAlpha(p);
                    }
                const auto mean = [area](int sum) { return (sum + area / 2) / area; };
                const QRgb want = qRgba(mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3]));
                EXPECT_EQ(out.pixel(ox, oy), want)
                    << "factor " << factor << " at " << ox << "," << oy;
            }
        EXPECT_EQ(out.pixel(0, 0), 0xFFFFFFFFu) << factor;
    }
}

TEST(Thumbnail, TheFifteenTemplatesAreToldApartOnAPageCard) {
    std::vector<std::pair<std::string, QImage>> pictures;
    for (const Template& t : templateRegistry())
        pictures.emplace_back(t.id,
                              onWhite(pageThumbnailImage(templatePage(t, "#1A1A1A"), kCard, 1)));
    ASSERT_EQ(pictures.size(), 15u);
    // Each pair differs by many levels over the whole picture, not by a stray pixel: the
    // closest pair (blank and dots) differs by about 9.6.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(rmsDifference(pictures[i].second, pictures[j].second), 6.0)
                << pictures[i].first << " and " << pictures[j].first;
}

TEST(Thumbnail, MatchesAFilteredRenderingAtEverySize) {
    struct Case {
        const char* name;
        QSize size;
        double dpr;
        const char* ink;
    };
    const Case cases[] = {
        {"page card, reduced drawing", kCard, 1, "#1A1A1A"},
        {"page card at twice the density", kCard, 2, "#7AA5D2"},
        {"saved style card", QSize(32, 46), 1, "#B8421F"},
        {"file manager, the page itself", QSize(256, 256), 1, "#1A1A1A"},
    };
    for (const Case& c : cases)
        for (const Template& t : templateRegistry()) {
            const Page page = templatePage(t, c.ink);
            const QImage thumb = pageThumbnailImage(page, c.size, c.dpr);
            const QSize device = c.size * c.dpr;
            ASSERT_EQ(thumb.size(), device) << c.name;
            EXPECT_EQ(thumb.devicePixelRatio(), c.dpr) << c.name;
            const PageSize mm = pageSize(page);
            const double pxPerMm = std::min(device.width() / mm.width, device.height() / mm.height);
            const auto drawing = thumbnailDrawing(page, pxPerMm);
            ASSERT_TRUE(drawing) << c.name << " " << t.id;
            // Within about one level of 255 (the largest, 1.05, on an isometric card); the
            // same drawing painted straight at the card's pixels misses by up to 10.
            const QImage reference = filteredRendering(page, *drawing, device);
            EXPECT_LT(rmsDifference(onWhite(thumb), reference), 1.5) << c.name << " " << t.id;
            if (thumbnailReduction(pxPerMm) == 1) {
                // Large enough to need no reduction: the drawing is the page's own, at the
                // thumbnail's line weight.
                const double weight = page.lineWeight() * kThumbnailWeightFactor;
                const auto own = buildPage(page, mm, weight);
                ASSERT_TRUE(own);
                EXPECT_EQ(*drawing, resolvePrimitives(*own, page.ink(), weight)) << t.id;
            }
        }
}

TEST(Thumbnail, TheReducedDrawingCoarsensThePatternAndKeepsTheMargins) {
    EXPECT_EQ(thumbnailReduction(1.2), 1);  // a file manager's thumbnail: the page as it is
    EXPECT_NEAR(thumbnailReduction(40 / 210.0), kThumbnailLegiblePxPerMm * 210 / 40, 1e-9);
    EXPECT_EQ(thumbnailReduction(0.01), 4);  // at most four times coarser
    struct Case {
        const char* templateId;
        Json params;
        Json coarser;  // at three times
    };
    const Case cases[] = {
        {"grid",
         {{"spacing", 5}, {"margin", 10}, {"snap", 1}},
         {{"spacing", 15}, {"margin", 10}, {"snap", 1}}},
        {"dots",
         {{"spacing", 5}, {"dotSize", 0.5}, {"margin", 8}},
         {{"spacing", 15}, {"dotSize", 1.5}, {"margin", 8}}},
        {"lineSingle",
         {{"spacing", 7}, {"marginX", 15}, {"marginTop", 18}},
         {{"spacing", 21}, {"marginX", 15}, {"marginTop", 18}}},
        // Counts and fractions are the pattern's own, whatever the size.
        {"polar",
         {{"rings", 10}, {"spokes", 24}, {"margin", 8}},
         {{"rings", 10}, {"spokes", 24}, {"margin", 8}}},
    };
    for (const Case& c : cases) {
        const Template* t = findTemplate(c.templateId);
        ASSERT_TRUE(t);
        EXPECT_EQ(coarserPattern(*t, c.params, 3), c.coarser) << c.templateId;
    }
    // The tone stays: a grid three times coarser with strokes three times wider covers as
    // much of the sheet, so its card is as dark as the page drawn finely at eight times.
    const Page grid = *makePage("grid");
    const QImage card = onWhite(pageThumbnailImage(grid, kCard, 1));
    const QImage fine =
        onWhite(pageThumbnailImage(grid, kCard * 8, 1)
                    .scaled(kCard, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    double cardInk = 0, fineInk = 0;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) {
            cardInk += 255 - lightness(card.pixel(x, y));
            fineInk += 255 - lightness(fine.pixel(x, y));
        }
    EXPECT_NEAR(cardInk / fineInk, 1, 0.15);
}

TEST(Thumbnail, APageThatCannotBeDrawnShowsTheBareSheet) {
    struct Case {
        const char* name;
        Json page;
    };
    const Case cases[] = {
        {"unknown template", {{"templateId", "spiral"}, {"bg", "#1A1A1A"}}},
        {"too dense", {{"templateId", "dots"}, {"bg", "#1A1A1A"}, {"params", {{"spacing", 0.05}}}}},
    };
    for (const Case& c : cases) {
        const QImage image = pageThumbnailImage(Page(c.page), QSize(148, 210), 1);
        EXPECT_FALSE(thumbnailDrawing(Page(c.page), 1));
        for (int y = 2; y < image.height() - 2; y += 7)
            for (int x = 2; x < image.width() - 2; x += 7)
                ASSERT_EQ(image.pixelColor(x, y), QColor("#1A1A1A"))
                    << c.name << " " << x << "," << y;
    }
}

}  // namespace
}  // namespace velmo
