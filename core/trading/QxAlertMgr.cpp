#include "core/trading/QxAlertMgr.h"

#include "core/QxCalculator.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxDatabase.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "core/QxXmlWriter.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

QxAlertMgr* g_alertMgr = nullptr;

// One deferred evaluation: the calculator holds the security's prices in
// the cache until the task has run or is dropped.
struct QxAlertEvalTask {
    QxSecurityPtr security;
    QxObjectSmartPtr<QxCalculator> calculator;
    QxAlertSettingPtr setting;
};

int64_t startOfDay(int64_t ts)
{
    const QxSplitTime t = splitTimestamp(ts);
    return makeTimestamp(t.day, t.month, t.year);
}

// Calls tell on each reactor of reactors, in their order, but on none that
// an earlier one took out of the set.
template <class Reactor, class Tell>
void tellEach(const std::set<Reactor*>& reactors, Tell tell)
{
    for (Reactor* reactor : std::vector<Reactor*>(reactors.begin(), reactors.end()))
        if (reactors.count(reactor))
            tell(reactor);
}

} // namespace

QxAlertMgr* QxAlertMgr::get()
{
    if (!g_alertMgr)
        g_alertMgr = new QxAlertMgr(subtractDateSpan(timestampNow(), wxDateSpan(0, 1, 0, 0)));
    return g_alertMgr;
}

QxAlertMgr* QxAlertMgr::existing() { return g_alertMgr; }

void QxAlertMgr::destroy()
{
    delete g_alertMgr;
    g_alertMgr = nullptr;
}

QxAlertMgr::QxAlertMgr(int64_t evaluationStart)
    : m_evaluationStart(evaluationStart), m_file(filePath()), m_writeNotice(_("The alert settings"))
{
    m_loading = true;
    m_file.load(qxCurrentDatabase(), *this);
    m_loading = false;
}

QxAlertMgr::~QxAlertMgr()
{
    withdrawIdleCalls(); // the tasks hold references that must be released
    unwatchAll();
}

wxString QxAlertMgr::filePath() { return QxAlertFile::defaultPath(); }

// ---- the file

QxAlertList* QxAlertMgr::takeSetting(QxSecurity* security, QxAlertSetting* setting, int64_t lastEvaluation,
                                     QxAlertSetting*& held)
{
    if (!addSetting(security, setting, lastEvaluation))
        return nullptr;
    held = heldSetting(setting);
    return findList(security, held);
}

void QxAlertMgr::takeAlert(QxAlertList& list, const QxAlert& alert, QxSecurity* security, QxAlertSetting* held)
{
    if (list.emplace(alert.timestamp, alert).second)
        notifyAlertAdded(alert, security, held);
}

void QxAlertMgr::takeDeleted(const QxAlertList& list, int64_t timestamp) { m_deleted[&list].insert(timestamp); }

std::vector<QxOrphanAlertSetting> QxAlertMgr::orphans() const
{
    std::vector<QxOrphanAlertSetting> out;
    const wxString reason = m_file.readWithoutDatabase()
                                ? _("Not evaluated: no database is open.")
                                : _("Not evaluated: the security is not in the current database.");
    wxString description;
    size_t described = SIZE_MAX;
    m_file.walkUnresolved([&](unsigned id, size_t setting, const wxXmlNode& element, const char** attributes) {
        if (setting != described) {
            description = QxAlertSetting::describeStored(&element);
            described = setting;
        }
        const char* name = qxXmlAttribute(attributes, "Name");
        out.push_back({id, wxString::FromUTF8(name ? name : ""), description, reason});
    });
    return out;
}

std::vector<wxString> QxAlertMgr::settingsUsing(const QxAtom& system) const
{
    std::vector<wxString> lines;
    for (const auto& [setting, securities] : m_settings) {
        if (setting->systemName() != system)
            continue;
        const wxString rule = setting->describe(false);
        for (const auto& entry : securities)
            lines.push_back(wxString::FromUTF8(entry.first->ticker()) + ": " + rule);
    }
    std::optional<wxString> rule; // of the setting walked, when it uses system
    size_t looked = SIZE_MAX;
    m_file.walkUnresolved([&](unsigned, size_t setting, const wxXmlNode& element, const char** attributes) {
        if (setting != looked) {
            looked = setting;
            QxAlertSettingPtr stored(QxAlertSetting::fromXml(&element));
            rule.reset();
            if (stored && stored->systemName() == system)
                rule = stored->describe(false);
        }
        if (!rule)
            return;
        const char* name = qxXmlAttribute(attributes, "Name");
        lines.push_back(wxString::FromUTF8(name ? name : "") + ": " + *rule);
    });
    return lines;
}

