/*
 * Draws a trading system's entry and exit signals as arrows on a price chart and reserves the room
 * they need above and below the bars. periodMarks takes the calculator's current period and reuses
 * the marks cached for it while the history object, its bar count, its last timestamp and the
 * system's revision are unchanged. Otherwise it recomputes them with pairSignals for each
 * configured side the system trades. display and getMargins both walk the cached marks of the
 * visible bars through forEachMark, which gives each bar the low, high or net asset value its
 * arrow stands on.
 */
#include "trading/QxSignalMarker.h"

#include "ui/QxAppContext.h"
#include "chart/QxScale.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/trading/QxResolvedSystem.h"
#include "trading/QxSignalMarkerConfigDlg.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The four kinds in drawing order; +1 for an arrow under the bar pointing
// up (buy), -1 for one over the bar pointing down (sell).
constexpr std::pair<unsigned, int> kKinds[] = {
    {Qx::eLongEntry, +1}, {Qx::eLongExit, -1}, {Qx::eShortEntry, -1}, {Qx::eShortExit, +1}};

} // namespace

QxSignalMarker::QxSignalMarker(QxCalculator* calculator) : m_calculator(calculator) {}

// The copy keeps the same calculator and starts from a copy of the cached marks.
QxSignalMarker::QxSignalMarker(const QxSignalMarker& other)
    : QxPattern(other), QxSignalMarkerConfig(other), m_calculator(other.m_calculator), m_marks(other.m_marks)
{
}

QxSignalMarker::~QxSignalMarker() = default;

QxAtom QxSignalMarker::getName() const { return QxAtom("QxSignalMarker"); }

wxString QxSignalMarker::getDisplayText() const
{
    // Only the prefix while no system is chosen.
    return wxString(_("Buy/Sell signal from ")) + (system ? system->getName().string() : wxString());
}

wxColour QxSignalMarker::defaultColour(unsigned kind)
{
    switch (kind) {
    case Qx::eLongEntry:
        return wxColour(0, 255, 0);
    case Qx::eLongExit:
        return wxColour(255, 0, 0);
    case Qx::eShortEntry:
        return wxColour(255, 127, 127);
    case Qx::eShortExit:
        return wxColour(127, 255, 127);
    default:
        // Kinds other than the four get black.
        return *wxBLACK;
    }
}

bool QxSignalMarker::configure()
{
    QxSignalMarkerConfigDlg dialog(qxActiveFrame(), this);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Kept so they can be compared once the dialog's values are taken.
    const QxObjectSmartPtr<QxTradingSystem> oldSystem = system;
    const unsigned oldPositions = positions;
    // Copies the dialog's values into the configuration base only; the pattern part and the cached
    // marks stay as they were.
    static_cast<QxSignalMarkerConfig&>(*this) = dialog;
    // New colours alone draw the same marks.
    if (system.get() != oldSystem.get() || positions != oldPositions)
        m_marks.clear();
    return true;
}

void QxSignalMarker::pairSignals(unsigned entry, unsigned exit, std::vector<unsigned>& entries,
                                 std::vector<unsigned>& exits, const QxTradingSystem* system, QxCalculator* calculator)
{
    if (!system || !calculator)
        return;
    // No history means no marks. The walk covers every bar of the history, not only the visible
    // ones.
    const QxPriceHistory* history = calculator->prices(false);
    const unsigned n = history ? history->numBars() : 0;
    unsigned current = entry, other = exit;
    std::vector<unsigned>* currentMarks = &entries;
    std::vector<unsigned>* otherMarks = &exits;
    bool hasPrevious = false;
    unsigned previous = 0;
    // The conditions' series are fetched once for the whole walk.
    QxResolvedSystem resolved(*system, calculator);
    for (unsigned i = 0; i < n; ++i) {
        // A bar counts only when evaluate answers with exactly the kind being sought. E.g. entry
        // on bars 2 and 4, exit on 5, 6 and 8: 2 is marked as an entry, the switch on 5 marks exit
        // 5 and, looking back, entry 4. Entries 6 and 8 are never sought, so the result is entries
        // 2 and 4 and exit 5.
        if (resolved.evaluate(current, i) != current)
            continue;
        currentMarks->push_back(i);
        // The last signal of the kind being left, between the two switches.
        if (hasPrevious)
            for (unsigned j = i - 1; j > previous; --j)
                if (resolved.evaluate(other, j) == other) {
                    otherMarks->push_back(j);
                    break;
                }
        // Swapping both the kinds and the target vectors makes the same loop seek the other kind
        // next.
        std::swap(current, other);
        std::swap(currentMarks, otherMarks);
        previous = i;
        hasPrevious = true;
    }
}

