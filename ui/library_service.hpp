#pragma once
// The saved page styles as the editor shows them. Every read and write of their storage
// happens on a thread of the service's own, one after another, so that the window never
// waits on storage, not even while another program holds it.

#include "project/keep_state.hpp"
#include "project/observers.hpp"
#include "project/template_library.hpp"
#include "ui/task_pool.hpp"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velmo::ui {

class LibraryService : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(const LibraryWrite&)>;

    // A change the storage refused is offered again after this long, twice as long after
    // each refusal, up to the longest.
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kLongestRetry{5000};

    // From now on the library is used from the service's thread, or from this one only
    // while no work of the service is under way.
    explicit LibraryService(UserTemplateLibrary& library, QObject* parent = nullptr);
    // Waits for the work under way: a style being saved is stored before the window goes.
    ~LibraryService() override;

    // The styles as last read or changed, whoever changed them.
    const std::vector<UserTemplate>& items() const { return items_; }
    // Observers are called on this thread after every change of `items`.
    [[nodiscard]] Subscription subscribe(std::function<void()> observer) {
        return observers_.subscribe(std::move(observer));
    }

    // Saves a record of the page, or removes the records of the id, then calls `done` on
    // this thread with the outcome (unless the service is gone by then). A change the
    // storage refuses stays in the list and is offered again until it is stored.
    void save(std::string name, Page page, Done done);
    void remove(std::string id, Done done);
    // Reads the stored list again, to show what other programs changed.
    void reload();

    // Whether every change is stored, and why not.
    const KeepState& keepState() const { return state_; }

    // Waits until every queued read and write is done and its outcome delivered.
    void waitForIdle();
    // At quit: waits for the work under way and offers what still waits to the storage
    // again, until it is stored or the deadline passes. What became of it.
    KeepState finish(QDeadlineTimer deadline);

  Q_SIGNALS:
    void keepStateChanged(const velmo::KeepState& state);

  private:
    void run(std::function<void()> work);
    void show(std::vector<UserTemplate> items);
    // After every outcome, on this thread: the state, and the next try when one is due.
    void written(const LibraryWrite& write);
    void setState(KeepState state);

    UserTemplateLibrary& library_;
    std::vector<UserTemplate> items_;
    ObserverList<> observers_;
    KeepState state_;
    QTimer retry_;
    std::chrono::milliseconds delay_ = kFirstRetry;
    std::atomic<int> writesUnderWay_ = 0;
    Mailbox mailbox_;  // outcomes and the library's changes, back on this thread
    TaskPool thread_;  // one thread: the work runs in the order it was asked for
    Subscription librarySubscription_;
};

}  // namespace velmo::ui
