/*
 * Renders page thumbnails by supersampling: pageThumbnailImage draws the page onto an image
 * kThumbnailSupersampling times larger in each direction, then averageDown averages it back to the
 * device size. The drawing comes from thumbnailDrawing, which, when the fitted scale is finer than
 * kThumbnailLegiblePxPerMm, rebuilds the page with its millimetre slider lengths enlarged through
 * coarserPattern by the factor thumbnailReduction picks, and raises the line weight by the same
 * factor.
 */
#include "render/qt/thumbnail.hpp"

#include "render/qt/painter.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velmo {

namespace {

// A page drawn this much smaller at most: below it, margins and frames would crowd out the
// pattern they hold.
constexpr double kMaxReduction = 4;

}  // namespace

double thumbnailReduction(double pxPerMm) {
    // A zero, negative or NaN scale gives 1.
    if (!(pxPerMm > 0)) return 1;
    // At 0.3 px/mm, 0.6 / 0.3 gives 2; at 0.1 px/mm, 6 is clamped to 4; at 1 px/mm, 0.6 is clamped
    // to 1.
    return std::clamp(kThumbnailLegiblePxPerMm / pxPerMm, 1.0, kMaxReduction);
}

Json coarserPattern(const Template& tmpl, Json params, double factor) {
    if (factor == 1) return params;
    for (const ParamSchema& s : tmpl.paramSchema) {
        // Only millimetre sliders are scaled, and not those whose key starts with "margin" (rfind
        // at 0 is a prefix test).
        if (s.kind != ControlKind::Slider || s.unit != "mm" || s.key.rfind("margin", 0) == 0)
            continue;
        const auto it = params.find(s.key);
        // A missing or non-numeric value is left as it is.
        if (it != params.end() && it->is_number()) *it = it->get<double>() * factor;
    }
    return params;
}

std::optional<std::vector<ResolvedElement>> thumbnailDrawing(const Page& page, double pxPerMm) {
    const PageSize size = pageSize(page);
    // Whether the page can be drawn is the page's own matter, as it is.
    if (!(pageElementEstimate(page, size) <= kPrimitiveBudget)) return std::nullopt;
    const PageBuild b = pageBuildArgs(page);
    if (!b.tmpl) return std::nullopt;
    const double factor = thumbnailReduction(pxPerMm);
    // A page weight of 0.3 at factor 2 draws at 0.3 x 2.2 x 2 = 1.32.
    const double weight = b.weight * kThumbnailWeightFactor * factor;
    const auto prims = runBuild(*b.tmpl, size.width, size.height,
                                coarserPattern(*b.tmpl, b.params, factor), b.ink, weight);
    if (!prims) return std::nullopt;
    return resolvePrimitives(*prims, b.ink, weight);
}

