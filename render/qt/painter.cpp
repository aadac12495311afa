#include "render/qt/painter.hpp"

#include <QBuffer>
#include <QPaintEngine>
#include <QPen>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velmo {

namespace {

QColor toQColor(Rgb c, double opacity = 1) {
    QColor q(std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255));
    q.setAlphaF(static_cast<float>(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0));
    return q;
}

QRectF bounds(const ResolvedElement& e) {
    const auto& g = e.geometry;
    const double pad = e.filled ? 0 : std::abs(e.width) / 2;
    switch (e.kind) {
        case ElementKind::Line:
            return QRectF(QPointF(std::min(g[0], g[2]), std::min(g[1], g[3])),
                          QPointF(std::max(g[0], g[2]), std::max(g[1], g[3])))
                .adjusted(-pad, -pad, pad, pad);
        case ElementKind::Circle:
            return QRectF(g[0] - g[2] - pad, g[1] - g[2] - pad, 2 * (g[2] + pad), 2 * (g[2] + pad));
        case ElementKind::Rect:
            return QRectF(g[0] - pad, g[1] - pad, g[2] + 2 * pad, g[3] + 2 * pad);
    }
    return {};
}

bool visibleIn(const ResolvedElement& e, const QRectF& visible) {
    const QRectF b = bounds(e);
    // Zero-size bounds (a horizontal hairline) still count when they touch the area.
    return b.left() <= visible.right() && b.right() >= visible.left() &&
           b.top() <= visible.bottom() && b.bottom() >= visible.top();
}

// Qt refuses wider pens (with a warning, keeping a width of 1). A stroke this wide already
// covers every pixel within 16,383 of its line: for a line that crosses the page, all of
// any page image up to A4 at 1100 dpi, where a wider one draws the same.
constexpr double kMaxPenWidthPx = 32767;

// SVG draws no stroke of zero width; neither does the preview.
QPen strokePen(const ResolvedElement& e, double scale) {
    const double width = std::min(e.width * scale, kMaxPenWidthPx);
    if (!(width > 0)) return QPen(Qt::NoPen);
    QPen pen(toQColor(e.color, e.kind == ElementKind::Line ? e.opacity : 1.0));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(4);
    if (e.dash) {
        const auto [on, off] = *e.dash;
        // A pattern SVG viewers reject (negative, or nothing to repeat) draws solid.
        if (on >= 0 && off >= 0 && on + off > 0) {
            // Qt measures dashes in pen widths.
            pen.setDashPattern({on * scale / width, off * scale / width});
            pen.setDashOffset(0);
        }
    }
    return pen;
}

// Elements drawn alike; filled discs only with the same radius, as they share stamps.
bool drawnAlike(const ResolvedElement& a, const ResolvedElement& b) {
    return a.kind == b.kind && a.filled == b.filled && a.color == b.color && a.width == b.width &&
           a.opacity == b.opacity && a.dash == b.dash &&
           (a.kind != ElementKind::Circle || !a.filled || a.geometry[2] == b.geometry[2]);
}

// Whether page coordinates map to raster pixels by a translation alone, with normal
// blending: then dots can be stamped on whole pixels and straight lines filled as
// rectangles.
bool drawsToPixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && painter.device() &&
           painter.device()->devicePixelRatio() == 1 &&
           painter.deviceTransform().type() <= QTransform::TxTranslate && painter.opacity() == 1 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Pre-rendered discs at sub-pixel offsets: drawing one costs a small image blend instead
// of a rasterised ellipse, and the offsets keep every dot within 1/8 pixel of its place.
class DiscStamps {
  public:
    static constexpr int kPhases = 4;  // a power of two: see pick()

    DiscStamps(double radiusPx, const QColor& color) : radius_(radiusPx) {
        pad_ = 1;
        centre_ = pad_ + radius_;
        const int size = static_cast<int>(std::ceil(2 * radius_ + 2 * pad_ + 1));
        for (int py = 0; py < kPhases; ++py) {
            for (int px = 0; px < kPhases; ++px) {
                QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(
                    QPointF(centre_ + double(px) / kPhases, centre_ + double(py) / kPhases),
                    radius_, radius_);
                p.end();
                // Cut to the pixels with ink: clear ones would change nothing they fall on.
                QRect ink;
                for (int y = 0; y < size; ++y) {
                    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                    for (int x = 0; x < size; ++x)
                        if (row[x] != 0) ink |= QRect(x, y, 1, 1);
                }
                if (ink.isEmpty()) ink = QRect(0, 0, 1, 1);
                // Whole groups of four pixels, the clear ones past the ink on the right, so
                // that a stamp is laid four pixels at a time (a clear pixel changes nothing;
                // copy() makes those past the square clear).
                ink.setWidth((ink.width() + 3) / 4 * 4);
                stamps_[py * kPhases + px] = img.copy(ink);
                inkAt_[py * kPhases + px] = ink.topLeft();
            }
        }
    }

    // Blends the disc centred on device pixel position (x, y).
    void draw(QPainter& painter, double x, double y) const {
        QPoint origin;
        const QImage& stamp = pick(x, y, origin);
        painter.drawImage(origin, stamp);
    }

    // The stamp for a disc centred on device pixel position (x, y), and where its top-left
    // pixel goes.
    const QImage& pick(double x, double y, QPoint& origin) const {
        const auto place = [&](double v, int& at) {
            const double t = (v - centre_) * kPhases + 0.5;
            if (std::abs(t) < 1e9) {
                // Without the library's floor, twice per dot: a whole number's floor division
                // by four is a shift, its remainder the low bits.
                const int whole = static_cast<int>(t);
                const int q = whole - (t < whole);
                at = q >> 2;
                return q & (kPhases - 1);
            }
            const double q = std::floor(t);
            at = static_cast<int>(std::floor(q / kPhases));
            return static_cast<int>(q - double(at) * kPhases);
        };
        int ox = 0, oy = 0;
        const int px = place(x, ox), py = place(y, oy);
        origin = QPoint(ox, oy) + inkAt_[py * kPhases + px];
        return stamps_[py * kPhases + px];
    }

