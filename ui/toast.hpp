#pragma once
// The toast: a short confirmation in a dark pill near the bottom of the window.

#include <QWidget>

class QVariantAnimation;

namespace velmo::ui {

class Toast : public QWidget {
    Q_OBJECT
  public:
    explicit Toast(QWidget* parent);

    // Shows the message (rising in and fading in), or hides the toast at once for none.
    void setMessage(const QString& message);
    QString message() const { return message_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    QSize pillSize() const;

    QString message_;
    double entry_ = 1;  // 0 just shown, 1 in place
    QVariantAnimation* animation_;
};

}  // namespace velmo::ui
