#pragma once

#include <cstdint>

#include "canvas/TLGridDimension.h"

// The time scale of the canvas. Its period arithmetic is UTC on full 64-bit
// dates (seconds since 1970).
class UITLGridView {
public:
    // Start of the period of that dimension holding the date; the date
    // itself for an unknown dimension.
    static int64_t normalizeDate(int64_t date, TLGridDimension dimension);
    // Upper bound of one period's length in seconds; 1 for an unknown
    // dimension.
    static int32_t multiplierForDimension(TLGridDimension dimension);
    // Start of the next (positive) or previous period. Near the ends of the
    // 64-bit range, where no such period exists, the result saturates and
    // may equal the date's own period start.
    static int64_t incrementPeriod(int64_t date, TLGridDimension dimension, bool positive);
    // How many sub-periods of the minor dimension the period holds, rounded
    // up.
    static int32_t numberOfMinorPeriods(int64_t date, TLGridDimension dimension, TLGridDimension minorDimension);
};
