/*
 * Opens a chart window for a security once its prices are fetched, lays the chart out to the
 * window's width, and paints it from a cached bitmap with overlay lines (crosshair, resize line,
 * curve highlight) on top. Mouse and key events pass first through the base view's own handling
 * and then the annotation handler; only what they decline reaches the zone resize, the
 * dropped-indicator placement, the crosshair, tooltip and status values. zoneUnder and
 * onContextMenu record m_currentZone, which the resize, indicator placement and context-menu
 * commands later act on. refreshChart must follow any change to the chart: it lays the chart out
 * again, tells the annotation handler and marks the bitmap stale, and render repaints the bitmap
 * only then.
 */
#include "chartview/QxChartView.h"

#include "core/QxCurrentDatabase.h"
#include "ui/QxAppContext.h"
#include "chart/QxChart.h"
#include "chart/QxDateAxis.h"
#include "chart/QxPrice.h"
#include "chart/QxValueAxis.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxAnnot.h"
#include "chartview/QxChartContextMenu.h"
#include "chartview/QxPattern.h"
#include "chartview/QxChartViewTexts.h"
#include "app/QxGlobalVars.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorLinks.h"
#include "core/QxCalculator.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxSeries.h"
#include "securities/DlgPriceHistory.h"
#include "ui/QxMessages.h"
#include "ui/QxPricesWait.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A scale for zones that do not exist: maps nothing anywhere useful.
class NullScale : public QxScale {
public:
    // Every value maps to pixel 0 and every pixel to 0.0, so a zone without axes still yields
    // usable coordinates rather than a null reference.
    int map(const double&) const override { return 0; }
    double unmap(int) const override { return 0.0; }
};

// A single function-local static instance, built on first use, so getXMap and getYMap can return a
// reference that does not depend on any zone living on.
const NullScale& nullScale()
{
    static const NullScale scale;
    return scale;
}

} // namespace

// The timer gets id 10, and the wxEVT_TIMER binding below filters on the same id, so only this
// timer's ticks reach onToolTipTimer.
QxChartView::QxChartView(QxChartist* chartist) : m_chartist(chartist), m_tooltipTimer(this, 10)
{
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &QxChartView::onCaptureLost, this);
    Bind(wxEVT_TIMER, &QxChartView::onToolTipTimer, this, 10);
    Bind(wxEVT_PAINT, &QxChartView::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &QxChartView::onEraseBackground, this);
    Bind(wxEVT_MOTION, &QxChartView::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &QxChartView::onLeaveWindow, this);
    Bind(wxEVT_LEFT_DOWN, &QxChartView::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &QxChartView::onLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &QxChartView::onKeyDown, this);
    Bind(wxEVT_KILL_FOCUS, &QxChartView::onKillFocus, this);
    Bind(wxEVT_CONTEXT_MENU, &QxChartView::onContextMenu, this);
    SetBackgroundColour(*wxWHITE);
    // With the paint background style, wxWidgets leaves the background to the paint handler, which
    // covers the window from the chart bitmap.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (QxCalculator* calc = getCalc()) {
        // Without a security the id is 0 and nothing registers; m_registeredId then stays 0, and
        // the destructor skips the removal.
        const unsigned id = calc->getSecurity() ? calc->getSecurity()->id() : 0;
        // The hub refuses while it is notifying; the view then stays unregistered.
        if (id != 0 && QxDataChangeReactorMgr::instance()->addPriceHistoryChangeReactor(id, this))
            m_registeredId = id;
    }
}

// Every binding made in the constructor is undone, so no event reaches a view being destroyed.
QxChartView::~QxChartView()
{
    Unbind(wxEVT_PAINT, &QxChartView::onPaint, this);
    Unbind(wxEVT_ERASE_BACKGROUND, &QxChartView::onEraseBackground, this);
    Unbind(wxEVT_MOTION, &QxChartView::onMotion, this);
    Unbind(wxEVT_LEAVE_WINDOW, &QxChartView::onLeaveWindow, this);
    Unbind(wxEVT_LEFT_DOWN, &QxChartView::onLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &QxChartView::onLeftUp, this);
    Unbind(wxEVT_KEY_DOWN, &QxChartView::onKeyDown, this);
    Unbind(wxEVT_KILL_FOCUS, &QxChartView::onKillFocus, this);
    Unbind(wxEVT_CONTEXT_MENU, &QxChartView::onContextMenu, this);
    Unbind(wxEVT_MOUSE_CAPTURE_LOST, &QxChartView::onCaptureLost, this);
    Unbind(wxEVT_TIMER, &QxChartView::onToolTipTimer, this, 10);
    // Stopped so that no pending tick is delivered to this view once it is gone.
    m_tooltipTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    // Only a registration that succeeded is withdrawn, under the same id it was made with.
    if (m_registeredId != 0)
        QxDataChangeReactorMgr::instance()->remPriceHistoryChangeReactor(m_registeredId, this);
    // These held references are dropped inside the destructor body, before the base window parts
    // are destroyed.
    m_highlightCurve = nullptr;
    m_pendingIndic = nullptr;
    m_chartist = nullptr;
}

QxChart* QxChartView::chart() const { return m_chartist.get() ? m_chartist->getChart() : nullptr; }

// A negative index gives null instead of turning into a huge unsigned index.
QxZone* QxChartView::zone(int index) const
{
    QxChart* c = chart();
    return c && index >= 0 ? c->zoneAt(static_cast<unsigned>(index)) : nullptr;
}

// A chart titled "ABC daily" gives the program title followed by " [ABC daily]".
wxString QxChartView::frameTitle(const wxString& chartTitle) { return qxProgramTitle() + " [" + chartTitle + "]"; }

// ---------------------------------------------------------------------------
// Opening

QxChartView* QxChartView::createChartView(QxSecurity* security, Qx::QxPeriod period, Qx::QxPriceObjType type,
                                          QxTemplate* tmpl, const Opened& opened, wxWindow* waitOver)
{
    // Without a security nothing waits and nothing opens.
    if (!security)
        return nullptr;
    // The wait's window hangs over waitOver when given, else over the active frame.
    wxWindow* parent = waitOver ? waitOver : qxActiveFrame();
    // The new bars first: the program answers meanwhile, and the chart opens
    // once they are in, unless the user cancels the wait.
    auto view = std::make_shared<QxChartView*>(nullptr);
    // Held in the callback's captures so the security and template stay alive until the wait ends,
    // however long that takes.
    QxObjectSmartPtr<QxSecurity> held(security);
    QxObjectSmartPtr<QxTemplate> heldTemplate(tmpl);
    // The callback writes the new view into the shared slot; if the wait finishes inside start,
    // the view is returned here, otherwise this returns null and the view reaches the caller only
    // through opened.
    QxPricesWait::start(security, parent,
                        [held, period, type, heldTemplate, opened, view](const QxPricesWait::Result& r) {
                            // A cancelled or unfinished wait opens nothing and opened is not
                            // called.
                            if (!r.ready)
                                return;
                            *view = openOverStoredPrices(held.get(), period, type, heldTemplate.get(), r.download);
                            if (*view && opened)
                                opened(*view);
                        });
    return *view;
}