  private:
    double radius_ = 0, pad_ = 1, centre_ = 0;
    QImage stamps_[kPhases * kPhases];
    QPoint inkAt_[kPhases * kPhases];  // where each stamp's first pixel lies in its square
};

void paintOne(QPainter& painter, const ResolvedElement& e, double scale) {
    const auto& g = e.geometry;
    if (e.filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(e.color));
    } else {
        painter.setPen(strokePen(e, scale));
        painter.setBrush(Qt::NoBrush);
    }
    switch (e.kind) {
        case ElementKind::Line:
            painter.drawLine(QPointF(g[0] * scale, g[1] * scale),
                             QPointF(g[2] * scale, g[3] * scale));
            break;
        case ElementKind::Circle:
            painter.drawEllipse(QPointF(g[0] * scale, g[1] * scale), g[2] * scale, g[2] * scale);
            break;
        case ElementKind::Rect:
            painter.drawRect(QRectF(g[0] * scale, g[1] * scale, g[2] * scale, g[3] * scale));
            break;
    }
}

// A page image larger than this (A4 at 1200 dpi, 560 MB) is refused rather than attempted.
constexpr double kMaxImagePixels = 1.4e8;

// Larger discs gain nothing from stamps: the blend costs as much as the ellipse (pixels).
constexpr double kMaxStampRadius = 16;

// Weights of the raster cost, in units of about 10 ns (bench/render_bench.cpp has the
// cases they were measured on): setting up an element; a pixel of straight edge, of a
// stroked circle's outline (flattened and stroked as a path) and of a filled shape's rim; a
// pixel covered by a straight opaque stroke, by a stroked circle, by a fill (written to
// memory, whole pages of them when shapes are huge); a row crossed by a translucent line,
// which is blended pixel by pixel.
constexpr double kElementWeight = 50;
constexpr double kEdgeWeight = 1.5;
constexpr double kStrokedCurveWeight = 10;
constexpr double kFilledRimWeight = 4;
constexpr double kLineAreaWeight = 0.2;
constexpr double kCurveAreaWeight = 2;
constexpr double kFillAreaWeight = 0.3;
constexpr double kTranslucentRowWeight = 50;
// Beyond this many dashes a line costs no more: the engine then draws it solid.
constexpr double kMaxDashes = 10000;

// Runs shorter than this are cheaper to draw one by one than to prepare stamps for.
constexpr std::size_t kMinStampRun = 32;

// Translucent lines are blended pixel by pixel, about ten times slower than opaque ones are
// filled; a run of this many or more is drawn opaque into a layer that is blended once.
constexpr std::size_t kMinLayerRun = 64;
// The largest layer (32 MB): a screen's worth at twice the pixels. Page images at print
// resolutions blend line by line instead of doubling their memory.
constexpr double kMaxLayerPixels = 8e6;

// Whether the lines are parallel and their strokes `widthPx` wide never cover the same
// place: then blending the layer they make once shows what blending each would (but for
// the antialiased fringe two neighbours may share).
bool parallelAndApart(const std::vector<QLineF>& lines, double widthPx) {
    const QLineF& first = lines.front();
    const double length = first.length();
    if (!(length > 0)) return false;
    const double ux = first.dx() / length, uy = first.dy() / length;
    std::vector<double> offsets;
    offsets.reserve(lines.size());
    for (const QLineF& l : lines) {
        // How far the line strays sideways from the first one's direction over its length.
        if (!(std::abs(l.dx() * uy - l.dy() * ux) <= 0.05)) return false;
        offsets.push_back((l.x1() - first.x1()) * uy - (l.y1() - first.y1()) * ux);
    }
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t k = 1; k < offsets.size(); ++k)
        if (!(offsets[k] - offsets[k - 1] > widthPx)) return false;
    return true;
}

// Draws the lines with `pen` made opaque into a layer over the device pixels they reach
// within `bound`, and blends the layer at the pen's opacity. False, drawing nothing, where
// the painter's transform is more than a scale and a move or the layer would be too large.
bool drawLayered(QPainter& painter, const std::vector<QLineF>& lines, QPen pen,
                 const QRectF& bound) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !painter.device()) return false;
    QRectF reach;
    for (const QLineF& l : lines)
        reach |= QRectF(l.p1(), l.p2()).normalized();
    const double pad = pen.widthF() / 2 + 1;
    QRectF logical = reach.adjusted(-pad, -pad, pad, pad) & bound;
    if (painter.hasClipping()) logical &= painter.clipBoundingRect();
    const QRect area = device.mapRect(logical).toAlignedRect();
    if (area.isEmpty()) return true;
    if (double(area.width()) * area.height() > kMaxLayerPixels) return false;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return false;
    layer.fill(Qt::transparent);
    QColor color = pen.color();
    const double opacity = color.alphaF();
    color.setAlphaF(1);
    pen.setColor(color);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
        p.setPen(pen);
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    // Device pixels, so that the layer lands on them one to one.
    painter.setTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
    return true;
}

