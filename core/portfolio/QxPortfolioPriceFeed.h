#pragma once
// The daily prices of the securities the portfolio manager shows: one daily
// calculator per security, made when its closes are first asked for and
// watched for new prices from then on. A listener (the view) hears of new
// prices by the security key of each held security they concern. Asking for
// closes has the security's provider bring its new bars in the background;
// how each of those downloads ended is kept for the window to tell.
#include "core/QxCalculator.h"
#include "core/QxDataReactors.h"
#include "core/QxDownloadOutcome.h"
#include "core/QxSecurityKey.h"
#include "core/portfolio/QxPortfolioValues.h"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QxPortfolioPriceFeed : public QxPriceHistoryChangeReactor {
public:
    using Listener = std::function<void(const std::string& securityKey)>;

    explicit QxPortfolioPriceFeed(Listener listener) : m_listener(std::move(listener)) {}
    ~QxPortfolioPriceFeed();
    QxPortfolioPriceFeed(const QxPortfolioPriceFeed&) = delete;
    QxPortfolioPriceFeed& operator=(const QxPortfolioPriceFeed&) = delete;

    // The latest closes of a security (none without one).
    QxCloses closesOf(QxSecurity* security);
    // How many securities are watched.
    size_t size() const { return m_calculators.size(); }

    // A background download of a watched security that failed: nothing new
    // came, until a later one brings bars.
    struct FailedDownload {
        wxString ticker;
        QxDownloadOutcome outcome;
    };
    // Called when the feed starts waiting for a download, and when new
    // prices end a failure: the owner then calls checkDownloads while it
    // waits for any.
    void setDownloadListener(std::function<void()> listener) { m_downloadListener = std::move(listener); }
    bool awaitingDownloads() const { return !m_awaited.empty(); }
    // Takes in the downloads that have ended; true when the failures changed.
    bool checkDownloads();
    // By security key, and the key of the one that failed last.
    const std::map<std::string, FailedDownload>& failedDownloads() const { return m_failed; }
    const std::string& latestFailure() const { return m_latestFailure; }

    void eodPriceHistoryChanged(unsigned securityId) override;
    void intradayPriceHistoryChanged(unsigned) override {}

private:
    QxCalculator* calculatorOf(QxSecurity* security);

    Listener m_listener;
    std::function<void()> m_downloadListener;
    std::map<QxObjectSmartPtr<QxSecurity>, QxObjectSmartPtr<QxCalculator>, QxLessSecurity> m_calculators;
    std::set<QxObjectSmartPtr<QxSecurity>, QxLessSecurity> m_awaited;
    std::map<std::string, FailedDownload> m_failed;
    std::string m_latestFailure;
};
