#include "ui/page_settings_panel.hpp"

#include "ui/theme.hpp"

namespace velmo::ui {

PageSettingsPanel::PageSettingsPanel(ProjectStore& store, UserTemplateLibrary& library,
                                     Notify onnotify, QWidget* parent)
    : QWidget(parent), store_(store), library_(library), onnotify_(std::move(onnotify)) {
    setClasses(this, "page-settings");
}

PageSettingsPanel::~PageSettingsPanel() = default;

}  // namespace velmo::ui
