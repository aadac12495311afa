#pragma once
// The page list: one card per page, in project order, that selects on click and reorders
// by drag and drop.

#include "project/store.hpp"

#include <QScrollArea>

namespace velmo::ui {

class ThumbnailCache;

class PageList : public QScrollArea {
    Q_OBJECT
  public:
    PageList(ProjectStore& store, ThumbnailCache& thumbnails, QWidget* parent = nullptr);
    ~PageList() override;

  private:
    ProjectStore& store_;
    ThumbnailCache& thumbnails_;
    Subscription subscription_;
};

}  // namespace velmo::ui
