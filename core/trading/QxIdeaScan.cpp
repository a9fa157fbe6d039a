/*
 * Idea-finder scan helpers. describeSignalMask turns a fired mask into text and a kind, and
 * privateSystemCopy gives a worker a system of its own with cloned indicators. The two history
 * readers fetch a security's daily bars, one on the GUI thread and one over a worker's reader.
 * evaluateIdeaScan finds the bars where the system fires, and appendIdeaResultRows turns those
 * hits into report rows priced through ideaScanPrices. A scan therefore copies the system, gets a
 * history and its run, evaluates, then appends rows.
 */
#include "core/trading/QxIdeaScan.h"

#include "core/QxCalculator.h"
#include "core/QxDatabase.h"
#include "core/QxIndicator.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxSeriesId.h"
#include "core/trading/QxCondition.h"
#include "core/trading/QxResolvedSystem.h"
#include "core/trading/QxSignal.h"
#include "core/trading/QxTradingSystem.h"

#include <wx/intl.h>

#include <algorithm>
#include <map>

int describeSignalMask(unsigned mask, wxString& text)
{
    // Each name has a catalogue entry of its own with and without the
    // separator, so translations may treat the continued form differently.
    struct Name {
        unsigned bit;
        const char* alone;
        const char* continued;
        bool buying;
    };
    static const Name names[] = {
        {1, wxTRANSLATE("Long Entry"), wxTRANSLATE(", Long Entry"), true},
        {2, wxTRANSLATE("Long Exit"), wxTRANSLATE(", Long Exit"), false},
        {4, wxTRANSLATE("Short Entry"), wxTRANSLATE(", Short Entry"), false},
        {8, wxTRANSLATE("Short Exit"), wxTRANSLATE(", Short Exit"), true},
    };
    bool buying = false;
    bool selling = false;
    // Bits are taken in the table's order, so mask 6 gives "Long Exit, Short Entry" and, both
    // being selling, eIdeaSelling, while mask 3 gives eIdeaMixed. The separator form depends only
    // on whether text is empty, so text that already holds words gets a leading ", " on its first
    // name too.
    for (const Name& name : names) {
        if (!(mask & name.bit))
            continue;
        text += wxGetTranslation(text.empty() ? name.alone : name.continued);
        (name.buying ? buying : selling) = true;
    }
    if (buying && selling)
        return eIdeaMixed;
    // An empty mask sets neither flag and so falls through to eIdeaBuying.
    return selling ? eIdeaSelling : eIdeaBuying;
}

std::vector<unsigned>& lastFindingSecurityIds()
{
    // A single function-local vector, built on the first call and kept for the program's life;
    // callers change it through the returned reference.
    static std::vector<unsigned> ids;
    return ids;
}

namespace {

class PrivateCopier {
public:
    QxSignal* signal(const QxSignal* source)
    {
        if (!source)
            return nullptr;
        // A signal that fills two slots stays one signal in the copy.
        QxObjectSmartPtr<QxSignal>& copy = m_signals[source];
        if (copy)
            return copy.get();
        copy.reset(new QxSignal());
        copy->setSignalEvalRule(source->getSignalEvalRule());
        for (unsigned i = 0; i < source->getNumConditions(); ++i) {
            const QxCondition* condition = source->getConditionAt(i);
            QxObjectSmartPtr<QxCondition> own(condition->clone());
            own->setFirstSeries(seriesId(condition->getFirstSeries()));
            own->setSecondSeries(seriesId(condition->getSecondSeries()));
            copy->addCondition(own.get());
        }
        return copy.get();
    }

private:
    QxSeriesId seriesId(const QxSeriesId& id)
    {
        QxIndicator* indicator = id.indicator();
        // A series with no indicator behind it is returned unchanged; only indicator series are
        // redirected to a clone.
        if (!indicator)
            return id;
        QxObjectSmartPtr<QxIndicator>& own = m_indicators[indicator];
        if (!own) {
            own.reset(indicator->clone(QxIndicator::eCloneParams | QxIndicator::eCloneInputs));
            // Lazily built tables are built here, on this thread.
            own->inputInfos();
            own->outputInfos();
            own->paramInfos();
        }
        return QxSeriesId(own.get(), id.outputIndex());
    }

