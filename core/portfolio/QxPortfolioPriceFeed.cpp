#include "core/portfolio/QxPortfolioPriceFeed.h"

#include "core/QxDataChangeReactorMgr.h"
#include "core/QxSecurity.h"

#include <vector>

QxPortfolioPriceFeed::~QxPortfolioPriceFeed()
{
    if (QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::existing())
        for (const auto& entry : m_calculators)
            hub->remPriceHistoryChangeReactor(entry.first->id(), this);
}

QxCalculator* QxPortfolioPriceFeed::calculatorOf(QxSecurity* security)
{
    if (!security)
        return nullptr;
    auto it = m_calculators.find(security);
    if (it == m_calculators.end()) {
        it = m_calculators.emplace(QxObjectSmartPtr<QxSecurity>(security),
                                   QxObjectSmartPtr<QxCalculator>(new QxCalculator(security, Qx::eDaily)))
                 .first;
        // Refused while the hub is notifying; the next refresh asks again.
        QxDataChangeReactorMgr::instance()->addPriceHistoryChangeReactor(security->id(), this);
    }
    return it->second.get();
}

QxCloses QxPortfolioPriceFeed::closesOf(QxSecurity* security)
{
    QxCalculator* calculator = calculatorOf(security);
    return qxClosesOf(calculator ? calculator->prices(Qx::eDaily, true) : nullptr);
}

void QxPortfolioPriceFeed::eodPriceHistoryChanged(unsigned securityId)
{
    // The hub names the security by its id alone, and ids belong to one
    // database: every watched security of that id is told, by its own key.
    // Nothing is looked up in the current database, which may no longer be
    // the one the securities came from.
    std::vector<std::string> keys;
    for (const auto& entry : m_calculators)
        if (entry.first->id() == securityId)
            keys.push_back(makeSecurityKey(entry.first.get()));
    for (const std::string& key : keys)
        m_listener(key);
}
