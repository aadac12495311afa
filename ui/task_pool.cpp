/*
 * Runs queued functions on a fixed set of worker threads, and carries functions back to the thread
 * a Qt object lives on. TaskPool keeps one map of tasks under one mutex: start and tryStart insert
 * into it, and each worker in run takes the smallest key, runs that task with the lock released,
 * and wakes idle_ once the queue is empty and nothing runs, which is what waitForDone waits for. A
 * Mailbox and every Address copied from it share one State. post appends to that State under its
 * lock and queues a single call of drain on the first post of a batch; drain runs the batch on the
 * mailbox's thread. The mailbox's destructor clears the target, so later posts are dropped.
 */
#include "ui/task_pool.hpp"

#include <QMetaObject>

#include <algorithm>
#include <limits>

namespace velmo::ui {

TaskPool::TaskPool(int threads) {
    // A count of zero or less still gives one worker, so queued tasks always have a thread to run
    // them.
    for (int i = 0; i < std::max(1, threads); ++i)
        threads_.emplace_back([this] { run(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued tasks are dropped here, not run; workers busy with a task finish it before they
        // see stopping_.
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void TaskPool::start(std::function<void()> task, int priority) {
    {
        std::lock_guard lock(mutex_);
        // The map sorts ascending, so negating the priority puts higher priorities first. For
        // example, priority 2 is stored as (-2, n) and runs before (0, m), and tasks of equal
        // priority follow next_.
        queue_.emplace(std::make_pair(-priority, next_++), std::move(task));
    }
    wake_.notify_one();
}

bool TaskPool::tryStart(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // For example, with 4 threads, 3 running and none queued, 3 < 4 and the task is accepted;
        // with one more queued, it is refused.
        if (static_cast<std::size_t>(running_) + queue_.size() >= threads_.size()) return false;
        // The smallest possible int key puts it ahead of every task queued by start.
        queue_.emplace(std::make_pair(std::numeric_limits<int>::min(), next_++), std::move(task));
    }
    wake_.notify_one();
    return true;
}

void TaskPool::clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    // Dropping the queue may leave the pool idle; if a task is still running, its worker sends
    // this signal when it finishes instead.
    if (running_ == 0) idle_.notify_all();
}

void TaskPool::waitForDone() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

bool TaskPool::waitForDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && running_ == 0; });
}

int TaskPool::pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + running_;
}

void TaskPool::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // The destructor already emptied the queue, so the worker leaves without running anything
        // more.
        if (stopping_) return;
        auto first = queue_.begin();
        std::function<void()> task = std::move(first->second);
        queue_.erase(first);
        ++running_;
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes on this thread, before the pool counts it done
        lock.lock();
        --running_;
        // Only the worker that leaves the pool idle wakes the waiters.
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

struct Mailbox::Address::State {
    std::mutex mutex;
    Mailbox* target = nullptr;  // none once the mailbox is gone
    std::deque<std::function<void()>> posted;
};

void Mailbox::Address::post(std::function<void()> f) const {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    // After the mailbox is destroyed, target is null and the function is dropped unrun.
    if (!state_->target) return;
    const bool first = state_->posted.empty();
    state_->posted.push_back(std::move(f));
    // One wake-up for a run of posts; the mailbox cannot go while the lock is held.
    if (first) QMetaObject::invokeMethod(state_->target, "drain", Qt::QueuedConnection);
}

Mailbox::Mailbox(QObject* parent) : QObject(parent) {
    address_.state_ = std::make_shared<Address::State>();
    address_.state_->target = this;
}

Mailbox::~Mailbox() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(address_.state_->mutex);
        address_.state_->target = nullptr;
        // Moved out so the functions are destroyed after the lock is released, when this local
        // goes out of scope.
        dropped.swap(address_.state_->posted);
    }
}

void Mailbox::drain() {
    // What a function does may end the mailbox: the state it shares with its senders stays.
    const std::shared_ptr<Address::State> state = address_.state_;
    for (;;) {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(state->mutex);
            if (!state->target) return;
            // Taking the whole batch lets the functions run unlocked. A post made while they run
            // finds the queue empty and schedules another drain, and this loop also picks it up.
            now.swap(state->posted);
        }
        if (now.empty()) return;
        while (!now.empty()) {
            std::function<void()> f = std::move(now.front());
            now.pop_front();
            f();
            std::lock_guard lock(state->mutex);
            // A function may have destroyed the mailbox; the rest of the batch is then dropped.
            if (!state->target) return;
        }
    }
}

}  // namespace velmo::ui
