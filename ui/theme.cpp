#include "ui/theme.hpp"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace velmo::ui {

namespace {

// One look's tokens, in the order of Token; translucent tokens carry their alpha.
using TokenSet = std::array<QRgb, kTokenCount>;

constexpr QRgb rgba(int r, int g, int b, double alpha) {
    return qRgba(r, g, b, static_cast<int>(alpha * 255 + 0.5));
}

// The design's own look: warm paper, brown-black ink, one brick-red accent.
constexpr TokenSet kLight = {
    qRgb(0xed, 0xe5, 0xd3),    // bg
    qRgb(0xf5, 0xef, 0xe0),    // bg-2
    qRgb(0xfa, 0xf7, 0xee),    // panel
    qRgb(0xf3, 0xec, 0xdc),    // panel-2
    qRgb(0x2a, 0x26, 0x20),    // ink
    qRgb(0x5e, 0x56, 0x4a),    // ink-2
    qRgb(0x96, 0x8b, 0x78),    // ink-3
    rgba(42, 38, 32, 0.12),    // line
    rgba(42, 38, 32, 0.06),    // line-2
    qRgb(0xb8, 0x42, 0x1f),    // accent
    qRgb(0xe3, 0xd5, 0xb0),    // accent-2
    qRgb(0x8f, 0x23, 0x1a),    // danger
    qRgb(0xb8, 0x42, 0x1f),    // focus: the accent, 4.4:1 and more on every surface
    qRgb(0xff, 0xff, 0xff),    // on-accent
    rgba(255, 255, 255, 0.6),  // highlight
    rgba(0, 0, 0, 0),          // edge: the shadow sets the sheet apart
};

// The same warmth at night: every text token reads at 4.5:1 or more on every surface.
constexpr TokenSet kDark = {
    qRgb(0x1b, 0x19, 0x16),     // bg
    qRgb(0x22, 0x20, 0x1c),     // bg-2
    qRgb(0x2a, 0x27, 0x23),     // panel
    qRgb(0x35, 0x31, 0x2b),     // panel-2
    qRgb(0xf1, 0xeb, 0xdf),     // ink
    qRgb(0xcf, 0xc6, 0xb6),     // ink-2
    qRgb(0xa8, 0x9e, 0x8c),     // ink-3
    rgba(241, 235, 223, 0.16),  // line
    rgba(241, 235, 223, 0.08),  // line-2
    qRgb(0xe8, 0x73, 0x4a),     // accent
    qRgb(0x6b, 0x5a, 0x37),     // accent-2
    qRgb(0xe0, 0x68, 0x5a),     // danger
    qRgb(0xf0, 0xa2, 0x7f),     // focus
    qRgb(0x1b, 0x19, 0x16),     // on-accent
    rgba(255, 255, 255, 0.06),  // highlight
    rgba(0, 0, 0, 0),           // edge: paper is lighter than the stage
};

// Black on white: text at 4.5:1 or more and every line, mark and ring at 3:1 or more on
// every surface.
constexpr TokenSet kHighContrast = {
    qRgb(0xff, 0xff, 0xff),  // bg
    qRgb(0xf6, 0xf6, 0xf6),  // bg-2
    qRgb(0xff, 0xff, 0xff),  // panel
    qRgb(0xe4, 0xe4, 0xe4),  // panel-2
    qRgb(0x00, 0x00, 0x00),  // ink
    qRgb(0x1c, 0x1c, 0x1c),  // ink-2
    qRgb(0x40, 0x40, 0x40),  // ink-3
    rgba(0, 0, 0, 0.62),     // line
    rgba(0, 0, 0, 0.5),      // line-2
    qRgb(0xa1, 0x2a, 0x0c),  // accent
    qRgb(0x6b, 0x4d, 0x00),  // accent-2
    qRgb(0x8a, 0x0f, 0x0f),  // danger
    qRgb(0x00, 0x40, 0xb0),  // focus
    qRgb(0xff, 0xff, 0xff),  // on-accent
    rgba(255, 255, 255, 0),  // highlight
    rgba(0, 0, 0, 0.62),     // edge: white paper on a white stage
};

const TokenSet& tokens(Look look) {
    switch (look) {
        case Look::Dark:
            return kDark;
        case Look::HighContrast:
            return kHighContrast;
        case Look::Light:
            break;
    }
    return kLight;
}

// Read by every paint on the interface thread; written there too.
std::atomic<Look> worn{Look::Light};

}  // namespace

