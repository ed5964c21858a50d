/*
 * Reads the system's wall clock as whole seconds since its epoch, dropping the fraction.
 */
#include "platform/TLSystemClock.h"

#include <chrono>

std::int64_t TLSystemClock::now() const
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

TLSystemClock& TLSystemClock::shared()
{
    static TLSystemClock clock;
    return clock;
}
