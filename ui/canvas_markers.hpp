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
};

// A handle: a 22 px disc with a white border, in the accent colour, or muted when the
// point lies off the page. Its caption appears while the pointer is over it.
class HandleMarker : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDiameter = 22;

    HandleMarker(const QString& key, MarkerCaption* caption, MarkerEvents events, QWidget* parent);
    QString key() const { return key_; }
    void setLook(const QString& label, bool offPage);
    bool offPage() const { return offPage_; }
    bool pressed() const { return pressed_; }
    void release();
    // Centres the marker (and places its caption) on a point of its parent.
    void centreOn(QPointF point);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QString key_;
    MarkerCaption* caption_;
    MarkerEvents events_;
    bool offPage_ = false;
    bool pressed_ = false;
};

// An arrow at the edge of the view pointing towards a handle out of view. The pointer
// passes through it.
class ArrowMarker : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDiameter = 26;

    ArrowMarker(MarkerCaption* caption, QWidget* parent);
    void setLabel(const QString& label);
    // Degrees, clockwise from pointing right.
    void setAngle(double degrees);
    double angle() const { return angle_; }
    void centreOn(QPointF point);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    MarkerCaption* caption_;
    QWidget* glyph_;
    double angle_ = 0;
};

}  // namespace velmo::ui
