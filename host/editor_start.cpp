/*
 * Shows the window with its start file, opens the local storage with a read-only fallback, reads
 * the font configuration on its own thread and finds where the single-instance socket and lock
 * live. presentEditor is called once the window is built, and later starts' files arrive through
 * the instance's signal.
 */
#include "host/editor_start.hpp"

#include "host/main_window.hpp"
#include "host/single_instance.hpp"
#include "project/kv_store.hpp"
#include "ui/editor_view.hpp"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace velmo {

void presentEditor(MainWindow& window, const std::string& file, SingleInstance* instance) {
    window.show();
    if (!file.empty()) window.editor()->document().openFile(file);
    if (!instance) return;
    // Tied to the window, so requests stop once it is destroyed; an empty request only raises it.
    QObject::connect(instance, &SingleInstance::activationRequested, &window,
                     [&window](const QByteArray& requested) {
                         bringToFront(&window);
                         if (!requested.isEmpty())
                             window.editor()->document().openFile(requested.toStdString());
                     });
}

EditorStorage openEditorStorage() {
    EditorStorage opened{KvStore::openDefault(), {}};
    if (opened.store.available()) return opened;
    KvStore reading = KvStore::openDefault(KvStore::Access::Read);
    // Without a readable store with a path, the unwritable one is returned and readOnly stays
    // empty.
    if (!reading.available() || reading.path().empty()) return opened;
    // The error is read before the move below replaces the store.
    opened.readOnly = "Changes will not be kept: " + QString::fromStdString(opened.store.error());
    opened.store = std::move(reading);
    return opened;
}

std::jthread readFontConfiguration() {
    return std::jthread([] { FcInit(); });
}

SingleInstance::Paths editorInstancePaths() {
    const auto folder = dataFolder();
    // No data folder: empty paths.
    if (!folder) return {};
    // The folder's real name keys the socket, and it holds the lock: it must exist first.
    std::error_code ec;
    // A failure here goes unreported; pathsFor is called either way.
    std::filesystem::create_directories(*folder, ec);
    return SingleInstance::pathsFor(*folder);
}

}  // namespace velmo