void QxAlertMgr::systemDeleted(const QxAtom& system)
{
    std::vector<std::pair<QxSecurityPtr, QxAlertSettingPtr>> pairs;
    for (const auto& [setting, securities] : m_settings) {
        if (setting->systemName() != system)
            continue;
        // Its place among the settings goes by the name, which stays.
        setting->forgetSystem();
        for (const auto& entry : securities)
            pairs.emplace_back(entry.first, setting);
    }
    for (const auto& [security, setting] : pairs)
        tellEach(m_settingReactors, [&, &security = security, &setting = setting](QxAlertSettingReactor* reactor) {
            reactor->onAlertSettingChanged(security.get(), setting.get());
        });
}

bool QxAlertMgr::removeOrphan(unsigned id)
{
    if (!m_file.removeUnresolved(id))
        return false;
    changed();
    return true;
}

QxAlertMgr::Changes::Changes()
{
    if (QxAlertMgr* mgr = existing())
        ++mgr->m_changeDepth;
}

QxAlertMgr::Changes::~Changes()
{
    QxAlertMgr* mgr = existing();
    if (!mgr || mgr->m_changeDepth == 0)
        return;
    if (--mgr->m_changeDepth == 0 && mgr->m_changedInBatch) {
        mgr->m_changedInBatch = false;
        (void)mgr->write(); // a failure is told by write, and the next change writes again
    }
}

void QxAlertMgr::changed()
{
    if (m_loading)
        return;
    if (m_changeDepth > 0)
        m_changedInBatch = true;
    else
        (void)write(); // a failure is told by write, and the next change writes again
}

void QxAlertMgr::alertsFired()
{
    if (m_loading)
        return;
    if (m_changeDepth > 0) {
        m_changedInBatch = true;
        return;
    }
    // Evaluations come by themselves, as prices arrive: a failure already
    // told is not told again at each one until a write succeeds.
    const bool toldBefore = m_lastWriteFailed;
    m_lastWhy.clear();
    const QxOwnedWrite result = writeFile(&m_lastWhy);
    if (result == QxOwnedWrite::eWritten || !toldBefore)
        (void)tellWritten(result, false);
}

void QxAlertMgr::databaseChanged(QxDatabase* database)
{
    // The settings as the file holds them, by their securities' keys; every
    // pair of the old database goes as a removal would (the reactors drop
    // its rows, the counts follow), then the keys are resolved again.
    QxXmlRecord held;
    (void)QxAlertFile::writeSettings(held, m_settings, m_deleted, m_evaluationStart);
    m_loading = true;
    std::vector<std::pair<QxSecurityPtr, QxAlertSettingPtr>> pairsHeld; // while the pairs go
    std::vector<QxAlertPair> pairs;
    for (const auto& [setting, securities] : m_settings)
        for (const auto& [security, alerts] : securities) {
            pairsHeld.emplace_back(security, setting);
            pairs.push_back({security.get(), setting.get()});
        }
    removeSettings(pairs);
    unwatchAll();
    m_securities.clear();
    m_securityIds.clear();
    m_deleted.clear();
    m_file.readAgain(held, database, *this);
    m_loading = false;
}

QxOwnedWrite QxAlertMgr::writeFile(wxString* why)
{
    ++m_writes;
    // Whatever becomes of it, fired alerts wait for the next change or pass.
    m_alertsUnwritten = false;
    const QxOwnedWrite result = m_file.write(m_file.text(m_settings, m_deleted, m_evaluationStart), why);
    m_lastWriteFailed = result != QxOwnedWrite::eWritten;
    return result;
}

bool QxAlertMgr::write()
{
    m_lastWhy.clear();
    return tellWritten(writeFile(&m_lastWhy), false);
}

