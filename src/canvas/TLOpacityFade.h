#pragma once

#include <functional>
#include <optional>

#include "platform/IScheduler.h"
#include "platform/TLLifetime.h"

// An opacity animation run by the scheduler in steps, so that tests drive
// it with a manual scheduler. Without a scheduler it jumps to its end.
class TLOpacityFade {
public:
    static constexpr double kStep = 1.0 / 30.0;

    explicit TLOpacityFade(IScheduler* scheduler) : m_scheduler(scheduler) {}
    ~TLOpacityFade() { cancel(); }
    TLOpacityFade(const TLOpacityFade&) = delete;
    TLOpacityFade& operator=(const TLOpacityFade&) = delete;

    // Replaces a running fade. `step` gets every new value; `done` runs once
    // the target is reached, and may destroy the fade's owner.
    void start(double from, double to, double seconds, std::function<void(double)> step, std::function<void()> done);
    // Stops where it is; `done` does not run.
    void cancel();
    bool running() const { return m_task.has_value(); }
    double target() const { return m_to; }

private:
    void tick();

    IScheduler* m_scheduler;
    std::optional<IScheduler::TaskId> m_task;
    double m_from = 0.0;
    double m_to = 0.0;
    int m_steps = 0;
    int m_done = 0;
    std::function<void(double)> m_step;
    std::function<void()> m_finish;
    TLLifetime m_lifetime;
};