const QxSignalMarker::PeriodMarks& QxSignalMarker::periodMarks() const
{
    // Returned when there is no calculator, so callers always get a reference.
    static const PeriodMarks none;
    // The zone's calculator once it handed one: the chart's own for the
    // marker it was made for, and the copy's for a marker of a copied chart.
    QxCalculator* calculator = getCalculator() ? getCalculator() : m_calculator.get();
    if (!calculator)
        return none;
    // Marks are kept per period, so leaving a period and coming back reuses its marks while they
    // are still valid.
    const Qx::QxPeriod period = calculator->currentTimeframe();
    QxPriceHistory* history = calculator->prices(period, false);
    const unsigned n = history ? history->numBars() : 0;
    const int64_t lastTime = n > 0 ? history->timestamp()[n - 1] : 0;
    const QxTradingSystem* ts = system.get();
    const unsigned revision = ts ? ts->revision() : 0;
    // Marks of a history that changed since (bars deleted or added, or new
    // end-of-day data loaded) would name the wrong bars, or none at all;
    // those of a system edited since (the manager edits it in place) would
    // show the signals it no longer gives.
    if (auto it = m_marks.find(period); it != m_marks.end()) {
        const PeriodMarks& marks = it->second;
        if (marks.history.get() == history && marks.numBars == n && marks.lastTime == lastTime &&
            marks.systemRevision == revision)
            return marks;
        // A stale entry is dropped and built again below.
        m_marks.erase(it);
    }
    // The keys are recorded before the check for a system, so a marker without one caches an empty
    // set and is not rebuilt on every paint.
    PeriodMarks& marks = m_marks[period];
    marks.history = history;
    marks.numBars = n;
    marks.lastTime = lastTime;
    marks.systemRevision = revision;
    if (!ts)
        return marks;
    // A side is computed only when positions asks for one of its kinds and the system's type has
    // that side's bit; e.g. positions 3 on a type without the eLongOnly bit marks nothing.
    if ((positions & (Qx::eLongEntry | Qx::eLongExit)) && (ts->getType() & Qx::eLongOnly))
        pairSignals(Qx::eLongEntry, Qx::eLongExit, marks.kinds[Qx::eLongEntry], marks.kinds[Qx::eLongExit], ts,
                    calculator);
    if ((positions & (Qx::eShortEntry | Qx::eShortExit)) && (ts->getType() & Qx::eShortOnly))
        pairSignals(Qx::eShortEntry, Qx::eShortExit, marks.kinds[Qx::eShortEntry], marks.kinds[Qx::eShortExit], ts,
                    calculator);
    return marks;
}

const QxSignalMarker::KindMarks& QxSignalMarker::computeSignals() const { return periodMarks().kinds; }

int QxSignalMarker::arrowWidth(const QxScale& dateScale)
{
    // The pixel distance between adjacent bars. E.g. 10 pixels per bar gives arrows with w 10 and
    // h 5; at narrow zoom they stay at 6 and 3.
    return std::max(6, dateScale.map(1.0) - dateScale.map(0.0));
}

const double* QxSignalMarker::anchorColumn(const QxPriceHistory& history, bool below)
{
    if (history.getSecurityType() == Qx::eFund)
        return history.nav();
    return below ? history.low() : history.high();
}

wxColour QxSignalMarker::colourOf(unsigned kind) const
{
    const auto it = colours.find(kind);
    // A kind with no colour, or one that is not valid, gets its default.
    return it != colours.end() && it->second.IsOk() ? it->second : defaultColour(kind);
}