bool QxAlertMgr::tellWritten(QxOwnedWrite result, bool last)
{
    const wxString path = filePath();
    const wxString& why = m_lastWhy;
    switch (result) {
    case QxOwnedWrite::eWritten:
        return m_writeNotice.report(true, path, why);
    case QxOwnedWrite::eFailed:
        return last ? m_writeNotice.reportLast(false, path, why) : m_writeNotice.report(false, path, why);
    case QxOwnedWrite::eChangedElsewhere:
        // Every change that is not saved is told, unless the user chose to
        // end without them.
        if (!m_lossAccepted)
            qxNotifyUser(wxString::Format(
                _("\"%s\" was changed by another program (another Trendoria, perhaps) since this one read "
                  "it. The alert changes made here are not saved over it, so that nothing of the other "
                  "program's is lost. They stay here while Trendoria runs; when it ends you may save them with "
                  "the other program's file kept beside them."),
                path));
        return false;
    case QxOwnedWrite::eRefused:
        break; // the user was told when the file could not be read
    }
    return false;
}

bool QxAlertMgr::holdsNothingToWrite() const { return m_settings.empty() && m_file.holdsNothingElse(); }

bool QxAlertMgr::writeBeforeExit(wxString* why, bool* changedElsewhere)
{
    m_lastWhy.clear();
    const QxOwnedWrite result = writeFile(&m_lastWhy);
    if (changedElsewhere)
        *changedElsewhere = false;
    // No settings to lose: nothing to ask about (a read-only data folder
    // that never held an alert file, say).
    if (result == QxOwnedWrite::eFailed && holdsNothingToWrite())
        return true;
    if (changedElsewhere)
        *changedElsewhere = result == QxOwnedWrite::eChangedElsewhere;
    if (result == QxOwnedWrite::eFailed || result == QxOwnedWrite::eChangedElsewhere) {
        if (why)
            *why = m_lastWhy;
        return false;
    }
    // Written, or nothing that staying would help with (told as ever).
    (void)tellWritten(result, false);
    return true;
}

bool QxAlertMgr::writeKeepingOtherFile(wxString* keptAs)
{
    const wxString aside = m_file.setChangedFileAside();
    if (keptAs)
        *keptAs = aside;
    return write();
}

bool QxAlertMgr::save()
{
    m_lastWhy.clear();
    const QxOwnedWrite result = writeFile(&m_lastWhy);
    // Nothing to keep, so nothing lost: not told as a loss.
    const bool written = result == QxOwnedWrite::eFailed && holdsNothingToWrite() ? true : tellWritten(result, true);
    unwatchAll();
    m_settings.clear();
    m_securities.clear();
    m_securityIds.clear();
    m_deleted.clear();
    return written;
}

// ---- settings and alerts

QxAlertList* QxAlertMgr::findList(QxSecurity* security, QxAlertSetting* setting)
{
    auto s = m_settings.find(setting);
    if (s == m_settings.end())
        return nullptr;
    auto p = s->second.find(security);
    return p == s->second.end() ? nullptr : &p->second;
}

const QxAlertList* QxAlertMgr::alertsOf(QxSecurity* security, QxAlertSetting* setting) const
{
    return const_cast<QxAlertMgr*>(this)->findList(security, setting);
}

QxAlertSetting* QxAlertMgr::heldSetting(const QxAlertSetting* setting) const
{
    if (!setting)
        return nullptr;
    const auto held = m_settings.find(setting);
    return held == m_settings.end() ? nullptr : held->first.get();
}