QColor color(Look look, Token token) {
    const int i = static_cast<int>(token);
    if (i < 0 || i >= kTokenCount) return Qt::black;
    return QColor::fromRgba(tokens(look)[static_cast<std::size_t>(i)]);
}

QColor color(Token token) {
    return color(worn.load(std::memory_order_relaxed), token);
}

QString tokenName(Token token) {
    static const char* const names[kTokenCount] = {
        "bg",     "bg-2",   "panel",    "panel-2", "ink",   "ink-2",     "ink-3",     "line",
        "line-2", "accent", "accent-2", "danger",  "focus", "on-accent", "highlight", "edge",
    };
    const int i = static_cast<int>(token);
    return i >= 0 && i < kTokenCount ? QString::fromLatin1(names[i]) : QString();
}

Look currentLook() {
    return worn.load(std::memory_order_relaxed);
}

double contrastRatio(const QColor& fore, const QColor& back) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](double r, double g, double b) {
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const double a = fore.alphaF();
    const double lf = luminance(fore.redF() * a + back.redF() * (1 - a),
                                fore.greenF() * a + back.greenF() * (1 - a),
                                fore.blueF() * a + back.blueF() * (1 - a));
    const double lb = luminance(back.redF(), back.greenF(), back.blueF());
    return (std::max(lf, lb) + 0.05) / (std::min(lf, lb) + 0.05);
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

std::jthread matchFaces() {
    // One of each family and style the window shows; the sizes do not matter.
    std::vector<QFont> faces{makeFont({Face::Ui, 13}), makeFont({Face::Mono, 11}),
                             makeFont({Face::Display, 24}),
                             makeFont({Face::Display, 16, 400, 0, false, true})};
    return std::jthread([faces = std::move(faces)] {
        for (const QFont& face : faces)
            QFontMetrics(face).height();
    });
}

QString styleSheet() {
    QString s = R"(
QWidget#app-root { background: @bg; }
QLabel { color: @ink; background: transparent; }
QLabel[class~="muted"] { color: @ink-3; }
QLabel[class~="badge"] { color: @ink-3; background: @panel-2; border-radius: 3px;
    padding: 2px 6px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }
QScrollBar::handle:vertical { background: @line; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QLineEdit { color: @ink; background: @panel; border: 1px solid @line; border-radius: 7px;
    selection-background-color: @accent-2; selection-color: @ink; }
QLineEdit:focus { border-color: @ink-3; }
QComboBox, QAbstractSpinBox { color: @ink; background: @panel; border: 1px solid @line;
    border-radius: 7px; padding: 4px 8px; selection-background-color: @accent-2;
    selection-color: @ink; }
QComboBox:focus, QAbstractSpinBox:focus { border: 2px solid @focus; padding: 3px 7px; }
QComboBox:disabled, QAbstractSpinBox:disabled { color: @ink-3; background: @bg; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 0; border: none; }
QComboBox QAbstractItemView { background: @panel; color: @ink; border: 1px solid @line;
    selection-background-color: @panel-2; selection-color: @ink; }
QToolTip { color: @bg-2; background: @ink; border: none; padding: 4px 6px; }
QMenuBar { background: @bg; color: @ink; }
QMenuBar::item { background: transparent; padding: 4px 10px; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: @panel-2; color: @ink; }
QMenu { background: @panel; color: @ink; border: 1px solid @line; }
QMenu::item:selected { background: @panel-2; color: @ink; }
QMenu::item:disabled { color: @ink-3; }
QMenu::separator { height: 1px; background: @line-2; margin: 4px 8px; }
QDialog { background: @panel; color: @ink; }
QPushButton { color: @ink; background: @panel; border: 1px solid @line; border-radius: 7px;
    padding: 6px 14px; min-width: 64px; }
QPushButton:hover { background: @panel-2; border-color: @ink-3; }
QPushButton:focus { border: 2px solid @focus; padding: 5px 13px; }
QPushButton:disabled { color: @ink-3; }
)";
    // A label whose text colour is given by token (setTextToken).
    for (int i = 0; i < kTokenCount; ++i) {
        const QString name = tokenName(static_cast<Token>(i));
        s += QStringLiteral("QLabel[ink=\"%1\"] { color: @%1; }\n").arg(name);
    }
    // Longer names first, so that "@ink-2" is not read as "@ink" and "-2".
    std::vector<Token> byLength;
    for (int i = 0; i < kTokenCount; ++i)
        byLength.push_back(static_cast<Token>(i));
    std::sort(byLength.begin(), byLength.end(),
              [](Token a, Token b) { return tokenName(a).size() > tokenName(b).size(); });
    for (Token token : byLength)
        s.replace('@' + tokenName(token), css(token));
    return s;
}

QPalette lookPalette(Look look) {
    const auto c = [look](Token t) { return color(look, t); };
    // Translucent lines, laid over the panel, for the roles that must be opaque.
    const auto over = [&](Token t, Token back) {
        const QColor f = c(t), b = c(back);
        const double a = f.alphaF();
        return QColor::fromRgbF(f.redF() * a + b.redF() * (1 - a),
                                f.greenF() * a + b.greenF() * (1 - a),
                                f.blueF() * a + b.blueF() * (1 - a));
    };
    QPalette p;
    p.setColor(QPalette::Window, c(Token::Bg));
    p.setColor(QPalette::WindowText, c(Token::Ink));
    p.setColor(QPalette::Base, c(Token::Panel));
    p.setColor(QPalette::AlternateBase, c(Token::Panel2));
    p.setColor(QPalette::Text, c(Token::Ink));
    p.setColor(QPalette::PlaceholderText, c(Token::Ink3));
    p.setColor(QPalette::Button, c(Token::Panel));
    p.setColor(QPalette::ButtonText, c(Token::Ink));
    p.setColor(QPalette::BrightText, c(Token::OnAccent));
    p.setColor(QPalette::Highlight, c(Token::Accent));
    p.setColor(QPalette::HighlightedText, c(Token::OnAccent));
    p.setColor(QPalette::ToolTipBase, c(Token::Ink));
    p.setColor(QPalette::ToolTipText, c(Token::Bg2));
    p.setColor(QPalette::Link, c(Token::Accent));
    p.setColor(QPalette::LinkVisited, c(Token::Accent));
    p.setColor(QPalette::Light, c(Token::Panel));
    p.setColor(QPalette::Midlight, c(Token::Panel2));
    p.setColor(QPalette::Mid, over(Token::Line, Token::Panel));
    p.setColor(QPalette::Dark, c(Token::Ink3));
    p.setColor(QPalette::Shadow, c(Token::Ink2));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(Token::Ink3));
    return p;
}

