#pragma once
// The inspector's building blocks: a section under its small heading, and labels set in
// the theme's faces.

#include "ui/theme.hpp"

#include <QLabel>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace velmo::ui {

// A plain-text label in a face and colour of the theme.
QLabel* themedLabel(const QString& text, const FontSpec& spec, Token ink, QWidget* parent,
                    const QString& classes = {});

// Adds `widget` (a child of the layout's widget) to `layout`, reaching `right` pixels past
// the layout's right edge: the marking rings of the last swatch overhang the padding as the
// first swatch's overhang the gap before it.
void addOverhanging(QBoxLayout* layout, QWidget* widget, int right);

// The frame of a parameter control: `control` laid out as a column whose first row is the
// caption. Returns the column, and the caption's row in `header` for what stands at its right.
QVBoxLayout* controlColumn(QWidget* control, const QString& caption, QHBoxLayout*& header);

// A one-line label that cuts its text with an ellipsis when it does not fit; text() keeps
// the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    ElidedLabel(const QString& text, const FontSpec& spec, Token ink, QWidget* parent,
                const QString& classes = {});
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Token ink_;
};

// A block of the inspector: padding on three sides and a little less below, a faint rule
// under it unless it is the last, and an optional heading with a badge at its right.
class Section : public QWidget {
    Q_OBJECT
  public:
    Section(const QString& heading, bool rule, QWidget* parent);

    QVBoxLayout* body() const { return body_; }
    // The badge at the heading's right; shown once it has text.
    void setBadge(const QString& text);
    QLabel* badge() const { return badge_; }
    // The space between the heading and the body (12 px).
    void setHeadingGap(int pixels);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool rule_;
    QVBoxLayout* body_ = nullptr;
    QLabel* badge_ = nullptr;
    QSpacerItem* headingGap_ = nullptr;
};

}  // namespace velmo::ui