bool QxAlertMgr::addSetting(QxSecurity* security, QxAlertSetting* setting, int64_t lastEvaluation,
                            const QxAlertList** list)
{
    if (!security || !setting)
        return false;
    QxSecurityPtr securityRef(security);
    QxAlertSettingPtr given(setting);
    // Equal settings of several securities are one object, so that every
    // window finds each security's rows under the same setting.
    if (QxAlertSetting* held = heldSetting(setting))
        setting = held;
    QxAlertSettingPtr settingRef(setting);
    auto known = m_securities.find(security);
    if (known != m_securities.end() && known->second.count(setting))
        return false;
    // Evaluated on the stored bars until (or unless) new ones arrive.
    if (setting->isEvaluated())
        (void)security->updateFromProvider(true);
    watchPrices(security);
    const auto entry = m_securities.try_emplace(securityRef);
    if (entry.second)
        ++m_securityIds[security->id()];
    entry.first->second.insert(settingRef);
    QxAlertList& alerts = m_settings[settingRef][securityRef];
    alerts.emplace(lastEvaluation, QxAlert{lastEvaluation, QxAlert::eMarker});
    tellEach(m_settingReactors,
             [&](QxAlertSettingReactor* reactor) { reactor->onAlertSettingAdded(security, setting); });
    if (list)
        *list = findList(security, setting);
    scheduleEvaluation(security, setting);
    changed();
    return true;
}

void QxAlertMgr::removeSetting(QxSecurity* security, QxAlertSetting* setting)
{
    removeSettings({QxAlertPair{security, setting}});
}

void QxAlertMgr::removeSettings(const std::vector<QxAlertPair>& pairs)
{
    // What goes is held until every reactor has been told of it.
    std::vector<std::pair<QxSecurityPtr, QxAlertSettingPtr>> held;
    std::vector<QxPairAlert> alertsGone;
    std::vector<QxAlertPair> pairsGone;
    for (const QxAlertPair& pair : pairs) {
        if (!pair.security || !pair.setting)
            continue;
        QxSecurityPtr securityRef(pair.security);
        QxAlertSettingPtr given(pair.setting);
        QxAlertSetting* setting = heldSetting(pair.setting);
        if (!setting)
            setting = pair.setting;
        auto s = m_settings.find(setting);
        if (s != m_settings.end()) {
            auto p = s->second.find(pair.security);
            if (p != s->second.end()) {
                held.emplace_back(p->first, s->first);
                QxSecurity* security = p->first.get();
                QxAlertList& alerts = p->second;
                m_deleted.erase(&alerts);
                for (auto it = alerts.begin(); it != alerts.end() && std::next(it) != alerts.end(); ++it) {
                    count(it->second.status, -1);
                    alertsGone.push_back({security, setting, it->second, it->second.status});
                }
                pairsGone.push_back({security, setting});
                s->second.erase(p);
                if (s->second.empty())
                    m_settings.erase(s);
            }
        }
        auto known = m_securities.find(pair.security);
        if (known != m_securities.end() && known->second.erase(setting) && known->second.empty()) {
            const QxSecurityPtr security = known->first;
            m_securities.erase(known);
            unwatchPrices(security.get());
        }
    }
    if (pairsGone.empty())
        return;
    notifyAlertsRemoved(alertsGone);
    notifyAlertSettingsRemoved(pairsGone);
    changed();
}

void QxAlertMgr::setAlertStatus(QxAlert& record, unsigned newStatus, QxSecurity* security, QxAlertSetting* setting)
{
    if (record.status == newStatus || record.status >= QxAlert::eMarker)
        return;
    std::vector<QxPairAlert> one{{security, setting, record, record.status}};
    (void)setAlertsStatus(one, newStatus); // none changed: the record still follows the manager's
    record.status = one.front().alert.status;
}

size_t QxAlertMgr::setAlertsStatus(std::vector<QxPairAlert>& alerts, unsigned newStatus)
{
    if (newStatus >= QxAlert::eMarker)
        return 0;
    std::vector<QxPairAlert> changedAlerts;
    for (QxPairAlert& entry : alerts) {
        QxAlertList* list = findList(entry.security, entry.setting);
        if (!list)
            continue;
        auto it = list->find(entry.alert.timestamp);
        if (it == list->end() || std::next(it) == list->end()) // absent, or the marker
            continue;
        entry.oldStatus = it->second.status;
        entry.alert.status = it->second.status;
        if (it->second.status == newStatus)
            continue;
        count(it->second.status, -1);
        it->second.status = newStatus;
        count(newStatus, +1);
        entry.alert.status = newStatus;
        changedAlerts.push_back({entry.security, heldSetting(entry.setting), entry.alert, entry.oldStatus});
    }
    if (changedAlerts.empty())
        return 0;
    notifyAlertsStatusChanged(changedAlerts);
    changed();
    return changedAlerts.size();
}