QxChartView* QxChartView::openOverStoredPrices(QxSecurity* security, Qx::QxPeriod period, Qx::QxPriceObjType type,
                                               QxTemplate* tmpl, const QxDownloadOutcome& download)
{
    // Building the chartist reads prices and lays out indicators, which may take a while.
    wxBusyCursor busy;
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security, period, tmpl));
    QxChart* c = chartist->getChart();
    QxCalculator* calc = c ? c->getCalc() : nullptr;
    // Daily bars decide whether any chart can open, whatever period was asked for.
    QxObjectSmartPtr<QxPriceHistory> daily(calc ? calc->prices(Qx::eDaily, false) : nullptr);
    if (!daily.get() || daily->numBars() == 0) {
        const wxString ticker = wxString::FromUTF8(security->ticker());
        // A failed download with nothing stored: the user is told of the failure, and no chart
        // opens.
        if (download.failed()) {
            qxTellFailedDownload(security, download, _("No prices of it are stored: no chart opens."), true, nullptr);
            return nullptr;
        }
        // A security of a folder on disk says what is wrong with its file;
        // one of a price service had its answer, which held no days.
        const std::string why = security->whyNoHistory();
        // The reason is the security's own first; failing that, whether a price service answered
        // with no days or no prices were ever stored.
        wxString text = _("Failed to get price history.") + "\n";
        if (!why.empty())
            text << wxString::FromUTF8(why.c_str());
        else if (QxDataProviderRepository::instance()->providerOf(security))
            text << wxString::Format(_("The price service sent no prices of %s."), ticker);
        else
            text << wxString::Format(_("No prices of %s are stored."), ticker);
        qxShowError(text, nullptr);
        return nullptr;
    }
    // Only a chart without a price object refuses, and a fresh one has it.
    (void)chartist->setPriceObjType(type);
    // The view shares the chartist; the local reference ends at return and the view's keeps it
    // alive.
    auto* view = new QxChartView(chartist.get());
    // On failure createWindow has already deleted the view, so it must not be touched here.
    if (view->createWindow() != eNoError)
        return nullptr; // createWindow has destroyed the view with its frame
    view->m_frame->SetTitle(frameTitle(chartist->title()));
    view->SetFocus();
    // A failed download with older prices stored still opens the chart, and the notice names the
    // last stored bar's date, over the new frame.
    if (download.failed())
        qxTellFailedDownload(security, download,
                             wxString::Format(_("The chart shows the prices stored up to %s."),
                                              qxLastBarDate(daily.get())),
                             false, view->m_frame);
    return view;
}

QxChartView* QxChartView::createChartView(unsigned securityId, Qx::QxPeriod period, Qx::QxPriceObjType type,
                                          QxTemplate* tmpl, const Opened& opened, wxWindow* waitOver)
{
    // Id 0 never names a security.
    if (securityId == 0)
        return nullptr;
    QxDatabase* db = qxCurrentDatabase();
    // Held so the security outlives the call below even if the database drops it meanwhile.
    QxObjectSmartPtr<QxSecurity> security(db ? db->getSecurity(securityId) : nullptr);
    if (!security.get())
        return nullptr;
    return createChartView(security.get(), period, type, tmpl, opened, waitOver);
}

// The frame is made first because the view is created as its child; a view that fails to create
// deletes itself and returns an error, so callers must not use it afterwards.
int QxChartView::createWindow()
{
    m_frame = new QxChartFrame();
    if (!Create(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER | wxALWAYS_SHOW_SB, wxPanelNameStr)) {
        // The frame does not own the window yet: both go, and the chartist
        // is released with the view.
        m_frame->Destroy();
        m_frame = nullptr;
        delete this;
        return eFailedToCloseWindow;
    }
    // The order matters: the frame knows its view before it is shown, and refreshChart runs last
    // so the layout uses the window's real client size.
    applyCurrentCursor();
    m_frame->setChartView(this);
    m_frame->SetIcons(wxArtProvider::GetIconBundle("QxART_chart_frame", "wxART_OTHER_C"));
    m_frame->SetMinSize(wxSize(100, 100));
    m_frame->Show();
    refreshChart();
    return eNoError;
}

// The copy gets its own chartist, so zooming or scrolling one window leaves the other as it was.
QxChartView* QxChartView::clone() const
{
    if (!m_chartist.get())
        return nullptr;
    auto* view = new QxChartView(new QxChartist(*m_chartist));
    // The failed view has already deleted itself along with its frame.
    if (view->createWindow() != eNoError)
        return nullptr;
    if (m_frame)
        view->m_frame->SetTitle(m_frame->GetTitle());
    view->SetFocus();
    return view;
}

// ---------------------------------------------------------------------------
// View operations

QxCalculator* QxChartView::getCalc() const
{
    QxChart* c = chart();
    return c ? c->getCalc() : nullptr;
}

// Set only on a real change, so an unchanged bar causes no work in the chart.
void QxChartView::setLastVisibleBar(unsigned bar)
{
    if (QxChart* c = chart())
        if (bar != c->lastVisibleBar())
            c->setLastVisibleBar(bar);
}

unsigned QxChartView::getLastVisibleBar() const
{
    QxChart* c = chart();
    // kNoBar stands for no bar at all when there is no chart.
    return c ? c->lastVisibleBar() : QxHorzScrollModel::kNoBar;
}

unsigned QxChartView::getFirstVisibleBar() const
{
    QxChart* c = chart();
    return c ? c->firstVisibleBar() : QxHorzScrollModel::kNoBar;
}

