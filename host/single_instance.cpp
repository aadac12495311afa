#include "host/single_instance.hpp"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmo {

namespace {

// A later start and the editor agree in three lines: the request, the editor's "ready", and
// the later start's "go" if it has not given up meanwhile. The editor acts only on "go", so
// a request whose start was already reported as failed is never acted on.
constexpr char kReady[] = "ready\n";
constexpr char kGo[] = "go\n";
const char* const kStage = "velmo-stage";
const char* const kFile = "velmo-file";

QString userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

// Why `dir` is not a private folder of this user; empty when it is one.
QString notPrivate(const QByteArray& dir) {
    struct stat info {};
    if (::lstat(dir.constData(), &info) != 0)
        return "cannot use " + QFile::decodeName(dir) + ": " +
               QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return QFile::decodeName(dir) + " is not a folder";
    if (info.st_uid != ::geteuid())
        return QFile::decodeName(dir) + " belongs to user " + userName(info.st_uid);
    if (info.st_mode & 077)
        return QFile::decodeName(dir) + " may be used by other users (mode " +
               QString::number(info.st_mode & 0777, 8) + ")";
    return {};
}

}  // namespace

QString privateRuntimeFolder(QString* problem) {
    QStringList why;
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (xdg.startsWith('/')) {
        const QString wrong = notPrivate(xdg);
        if (wrong.isEmpty()) return QFile::decodeName(xdg);
        why << wrong;
    }
    // A folder of our own in the temporary folder. Another user may have made one of the
    // name first; it is then refused, never used.
    const QByteArray own =
        QFile::encodeName(QDir::tempPath()) + "/velmo-" + QByteArray::number(::geteuid());
    ::mkdir(own.constData(), 0700);
    const QString wrong = notPrivate(own);
    if (wrong.isEmpty()) return QFile::decodeName(own);
    why << wrong;
    if (problem) *problem = "no private folder to reach it through: " + why.join("; ");
    return {};
}

SingleInstance::Paths SingleInstance::pathsFor(const std::string& dataFolder) {
    Paths paths;
    std::error_code ec;
    std::string folder = std::filesystem::weakly_canonical(dataFolder, ec).string();
    if (ec || folder.empty()) folder = std::filesystem::absolute(dataFolder, ec).string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    paths.lock = folder + "/editor.lock";
    const QString runtime = privateRuntimeFolder(&paths.unreachable);
    if (runtime.isEmpty()) return paths;
    const QString base = runtime + "/velmo-" + QString::fromLatin1(digest);
    paths.socket = base + ".socket";
    paths.fallbackLock = QFile::encodeName(base + ".lock").toStdString();
    return paths;
}

SingleInstance::SingleInstance(Paths paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.setMaxPendingConnections(kMaxCallers);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    // A server that hit an error (out of file descriptors, say) stops listening and its
    // socket goes; so does a socket someone removed. Either is made again.
    watch_.setInterval(kWatchMs);
    connect(&watch_, &QTimer::timeout, this, [this] {
        if (retired_ || paths_.socket.isEmpty()) return;
        if (!server_.isListening() || !QFile::exists(paths_.socket)) listen();
    });
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock, so that a start in between finds neither a socket
    // nobody answers nor a lock with a socket missing for long.
    for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>())
        socket->disconnect(this);
    server_.close();
    lock_.reset();
}

void SingleInstance::listen() {
    server_.close();
    if (paths_.socket.isEmpty()) return;
    // Whatever socket is there was left by an editor that ended: the lock is ours.
    QLocalServer::removeServer(paths_.socket);
    server_.listen(paths_.socket);
    watch_.start();
}

QString SingleInstance::holderText() const {
    if (!lock_) return {};
    const InstanceLock::Holder& h = lock_->holder();
    QString text;
    if (h.pid > 0) text = "process " + QString::number(h.pid);
    if (h.uid != ::geteuid() && !h.user.empty())
        text += (text.isEmpty() ? "" : " ") + QString("of user ") + QString::fromStdString(h.user);
    return text.isEmpty() ? text : " (" + text + ")";
}