    std::map<const QxSignal*, QxObjectSmartPtr<QxSignal>> m_signals;
    std::map<const QxIndicator*, QxObjectSmartPtr<QxIndicator>> m_indicators;
};

} // namespace

QxObjectSmartPtr<QxTradingSystem> privateSystemCopy(const QxTradingSystem& system)
{
    QxObjectSmartPtr<QxTradingSystem> copy(new QxTradingSystem());
    copy->setType(system.getType());
    // A single copier serves all four slots, so a signal or indicator used by several of them is
    // cloned once and shared among the copies; an empty slot stays null.
    PrivateCopier copier;
    copy->setLongEntrySignal(copier.signal(system.getLongEntrySignal()));
    copy->setLongExitSignal(copier.signal(system.getLongExitSignal()));
    copy->setShortEntrySignal(copier.signal(system.getShortEntrySignal()));
    copy->setShortExitSignal(copier.signal(system.getShortExitSignal()));
    return copy;
}

QxObjectSmartPtr<QxPriceHistory> ideaScanHistory(QxDatabase* db, unsigned securityId)
{
    QxObjectSmartPtr<QxSecurity> security(db ? db->getSecurity(securityId) : nullptr);
    if (!security)
        return nullptr;
    QxObjectSmartPtr<QxCalculator> calculator(new QxCalculator(security.get(), Qx::eDaily));
    QxPriceHistory* history = calculator->storedPrices(Qx::eDaily);
    // A security without stored daily bars is treated the same as an unknown id.
    if (!history || history->numBars() == 0)
        return nullptr;
    return QxObjectSmartPtr<QxPriceHistory>(history->clone());
}

QxObjectSmartPtr<QxPriceHistory> ideaScanHistoryFromReader(QxDatabase* reader, unsigned securityId)
{
    QxObjectSmartPtr<QxSecurity> security(reader ? reader->getSecurity(securityId) : nullptr);
    if (!security)
        return nullptr;
    // As a calculator loads the daily bars no one has loaded yet.
    int64_t from = 0, to = 0;
    QxObjectSmartPtr<QxPriceHistory> daily(security->getHistory(Qx::eDaily, from, to));
    if (!daily || daily->numBars() == 0)
        return nullptr;
    // Unlike ideaScanHistory, this returns the loaded history itself rather than a clone.
    return daily;
}

std::vector<QxIdeaHit> evaluateIdeaScan(const QxTradingSystem& system, unsigned lookFor, const QxRunBars& run,
                                        const std::atomic<bool>* stop)
{
    std::vector<QxIdeaHit> hits;
    // A range reaching past the history's bars yields no hits rather than reading beyond its
    // arrays.
    if (run.empty() || run.range.end > run.history->numBars())
        return hits;
    const QxBarRange range = run.range;
    QxObjectSmartPtr<QxCalculator> calculator(new QxCalculator(run.history.get()));
    // The conditions' series are fetched once for the history, and the
    // signals that only compare series are worked out over the range at once.
    QxResolvedSystem resolved(system, calculator.get());
    resolved.tabulate(lookFor, static_cast<unsigned>(range.begin), static_cast<unsigned>(range.end));
    for (size_t bar = range.begin; bar < range.end; ++bar) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        // A zero result means nothing of lookFor fired at that bar; hits are pushed in bar order,
        // so they come out ascending.
        if (const unsigned mask = resolved.evaluate(lookFor, static_cast<unsigned>(bar)))
            hits.push_back({bar, mask});
    }
    return hits;
}

const double* ideaScanPrices(const QxPriceHistory& history)
{
    return history.getSecurityType() == Qx::eFund ? history.nav() : history.close();
}

void appendIdeaResultRows(std::vector<QxIdeaResultRow>& rows, unsigned securityId, const QxRunBars& run,
                          const std::vector<QxIdeaHit>& hits)
{
    if (hits.empty() || run.empty())
        return;
    const QxPriceHistory& history = *run.history;
    const int64_t* ts = history.timestamp();
    const double* prices = ideaScanPrices(history);
    // Every row of this security shares one last price, taken from the bar just before range.end;
    // for a range [10, 250) that is bar 249's price.
    const double last = prices[run.range.end - 1];
    // Each hit becomes its own row, so a security appears once per firing bar.
    for (const QxIdeaHit& hit : hits)
        rows.push_back({securityId, ts[hit.bar], prices[hit.bar], last, hit.mask});
}
