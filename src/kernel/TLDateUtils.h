#pragma once

#include <cstdint>

#include <boost/date_time/gregorian/gregorian_types.hpp>

// Dates are signed 64-bit seconds since 1970-01-01 00:00:00 UTC. All
// breakdowns are UTC and work for every 64-bit value; a result that would lie
// before the smallest 64-bit value saturates to it.

int64_t startOfDay(int64_t time);
int64_t startOfMonth(int64_t time);
int64_t startOfQuarter(int64_t time);  // January, April, July or October 1
int64_t startOfYear(int64_t time);

// Seconds from 1970-01-01 00:00 UTC to 00:00 UTC of the given date. Not a
// date gives 0; the infinities give the extreme 64-bit values.
int64_t ptimeToTime(const boost::gregorian::date& date);
