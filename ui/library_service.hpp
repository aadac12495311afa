#pragma once
// The saved page styles as the editor shows them. Every read and write of their storage
// happens on a thread of the service's own, one after another, so that the window never
// waits on storage, not even while another program holds it.

#include "project/observers.hpp"
#include "project/template_library.hpp"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <string>
#include <vector>

namespace velmo::ui {

class LibraryService : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(const LibraryWrite&)>;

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
    // this thread with the outcome (unless the service is gone by then).
    void save(std::string name, Page page, Done done);
    void remove(std::string id, Done done);
    // Reads the stored list again, to show what other programs changed.
    void reload();

    // Waits until every queued read and write is done and its outcome delivered.
    void waitForIdle();

  private:
    void run(std::function<void()> work);
    void show(std::vector<UserTemplate> items);

    UserTemplateLibrary& library_;
    std::vector<UserTemplate> items_;
    ObserverList<> observers_;
    QThreadPool thread_;  // one thread: the work runs in the order it was asked for
    Subscription librarySubscription_;
};

}  // namespace velmo::ui
