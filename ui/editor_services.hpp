#pragma once
// What the editor is given by the program that shows it.

#include "project/autosave.hpp"
#include "project/history.hpp"
#include "project/save_flow.hpp"
#include "project/store.hpp"
#include "project/template_library.hpp"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace velmo::ui {

// Shows a message in the editor's toast.
using Notify = std::function<void(const QString& message)>;

struct EditorServices {
    ProjectStore& store;
    History& history;  // undo and redo of the store's steps
    UserTemplateLibrary& library;
    // The save dialog and the file writer. The writer is called away from the interface
    // thread and must not touch any widget.
    HostBridge& host;
    // The platform's file chooser for opening a project: the chosen path, or nothing.
    std::function<std::optional<std::string>()> chooseProjectFile;
    // Opens the autosave's own connection to local storage; empty: no autosave.
    BackgroundAutosave::Opener openStorage;
};

}  // namespace velmo::ui
