/*
 * Helpers and widgets for the inspector's panels. themedLabel and ElidedLabel set plain text in a
 * theme font and colour. controlColumn gives a control a column whose first row holds its caption,
 * and returns that row for extra widgets. addOverhanging wraps a widget in a layout item that
 * widens its assigned geometry to the right. Section builds an outer column with an optional
 * heading row, a hidden badge and a fixed spacer, then an empty body layout for callers to fill,
 * and paints a one-pixel bottom line when asked.
 */
#include "ui/section.hpp"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QVBoxLayout>

namespace velmo::ui {

QLabel* themedLabel(const QString& text, const FontSpec& spec, Token ink, QWidget* parent,
                    const QString& classes) {
    auto* l = new QLabel(parent);
    // Plain text, so captions containing markup characters are shown literally instead of being
    // parsed.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(makeFont(spec));
    setTextToken(l, ink);
    if (!classes.isEmpty()) setClasses(l, classes);
    return l;
}

namespace {

class OverhangItem : public QWidgetItem {
  public:
    OverhangItem(QWidget* widget, int right) : QWidgetItem(widget), right_(right) {}
    void setGeometry(const QRect& rect) override {
        // Every geometry the layout assigns is widened by right_ on its right edge only: with
        // right_ 4, a 40-px slot gives the widget 44 px.
        QWidgetItem::setGeometry(rect.adjusted(0, 0, right_, 0));
    }

  private:
    int right_;
};

}  // namespace

void addOverhanging(QBoxLayout* layout, QWidget* widget, int right) {
    // The layout takes ownership of the item, as with any addItem.
    layout->addItem(new OverhangItem(widget, right));
}

QVBoxLayout* controlColumn(QWidget* control, const QString& caption, QHBoxLayout*& header) {
    setClasses(control, "control");
    auto* column = new QVBoxLayout(control);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);
    auto* row = new QWidget(control);
    setClasses(row, "control-h");
    header = new QHBoxLayout(row);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    // Stretch 1 lets the caption take the spare width, pushing anything later added to header to
    // the right.
    header->addWidget(themedLabel(caption, {Face::Ui, 12}, Token::Ink2, row, "control-label"), 1);
    column->addWidget(row);
    return column;
}

ElidedLabel::ElidedLabel(const QString& text, const FontSpec& spec, Token ink, QWidget* parent,
                         const QString& classes)
    : QLabel(parent), ink_(ink) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(makeFont(spec));
    // An ignored horizontal policy lets the layout shrink the label below its text width; the
    // height is one line of the font.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (!classes.isEmpty()) setClasses(this, classes);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    p.setFont(font());
    p.setPen(color(ink_));
    const QRect box = contentsRect();
    // Elides against the width of contentsRect, so margins set on the label also reduce the room;
    // the alignment comes from QLabel.
    p.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideRight, box.width()));
}

Section::Section(const QString& heading, bool rule, QWidget* parent)
    : QWidget(parent), rule_(rule) {
    setClasses(this, "section");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, kPad, kPad, kPad - 4);
    column->setSpacing(0);
    if (!heading.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* title =
            themedLabel(heading, {Face::Mono, 10, 600, 0.12, true}, Token::Ink2, this, "h");
        row->addWidget(title);
        row->addStretch(1);
        // Its colours and padding are the style sheet's.
        badge_ = themedLabel({}, {Face::Mono, 9, 400, 0.05}, Token::Ink3, this, "badge");
        badge_->hide();
        row->addWidget(badge_);
        column->addLayout(row);
        // Kept so setHeadingGap can resize it later. It stays null without a heading, and then
        // setBadge and setHeadingGap do nothing.
        headingGap_ = new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->addItem(headingGap_);
        setAccessibleName(heading);
    }
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    column->addLayout(body_);
}

void Section::setBadge(const QString& text) {
    if (!badge_) return;
    badge_->setText(text);
    badge_->setVisible(!text.isEmpty());
}

void Section::setHeadingGap(int pixels) {
    if (!headingGap_) return;
    headingGap_->changeSize(0, pixels, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // changeSize alone does not lay the section out again; invalidating makes the new gap take
    // effect.
    layout()->invalidate();
}

void Section::paintEvent(QPaintEvent*) {
    if (!rule_) return;
    // The rule is the bottom pixel row inside the section, painted beneath its children.
    QPainter(this).fillRect(0, height() - 1, width(), 1, color(Token::Line2));
}

}  // namespace velmo::ui
