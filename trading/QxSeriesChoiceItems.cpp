/*
 * Builds the entries of the lists from which a condition's series are chosen: price fields, each
 * output of each listed indicator, preset constants, an entry for another fixed value and one for
 * adding an indicator, each with its display text. Items refer to an indicator by its position in
 * an indicator list, not by pointer, so seriesId and findSeries resolve them against whatever list
 * they are given, and a position past its end resolves to nothing. addIndicator and
 * collectIndicators keep that list free of equivalent duplicates. The insert-position helpers rely
 * on the order seriesItems builds.
 */
#include "trading/QxSeriesChoiceItems.h"

#include "core/QxIndicator.h"
#include "core/trading/QxCondition.h"
#include "core/QxSeriesText.h"
#include "core/trading/QxSignal.h"

#include <wx/intl.h>

#include <cmath>

namespace {

// The price fields open every list, in this order.
const uint32_t kPriceFields[] = {QxSeriesId::eSeriesOpen, QxSeriesId::eSeriesHigh, QxSeriesId::eSeriesLow,
                                 QxSeriesId::eSeriesClose, QxSeriesId::eSeriesVolume};
// Offered only in the second list, in this order; findConstant matches them by exact equality.
const double kPresetConstants[] = {0, 5, 10, 15, 20, 25, 30, 40, 50, 70, 80, 100, 150, 200};

// A position past the end, e.g. 3 in a list of 3, gives null rather than an out-of-range read;
// callers treat null as no indicator.
QxIndicator* indicatorAt(const QxIndicatorList& indicators, size_t position)
{
    return position < indicators.size() ? indicators[position].get() : nullptr;
}

bool readsIndicator(const QxSeriesId& id)
{
    return id.kind() == QxSeriesId::eSeriesIndicator && id.isValid();
}

} // namespace

QxSeriesItem QxSeriesItem::priceField(uint32_t seriesKind)
{
    QxSeriesItem item(ePriceField);
    item.m_priceKind = seriesKind;
    priceFieldName(seriesKind, item.m_text);
    return item;
}

// The text is taken from the indicator at position, which is null when position is past the list's
// end.
QxSeriesItem QxSeriesItem::indicatorOutput(const QxIndicatorList& indicators, size_t position, uint32_t output)
{
    QxSeriesItem item(eIndicatorOutput);
    item.m_indicator = position;
    item.m_output = output;
    indicatorSeriesText(indicatorAt(indicators, position), output, item.m_text);
    return item;
}

QxSeriesItem QxSeriesItem::constant(double value)
{
    QxSeriesItem item(eConstant);
    item.m_value = value;
    item.m_text = wxString::FromDouble(value);
    return item;
}

QxSeriesItem QxSeriesItem::otherValue()
{
    QxSeriesItem item(eOtherValue);
    item.m_text = _("Other fixed value");
    return item;
}

QxSeriesItem QxSeriesItem::addIndicator()
{
    QxSeriesItem item(eAddIndicator);
    item.m_text = _("Add indicator");
    return item;
}

// Resolved against the list given now. The other-value and add-indicator entries give the null
// series, and so does an output whose indicator position no longer exists.
QxSeriesId QxSeriesItem::seriesId(const QxIndicatorList& indicators) const
{
    switch (m_kind) {
    case ePriceField:
        return QxSeriesId(m_priceKind);
    case eIndicatorOutput:
        if (QxIndicator* indicator = indicatorAt(indicators, m_indicator))
            return QxSeriesId(indicator, m_output);
        return QxSeriesId::null();
    case eConstant:
        return QxSeriesId::constant(m_value);
    default:
        return QxSeriesId::null();
    }
}

// Gives the position of indicator, appending it only when no listed indicator is equivalent; added
// tells which happened. A null indicator is not added and gives indicators.size(), which
// indicatorAt maps to null. E.g. with two listed and the new one equivalent to the second, the
// result is 1 and *added stays false; the passed object is then not stored.
size_t addIndicator(QxIndicatorList& indicators, QxIndicator* indicator, bool* added)
{
    if (added)
        *added = false;
    if (!indicator)
        return indicators.size();
    for (size_t i = 0; i < indicators.size(); ++i) {
        if (indicators[i]->isEquivalent(indicator))
            return i;
    }
    indicators.emplace_back(indicator);
    if (added)
        *added = true;
    return indicators.size() - 1;
}

