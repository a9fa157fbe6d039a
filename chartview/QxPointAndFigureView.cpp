/*
 * Shows one security's daily point-and-figure chart in a scrolled window and lets annotations be
 * drawn over it. create waits for the prices and then builds the view with its frame; the view
 * owns the chart object, which builds the columns, lays them out and maps prices to pixels.
 * refreshChart follows every change: it lays the chart out on a scratch context, shrinks boxes
 * while the picture is too tall, sets the scroll bars, tells the annotation handler and repaints.
 * Painting draws only the visible rows into a cached bitmap, which is redrawn when stale, scrolled
 * vertically or resized. Annotations use chart coordinates of column index and price, converted
 * through the column scale and the chart's vertical map.
 */
#include "chartview/QxPointAndFigureView.h"

#include "ui/QxMessages.h"
#include "ui/QxAppContext.h"
#include "chartview/QxAnnot.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "ui/QxPricesWait.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <memory>

QxPointAndFigureView* QxPointAndFigureView::create(QxSecurity* security, wxWindow* waitOver)
{
    if (!security)
        return nullptr;
    // Shared with the callback, which writes the opened view into it; create returns whatever it
    // holds once start returns, null when the prices were not ready.
    auto view = std::make_shared<QxPointAndFigureView*>(nullptr);
    // Captured by value, so the callback holds the security for as long as it lives.
    QxObjectSmartPtr<QxSecurity> held(security);
    wxWindow* parent = waitOver ? waitOver : qxActiveFrame();
    QxPricesWait::start(security, parent, [held, view](const QxPricesWait::Result& r) {
        if (r.ready)
            *view = openOverStoredPrices(held.get(), r.download);
    });
    return *view;
}

QxPointAndFigureView* QxPointAndFigureView::openOverStoredPrices(QxSecurity* security,
                                                                const QxDownloadOutcome& download)
{
    wxBusyCursor busy;
    auto* view = new QxPointAndFigureView(security);
    // On failure the view no longer exists, so only null can be returned.
    if (view->createWindow() != eNoError)
        return nullptr; // createWindow has destroyed the view with its frame
    view->m_frame->SetTitle(qxProgramTitle() + " [" + wxString::FromUTF8(security->name()) + "]");
    view->SetFocus();
    // A failed download still opens the chart over the stored prices; the message says whether any
    // are stored, and none also reaches qxTellFailedDownload.
    if (download.failed()) {
        QxCalculator* calc = view->getCalc();
        const QxPriceHistory* daily = calc ? calc->storedPrices(Qx::eDaily) : nullptr;
        const bool none = !daily || daily->numBars() == 0;
        qxTellFailedDownload(security, download,
                             none ? wxString(_("No prices of it are stored: the chart stays empty."))
                                  : wxString::Format(_("The chart shows the prices stored up to %s."),
                                                     qxLastBarDate(daily)),
                             none, view->m_frame);
    }
    return view;
}

