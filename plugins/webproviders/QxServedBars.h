#pragma once
// The checks every bar a price service serves passes before it is stored,
// whichever protocol brought it: a day's trading has prices above 0 with the
// high not below the low, is dated no later than tomorrow and has a volume
// of 0 or more; and a history is stored ascending with one bar a day. What
// a line fails is counted by its fault, for the sentence that ends the
// download.
#include "core/QxDownloadOutcome.h"

#include <cstdint>

class QxPriceHistory;

// A bar as a line of an answer gives it.
struct QxServedBar {
    int64_t time = 0; // packed timestamp; 0 or less when its day cannot be told
    double open = 0, high = 0, low = 0, close = 0, volume = 0;
};

// What keeps a served bar from being a day's trading.
enum class QxServedBarFault { eNone, eUnreadable, eInvalidPrices, eDatedAhead, eNegativeVolume };

// The first check the bar fails, in the order of the enumeration: a value
// that is no number or a day that cannot be told, the prices, the date
// (later than latestDay, which is qxLatestServedDay but for tests), the
// volume.
QxServedBarFault servedBarFault(const QxServedBar& bar, int64_t latestDay);
// Counts a line left out for fault.
void countLineLeftOut(QxLinesLeftOut& lines, QxServedBarFault fault);
// Takes the bars servedBarFault refuses out of history, counting each.
void dropUnservedBars(QxPriceHistory& history, int64_t latestDay, QxLinesLeftOut& leftOut);
// Sorts bars by time and keeps the first bar of each time (in the order of
// the answer): services answer newest first, and stored histories must be
// ascending. How many bars of a day given before it dropped.
unsigned sortBarsAscending(QxPriceHistory& history);