SingleInstance::Outcome SingleInstance::start(const std::string& file) {
    QJsonObject message;
    // Paths are bytes, which need not be UTF-8: they travel as base64.
    if (!file.empty())
        message.insert("open64", QString::fromLatin1(QByteArray::fromStdString(file).toBase64()));
    const QByteArray request = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';

    lock_ = std::make_unique<InstanceLock>(paths_.lock);
    bool fellBack = false;
    QDeadlineTimer deadline(kAnswerMs);
    for (;;) {
        if (!paths_.socket.isEmpty()) {
            switch (deliver(request, deadline)) {
                case Delivery::Taken:
                    return Outcome::HandedOver;
                case Delivery::NoAnswer:
                    if (lock_->tryAcquire() == InstanceLock::State::Acquired) {
                        listen();  // the socket belonged to nobody after all
                        return Outcome::Primary;
                    }
                    message_ =
                        "the editor that is already running" + holderText() + " does not answer";
                    return Outcome::NoAnswer;
                case Delivery::NoServer:
                    break;
            }
        }
        switch (lock_->tryAcquire()) {
            case InstanceLock::State::Acquired:
                listen();
                return Outcome::Primary;
            case InstanceLock::State::Unavailable:
                // The storage folder takes no lock (it is read-only): the runtime folder's,
                // else none, for then this editor cannot write the storage either.
                if (!fellBack && !paths_.fallbackLock.empty()) {
                    fellBack = true;
                    lock_ = std::make_unique<InstanceLock>(paths_.fallbackLock);
                    continue;
                }
                lock_.reset();
                listen();
                return Outcome::Primary;
            case InstanceLock::State::Blocked:
                message_ = "cannot tell whether another editor is running: " +
                           QString::fromStdString(lock_->problem());
                return Outcome::Refused;
            case InstanceLock::State::Held:
                break;
        }
        const InstanceLock::Holder& holder = lock_->holder();
        if (holder.uid != ::geteuid()) {
            message_ = "the storage is in use by another user's editor" + holderText();
            return Outcome::Refused;
        }
        if (paths_.socket.isEmpty()) {
            message_ = "an editor is already running on this storage" + holderText() +
                       ", and it cannot be reached: " + paths_.unreachable;
            return Outcome::Refused;
        }
        if (holder.closing) {
            // Quitting: it lets go of the storage by the time it said, then this start
            // takes over.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  holder.until - std::chrono::system_clock::now()) +
                              std::chrono::milliseconds(kClosingGraceMs);
            if (left.count() > deadline.remainingTime()) deadline.setRemainingTime(left.count());
        }
        if (deadline.hasExpired()) {
            message_ =
                holder.closing
                    ? "the editor that is quitting" + holderText() + " has not finished"
                    : "the editor that is already running" + holderText() + " does not answer";
            return Outcome::NoAnswer;
        }
        // An editor holds the lock without listening: it is starting, quitting or hung.
        QThread::msleep(20);
    }
}

SingleInstance::Delivery SingleInstance::deliver(const QByteArray& request,
                                                 const QDeadlineTimer& deadline) {
    const auto left = [&] {
        return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
    };
    QLocalSocket socket;
    socket.connectToServer(paths_.socket);
    if (!socket.waitForConnected(left())) {
        // Refused: a socket file without a listener. Not found: no socket at all.
        if (socket.error() == QLocalSocket::SocketTimeoutError) return Delivery::NoAnswer;
        return Delivery::NoServer;
    }
    socket.write(request);
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (deadline.hasExpired()) return Delivery::NoAnswer;
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(left());
        else if (!socket.waitForReadyRead(left()) && socket.state() != QLocalSocket::ConnectedState)
            // The editor went away before answering (it is quitting, or it turned callers
            // away): look again.
            return Delivery::NoServer;
        reply += socket.readAll();
    }
    if (reply != kReady) return Delivery::NoAnswer;
    // Too late to go on: this start reports a failure, so the editor must not act.
    if (deadline.hasExpired()) return Delivery::NoAnswer;
    socket.write(kGo);
    socket.flush();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(left())) return Delivery::NoServer;
    socket.disconnectFromServer();
    return Delivery::Taken;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (callers_ >= kMaxCallers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++callers_;
        connect(socket, &QObject::destroyed, this, [this] { --callers_; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A caller that does not finish in time is dropped, never waited for.
        QTimer::singleShot(kCallerMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxRequestBytes);
        if (socket->property(kStage).toInt() == 0) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                socket->abort();
                return;
            }
            QByteArray file =
                QByteArray::fromBase64(doc.object().value("open64").toString().toLatin1());
            if (!file.startsWith('/')) file.clear();
            socket->setProperty(kFile, file);
            socket->setProperty(kStage, 1);
            socket->write(kReady);
            socket->flush();
            continue;
        }
        if (line != kGo) {
            socket->abort();
            return;
        }
        const QByteArray file = socket->property(kFile).toByteArray();
        socket->setProperty(kStage, 2);
        socket->disconnectFromServer();
        Q_EMIT activationRequested(file);
        return;
    }
    if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
}

void SingleInstance::retire(std::chrono::system_clock::time_point until) {
    retired_ = true;
    watch_.stop();
    server_.close();
    if (lock_) lock_->markClosing(until);
}

void bringToFront(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWindow* handle = window->windowHandle()) handle->requestActivate();
}

}  // namespace velmo
