/*
 * Runs a fade as a chain of one-shot scheduler tasks, each tick reporting a value and booking the
 * next.
 */
#include "canvas/TLOpacityFade.h"

#include <algorithm>
#include <cmath>
#include <utility>

void TLOpacityFade::start(double from, double to, double seconds, std::function<void(double)> step,
                          std::function<void()> done)
{
    // A replaced fade never runs its completion.
    cancel();
    m_from = from;
    m_to = to;
    m_step = std::move(step);
    m_finish = std::move(done);
    m_done = 0;
    // The small subtraction keeps rounding error from adding a step; zero seconds still gives one.
    m_steps = std::max(1, static_cast<int>(std::ceil(seconds / kStep - 1e-9)));
    if (!m_scheduler) {
        m_steps = 1;
        tick();
        return;
    }
    m_task = m_scheduler->after(kStep, m_lifetime, [this] { tick(); });
}

void TLOpacityFade::cancel()
{
    if (m_task && m_scheduler)
        m_scheduler->cancel(*m_task);
    m_task.reset();
}

void TLOpacityFade::tick()
{
    m_task.reset();
    ++m_done;
    const bool last = m_done >= m_steps;
    // The last tick reports the target itself, free of interpolation error: from 0 to 1 in 3 steps
    // gives 1/3, 2/3, 1.
    const double value = last ? m_to : m_from + (m_to - m_from) * m_done / m_steps;
    if (m_step)
        m_step(value);
    if (!last) {
        m_task = m_scheduler->after(kStep, m_lifetime, [this] { tick(); });
        return;
    }
    // Taken out first: the completion may end this fade's owner.
    auto finish = std::move(m_finish);
    m_finish = nullptr;
    if (finish)
        finish();
}
