#pragma once

#include <cstdint>

// Period unit of the time scale, chosen from the zoom. Other values may
// reach the grid; it treats them as a unit without periods.
enum TLGridDimension : int32_t {
    TLGridDimensionDay = 1,
    TLGridDimensionMonth = 2,
    TLGridDimensionQuarter = 3,
    TLGridDimensionYear = 4,
};
