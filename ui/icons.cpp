/*
 * Builds a fixed table of named line drawings, each a function that adds shapes to one path to be
 * stroked and one to be filled, in a square design box, with the pen settings to draw them.
 * paintIcon looks a name up, builds both paths afresh, scales the design box uniformly to the
 * target and centres it, then fills and strokes in a single colour. iconImage paints one icon into
 * a transparent image at a device pixel ratio. The brand icon is drawn separately in its own
 * 32-unit space, at five sizes that are gathered into a QIcon.
 */
#include "ui/icons.hpp"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <initializer_list>

namespace velmo::ui {

namespace {

// One icon: the build function places shapes in design coordinates from 0 to `box`, and the pen
// width is in the same units, so it grows and shrinks with the icon.
struct Drawing {
    double box = 24;      // the drawing's square box
    // With 0, paintIcon skips stroking even if the build added to the stroke path.
    double stroke = 1.2;  // 0: filled shapes only
    bool roundCaps = false;
    bool roundJoins = false;
    // Multiplied into the painter's existing opacity, not set over it.
    double opacity = 1;
    std::function<void(QPainterPath& strokes, QPainterPath& fills)> build;
};

// Each call starts a new subpath, so consecutive lines are never joined and get caps at both ends
// rather than joins.
void line(QPainterPath& p, double x1, double y1, double x2, double y2) {
    p.moveTo(x1, y1);
    p.lineTo(x2, y2);
}

// The defaults span x 3 to 21, leaving a 3-unit margin inside a 24 box.
void hLines(QPainterPath& p, std::initializer_list<double> ys, double x1 = 3, double x2 = 21) {
    for (double y : ys)
        line(p, x1, y, x2, y);
}

// Adds a closed circle of radius r about (cx, cy), so it is meant for the fill path.
void dot(QPainterPath& p, double cx, double cy, double r) {
    p.addEllipse(QPointF(cx, cy), r, r);
}

// A polyline whose inner corners are rounded with radius r (a quadratic through each
// corner is indistinguishable from an arc at icon size).
void rounded(QPainterPath& p, std::initializer_list<QPointF> points, double r, bool closed) {
    // Needs at least two points: pts[0] is always read, and pts[1] too when closed. Example, dup's
    // open L (2,6),(2,14),(10,14) with r 1: move to (2,6), line to (2,13), curve with control
    // (2,14) to (3,14), then line to (10,14).
    const std::vector<QPointF> pts(points);
    // The point at distance d from a towards b, but never past the edge's midpoint, so two rounded
    // corners on a short edge do not overlap; a zero-length edge gives a itself.
    const auto towards = [](QPointF a, QPointF b, double d) {
        const QPointF v = b - a;
        const double len = std::hypot(v.x(), v.y());
        return len == 0 ? a : a + v * (std::min(d, len / 2) / len);
    };
    const std::size_t n = pts.size();
    if (closed) {
        p.moveTo(towards(pts[0], pts[1], r));
    } else {
        p.moveTo(pts[0]);
    }
    // Open paths round only the inner corners 1..n-2 and keep their ends sharp; closed ones run i
    // up to n so pts[0] is rounded too, with i % n wrapping back to it and the last curve ending
    // where the path began.
    for (std::size_t i = 1; i < (closed ? n + 1 : n - 1); ++i) {
        const QPointF corner = pts[i % n];
        const QPointF before = pts[i - 1], after = pts[(i + 1) % n];
        p.lineTo(towards(corner, before, r));
        p.quadTo(corner, towards(corner, after, r));
    }
    if (closed)
        p.closeSubpath();
    else
        p.lineTo(pts[n - 1]);
}

// Built once, on first call, as a function-local static, whose initialisation C++ runs once even
// with several threads; each entry is aggregate-initialised in the order box, stroke, roundCaps,
// roundJoins, opacity, build.
const QHash<QString, Drawing>& drawings() {
    static const QHash<QString, Drawing> table = [] {
        QHash<QString, Drawing> t;
        t["blank"] = {24,
                      1.2,
                      false,
                      false,
                      1,
                      [](QPainterPath& s, QPainterPath&) {
                          s.addRoundedRect(QRectF(4, 3, 16, 18), 1, 1); }};
        // Three lines each way at 8, 12 and 16 split 3..21 into a four-by-four grid of cells.
        t["grid"] = {24, 1.4, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                         for (double v : {8, 12, 16}) {
                             line(s, 3, v, 21, v);
                             line(s, v, 3, v, 21);
                         }
                     }};
        t["lineSingle"] = {24,    1.4,
                           false, false,
                           1,     [](QPainterPath& s, QPainterPath&) { hLines(s, {7, 12, 17}); }};
        t["lineDouble"] = {
            24,    1.2, false,
            false, 1,   [](QPainterPath& s, QPainterPath&) { hLines(s, {6, 8, 14, 16}); }};
        // Stroke 0: only the fill path is drawn, four rows by five columns of dots.
        t["dots"] = {24, 0, false, false, 1, [](QPainterPath&, QPainterPath& f) {
                         for (double y : {5, 9, 13, 17})
                             for (double x : {5, 9, 13, 17, 21})
                                 dot(f, x, y, 0.9);
                     }};
        t["iso"] = {24, 1.2, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                        line(s, 12, 3, 12, 21);
                        line(s, 3, 7.5, 21, 16.5);
                        line(s, 3, 16.5, 21, 7.5);
                    }};
        // Drawn as one closed subpath, so the round joins soften all six corners of the hexagon.
        t["hex"] = {24, 1.4, false, true, 1, [](QPainterPath& s, QPainterPath&) {
                        s.moveTo(12, 3.5);
                        for (QPointF q : {QPointF(19.4, 7.8), QPointF(19.4, 16.2),
                                          QPointF(12, 20.5), QPointF(4.6, 16.2), QPointF(4.6, 7.8)})
                            s.lineTo(q);
                        s.closeSubpath();
                    }};
        t["polar"] = {24, 1.1, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                          for (double r : {3, 6, 9})
                              s.addEllipse(QPointF(12, 12), r, r);
                          line(s, 12, 3, 12, 21);
                          line(s, 3, 12, 21, 12);
                          line(s, 5, 5, 19, 19);
                          line(s, 19, 5, 5, 19);
                      }};
        // Four lines from the corners meet at the filled dot in the centre, over a horizontal and
        // a vertical through it.
        t["persp1"] = {
            24, 1.2, false, false, 1, [](QPainterPath& s, QPainterPath& f) {
                dot(f, 12, 12, 1.2);
                for (QPointF c : {QPointF(3, 3), QPointF(21, 3), QPointF(3, 21), QPointF(21, 21)})
                    line(s, c.x(), c.y(), 12, 12);
                line(s, 3, 12, 21, 12);
                line(s, 12, 3, 12, 21);
            }};
        // An outer and an inner square joined corner to corner by four diagonals.
        t["persp1Room"] = {24, 1.2, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                               s.addRect(QRectF(3, 3, 18, 18));
                               s.addRect(QRectF(9, 9, 6, 6));
                               line(s, 3, 3, 9, 9);
                               line(s, 21, 3, 15, 9);
                               line(s, 3, 21, 9, 15);
                               line(s, 21, 21, 15, 15);
                           }};
        // Two filled dots at the ends of the horizontal, each sending two lines towards the far
        // side.
        t["persp2"] = {24, 1.2, false, false, 1, [](QPainterPath& s, QPainterPath& f) {
                           dot(f, 3, 12, 1.1);
                           dot(f, 21, 12, 1.1);
                           line(s, 3, 12, 21, 12);
                           line(s, 3, 12, 18, 4);
                           line(s, 3, 12, 18, 26);
                           line(s, 21, 12, 6, 4);
                           line(s, 21, 12, 6, 26);
                       }};
        // Two dots on the line y 9 and a third below at (12, 22), with lines from each towards the
        // others' side.
        t["persp3"] = {24, 1.2, false, false, 1, [](QPainterPath& s, QPainterPath& f) {
                           dot(f, 3, 9, 0.9);
                           dot(f, 21, 9, 0.9);
                           dot(f, 12, 22, 0.9);
                           line(s, 3, 9, 21, 9);
                           line(s, 3, 9, 17, 22);
                           line(s, 21, 9, 7, 22);
                           line(s, 12, 22, 8, 5);
                           line(s, 12, 22, 16, 5);
                       }};
        // Four 8 by 6 frames in a two-by-two grid, then two text lines, the second shorter.
        t["storyboard"] = {
            24, 1.2, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                for (QPointF o : {QPointF(3, 3), QPointF(13, 3), QPointF(3, 11), QPointF(13, 11)})
                    s.addRect(QRectF(o, QSizeF(8, 6)));
                line(s, 3, 19, 21, 19);
                line(s, 3, 21, 15, 21);
            }};
        // Only the ruling is built here; paintIcon adds the slanted strokes afterwards, with a
        // finer pen and lower opacity.
        t["caligrafia"] = {
            24,    1.1, false,
            false, 1,   [](QPainterPath& s, QPainterPath&) {
                               hLines(s, {6, 9, 12, 15}); }};
        // Nine lines, a group of five (4..12) and a group of four (16..22); the 0.9 pen keeps the
        // 2-unit gaps open.
        t["pentagrama"] = {24,
                           0.9,
                           false,
                           false,
                           1,
                           [](QPainterPath& s, QPainterPath&) {
                               hLines(s, {4, 6, 8, 10, 12, 16, 18, 20, 22}); }};
        // The button glyphs from here on use a 16 box; round caps end the plus's arms.
        t["plus"] = {16, 1.6, true, false, 1, [](QPainterPath& s, QPainterPath&) {
                         line(s, 8, 3, 8, 13);
                         line(s, 3, 8, 13, 8);
                     }};
        t["dup"] = {16, 1.4, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                        s.addRoundedRect(QRectF(4, 2, 8, 10), 1, 1);
                        // The page behind, as an open L rounded at its one inner corner.
                        rounded(s, {QPointF(2, 6), QPointF(2, 14), QPointF(10, 14)}, 1, false);
                    }};
        t["trash"] = {
            16, 1.4, false, false, 1, [](QPainterPath& s, QPainterPath&) {
                // Lid line at y 4, the handle as an open rounded U above it, and the body as a U
                // narrowing from 7 units wide at the top to 5.4 at the bottom.
                line(s, 3, 4, 13, 4);
                rounded(s, {QPointF(6, 4), QPointF(6, 2), QPointF(10, 2), QPointF(10, 4)}, 1,
                        false);
                rounded(s, {QPointF(4.5, 4), QPointF(5.3, 14), QPointF(10.7, 14), QPointF(11.5, 4)},
                        1, false);
            }};
        // The arrowhead is a separate two-segment subpath, so the round joins and caps shape its
        // point and ends.
        t["download"] = {16, 1.4, true, true, 1, [](QPainterPath& s, QPainterPath&) {
                             line(s, 8, 2, 8, 10);
                             s.moveTo(5, 7);
                             s.lineTo(8, 10);
                             s.lineTo(11, 7);
                             line(s, 3, 13, 13, 13);
                         }};
        t["folder"] = {16, 1.4, false, true, 1, [](QPainterPath& s, QPainterPath&) {
                           // Closed, so all six corners, the tab's step from (6, 3.5) to (7.5, 5)
                           // included, are rounded with radius 1.
                           rounded(s,
                                   {QPointF(2, 3.5), QPointF(6, 3.5), QPointF(7.5, 5),
                                    QPointF(14, 5), QPointF(14, 13), QPointF(2, 13)},
                                   1, true);
                       }};
        // A 9-unit box, and opacity 0.6 draws it fainter than the colour passed in.
        t["chevron-down"] = {9, 1.4, true, true, 0.6, [](QPainterPath& s, QPainterPath&) {
                                 s.moveTo(2, 3.5);
                                 s.lineTo(4.5, 6);
                                 s.lineTo(7, 3.5);
                             }};
        return t;
    }();
    return table;
}

}  // namespace

