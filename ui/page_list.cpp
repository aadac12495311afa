#include "ui/page_list.hpp"

#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

namespace velmo::ui {

PageList::PageList(ProjectStore& store, ThumbnailCache& thumbnails, QWidget* parent)
    : QScrollArea(parent), store_(store), thumbnails_(thumbnails) {
    setClasses(this, "pages-list");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PageList::~PageList() = default;

}  // namespace velmo::ui
