/*
 * Checks and reorders the bars of a downloaded history before they are stored. servedBarFault
 * rates one bar and countLineLeftOut tallies its fault; dropUnservedBars runs both over every bar
 * of a history, and sortBarsAscending orders the bars by time and drops repeated days. Both
 * rebuild the history only through keepBars, which copies just the chosen indices column by
 * column, and only when something was dropped or moved.
 */
#include "plugins/webproviders/QxServedBars.h"

#include "core/QxPriceHistory.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Keeps the bars of history at the indices of keep, in that order.
void keepBars(QxPriceHistory& history, const std::vector<unsigned>& keep)
{
    QxPriceHistory kept(history.getSecurityType(), history.getPeriod());
    kept.resize(static_cast<unsigned>(keep.size()));
    auto copyColumn = [&](const double* from, double* to) {
        // A column that is null on either side is left uncopied instead of being read or written
        // through null.
        if (!from || !to)
            return;
        for (std::size_t k = 0; k < keep.size(); ++k)
            to[k] = from[keep[k]];
    };
    for (std::size_t k = 0; k < keep.size(); ++k)
        kept.timestamp()[k] = history.timestamp()[keep[k]];
    copyColumn(history.open(), kept.open());
    copyColumn(history.high(), kept.high());
    copyColumn(history.low(), kept.low());
    copyColumn(history.close(), kept.close());
    copyColumn(history.volume(), kept.volume());
    copyColumn(history.openInterest(), kept.openInterest());
    copyColumn(history.nav(), kept.nav());
    history = kept;
}

} // namespace

unsigned sortBarsAscending(QxPriceHistory& history)
{
    const unsigned n = history.numBars();
    if (n < 2)
        return 0;
    const int64_t* time = history.timestamp();
    std::vector<unsigned> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // stable_sort keeps rows of equal time in answer order, so the row kept below is the first one
    // the answer gave. Example: times [3,1,3] sort to order [1,0,2]; keep becomes [1,0] and twice
    // is 1.
    std::stable_sort(order.begin(), order.end(), [time](unsigned a, unsigned b) { return time[a] < time[b]; });
    bool changed = false;
    unsigned twice = 0;
    std::vector<unsigned> keep;
    keep.reserve(n);
    for (unsigned k = 0; k < n; ++k) {
        // Since order is sorted, a repeated time always sits right after the last kept index, so
        // comparing with keep.back() finds every repeat.
        if (!keep.empty() && time[order[k]] == time[keep.back()]) {
            ++twice;
            continue;
        }
        if (order[k] != k)
            changed = true;
        keep.push_back(order[k]);
    }
    // A history that is already ascending with one bar per time is not copied.
    if (changed || twice > 0)
        keepBars(history, keep);
    return twice;
}

QxServedBarFault servedBarFault(const QxServedBar& bar, int64_t latestDay)
{
    using Fault = QxServedBarFault;
    // The order of the checks decides the single fault a bad bar is counted under. For example, a
    // bar with a NaN volume and an open of 0 counts only as unreadable.
    if (bar.time <= 0 || !std::isfinite(bar.open) || !std::isfinite(bar.high) || !std::isfinite(bar.low) ||
        !std::isfinite(bar.close) || !std::isfinite(bar.volume))
        return Fault::eUnreadable;
    // Open and close are not checked against the high-low range.
    if (!(bar.open > 0 && bar.high > 0 && bar.low > 0 && bar.close > 0 && bar.high >= bar.low))
        return Fault::eInvalidPrices;
    if (bar.time > latestDay)
        return Fault::eDatedAhead;
    if (bar.volume < 0)
        return Fault::eNegativeVolume;
    return Fault::eNone;
}

void countLineLeftOut(QxLinesLeftOut& lines, QxServedBarFault fault)
{
    switch (fault) {
    case QxServedBarFault::eNone: return;
    case QxServedBarFault::eUnreadable: ++lines.unreadable; return;
    case QxServedBarFault::eInvalidPrices: ++lines.invalidPrices; return;
    case QxServedBarFault::eDatedAhead: ++lines.datedAhead; return;
    case QxServedBarFault::eNegativeVolume: ++lines.negativeVolume; return;
    }
}

void dropUnservedBars(QxPriceHistory& history, int64_t latestDay, QxLinesLeftOut& leftOut)
{
    const unsigned n = history.numBars();
    std::vector<unsigned> keep;
    keep.reserve(n);
    for (unsigned k = 0; k < n; ++k) {
        const QxServedBar bar{history.timestamp()[k], history.open()[k],  history.high()[k],
                              history.low()[k],       history.close()[k], history.volume() ? history.volume()[k] : 0.0};
        const QxServedBarFault fault = servedBarFault(bar, latestDay);
        if (fault == QxServedBarFault::eNone)
            keep.push_back(k);
        // eNone adds nothing, so calling this for every bar counts only the bars that are dropped.
        countLineLeftOut(leftOut, fault);
    }
    if (keep.size() < n)
        keepBars(history, keep);
}
