// A back-test and an idea scan that end on date D see exactly the prices a
// user had at the close of D: a week or month still under way on D is a
// partial bar closing on the last trading day on or before D, a week or
// month without a trading day in the dates is not part of the run, and
// dates without a trading day give nothing. Real histories, the shipped
// "Close Over SMA 20", end dates on trading days, between them, on
// weekends, holidays and month ends, before the first bar and after the
// last. What the runs should give is worked out here from the daily rows:
// the weeks and months, the average, its crossings and the trades.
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

// The bars of a period as the test makes them from the daily rows a user
// had at the close of end: the day each begins on (a week on its Sunday, a
// month on its first), the day of its last row and its close, the close of
// that last row.
struct Bars {
    std::vector<int64_t> begins;
    std::vector<int64_t> lastDays;
    std::vector<double> closes;
};

Bars barsOf(const QxPriceHistory& daily, Qx::QxPeriod period, int64_t end = INT64_MAX)
{
    Bars bars;
    for (unsigned i = 0; i < daily.numBars() && daily.timestamp()[i] <= end; ++i) {
        const QxSplitTime t = splitTimestamp(daily.timestamp()[i]);
        wxDateTime day(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1), static_cast<int>(t.year));
        if (period == Qx::eWeekly)
            day -= wxDateSpan::Days(day.GetWeekDay()); // Sunday is day 0
        else if (period == Qx::eMonthly)
            day.SetDay(1);
        const int64_t begins = date(day.GetYear(), day.GetMonth() + 1, day.GetDay());
        if (bars.begins.empty() || bars.begins.back() != begins) {
            bars.begins.push_back(begins);
            bars.lastDays.push_back(0);
            bars.closes.push_back(0);
        }
        bars.lastDays.back() = daily.timestamp()[i];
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

TEST_F(RunEnd, TestsAndScansSeeThePricesOfTheirEndDateAndNothingLater)
{
    struct Case {
        const char* what;
        int64_t start, end;
        // The end date is the last day of a week (Saturday) or of a month:
        // such runs give what they gave when a run took the whole week or
        // month holding its end date.
        bool endsWeek, endsMonth;
    } const cases[] = {
        {"ending on a trading day (Wednesday)", date(2013, 1, 1), date(2014, 12, 24), false, false},
        {"ending between trading days (Christmas)", date(2013, 1, 1), date(2014, 12, 25), false, false},
        {"ending on a Saturday", date(2012, 1, 1), date(2014, 12, 27), true, false},
        {"ending on a Sunday", date(2013, 1, 1), date(2014, 12, 28), false, false},
        {"ending on a holiday Monday (Labor Day)", date(2012, 1, 1), date(2013, 9, 2), false, false},
        {"ending mid-month on a trading day", date(2012, 1, 1), date(2014, 12, 15), false, false},
        {"ending on the last day of a month, a Sunday", date(2012, 1, 1), date(2014, 11, 30), false, true},
        {"ending on the last day of a month, a trading day", date(2012, 1, 1), date(2014, 10, 31), false, true},
        {"ending on the last bar", date(2013, 1, 1), date(2014, 12, 31), false, true},
        {"ending after the last bar", date(2013, 1, 1), date(2015, 3, 1), false, false},
        {"ending before the first bar", date(1994, 1, 1), date(1994, 12, 31), false, false},
        {"starting mid-week on a holiday", date(2014, 12, 25), date(2014, 12, 31), false, false},
        {"starting on a Saturday", date(2014, 6, 14), date(2014, 12, 31), false, false},
        {"a weekend: no trading day", date(2014, 12, 27), date(2014, 12, 28), false, false},
    };
    const Qx::QxPeriod periods[] = {Qx::eDaily, Qx::eWeekly, Qx::eMonthly};
    for (const bool with2026 : {false, true}) {
        QxObjectSmartPtr<QxPriceHistory> days = daily("orcl-1995-2014.csv", with2026);
        for (const Case& c : cases) {
            for (const Qx::QxPeriod period : periods) {
                SCOPED_TRACE(testing::Message() << c.what << ", period " << period << (with2026 ? ", 2026 bar" : ""));
                // What a user had at the close of the end date, and the
                // run's first bar: the first holding a trading day on or
                // after the start.
                const Bars bars = barsOf(*days, period, c.end);
                const size_t from = static_cast<size_t>(
                    std::lower_bound(bars.lastDays.begin(), bars.lastDays.end(), c.start) - bars.lastDays.begin());
                const bool covered = from < bars.begins.size();
                // The last closing price, straight from the rows.
                double lastClose = NAN;
                for (unsigned i = 0; i < days->numBars() && days->timestamp()[i] <= c.end; ++i)
                    lastClose = days->close()[i];

                QxSimpleTestParams params;
                params.startDate = c.start;
                params.endDate = c.end;
                params.systemName = "Close Over SMA 20";
                params.ticker = "ORCL";
                QxSimpleTestResult got;
                const bool reported = simulateSimpleSystemTest(*s_system, days.get(), period, params, got);
                const QxRunBars run = runBarsOfDates(days.get(), period, c.start, c.end);
                std::vector<QxIdeaHit> hits;
                std::vector<QxIdeaResultRow> rows;
                if (!run.empty()) {
                    hits = evaluateIdeaScan(*privateSystemCopy(*s_system), 1 | 2, run);
                    appendIdeaResultRows(rows, 7, run, hits);
                }
                ASSERT_EQ(reported, covered);
                ASSERT_EQ(!run.empty(), covered);
                if (!covered) {
                    EXPECT_TRUE(got.report.empty());
                    continue;
                }

                // The bars the run sees, the last one partial where the end
                // date falls within its week or month.
                const QxPriceHistory& seen = *run.history;
                ASSERT_EQ(std::vector<int64_t>(seen.timestamp(), seen.timestamp() + seen.numBars()), bars.begins);
                EXPECT_EQ(std::vector<double>(seen.close(), seen.close() + seen.numBars()), bars.closes);
                EXPECT_EQ(run.range.begin, from);
                EXPECT_EQ(run.range.end, bars.begins.size());
                EXPECT_EQ(bars.closes.back(), lastClose);

                // The back-test.
                const size_t till = bars.begins.size() - 1;
                const CloseOverSma system(bars.closes);
                const Expected want = simulate(system, from, till);
                EXPECT_EQ(got.from, from);
                EXPECT_EQ(got.till, till);
                ASSERT_EQ(got.trades.size(), want.trades.size());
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

                // Ending on the last day of its week or month, the run gives
                // what the whole week or month holding the end date gave.
                if ((period == Qx::eWeekly && c.endsWeek) || (period == Qx::eMonthly && c.endsMonth)) {
                    const Bars whole = barsOf(*days, period);
                    const size_t oldFrom = static_cast<size_t>(
                        std::lower_bound(whole.begins.begin(), whole.begins.end(), c.start) - whole.begins.begin());
                    const size_t oldTill = static_cast<size_t>(
                        std::upper_bound(whole.begins.begin(), whole.begins.end(), c.end) - whole.begins.begin() - 1);
                    const Expected before = simulate(CloseOverSma(whole.closes), oldFrom, oldTill);
                    EXPECT_EQ(got.trades.size(), before.trades.size());
                    EXPECT_NEAR(got.presentValue, before.presentValue, 1e-6);
                    EXPECT_NEAR(got.buyAndHoldPercent, before.buyAndHold, 1e-9);
                }

                // The scan over the same dates: every crossing from the
                // first bar to the last, and as the latest price the close
                // of the last trading day on or before the end date.
                std::vector<QxIdeaHit> wantHits;
                for (size_t b = from; b <= till; ++b)
                    if (const unsigned mask = (system.entry(b) ? 1u : 0u) | (system.exit(b) ? 2u : 0u))
                        wantHits.push_back({b, mask});
                ASSERT_EQ(hits.size(), wantHits.size());
                for (size_t k = 0; k < hits.size(); ++k) {
                    EXPECT_EQ(hits[k].bar, wantHits[k].bar);
                    EXPECT_EQ(hits[k].mask, wantHits[k].mask);
                }
                ASSERT_EQ(rows.size(), hits.size());
                for (size_t k = 0; k < rows.size(); ++k) {
                    EXPECT_EQ(rows[k].time, bars.begins[hits[k].bar]);
                    EXPECT_EQ(rows[k].close, bars.closes[hits[k].bar]);
                    EXPECT_EQ(rows[k].lastClose, lastClose);
                }
            }
        }
    }
}

// The figures a user saw, of a system that buys at once and holds: ORCL
// is valued at the close of the end date or the trading day before it,
// whether or not later bars are stored.
TEST_F(RunEnd, ABuyAndHoldIsValuedAtTheCloseOfItsEndDate)
{
    struct Case {
        const char* what;
        Qx::QxPeriod period;
        int64_t start, end;
        double value; // of one share at the end
    } const cases[] = {
        {"weekly to Sunday 12/28/14: Friday 12/26", Qx::eWeekly, date(2014, 1, 1), date(2014, 12, 28), 46.10},
        {"weekly to Wednesday 12/24/14: that day", Qx::eWeekly, date(2014, 1, 1), date(2014, 12, 24), 46.23},
        {"monthly to Labor Day 9/2/13: Friday 8/30", Qx::eMonthly, date(2012, 1, 1), date(2013, 9, 2), 31.86},
        {"monthly to Monday 12/15/14: that day", Qx::eMonthly, date(2012, 1, 1), date(2014, 12, 15), 41.11},
        {"weekly to Wednesday 12/31/14: that day", Qx::eWeekly, date(2013, 1, 1), date(2014, 12, 31), 44.97},
    };
    const auto buyAtOnce = [](unsigned mask, unsigned) { return mask & 1u; };
    for (const bool with2026 : {false, true}) {
        QxObjectSmartPtr<QxPriceHistory> days = daily("orcl-1995-2014.csv", with2026);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (with2026 ? ", 2026 bar" : ""));
            QxSimpleTestParams params;
            params.startDate = c.start;
            params.endDate = c.end;
            QxSimpleTestResult got;
            ASSERT_TRUE(simulateSimpleSystemTest(runBarsOfDates(days.get(), c.period, c.start, c.end), buyAtOnce,
                                                 params, got));
            ASSERT_GT(got.shares, 0u);
            EXPECT_NEAR((got.presentValue - got.cash) / got.shares, c.value, 0.005);
        }
    }
}

} // namespace