// Width is every bar's candle plus spacing, less the spacing after the last, plus border and axis
// width for each axis side set in axisLocation (bits 1 and 2). Candle 5, spacing 2 and 100 bars
// give 7*100-2 = 698; with both sides, border 1 and axis width 60, 698+61+61 = 820.
wxSize QxChartView::getVirtualSize() const
{
    QxChart* c = chart();
    if (!c)
        return wxSize(-1, -1);
    QxCalculator* calc = c->getCalc();
    QxPriceHistory* h = calc ? calc->prices(calc->currentTimeframe(), false) : nullptr;
    const long bars = h ? long(h->numBars()) : 0;
    long width = 0;
    if (bars > 0) {
        const int border = c->getConfig().borderPen.IsOk() ? c->getConfig().borderPen.GetWidth() : 0;
        const unsigned axes = c->getConfig().axisLocation;
        width = long(c->candleWidth() + c->candleSpacing()) * bars - c->candleSpacing();
        if (axes & 1)
            width += border + c->valueAxisWidth();
        if (axes & 2)
            width += border + c->valueAxisWidth();
    }
    // Clamped so that very long histories still fit in the int of wxSize.
    return wxSize(int(std::min(width, 2000000000L)), c->chartHeight());
}

// Without a chart or before the native window exists there is nothing to lay out.
void QxChartView::refreshChart()
{
    QxChart* c = chart();
    if (!c || !GetHandle())
        return;
    // Held so the chart survives layout even if something it calls releases the chartist's
    // reference.
    QxObjectSmartPtr<QxChart> hold(c);
    // The crosshair spans the old inner rectangle; the whole window is
    // repainted below, so it is dropped and drawn anew at the next move.
    m_overlay.clear(QxOverlay::eCrosshair);
    const wxSize client = GetClientSize();
    const int previousWidth = c->getChartWidth();
    if (client.x != previousWidth)
        c->setChartWidth(client.x);
    {
        // Laid out on a picture of its own, kept while the width stays.
        const wxSize scratch(std::max(1, client.x), 1000);
        if (!m_layoutBitmap.IsOk() || m_layoutBitmap.GetSize() != scratch)
            m_layoutBitmap = wxBitmap(scratch);
        wxMemoryDC dc(m_layoutBitmap);
        c->setup(dc);
    }
    QxCalculator* calc = c->getCalc();
    QxPriceHistory* h = calc ? calc->prices(calc->currentTimeframe(), false) : nullptr;
    // setupScroll is given the width before this layout, so it can tell whether the window changed
    // size.
    setupScroll(c->numVisibleBars(), h ? h->numBars() : 0, previousWidth);
    // Called after the layout, so the handler sees the zones' current annotation lists and drops a
    // selection that belonged to old ones.
    annotHandler().chartChanged();
    m_bitmapStale = true;
    Refresh(true);
}

int QxChartView::zoneAtPoint(const wxPoint& logical) const
{
    QxChart* c = chart();
    if (!c)
        return -1;
    QxZoneHitTest hit = eZoneHitOutside;
    // Two pixels of tolerance let a point on a zone's border count as near that zone.
    return c->zoneNearPoint(logical, hit, 2);
}

wxPoint QxChartView::chartToDevice(int zoneIndex, const QxPoint& point) const
{
    return wxPoint(getXMap(zoneIndex).map(point.x), getYMap(zoneIndex).map(point.y));
}

// The x position rounds to the nearest bar: 12.4 gives floor(12.9) = 12, 12.5 gives 13. Snapping
// happens only with a positive distance, an existing zone and a bar inside the date scale.
QxPoint QxChartView::deviceToChart(int zoneIndex, const wxPoint& logical, int snapDistance) const
{
    const QxScale& xs = getXMap(zoneIndex);
    const QxScale& ys = getYMap(zoneIndex);
    // Left of bar 0 the scale gives negative positions: clamp before the
    // conversion to a bar index.
    const double raw = std::floor(xs.unmap(logical.x) + 0.5);
    // Negative or NaN positions become bar 0 and too large ones kNoBar-1, so the cast never
    // overflows.
    const unsigned bar = raw <= 0.0 || std::isnan(raw) ? 0u
                         : raw >= double(QxHorzScrollModel::kNoBar) ? QxHorzScrollModel::kNoBar - 1
                                                                     : static_cast<unsigned>(raw);
    QxPoint out{double(bar), ys.unmap(logical.y)};
    QxZone* z = zone(zoneIndex);
    if (snapDistance <= 0 || !z || !xs.inRange(bar))
        return out;
    const QxPrice* price = z->findIndicator();
    QxPriceObj* obj = price ? price->priceObj() : nullptr;
    if (!obj)
        return out;
    std::vector<std::pair<double, double>> near; // (distance, price)
    // Open, high, low and close of the price object at that bar are the candidates; a series
    // lacking the bar or holding NaN there adds none.
    for (const char* role : {"OPEN", "HIGH", "LOW", "CLOSE"}) {
        QxSeries s;
        if (obj->getDataSeries(QxAtom(role), s) != eNoError || s.empty())
            continue;
        const int32_t b = static_cast<int32_t>(bar);
        if (b < s.first || b > s.last)
            continue;
        const double v = *s.at(b);
        if (!std::isnan(v))
            near.emplace_back(std::fabs(v - out.y), v);
    }
    if (near.empty())
        return out;
    // Sorted by price distance from the pointer (ties by price), so the first is the nearest
    // value.
    std::sort(near.begin(), near.end());
    // The nearest value wins only if its pixel is within snapDistance of the pointer: a pointer at
    // price 101.3 with close 101.0 snaps only if close's pixel is that near.
    if (std::abs(ys.map(near.front().second) - logical.y) <= snapDistance)
        out.y = near.front().second;
    return out;
}

// Each zone keeps one annotation list per timeframe; this is the current timeframe's, or null
// without a zone or calculator.
std::vector<QxObjectSmartPtr<QxAnnot>>* QxChartView::getAnnots(int zoneIndex) const
{
    QxZone* z = zone(zoneIndex);
    QxCalculator* calc = getCalc();
    if (!z || !calc)
        return nullptr;
    return &z->getAnnots(calc->currentTimeframe());
}

// Without a chart nothing limits drawings; at kMaxDrawings the user is told and false is returned.
bool QxChartView::mayAddDrawing()
{
    const QxChart* c = chart();
    if (!c || c->numDrawings() < QxChart::kMaxDrawings)
        return true;
    qxShowError(wxString::Format(_("This chart holds %u drawings, as many as a chart can hold.\n"
                                   "Remove one before drawing another."),
                                 QxChart::kMaxDrawings),
                this);
    return false;
}

const QxScale& QxChartView::getXMap(int zoneIndex) const
{
    QxZone* z = zone(zoneIndex);
    if (z && z->getDateAxis())
        return z->getDateAxis()->scale();
    // A missing zone or axis falls back to the shared null scale, so callers always get a
    // reference.
    return nullScale();
}

