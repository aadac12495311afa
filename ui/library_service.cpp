/*
 * Every call on the library runs as a task on a one-thread pool. Its outcome comes back through
 * the mailbox to the service's own thread, where written sets the keep state and arms a retry with
 * a doubling delay. items_ mirrors the library's list from copies posted after each change.
 * writesUnderWay_ counts saves and removes not yet returned from the library, which finish reports
 * on when time runs out.
 */
#include "ui/library_service.hpp"

#include <QThread>

#include <algorithm>
#include <climits>

namespace velmo::ui {

LibraryService::LibraryService(UserTemplateLibrary& library, QObject* parent)
    : QObject(parent), library_(library), items_(library.items()), thread_(1) {
    retry_.setSingleShot(true);
    // The retry also runs on the worker, queued behind any other work.
    connect(&retry_, &QTimer::timeout, this, [this] {
        run([this, address = mailbox_.address()] {
            const LibraryWrite w = library_.retry();
            address.post([this, w] { written(w); });
        });
    });
    // The library tells of its changes on the thread that made them; the list is copied
    // there and shown here. What is posted once the service is gone is dropped.
    librarySubscription_ = library_.subscribe([this, address = mailbox_.address()] {
        address.post([this, items = library_.items()]() mutable { show(std::move(items)); });
    });
}

// The worker finishes first, so a save in flight is stored; the subscription is dropped after it.
LibraryService::~LibraryService() {
    thread_.waitForDone();
    librarySubscription_.reset();
}

void LibraryService::save(std::string name, Page page, Done done) {
    ++writesUnderWay_;
    run([this, address = mailbox_.address(), name = std::move(name), page = std::move(page),
         done = std::move(done)] {
        const LibraryWrite w = library_.save(name, page);
        --writesUnderWay_;
        address.post([this, done, w] {
            written(w);
            if (done) done(w);
        });
    });
}

void LibraryService::remove(std::string id, Done done) {
    ++writesUnderWay_;
    run([this, address = mailbox_.address(), id = std::move(id), done = std::move(done)] {
        const LibraryWrite w = library_.remove(id);
        --writesUnderWay_;
        address.post([this, done, w] {
            written(w);
            if (done) done(w);
        });
    });
}

void LibraryService::reload() {
    run([this] { library_.reload(); });
}

void LibraryService::written(const LibraryWrite& write) {
    if (write.refused) return;  // nothing was changed, so nothing waits
    // Success resets the delay, so the next refusal again waits 500 ms.
    if (write.stored) {
        delay_ = kFirstRetry;
        retry_.stop();
        setState({});
        return;
    }
    setState(
        KeepState::notKept(write.error.empty() ? "the storage refused the change" : write.error));
    // The timer starts with the current delay, which then doubles: 500, 1000, 2000, 4000, then
    // 5000 ms for every later refusal.
    retry_.start(delay_);
    delay_ = std::min(delay_ * 2, kLongestRetry);
}

void LibraryService::setState(KeepState state) {
    // Equal states emit nothing, so repeated refusals with the same error signal only once.
    if (state == state_) return;
    state_ = std::move(state);
    Q_EMIT keepStateChanged(state_);
}

void LibraryService::waitForIdle() {
    thread_.waitForDone();
    mailbox_.drain();
}

KeepState LibraryService::finish(QDeadlineTimer deadline) {
    retry_.stop();
    // The milliseconds still allowed, between 0 and most; a deadline that never expires always
    // allows most.
    const auto left = [&deadline](qint64 most) {
        return deadline.isForever() ? most : std::clamp<qint64>(deadline.remainingTime(), 0, most);
    };
    if (!thread_.waitForDone(std::chrono::milliseconds(left(INT_MAX))))
        return writesUnderWay_ > 0 ? KeepState::notKept("the storage did not answer in time")
                                   : state_;
    mailbox_.drain();
    retry_.stop();
    // No work is under way now: the library may be used from here.
    while (library_.pending()) {
        // Runs synchronously on this thread now; the timer that written may start is stopped
        // because this loop does the retrying.
        written(library_.retry());
        retry_.stop();
        // Stops once stored, out of time, or when the library reports it cannot store; otherwise
        // it waits up to 100 ms before the next try.
        if (state_.kept || deadline.hasExpired() || !library_.canStore()) break;
        QThread::msleep(static_cast<unsigned long>(left(100)));
    }
    mailbox_.drain();
    return state_;
}

void LibraryService::run(std::function<void()> work) {
    thread_.start(std::move(work));
}

void LibraryService::show(std::vector<UserTemplate> items) {
    // An unchanged list does not wake the observers.
    if (items == items_) return;
    items_ = std::move(items);
    observers_.notify();
}

}  // namespace velmo::ui
