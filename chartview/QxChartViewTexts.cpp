/*
 * Builds the texts the chart view shows: the values of a bar for the status bar, the tooltips of
 * patterns, and the questions asked before indicators, zones or patterns are removed. Every text
 * is read from a QxChart: its zones, and the price history and indicator series of its calculator.
 * statusEntries gathers the entries, and fitEntries then cuts them to a width. removeAllCount
 * counts what a whole-chart removal takes, and removeIndicatorsQuestion and removeZoneQuestion put
 * such counts into words.
 */
#include "chartview/QxChartViewTexts.h"

#include "chart/QxChart.h"
#include "chart/QxZone.h"
#include "chartview/QxPattern.h"
#include "core/QxCalculator.h"
#include "core/QxIndicator.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"

#include <wx/intl.h>

#include <cmath>
#include <vector>

namespace QxChartViewTexts {

namespace {

// A bar counts only while the chart shows at least one bar and the bar lies from the first to the
// last visible bar, both included; the -1 from barAt never counts.
bool isVisible(const QxChart& chart, int64_t bar)
{
    return bar >= 0 && chart.numVisibleBars() > 0 && bar >= int64_t(chart.firstVisibleBar()) &&
           bar <= int64_t(chart.lastVisibleBar());
}

// The prices of the calculator's current timeframe; null when the chart has no calculator.
const QxPriceHistory* history(QxChart& chart)
{
    QxCalculator* calc = chart.getCalc();
    return calc ? calc->prices(calc->currentTimeframe(), false) : nullptr;
}

// The bar's date in the locale's short form; empty without a history or for a bar outside 0 to
// numBars - 1.
wxString dateOf(QxChart& chart, int64_t bar)
{
    const QxPriceHistory* h = history(chart);
    if (!h || bar < 0 || bar >= int64_t(h->numBars()))
        return wxString();
    return formatTimestamp(h->timestamp()[bar], "%x");
}

} // namespace

// Rounds a position to the nearest bar: 2.49 gives 2, 2.5 gives 3, -0.4 gives 0 and -0.6 gives -1.
// NaN fails the comparison and also gives -1, and anything above the unsigned range is held at
// 4294967295.
int64_t barAt(double position)
{
    const double bar = std::floor(position + 0.5);
    if (!(bar >= 0.0))
        return -1;
    return bar > 4294967295.0 ? int64_t(4294967295LL) : int64_t(bar);
}

namespace {

// The values of one zone at a bar, one entry for each value.
void addCurveEntries(std::vector<wxString>& entries, QxChart& chart, int zoneIndex, int64_t bar)
{
    QxZone* zone = zoneIndex >= 0 ? chart.zoneAt(unsigned(zoneIndex)) : nullptr;
    QxCalculator* calc = chart.getCalc();
    if (!zone || !calc || !isVisible(chart, bar))
        return;
    const QxPriceHistory* h = history(chart);
    // A visible bar can lie past the stored prices; then the price entries are left out, but the
    // indicators are still asked.
    const bool inHistory = h && bar < int64_t(h->numBars());
    unsigned from = 0;
    // In the main and volume zones the loop starts at indicator 1. Their first indicator gets no
    // entry of its own, even when the bar is past the history and the price or volume entries are
    // missing too.
    if (zone == chart.getMainZone()) {
        if (inHistory) {
            entries.push_back(wxString::Format("%s = %.4lf ", "Open", h->open()[bar]));
            entries.push_back(wxString::Format("%s = %.4lf ", "High", h->high()[bar]));
            entries.push_back(wxString::Format("%s = %.4lf ", "Low", h->low()[bar]));
            entries.push_back(wxString::Format("%s = %.4lf ", "Close", h->close()[bar]));
        }
        from = 1;
    } else if (zone == chart.getVolumeZone()) {
        if (inHistory)
            entries.push_back(wxString::Format("%s= %.0lf ", "Volume", h->volume()[bar]));
        from = 1;
    }
    // An output that fails to load, is empty or does not cover the bar gives no entry. Other
    // outputs of the same indicator are still listed.
    const int32_t at = int32_t(bar);
    for (unsigned i = from; i < zone->numIndicator(); ++i) {
        QxIndicator* indicator = zone->indicatorAt(i);
        if (!indicator)
            continue;
        const auto& outputs = indicator->outputInfos();
        for (unsigned o = 0; o < outputs.size(); ++o) {
            QxSeries series;
            if (calc->getDataSeries(QxSeriesId(indicator, o), series) != 0 || series.empty())
                continue;
            if (at < series.first || at > series.last)
                continue;
            entries.push_back(outputs[o].string() + " = " + wxString::Format("%.4lf ", *series.at(at)));
        }
    }
}

// Takes the first count entries, or all of them when count is larger.
wxString joined(const std::vector<wxString>& entries, size_t count)
{
    wxString text;
    for (size_t i = 0; i < count && i < entries.size(); ++i)
        text << entries[i];
    return text;
}

} // namespace

wxString curveValues(QxChart& chart, int zoneIndex, int64_t bar)
{
    std::vector<wxString> entries;
    addCurveEntries(entries, chart, zoneIndex, bar);
    return joined(entries, entries.size());
}

// Nothing past the last visible bar. The first entry is the date and ": ", which becomes ": "
// alone when there is no date. The current zone's values come next, then every other zone in
// order. The volume zone is skipped while it is hidden, but only when it is not the current zone.
std::vector<wxString> statusEntries(QxChart& chart, int currentZone, int64_t bar)
{
    std::vector<wxString> entries;
    if (bar < 0 || bar > int64_t(chart.lastVisibleBar()))
        return entries;
    entries.push_back(dateOf(chart, bar) + ": ");
    if (currentZone != -1)
        addCurveEntries(entries, chart, currentZone, bar);
    for (unsigned i = 0; i < chart.numZones(); ++i) {
        if (int(i) == currentZone)
            continue;
        const QxZone* zone = chart.zoneAt(i);
        if (zone == chart.getVolumeZone() && !chart.isVolZoneVisible())
            continue;
        addCurveEntries(entries, chart, int(i), bar);
    }
    return entries;
}

wxString statusText(QxChart& chart, int currentZone, int64_t bar)
{
    const std::vector<wxString> entries = statusEntries(chart, currentZone, bar);
    return joined(entries, entries.size());
}

// When the whole text is too wide, entries are dropped from the end and "..." is added. With 4
// entries it tries 3, then 2, then 1. If even one entry does not fit, the first entry with "..."
// is returned anyway.
wxString fitEntries(const std::vector<wxString>& entries, int width, const std::function<int(const wxString&)>& widthOf)
{
    const wxString all = joined(entries, entries.size());
    if (widthOf(all) <= width)
        return all;
    // Whole entries only: a value cut in the middle reads as another value.
    static const wxString more = "...";
    for (size_t count = entries.size(); count-- > 1;) {
        const wxString text = joined(entries, count) + more;
        if (widthOf(text) <= width)
            return text;
    }
    return entries.empty() ? wxString() : entries.front() + more;
}

// Only patterns that report a hit at both the bar and the value count, and an empty tooltip adds
// nothing. Without any text the result is empty, not the date alone.
wxString patternTooltip(QxChart& chart, int zoneIndex, int64_t bar, double value)
{
    QxZone* zone = zoneIndex >= 0 ? chart.zoneAt(unsigned(zoneIndex)) : nullptr;
    if (!zone || !isVisible(chart, bar))
        return wxString();
    // The date, then each pattern's text on a line of its own.
    wxString texts;
    for (const auto& pattern : zone->getPatterns()) {
        if (!pattern || !pattern->isPatternAt(unsigned(bar), value))
            continue;
        const wxString text = pattern->tooltip(unsigned(bar));
        if (!text.empty())
            texts << (texts.empty() ? "" : "\n") << text;
    }
    if (texts.empty())
        return wxString();
    return dateOf(chart, bar) + "  " + texts;
}

// The main and volume zones keep their first indicator, so only the rest of theirs is counted.
// Every other zone counts whole, with its annotations and patterns. For example, a main zone with
// 3 indicators, a volume zone with 1, and one more zone with 2 indicators and 1 annotation give 4
// indicators, 1 zone and 1 annotation.
Removal removeAllCount(const QxChart& chart)
{
    Removal out;
    for (unsigned i = 0; i < chart.numZones(); ++i) {
        const QxZone* zone = chart.zoneAt(i);
        if (!zone)
            continue;
        if (zone == chart.getMainZone() || zone == chart.getVolumeZone()) {
            out.indicators += zone->numIndicator() > 1 ? zone->numIndicator() - 1 : 0;
            continue;
        }
        out.indicators += zone->numIndicator();
        ++out.zones;
        out.annots += zone->numAnnots();
        out.patterns += zone->getPatterns().size();
    }
    return out;
}

namespace {

// "2 zones, 1 annotation drawn there, 3 patterns": what goes besides the
// indicators, empty when nothing does.
wxString goingWith(const Removal& removal)
{
    wxString parts;
    // Zero counts are left out, a count of 1 takes the singular form, and the parts are joined
    // with ", ".
    auto add = [&parts](size_t count, const wxString& one, const wxString& many) {
        if (count)
            parts << (parts.empty() ? "" : ", ") << wxString::Format(count == 1 ? one : many, unsigned(count));
    };
    add(removal.zones, _("%u zone"), _("%u zones"));
    add(removal.annots, _("%u annotation drawn there"), _("%u annotations drawn there"));
    add(removal.patterns, _("%u pattern"), _("%u patterns"));
    return parts;
}

} // namespace

wxString removeIndicatorsQuestion(const Removal& removal, bool wholeChart)
{
    const unsigned n = removal.indicators;
    // The added sentence belongs only to the zone wording, since + binds tighter than the
    // conditional.
    wxString text = wholeChart ? wxString::Format(n == 1 ? _("Remove %u indicator from this chart?")
                                                         : _("Remove all %u indicators from this chart?"),
                                                  n)
                               : wxString::Format(n == 1 ? _("Remove %u indicator from this zone?")
                                                         : _("Remove %u indicators from this zone?"),
                                                  n) +
                                     " " + _("Its first indicator stays.");
    const wxString parts = goingWith(removal);
    if (!parts.empty())
        text << "\n" << wxString::Format(_("With them go: %s."), parts);
    return text << "\n" << _("This cannot be undone.");
}

wxString removeZoneQuestion(const wxString& indicator, const Removal& removal)
{
    wxString text = wxString::Format(_("Remove %s and its zone?"), indicator);
    const wxString parts = goingWith(removal);
    if (!parts.empty())
        text << "\n" << wxString::Format(_("With it go: %s."), parts);
    return text << "\n" << _("This cannot be undone.");
}

wxString removePatternsQuestion(unsigned patterns)
{
    // Always in the plural wording, whatever the count.
    return wxString::Format(_("Remove all %u patterns from this zone?"), patterns) + "\n" +
           _("This cannot be undone.");
}

} // namespace QxChartViewTexts