const QxScale& QxChartView::getYMap(int zoneIndex) const
{
    QxZone* z = zone(zoneIndex);
    if (z && z->valueAxis())
        return z->valueAxis()->scale();
    return nullScale();
}

void QxChartView::addAnnot(int zoneIndex, QxAnnot* annot)
{
    // A null annotation or missing list is ignored; the list holds the annotation through a smart
    // pointer from then on.
    if (auto* list = getAnnots(zoneIndex); list && annot)
        list->emplace_back(annot);
}

void QxChartView::removeAnnot(int zoneIndex, QxAnnot* annot)
{
    auto* list = getAnnots(zoneIndex);
    if (!list)
        return;
    // Only the first entry holding this annotation is erased.
    auto it = std::find_if(list->begin(), list->end(), [annot](const auto& p) { return p.get() == annot; });
    if (it != list->end())
        list->erase(it);
}

void QxChartView::invalidateZone(int zoneIndex) { invalidateRect(getZoneInnerRect(zoneIndex)); }

wxRect QxChartView::getZoneInnerRect(int zoneIndex) const
{
    QxZone* z = zone(zoneIndex);
    return z ? z->getInnerRect() : wxRect();
}

wxRect QxChartView::getInnerRect() const
{
    QxChart* c = chart();
    return c ? c->getInnerBox() : wxRect();
}

// Without a frame the pen is plain black.
wxPen QxChartView::getDefaultPen() const { return m_frame ? m_frame->getDefaultPen() : *wxBLACK_PEN; }

wxColour QxChartView::feedbackColour() const
{
    QxChart* c = chart();
    // A colour that stands out against the chart's background, for overlay feedback lines.
    return QxZone::contrastColour(c ? c->getConfig().bg : *wxWHITE);
}

// ---------------------------------------------------------------------------
// Price changes

void QxChartView::eodPriceHistoryChanged(unsigned)
{
    // Only a change to the kind of prices shown redraws the chart: timeframes from daily up follow
    // end-of-day changes.
    QxCalculator* calc = getCalc();
    if (calc && calc->currentTimeframe() >= Qx::eDaily)
        refreshChart();
}

void QxChartView::intradayPriceHistoryChanged(unsigned)
{
    // Timeframes below daily follow intraday changes only.
    QxCalculator* calc = getCalc();
    if (calc && calc->currentTimeframe() < Qx::eDaily)
        refreshChart();
}

// ---------------------------------------------------------------------------
// Painting

void QxChartView::paintChartBitmap()
{
    QxChart* c = chart();
    const wxSize client = GetClientSize();
    const wxSize v = getVirtualSize();
    // The bitmap is at least as tall as the client area, so no strip below a short chart is left
    // unpainted.
    const int height = std::max({1, v.y, client.y});
    wxMemoryDC dc(chartBitmapOfSize(wxSize(client.x, height)));
    dc.SetBackground(wxBrush(c ? c->getConfig().bg : *wxWHITE));
    dc.Clear();
    if (c) {
        QxObjectSmartPtr<QxChart> hold(c);
        c->display(dc, m_chartist->showLegend());
    }
    // The bitmap is taken out of the memory DC so it can be drawn onto the window.
    dc.SelectObject(wxNullBitmap);
    m_bitmapStale = false;
}

void QxChartView::render(wxDC& dc)
{
    // The chart itself is drawn only after a layout marked the bitmap stale; other paints copy the
    // cached picture.
    if (m_bitmapStale)
        paintChartBitmap();
    if (m_chartBitmap.IsOk())
        dc.DrawBitmap(m_chartBitmap, 0, 0, false);
    QxChart* c = chart();
    if (c) {
        const wxPen old = dc.GetPen();
        dc.SetPen(wxPen(*wxLIGHT_GREY, 1, wxPENSTYLE_DOT_DASH));
        const int width = GetClientSize().x;
        // Separator lines are drawn on each paint, below each zone, skipping the volume zone while
        // it is hidden.
        for (unsigned i = 0; i < c->numZones(); ++i) {
            QxZone* z = c->zoneAt(i);
            if (!z || (z == c->getVolumeZone() && !c->isVolZoneVisible()))
                continue;
            // getHeight already counts the title strip.
            const int y = z->getOrigin().y + z->getHeight();
            dc.DrawLine(0, y, width, y);
        }
        dc.SetPen(old);
    }
    // Overlay lines are painted last so they lie over the chart.
    m_overlay.paint(dc);
}

void QxChartView::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PrepareDC(dc);
    render(dc);
    // Status values are rewritten after each paint, except while panning.
    if (!isPanning())
        showCurveVals(m_lastMousePos);
}

// ---------------------------------------------------------------------------
// Mouse and keys

bool QxChartView::annotHandlerTakes(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION)
        return annotHandler().onMotion(event);
    if (type == wxEVT_LEFT_DOWN)
        return annotHandler().onLeftDown(event);
    if (type == wxEVT_LEFT_UP)
        return annotHandler().onLeftUp(event);
    return false;
}

bool QxChartView::annotHandlerTakes(wxKeyEvent& event) { return annotHandler().onKeyDown(event); }

// Also stores the zone in m_currentZone, which the resize, the indicator placement and the context
// menu act on later.
int QxChartView::zoneUnder(const wxPoint& device, QxZoneHitTest& hit)
{
    hit = eZoneHitOutside;
    QxChart* c = chart();
    int z = -1;
    if (c) {
        const wxPoint logical = adjustY(device);
        z = c->zoneNearPoint(logical, hit, 2);
        if (z < 0) {
            // Left or right of the zones (over an axis) a bottom border still
            // counts, so it can be grabbed anywhere along its row.
            const wxRect client = GetClientRect();
            QxZoneHitTest midHit = eZoneHitOutside;
            // Probes the middle of the client area at the pointer's height: a pointer over the
            // right axis at a zone's bottom border thus still finds that border.
            const int mid = c->zoneNearPoint(wxPoint((client.x + client.width) / 2, logical.y), midHit, 2);
            if (mid >= 0 && midHit == eZoneHitBottom) {
                z = mid;
                hit = eZoneHitBottom;
            } else {
                z = -1;
                hit = eZoneHitOutside;
            }
        }
    }
    m_currentZone = z;
    return z;
}

void QxChartView::clearTooltip()
{
    m_tooltipText.clear();
    UnsetToolTip();
}

