#pragma once
// One page in the page list, as the list's delegate paints it: grip, thumbnail, name with
// format and orientation, and the page's number. A card shows what it is given; the list
// decides what that is and turns clicks, keys and drags into store operations.

#include "project/page.hpp"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace velmo::ui {

// What one card shows, and how.
struct CardLook {
    QString name;    // one line, cut with an ellipsis
    QString sub;     // "A5 · V"
    QString number;  // "01"
    bool selected = false;
    bool dragOver = false;
    bool focusMark = false;  // the keyboard is on this card
    // The page the canvas shows, among several selected: a stronger border and a dot.
    bool current = false;
    QColor border;  // as it stands in its ease towards the state's colour
};

// The parts of a card, in the coordinates of its row.
struct CardParts {
    QRect box;  // inside the ring
    QRect grip, thumb, name, sub, number;
};

class PageCard {
  public:
    static constexpr int kHeight = 60;  // the box
    static constexpr int kRing = 3;     // the selection ring round it
    static constexpr QSize kThumbSize{60, 42};

    // A row holds the box with its ring on every side.
    static QRect boxOf(const QRect& row) { return row.adjusted(kRing, kRing, -kRing, -kRing); }
    static CardParts parts(const QRect& row, const QString& number);

    // The border a card in this state eases towards.
    static QColor borderFor(bool selected, bool dragOver, bool hovered);

    // What a page shows on its card.
    static QString shownName(const Page& page);
    static QString formatLine(const Page& page);  // "A4 · H"
    static QString number(int idx);               // "01"

    // Paints the card in `row`, its thumbnail being `thumbnail` (null: the bare cell).
    static void paint(QPainter& painter, const QRect& row, const CardLook& look,
                      const QImage& thumbnail);
};

}  // namespace velmo::ui
