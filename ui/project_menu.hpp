#pragma once
// The "Project" button of the top bar and its drop-down of New, Open and Save.

#include <QWidget>

#include <functional>

namespace velmo::ui {

class Button;

class ProjectMenu : public QWidget {
    Q_OBJECT
  public:
    struct Commands {
        std::function<void()> onnew, onopen, onsave;
    };
    // `overlay` is the widget the drop-down is shown over (the editor's root).
    ProjectMenu(Commands commands, QWidget* overlay, QWidget* parent = nullptr);
    ~ProjectMenu() override;

    bool isOpen() const;
    void setOpen(bool open);
    Button* button() const { return button_; }
    QWidget* dropDown() const { return panel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void focusItem(int index);

    Commands commands_;
    QWidget* overlay_;
    Button* button_;
    QWidget* panel_;
    QWidget* shadow_;
};

}  // namespace velmo::ui