// The pixels of the image a painter draws straight onto, for LinePath::Direct: 32-bit
// premultiplied (or opaque) pixels, the painter's move and the rectangle it may draw in.
class DirectPixels {
  public:
    // Nothing unless the painter draws onto such an image by a move alone, clipped (if at
    // all) to one rectangle.
    static std::optional<DirectPixels> of(QPainter& painter) {
        if (!drawsToPixels(painter) || painter.device()->devType() != QInternal::Image)
            return std::nullopt;
        auto* image = static_cast<QImage*>(painter.device());
        if (image->format() != QImage::Format_RGB32 &&
            image->format() != QImage::Format_ARGB32_Premultiplied)
            return std::nullopt;
        QRect clip = image->rect();
        if (painter.hasClipping()) {
            if (painter.clipRegion().rectCount() > 1) return std::nullopt;
            // Mapped exactly: a region moved by a part of a pixel is rounded, and may reach a
            // row past the clip the engine keeps to. A clip off whole pixels keeps the engine.
            const QRectF exact = painter.deviceTransform().mapRect(painter.clipBoundingRect());
            if (QRectF(exact.toRect()) != exact) return std::nullopt;
            clip &= exact.toRect();
        }
        DirectPixels d;
        d.width_ = image->width();
        d.height_ = image->height();
        d.bits_ = image->bits();
        d.stride_ = image->bytesPerLine();
        d.left_ = clip.left();
        d.top_ = clip.top();
        d.right_ = clip.right();
        d.bottom_ = clip.bottom();
        d.dx_ = painter.deviceTransform().dx();
        d.dy_ = painter.deviceTransform().dy();
        return d;
    }

    double dx() const { return dx_; }
    double dy() const { return dy_; }

    // The premultiplied image laid over the pixels with its top-left at `at`, blended as the
    // engine blends one image over another (to the same values), without the engine's cost
    // per call: four pixels at a time where the processor has the lanes for it.
    void stamp(const QImage& image, QPoint at) {
        const int x0 = std::max(at.x(), left_), x1 = std::min(at.x() + image.width() - 1, right_);
        const int y0 = std::max(at.y(), top_), y1 = std::min(at.y() + image.height() - 1, bottom_);
        if (x0 > x1) return;
        const auto* source = image.constBits();
        const qsizetype sourceStride = image.bytesPerLine();
        for (int y = y0; y <= y1; ++y) {
            const auto* src =
                reinterpret_cast<const std::uint32_t*>(source + (y - at.y()) * sourceStride) +
                (x0 - at.x());
            auto* dst = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + x0;
            int x = x0;
#ifdef __SSE2__
            for (; x + 3 <= x1; x += 4, src += 4, dst += 4)
                overFour(src, dst);
#endif
            for (; x <= x1; ++x, ++src, ++dst) {
                const std::uint32_t s = *src;
                if (s >= 0xff000000u)
                    *dst = s;
                else if (s != 0)
                    *dst = s + byteMul(*dst, 255 - (s >> 24));
            }
        }
    }

    // Blends `color` (premultiplied, opaque) at `alpha` (0 to 256) over the pixel.
    void blend(int x, int y, std::uint32_t color, int alpha) {
        if (alpha <= 0 || x < left_ || x > right_ || y < top_ || y > bottom_) return;
        auto* p = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + x;
        *p = lerp(*p, color, static_cast<std::uint32_t>(std::min(alpha, 256)));
    }

