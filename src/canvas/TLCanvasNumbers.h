#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Checked steps from floating point to integers for the canvas's day
// arithmetic: a value that is not finite or does not fit gives none.
class TLCanvasNumbers {
public:
    static std::optional<int32_t> toInt32(double value)
    {
        if (!std::isfinite(value) || value < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
            value > static_cast<double>(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return static_cast<int32_t>(value);
    }

    // The value truncated toward zero and clamped to the 32-bit range; 0 for
    // a value that is not a number.
    static int32_t clampToInt32(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(value);
    }

    // date + seconds, saturating at the 64-bit ends.
    static int64_t addSeconds(int64_t date, int64_t seconds)
    {
        constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
        constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
        if (seconds > 0 && date > kMax - seconds)
            return kMax;
        if (seconds < 0 && date < kMin - seconds)
            return kMin;
        return date + seconds;
    }

    // date + days * 86400, saturating at the 64-bit ends.
    static int64_t addDays(int64_t date, int64_t days)
    {
        constexpr int64_t kDay = 86400;
        constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
        constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
        if (days > kMax / kDay)
            return kMax;
        if (days < kMin / kDay)
            return kMin;
        return addSeconds(date, days * kDay);
    }

    // A zoom the canvas can divide by: anything not finite or not positive
    // becomes 1.
    static float saneZoom(float zoom) { return (std::isfinite(zoom) && zoom > 0.0f) ? zoom : 1.0f; }
};