void QxChartView::onLeaveWindow(wxMouseEvent& event)
{
    // A crosshair left behind would point at a bar the pointer no longer is on.
    eraseCrosshair();
    hideTooltip();
    event.Skip();
}

void QxChartView::hideTooltip()
{
    m_tooltipTimer.Stop();
    clearTooltip();
}

void QxChartView::onKillFocus(wxFocusEvent& event)
{
    // A tooltip left on the screen would stand over the dialog or window
    // that took the keys.
    hideTooltip();
    event.Skip();
}

// The order gives priority: the base view's move handling, then an ongoing zone resize, then the
// annotation handler, and only then crosshair, tooltip and status.
void QxChartView::onMotion(wxMouseEvent& event)
{
    if (handleMouseMove(event))
        return;
    if (m_resizing) {
        moveResizeLine(event.GetPosition().y);
        return;
    }
    if (annotHandlerTakes(event))
        return;
    if (QxGlobalVars::get().showTooltip) {
        // Restarted on each move, so the tooltip shows only after the pointer rests one second.
        clearTooltip();
        m_tooltipTimer.StartOnce(1000);
    }
    const wxPoint device = event.GetPosition();
    // An unchanged position leaves crosshair and status as they are.
    if (!chart() || device == m_lastMousePos)
        return;
    QxZoneHitTest hit = eZoneHitOutside;
    const int z = zoneUnder(device, hit);
    const wxPoint logical = adjustY(device);

    // While an indicator waits to be placed, motion only highlights the curve under the pointer
    // and nothing else is drawn.
    if (m_pendingIndic) {
        if (z >= 0 && hit == eZoneHitInside)
            highlightCurveAt(logical);
        else
            eraseCurveHighlight();
        return;
    }

    eraseCrosshair();
    // With no annotation tool, a zone's bottom border offers resizing, with its own cursor.
    if (getAnnotTool() == 0 && hit == eZoneHitBottom) {
        setCursor(eCursorSizeNS);
        eraseCurveHighlight();
        return;
    }
    if (hit == eZoneHitInside)
        drawCrosshair(logical, getInnerRect());
    if (getAnnotTool() == 0)
        setCursor(eCursorOpenHand);
    // Kept for the tooltip timer, which shows a tooltip only if the pointer is still here.
    m_lastMousePos = device;
    showCurveVals(device);
}

void QxChartView::onLeftDown(wxMouseEvent& event)
{
    m_tooltipTimer.Stop();
    clearTooltip();
    eraseCrosshair();
    // The focus is taken so that later key events come to this view.
    SetFocus();
    if (annotHandlerTakes(event))
        return;
    // Recorded only for presses the annotation handler declined.
    m_lastMousePos = event.GetPosition();
    if (m_resizing) {
        handleMouseDown(event);
        return;
    }
    // A waiting indicator is placed by the release of this click (the drag
    // out of the dialog may have ended before the chart saw its release).
    if (m_pendingIndic)
        return;
    // A press on a zone's bottom border starts a resize instead of the base view's press handling.
    QxZoneHitTest hit = eZoneHitOutside;
    const int z = zoneUnder(event.GetPosition(), hit);
    if (z >= 0 && hit == eZoneHitBottom) {
        beginZoneResize(event.GetPosition());
        return;
    }
    handleMouseDown(event);
}

void QxChartView::onLeftUp(wxMouseEvent& event)
{
    // The base view's release handling goes first, then the annotation handler.
    if (handleMouseUp(event))
        return;
    if (annotHandlerTakes(event))
        return;
    if (m_resizing) {
        // The resize ends at the release, with the height change measured from the press.
        endZoneResize(event.GetPosition());
        return;
    }
    if (m_pendingIndic) {
        // The capture taken in receiveDraggedIndic is let go before any dialog opens.
        releaseMouse();
        // The zone under the release, as the last motion may not have told.
        QxZoneHitTest hit = eZoneHitOutside;
        zoneUnder(event.GetPosition(), hit);
        placePendingIndicator();
    }
}

void QxChartView::onKeyDown(wxKeyEvent& event)
{
    // A key is the user at work: a tooltip would cover what it opens.
    hideTooltip();
    if (annotHandlerTakes(event))
        return;
    // Escape abandons a waiting indicator, dropping highlight, capture and cursor.
    if (m_pendingIndic && event.GetKeyCode() == WXK_ESCAPE) {
        releaseMouse();
        eraseCurveHighlight();
        m_pendingIndic = nullptr;
        resetCursor();
        return;
    }
    // Keys no one took are skipped on so that other handlers can see them.
    if (handleScrollKey(event))
        return;
    event.Skip();
}

void QxChartView::onScroll(wxScrollWinEvent& event)
{
    // Scrolling moves the bars under the pointer, so tooltip and crosshair would be wrong.
    clearTooltip();
    m_tooltipTimer.Stop();
    eraseCrosshair();
    QxBaseChartView::onScroll(event);
}

void QxChartView::releaseMouse()
{
    // Released only when held, so a release without capture never happens.
    if (HasCapture())
        ReleaseMouse();
}

// The handler exists because wxWidgets expects capture-loss events to be handled when a window
// captures the mouse.
void QxChartView::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The indicator keeps waiting; the next click places it.
}

// ---------------------------------------------------------------------------
// Zone resize

int QxChartView::resizedZoneHeight(int height, int titleHeight, int y0, int y1)
{
    const long grown = long(height) + long(y1) - long(y0);
    const long least = long(std::max(0, titleHeight)) + kMinPlotHeight;
    return int(std::clamp(grown, least, 1000000L));
}

void QxChartView::beginZoneResize(const wxPoint& device)
{
    // m_lastMousePos keeps the press position, from which endZoneResize measures the drag.
    m_resizing = true;
    m_lastMousePos = device;
    moveResizeLine(device.y);
}

void QxChartView::moveResizeLine(int deviceY)
{
    // The first refresh invalidates where the line was, the second where it now is; the line is
    // held in chart coordinates (y plus the vertical scroll) and shown shifted back by it.
    m_overlay.refresh(this, QxOverlay::eResizeLine, wxPoint(0, -vertPos()));
    QxChart* c = chart();
    const int width = c ? c->getChartWidth() : GetClientSize().x;
    const int y = deviceY + vertPos();
    const wxPen pen(wxColour(128, 128, 128, 255), 4, wxPENSTYLE_SOLID);
    m_overlay.set(QxOverlay::eResizeLine, {{wxPoint(0, y), wxPoint(width, y), pen}});
    m_overlay.refresh(this, QxOverlay::eResizeLine, wxPoint(0, -vertPos()));
}

