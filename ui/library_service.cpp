#include "ui/library_service.hpp"

#include <QCoreApplication>

namespace velmo::ui {

LibraryService::LibraryService(UserTemplateLibrary& library, QObject* parent)
    : QObject(parent), library_(library), items_(library.items()) {
    thread_.setMaxThreadCount(1);
    // The library tells of its changes on the thread that made them; the list is copied
    // there and shown here. Queued calls to this object are dropped once it is gone.
    librarySubscription_ = library_.subscribe([this] {
        QMetaObject::invokeMethod(
            this, [this, items = library_.items()]() mutable { show(std::move(items)); },
            Qt::QueuedConnection);
    });
}

LibraryService::~LibraryService() {
    thread_.waitForDone();
    librarySubscription_.reset();
}

void LibraryService::save(std::string name, Page page, Done done) {
    run([this, name = std::move(name), page = std::move(page), done = std::move(done)] {
        const LibraryWrite written = library_.save(name, page);
        QMetaObject::invokeMethod(
            this,
            [done, written] {
                if (done) done(written);
            },
            Qt::QueuedConnection);
    });
}

void LibraryService::remove(std::string id, Done done) {
    run([this, id = std::move(id), done = std::move(done)] {
        const LibraryWrite written = library_.remove(id);
        QMetaObject::invokeMethod(
            this,
            [done, written] {
                if (done) done(written);
            },
            Qt::QueuedConnection);
    });
}

void LibraryService::reload() {
    run([this] { library_.reload(); });
}

void LibraryService::waitForIdle() {
    thread_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void LibraryService::run(std::function<void()> work) {
    thread_.start(std::move(work));
}

void LibraryService::show(std::vector<UserTemplate> items) {
    if (items == items_) return;
    items_ = std::move(items);
    observers_.notify();
}

}  // namespace velmo::ui
