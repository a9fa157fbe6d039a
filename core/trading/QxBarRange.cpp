#include "core/trading/QxBarRange.h"

#include <algorithm>
#include <vector>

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
    // By day: a bar stamped later on the end date still lies on it.
    const int64_t lastDay = till / kDay;
    range.end = static_cast<size_t>(
        std::upper_bound(ts, end, lastDay, [](int64_t day, int64_t t) { return day < t / kDay; }) - ts);
    if (range.begin >= range.end)
        range = QxBarRange{};
    return range;
}

QxRunBars runBarsOfDates(const QxPriceHistory* base, Qx::QxPeriod period, int64_t from, int64_t till)
{
    QxRunBars run;
    if (!base)
        return run;
    const QxBarRange days = barRangeOfDates(base->timestamp(), base->numBars(), from, till);
    if (days.empty())
        return run;
    // What was known at the close of till: the bars up to its day.
    // Handed out as it is, to be read only.
    QxObjectSmartPtr<QxPriceHistory> known(const_cast<QxPriceHistory*>(base));
    if (days.end < base->numBars()) {
        known = new QxPriceHistory(*base);
        known->resize(static_cast<unsigned>(days.end));
    }
    if (static_cast<long long>(period) <= static_cast<long long>(base->getPeriod())) {
        run.history = known;
        run.range = days;
        return run;
    }
    std::vector<unsigned> lastBars;
    run.history = known->transform(period, &lastBars);
    if (!run.history || lastBars.size() != run.history->numBars())
        return QxRunBars{};
    // The first bar holding a trading day on or after from is the first
    // whose last day is not before it.
    run.range.begin = static_cast<size_t>(std::lower_bound(lastBars.begin(), lastBars.end(),
                                                           static_cast<unsigned>(days.begin)) -
                                          lastBars.begin());
    run.range.end = run.history->numBars();
    return run;
}