bool hasIcon(const QString& name) {
    return drawings().contains(name);
}

// Example: a 32 by 20 box gives scale 20/24 ≈ 0.83; the design box then covers 20 by 20, and the
// centre (16, 10) minus (10, 10) places it at (6, 0), centred along the wider side.
void paintIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color) {
    const auto it = drawings().constFind(name);
    // An unknown name or an empty box returns before save, leaving the painter untouched.
    if (it == drawings().constEnd() || box.isEmpty()) return;
    const Drawing& d = *it;
    QPainterPath strokes, fills;
    // The paths are rebuilt on every paint; nothing is cached.
    d.build(strokes, fills);
    const double scale = std::min(box.width(), box.height()) / d.box;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center() - QPointF(d.box, d.box) * scale / 2);
    // Scaling the painter rather than the paths scales the pen widths too: stroke 1.2 at scale
    // 0.83 draws about 1 pixel.
    painter.scale(scale, scale);
    painter.setOpacity(painter.opacity() * d.opacity);
    // Fills go first so that strokes lie over them.
    if (!fills.isEmpty()) painter.fillPath(fills, color);
    if (d.stroke > 0 && !strokes.isEmpty()) {
        QPen pen(color, d.stroke);
        pen.setCapStyle(d.roundCaps ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(d.roundJoins ? Qt::RoundJoin : Qt::MiterJoin);
        painter.strokePath(strokes, pen);
    }
    // Still inside save, so the slants use the icon's transform; their 0.6 opacity stacks on the
    // drawing's own.
    if (name == "caligrafia") {
        // The slant strokes are finer and lighter than the ruling.
        QPainterPath slants;
        for (double x : {6, 10, 14, 18})
            line(slants, x, 14, x + 2, 8);
        painter.setOpacity(painter.opacity() * 0.6);
        painter.strokePath(slants, QPen(color, 0.7));
    }
    painter.restore();
}

