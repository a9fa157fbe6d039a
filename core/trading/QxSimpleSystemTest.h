#pragma once
// The simple system tester: long-only trading of one trading system on one
// security's bars, starting with a fixed cash amount, and the HTML report of
// the trades. Decisions rest on bar i - 1; every trade is made at the close
// of bar i.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/trading/QxBarRange.h"

class QxSecurity;
class QxTradingSystem;

// What one run needs besides the bars and the system.
struct QxSimpleTestParams {
    int64_t startDate = 0; // packed timestamps of the dates the user chose
    int64_t endDate = 0;
    double stopLoss = 0.07;    // fractions, not percent
    double stopErosion = 0.20;
    wxString systemName; // shown in the report's heading
    wxString ticker;
};

enum QxTradeRemark { eNoRemark = 0, eStopLossTriggered, eStopErosionTriggered };

struct QxSimpleTrade {
    unsigned shares = 0;
    unsigned buyBar = 0;
    unsigned sellBar = 0;
    double buyPrice = 0.0;
    double sellPrice = 0.0;
    double returnPercent = 0.0;
    QxTradeRemark remark = eNoRemark;
};

struct QxSimpleTestResult {
    static constexpr double kInitialCash = 10000.0;

    unsigned from = 0; // the first and last bar simulated
    unsigned till = 0;
    std::vector<QxSimpleTrade> trades;
    double cash = kInitialCash;
    bool holding = false;
    unsigned shares = 0; // held at the end
    unsigned buyBar = 0; // of the position held at the end
    double buyPrice = 0.0;
    int winning = 0;
    int losing = 0;
    double maxGainPercent = 0.0;
    double maxLossPercent = 0.0;
    double presentValue = 0.0;
    double netReturnPercent = 0.0;
    // False when the first bar's price is no price to divide by: shown as "-".
    bool hasBuyAndHold = false;
    double buyAndHoldPercent = 0.0;
    std::string report; // the HTML page, UTF-8
};

// The signal bits of mask that fire at bar.
using QxSignalEvaluator = std::function<unsigned(unsigned mask, unsigned bar)>;

// Runs the simulation over the run's bars (runBarsOfDates of the dates in
// params; its net asset values for a fund, its closes otherwise) and writes
// the report; evaluate must read the run's history, nothing later. False,
// with result untouched, when the run covers no bars.
bool simulateSimpleSystemTest(const QxRunBars& run, const QxSignalEvaluator& evaluate,
                              const QxSimpleTestParams& params, QxSimpleTestResult& result);

// The run over a security's daily bars: the bars of period as they stood at
// the end date (runBarsOfDates), the system evaluated over them alone.
bool simulateSimpleSystemTest(const QxTradingSystem& system, const QxPriceHistory* daily, Qx::QxPeriod period,
                              const QxSimpleTestParams& params, QxSimpleTestResult& result);

// Whether the security's stored daily bars hold a bar of a run over
// startDate..endDate in period (runBarsOfDates): a test over dates without
// one gives no report.
bool storedBarsCoverDates(QxSecurity* security, Qx::QxPeriod period, int64_t startDate, int64_t endDate);
// Whether the download a test waits for may bring a bar within dates up to
// endDate that the stored bars hold none of: the security has a provider,
// which brings the days after the last stored bar.
bool barsMayComeWithin(QxSecurity* security, int64_t endDate);

// Asks for system, security, stops, dates and period with the tester dialog,
// has the security's new bars brought (QxPricesWait: the program answers
// meanwhile), simulates, and opens the report frame. True when one was
// opened, or opens once the bars are in unless the user cancels the wait.
// Dates without a bar are told: over the dialog, which stays open, when no
// download can bring one, otherwise once the download has ended.
bool runSimpleSystemTest();
