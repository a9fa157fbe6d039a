// The checks every served bar passes, whichever protocol brought it: the
// fault a bar is left out for, and a day served twice.
#include "plugins/webproviders/QxServedBars.h"

#include "core/QxPriceHistory.h"
#include "core/QxTime.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

int64_t day(int d) { return makeTimestamp(uint8_t(d), 3, 2014); }
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(ServedBars, EachBarIsLeftOutForTheFirstFaultItHas)
{
    using Fault = QxServedBarFault;
    const int64_t latest = day(10);
    const struct {
        const char* name;
        QxServedBar bar; // time, open, high, low, close, volume
        Fault fault;
    } cases[] = {
        {"a day's trading", {day(5), 10, 11, 9, 10, 100}, Fault::eNone},
        {"a volume of 0", {day(5), 10, 11, 9, 10, 0}, Fault::eNone},
        {"the latest day allowed", {day(10), 10, 11, 9, 10, 100}, Fault::eNone},
        {"high equal to low", {day(5), 10, 10, 10, 10, 100}, Fault::eNone},
        {"a day that cannot be told", {0, 10, 11, 9, 10, 100}, Fault::eUnreadable},
        {"a price that is no number", {day(5), kNaN, 11, 9, 10, 100}, Fault::eUnreadable},
        {"an endless volume", {day(5), 10, 11, 9, 10, kInf}, Fault::eUnreadable},
        {"a high below the low", {day(5), 10, 9, 11, 10, 100}, Fault::eInvalidPrices},
        {"an open of 0", {day(5), 0, 11, 9, 10, 100}, Fault::eInvalidPrices},
        {"a negative close", {day(5), 10, 11, 9, -10, 100}, Fault::eInvalidPrices},
        {"the day after the latest", {day(11), 10, 11, 9, 10, 100}, Fault::eDatedAhead},
        {"a negative volume", {day(5), 10, 11, 9, 10, -1}, Fault::eNegativeVolume},
        {"invalid prices dated ahead: the prices first", {day(20), 10, 9, 11, 10, 100}, Fault::eInvalidPrices},
        {"dated ahead with a negative volume: the date first", {day(20), 10, 11, 9, 10, -1}, Fault::eDatedAhead},
    };
    QxLinesLeftOut counted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fault fault = servedBarFault(c.bar, latest);
        EXPECT_EQ(fault, c.fault);
        countLineLeftOut(counted, fault);
    }
    EXPECT_EQ(counted, (QxLinesLeftOut{3, 4, 2, 1, 0}));
}

TEST(ServedBars, ADayServedTwiceKeepsItsFirstBarAndTheRestAreLeftOut)
{
    // Newest first, as services answer, with the 4th given twice and the
    // 3rd three times; closes tell the bars apart.
    const struct {
        int64_t time;
        double close;
    } served[] = {{day(5), 50}, {day(4), 40}, {day(3), 30}, {day(4), 41}, {day(3), 31}, {day(2), 20}, {day(3), 32}};
    QxPriceHistory history(Qx::eStock, Qx::eDaily);
    history.resize(sizeof served / sizeof served[0]);
    for (unsigned i = 0; i < history.numBars(); ++i) {
        history.timestamp()[i] = served[i].time;
        history.open()[i] = history.high()[i] = history.low()[i] = history.close()[i] = served[i].close;
        history.volume()[i] = 100;
    }
    EXPECT_EQ(sortBarsAscending(history), 3u);
    std::string kept;
    for (unsigned i = 0; i < history.numBars(); ++i)
        kept += std::to_string(history.timestamp()[i] / 1000000000 % 100) + "=" +
                std::to_string(int(history.close()[i])) + " ";
    EXPECT_EQ(kept, "2=20 3=30 4=40 5=50 ");
    // Ascending with one bar a day already: nothing left out, nothing moved.
    EXPECT_EQ(sortBarsAscending(history), 0u);
    EXPECT_EQ(history.numBars(), 4u);

    // Bars a line gave but that are no day's trading go, each counted.
    history.volume()[0] = -5;
    history.timestamp()[3] = day(30);
    QxLinesLeftOut leftOut;
    dropUnservedBars(history, day(10), leftOut);
    EXPECT_EQ(leftOut, (QxLinesLeftOut{0, 0, 1, 1, 0}));
    ASSERT_EQ(history.numBars(), 2u);
    EXPECT_EQ(history.close()[0], 30);
    EXPECT_EQ(history.close()[1], 40);
}
