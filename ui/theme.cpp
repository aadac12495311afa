#include "ui/theme.hpp"

#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmo::ui {

QColor color(Token token) {
    switch (token) {
        case Token::Bg:
            return QColor(0xed, 0xe5, 0xd3);
        case Token::Bg2:
            return QColor(0xf5, 0xef, 0xe0);
        case Token::Panel:
            return QColor(0xfa, 0xf7, 0xee);
        case Token::Panel2:
            return QColor(0xf3, 0xec, 0xdc);
        case Token::Ink:
            return QColor(0x2a, 0x26, 0x20);
        case Token::Ink2:
            return QColor(0x5e, 0x56, 0x4a);
        case Token::Ink3:
            return QColor(0x96, 0x8b, 0x78);
        case Token::Line:
            return QColor(42, 38, 32, qRound(0.12 * 255));
        case Token::Line2:
            return QColor(42, 38, 32, qRound(0.06 * 255));
        case Token::Accent:
            return QColor(0xb8, 0x42, 0x1f);
        case Token::Accent2:
            return QColor(0xe3, 0xd5, 0xb0);
        case Token::Danger:
            return QColor(0x8f, 0x23, 0x1a);
    }
    return Qt::black;
}

namespace {

QString css(Token token) {
    const QColor c = color(token);
    if (c.alpha() == 255) return c.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

QStringList families(Face face) {
    switch (face) {
        case Face::Display:
            return {"Instrument Serif", "Times New Roman", "DejaVu Serif", "serif"};
        case Face::Mono:
            return {"JetBrains Mono", "DejaVu Sans Mono", "monospace"};
        case Face::Ui:
            break;
    }
    return {"Geist", "Helvetica Neue", "DejaVu Sans", "sans-serif"};
}

}  // namespace

QFont makeFont(const FontSpec& spec) {
    QFont f;
    f.setFamilies(families(spec.face));
    f.setStyleHint(spec.face == Face::Mono      ? QFont::Monospace
                   : spec.face == Face::Display ? QFont::Serif
                                                : QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(spec.px)));
    f.setWeight(static_cast<QFont::Weight>(spec.weight));
    f.setItalic(spec.italic);
    if (spec.letterSpacingEm != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacingEm * spec.px);
    if (spec.capitals) f.setCapitalization(QFont::AllUppercase);
    return f;
}

bool loadFonts() {
    bool all = true;
    int found = 0;
    QDirIterator it(":/fonts", {"*.ttf"});
    while (it.hasNext()) {
        ++found;
        if (QFontDatabase::addApplicationFont(it.next()) < 0) all = false;
    }
    return all && found > 0;
}

QString styleSheet() {
    QString s = R"(
QWidget#app-root { background: @bg; }
QWidget[class~="topbar"] { background: @bg; border-bottom: 1px solid @line; }
QWidget[class~="sidebar"], QWidget[class~="right"] { background: @bg2; }
QWidget[class~="sidebar"] { border-right: 1px solid @line; }
QWidget[class~="right"] { border-left: 1px solid @line; }
QWidget[class~="sidebar-head"] { border-bottom: 1px solid @line2; }
QWidget[class~="sidebar-foot"] { border-top: 1px solid @line2; }
QWidget[class~="stage-toolbar"] { background: @bg; border-bottom: 1px solid @line; }
QWidget[class~="right-tabs"] { background: @bg; border-bottom: 1px solid @line; }
QLabel { color: @ink; background: transparent; }
QLabel[class~="muted"] { color: @ink3; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }
QScrollBar::handle:vertical { background: @line; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QLineEdit { color: @ink; background: @panel; border: 1px solid @line; border-radius: 7px;
    selection-background-color: @accent2; selection-color: @ink; }
QLineEdit:focus { border-color: @ink3; }
QToolTip { color: @bg2; background: @ink; border: none; padding: 4px 6px; }
QMenuBar { background: @bg; color: @ink; }
QMenu { background: @panel; color: @ink; border: 1px solid @line; }
QMenu::item:selected { background: @panel2; }
QMenu::item:disabled { color: @ink3; }
)";
    const std::pair<const char*, Token> names[] = {
        {"@bg2", Token::Bg2},         {"@bg", Token::Bg},         {"@panel2", Token::Panel2},
        {"@panel", Token::Panel},     {"@ink2", Token::Ink2},     {"@ink3", Token::Ink3},
        {"@ink", Token::Ink},         {"@line2", Token::Line2},   {"@line", Token::Line},
        {"@accent2", Token::Accent2}, {"@accent", Token::Accent},
    };
    for (const auto& [name, token] : names)
        s.replace(QLatin1String(name), css(token));
    return s;
}