    // The rectangle (device pixels) covered at `alpha` (0 to 1) of `color`, each pixel by
    // the part of it the rectangle covers, as the engine fills an antialiased rectangle.
    void fillRect(double x0, double y0, double x1, double y1, std::uint32_t color, double alpha) {
        if (!(x1 > x0) || !(y1 > y0)) return;
        // Only the part over the clip counts, and whole numbers of pixels stay within int.
        x0 = std::max(x0, left_ - 1.0), x1 = std::min(x1, right_ + 2.0);
        y0 = std::max(y0, top_ - 1.0), y1 = std::min(y1, bottom_ + 2.0);
        if (!(x1 > x0) || !(y1 > y0)) return;
        const int left = std::max(left_, floorInt(x0));
        const int right = std::min(right_, ceilInt(x1) - 1);
        const int top = std::max(top_, floorInt(y0));
        const int bottom = std::min(bottom_, ceilInt(y1) - 1);
        if (left > right || top > bottom) return;
        const auto cover = [](int i, double a, double b) {
            return std::min(i + 1.0, b) - std::max(double(i), a);
        };
        const double firstColumn = cover(left, x0, x1), lastColumn = cover(right, x0, x1);
        // The rows the rectangle crosses whole take the same sums: a thin vertical line's
        // two pixels a row, most of its cost, are blended at once.
        const double wholeAlpha = alpha * 256;
        const int wholeFirst = static_cast<int>(wholeAlpha * firstColumn + 0.5);
        const int wholeLast = static_cast<int>(wholeAlpha * lastColumn + 0.5);
        const Pair pair(color);
        for (int y = top; y <= bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_);
            if (right == left + 1 && y > y0 && y + 1 < y1) {
                pair.blend(row + left, row + right, wholeFirst, wholeLast);
                continue;
            }
            const double rowAlpha = alpha * cover(y, y0, y1) * 256;
            const auto put = [&](int x, double a) {
                const int v = static_cast<int>(a + 0.5);
                if (v > 0) row[x] = lerp(row[x], color, static_cast<std::uint32_t>(v));
            };
            put(left, rowAlpha * firstColumn);
            if (right == left) continue;
            const int full = static_cast<int>(rowAlpha + 0.5);
            if (full > 0)
                for (int x = left + 1; x < right; ++x)
                    row[x] = lerp(row[x], color, static_cast<std::uint32_t>(full));
            put(right, rowAlpha * lastColumn);
        }
    }

    // A line a pixel wide across its length, its ink `alpha` (0 to 1) of `color` (for a
    // thinner pen, its width): the engine's picture of a line of a pixel or less. Each
    // column (or row, for a steep line) shares a pixel's worth between the two pixels the
    // line's centre falls between; the end columns by the part the line covers. False,
    // drawing nothing, for a line with an end too far away to count its columns.
    bool thinLine(double x1, double y1, double x2, double y2, std::uint32_t color, double alpha) {
        Solid solid;
        return thinLineThrough(x1, y1, x2, y2, color, alpha, solid);
    }

    // The same line dashed, `on` and `off` pixels, as the engine dashes a line of a pixel or
    // less: each column drawn whole or not at all, by where it lies in the pattern counted
    // in 64ths of a pixel from the line's first end. False, drawing nothing, where the
    // engine would cut the line at the image's edge first (its dashes then start there).
    bool thinDashedLine(double x1, double y1, double x2, double y2, std::uint32_t color,
                        double alpha, double on, double off) {
        const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        const double a = steep ? y1 : x1, b = steep ? y2 : x2;
        const double edge = steep ? height_ : width_;
        if (!(a >= 0 && b >= 0 && a <= edge + 1 && b <= edge + 1)) return false;
        if (!(on >= 0 && off >= 0 && on + off < 1e6)) return false;
        const int start = static_cast<int>(std::min(a, b) * 64);
        const int stop = static_cast<int>(std::max(a, b) * 64);
        Dashes dashes(static_cast<int>(std::max(1.0, on * 64)),
                      static_cast<int>(std::max(1.0, off * 64)), b < a, start, stop);
        return thinLineThrough(x1, y1, x2, y2, color, alpha, dashes);
    }

  private:
    // Which columns of a thin dashed line are drawn, walked from its left (or top) column.
    class Dashes {
      public:
        Dashes(int on, int off, bool reverse, int start, int stop)
            : length_(on + off), drawnAt_(reverse ? 1 : 0) {
            // Walked backwards, the pattern is read from its end.
            ends_[0] = reverse ? off : on;
            ends_[1] = on + off;
            offset_ =
                reverse ? length_ - (stop - start) - ((start & 63) - 32) : -((start & 63) - 32);
            offset_ %= length_;
            if (offset_ < 0) offset_ += length_;
            while (index_ < 1 && offset_ >= ends_[index_])
                ++index_;
        }
        // Whether the next column is passed over; the pattern moves on a pixel either way.
        bool skip() {
            const bool off = (index_ & 1) != drawnAt_;
            offset_ += 64;
            if (offset_ >= ends_[index_]) index_ = (index_ + 1) % 2;
            offset_ %= length_;
            return off;
        }

      private:
        int ends_[2] = {0, 0};
        int length_;
        int offset_ = 0;
        int index_ = 0;
        int drawnAt_;
    };

    struct Solid {
        static bool skip() { return false; }
    };

    template <class Gate>
    bool thinLineThrough(double x1, double y1, double x2, double y2, std::uint32_t color,
                         double alpha, Gate& gate) {
        const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        if (steep) {
            std::swap(x1, y1);
            std::swap(x2, y2);
        }
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (!(std::abs(x1) < 1e8 && std::abs(x2) < 1e8 && std::abs(y1) < 1e8 && std::abs(y2) < 1e8))
            return false;
        if (!(x2 > x1)) return true;
        const double slope = (y2 - y1) / (x2 - x1);
        // Columns within the clip only.
        const int lo = std::max(floorInt(x1), steep ? top_ : left_);
        const int hi = std::min(ceilInt(x2) - 1, steep ? bottom_ : right_);
        const double weight = alpha * 256;
        const auto column = [&](int i) {
            const double a = std::max(double(i), x1), b = std::min(i + 1.0, x2);
            if (!(b > a)) return;
            const double y = y1 + slope * ((a + b) / 2 - x1) - 0.5;
            const int row = floorInt(y);
            const double f = y - row;
            const double w = weight * (b - a);
            const int far = static_cast<int>(w * f + 0.5);
            const int near = static_cast<int>(w * (1 - f) + 0.5);
            if (steep) {
                blend(row, i, color, near);
                blend(row + 1, i, color, far);
            } else {
                blend(i, row, color, near);
                blend(i, row + 1, color, far);
            }
        };
        // The columns the line crosses whole take the same sums with the ends known, and
        // both of their pixels, where they lie within the clip, unchecked: most of a long
        // line's cost is here.
        const int whole = std::max(lo, ceilInt(x1)), wholeEnd = std::min(hi, floorInt(x2) - 1);
        const int firstRow = steep ? left_ : top_, lastRow = (steep ? right_ : bottom_) - 1;
        const Pair pair(color);
        int i = lo;
        // The pattern of a dashed line runs from its first column, in the clip or not.
        for (int c = floorInt(x1); c < lo; ++c)
            gate.skip();
        for (; i < whole && i <= hi; ++i)
            if (!gate.skip()) column(i);
        // The centre's height steps by the slope from column to column, in 32-bit fractions
        // of a pixel, and the ink splits by its top 16 bits.
        constexpr double kOne = 4294967296.0;
        std::int64_t at = nearest64((y1 + slope * (i + 0.5 - x1) - 0.5) * kOne);
        const std::int64_t step = nearest64(slope * kOne);
        const std::int64_t ink = nearest64(weight * 65536);
        constexpr std::int64_t kHalf = std::int64_t(1) << 31;
        for (; i <= wholeEnd; ++i, at += step) {
            if (gate.skip()) continue;
            const int row = static_cast<int>(at >> 32);
            const std::int64_t f = static_cast<std::uint32_t>(at) >> 16;
            const int far = static_cast<int>((ink * f + kHalf) >> 32);
            const int near = static_cast<int>((ink * (65536 - f) + kHalf) >> 32);
            if (row < firstRow || row > lastRow) {
                column(i);
            } else if (steep) {
                auto* p = reinterpret_cast<std::uint32_t*>(bits_ + i * stride_) + row;
                pair.blend(p, p + 1, near, far);
            } else {
                auto* p = reinterpret_cast<std::uint32_t*>(bits_ + row * stride_) + i;
                pair.blend(p,
                           reinterpret_cast<std::uint32_t*>(reinterpret_cast<uchar*>(p) + stride_),
                           near, far);
            }
        }
        for (; i <= hi; ++i)
            if (!gate.skip()) column(i);
        return true;
    }

    // Two pixels blended with one colour at two strengths (0 to 256), as `lerp` blends
    // each: both at once where the processor has the lanes for it.
    class Pair {
      public:
        explicit Pair(std::uint32_t color) : color_(color) {
#ifdef __SSE2__
            src_ = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
#endif
        }
        void blend(std::uint32_t* p, std::uint32_t* q, int a, int b) const {
#ifdef __SSE2__
            const __m128i zero = _mm_setzero_si128();
            const __m128i dst =
                _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(*p)),
                                                     _mm_cvtsi32_si128(static_cast<int>(*q))),
                                  zero);
            __m128i w = _mm_cvtsi32_si128(a | (b << 16));
            w = _mm_unpacklo_epi16(w, w);
            w = _mm_unpacklo_epi32(w, w);  // a four times, then b four times
            const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), w);
            // Each lane at most 255 * 256: the sum fits, as in `lerp`.
            __m128i sum = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(src_, w), _mm_mullo_epi16(dst, keep)), 8);
            sum = _mm_packus_epi16(sum, sum);
            *p = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
            *q = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sum, 4)));
