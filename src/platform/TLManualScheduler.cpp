/*
 * Keeps main-queue hand-offs and delayed tasks in one list and runs them one at a time through
 * runNext(), which picks the next due entry and moves the clock to its due time. runMainQueue()
 * and advance() repeat it until nothing eligible is left, so tasks queued by a running task are
 * considered too.
 */
#include "platform/TLManualScheduler.h"

#include <algorithm>

IScheduler::TaskId TLManualScheduler::after(double seconds, const TLLifetime& lifetime, Task task)
{
    const TaskId id = m_nextId++;
    // A negative delay counts as 0, so a task is not due before the present.
    m_tasks.push_back({id, m_now + std::max(0.0, seconds), false, lifetime.watch(), std::move(task)});
    return id;
}

IScheduler::TaskId TLManualScheduler::onMainQueue(const TLLifetime& lifetime, Task task)
{
    const TaskId id = m_nextId++;
    m_tasks.push_back({id, m_now, true, lifetime.watch(), std::move(task)});
    return id;
}

void TLManualScheduler::cancel(TaskId id)
{
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [id](const Entry& e) { return e.id == id; }),
                  m_tasks.end());
}

bool TLManualScheduler::runNext(bool mainQueueOnly, double until)
{
    auto best = m_tasks.end();
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (mainQueueOnly && !it->mainQueue)
            continue;
        if (it->due > until)
            continue;
        // Hand-offs before delays; then by due time, then by order of scheduling.
        if (best == m_tasks.end() || (it->mainQueue && !best->mainQueue) ||
            (it->mainQueue == best->mainQueue && it->due < best->due))
            best = it;
    }
    if (best == m_tasks.end())
        return false;
    // Taken out of the list before it runs, because the task may schedule or cancel others and so
    // invalidate the iterator.
    Entry entry = std::move(*best);
    m_tasks.erase(best);
    m_now = std::max(m_now, entry.due);
    if (!entry.lifetime.expired() && entry.task)
        entry.task();
    // True for a dropped task as well, so the caller's loop goes on to the next entry.
    return true;
}

void TLManualScheduler::runMainQueue()
{
    while (runNext(true, m_now)) {
    }
}

void TLManualScheduler::advance(double seconds)
{
    const double until = m_now + std::max(0.0, seconds);
    while (runNext(false, until)) {
    }
    m_now = until;
}
