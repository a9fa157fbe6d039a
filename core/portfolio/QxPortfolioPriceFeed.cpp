#include "core/portfolio/QxPortfolioPriceFeed.h"

#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProvider.h"
#include "core/QxDataProviderRepository.h"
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
    const QxCloses closes = qxClosesOf(calculator ? calculator->prices(Qx::eDaily, true) : nullptr);
    // The provider tells no one when a download ends, nor that it failed
    // (nothing is stored then): the window asks until it has ended.
    QxDataProvider* provider = security ? QxDataProviderRepository::instance()->providerOf(security) : nullptr;
    if (provider && provider->isUpdating(security) && m_awaited.insert(QxObjectSmartPtr<QxSecurity>(security)).second &&
        m_downloadListener)
        m_downloadListener();
    return closes;
}

bool QxPortfolioPriceFeed::checkDownloads()
{
    bool changed = false;
    for (auto it = m_awaited.begin(); it != m_awaited.end();) {
        QxSecurity* security = it->get();
        QxDataProvider* provider = QxDataProviderRepository::instance()->providerOf(security);
        if (provider && provider->isUpdating(security)) {
            ++it;
            continue;
        }
        const std::string key = makeSecurityKey(security);
        const QxDownloadOutcome outcome = provider ? provider->lastDownload(security) : QxDownloadOutcome();
        if (outcome.failed()) {
            m_failed[key] = FailedDownload{wxString::FromUTF8(security->ticker()), outcome};
            m_latestFailure = key;
            changed = true;
        } else {
            changed = m_failed.erase(key) > 0 || changed;
        }
        it = m_awaited.erase(it);
    }
    return changed;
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
    // New bars stored: whatever failed before, the security is up to date.
    bool cleared = false;
    for (const std::string& key : keys)
        cleared = m_failed.erase(key) > 0 || cleared;
    if (cleared && m_downloadListener)
        m_downloadListener();
}