void applyLook(Look look) {
    worn.store(look, std::memory_order_relaxed);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // A new style sheet polishes every widget again, which resets the fonts given in code.
    std::vector<std::pair<QPointer<QWidget>, QFont>> fonts;
    for (QWidget* w : QApplication::allWidgets())
        if (w->testAttribute(Qt::WA_SetFont)) fonts.emplace_back(w, w->font());
    QApplication::setPalette(lookPalette(look));
    app->setStyleSheet(styleSheet());
    for (auto& [w, font] : fonts)
        if (w && w->font() != font) w->setFont(font);
    for (QWidget* w : QApplication::allWidgets())
        w->update();
}

void setTextToken(QWidget* label, Token ink) {
    label->setProperty("ink", tokenName(ink));
    if (label->testAttribute(Qt::WA_WState_Polished)) {
        const QFont font = label->font();
        const bool ownFont = label->testAttribute(Qt::WA_SetFont);
        label->style()->unpolish(label);
        label->style()->polish(label);
        if (ownFont) label->setFont(font);
    }
    label->update();
}

void paintFocusRing(QPainter& painter, const QRectF& box, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(Token::Focus), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

namespace {

// A rounded square, blurred, as nine slices: corners drawn as they are, edges stretched.
struct ShadowSlices {
    QImage image;
    int margin = 0;  // the blur's reach beyond the box
    int core = 0;    // the box's corner size inside the image
};

// The alpha of `source` (32-bit) blurred by a Gaussian of the given standard deviation,
// one byte a pixel. Made at the first paint. A shadow's box has few distinct rows (those of
// its rounded corners, the full ones between, the empty ones round it), so each distinct
// row is blurred along once, and each row of the result is a weighted sum of those. Rows
// are told apart by their bytes, before any is turned into numbers: the paper's shadow is
// made before the first frame is shown.
std::vector<uchar> blurredAlpha(const QImage& source, double sigma) {
    const int w = source.width(), h = source.height();
    const auto width = static_cast<std::size_t>(w);
    const int reach = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<double> kernel(2 * reach + 1);
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    // The distinct rows of alpha, and which of them each row is.
    std::vector<std::vector<uchar>> rows;
    std::vector<std::size_t> rowOf(static_cast<std::size_t>(h));
    std::vector<uchar> row(width);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (std::size_t x = 0; x < width; ++x)
            row[x] = static_cast<uchar>(qAlpha(line[x]));
        const auto same = std::find(rows.begin(), rows.end(), row);
        rowOf[y] = static_cast<std::size_t>(same - rows.begin());
        if (same == rows.end()) rows.push_back(row);
    }
    // Each distinct row blurred along.
    std::vector<std::vector<double>> across(rows.size(), std::vector<double>(width));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int i = std::max(-reach, -x); i <= std::min(reach, w - 1 - x); ++i)
                a += double(rows[r][x + i]) * kernel[i + reach];
            across[r][x] = a;
        }
    // Down: the rows within reach, gathered by which distinct row they are.
    std::vector<uchar> out(width * static_cast<std::size_t>(h));
    std::vector<double> weight(rows.size()), line(width);
    for (int y = 0; y < h; ++y) {
        std::fill(weight.begin(), weight.end(), 0.0);
        for (int i = std::max(-reach, -y); i <= std::min(reach, h - 1 - y); ++i)
            weight[rowOf[y + i]] += kernel[i + reach];
        std::fill(line.begin(), line.end(), 0.0);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (weight[r] != 0)
                for (std::size_t x = 0; x < width; ++x)
                    line[x] += across[r][x] * weight[r];
        uchar* pixels = out.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x)
            pixels[x] = static_cast<uchar>(std::clamp(qRound(line[x]), 0, 255));
    }
    return out;
}

