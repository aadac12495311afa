#include "render/qt/painter.hpp"

#include <QBuffer>
#include <QPaintEngine>
#include <QPen>

#include <algorithm>
#include <cctype>
#include <cmath>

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
    static constexpr int kPhases = 4;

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
                stamps_[py * kPhases + px] = std::move(img);
            }
        }
    }

    // Blends the disc centred on device pixel position (x, y).
    void draw(QPainter& painter, double x, double y) const {
        const auto place = [&](double v, int& origin) {
            const double t = (v - centre_) * kPhases;
            const double q = std::floor(t + 0.5);
            origin = static_cast<int>(std::floor(q / kPhases));
            return static_cast<int>(q - double(origin) * kPhases);
        };
        int ox = 0, oy = 0;
        const int px = place(x, ox), py = place(y, oy);
        painter.drawImage(QPoint(ox, oy), stamps_[py * kPhases + px]);
    }

  private:
    double radius_ = 0, pad_ = 1, centre_ = 0;
    QImage stamps_[kPhases * kPhases];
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
                const auto s =
                    clipSegment(g[0], g[1], g[2], g[3], r.left(), r.top(), r.right(), r.bottom());
                if (!s) break;
                const double length = std::hypot(s->x2 - s->x1, s->y2 - s->y1) * scale;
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

std::optional<std::string> rasterRefusal(const std::vector<ResolvedElement>& elements, double scale,
                                         const QRectF& visible) {
    if (rasterCost(elements, scale, visible).total() <= kRasterBudget) return std::nullopt;
    return kTooMuchToPaintMessage;
}

bool paintElements(QPainter& painter, const std::vector<ResolvedElement>& elements, double scale,
                   const QRectF& visible, PaintStats* stats) {
    if (rasterRefusal(elements, scale, visible)) return false;
    PaintStats counted;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool toPixels = drawsToPixels(painter);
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
            lines.clear();
            for (std::size_t k = i; k < end; ++k) {
                const auto& g = elements[k].geometry;
                if (!visibleIn(elements[k], visible)) continue;
                if (asRects && (g[0] == g[2] || g[1] == g[3])) ++counted.filledAsRects;
                if (asRects && g[0] == g[2])
                    painter.fillRect(QRectF((g[0] - w / 2) * scale, std::min(g[1], g[3]) * scale,
                                            w * scale, std::abs(g[3] - g[1]) * scale),
                                     color);
                else if (asRects && g[1] == g[3])
                    painter.fillRect(QRectF(std::min(g[0], g[2]) * scale, (g[1] - w / 2) * scale,
                                            std::abs(g[2] - g[0]) * scale, w * scale),
                                     color);
                else
                    lines.emplace_back(g[0] * scale, g[1] * scale, g[2] * scale, g[3] * scale);
            }
            const QPen pen = strokePen(first, scale);
            if (first.opacity < 1 && lines.size() >= kMinLayerRun && pen.style() != Qt::NoPen &&
                parallelAndApart(lines, pen.widthF()) &&
                drawLayered(painter, lines, pen,
                            QRectF(visible.topLeft() * scale, visible.size() * scale))) {
                counted.layered += lines.size();
            } else {
                counted.stroked += lines.size();
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawLines(lines.data(), static_cast<int>(lines.size()));
            }
        } else if (smallDiscs && toPixels && end - i >= kMinStampRun) {
            const DiscStamps stamps(first.geometry[2] * scale, toQColor(first.color));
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