#else
            *p = lerp(*p, color_, static_cast<std::uint32_t>(a));
            *q = lerp(*q, color_, static_cast<std::uint32_t>(b));
#endif
        }

      private:
        std::uint32_t color_;
#ifdef __SSE2__
        __m128i src_;
#endif
    };

    // The nearest whole number, for values well within its range (the library's call
    // costs more than a short line's columns).
    static std::int64_t nearest64(double v) {
        const double h = v + 0.5;
        const auto i = static_cast<std::int64_t>(h);
        return i - (h < static_cast<double>(i));
    }
    // For values well within int's range.
    static int floorInt(double v) {
        const int i = static_cast<int>(v);
        return i - (v < i);
    }
    static int ceilInt(double v) {
        const int i = static_cast<int>(v);
        return i + (v > i);
    }
#ifdef __SSE2__
    // Four premultiplied pixels over four: s + d * (255 - alpha of s) / 255 in each channel,
    // rounded as `byteMul`; a clear pixel leaves d and an opaque one replaces it, as there.
    static void overFour(const std::uint32_t* src, std::uint32_t* dst) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
        const auto times = [&](__m128i d16, __m128i s16) {
            // The alpha of each pixel in its four lanes.
            __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            __m128i t = _mm_mullo_epi16(d16, _mm_sub_epi16(full, a));
            t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
            return _mm_srli_epi16(t, 8);
        };
        const __m128i lo = times(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        const __m128i hi = times(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_add_epi8(_mm_packus_epi16(lo, hi), s));
    }
#endif

    // Each channel times a / 255, rounded as the engine rounds it.
    static std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
        std::uint32_t t = (x & 0x00ff00ff) * a;
        t = ((t + ((t >> 8) & 0x00ff00ff) + 0x00800080) >> 8) & 0x00ff00ff;
        x = ((x >> 8) & 0x00ff00ff) * a;
        x = (x + ((x >> 8) & 0x00ff00ff) + 0x00800080) & 0xff00ff00;
        return x | t;
    }
    static std::uint32_t lerp(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
        const std::uint32_t keep = 256 - a;
        const std::uint32_t rb = ((src & 0x00ff00ff) * a + (dst & 0x00ff00ff) * keep) >> 8;
        const std::uint32_t ag = ((src >> 8) & 0x00ff00ff) * a + ((dst >> 8) & 0x00ff00ff) * keep;
        return (rb & 0x00ff00ff) | (ag & 0xff00ff00);
    }

    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;  // the clip, inclusive
    int width_ = 0, height_ = 0;                         // the image
    double dx_ = 0, dy_ = 0;
};

std::uint32_t opaquePixel(Rgb c) {
    return 0xff000000u | static_cast<std::uint32_t>(std::clamp(c.r, 0, 255)) << 16 |
           static_cast<std::uint32_t>(std::clamp(c.g, 0, 255)) << 8 |
           static_cast<std::uint32_t>(std::clamp(c.b, 0, 255));
}

}  // namespace

double RasterCost::total() const {
    return elements * kElementWeight + edges + area + rows * kTranslucentRowWeight;
}

