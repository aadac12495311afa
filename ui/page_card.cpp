/*
 * Lays out and paints one page card without a widget of its own. parts() turns a row rectangle
 * into the box, grip, thumbnail, name, format-line and number rectangles. paint() fills the
 * selection ring, card, focus ring and border, then the thumbnail cell and four text lines, into
 * those rectangles. The other static helpers produce the texts and the target border colour that a
 * caller puts in CardLook before painting. Each font is built once and used for both measuring and
 * drawing, so the measured rectangles match the drawn text.
 */
#include "ui/page_card.hpp"

#include "ui/theme.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace velmo::ui {

namespace {

// The card's box: border, then padding top, right, bottom, left; its columns and gaps.
constexpr int kBorder = 1;
constexpr int kPadTop = 8, kPadRight = 10, kPadBottom = 8, kPadLeft = 4;
constexpr int kGripWidth = 22, kGap = 10;
// The vertical space between the name line and the format line below it.
constexpr int kNameToSub = 2;
// A name longer than a card can show is cut here before it is measured.
constexpr int kMaxShownName = 300;

// The font is made on first use and kept in a function-local static, so parts() and paint() share
// the same object.
const QFont& gripFont() {
    static const QFont f = makeFont({Face::Mono, 9, 400, 0.05});
    return f;
}
const QFont& nameFont() {
    static const QFont f = makeFont({Face::Ui, 12, 500});
    return f;
}
const QFont& subFont() {
    static const QFont f = makeFont({Face::Mono, 9.5, 400, 0.06, true});
    return f;
}
const QFont& numberFont() {
    static const QFont f = makeFont({Face::Mono, 10});
    return f;
}

// Elides the text at the right to r's width and centres it vertically, with the given horizontal
// alignment.
void drawLine(QPainter& p, const QRect& r, const QFont& font, const QColor& color,
              Qt::Alignment align, const QString& text) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, align | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace

// The content is the box less border and padding: 5 on the left, 11 on the right, 9 top and
// bottom. On the 60-high box that leaves 42, the thumbnail's height. The grip takes the first 22
// pixels, and the thumbnail starts 10 after it.
CardParts PageCard::parts(const QRect& row, const QString& number) {
    CardParts c;
    c.box = boxOf(row);
    const QRect content = c.box.adjusted(kBorder + kPadLeft, kBorder + kPadTop,
                                         -(kBorder + kPadRight), -(kBorder + kPadBottom));
    c.grip = QRect(content.left(), content.top(), kGripWidth, content.height());
    c.thumb = QRect(QPoint(c.grip.right() + 1 + kGap, content.top()), kThumbSize);
    // The number column is the measured text plus one pixel, set flush against the content's right
    // edge.
    const int numberWidth = QFontMetrics(numberFont()).horizontalAdvance(number) + 1;
    c.number =
        QRect(content.right() + 1 - numberWidth, content.top(), numberWidth, content.height());
    const int infoLeft = c.thumb.right() + 1 + kGap;
    // Clamped at 0, so a narrow row gives empty name and format rectangles instead of negative
    // widths.
    const int infoWidth = std::max(0, c.number.left() - kGap - infoLeft);
    const int nameHeight = QFontMetrics(nameFont()).height();
    const int subHeight = QFontMetrics(subFont()).height();
    // Centres the name, gap and format line as one block in the content height.
    const int top = content.top() + (content.height() - (nameHeight + kNameToSub + subHeight)) / 2;
    c.name = QRect(infoLeft, top, infoWidth, nameHeight);
    c.sub = QRect(infoLeft, top + nameHeight + kNameToSub, infoWidth, subHeight);
    return c;
}

QColor PageCard::borderFor(bool selected, bool dragOver, bool hovered) {
    // Drag-over takes precedence over selection, and selection over hover; otherwise the plain
    // line colour is used.
    if (dragOver) return color(Token::Accent);
    if (selected) return color(Token::Ink);
    if (hovered) return color(Token::Ink3);
    return color(Token::Line);
}

QString PageCard::shownName(const Page& page) {
    // Capped at 300 characters, with line breaks and tabs turned into spaces, so the name draws on
    // one line.
    QString name = QString::fromStdString(page.name()).left(kMaxShownName);
    for (QChar& c : name)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return name;
}

QString PageCard::formatLine(const Page& page) {
    // The format line is the size name followed by H for landscape or V otherwise.
    return QStringLiteral("%1 \u00B7 %2")
        .arg(QString::fromStdString(sizeName(page)))
        .arg(page.landscape() ? "H" : "V");
}

QString PageCard::number(int idx) {
    // A 0-based index becomes a 1-based number padded to two digits: 0 gives 01, 11 gives 12, 99
    // gives 100.
    return QStringLiteral("%1").arg(idx + 1, 2, 10, QLatin1Char('0'));
}

void PageCard::paint(QPainter& p, const QRect& row, const CardLook& look, const QImage& thumbnail) {
    const CardParts c = parts(row, look.number);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = c.box;
    const double r = kRadiusSm;
    if (look.selected) {
        QPainterPath ring;
        // The ring extends kRing beyond the box, and its radius grows by the same amount to stay
        // concentric.
        ring.addRoundedRect(b.adjusted(-kRing, -kRing, kRing, kRing), r + kRing, r + kRing);
        p.fillPath(ring, color(Token::Accent2));
    }
    QPainterPath card;
    card.addRoundedRect(b, r, r);
    p.fillPath(card, color(Token::Panel));
    if (look.focusMark) {
        // Inside the border, so that the selection ring round it stays as it is.
        paintFocusRing(p, b.adjusted(3, 3, -3, -3), r - 3);
    }
    // The current page gets a 2-pixel border, every other page 1 pixel.
    QPen pen(look.border, look.current ? 2 : 1);
    if (look.dragOver) {
        pen.setColor(color(Token::Accent));
        pen.setDashPattern({3, 3});
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the whole stroke inside the box for both widths.
    const double inset = pen.widthF() / 2;
    p.drawRoundedRect(b.adjusted(inset, inset, -inset, -inset), r - inset, r - inset);

    // The thumbnail's cell: the page drawn small on the cell's own background, framed.
    const QRectF cell = c.thumb;
    QPainterPath frame;
    frame.addRoundedRect(cell, 3, 3);
    p.fillPath(frame, color(Token::Bg2));
    if (!thumbnail.isNull()) {
        p.save();
        p.setClipPath(frame);
        // The image is offset by kBorder so that it sits inside the 1-pixel frame drawn over it
        // next.
        p.drawImage(cell.topLeft() + QPointF(kBorder, kBorder), thumbnail);
        p.restore();
    }
    p.setPen(QPen(color(Token::Line), 1));
    p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);

    const QColor muted = color(Token::Ink3);
    drawLine(p, c.grip, gripFont(), muted, Qt::AlignHCenter, QString::fromUtf8("\u22EE\u22EE"));
    drawLine(p, c.name, nameFont(), color(Token::Ink), Qt::AlignLeft, look.name);
    drawLine(p, c.sub, subFont(), muted, Qt::AlignLeft, look.sub);
    drawLine(p, c.number, numberFont(), muted, Qt::AlignRight, look.number);
    if (look.current) {
        // Above the number, where the eye goes to find a page.
        const double d = 6;
        p.setPen(Qt::NoPen);
        p.setBrush(color(Token::Accent));
        // A 6-pixel dot at the top right of the number column, 2 pixels below its top.
        p.drawEllipse(QRectF(c.number.right() + 1 - d, c.number.top() + 2, d, d));
    }
    p.restore();
}

}  // namespace velmo::ui
