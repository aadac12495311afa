#pragma once
// What the editor's window does with the file it was started with and with the requests of
// later starts.

#include "host/single_instance.hpp"
#include "project/kv_store.hpp"

#include <QString>

#include <thread>

namespace velmo {

class MainWindow;

// Shows the window and opens `file` in it as the Open command opens a file (empty: none);
// from then on, each request of a later start brings the window forward and opens its file.
// Paths are bytes, as the system gives them: they need not be UTF-8.
void presentEditor(MainWindow& window, const std::string& file, SingleInstance* instance);

// The editor's local storage. One that cannot be written (a read-only folder) is opened for
// reading, so that the kept project still opens; `readOnly` then says that changes will
// not be kept, and why.
struct EditorStorage {
    KvStore store;
    QString readOnly;
};
EditorStorage openEditorStorage();

// Reads the system's font configuration and font caches on a thread of their own. They are
// read once a process, when a font is first asked for: a tenth of the start, which nothing
// needs before the fonts are loaded, so it is read beside the platform's set-up. Joined
// before the first font is loaded.
std::jthread readFontConfiguration();

// Where the running editor of the storage the editor uses is found (see SingleInstance).
SingleInstance::Paths editorInstancePaths();

}  // namespace velmo
