/*
 * Runs each task from its own single-shot timer on the Qt event loop. after() files the timer in
 * m_timers under a fresh id, and the entry goes when the timer fires or cancel() removes it, so a
 * late or repeated cancel() finds nothing and does nothing.
 */
#include "platform/qt/TLQtScheduler.h"

#include <algorithm>
#include <cmath>

#include <QTimer>

TLQtScheduler::TLQtScheduler() : m_context(std::make_unique<QObject>()) {}

TLQtScheduler::~TLQtScheduler()
{
    // The context takes its timers with it; none fires afterwards.
    m_timers.clear();
    m_context.reset();
}

IScheduler::TaskId TLQtScheduler::after(double seconds, const TLLifetime& lifetime, Task task)
{
    const TaskId id = m_nextId++;
    auto* timer = new QTimer(m_context.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Negative and non-finite delays become 0, and the upper bound keeps the milliseconds within
    // an int; 1.5 s gives 1500.
    const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
    timer->setInterval(static_cast<int>(std::lround(ms)));
    QObject::connect(timer, &QTimer::timeout, m_context.get(),
                     [this, id, timer, alive = lifetime.watch(), task = std::move(task)]() mutable {
                         m_timers.erase(id);
                         // Not deleted outright, as the timer is still emitting timeout here.
                         timer->deleteLater();
                         // Taken out first: the task may end the scheduler and with it this functor.
                         Task run = std::move(task);
                         // Checked when the timer fires, so a task whose lifetime ended early
                         // still counts as pending until then.
                         const bool live = !alive.expired();
                         if (live && run)
                             run();
                     });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

IScheduler::TaskId TLQtScheduler::onMainQueue(const TLLifetime& lifetime, Task task)
{
    return after(0.0, lifetime, std::move(task));
}

void TLQtScheduler::cancel(TaskId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}
