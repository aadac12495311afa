#pragma once
// Work that must not hold up the interface: files, storage, whole-document builds.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace velmo::ui {

// Runs `work` on a pool thread, then `done` with its result on the interface thread, unless
// `context` is gone by then. `work` must own everything it touches.
template <typename Work, typename Done>
void runInBackground(QObject* context, Work work, Done done) {
    // Made and read on the interface thread only; the pool thread merely carries it.
    auto guard = std::make_shared<QPointer<QObject>>(context);
    QThreadPool::globalInstance()->start(
        [guard, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<decltype(work())>(work());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done = std::move(done), result]() mutable {
                    if (*guard) done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
}

}  // namespace velmo::ui
