#pragma once
// The daily prices of the securities the portfolio manager shows: one daily
// calculator per security, made when its closes are first asked for and
// watched for new prices from then on. A listener (the view) hears of new
// prices by the security key of each held security they concern.
#include "core/QxCalculator.h"
#include "core/QxDataReactors.h"
#include "core/QxSecurityKey.h"
#include "core/portfolio/QxPortfolioValues.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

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

    void eodPriceHistoryChanged(unsigned securityId) override;
    void intradayPriceHistoryChanged(unsigned) override {}

private:
    QxCalculator* calculatorOf(QxSecurity* security);

    Listener m_listener;
    std::map<QxObjectSmartPtr<QxSecurity>, QxObjectSmartPtr<QxCalculator>, QxLessSecurity> m_calculators;
};
