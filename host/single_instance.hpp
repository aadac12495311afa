#pragma once
// One editor per local storage: two editors would autosave over each other's work. The
// first editor listens on a local socket in the user's runtime folder; a later start hands
// it the file it was given, or only asks for the window, and leaves.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace velmo {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // How long a later start waits, in all, for the running editor to take its request.
    // Past it the running editor counts as hung: the later start gives up instead of
    // waiting with it.
    static constexpr int kAnswerMs = 3000;
    // A request longer than this is not one of ours.
    static constexpr qsizetype kMaxRequestBytes = 64 * 1024;

    // The socket for the storage in `dataFolder`: in the user's runtime folder
    // ($XDG_RUNTIME_DIR, else a private folder of the user's that Qt makes). Empty when
    // there is no such folder.
    static QString socketPath(const QString& dataFolder);

    enum class Outcome {
        Primary,     // no editor was running: this one listens now
        HandedOver,  // the running editor took the request; this start is done
        NoAnswer,    // an editor holds the storage but did not answer in time
    };

    // `socketPath` empty: no check, every start is the primary.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `file` (an absolute path; empty: only bring the window forward) to the running
    // editor, or becomes the running editor when there is none. A socket left behind by an
    // editor that died is replaced.
    Outcome start(const QString& file);

    const QString& path() const { return path_; }

  Q_SIGNALS:
    // A later start asked for the window, with a file to open (empty: none).
    void activationRequested(const QString& file);

  private:
    enum class Delivery { Taken, NoServer, NoAnswer };
    Delivery deliver(const QByteArray& request, int timeoutMs);
    bool listen();
    void accept();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

// Shows the window in front of the others: un-minimised, raised and asked to be active.
void bringToFront(QWidget* window);

}  // namespace velmo
