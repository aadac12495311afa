#pragma once
// The inspector's Templates tab: the saved page styles, applied to the selected page with
// one click, or deleted.

#include "ui/editor_services.hpp"

#include <QWidget>

namespace velmo::ui {

class ThumbnailCache;

class TemplateLibraryPanel : public QWidget {
    Q_OBJECT
  public:
    TemplateLibraryPanel(ProjectStore& store, UserTemplateLibrary& library,
                         ThumbnailCache& thumbnails, Notify onnotify, QWidget* parent = nullptr);
    ~TemplateLibraryPanel() override;

  private:
    ProjectStore& store_;
    UserTemplateLibrary& library_;
    ThumbnailCache& thumbnails_;
    Notify onnotify_;
    Subscription storeSubscription_, librarySubscription_;
};

}  // namespace velmo::ui
