#pragma once

#include <vector>

#include "platform/IScheduler.h"

// A scheduler for tests: nothing runs until asked. Its time starts at 0 and
// moves only by advance().
class TLManualScheduler : public IScheduler {
public:
    TaskId after(double seconds, const TLLifetime& lifetime, Task task) override;
    TaskId onMainQueue(const TLLifetime& lifetime, Task task) override;
    void cancel(TaskId id) override;

    // Runs the main-queue hand-offs, also those queued meanwhile.
    void runMainQueue();
    // Moves time on by `seconds`, running hand-offs first and then every
    // delayed task that comes due, in the order of their due times (ties in
    // the order they were scheduled), with time set to each one's due time.
    void advance(double seconds);

    double now() const { return m_now; }
    // Tasks waiting, whatever their lifetimes.
    std::size_t pendingCount() const { return m_tasks.size(); }

private:
    struct Entry {
        TaskId id = 0;
        double due = 0.0;
        bool mainQueue = false;
        std::weak_ptr<void> lifetime;
        Task task;
    };
    bool runNext(bool mainQueueOnly, double until);

    std::vector<Entry> m_tasks;
    double m_now = 0.0;
    TaskId m_nextId = 1;
};