template <class Visit>
void QxSignalMarker::forEachMark(const PeriodMarks& marks, unsigned kind, bool below, unsigned first, unsigned last,
                                 Visit visit)
{
    const auto it = marks.kinds.find(kind);
    const QxPriceHistory* history = marks.history.get();
    if (it == marks.kinds.end() || !history || marks.numBars == 0 || first > last)
        return;
    const double* anchor = anchorColumn(*history, below);
    if (!anchor)
        return;
    // Marks at or past the bar count belong to a history that has since
    // lost bars; they are never read.
    last = std::min(last, std::min(marks.numBars, history->numBars()) - 1);
    const std::vector<unsigned>& bars = it->second;
    // bars is sorted, so the visible range is found by binary search instead of a scan.
    const auto begin = std::lower_bound(bars.begin(), bars.end(), first);
    const auto end = std::upper_bound(begin, bars.end(), last);
    for (auto b = begin; b != end; ++b)
        if (std::isfinite(anchor[*b]))
            visit(*b, anchor[*b]);
}

void QxSignalMarker::display(wxDC& dc, unsigned first, unsigned last, const QxScale& dateScale,
                             const QxScale& valueScale) const
{
    const int w = arrowWidth(dateScale);
    const int h = w / 2;
    // Restored at the end, so the DC leaves with the pen and brush it came with.
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    const PeriodMarks& marks = periodMarks();
    // Drawn in kKinds order, so a later kind paints over an earlier one on the same bar. Kinds
    // positions leaves out are skipped.
    for (const auto& [kind, direction] : kKinds) {
        if (!(positions & kind))
            continue;
        const wxColour colour = colourOf(kind);
        const wxPen outline(colour, 1, wxPENSTYLE_SOLID);
        // The shaft is h wide, with butt caps, so it ends flush at the head's base and at its far
        // end.
        wxPen shaft(colour, h, wxPENSTYLE_SOLID);
        shaft.SetCap(wxCAP_BUTT);
        shaft.SetJoin(wxJOIN_MITER);
        dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        const int dir = direction;
        forEachMark(marks, kind, dir > 0, first, last, [&](unsigned bar, double price) {
            const int x = dateScale.map(static_cast<double>(bar));
            // The tip sits h pixels from the price: below it for upward arrows (dir +1, larger y)
            // and above it for downward ones. With the price at y 200, w 10 and h 5, a buy arrow's
            // tip is at 205, the base of its head at 210, and its shaft runs to 225.
            const int tipY = valueScale.map(price) + dir * h;
            wxPoint head[3] = {wxPoint(x, tipY), wxPoint(x - h, tipY + dir * h), wxPoint(x + h, tipY + dir * h)};
            dc.SetPen(outline);
            dc.DrawPolygon(3, head, 0, 0, wxODDEVEN_RULE);
            dc.SetPen(shaft);
            dc.DrawLine(x, tipY + dir * h, x, tipY + dir * 2 * w);
        });
    }
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

int QxSignalMarker::getMargins(unsigned first, unsigned last, const QxScale& dateScale, const QxScale& valueScale,
                               wxPoint& top, wxPoint& bottom) const
{
    const int w = arrowWidth(dateScale);
    const int h = w / 2;
    const PeriodMarks& marks = periodMarks();
    // The pixel rows of the scale's top and bottom values; arrows past them need extra room.
    const int upper = valueScale.map(valueScale.max());
    const int lower = valueScale.map(valueScale.min());
    // Without an arrow above the bars no room is needed there.
    int highest = upper;
    int lowest = 0;
    for (const auto& [kind, direction] : kKinds) {
        if (direction > 0)
            forEachMark(marks, kind, true, first, last, [&](unsigned, double price) {
                // The deepest pixel an upward arrow reaches: the price plus h to the tip plus 2w
                // of shaft, e.g. 200 + 5 + 20 = 225.
                lowest = std::max(lowest, valueScale.map(price) + 2 * w + h);
            });
        else
            forEachMark(marks, kind, false, first, last, [&](unsigned, double price) {
                // The same reach upward for arrows over the bars.
                highest = std::min(highest, valueScale.map(price) - 2 * w - h);
            });
    }
    // Room is how far the arrows reach past the scale's edges, never negative.
    top = wxPoint(0, std::max(0, upper - highest));
    bottom = wxPoint(0, std::max(0, lowest - lower));
    return 0;
}
