#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/TLLifetime.h"

// The main run loop's deferred work: delays and main-queue hand-offs. All
// of it runs on the main thread, never inside the call that schedules it.
// Work whose lifetime has ended when it comes due is dropped.
class IScheduler {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    virtual ~IScheduler() = default;

    // Runs the task once, `seconds` from now.
    virtual TaskId after(double seconds, const TLLifetime& lifetime, Task task) = 0;
    // Runs the task on the main queue after the current event is handled.
    virtual TaskId onMainQueue(const TLLifetime& lifetime, Task task) = 0;
    // A pending task will not run; unknown or finished ids are ignored.
    virtual void cancel(TaskId id) = 0;
};
