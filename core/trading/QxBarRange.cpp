#include "core/trading/QxBarRange.h"

#include <algorithm>

namespace {

// A packed timestamp's date part: YYYYMMDD.
constexpr int64_t kDay = 1000000000LL;

} // namespace

QxBarRange barRangeOfDates(const int64_t* ts, size_t count, int64_t from, int64_t till)
{
    QxBarRange range;
    // A reversed range covers nothing rather than a stray bar near till.
    if (!ts || count == 0 || from > till)
        return range;
    const int64_t* end = ts + count;
    range.begin = static_cast<size_t>(std::lower_bound(ts, end, from) - ts);
    // By day: a bar stamped later on the end date still begins on it.
    const int64_t lastDay = till / kDay;
    range.end = static_cast<size_t>(
        std::upper_bound(ts, end, lastDay, [](int64_t day, int64_t t) { return day < t / kDay; }) - ts);
    if (range.begin >= range.end)
        range = QxBarRange{};
    return range;
}