// Both series of each condition are looked at; null conditions and series that read no valid
// indicator are skipped. Equivalent indicators collapse through addIndicator, so two conditions on
// the same average add one entry.
void collectIndicators(const QxSignal* signal, QxIndicatorList& indicators)
{
    if (!signal)
        return;
    for (unsigned i = 0; i < signal->getNumConditions(); ++i) {
        const QxCondition* condition = signal->getConditionAt(i);
        if (!condition)
            continue;
        if (readsIndicator(condition->getFirstSeries()))
            addIndicator(indicators, condition->getFirstSeries().indicator());
        if (readsIndicator(condition->getSecondSeries()))
            addIndicator(indicators, condition->getSecondSeries().indicator());
    }
}

// The five price fields, then the outputs of each indicator by list position; for the second list
// the fourteen presets and the other-value entry; last the add-indicator entry. E.g. two
// indicators with 1 and 3 outputs give 10 items in the first list and 25 in the second.
QxSeriesItems seriesItems(const QxIndicatorList& indicators, bool secondList)
{
    QxSeriesItems items;
    for (uint32_t kind : kPriceFields)
        items.push_back(QxSeriesItem::priceField(kind));
    for (size_t i = 0; i < indicators.size(); ++i) {
        const QxSeriesItems outputs = outputItems(indicators, i);
        items.insert(items.end(), outputs.begin(), outputs.end());
    }
    if (secondList) {
        for (double value : kPresetConstants)
            items.push_back(QxSeriesItem::constant(value));
        items.push_back(QxSeriesItem::otherValue());
    }
    items.push_back(QxSeriesItem::addIndicator());
    return items;
}

// One item per output info of the indicator at position; none when position is past the list.
QxSeriesItems outputItems(const QxIndicatorList& indicators, size_t position)
{
    QxSeriesItems items;
    if (QxIndicator* indicator = indicatorAt(indicators, position))
        for (uint32_t output = 0; output < indicator->outputInfos().size(); ++output)
            items.push_back(QxSeriesItem::indicatorOutput(indicators, position, output));
    return items;
}

// Skips the leading price fields, then the indicator outputs, so a new output goes after the last
// output and before any constant; in the ten-item first list above this is 9.
size_t outputInsertPosition(const QxSeriesItems& items)
{
    size_t position = 0;
    while (position < items.size() && items[position].kind() == QxSeriesItem::ePriceField)
        ++position;
    while (position < items.size() && items[position].kind() == QxSeriesItem::eIndicatorOutput)
        ++position;
    return position;
}

// One past the last price field, output or constant anywhere in the list, so a new constant goes
// before the other-value and add-indicator entries. In the 25-item list above this is 23; it is 0
// when none of those kinds is listed.
size_t constantInsertPosition(const QxSeriesItems& items)
{
    size_t position = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const QxSeriesItem::Kind kind = items[i].kind();
        if (kind == QxSeriesItem::ePriceField || kind == QxSeriesItem::eIndicatorOutput ||
            kind == QxSeriesItem::eConstant)
            position = i + 1;
    }
    return position;
}

// The first constant exactly equal to value, or -1.
int findConstant(const QxSeriesItems& items, double value)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind() == QxSeriesItem::eConstant && items[i].value() == value)
            return static_cast<int>(i);
    return -1;
}

// Constants are found by value. Kinds below the indicator kind are price fields, matched by kind.
// An indicator series matches an output item with the same output index whose listed indicator is
// equivalent, not necessarily the same object. An indicator id without an indicator, and any other
// kind, match nothing.
int findSeries(const QxSeriesItems& items, const QxSeriesId& id, const QxIndicatorList& indicators)
{
    if (id.kind() == QxSeriesId::eSeriesConstant)
        return findConstant(items, id.value());
    for (size_t i = 0; i < items.size(); ++i) {
        const QxSeriesItem& item = items[i];
        if (id.kind() < QxSeriesId::eSeriesIndicator) {
            if (item.kind() == QxSeriesItem::ePriceField && item.priceKind() == id.kind())
                return static_cast<int>(i);
        } else if (id.kind() == QxSeriesId::eSeriesIndicator && id.indicator()) {
            QxIndicator* listed = indicatorAt(indicators, item.indicator());
            if (item.kind() == QxSeriesItem::eIndicatorOutput && item.output() == id.outputIndex() && listed &&
                listed->isEquivalent(id.indicator()))
                return static_cast<int>(i);
        }
    }
    return -1;
}

bool parseFixedValue(const wxString& text, double& value)
{
    // Spaces at both ends are accepted. On any failure, including infinity or NaN, value is left
    // as it was.
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    double parsed = 0.0;
    // The C form first, as the lists write numbers; then the user's own.
    if (!trimmed.ToCDouble(&parsed) && !trimmed.ToDouble(&parsed))
        return false;
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