void QxChartView::endZoneResize(const wxPoint& device)
{
    m_overlay.refresh(this, QxOverlay::eResizeLine, wxPoint(0, -vertPos()));
    m_overlay.clear(QxOverlay::eResizeLine);
    m_resizing = false;
    // m_currentZone is still the zone pressed on, as onMotion returns before zoneUnder while
    // resizing.
    if (QxZone* z = zone(m_currentZone))
        z->setHeight(resizedZoneHeight(z->getHeight(), z->getTitleHeight(), m_lastMousePos.y, device.y));
    // Laid out again because every zone below moves with the new height.
    refreshChart();
}

// ---------------------------------------------------------------------------
// Dropped indicators

void QxChartView::receiveDraggedIndic(QxIndicator* indicator)
{
    if (!indicator)
        return;
    Refresh(false);
    SetFocus();
    eraseCrosshair();
    // The drop cursor is set only for the first indicator; another drop replaces the waiting one.
    if (!m_pendingIndic)
        setCursor(eCursorDropAllow);
    m_pendingIndic = indicator;
    // The drag began in the dialog's list, which may keep the pointer: the
    // view takes it so that the release comes here.
    if (wxGetMouseState().LeftIsDown() && !HasCapture())
        CaptureMouse();
}

void QxChartView::placePendingIndicator()
{
    // Both are held across the dialogs below, which could otherwise see them released.
    QxObjectSmartPtr<QxChart> c(chart());
    QxObjectSmartPtr<QxIndicator> indicator(m_pendingIndic);
    if (!c || !indicator)
        return;
    // The target is the zone under the release, read before the dialog opens.
    QxZone* target = zone(m_currentZone);
    if (m_highlightCurve) {
        // The highlighted curve becomes the indicator's first input, so it is computed on that
        // curve.
        const QxSeriesId curve = m_highlightCurve->getSeries(QxAtom("DATA"));
        // So deep a composite would not open whole from a chart file: told,
        // and the indicator waits for another release or Escape.
        const size_t count = curve.indicator() ? QxIndicatorLinks::inputTreeSizeWith(
                                                     *indicator, 0, curve, QxIndicatorLinks::kMaxJoinedIndicators)
                                               : 0;
        // Too deep a chain of indicators is refused with a message, and the indicator keeps
        // waiting.
        if (count > QxIndicatorLinks::kMaxBuiltIndicators) {
            eraseCurveHighlight();
            qxShowError(QxIndicatorLinks::tooManyIndicatorsText(
                            *curve.indicator(), count, _("Drop the indicator elsewhere, or press Escape.")),
                        this);
            return;
        }
        indicator->setInputSeries(0, curve);
    }
    eraseCurveHighlight();
    // A cancelled configuration leaves the indicator waiting for another release or Escape.
    if (!indicator->configure(3))
        return; // still waiting: another release or Escape
    if (!target) {
        // Below the zones: a zone of its own, made only now that the
        // indicator is confirmed.
        target = c->addZone();
        target->setTitle(indicator->getDisplayName());
        target->setLayoutNeeded();
    }
    // Cleared only once the indicator is in a zone, so a failed step above keeps it pending.
    target->addIndicator(indicator.get());
    m_pendingIndic = nullptr;
    resetCursor();
    refreshChart();
}

void QxChartView::highlightCurveAt(const wxPoint& logical)
{
    QxZone* z = zone(m_currentZone);
    QxDrawable* curve = z ? z->getCurveAt(logical, 4, nullptr) : nullptr;
    if (!curve) {
        eraseCurveHighlight();
        return;
    }
    // The same curve in the same zone is already highlighted, so nothing is redrawn.
    if (curve == m_highlightCurve.get() && m_highlightZone == m_currentZone)
        return;
    eraseCurveHighlight();
    // The curve traced over the picture, thicker, through the zone's scales.
    QxSeries series;
    std::vector<QxOverlay::Line> lines;
    const unsigned first = getFirstVisibleBar(), last = getLastVisibleBar();
    if (curve->getDataSeries(QxAtom("DATA"), series) == eNoError && !series.empty() &&
        first != QxHorzScrollModel::kNoBar) {
        const QxScale& xs = getXMap(m_currentZone);
        const QxScale& ys = getYMap(m_currentZone);
        const wxRect clip = z->getInnerRect();
        const wxPen pen(feedbackColour(), 3, wxPENSTYLE_SOLID);
        // Only bars both visible and inside the series are traced.
        const int32_t from = std::max<int32_t>(series.first, int32_t(first));
        const int32_t to = std::min<int32_t>(series.last, int32_t(last));
        bool havePrev = false;
        wxPoint prev;
        for (int32_t b = from; b <= to; ++b) {
            const double v = *series.at(b);
            // A NaN value breaks the line, so the next value starts a new run.
            if (std::isnan(v)) {
                havePrev = false;
                continue;
            }
            wxPoint p(xs.map(double(b)), ys.map(v));
            // Values outside the zone are pinned to its edge so the trace never crosses into
            // another zone.
            p.y = std::clamp(p.y, clip.GetTop(), clip.GetBottom());
            if (havePrev)
                lines.push_back({prev, p, pen});
            else
                lines.push_back({p, p, pen});
            prev = p;
            havePrev = true;
        }
    }
    m_highlightCurve = curve;
    m_highlightZone = m_currentZone;
    m_overlay.set(QxOverlay::eHighlight, std::move(lines));
    m_overlay.refresh(this, QxOverlay::eHighlight, wxPoint(0, -vertPos()));
}

void QxChartView::eraseCurveHighlight()
{
    // Only a highlight actually shown leaves an area to repaint.
    if (m_highlightZone >= 0) {
        m_overlay.refresh(this, QxOverlay::eHighlight, wxPoint(0, -vertPos()));
        invalidateZone(m_highlightZone);
    }
    m_overlay.clear(QxOverlay::eHighlight);
    m_highlightZone = -1;
    m_highlightCurve = nullptr;
}

// ---------------------------------------------------------------------------
// Tooltip and status values

