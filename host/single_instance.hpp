#pragma once
// One editor per local storage: two editors would autosave over each other's work. The
// first editor locks its storage folder and listens on a local socket in the user's private
// runtime folder; a later start hands it the file it was given, or only asks for the window,
// and leaves.

#include "host/instance_lock.hpp"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

class QLocalSocket;
class QWidget;

namespace velmo {

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is theirs alone, else
// "velmo-<uid>" in the temporary folder, made for them. Either must be a folder the user
// owns that no one else may enter (mode 0700); nothing, with `problem` set to why not, when
// neither is.
QString privateRuntimeFolder(QString* problem = nullptr);

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // How long a later start waits, in all, for the running editor to take its request.
    // Past it the running editor counts as hung: the later start gives up instead of
    // waiting with it.
    static constexpr int kAnswerMs = 3000;
    // How much longer than it said a later start waits for an editor that is quitting.
    static constexpr int kClosingGraceMs = 3000;
    // A request longer than this is not one of ours.
    static constexpr qsizetype kMaxRequestBytes = 64 * 1024;
    // Callers served at once, and how long each may take: more are turned away at once, so
    // that a flood of connections cannot use up the editor's files.
    static constexpr int kMaxCallers = 16;
    static constexpr int kCallerMs = 2000;
    // How often the running editor makes sure its socket is still there.
    static constexpr int kWatchMs = 1000;

    struct Paths {
        std::string lock;          // in the storage folder
        std::string fallbackLock;  // in the runtime folder, for a storage folder that takes none
        QString socket;            // empty when there is no private runtime folder
        QString unreachable;       // why there is no socket
    };
    // The paths for the storage in `dataFolder`, named after it.
    static Paths pathsFor(const std::string& dataFolder);

    enum class Outcome {
        Primary,     // no editor was running: this one listens now
        HandedOver,  // the running editor took the request; this start is done
        NoAnswer,    // an editor holds the storage but did not answer in time
        Refused,     // an editor holds the storage and cannot be reached; message() says why
    };

    explicit SingleInstance(Paths paths, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `file` (an absolute path, as bytes; empty: only bring the window forward) to the
    // running editor, or becomes the running editor when there is none. A lock or a socket
    // left behind by an editor that ended is taken over; an editor that is quitting is
    // waited for.
    Outcome start(const std::string& file);
    // Why the start did not go through, naming the editor in the way.
    const QString& message() const { return message_; }

    // At quit: stops listening, and tells later starts to wait for this one until `until`.
    void retire(std::chrono::system_clock::time_point until);

    const Paths& paths() const { return paths_; }

  Q_SIGNALS:
    // A later start asked for the window, with a file to open (empty: none).
    void activationRequested(const QByteArray& file);

  private:
    enum class Delivery { Taken, NoServer, NoAnswer };
    Delivery deliver(const QByteArray& request, const QDeadlineTimer& deadline);
    void listen();
    void accept();
    void serve(QLocalSocket* socket);
    QString holderText() const;

    Paths paths_;
    std::unique_ptr<InstanceLock> lock_;
    QLocalServer server_;
    QTimer watch_;
    int callers_ = 0;
    bool retired_ = false;
    QString message_;
};

// Shows the window in front of the others: un-minimised, raised and asked to be active.
void bringToFront(QWidget* window);

}  // namespace velmo
