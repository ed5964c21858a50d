#pragma once

#include <map>
#include <memory>

#include <QObject>

#include "platform/IScheduler.h"

class QTimer;

// Deferred work on the Qt event loop: each task is a single-shot timer
// owned by the scheduler's context object, so nothing runs once the
// scheduler is gone, nor once the task's lifetime has ended.
class TLQtScheduler : public IScheduler {
public:
    TLQtScheduler();
    ~TLQtScheduler() override;

    TaskId after(double seconds, const TLLifetime& lifetime, Task task) override;
    TaskId onMainQueue(const TLLifetime& lifetime, Task task) override;
    void cancel(TaskId id) override;

    // Tasks not yet run or cancelled.
    std::size_t pendingCount() const { return m_timers.size(); }

private:
    std::unique_ptr<QObject> m_context;
    std::map<TaskId, QTimer*> m_timers;
    TaskId m_nextId = 1;
};