wxString QxChartView::calculateTooltipText(int zoneIndex, const wxPoint& logical)
{
    QxChart* c = chart();
    if (!c || zoneIndex < 0)
        return wxString();
    // The bar comes from zone 0's date scale; bars outside the visible range give no tooltip.
    const int64_t bar = QxChartViewTexts::barAt(getXMap(0).unmap(logical.x));
    if (bar < 0 || bar < int64_t(c->firstVisibleBar()) || bar > int64_t(c->lastVisibleBar()))
        return wxString();
    // The bar and zone shown are kept beside the text.
    m_tooltipBar = unsigned(bar);
    m_tooltipZone = zoneIndex;
    m_tooltipText = QxChartViewTexts::patternTooltip(*c, zoneIndex, bar, getYMap(zoneIndex).unmap(logical.y));
    return m_tooltipText;
}

void QxChartView::onToolTipTimer(wxTimerEvent&)
{
    if (!QxGlobalVars::get().showTooltip)
        return;
    const wxPoint device = ScreenToClient(wxGetMousePosition());
    QxChart* c = chart();
    // A pointer that moved since the last motion event gets no tooltip; the next rest starts the
    // timer again.
    if (!c || device != m_lastMousePos)
        return;
    QxZoneHitTest hit = eZoneHitOutside;
    const int z = c->zoneNearPoint(adjustY(device), hit, 2);
    if (hit != eZoneHitInside || !QxGlobalVars::get().showTooltip)
        return;
    clearTooltip();
    const wxString text = calculateTooltipText(z, adjustY(device));
    if (!text.empty())
        SetToolTip(text);
}

void QxChartView::showCurveVals(const wxPoint& device)
{
    QxChart* c = chart();
    // An annotation being made speaks there instead.
    if (!c || !m_frame || m_writingStatus || !statusPrompt().empty())
        return;
    const int64_t bar = QxChartViewTexts::barAt(getXMap(0).unmap(device.x));
    QxObjectSmartPtr<QxChart> hold(c);
    wxStatusBar* status = m_frame->GetStatusBar();
    if (!status)
        return;
    // Left or right of the visible bars (over an axis) there are no values:
    // the last bar's would be read as this place's.
    wxString text;
    if (bar >= int64_t(c->firstVisibleBar()) && bar <= int64_t(c->lastVisibleBar())) {
        // The values that fit, whole: the field ends before the size grip.
        wxRect field;
        status->GetFieldRect(0, field);
        // The field's width, less its borders, 4 pixels, and one field height for the size grip: a
        // field 300 wide and 20 high with border 2 leaves 300-4-4-20 = 272.
        const int width = field.width - 2 * status->GetBorderX() - 4 - field.height;
        text = QxChartViewTexts::fitEntries(QxChartViewTexts::statusEntries(*c, m_currentZone, bar), width,
                                            [status](const wxString& s) { return status->GetTextExtent(s).x; });
    }
    // Unchanged text is not set again, which spares a repaint.
    if (status->GetStatusText(0) == text)
        return;
    // Setting the text may repaint at once, and painting writes the values
    // again: once is enough.
    m_writingStatus = true;
    status->SetStatusText(text, 0);
    m_writingStatus = false;
}

// ---------------------------------------------------------------------------
// Context menu

void QxChartView::onContextMenu(wxContextMenuEvent& event)
{
    QxChart* c = chart();
    if (!c)
        return;
    // Asked for from the keyboard the event has no position: the pointer's.
    const wxPoint screen = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    const wxPoint client = ScreenToClient(screen);
    m_currentZone = zoneAtPoint(adjustY(client));
    // Outside every zone there is no menu.
    if (m_currentZone < 0)
        return;

    using Cmd = QxChartMenuCommand;
    using Handler = void (QxChartView::*)(wxCommandEvent&);
    // Each menu command leads to the handler that carries it out.
    auto handlerOf = [](Cmd command) -> Handler {
        switch (command) {
        case Cmd::eConfigureIndicator: return &QxChartView::onConfigureIndicator;
        case Cmd::eRemoveIndicator: return &QxChartView::onRemoveIndicator;
        case Cmd::eRemoveIndicsFromZone: return &QxChartView::onRemoveIndicsFromCurZone;
        case Cmd::eRemoveAllIndicators: return &QxChartView::onRemoveAllIndicators;
        case Cmd::eConfigPattern: return &QxChartView::onConfigPattern;
        case Cmd::eRemovePattern: return &QxChartView::onRemovePattern;
        case Cmd::eRemoveAllPatterns: return &QxChartView::onRemoveAllPatterns;
        case Cmd::eShowHideVolume: return &QxChartView::onShowHideVolumeBars;
        case Cmd::eOpenQuoteEditor: return &QxChartView::onOpenQuoteEditor;
        case Cmd::eChartConfiguration: return &QxChartView::onChartConfiguration;
        }
        return nullptr;
    };

    const QxChartMenu chartMenu = qxBuildChartMenu(qxZoneMenuFacts(*c, static_cast<unsigned>(m_currentZone)));
    std::unique_ptr<wxMenu> menu(qxCreateMenu(chartMenu.items));
    // Bound only while this menu is up, so that every menu runs a command once.
    for (const QxChartMenuBinding& b : chartMenu.bindings)
        Bind(wxEVT_MENU, handlerOf(b.command), this, b.first, b.last);
    m_tooltipTimer.Stop();
    clearTooltip();
    m_popupMenu = menu.get();
    // PopupMenu returns once the menu is closed and its command has run; m_popupMenu names the
    // menu only meanwhile.
    PopupMenu(menu.get(), client);
    m_popupMenu = nullptr;
    for (const QxChartMenuBinding& b : chartMenu.bindings)
        Unbind(wxEVT_MENU, handlerOf(b.command), this, b.first, b.last);
}

void QxChartView::onConfigureIndicator(wxCommandEvent& event)
{
    QxObjectSmartPtr<QxChart> c(chart());
    QxZone* z = zone(m_currentZone);
    // The menu id minus the base id gives the indicator's index in the zone.
    QxObjectSmartPtr<QxIndicator> indicator(z ? z->indicatorAt(unsigned(event.GetId() - eMenuConfigureIndicator)) : nullptr);
    if (!indicator)
        return;
    // Redrawn after Cancel too, from what the indicator holds again: the
    // dialog may have changed it while it was open.
    if (indicator->configure(7) && z != c->getMainZone())
        z->setTitle(indicator->getDisplayName());
    z->setLayoutNeeded();
    refreshChart();
}

void QxChartView::onRemoveIndicator(wxCommandEvent& event)
{
    (void)removeIndicator(m_currentZone, unsigned(event.GetId() - eMenuRemoveIndicator));
}

