#include "plugins/webproviders/QxServedBars.h"

#include "core/QxPriceHistory.h"
#include "core/QxTime.h"

#include <wx/datetime.h>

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

void sortBarsAscending(QxPriceHistory& history)
{
    const unsigned n = history.numBars();
    if (n < 2)
        return;
    const int64_t* time = history.timestamp();
    std::vector<unsigned> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [time](unsigned a, unsigned b) { return time[a] < time[b]; });
    bool changed = false;
    std::vector<unsigned> keep;
    keep.reserve(n);
    for (unsigned k = 0; k < n; ++k) {
        if (!keep.empty() && time[order[k]] == time[keep.back()]) {
            changed = true;
            continue;
        }
        if (order[k] != k)
            changed = true;
        keep.push_back(order[k]);
    }
    if (changed)
        keepBars(history, keep);
}

int64_t latestServedDay()
{
    return timestampFromDateTime(wxDateTime::Today() + wxDateSpan::Day());
}

bool isServedBar(int64_t time, double volume, int64_t latestDay)
{
    return time <= latestDay && std::isfinite(volume) && volume >= 0;
}

unsigned dropUnservedBars(QxPriceHistory& history, int64_t latestDay)
{
    const unsigned n = history.numBars();
    std::vector<unsigned> keep;
    keep.reserve(n);
    for (unsigned k = 0; k < n; ++k)
        if (isServedBar(history.timestamp()[k], history.volume() ? history.volume()[k] : 0.0, latestDay))
            keep.push_back(k);
    if (keep.size() < n)
        keepBars(history, keep);
    return n - static_cast<unsigned>(keep.size());
}
