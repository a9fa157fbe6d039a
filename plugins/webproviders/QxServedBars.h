#pragma once
// The checks every bar a price service serves passes before it is stored,
// whichever protocol brought it: a day's trading is dated no later than
// tomorrow and has a volume of 0 or more, and a history is stored ascending
// with one bar a day.
#include <cstdint>

class QxPriceHistory;

// The last day a downloaded bar may bear: tomorrow, a day of grace for a
// service whose day has begun before ours.
int64_t latestServedDay();
// Whether a bar read from an answer can be a day's trading: dated no later
// than latestDay, with a volume of 0 or more.
bool isServedBar(int64_t time, double volume, int64_t latestDay);
// Takes the bars isServedBar refuses out of history; how many.
unsigned dropUnservedBars(QxPriceHistory& history, int64_t latestDay);
// Sorts bars by time and keeps the first bar of each time: services answer
// newest first, and stored histories must be ascending.
void sortBarsAscending(QxPriceHistory& history);
