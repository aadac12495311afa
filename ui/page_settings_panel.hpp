#pragma once
// The inspector's Page tab: the selected page's template, parameters, ink, paper, line
// weight, size and orientation, and saving its settings as a page style.

#include "ui/editor_services.hpp"

#include <QWidget>

namespace velmo::ui {

class PageSettingsPanel : public QWidget {
    Q_OBJECT
  public:
    PageSettingsPanel(ProjectStore& store, UserTemplateLibrary& library, Notify onnotify,
                      QWidget* parent = nullptr);
    ~PageSettingsPanel() override;

  private:
    ProjectStore& store_;
    UserTemplateLibrary& library_;
    Notify onnotify_;
    Subscription subscription_;
};

}  // namespace velmo::ui
