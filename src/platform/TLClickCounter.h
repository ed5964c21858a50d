#pragma once

#include <cstdint>

#include "platform/TLPoint.h"

// Counts the clicks of a click sequence from presses alone: a press of the
// same button soon enough after the last one and near enough to it adds
// one, anything else starts again at 1. Used where the platform reports
// double clicks as an event of their own and no count.
class TLClickCounter {
public:
    // The interval in milliseconds; the distance in points, per axis.
    TLClickCounter(int64_t intervalMs, double distance) : m_interval(intervalMs), m_distance(distance) {}

    void setInterval(int64_t intervalMs) { m_interval = intervalMs; }
    void setDistance(double distance) { m_distance = distance; }

    // The click count of a press of `button` at `timeMs` and `location`.
    int32_t press(int32_t button, int64_t timeMs, TLPoint location);
    // The count of the last press, which its release carries.
    int32_t current() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int64_t m_interval;
    double m_distance;
    int32_t m_button = -1;
    int64_t m_time = 0;
    TLPoint m_location;
    int32_t m_count = 0;
};
