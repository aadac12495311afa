#pragma once
// "Saving Trip.vlmo…" in the top bar while a save or an export is still being written,
// with a way to stop waiting for it: a pipe without a reader or a mount that does not
// answer may hold a write for ever.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace velmo::ui {

class Button;
class EditorDocument;

class WriteStatus : public QWidget {
    Q_OBJECT
  public:
    // Writes that end within this many milliseconds never show it.
    static constexpr int kDelayMs = 400;

    WriteStatus(EditorDocument& document, QWidget* parent = nullptr);

    QString text() const;
    Button* cancelButton() const { return cancel_; }

  private:
    void follow();
    // A print or device export under way: what it is at, and what Cancel does.
    void showProgress(const QString& text, const QString& stop);

    EditorDocument& document_;
    QLabel* label_;
    Button* cancel_;
    QTimer delay_;
};

}  // namespace velmo::ui