bool QxAlertMgr::removeAlert(int64_t timestamp, QxSecurity* security, QxAlertSetting* setting)
{
    return removeAlerts({QxPairAlert{security, setting, QxAlert{timestamp, QxAlert::eRead}}}) == 1;
}

size_t QxAlertMgr::removeAlerts(const std::vector<QxPairAlert>& alerts)
{
    std::vector<QxPairAlert> gone;
    for (const QxPairAlert& entry : alerts) {
        QxAlertList* list = findList(entry.security, entry.setting);
        if (!list)
            continue;
        auto it = list->find(entry.alert.timestamp);
        if (it == list->end() || std::next(it) == list->end())
            continue;
        const QxAlert alert = it->second;
        list->erase(it);
        // Its bar may be looked at again (the marker's day is): it stays gone.
        m_deleted[list].insert(alert.timestamp);
        count(alert.status, -1);
        gone.push_back({entry.security, heldSetting(entry.setting), alert, alert.status});
    }
    if (gone.empty())
        return 0;
    notifyAlertsRemoved(gone);
    changed();
    return gone.size();
}

void QxAlertMgr::count(unsigned status, int delta)
{
    if (status == QxAlert::eNew)
        m_newCount += delta;
    else if (status == QxAlert::eRead)
        m_readCount += delta;
    else
        m_unreadCount += delta;
}

void QxAlertMgr::notifyAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting)
{
    count(alert.status, +1);
    tellEach(m_alertReactors, [&](QxAlertReactor* reactor) { reactor->onAlertAdded(alert, security, setting); });
}

void QxAlertMgr::notifyAlertsRemoved(const std::vector<QxPairAlert>& alerts)
{
    if (!alerts.empty())
        tellEach(m_alertReactors, [&](QxAlertReactor* reactor) { reactor->onAlertsRemoved(alerts); });
}

void QxAlertMgr::notifyAlertsStatusChanged(const std::vector<QxPairAlert>& alerts)
{
    if (!alerts.empty())
        tellEach(m_alertReactors, [&](QxAlertReactor* reactor) { reactor->onAlertsStatusChanged(alerts); });
}

void QxAlertMgr::notifyAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs)
{
    if (!pairs.empty())
        tellEach(m_settingReactors, [&](QxAlertSettingReactor* reactor) { reactor->onAlertSettingsRemoved(pairs); });
}

// ---- watching prices

void QxAlertMgr::watchPrices(QxSecurity* security)
{
    const unsigned id = security->id();
    if (m_watched.count(id))
        return;
    // The hub refuses while it is delivering; the next added setting retries.
    if (QxDataChangeReactorMgr::instance()->addPriceHistoryChangeReactor(id, this))
        m_watched.insert(id);
}

void QxAlertMgr::unwatchPrices(QxSecurity* security)
{
    const unsigned id = security->id();
    const auto carried = m_securityIds.find(id);
    if (carried != m_securityIds.end() && --carried->second > 0)
        return; // another security of that id still carries settings
    if (carried != m_securityIds.end())
        m_securityIds.erase(carried);
    if (!m_watched.erase(id))
        return;
    if (QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::existing())
        hub->remPriceHistoryChangeReactor(id, this);
}

void QxAlertMgr::unwatchAll()
{
    // At exit the hub may be gone already; it is never created again here.
    if (QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::existing())
        for (unsigned id : m_watched)
            hub->remPriceHistoryChangeReactor(id, this);
    m_watched.clear();
}

void QxAlertMgr::eodPriceHistoryChanged(unsigned securityId)
{
    QxDatabase* database = qxCurrentDatabase();
    if (QxSecurity* security = database ? database->getSecurity(securityId) : nullptr) {
        QxSecurityPtr held(security);
        scheduleEvaluation(security, nullptr);
    }
}

// ---- evaluation