bool QxChartView::removeIndicator(int zoneIndex, unsigned index)
{
    QxObjectSmartPtr<QxChart> c(chart());
    QxZone* z = zone(zoneIndex);
    // An index past the zone's indicators removes nothing and returns false.
    if (!z || index >= z->numIndicator())
        return false;
    // The main and the volume zone stay, whatever they hold.
    if (z->numIndicator() == 1 && z != c->getMainZone() && z != c->getVolumeZone()) {
        // The zone's drawings and patterns would go with it, with no way
        // back: asked first, No being the default. An indicator alone goes
        // at once, as it can be added again.
        QxChartViewTexts::Removal removal;
        removal.annots = z->numAnnots();
        removal.patterns = z->getPatterns().size();
        // Asked only when something besides the indicator would be lost; declining removes
        // nothing.
        if ((removal.annots || removal.patterns) &&
            !qxAskBeforeLoss(QxChartViewTexts::removeZoneQuestion(z->indicatorAt(0)->getDisplayName(), removal),
                             this))
            return false;
        c->deleteZone(static_cast<unsigned>(zoneIndex));
        // The zone index no longer names this zone after the deletion.
        m_currentZone = -1;
    } else {
        z->removeIndicatorAt(index);
        z->setLayoutNeeded();
    }
    refreshChart();
    return true;
}

namespace {

// Removes a zone's indicators from the last one back until its first is
// left alone; whether any went.
bool keepFirstIndicator(QxZone* z)
{
    // A zone with one indicator or fewer is left unchanged and false returned.
    if (!z)
        return false;
    const bool any = z->numIndicator() > 1;
    // From the last one back, so earlier indices stay as they were.
    while (z->numIndicator() > 1)
        z->removeIndicatorAt(z->numIndicator() - 1);
    z->setLayoutNeeded();
    return any;
}

} // namespace

void QxChartView::onRemoveIndicsFromCurZone(wxCommandEvent&) { (void)removeIndicatorsFromZone(m_currentZone); }

void QxChartView::onRemoveAllIndicators(wxCommandEvent&) { (void)removeAllIndicators(); }

namespace {

// Several indicators go at one click, with no way back: asked first, No
// being the default.
bool mayRemove(const QxChartViewTexts::Removal& removal, bool wholeChart, wxWindow* parent)
{
    // Nothing to remove gives false without asking.
    if (removal.indicators == 0 && removal.zones == 0)
        return false;
    return qxAskBeforeLoss(QxChartViewTexts::removeIndicatorsQuestion(removal, wholeChart), parent);
}

} // namespace

bool QxChartView::removeIndicatorsFromZone(int index)
{
    QxObjectSmartPtr<QxChart> c(chart());
    QxZone* z = zone(index);
    // With fewer than two indicators there is nothing but the first to keep.
    if (!z || z->numIndicator() < 2)
        return false;
    QxChartViewTexts::Removal removal;
    // All but the first go: a zone with 4 removes 3.
    removal.indicators = z->numIndicator() - 1;
    if (!mayRemove(removal, false, this))
        return false;
    keepFirstIndicator(z);
    refreshChart();
    return true;
}

bool QxChartView::removeAllIndicators()
{
    QxObjectSmartPtr<QxChart> c(chart());
    if (!c || !mayRemove(QxChartViewTexts::removeAllCount(*c), true, this))
        return false;
    // From the last zone back, so deleting one does not shift any zone still to be visited; zone 0
    // is never deleted here.
    for (unsigned i = c->numZones(); i-- > 1;) {
        QxZone* z = c->zoneAt(i);
        if (z && z != c->getMainZone() && z != c->getVolumeZone())
            c->deleteZone(i);
    }
    // The main and volume zones stay, each with its first indicator.
    for (QxZone* z : {c->getVolumeZone(), c->getMainZone()})
        keepFirstIndicator(z);
    // The zone index may no longer name any zone.
    m_currentZone = -1;
    refreshChart();
    return true;
}

void QxChartView::onConfigPattern(wxCommandEvent& event)
{
    QxZone* z = zone(m_currentZone);
    // The menu id minus the base id gives the pattern's index; a stale index does nothing.
    const size_t index = size_t(event.GetId() - eMenuConfigurePattern);
    if (!z || index >= z->getPatterns().size())
        return;
    QxObjectSmartPtr<QxPattern> pattern(z->getPatterns()[index]);
    // Redrawn only when the dialog reports a change.
    if (pattern && pattern->configure())
        refreshChart();
}

void QxChartView::onRemovePattern(wxCommandEvent& event)
{
    QxZone* z = zone(m_currentZone);
    const size_t index = size_t(event.GetId() - eMenuRemovePattern);
    if (!z || index >= z->getPatterns().size())
        return;
    // Only that pattern goes, without asking, as removing several asks.
    z->getPatterns().erase(z->getPatterns().begin() + static_cast<std::ptrdiff_t>(index));
    z->setLayoutNeeded();
    refreshChart();
}

void QxChartView::onRemoveAllPatterns(wxCommandEvent&) { (void)removePatternsFromZone(m_currentZone); }

bool QxChartView::removePatternsFromZone(int index)
{
    QxZone* z = zone(index);
    if (!z || z->getPatterns().empty())
        return false;
    // Several at one click are asked for, as several indicators are.
    const size_t n = z->getPatterns().size();
    // A single pattern goes without a question; declining the question keeps them all.
    if (n > 1 && !qxAskBeforeLoss(QxChartViewTexts::removePatternsQuestion(unsigned(n)), this))
        return false;
    z->getPatterns().clear();
    z->setLayoutNeeded();
    refreshChart();
    return true;
}

void QxChartView::onShowHideVolumeBars(wxCommandEvent&)
{
    QxChart* c = chart();
    if (!c)
        return;
    // Toggled, then laid out again so the other zones take the freed or used height.
    c->showVolumeZone(!c->isVolZoneVisible());
    refreshChart();
}

void QxChartView::onOpenQuoteEditor(wxCommandEvent&)
{
    QxCalculator* calc = getCalc();
    QxSecurity* security = calc ? calc->getSecurity() : nullptr;
    // A saved change comes back through the price-history notice.
    DlgPriceHistory::showFor(security ? security->id() : 0, this);
}

void QxChartView::onChartConfiguration(wxCommandEvent&)
{
    // The frame's own command: one place opens the chart configuration.
    if (!m_frame)
        return;
    // The frame's chart-configuration command is sent to the frame, as if chosen from its menu.
    wxCommandEvent command(wxEVT_MENU, QxID_CHART_CONFIG);
    command.SetEventObject(this);
    m_frame->GetEventHandler()->ProcessEvent(command);
}
