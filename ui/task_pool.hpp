#pragma once
// The editor's background work, in types: a `TaskPool` owns the threads that do the work,
// and a `Mailbox` carries results back to the thread that owns it. Every hand-off between
// threads, of the work and of its result, goes through their own mutexes, so that what one
// thread made another reads only after it was handed over (and the thread sanitizer can see
// it: Qt's event queue, built without the sanitizer, would hide it).

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace velmo::ui {

class TaskPool {
  public:
    // `threads` threads of their own; tasks of a higher priority go first, tasks of one
    // priority in the order they came.
    explicit TaskPool(int threads);
    // Drops what is queued and waits for what is running.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void start(std::function<void()> task, int priority = 0);
    // Starts the task only when a thread is free to take it at once; false, and the task
    // dropped, otherwise.
    bool tryStart(std::function<void()> task);
    // Drops the tasks not yet started.
    void clear();
    // Blocks until no task is queued or running.
    void waitForDone();
    // The same for at most `timeout`: whether nothing is left.
    bool waitForDone(std::chrono::milliseconds timeout);
    // Tasks queued or running.
    int pending() const;

  private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<std::pair<int, std::uint64_t>, std::function<void()>> queue_;  // by -priority, order
    std::uint64_t next_ = 0;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Functions posted from any thread, run one after another on the thread this mailbox lives
// on by its event loop; nothing runs once the mailbox is gone.
class Mailbox : public QObject {
    Q_OBJECT
  public:
    explicit Mailbox(QObject* parent = nullptr);
    ~Mailbox() override;

    // What a worker holds to post to the mailbox, whether or not it still exists.
    class Address {
      public:
        void post(std::function<void()> f) const;

      private:
        friend class Mailbox;
        struct State;
        std::shared_ptr<State> state_;
    };
    Address address() const { return address_; }
    void post(std::function<void()> f) const { address_.post(std::move(f)); }

    // Runs what was posted so far (the event loop does it; tests and waits may too).
    Q_INVOKABLE void drain();

  private:
    Address address_;
};

// Runs `work` on `pool`, then `done` with its result through `mailbox`. `work` must own
// everything it touches.
template <typename Work, typename Done>
void runInBackground(TaskPool& pool, const Mailbox& mailbox, Work work, Done done,
                     int priority = 0) {
    pool.start(
        [address = mailbox.address(), work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<decltype(work())>(work());
            address.post([done = std::move(done), result]() mutable { done(std::move(*result)); });
        },
        priority);
}

}  // namespace velmo::ui