QImage iconImage(const QString& name, int size, const QColor& color, double dpr) {
    // The pixel size is the logical size times dpr; with the ratio set, the painter works in
    // logical units, so a 16-pixel icon at dpr 2 is 32 by 32 pixels yet painted into the rect
    // 0..16.
    QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // Filled transparent first, since a new image's pixels are not initialised.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIcon(painter, name, QRectF(0, 0, size, size), color);
    return image;
}

// Drawn in a 32-unit space scaled to `size`, with no device pixel ratio: a rounded tile, a framed
// 14-unit square in its middle, and two lines crossing at (16, 16).
QImage brandIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xed, 0xe5, 0xd3));
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 7, 7);
    const QColor ink(0x2a, 0x26, 0x20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.5));
    p.drawRoundedRect(QRectF(9, 9, 14, 14), 2.5, 2.5);
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(5, 16), QPointF(27, 16));
    p.drawLine(QPointF(16, 5), QPointF(16, 27));
    return image;
}

// Each size is drawn on its own, so lines are antialiased for that size rather than resampled from
// one image.
std::vector<QImage> applicationIconImages() {
    std::vector<QImage> images;
    for (int size : {16, 32, 48, 128, 256})
        images.push_back(brandIcon(size));
    return images;
}

// Pixmaps are made here, which the header keeps to the interface thread; QIcon then chooses among
// the sizes it holds.
QIcon iconOf(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon applicationIcon() {
    return iconOf(applicationIconImages());
}

}  // namespace velmo::ui