void QxAlertMgr::scheduleEvaluation(QxSecurity* security, QxAlertSetting* setting)
{
    if (!security)
        return;
    if (!setting) {
        auto known = m_securities.find(security);
        if (known == m_securities.end())
            return;
        for (const QxAlertSettingPtr& each : std::vector<QxAlertSettingPtr>(known->second.begin(), known->second.end()))
            scheduleEvaluation(security, each.get());
        return;
    }
    if (!setting->isEvaluated())
        return;
    ++m_pending;
    auto* task = new QxAlertEvalTask{QxSecurityPtr(security),
                                     QxObjectSmartPtr<QxCalculator>(new QxCalculator(security, Qx::eDaily)),
                                     QxAlertSettingPtr(setting)};
    QxIdleTaskQueue::instance()->post(this, kEvaluationSpacingMs * static_cast<unsigned>(m_pending),
                                      reinterpret_cast<long>(task));
}

void QxAlertMgr::onIdle(unsigned, long arg)
{
    std::unique_ptr<QxAlertEvalTask> task(reinterpret_cast<QxAlertEvalTask*>(arg));
    if (!task)
        return;
    evaluate(task->security.get(), task->setting.get(), task->calculator.get());
    --m_pending;
    // The pass of evaluations ends: what it fired goes into the file once.
    if (m_pending == 0 && m_alertsUnwritten)
        alertsFired();
}

void QxAlertMgr::destroyCallData(long arg) { delete reinterpret_cast<QxAlertEvalTask*>(arg); }

void QxAlertMgr::evaluate(QxSecurity* security, QxAlertSetting* setting, QxCalculator* calculator)
{
    QxAlertList* alerts = findList(security, setting);
    if (!alerts || alerts->empty() || !calculator)
        return;
    setting = heldSetting(setting);
    if (!setting->isEvaluated())
        return; // its system went after the task was posted: the marker stays
    const int64_t markerTime = alerts->rbegin()->first;
    const int64_t start = std::max(startOfDay(markerTime), m_evaluationStart);
    // What is stored: new bars the provider still brings reach the hub when
    // they arrive, which schedules this again. Nothing here waits for them.
    QxPriceHistory* history = calculator->storedPrices(Qx::eDaily);
    alerts = findList(security, setting);
    if (!history || history->numBars() == 0 || !alerts || alerts->empty())
        return;
    const int64_t* times = history->timestamp();
    const unsigned n = history->numBars();
    unsigned i = static_cast<unsigned>(std::lower_bound(times, times + n, start) - times);
    if (i >= n)
        return; // nothing new: the marker keeps its time
    if (alerts->size() > 1 && std::prev(alerts->end(), 2)->first == times[i])
        ++i; // the latest alert already stands for that bar
    // While bars are still coming the marker stays just after the last one
    // evaluated, so that the bars that arrive later, older than now, are
    // evaluated too.
    QxDataProvider* provider = QxDataProviderRepository::instance()->providerOf(security);
    const int64_t marker = provider && provider->isUpdating(security) ? times[n - 1] + 1 : timestampNow();
    alerts->erase(std::prev(alerts->end()));
    const auto deletedEntry = m_deleted.find(alerts);
    std::set<int64_t> deleted;
    if (deletedEntry != m_deleted.end()) {
        deleted.swap(deletedEntry->second);
        m_deleted.erase(deletedEntry);
    }
    // The next evaluation, in this run or the next, starts on the marker's
    // day: a deletion of that day or later must still hold then.
    const int64_t nextStart = startOfDay(marker);
    for (int64_t ts : deleted)
        if (ts >= nextStart)
            m_deleted[alerts].insert(ts);
    bool fired = false;
    for (; i < n; ++i) {
        if (deleted.count(times[i]) || !setting->isTriggered(calculator, i))
            continue;
        const QxAlert alert{times[i], QxAlert::eNew};
        if (alerts->emplace(alert.timestamp, alert).second) {
            fired = true;
            notifyAlertAdded(alert, security, setting);
        }
    }
    alerts->emplace(marker, QxAlert{marker, QxAlert::eMarker});
    // Written when the pass of evaluations ends (this one alone, or the last
    // of those waiting), before a later pass can start; a change of the
    // user's meanwhile writes them with it. Until then (and for a marker
    // that moved alone, until the next write) the next start looks at those
    // bars again, so a program stopped meanwhile loses none of them.
    if (fired) {
        m_alertsUnwritten = true;
        if (m_pending == 0)
            alertsFired();
    }
}