RasterCost rasterCost(const std::vector<ResolvedElement>& elements, double scale,
                      const QRectF& visible) {
    RasterCost cost;
    const double visibleArea = visible.width() * visible.height() * scale * scale;
    const double visibleRim = 2 * (visible.width() + visible.height()) * scale;
    for (const ResolvedElement& e : elements) {
        if (!visibleIn(e, visible)) continue;
        cost.elements += 1;
        const auto& g = e.geometry;
        const double width = e.filled ? 0 : e.width * scale;
        if (!e.filled && !(width > 0)) continue;  // nothing is stroked
        switch (e.kind) {
            case ElementKind::Line: {
                const double pad = std::abs(e.width) / 2;
                const QRectF r = visible.adjusted(-pad, -pad, pad, pad);
                const auto within = [&](double x, double y) {
                    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
                };
                // Most lines lie wholly in view: they need no clipping.
                const auto s = within(g[0], g[1]) && within(g[2], g[3])
                                   ? std::optional<Segment>(Segment{g[0], g[1], g[2], g[3]})
                                   : clipSegment(g[0], g[1], g[2], g[3], r.left(), r.top(),
                                                 r.right(), r.bottom());
                if (!s) break;
                const double dx = s->x2 - s->x1, dy = s->y2 - s->y1;
                const double squared = dx * dx + dy * dy;
                const double length =
                    (std::isfinite(squared) ? std::sqrt(squared) : std::hypot(dx, dy)) * scale;
                cost.edges += 2 * length * kEdgeWeight;
                cost.area += std::min(length * width, visibleArea) * kLineAreaWeight;
                if (e.opacity < 1) cost.rows += std::abs(s->y2 - s->y1) * scale + width;
                if (e.dash) {
                    // Every dash is a shape of its own.
                    const double period = ((*e.dash)[0] + (*e.dash)[1]) * scale;
                    if (period > 0) cost.elements += std::min(length / period, kMaxDashes);
                }
                break;
            }
            case ElementKind::Circle: {
                const double rim = std::min(2 * M_PI * g[2] * scale, visibleRim);
                if (e.filled) {
                    cost.edges += rim * kFilledRimWeight;
                    cost.area +=
                        std::min(M_PI * g[2] * g[2] * scale * scale, visibleArea) * kFillAreaWeight;
                } else {
                    cost.edges += 2 * rim * kStrokedCurveWeight;
                    cost.area += std::min(rim * width, visibleArea) * kCurveAreaWeight;
                }
                break;
            }
            case ElementKind::Rect: {
                const double rim = std::min(2 * (g[2] + g[3]) * scale, visibleRim);
                if (e.filled) {
                    cost.edges += rim * kEdgeWeight;
                    cost.area +=
                        std::min(g[2] * g[3] * scale * scale, visibleArea) * kFillAreaWeight;
                } else {
                    cost.edges += 2 * rim * kEdgeWeight;
                    cost.area += std::min(rim * width, visibleArea) * kLineAreaWeight;
                }
                break;
            }
        }
    }
    return cost;
}

RasterCostBound rasterCostBound(const std::vector<ResolvedElement>& elements) {
    // Each element's part of rasterCost with the visible part's limits left out (a segment
    // clipped to it is no longer than the whole one, a rim or an area capped by it no
    // larger), none of it below nothing: an element out of view adds nothing there.
    RasterCostBound bound{0, 0, 0};
    for (const ResolvedElement& e : elements) {
        double count = 1, edges = 0, area = 0, rows = 0;  // per pixel or square pixel
        const auto& g = e.geometry;
        const double width = e.filled ? 0 : e.width;
        if (e.filled || width > 0) {
            switch (e.kind) {
                case ElementKind::Line: {
                    const double dx = g[2] - g[0], dy = g[3] - g[1];
                    const double squared = dx * dx + dy * dy;
                    const double length =
                        std::isfinite(squared) ? std::sqrt(squared) : std::hypot(dx, dy);
                    edges = 2 * length * kEdgeWeight;
                    area = length * width * kLineAreaWeight;
                    if (e.opacity < 1) rows = std::abs(g[3] - g[1]) + width;
                    if (e.dash) {
                        const double period = (*e.dash)[0] + (*e.dash)[1];
                        if (period > 0) count += std::min(length / period, kMaxDashes);
                    }
                    break;
                }
                case ElementKind::Circle: {
                    const double rim = 2 * M_PI * g[2];
                    if (e.filled) {
                        edges = rim * kFilledRimWeight;
                        area = M_PI * g[2] * g[2] * kFillAreaWeight;
                    } else {
                        edges = 2 * rim * kStrokedCurveWeight;
                        area = rim * width * kCurveAreaWeight;
                    }
                    break;
                }
                case ElementKind::Rect: {
                    const double rim = 2 * (g[2] + g[3]);
                    if (e.filled) {
                        edges = rim * kEdgeWeight;
                        area = g[2] * g[3] * kFillAreaWeight;
                    } else {
                        edges = 2 * rim * kEdgeWeight;
                        area = rim * width * kLineAreaWeight;
                    }
                    break;
                }
            }
        }
        // Not std::max: a part that is not a number must reach the sum, so that the bound
        // settles nothing.
        const auto atLeastNothing = [](double v) { return v < 0 ? 0.0 : v; };
        bound.fixed += count * kElementWeight;
        bound.perPx += atLeastNothing(edges) + atLeastNothing(rows) * kTranslucentRowWeight;
        bound.perPxSquared += atLeastNothing(area);
    }
    return bound;
}

std::optional<std::string> rasterRefusal(const std::vector<ResolvedElement>& elements, double scale,
                                         const QRectF& visible) {
    if (rasterCost(elements, scale, visible).total() <= kRasterBudget) return std::nullopt;
    return kTooMuchToPaintMessage;
}

