#pragma once
// Which bars a back-test, a scan or an exported picture over the user's
// dates covers. A run that ends on date D sees exactly the prices a user had
// at the close of D: nothing of a later day, not even through a week or a
// month that was still under way on D.
#include "core/QxObject.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"

#include <cstddef>
#include <cstdint>

// Bars [begin, end) of a history with ascending timestamps.
struct QxBarRange {
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return begin >= end; }
    size_t size() const { return empty() ? 0 : end - begin; }
};

// From the first bar at or after from up to and including the last bar
// whose day is not after till's day (bars may carry a time of day). Empty
// when no bar lies between them, or when from is after till.
QxBarRange barRangeOfDates(const int64_t* ts, size_t count, int64_t from, int64_t till);

// The bars of a run over from..till.
struct QxRunBars {
    // The bars as they stood at the close of till's day, in the run's
    // period, the bars before from included (indicators read them); null
    // when the run covers no trading day.
    QxObjectSmartPtr<QxPriceHistory> history;
    // The run's own bars: from the first that holds a trading day on or
    // after from, to the last of history.
    QxBarRange range;
    bool empty() const { return !history || range.empty(); }
};

// The run over from..till of base (a daily history, or one of a shorter
// period) in period. A longer period is built from base's bars up to till's
// day, so its last bar may be a week or month still under way, closing at
// the last trading day on or before till. A week or month with no trading
// day within the dates is not part of the run. base itself is handed out
// (not copied) when nothing of it lies after till and period is its own.
QxRunBars runBarsOfDates(const QxPriceHistory* base, Qx::QxPeriod period, int64_t from, int64_t till);
