#include "host/single_instance.hpp"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace velmo {

namespace {

constexpr char kReply[] = "ok\n";

}  // namespace

QString SingleInstance::socketPath(const QString& dataFolder) {
    // Qt makes sure the folder belongs to the user alone (mode 0700), so no other user can
    // reach the socket or put one there in its place.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    const QFileInfo info(dataFolder);
    const QString folder = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return runtime + "/velmo-" + QString::fromLatin1(digest) + ".socket";
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock, so that a start in between finds neither a socket
    // nobody answers nor a lock with a socket missing for long.
    server_.close();
    lock_.reset();
}

SingleInstance::Outcome SingleInstance::start(const QString& file) {
    if (path_.isEmpty()) return Outcome::Primary;
    QJsonObject message;
    if (!file.isEmpty()) message.insert("open", file);
    const QByteArray request = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';

    // The lock says which process owns the socket: a socket whose owner died is stale.
    lock_ = std::make_unique<QLockFile>(path_ + ".lock");
    // Held for the editor's whole life; only a dead owner makes it stale.
    lock_->setStaleLockTime(0);
    const QDeadlineTimer deadline(kAnswerMs);
    for (;;) {
        switch (deliver(request, static_cast<int>(deadline.remainingTime()))) {
            case Delivery::Taken:
                return Outcome::HandedOver;
            case Delivery::NoAnswer:
                return Outcome::NoAnswer;
            case Delivery::NoServer:
                break;
        }
        if (lock_->tryLock(0)) {
            // Whatever socket is there was left by an editor that died.
            QLocalServer::removeServer(path_);
            listen();
            return Outcome::Primary;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            // No lock can be made here (a read-only runtime folder): run without the check.
            lock_.reset();
            return Outcome::Primary;
        }
        // An editor holds the lock without listening: it is starting, or it hangs.
        if (deadline.hasExpired()) return Outcome::NoAnswer;
        QThread::msleep(20);
    }
}

SingleInstance::Delivery SingleInstance::deliver(const QByteArray& request, int timeoutMs) {
    const QDeadlineTimer deadline(std::max(timeoutMs, 1));
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        // Refused: a socket file without a listener. Not found: no socket at all.
        const auto error = socket.error();
        if (error == QLocalSocket::SocketTimeoutError) return Delivery::NoAnswer;
        return Delivery::NoServer;
    }
    socket.write(request);
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (deadline.hasExpired()) return Delivery::NoAnswer;
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        else if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
                 socket.state() != QLocalSocket::ConnectedState)
            // The editor went away before answering: it is quitting, so take over.
            return Delivery::NoServer;
        reply += socket.readAll();
    }
    return reply == kReply ? Delivery::Taken : Delivery::NoAnswer;
}

bool SingleInstance::listen() {
    return server_.listen(path_);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A caller that says nothing in time is dropped, never waited for.
        QTimer::singleShot(kAnswerMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
                return;
            }
            QJsonParseError error;
            const QJsonDocument doc =
                QJsonDocument::fromJson(socket->readLine(kMaxRequestBytes), &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                socket->abort();
                return;
            }
            QString file = doc.object().value("open").toString();
            if (!QDir::isAbsolutePath(file)) file.clear();
            socket->write(kReply);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activationRequested(file);
        });
    }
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
