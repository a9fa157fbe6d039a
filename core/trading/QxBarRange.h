#pragma once
// Which bars of a history a back-test or a scan over the user's dates
// covers: those that begin within the dates. The last one is the last bar
// that begins on or before the end date (in a weekly or monthly history the
// week or month holding it), never a later one: a run that ends in 2014
// reads nothing of 2015, whatever lies after the date.
#include <cstddef>
#include <cstdint>

// Bars [begin, end) of a history with ascending timestamps.
struct QxBarRange {
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return begin >= end; }
};

// From the first bar at or after from up to and including the last bar
// whose day is not after till's day (bars may carry a time of day). Empty
// when no bar lies between them, or when from is after till.
QxBarRange barRangeOfDates(const int64_t* ts, size_t count, int64_t from, int64_t till);
