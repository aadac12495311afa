#include "host/editor_app.hpp"

#include "host/editor_start.hpp"
#include "host/file_io.hpp"
#include "host/main_window.hpp"
#include "host/single_instance.hpp"
#include "project/autosave.hpp"
#include "project/kv_store.hpp"
#include "project/recent_files.hpp"
#include "project/template_library.hpp"
#include "ui/appearance.hpp"
#include "ui/editor_document.hpp"
#include "ui/editor_view.hpp"
#include "ui/icons.hpp"
#include "ui/language.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>

namespace velmo {

namespace {

// How long quitting waits for the storage to take the last changes.
constexpr int kShutdownMs = 5000;
// How long the window waits at start for the desktop to say whether it is dark.
constexpr int kDesktopSchemeWaitMs = 300;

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
        // A bare name goes into the last folder used; a whole path (the file being saved
        // again under another name) is taken as it is.
        const QString suggested = QFile::decodeName(defaultPath.c_str());
        const QString start = suggested.startsWith('/') ? suggested : folder_ + "/" + suggested;
        QFileDialog dialog(QApplication::activeWindow(),
                           QCoreApplication::translate("velmo::Editor", "Save"), start,
                           patterns.join(";;"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's own dialog wears the editor's look; the platform's would not.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // A name typed without its extension gets it before the dialog asks about
        // replacing a file, so that the question is about the file that is written.
        if (!filters.empty() && !filters.front().extensions.empty())
            dialog.setDefaultSuffix(QString::fromStdString(filters.front().extensions.front()));
        dialog.selectFile(start);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().front();
        folder_ = QFileInfo(path).absolutePath();
        return std::string(QFile::encodeName(path).constData());
    }
    std::optional<std::string> write_file_bytes(const std::string& path,
                                                const std::string& contents) override {
        return velmo::write_file_bytes(path, contents);
    }
    std::optional<std::string> chooseProjectFile() {
        const QString path = QFileDialog::getOpenFileName(
            QApplication::activeWindow(), QCoreApplication::translate("velmo::Editor", "Open"),
            folder_,
            QCoreApplication::translate("velmo::Editor",
                                        "Velmo Studio projects (*.vlmo *.json);;All files (*)"),
            nullptr, QFileDialog::DontUseNativeDialog);
        if (path.isEmpty()) return std::nullopt;
        folder_ = QFileInfo(path).absolutePath();
        return std::string(QFile::encodeName(path).constData());
    }
    // The dialogs start where the last file was opened or saved.
    void startIn(const std::string& file) {
        if (!file.empty()) folder_ = QFileInfo(QFile::decodeName(file.c_str())).absolutePath();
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

// How long a later start is told to wait for a quitting editor (its files being written
// included).
constexpr std::chrono::seconds kClosingMs{20};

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
        std::jthread fontConfiguration = readFontConfiguration();
        Application app(argc, argv);
        // Drawn beside the single-instance check and the fonts, which need nothing of it.
        std::future<std::vector<QImage>> icon =
            std::async(std::launch::async, ui::applicationIconImages);
        QApplication::setApplicationName("velmo");
        QApplication::setApplicationDisplayName("Velmo Studio");
        QApplication::setApplicationVersion("1.0.0");
        QApplication::setDesktopFileName("velmo");

        // A later start hands its file to the running editor and leaves before it touches
        // the storage.
        // The path stays as the system gave it, in bytes: a name need not be UTF-8.
        std::string file;
        if (!open.empty()) {
            std::error_code ec;
            file = std::filesystem::absolute(open, ec).lexically_normal().string();
            if (ec) file = open;
        }
        std::optional<SingleInstance> instance(std::in_place, editorInstancePaths());
        switch (instance->start(file)) {
            case SingleInstance::Outcome::HandedOver:
                return 0;
            case SingleInstance::Outcome::NoAnswer:
            case SingleInstance::Outcome::Refused:
                failed(instance->message());
            case SingleInstance::Outcome::Primary:
                break;
        }
        fontConfiguration.join();
        ui::loadFonts();
        std::jthread faces = ui::matchFaces();
        QApplication::setFont(ui::makeFont({ui::Face::Ui, 13}));
        QApplication::setWindowIcon(ui::iconOf(icon.get()));
        ui::applyLook(ui::Look::Light);

        EditorStorage opened = openEditorStorage();
        KvStore& storage = opened.store;
        AutosaveRead autosaved = readAutosaveAtStartup(storage);
        UserTemplateLibrary library(storage);
        const StorageNotice libraryNotice = library.notice();
        DesktopHost host;
        std::vector<std::string> recent = readRecentFiles(storage);
        // The appearance chosen last, System when none was.
        const std::optional<std::string> storedLook = storage.get(ui::kAppearanceKey);
        const ui::Appearance appearance =
            storedLook ? ui::appearanceFromId(*storedLook).value_or(ui::Appearance::System)
                       : ui::Appearance::System;
        // The language chosen last, else the system's (LANG), before any text is made.
        const std::optional<std::string> storedLanguage = storage.get(ui::kLanguageKey);
        ui::setChosenLanguage(
            storedLanguage ? ui::languageFromId(*storedLanguage).value_or(ui::Language::System)
                           : ui::Language::System);
        ui::speak(ui::spokenLanguage(ui::chosenLanguage(), QLocale::system().uiLanguages()));
        if (!recent.empty()) host.startIn(recent.front());
        ui::EditorDocument document(
            startupProject(std::move(autosaved.project)),
            {host, [&host] { return host.chooseProjectFile(); },
             [] { return KvStore::openDefault(); }, library, std::move(recent)});
        MainWindow window([&document, appearance](QWidget* parent) {
            auto* made = new ui::EditorView(document, parent);
            made->appearance().restore(appearance);
            return made;
        });
        ui::EditorView* editor = window.editor();
        // The desktop's scheme is asked without waiting; the window waits a moment for it,
        // so that it does not open in one look and turn to another.
        if (ui::DesktopColorScheme* desktop = editor->appearance().desktop())
            desktop->waitForAnswer(kDesktopSchemeWaitMs);
        if (shown) {
            // The first frame is on screen once the first paint has been flushed.
            auto* watcher = new FirstPaint(editor, [&window, shown] { shown(window); });
            (void)watcher;
        }
        presentEditor(window, file, &*instance);
        // What could not be read at start was kept aside; the person hears of it once.
        QStringList notices;
        if (!opened.readOnly.isEmpty()) notices << opened.readOnly;
        if (!autosaved.changed.empty())
            notices << QCoreApplication::translate("velmo::Editor", "In the autosaved project, %1")
                           .arg(QString::fromStdString(autosaved.changed));
        for (const StorageNotice* n :
             std::initializer_list<const StorageNotice*>{&autosaved.notice, &libraryNotice})
            if (!n->problem.empty()) notices << storageNoticeText(*n);
        if (!notices.isEmpty()) editor->warn(notices.join("  \u00B7  "));
        const int status = app.exec();
        // The last autosave and saved styles are written, within a bound; what the storage
        // never took is named. A later start waits for this one to let go of the storage,
        // and then takes over.
        instance->retire(std::chrono::system_clock::now() + kClosingMs);
        const QString unkept = document.shutdown(kShutdownMs);
        if (!unkept.isEmpty()) {
            for (const QString& line : unkept.split('\n'))
                std::fprintf(stderr, "velmo: %s\n", line.toLocal8Bit().constData());
            if (window.isVisible()) QMessageBox::warning(&window, "Velmo Studio", unkept);
        }
        // Nothing else is waited for: pictures being drawn, a document being built, a file
        // still being written to a pipe or a mount that does not answer. The socket and the
        // lock are given back first, so that the next start finds no editor.
        instance.reset();
        std::fflush(nullptr);
        ::_exit(status);
    } catch (const std::bad_alloc&) {
        failed("out of memory");
    } catch (const std::exception& e) {
        failed(e.what());
    }
}

}  // namespace velmo