namespace {

// A rounded square, blurred, as nine slices: corners drawn as they are, edges stretched.
struct ShadowSlices {
    QImage image;
    int margin = 0;  // the blur's reach beyond the box
    int core = 0;    // the box's corner size inside the image
};

// The alpha of `source` (32-bit) blurred by a Gaussian of the given standard deviation.
// Made at the first paint. A shadow's box has few distinct rows (those of its rounded
// corners, the full ones between, the empty ones round it), so each distinct row is
// blurred along once, and each row of the result is a weighted sum of those: the paper's
// wide shadow costs a millisecond of the start instead of tens.
QImage blurredAlpha(const QImage& source, double sigma) {
    const int w = source.width(), h = source.height();
    const int reach = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<double> kernel(2 * reach + 1);
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    // The distinct rows of alpha, and which of them each row is.
    std::vector<std::vector<double>> rows;
    std::vector<std::size_t> rowOf(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        std::vector<double> row(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            row[x] = qAlpha(line[x]);
        const auto same = std::find(rows.begin(), rows.end(), row);
        rowOf[y] = static_cast<std::size_t>(same - rows.begin());
        if (same == rows.end()) rows.push_back(std::move(row));
    }
    // Each distinct row blurred along.
    std::vector<std::vector<double>> across(rows.size(), std::vector<double>(w));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int i = std::max(-reach, -x); i <= std::min(reach, w - 1 - x); ++i)
                a += rows[r][x + i] * kernel[i + reach];
            across[r][x] = a;
        }
    // Down: the rows within reach, gathered by which distinct row they are.
    QImage out(w, h, QImage::Format_ARGB32);
    std::vector<double> weight(rows.size()), line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(weight.begin(), weight.end(), 0.0);
        for (int i = std::max(-reach, -y); i <= std::min(reach, h - 1 - y); ++i)
            weight[rowOf[y + i]] += kernel[i + reach];
        std::fill(line.begin(), line.end(), 0.0);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (weight[r] != 0)
                for (int x = 0; x < w; ++x)
                    line[x] += across[r][x] * weight[r];
        auto* pixels = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            pixels[x] = qRgba(0, 0, 0, std::clamp(qRound(line[x]), 0, 255));
    }
    return out;
}

const ShadowSlices& shadowSlices(int radius, int blur, QRgb rgba) {
    static QHash<QString, ShadowSlices> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(radius).arg(blur).arg(rgba);
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    ShadowSlices s;
    s.margin = blur;
    // The middle of each edge must lie beyond the blur's reach (three standard deviations)
    // from the corners, or a wide blur of a small box fades to nothing.
    s.core = radius + 2 + (3 * blur + 1) / 2;
    const int size = 2 * s.margin + 2 * s.core + 1;
    QImage mask(size, size, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(s.margin, s.margin, 2 * s.core + 1, 2 * s.core + 1), radius,
                          radius);
    }
    // A CSS blur radius is twice the Gaussian's standard deviation.
    const QImage alpha = blurredAlpha(mask, std::max(0.5, blur / 2.0));
    s.image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(s.image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const int a = qRound(qAlpha(from[x]) * qAlpha(rgba) / 255.0);
            to[x] = qPremultiply(qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), a));
        }
    }
    return *cache.insert(key, std::move(s));
}

}  // namespace

void paintBoxShadow(QPainter& painter, const QRectF& box, double radius, double offsetY,
                    double blur, const QColor& color) {
    const double r = std::min({radius, box.width() / 2, box.height() / 2});
    const ShadowSlices& s = shadowSlices(static_cast<int>(std::lround(r)),
                                         static_cast<int>(std::lround(blur)), color.rgba());
    const QRectF outer =
        box.adjusted(-s.margin, -s.margin, s.margin, s.margin).translated(0, offsetY);
    const double m = s.margin + s.core;          // slice size in the image
    const double mid = s.image.width() - 2 * m;  // the one-pixel middle
    const double xs[] = {outer.left(), outer.left() + m, outer.right() - m, outer.right()};
    const double ys[] = {outer.top(), outer.top() + m, outer.bottom() - m, outer.bottom()};
    const double src[] = {0, m, m + mid, 2 * m + mid};
    if (xs[2] < xs[1] || ys[2] < ys[1]) return;  // smaller than its corners: not worth it
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1) {
                // The middle lies under the box, which covers it, but for the strip that the
                // offset moves out below it; filling all of it would cost a full fill.
                const double top = std::max(ys[1], box.bottom());
                if (ys[2] > top)
                    painter.drawImage(QRectF(xs[1], top, xs[2] - xs[1], ys[2] - top), s.image,
                                      QRectF(src[1], src[1], mid, mid));
                continue;
            }
            painter.drawImage(
                QRectF(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]), s.image,
                QRectF(src[col], src[row], src[col + 1] - src[col], src[row + 1] - src[row]));
        }
}

void paintDeepShadow(QPainter& painter, const QRectF& box, double radius) {
    paintBoxShadow(painter, box, radius, 20, 60, QColor(60, 40, 18, qRound(0.14 * 255)));
}

void setClasses(QWidget* widget, const QString& classes) {
    const QStringList list = classes.split(' ', Qt::SkipEmptyParts);
    widget->setProperty("class", list);
    if (widget->objectName().isEmpty() && !list.isEmpty()) widget->setObjectName(list.front());
    // The style sheet matches on the property only when the style is polished again; that
    // would drop a font the widget was given, so it is put back.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        const QFont font = widget->font();
        const bool ownFont = widget->testAttribute(Qt::WA_SetFont);
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        if (ownFont) widget->setFont(font);
    }
    widget->update();
}

void setClass(QWidget* widget, const QString& name, bool on) {
    QStringList list = widget->property("class").toStringList();
    if (list.contains(name) == on) return;
    if (on)
        list.append(name);
    else
        list.removeAll(name);
    setClasses(widget, list.join(' '));
}

bool hasClass(const QWidget* widget, const QString& name) {
    return widget->property("class").toStringList().contains(name);
}

}  // namespace velmo::ui
