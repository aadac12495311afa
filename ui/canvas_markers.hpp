#pragma once
// The markers the preview canvas lays over the sheet: a handle that can be dragged, the
// arrow that stands for a handle out of view, and their captions.

#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace velmo::ui {

// A dark caption in spaced monospace capitals; it never catches the pointer.
class MarkerCaption : public QWidget {
    Q_OBJECT
  public:
    MarkerCaption(const QString& classes, QWidget* parent);
    void setText(const QString& text);
    QString text() const { return text_; }
    // 0 hides it; in between it fades.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    // Fades in or out over 0.12 s.
    void fadeTo(double opacity);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    double opacity_ = 1;
    QVariantAnimation* fade_ = nullptr;
};

// What a marker passes on to the canvas.
struct MarkerEvents {
    std::function<void(const QString& key)> pressed;
    std::function<void(QWheelEvent*)> wheel;
    std::function<void()> doubleClicked;
    // An arrow key moved the handle by (dx, dy) millimetres.
    std::function<void(const QString& key, QPointF delta)> nudged;
    // A key that moves the handle went down (the first of a held key) or up for good.
    std::function<void(const QString& key, bool held)> keyHeld;
    // An arrow was activated: its handle is to be brought into view.
    std::function<void(const QString& key)> reveal;
};

// A handle: a 22 px disc with a white border, in the accent colour, or muted when the
// point lies off the page. Its caption appears while the pointer is over it or it has the
// focus. It takes the focus in the window's tab order; the arrow keys move it 1 mm, 10 mm
// with Shift, a held key making one step.
class HandleMarker : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDiameter = 22;
    static constexpr double kStepMm = 1, kLargeStepMm = 10;

    HandleMarker(const QString& key, MarkerCaption* caption, MarkerEvents events, QWidget* parent);
    QString key() const { return key_; }
    QString label() const { return label_; }
    void setLook(const QString& label, bool offPage);
    bool offPage() const { return offPage_; }
    // Where the point is, in page millimetres, for assistive technology.
    void setPosition(QPointF mm);
    QPointF position() const { return position_; }
    // The position in words: "32 mm from the left, 105 mm from the top".
    QString positionText() const;
    bool pressed() const { return pressed_; }
    void release();
    // Centres the marker (and places its caption) on a point of its parent; the caption
    // stays within `view` (in the parent's coordinates).
    void centreOn(QPointF point, const QRect& view);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void letGo();
    void showCaption();

    QString key_;
    QString label_;
    MarkerCaption* caption_;
    MarkerEvents events_;
    QPointF position_;
    bool offPage_ = false;
    bool pressed_ = false;
    bool keyHeld_ = false;
};

// An arrow at the edge of the view pointing towards a handle out of view. A click, Enter
// or space on it zooms out until its handle shows.
class ArrowMarker : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDiameter = 26;

    ArrowMarker(const QString& key, MarkerCaption* caption, MarkerEvents events, QWidget* parent);
    QString key() const { return key_; }
    void setLabel(const QString& label);
    // Degrees, clockwise from pointing right.
    void setAngle(double degrees);
    double angle() const { return angle_; }
    // Centres the marker on a point of its parent; its caption goes under it, or above it
    // where `view` (in the parent's coordinates) has no room below.
    void centreOn(QPointF point, const QRect& view);
    // Zooms out to the handle (assistive technology's press).
    void activate();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QString key_;
    MarkerCaption* caption_;
    MarkerEvents events_;
    QWidget* glyph_;
    double angle_ = 0;
    bool pressed_ = false;
};

}  // namespace velmo::ui