QImage averageDown(const QImage& image, int factor) {
    if (factor <= 1) return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Integer division drops the rows and columns left over past the last whole block.
    const int w = source.width() / factor, h = source.height() / factor;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return out;
    const int area = factor * factor;
    // Adding half the area before dividing rounds to the nearest value.
    const auto mean = [area](auto sum) { return static_cast<int>((sum + area / 2) / area); };
    // The packed path needs each channel's block sum to fit in 16 bits: factor 8 sums to at most
    // 64 x 255 = 16320, factor 16 to 65280, while factor 17 would reach 73695 and takes the plain
    // path.
    if (area * 255 <= 0xFFFF) {
        // Two channels summed at once, each in 16 bits of a 32-bit word (blue and red, green
        // and alpha): a page's thumbnails are most of the start's work off the interface
        // thread.
        std::vector<std::uint32_t> blueRed(static_cast<std::size_t>(w)),
            greenAlpha(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            std::fill(blueRed.begin(), blueRed.end(), 0);
            std::fill(greenAlpha.begin(), greenAlpha.end(), 0);
            for (int dy = 0; dy < factor; ++dy) {
                const auto* row =
                    reinterpret_cast<const QRgb*>(source.constScanLine(y * factor + dy));
                for (int x = 0; x < w; ++x) {
                    std::uint32_t br = 0, ga = 0;
                    for (int dx = 0; dx < factor; ++dx) {
                        const QRgb p = row[x * factor + dx];
                        // In a 0xAARRGGBB pixel the mask keeps blue in the low half and red in the
                        // high half; shifted right by 8 first, it keeps green low and alpha high.
                        br += p & 0x00FF00FF;
                        ga += (p >> 8) & 0x00FF00FF;
                    }
                    blueRed[static_cast<std::size_t>(x)] += br;
                    greenAlpha[static_cast<std::size_t>(x)] += ga;
                }
            }
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const std::uint32_t br = blueRed[static_cast<std::size_t>(x)];
                const std::uint32_t ga = greenAlpha[static_cast<std::size_t>(x)];
                // Unpacking: red is br's high half, green ga's low half, blue br's low half, alpha
                // ga's high half.
                line[x] =
                    qRgba(mean(br >> 16), mean(ga & 0xFFFF), mean(br & 0xFFFF), mean(ga >> 16));
            }
        }
        return out;
    }
    // Four int sums per output pixel, in the order alpha, red, green, blue.
    std::vector<int> sums(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y * factor + dy));
            for (int x = 0; x < w; ++x)
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb p = row[x * factor + dx];
                    int* s = &sums[static_cast<std::size_t>(x) * 4];
                    s[0] += qAlpha(p);
                    s[1] += qRed(p);
                    s[2] += qGreen(p);
                    s[3] += qBlue(p);
                }
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int* s = &sums[static_cast<std::size_t>(x) * 4];
            line[x] = qRgba(mean(s[1]), mean(s[2]), mean(s[3]), mean(s[0]));
        }
    }
    return out;
}

QImage pageThumbnailImage(const Page& page, QSize size, double dpr) {
    const QSize device(static_cast<int>(std::lround(size.width() * dpr)),
                       static_cast<int>(std::lround(size.height() * dpr)));
    const PageSize pageMm = pageSize(page);
    // The scale fits the whole page: a 210 x 297 mm page in 120 x 160 device pixels takes
    // min(0.571, 0.539) = 0.539.
    const double scale = std::min(device.width() / pageMm.width, device.height() / pageMm.height);
    const int k = kThumbnailSupersampling;
    QImage big(device * k, QImage::Format_ARGB32_Premultiplied);
    // When the large image cannot be made or the page has no size, a transparent image of the
    // device size is returned, or a null one if even that fails.
    if (big.isNull() || !(scale > 0)) {
        QImage empty(device, QImage::Format_ARGB32_Premultiplied);
        if (!empty.isNull()) {
            empty.fill(Qt::transparent);
            empty.setDevicePixelRatio(dpr);
        }
        return empty;
    }
    big.fill(Qt::transparent);
    {
        // Drawn at device pixels, with the ratio given only after: the painter's fast paths
        // need pixels one to one.
        QPainter painter(&big);
        const double s = scale * k;
        const QRectF sheet(0, 0, pageMm.width * s, pageMm.height * s);
        // The sheet is centred along the side it does not fill.
        painter.translate((big.width() - sheet.width()) / 2, (big.height() - sheet.height()) / 2);
        painter.fillRect(sheet, paperColor(page));
        // The reduction is judged at the scale the thumbnail shows, before supersampling; the
        // drawing is painted at the supersampled scale.
        if (const auto elements = thumbnailDrawing(page, scale)) {
            painter.setClipRect(sheet, Qt::IntersectClip);
            paintElements(painter, *elements, s, QRectF(0, 0, pageMm.width, pageMm.height));
        }
    }
    // The painter's scope has closed, so painting on big has ended before it is averaged.
    QImage out = averageDown(big, k);
    out.setDevicePixelRatio(dpr);
    return out;
}

}  // namespace velmo
