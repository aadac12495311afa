/*
 * Tests TaskPool's ordering and clearing, and the hand-back of background results through a
 * Mailbox. A one-thread pool is kept busy by a task waiting on a promise, so later tasks can only
 * queue behind it. Once the gate opens, the test checks the order in which they ran, and checks
 * that clear() dropped whatever was waiting. runInBackground computes on the pool and delivers
 * each result through the mailbox, and the results arrive as the test thread processes events.
 * Posts made through an Address after its Mailbox is destroyed are discarded.
 */
#include "ui/task_pool.hpp"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace velmo::ui {
namespace {

TEST(TaskPool, HigherPrioritiesFirstThenInOrderAndClearDropsWhatWaits) {
    TaskPool pool(1);
    // The one thread is held, so that everything below queues behind it.
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    pool.start([open] { open.wait(); });
    std::mutex m;
    std::vector<int> ran;
    const auto task = [&](int id) {
        return [&, id] {
            std::lock_guard lock(m);
            ran.push_back(id);
        };
    };
    pool.start(task(1));
    pool.start(task(2), 5);
    pool.start(task(3));
    pool.start(task(4), 5);
    gate.set_value();
    pool.waitForDone();
    // Tasks 2 and 4 have priority 5 and run first, in the order they were started; 1 and 3 have
    // the default priority and follow.
    EXPECT_EQ(ran, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(pool.pending(), 0);

    std::promise<void> gate2;
    std::shared_future<void> open2 = gate2.get_future().share();
    pool.start([open2] { open2.wait(); });
    pool.start(task(5));
    pool.start(task(6));
    pool.clear();
    gate2.set_value();
    pool.waitForDone();
    // ran still holds only the first four ids, so neither 5 nor 6 ran.
    EXPECT_EQ(ran.size(), 4u) << "tasks dropped by clear never run";
}

TEST(Mailbox, RunsWhatWorkersPostOnItsThreadAndNothingOnceGone) {
    TaskPool pool(4);
    auto mailbox = std::make_unique<Mailbox>();
    int sum = 0;  // touched on this thread only
    for (int i = 1; i <= 100; ++i)
        runInBackground(
            pool, *mailbox, [i] { return i; }, [&sum](int v) { sum += v; });
    pool.waitForDone();
    // 1 + 2 + … + 100 = 5050. qWaitFor processes events, which is where the posted callbacks run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sum == 5050; }, 5000)) << sum;

    // Posts that arrive after the mailbox is gone are dropped, not run.
    const Mailbox::Address address = mailbox->address();
    bool ran = false;
    mailbox.reset();
    std::thread([address, &ran] { address.post([&ran] { ran = true; }); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velmo::ui
