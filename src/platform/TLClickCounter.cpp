#include "platform/TLClickCounter.h"

#include <cmath>

int32_t TLClickCounter::press(int32_t button, int64_t timeMs, TLPoint location)
{
    const bool continues = m_count > 0 && button == m_button && timeMs >= m_time && timeMs - m_time <= m_interval &&
                           std::fabs(location.x - m_location.x) <= m_distance &&
                           std::fabs(location.y - m_location.y) <= m_distance;
    m_count = continues ? m_count + 1 : 1;
    m_button = button;
    // Each press measures from the one before, as a triple click does.
    m_time = timeMs;
    m_location = location;
    return m_count;
}