bool paintElements(QPainter& painter, const std::vector<ResolvedElement>& elements, double scale,
                   const QRectF& visible, PaintStats* stats, LinePath path, Budget budget) {
    if (budget == Budget::Check && rasterRefusal(elements, scale, visible)) return false;
    PaintStats counted;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool toPixels = drawsToPixels(painter);
    std::optional<DirectPixels> direct;
    if (path == LinePath::Direct) direct = DirectPixels::of(painter);
    std::vector<QLineF> lines;
    std::size_t i = 0;
    while (i < elements.size()) {
        // A run of elements drawn with the same pen and brush.
        std::size_t end = i + 1;
        while (end < elements.size() && drawnAlike(elements[i], elements[end]))
            ++end;
        const ResolvedElement& first = elements[i];
        const bool smallDiscs = first.kind == ElementKind::Circle && first.filled &&
                                first.geometry[2] * scale <= kMaxStampRadius;
        // Dashed lines are drawn one by one so that each starts its pattern afresh.
        if (first.kind == ElementKind::Line && !first.dash) {
            // Horizontal and vertical lines with butt caps are exactly rectangles, which
            // the raster engine fills in half the time it strokes them.
            const double w = std::min(first.width, kMaxPenWidthPx / scale);
            const bool asRects = w > 0 && toPixels;
            const QColor color = toQColor(first.color, first.opacity);
            const std::uint32_t pixel = opaquePixel(first.color);
            const double alpha =
                std::isfinite(first.opacity) ? std::clamp(first.opacity, 0.0, 1.0) : 1.0;
            const auto fill = [&](const QRectF& r) {
                if (direct)
                    direct->fillRect(r.left() + direct->dx(), r.top() + direct->dy(),
                                     r.right() + direct->dx(), r.bottom() + direct->dy(), pixel,
                                     alpha);
                else
                    painter.fillRect(r, color);
            };
            lines.clear();
            for (std::size_t k = i; k < end; ++k) {
                const auto& g = elements[k].geometry;
                if (!visibleIn(elements[k], visible)) continue;
                if (asRects && (g[0] == g[2] || g[1] == g[3])) ++counted.filledAsRects;
                if (asRects && g[0] == g[2])
                    fill(QRectF((g[0] - w / 2) * scale, std::min(g[1], g[3]) * scale, w * scale,
                                std::abs(g[3] - g[1]) * scale));
                else if (asRects && g[1] == g[3])
                    fill(QRectF(std::min(g[0], g[2]) * scale, (g[1] - w / 2) * scale,
                                std::abs(g[2] - g[0]) * scale, w * scale));
                else
                    lines.emplace_back(g[0] * scale, g[1] * scale, g[2] * scale, g[3] * scale);
            }
            const QPen pen = strokePen(first, scale);
            if (direct && pen.style() == Qt::SolidLine && pen.widthF() <= 1) {
                // The engine draws such a pen as a line a pixel wide, its ink times the width
                // in 256ths.
                const double ink = alpha * std::floor(256 * pen.widthF()) / 256;
                std::vector<QLineF> far;
                for (const QLineF& l : lines)
                    if (!direct->thinLine(l.x1() + direct->dx(), l.y1() + direct->dy(),
                                          l.x2() + direct->dx(), l.y2() + direct->dy(), pixel, ink))
                        far.push_back(l);
                counted.rasterised += lines.size() - far.size();
                counted.stroked += far.size();
                painter.setPen(pen);
                painter.drawLines(far.data(), static_cast<int>(far.size()));
            } else if (first.opacity < 1 && lines.size() >= kMinLayerRun &&
                       pen.style() != Qt::NoPen && parallelAndApart(lines, pen.widthF()) &&
                       drawLayered(painter, lines, pen,
                                   QRectF(visible.topLeft() * scale, visible.size() * scale))) {
                counted.layered += lines.size();
            } else {
                counted.stroked += lines.size();
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawLines(lines.data(), static_cast<int>(lines.size()));
            }
        } else if (first.kind == ElementKind::Line && direct) {
            // Dashed lines of a pixel or less are laid into the pixels as the engine dashes
            // them, and the dashes of a horizontal or vertical line wider than a pixel are
            // the butt-ended rectangles the engine strokes, both at a fraction of the cost
            // (a calligraphy page's dotted rows were a third of its paint). Other slanted
            // lines and lines of too many dashes keep the engine.
            const QPen pen = strokePen(first, scale);
            const QList<qreal> pattern = pen.dashPattern();
            const bool twoPart = pen.style() == Qt::CustomDashLine && pattern.size() == 2;
            const bool dashed = twoPart && pen.widthF() > 1;
            // The engine lays a pen of a pixel or less a pixel wide, its ink scaled by the
            // width, and reads its dash pattern in pixels rather than widths.
            const bool thin = twoPart && pen.widthF() <= 1;
            const double on = dashed ? std::max(pattern[0], 0.0) * pen.widthF() : 0;
            const double period = dashed ? on + std::max(pattern[1], 0.0) * pen.widthF() : 0;
            const double half = pen.widthF() / 2;
            const std::uint32_t pixel = opaquePixel(first.color);
            const double alpha =
                std::isfinite(first.opacity) ? std::clamp(first.opacity, 0.0, 1.0) : 1.0;
            for (std::size_t k = i; k < end; ++k) {
                const ResolvedElement& e = elements[k];
                if (!visibleIn(e, visible)) continue;
                const auto& g = e.geometry;
                const double x1 = g[0] * scale + direct->dx(), y1 = g[1] * scale + direct->dy();
                const double x2 = g[2] * scale + direct->dx(), y2 = g[3] * scale + direct->dy();
                if (thin && direct->thinDashedLine(x1, y1, x2, y2, pixel,
                                                   alpha * std::floor(256 * pen.widthF()) / 256,
                                                   pattern[0], pattern[1])) {
                    ++counted.rasterised;
                    continue;
                }
                const bool across = g[1] == g[3], down = g[0] == g[2];
                const double length = across ? std::abs(x2 - x1) : std::abs(y2 - y1);
                if (!(period > 0) || !(across || down) || !(length / period < kMaxDashes / 2)) {
                    ++counted.oneByOne;
                    paintOne(painter, e, scale);
                    continue;
                }
                ++counted.filledAsRects;
                // Dashes start at the line's first end.
                const double sign = across ? (x2 < x1 ? -1 : 1) : (y2 < y1 ? -1 : 1);
                for (double from = 0; from < length; from += period) {
                    const double to = std::min(from + on, length);
                    if (!(to > from)) continue;
                    if (across) {
                        const double a = x1 + sign * from, b = x1 + sign * to;
                        direct->fillRect(std::min(a, b), y1 - half, std::max(a, b), y1 + half,
                                         pixel, alpha);
                    } else {
                        const double a = y1 + sign * from, b = y1 + sign * to;
                        direct->fillRect(x1 - half, std::min(a, b), x1 + half, std::max(a, b),
                                         pixel, alpha);
                    }
                }
            }
        } else if (smallDiscs && toPixels && end - i >= kMinStampRun) {
            const DiscStamps stamps(first.geometry[2] * scale, toQColor(first.color));
            if (direct) {
                // Straight into the pixels: the engine's blend of one small image costs
                // several times the blend itself.
                for (std::size_t k = i; k < end; ++k) {
                    const ResolvedElement& e = elements[k];
                    if (!visibleIn(e, visible)) continue;
                    ++counted.stamped;
                    QPoint at;
                    const QImage& stamp = stamps.pick(e.geometry[0] * scale + direct->dx(),
                                                      e.geometry[1] * scale + direct->dy(), at);
                    direct->stamp(stamp, at);
                }
                i = end;
                continue;
            }
            const QTransform device = painter.deviceTransform();
            painter.save();
            painter.setWorldTransform(QTransform());  // now page pixels are device pixels
            for (std::size_t k = i; k < end; ++k) {
                const ResolvedElement& e = elements[k];
                if (!visibleIn(e, visible)) continue;
                ++counted.stamped;
                stamps.draw(painter, e.geometry[0] * scale + device.dx(),
                            e.geometry[1] * scale + device.dy());
            }
            painter.restore();
        } else {
            for (std::size_t k = i; k < end; ++k)
                if (visibleIn(elements[k], visible)) {
                    ++counted.oneByOne;
                    paintOne(painter, elements[k], scale);
                }
        }
        i = end;
    }
    painter.restore();
    if (stats) *stats += counted;
    return true;
}

