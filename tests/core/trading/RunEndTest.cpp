// A back-test and an idea scan end at the bar holding the end date the user
// chose (the week or month holding it in those periods) and read nothing
// after it: real histories, the shipped "Close Over SMA 20", end dates on a
// bar, between bars and before a gap of years. What the runs should give is
// worked out here from the daily bars: the weeks and months, the average,
// its crossings and the trades.
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "support/TradingFakes.h"

#include "core/QxIndicatorRegistry.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "core/trading/QxIdeaScan.h"
#include "core/trading/QxResolvedSystem.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

int64_t date(int y, int m, int d) { return makeTimestamp(static_cast<uint8_t>(d), m, static_cast<uint16_t>(y)); }

// The bars of a period as the test makes them from the daily bars: the day
// each begins on (a week on its Sunday, a month on its first) and its close.
struct Bars {
    std::vector<int64_t> begins;
    std::vector<double> closes;
};

Bars barsOf(const QxPriceHistory& daily, Qx::QxPeriod period)
{
    Bars bars;
    for (unsigned i = 0; i < daily.numBars(); ++i) {
        const QxSplitTime t = splitTimestamp(daily.timestamp()[i]);
        wxDateTime day(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1), static_cast<int>(t.year));
        if (period == Qx::eWeekly)
            day -= wxDateSpan::Days(day.GetWeekDay()); // Sunday is day 0
        else if (period == Qx::eMonthly)
            day.SetDay(1);
        const int64_t begins = date(day.GetYear(), day.GetMonth() + 1, day.GetDay());
        if (bars.begins.empty() || bars.begins.back() != begins) {
            bars.begins.push_back(begins);
            bars.closes.push_back(0);
        }
        bars.closes.back() = daily.close()[i]; // a period closes with its last day
    }
    return bars;
}

// "Close Over SMA 20" worked out by hand: the average of the 20 closes up
// to a bar, and its crossings as the conditions define them (the bar before
// level or on the other side, the bar itself strictly across).
struct CloseOverSma {
    const std::vector<double>& c;
    std::vector<double> sma;

    explicit CloseOverSma(const std::vector<double>& closes) : c(closes), sma(closes.size(), NAN)
    {
        for (size_t i = 19; i < c.size(); ++i) {
            double sum = 0;
            for (size_t k = i - 19; k <= i; ++k)
                sum += c[k];
            sma[i] = sum / 20;
        }
    }
    bool entry(size_t i) const { return i >= 20 && !(c[i - 1] > sma[i - 1]) && c[i] > sma[i]; }
    bool exit(size_t i) const { return i >= 20 && !(sma[i - 1] > c[i - 1]) && sma[i] > c[i]; }
};

struct Expected {
    std::vector<QxSimpleTrade> trades;
    double cash = 10000, presentValue = 0, net = 0, buyAndHold = 0;
    unsigned held = 0;
};

// The tester's rules over bars from..till, 7% and 20% stops.
Expected simulate(const CloseOverSma& system, size_t from, size_t till)
{
    const std::vector<double>& c = system.c;
    Expected e;
    bool holding = false;
    QxSimpleTrade open;
    double highest = 0;
    for (size_t i = from + 1; i <= till; ++i) {
        if (!holding) {
            if (!system.entry(i - 1))
                continue;
            open = QxSimpleTrade{};
            open.buyBar = static_cast<unsigned>(i);
            open.buyPrice = highest = c[i];
            open.shares = static_cast<unsigned>(std::floor(std::floor(e.cash) / c[i]));
            e.cash -= open.shares * c[i];
            holding = true;
            continue;
        }
        QxTradeRemark remark = eNoRemark;
        if (!system.exit(i - 1)) {
            const double p = c[i - 1];
            highest = std::max(highest, p);
            if ((open.buyPrice - p) / open.buyPrice >= 0.07)
                remark = eStopLossTriggered;
            else if ((highest - p) / highest >= 0.20)
                remark = eStopErosionTriggered;
            else
                continue;
        }
        open.sellBar = static_cast<unsigned>(i);
        open.sellPrice = c[i];
        open.returnPercent = (c[i] - open.buyPrice) * 100 / open.buyPrice;
        open.remark = remark;
        e.trades.push_back(open);
        e.cash += open.shares * c[i];
        holding = false;
    }
    e.held = holding ? open.shares : 0;
    e.presentValue = e.cash + e.held * c[till];
    e.net = (e.presentValue - 10000) * 100 / 10000;
    e.buyAndHold = (c[till] / c[from] - 1) * 100;
    return e;
}

class RunEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        tradingtest::resetStore(TestSupport::binDir());
        QxObjectSmartPtr<QxTradingSystem> shipped =
            QxTradingSystemMgr::getInstance(true)->getSystem(QxAtom("Close Over SMA 20"));
        ASSERT_TRUE(shipped);
        // The user's copy, as a user tested it.
        s_system = new QxTradingSystem(*shipped);
        QxTradingSystemMgr::destroy();
    }
    static void TearDownTestSuite() { s_system = nullptr; }

    static QxObjectSmartPtr<QxPriceHistory> daily(const char* file, bool with2026)
    {
        QxObjectSmartPtr<QxPriceHistory> h = TestSupport::fixtureHistory(file);
        if (with2026) { // one bar typed in by hand, years after the file's last
            const unsigned n = h->numBars();
            h->resize(n + 1);
            h->timestamp()[n] = date(2026, 12, 12);
            h->open()[n] = h->high()[n] = h->low()[n] = h->close()[n] = 40.0;
            h->volume()[n] = 1000;
        }
        return h;
    }

    static inline QxObjectSmartPtr<QxTradingSystem> s_system;
};

TEST_F(RunEnd, TestsAndScansEndAtTheBarHoldingTheEndDateAndReadNothingLater)
{
    struct Case {
        const char* what;
        const char* file;
        bool with2026;
        Qx::QxPeriod period;
        int64_t start, end;
        int64_t lastBar; // the day the last bar begins on
    } const cases[] = {
        {"daily, ending on a bar", "orcl-1995-2014.csv", false, Qx::eDaily, date(2013, 1, 1), date(2014, 6, 13),
         date(2014, 6, 13)},
        {"daily, ending on a Saturday", "orcl-1995-2014.csv", false, Qx::eDaily, date(2013, 1, 1),
         date(2014, 6, 14), date(2014, 6, 13)},
        {"daily, ending on a holiday", "orcl-1995-2014.csv", false, Qx::eDaily, date(2013, 1, 1), date(2014, 7, 4),
         date(2014, 7, 3)},
        {"daily, ending on the last bar before a gap of years", "orcl-1995-2014.csv", true, Qx::eDaily,
         date(2013, 1, 1), date(2014, 12, 31), date(2014, 12, 31)},
        {"daily, ending within the gap", "orcl-1995-2014.csv", true, Qx::eDaily, date(2013, 1, 1),
         date(2020, 6, 30), date(2014, 12, 31)},
        {"weekly, ending mid-week before a gap of years", "orcl-1995-2014.csv", true, Qx::eWeekly,
         date(2013, 1, 1), date(2014, 12, 31), date(2014, 12, 28)},
        {"weekly, ending within the gap", "orcl-1995-2014.csv", true, Qx::eWeekly, date(2013, 1, 1),
         date(2020, 6, 30), date(2014, 12, 28)},
        {"weekly, ending on the Sunday a bar begins", "orcl-1995-2014.csv", false, Qx::eWeekly, date(2013, 1, 1),
         date(2014, 6, 8), date(2014, 6, 8)},
        {"weekly, ending on a Tuesday", "yhoo-1996-2014.csv", false, Qx::eWeekly, date(2012, 1, 1),
         date(2013, 12, 31), date(2013, 12, 29)},
        {"monthly, ending mid-month", "yhoo-1996-2014.csv", false, Qx::eMonthly, date(2009, 1, 1),
         date(2013, 12, 15), date(2013, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QxObjectSmartPtr<QxPriceHistory> days = daily(c.file, c.with2026);
        QxObjectSmartPtr<QxPriceHistory> history(days->transform(c.period));
        ASSERT_TRUE(history);

        // The bars as the test makes them, and the range of the chosen dates.
        const Bars bars = barsOf(*days, c.period);
        ASSERT_EQ(std::vector<int64_t>(history->timestamp(), history->timestamp() + history->numBars()),
                  bars.begins);
        const size_t from = std::lower_bound(bars.begins.begin(), bars.begins.end(), c.start) - bars.begins.begin();
        const size_t till = std::upper_bound(bars.begins.begin(), bars.begins.end(), c.end) - bars.begins.begin() - 1;
        ASSERT_EQ(bars.begins[till], c.lastBar);
        const CloseOverSma system(bars.closes);
        const Expected want = simulate(system, from, till);

        // The back-test.
        QxObjectSmartPtr<QxCalculator> calculator(new QxCalculator(history.get()));
        QxSimpleTestParams params;
        params.startDate = c.start;
        params.endDate = c.end;
        params.systemName = "Close Over SMA 20";
        params.ticker = "T";
        QxSimpleTestResult got;
        ASSERT_TRUE(
            simulateSimpleSystemTest(*history, resolvedSystemEvaluator(*s_system, calculator.get()), params, got));
        EXPECT_EQ(got.from, from);
        EXPECT_EQ(got.till, till);
        ASSERT_EQ(got.trades.size(), want.trades.size());
        EXPECT_GE(want.trades.size(), c.period == Qx::eDaily ? 10u : 3u) << "the crossings trade";
        for (size_t k = 0; k < want.trades.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(got.trades[k].buyBar, want.trades[k].buyBar);
            EXPECT_EQ(got.trades[k].sellBar, want.trades[k].sellBar);
            EXPECT_EQ(got.trades[k].shares, want.trades[k].shares);
            EXPECT_EQ(got.trades[k].sellPrice, want.trades[k].sellPrice);
            EXPECT_EQ(got.trades[k].remark, want.trades[k].remark);
        }
        EXPECT_EQ(got.shares, want.held);
        EXPECT_NEAR(got.cash, want.cash, 1e-6);
        EXPECT_NEAR(got.presentValue, want.presentValue, 1e-6);
        EXPECT_NEAR(got.netReturnPercent, want.net, 1e-9);
        EXPECT_NEAR(got.buyAndHoldPercent, want.buyAndHold, 1e-9);

        // The scan over the same dates: every crossing from the first bar to
        // the last, and the last bar's close as the latest price it shows.
        std::vector<QxIdeaHit> wantHits;
        for (size_t b = from; b <= till; ++b)
            if (const unsigned mask = (system.entry(b) ? 1u : 0u) | (system.exit(b) ? 2u : 0u))
                wantHits.push_back({b, mask});
        const std::vector<QxIdeaHit> hits =
            evaluateIdeaScan(*privateSystemCopy(*s_system), 1 | 2, history.get(), c.start, c.end);
        ASSERT_EQ(hits.size(), wantHits.size());
        for (size_t k = 0; k < hits.size(); ++k) {
            EXPECT_EQ(hits[k].bar, wantHits[k].bar);
            EXPECT_EQ(hits[k].mask, wantHits[k].mask);
        }
        std::vector<QxIdeaResultRow> rows;
        appendIdeaResultRows(rows, 7, *history, hits, c.start, c.end);
        ASSERT_EQ(rows.size(), hits.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].time, bars.begins[hits[k].bar]);
            EXPECT_EQ(rows[k].close, bars.closes[hits[k].bar]);
            EXPECT_EQ(rows[k].lastClose, bars.closes[till]);
        }
    }
}

// The figures a user saw: ORCL weekly 2013-2014 with a bar typed in for
// 2026 is valued at the week holding 12/31/14, not at the 2026 bar.
TEST_F(RunEnd, AWeeklyTestBeforeAGapOfYearsIsValuedAtTheWeekHoldingItsEnd)
{
    QxObjectSmartPtr<QxPriceHistory> weekly(daily("orcl-1995-2014.csv", true)->transform(Qx::eWeekly));
    QxObjectSmartPtr<QxCalculator> calculator(new QxCalculator(weekly.get()));
    QxSimpleTestParams params;
    params.startDate = date(2013, 1, 1);
    params.endDate = date(2014, 12, 31);
    QxSimpleTestResult got;
    ASSERT_TRUE(simulateSimpleSystemTest(*weekly, resolvedSystemEvaluator(*s_system, calculator.get()), params, got));
    EXPECT_NEAR(got.presentValue, 11605.17, 0.005);
    EXPECT_NEAR(got.netReturnPercent, 16.05, 0.005);
    EXPECT_NEAR(got.buyAndHoldPercent, 29.00, 0.005);
    EXPECT_NE(got.report.find("Total present value:</td><td align=left>11605.17</td>"), std::string::npos);
}

} // namespace