ShadowSlices makeShadowSlices(int radius, int blur, QRgb rgba) {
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
    const std::vector<uchar> alpha = blurredAlpha(mask, std::max(0.5, blur / 2.0));
    // The shadow's colour at each of the 256 alphas, looked up rather than worked out for
    // each of the image's pixels.
    std::array<QRgb, 256> tinted{};
    for (int a = 0; a < 256; ++a)
        tinted[a] = qPremultiply(
            qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), qRound(a * qAlpha(rgba) / 255.0)));
    s.image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
        const uchar* from = alpha.data() + static_cast<std::size_t>(y) * size;
        auto* to = reinterpret_cast<QRgb*>(s.image.scanLine(y));
        for (int x = 0; x < size; ++x)
            to[x] = tinted[from[x]];
    }
    return s;
}

// Each shadow's slices, made once: on the thread that first paints it, or beforehand on a
// thread of their own (prepareDeepShadow). Kept for the program's life.
std::shared_future<ShadowSlices> shadowFuture(int radius, int blur, QRgb rgba, std::launch how) {
    static std::mutex mutex;
    static std::map<std::tuple<int, int, QRgb>, std::shared_future<ShadowSlices>> made;
    const std::lock_guard lock(mutex);
    auto [it, added] = made.try_emplace({radius, blur, rgba});
    if (added)
        it->second = std::async(how, [=] { return makeShadowSlices(radius, blur, rgba); }).share();
    return it->second;
}

const ShadowSlices& shadowSlices(int radius, int blur, QRgb rgba) {
    // The state stays in the map, and with it what get() refers to.
    return shadowFuture(radius, blur, rgba, std::launch::deferred).get();
}

QColor deepShade() {
    // On a dark look the brown shadow would lighten what it falls on: black instead.
    return currentLook() == Look::Dark ? QColor(0, 0, 0, qRound(0.5 * 255))
                                       : QColor(60, 40, 18, qRound(0.14 * 255));
}

constexpr double kDeepOffset = 20, kDeepBlur = 60;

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
    paintBoxShadow(painter, box, radius, kDeepOffset, kDeepBlur, deepShade());
}

void prepareDeepShadow(double radius) {
    shadowFuture(static_cast<int>(std::lround(radius)), static_cast<int>(kDeepBlur),
                 deepShade().rgba(), std::launch::async);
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
