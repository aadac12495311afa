#include "ui/template_library_panel.hpp"

#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

namespace velmo::ui {

TemplateLibraryPanel::TemplateLibraryPanel(ProjectStore& store, UserTemplateLibrary& library,
                                           ThumbnailCache& thumbnails, Notify onnotify,
                                           QWidget* parent)
    : QWidget(parent),
      store_(store),
      library_(library),
      thumbnails_(thumbnails),
      onnotify_(std::move(onnotify)) {
    setClasses(this, "template-library");
}

TemplateLibraryPanel::~TemplateLibraryPanel() = default;

}  // namespace velmo::ui
