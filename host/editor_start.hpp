#pragma once
// What the editor's window does with the file it was started with and with the requests of
// later starts.

#include "host/single_instance.hpp"
#include "project/kv_store.hpp"

#include <QString>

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

// Where the running editor of the storage the editor uses is found (see SingleInstance).
SingleInstance::Paths editorInstancePaths();

}  // namespace velmo
