#pragma once
// The preview canvas: the selected page as a sheet of paper in the stage, at screen size.

#include "ui/editor_services.hpp"

#include <QScrollArea>

namespace velmo::ui {

class PreviewCanvas : public QScrollArea {
    Q_OBJECT
  public:
    // `root` is the editor, whose size stands for the window's inner size.
    PreviewCanvas(ProjectStore& store, QWidget* root, Notify notify, QWidget* parent = nullptr);
    ~PreviewCanvas() override;

  private:
    ProjectStore& store_;
    QWidget* root_;
    Notify notify_;
    Subscription subscription_;
};

}  // namespace velmo::ui