QColor paperColor(const Page& page) {
    const auto paper = paperFill(page);
    return paper ? toQColor(parseHexColor(*paper)) : QColor(Qt::transparent);
}

void paintPageThumbnail(QPainter& painter, const Page& page, const QRectF& box) {
    const PageSize size = pageSize(page);
    const double scale = std::min(box.width() / size.width, box.height() / size.height);
    if (!(scale > 0)) return;
    const QRectF sheet(0, 0, size.width * scale, size.height * scale);
    painter.save();
    painter.translate(box.center() - sheet.center());
    painter.fillRect(sheet, paperColor(page));
    const double weight = page.lineWeight() * kThumbnailWeightFactor;
    if (const auto prims = buildPage(page, size, weight)) {
        painter.setClipRect(sheet, Qt::IntersectClip);
        paintElements(painter, resolvePrimitives(*prims, page.ink(), weight), scale,
                      QRectF(0, 0, size.width, size.height));
    }
    painter.restore();
}

bool paintPage(QPainter& painter, const Page& page, double scale, const QRectF& visible,
               std::string* reason) {
    const PageSize size = pageSize(page);
    painter.fillRect(QRectF(0, 0, size.width * scale, size.height * scale), paperColor(page));
    const auto prims = buildPage(page, size, page.lineWeight());
    if (!prims) {
        if (reason) *reason = kTooDenseMessage;
        return false;
    }
    if (!paintElements(painter, resolvePrimitives(*prims, page.ink(), page.lineWeight()), scale,
                       visible)) {
        if (reason) *reason = kTooMuchToPaintMessage;
        return false;
    }
    return true;
}

PageImage renderPageImage(const Page& page, double pxPerMm) {
    PageImage result;
    const PageSize size = pageSize(page);
    const double w = std::round(size.width * pxPerMm), h = std::round(size.height * pxPerMm);
    if (!(w >= 1 && h >= 1 && w * h <= kMaxImagePixels)) {
        result.error = "the image would be too large";
        return result;
    }
    // Refused before the image is made: at the highest resolutions it takes half a gigabyte.
    const auto prims = buildPage(page, size, page.lineWeight());
    if (!prims) {
        result.error = kTooDenseMessage;
        return result;
    }
    const auto elements = resolvePrimitives(*prims, page.ink(), page.lineWeight());
    const QRectF sheet(0, 0, size.width, size.height);
    if (auto refusal = rasterRefusal(elements, pxPerMm, sheet)) {
        result.error = std::move(*refusal);
        return result;
    }
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        result.error = "not enough memory for the image";
        return result;
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, size.width * pxPerMm, size.height * pxPerMm),
                         paperColor(page));
        paintElements(painter, elements, pxPerMm, sheet);
    }
    result.image = std::move(image);
    return result;
}

std::optional<std::string> pagePng(const Page& page, double dpi, std::string* error) {
    PageImage drawn = renderPageImage(page, dpi / 25.4);
    if (drawn.image.isNull()) {
        if (error) *error = drawn.error;
        return std::nullopt;
    }
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    drawn.image.setDotsPerMeterX(dotsPerMetre);
    drawn.image.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!drawn.image.save(&buffer, "PNG")) {
        if (error) *error = "the PNG could not be encoded";
        return std::nullopt;
    }
    drawn.image = QImage();  // the pixels go before the bytes are copied
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace velmo