QxPointAndFigureView::QxPointAndFigureView(QxSecurity* security)
    : m_pnf(new QxCalculator(security, Qx::eDaily))
{
    Bind(wxEVT_PAINT, &QxPointAndFigureView::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &QxPointAndFigureView::onEraseBackground, this);
    Bind(wxEVT_MOTION, &QxPointAndFigureView::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &QxPointAndFigureView::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &QxPointAndFigureView::onLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &QxPointAndFigureView::onKeyDown, this);
    SetBackgroundColour(*wxWHITE);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

QxPointAndFigureView::~QxPointAndFigureView()
{
    Unbind(wxEVT_PAINT, &QxPointAndFigureView::onPaint, this);
    Unbind(wxEVT_ERASE_BACKGROUND, &QxPointAndFigureView::onEraseBackground, this);
    Unbind(wxEVT_MOTION, &QxPointAndFigureView::onMotion, this);
    Unbind(wxEVT_LEFT_DOWN, &QxPointAndFigureView::onLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &QxPointAndFigureView::onLeftUp, this);
    Unbind(wxEVT_KEY_DOWN, &QxPointAndFigureView::onKeyDown, this);
    if (HasCapture())
        ReleaseMouse();
    // Annotations hold the calculator: the handler lets go of its own first.
    m_annotHandler.release();
}

int QxPointAndFigureView::createWindow()
{
    // The frame comes first because the view window is created as its child.
    m_frame = new QxPointAndFigureFrame();
    if (!Create(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER | wxALWAYS_SHOW_SB, wxPanelNameStr)) {
        // The frame does not own the window yet: both go.
        m_frame->Destroy();
        m_frame = nullptr;
        // The view deletes itself here, so callers must not use it after an error code.
        delete this;
        return eFailedToCreateWindow;
    }
    applyCurrentCursor();
    m_frame->setView(this);
    m_frame->SetMinSize(wxSize(100, 100));
    m_frame->Show();
    refreshChart();
    return eNoError;
}

// ---------------------------------------------------------------------------
// View operations

QxCalculator* QxPointAndFigureView::getCalc() const { return m_pnf.getCalc(); }

void QxPointAndFigureView::setLastVisibleBar(unsigned bar) { m_pnf.setLastColumn(bar); }

unsigned QxPointAndFigureView::getLastVisibleBar() const { return m_pnf.lastColumn(); }

unsigned QxPointAndFigureView::getFirstVisibleBar() const { return m_pnf.firstVisibleColumn(); }

void QxPointAndFigureView::setupChart()
{
    const int width = GetClientSize().x;
    // A scratch bitmap only gives layout a device context to measure with; its width is at least 1
    // so it can be made for an empty client area.
    wxBitmap scratch(std::max(1, width), 1000);
    wxMemoryDC dc(scratch);
    m_pnf.layout(dc, width);
}

bool QxPointAndFigureView::fitsHeight(int pixels) const
{
    // A chart without levels still counts one box; for example 20 pixels times 500 levels plus two
    // title heights of 30 gives 10060, which must stay below kMaxVirtualHeight.
    const long levels = long(m_pnf.levelY().size());
    return long(pixels) * std::max(levels, 1L) + 2L * m_pnf.titleHeight() < long(kMaxVirtualHeight);
}

bool QxPointAndFigureView::canShowBoxPixels(int pixels) const
{
    // A column wider than the plot would show nothing at all.
    return fitsHeight(pixels) && pixels <= m_pnf.chartWidth() - 2 * m_pnf.plotLeft();
}

void QxPointAndFigureView::fitPicture()
{
    // Only a picture beyond what the scroll positions count gives way.
    while (!fitsHeight(m_pnf.boxPixels()) && m_pnf.boxPixels() > 2) {
        m_pnf.setBoxPixels(std::max(2, m_pnf.boxPixels() / 2));
        setupChart();
    }
}

void QxPointAndFigureView::refreshChart()
{
    if (!GetHandle())
        return;
    // The width before the new layout, passed to setupScroll below.
    const int previousWidth = m_pnf.chartWidth();
    // New parameters ask for the newest columns; the scroll bars would keep
    // the old position's proportion instead.
    const bool newest = m_pnf.lastColumn() == QxPointAndFigure::kNotPlaced;
    setupChart();
    fitPicture();
    // The next paint draws the bitmap again instead of reusing it.
    m_bitmapStale = true;
    setupScroll(m_pnf.visibleColumns(), m_pnf.numColumns(), previousWidth);
    if (newest && horzPos() != m_scroll.hMax())
        scrollHorzTo(m_scroll.hMax());
    // After the layout, so the handler sees the new scales.
    annotHandler().chartChanged();
    Refresh(true);
}

wxSize QxPointAndFigureView::getVirtualSize() const
{
    // Computed in long so many columns cannot overflow int, then capped to stay within int.
    const long width = long(m_pnf.boxPixels()) * long(m_pnf.numColumns()) + 2L * m_pnf.plotLeft();
    return wxSize(int(std::min(width, 2000000000L)), m_pnf.virtualHeight());
}

// The whole chart is the single zone 0; zone arguments throughout are ignored.
int QxPointAndFigureView::zoneAtPoint(const wxPoint&) const { return 0; }

wxPoint QxPointAndFigureView::chartToDevice(int, const QxPoint& point) const
{
    // x is a column index mapped by the column scale, y a price mapped by the chart's own vertical
    // map.
    return wxPoint(m_pnf.columnScale().map(point.x), m_pnf.map(point.y));
}

QxPoint QxPointAndFigureView::deviceToChart(int, const wxPoint& logical, int) const
{
    // Left of column 0 the scale gives negative positions: clamped before
    // the conversion to a column index.
    const double raw = std::trunc(m_pnf.columnScale().unmap(logical.x) + 0.5);
    // Values not above 0, NaN among them, give column 0, and huge values stop one below kNotPlaced
    // so they never look like the unplaced marker.
    const unsigned column = !(raw > 0.0) ? 0u
                            : raw >= double(QxPointAndFigure::kNotPlaced) ? QxPointAndFigure::kNotPlaced - 1
                                                                          : static_cast<unsigned>(raw);
    return QxPoint{double(column), m_pnf.unmap(logical.y)};
}

std::vector<QxObjectSmartPtr<QxAnnot>>* QxPointAndFigureView::getAnnots(int) const
{
    return &m_pnf.annotations();
}

const QxScale& QxPointAndFigureView::getXMap(int) const { return m_pnf.columnScale(); }

const QxScale& QxPointAndFigureView::getYMap(int) const { return m_pnf; }

void QxPointAndFigureView::addAnnot(int, QxAnnot* annot)
{
    // A null annotation is ignored; the list keeps the others in smart pointers.
    if (annot)
        m_pnf.annotations().emplace_back(annot);
}

void QxPointAndFigureView::removeAnnot(int, QxAnnot* annot)
{
    auto& list = m_pnf.annotations();
    // Only the first entry holding this annotation is removed.
    auto it = std::find_if(list.begin(), list.end(), [annot](const auto& p) { return p.get() == annot; });
    if (it != list.end())
        list.erase(it);
}

void QxPointAndFigureView::invalidateZone(int zone) { invalidateRect(getZoneInnerRect(zone)); }

wxRect QxPointAndFigureView::getZoneInnerRect(int) const { return getInnerRect(); }

wxRect QxPointAndFigureView::getInnerRect() const
{
    return wxRect(0, 0, m_pnf.chartWidth(), m_pnf.virtualHeight());
}

// Red when no frame can supply the toolbar's pen.
wxPen QxPointAndFigureView::getDefaultPen() const { return m_frame ? m_frame->getDefaultPen() : *wxRED_PEN; }

// ---------------------------------------------------------------------------
// Painting

void QxPointAndFigureView::paintChartBitmap()
{
    // What the window shows, not the whole picture: that may be taller than
    // any bitmap.
    const wxSize client = GetClientSize();
    // The scroll position at painting time; render compares it with the current one.
    m_bitmapTop = vertPos();
    wxMemoryDC dc(chartBitmapOfSize(client));
    // Moving the origin up by the scroll offset puts picture row m_bitmapTop at bitmap row 0.
    dc.SetDeviceOrigin(0, -m_bitmapTop);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The area is the visible rectangle in picture pixels; the picture is at least as tall as the
    // client area so its outline fits a short chart.
    m_pnf.display(dc, wxRect(0, m_bitmapTop, std::max(1, client.x), std::max(1, client.y)),
                  wxSize(std::max(1, client.x), std::max({1, m_pnf.virtualHeight(), client.y})));
    // The bitmap is released from the memory context before render draws it.
    dc.SelectObject(wxNullBitmap);
    m_bitmapStale = false;
}

void QxPointAndFigureView::render(wxDC& dc)
{
    // Redrawn when marked stale, scrolled vertically since or resized.
    if (m_bitmapStale || m_bitmapTop != vertPos() || m_chartBitmap.GetSize() != GetClientSize())
        paintChartBitmap();
    if (m_chartBitmap.IsOk())
        dc.DrawBitmap(m_chartBitmap, 0, m_bitmapTop, false);
    m_overlay.paint(dc);
}

void QxPointAndFigureView::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PrepareDC(dc);
    render(dc);
}

// ---------------------------------------------------------------------------
// Mouse and keys

void QxPointAndFigureView::onMotion(wxMouseEvent& event)
{
    // Scrolling and panning come first, then annotation dragging; only then does the cursor
    // change.
    if (handleMouseMove(event))
        return;
    if (annotHandler().onMotion(event))
        return;
    // The open hand shows when no annotation tool is chosen and no pan is running.
    if (getAnnotTool() == 0 && !isPanning())
        setCursor(eCursorOpenHand);
}

void QxPointAndFigureView::onLeftDown(wxMouseEvent& event)
{
    // A click gives the view the focus so the keys that follow reach onKeyDown.
    SetFocus();
    if (annotHandler().onLeftDown(event))
        return;
    handleMouseDown(event);
}

void QxPointAndFigureView::onLeftUp(wxMouseEvent& event)
{
    if (handleMouseUp(event))
        return;
    annotHandler().onLeftUp(event);
}

void QxPointAndFigureView::onKeyDown(wxKeyEvent& event)
{
    // The annotation handler gets each key first, then the scroll keys; anything left is skipped
    // on to other handlers.
    if (annotHandler().onKeyDown(event) || handleScrollKey(event))
        return;
    event.Skip();
}
