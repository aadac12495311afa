#include "host/editor_app.hpp"

#include "host/editor_start.hpp"
#include "host/file_io.hpp"
#include "host/main_window.hpp"
#include "host/single_instance.hpp"
#include "project/autosave.hpp"
#include "project/kv_store.hpp"
#include "project/template_library.hpp"
#include "ui/editor_view.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace velmo {

namespace {

[[noreturn]] void failed(const QString& reason) {
    const QString line = reason.section('\n', 0, 0).trimmed();
    std::fprintf(stderr, "velmo: an error occurred while running the application: %s\n",
                 line.toLocal8Bit().constData());
    std::fflush(stderr);
    ::_exit(kExitAppFailed);
}

// Qt ends the process on a fatal error (no display, no platform plugin); say why in one
// line and leave with the application's failure status instead of an abort.
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) failed(message);
    if (type == QtCriticalMsg || type == QtWarningMsg) {
        // Warnings are for developers; a person sees what the editor shows.
        if (qEnvironmentVariableIsSet("VELMO_DEBUG"))
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

// The reason the platform's windows cannot be shown, when it is plain before trying.
QString missingDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = platform.isEmpty() || platform.startsWith("xcb");
    const bool wayland = platform.startsWith("wayland");
    if (x11 && qEnvironmentVariableIsEmpty("DISPLAY") &&
        (platform.startsWith("xcb") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return "no display to show the window on (DISPLAY is not set)";
    if (wayland && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return "no display to show the window on (WAYLAND_DISPLAY is not set)";
    return {};
}

class Application : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            failed("out of memory");
        } catch (const std::exception& e) {
            failed(e.what());
        } catch (...) {
            failed("an unknown error");
        }
    }
};

// The platform's save dialog and the program's file writer.
class DesktopHost : public HostBridge {
  public:
    std::optional<std::string> saveDialog(const std::string& defaultPath,
                                          const std::vector<FileFilter>& filters) override {
        QStringList patterns;
        for (const FileFilter& f : filters) {
            QStringList globs;
            for (const std::string& ext : f.extensions)
                globs << "*." + QString::fromStdString(ext);
            patterns << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.name),
                                                      globs.join(' '));
        }
        const QString start = folder_ + "/" + QString::fromStdString(defaultPath);
        const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), "Save",
                                                          start, patterns.join(";;"));
        if (path.isEmpty()) return std::nullopt;
        folder_ = QFileInfo(path).absolutePath();
        return path.toStdString();
    }
    std::optional<std::string> write_file_bytes(const std::string& path,
                                                const std::string& contents) override {
        return velmo::write_file_bytes(path, contents);
    }
    std::optional<std::string> chooseProjectFile() {
        const QString path =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), "Open", folder_,
                                         "Velmo Studio projects (*.vlmo *.json);;All files (*)");
        if (path.isEmpty()) return std::nullopt;
        folder_ = QFileInfo(path).absolutePath();
        return path.toStdString();
    }

  private:
    QString folder_ = [] {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return docs.isEmpty() ? QDir::homePath() : docs;
    }();
};

// Calls `then` after the first paint of `widget` has been put on screen.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget* widget, std::function<void()> then)
        : QObject(widget), then_(std::move(then)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { std::exchange(then_, nullptr)(); });
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

QString storageNoticeText(const StorageNotice& notice) {
    QString text = QString::fromStdString(notice.problem);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    if (notice.backupKey.empty()) return text;
    if (!text.endsWith('.')) text += '.';
    return text + QString::fromStdString(" Its text is kept under " + notice.backupKey);
}

}  // namespace

int runEditor(int argc, char** argv, const std::string& open,
              std::function<void(MainWindow&)> shown) {
    qInstallMessageHandler(messageHandler);
    if (const QString reason = missingDisplay(); !reason.isEmpty()) failed(reason);
    try {
        Application app(argc, argv);
        QApplication::setApplicationName("velmo");
        QApplication::setApplicationDisplayName("Velmo Studio");
        QApplication::setApplicationVersion("1.0.0");
        QApplication::setDesktopFileName("velmo");

        // A later start hands its file to the running editor and leaves before it touches
        // the storage.
        const QString file =
            open.empty() ? QString() : QFileInfo(QString::fromStdString(open)).absoluteFilePath();
        SingleInstance instance(editorSocketPath());
        switch (instance.start(file)) {
            case SingleInstance::Outcome::HandedOver:
                return 0;
            case SingleInstance::Outcome::NoAnswer:
                failed("the editor that is already running does not answer");
            case SingleInstance::Outcome::Primary:
                break;
        }
        QApplication::setWindowIcon(ui::applicationIcon());
        ui::loadFonts();
        QApplication::setFont(ui::makeFont({ui::Face::Ui, 13}));
        app.setStyleSheet(ui::styleSheet());

        KvStore storage = KvStore::openDefault();
        AutosaveRead autosaved = readAutosaveAtStartup(storage);
        ProjectStore store(startupProject(std::move(autosaved.project)));
        History history(store);
        UserTemplateLibrary library(storage);
        DesktopHost host;
        ui::EditorServices services{store,
                                    history,
                                    library,
                                    host,
                                    [&host] { return host.chooseProjectFile(); },
                                    [] { return KvStore::openDefault(); }};
        auto* editor = new ui::EditorView(services);
        MainWindow window(editor);
        if (shown) {
            // The first frame is on screen once the first paint has been flushed.
            auto* watcher = new FirstPaint(editor, [&window, shown] { shown(window); });
            (void)watcher;
        }
        presentEditor(window, file, &instance);
        // What could not be read at start was kept aside; the person hears of it once.
        QStringList notices;
        for (const StorageNotice* n :
             std::initializer_list<const StorageNotice*>{&autosaved.notice, &library.notice()})
            if (!n->problem.empty()) notices << storageNoticeText(*n);
        if (!notices.isEmpty()) editor->warn(notices.join("  \u00B7  "));
        const int status = app.exec();
        // Files being written and the last autosave finish before the program ends.
        editor->waitForBackgroundWork();
        return status;
    } catch (const std::bad_alloc&) {
        failed("out of memory");
    } catch (const std::exception& e) {
        failed(e.what());
    }
}

}  // namespace velmo
