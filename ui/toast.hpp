#pragma once
// The toast: a short message in a pill near the bottom of the window. A confirmation shows
// a check mark on the ink colour; a failure a warning sign on its own colour, and stays
// longer. A long message wraps within the window, at most three lines. Screen readers are
// told of each: a confirmation as a notification, a failure as an alert.

#include <QWidget>

class QVariantAnimation;

namespace velmo::ui {

class Toast : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Success, Failure };

    explicit Toast(QWidget* parent);

    // Shows the message (rising in and fading in), or hides the toast at once for none.
    void setMessage(const QString& message, Kind kind = Kind::Success);
    QString message() const { return message_; }
    Kind kind() const { return kind_; }
    // The lines the message is shown on.
    QStringList lines() const { return lines_; }

    static constexpr int kMaxLines = 3;

    // How far up from the window's bottom edge a one-line toast reaches.
    int bandHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void layoutText();
    QSize pillSize() const;

    QString message_;
    Kind kind_ = Kind::Success;
    QStringList lines_;
    int textWidth_ = 0;
    double entry_ = 1;  // 0 just shown, 1 in place
    QVariantAnimation* animation_;
};

}  // namespace velmo::ui
