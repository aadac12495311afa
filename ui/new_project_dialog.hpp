#pragma once
// The new-project dialog: a name, then a blank project or one of the notebook presets.

#include "ui/editor_document.hpp"

#include <functional>

#include <QWidget>

class QLineEdit;
class QScrollArea;

namespace velmo::ui {

class NewProjectDialog : public QWidget {
    Q_OBJECT
  public:
    // Covers `parent` with a dimmed backdrop; `onclose` removes the dialog. Escape closes it
    // as "Cancel" does.
    NewProjectDialog(EditorDocument& document, std::function<void()> onclose, QWidget* parent);

    QWidget* dialog() const { return dialog_; }
    // The height the dialog's content asks for; the dialog takes it up to 80 % of the window.
    int contentHeight() const;
    QLineEdit* nameField() const { return name_; }

    void startBlank();
    void startFromPreset(const std::string& presetId);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    EditorDocument& document_;
    std::function<void()> onclose_;
    QWidget* dialog_;
    QScrollArea* scroll_ = nullptr;
    QLineEdit* name_;
    bool pressedOutside_ = false;
};

}  // namespace velmo::ui
