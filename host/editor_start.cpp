#include "host/editor_start.hpp"

#include "host/main_window.hpp"
#include "host/single_instance.hpp"
#include "project/kv_store.hpp"
#include "ui/editor_view.hpp"

#include <QDir>

namespace velmo {

void presentEditor(MainWindow& window, const QString& file, SingleInstance* instance) {
    window.show();
    if (!file.isEmpty())
        window.editor()->document().openFile(QFile::encodeName(file).toStdString());
    if (!instance) return;
    QObject::connect(
        instance, &SingleInstance::activationRequested, &window,
        [&window](const QString& requested) {
            bringToFront(&window);
            if (!requested.isEmpty())
                window.editor()->document().openFile(QFile::encodeName(requested).toStdString());
        });
}

EditorStorage openEditorStorage() {
    EditorStorage opened{KvStore::openDefault(), {}};
    if (opened.store.available()) return opened;
    KvStore reading = KvStore::openDefault(KvStore::Access::Read);
    if (!reading.available() || reading.path().empty()) return opened;
    opened.readOnly = "Changes will not be kept: " + QString::fromStdString(opened.store.error());
    opened.store = std::move(reading);
    return opened;
}

QString editorSocketPath() {
    const auto folder = dataFolder();
    if (!folder) return {};
    // The folder's real name keys the socket, so it must exist before it is named.
    const QString path = QString::fromStdString(*folder);
    QDir().mkpath(path);
    return SingleInstance::socketPath(path);
}

}  // namespace velmo
