/*
 * Runs the chart frame window that holds one chart view. The constructor adds the chart menus and
 * Save items, binds its own commands, restores window placement and toolbar layout, and counts the
 * frame. setChartView attaches the view once as the centre pane. After that, most handlers fetch
 * the chart through chartist() or getChart(), change it and call refreshView. Commands that need
 * current prices (patterns, signal markers, export) run through afterNewBars. Two module variables
 * are shared by all frames: the open-frame count, which decides which frame saves the toolbar
 * layout, and the snap tolerance.
 */
#include "chartframe/QxChartFrame.h"

#include "app/QxGlobalVars.h"
#include "chart/QxChart.h"
#include "chart/QxChartConfiguration.h"
#include "chart/QxChartist.h"
#include "chart/QxPriceObj.h"
#include "chart/QxTemplate.h"
#include "chart/QxZone.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartframe/QxAnnotationMenu.h"
#include "chartframe/QxChartExportDlg.h"
#include "chartframe/QxChartGeneralToolbar.h"
#include "chartframe/QxChartOperationsToolbar.h"
#include "chartframe/QxChartOptionsToolbar.h"
#include "chartframe/QxChartPeriodicityToolbar.h"
#include "chartframe/QxGraphicPropsToolbar.h"
#include "chartframe/QxPatternRecognitionToolbar.h"
#include "chartframe/QxZoomHorzToolbar.h"
#include "chartview/QxChartView.h"
#include "chartview/QxCandlestickPattern.h"
#include "chartview/QxPricePattern.h"
#include "configdlg/DlgChartConfiguration.h"
#include "configdlg/QxIndicatorSelectionDlg.h"
#include "configdlg/QxZiagzagConfigDlg.h"
#include "core/QxCalculator.h"
#include "core/QxIndicator.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxErrorCode.h"
#include "core/platform/QxFileDialogExt.h"
#include "core/platform/QxMenuArt.h"
#include "trading/QxSignalMarker.h"
#include "ui/QxDockedToolbars.h"
#include "ui/QxMessages.h"
#include "ui/QxPricesWait.h"

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

// Incremented at the end of the constructor and decremented in the destructor, so the destructor
// can tell when the last frame is closing.
unsigned g_openChartFrames = 0;
// Shared by every chart frame; onSnap sets it to 4 or 0.
int g_snapTolerance = 4;

const char* const kTemplateWildcard = "Trendoria Template (*.trdt)|*.trdt";

// Each row pairs a menu command id with the period value given to the chartist.
struct PeriodCommand {
    int id;
    unsigned period;
};

// Both lookups scan this table. An id or period missing from it falls back to the first row, 1005
// and 86400.
const PeriodCommand kPeriods[] = {
    {1005, 86400}, {1006, 432000}, {1007, 2629800}, {1008, 7889400}, {1009, 31557600},
};

// Loads a stored toolbar layout without an update. The toolkit hides every
// pane the layout does not name, so a layout stored before a toolbar was
// added would hide that toolbar for good: such panes stay shown.
void loadPerspectiveKeepingNewPanes(wxAuiManager& mgr, const wxString& perspective)
{
    // Collected before loading, because LoadPerspective hides every pane it does not name. The
    // match is plain text on "name=<pane>;".
    std::vector<wxString> unnamed;
    wxAuiPaneInfoArray& panes = mgr.GetAllPanes();
    for (size_t i = 0; i < panes.size(); ++i)
        if (panes[i].IsShown() && !perspective.Contains("name=" + panes[i].name + ";"))
            unnamed.push_back(panes[i].name);
    // false skips the manager update; the constructor performs one Update after all layout
    // changes. When loading fails, nothing is reshown.
    if (!mgr.LoadPerspective(perspective, false))
        return;
    for (const wxString& name : unnamed)
        mgr.GetPane(name).Show();
}

} // namespace

wxString operationFailedText(int code, const wchar_t* text)
{
    // A null text gives the generic heading. The result reads: heading, newline, "Error
    // description: " and the cause.
    const wxString what = text ? wxString(text) : _("Operation Failed.");
    // The cause in words: a code's own name means nothing to the user.
    return wxString::Format("%s\n%s%s", what, _("Error description: "), qxErrorCause(code));
}

void showOperationFailed(int code, const wchar_t* text)
{
    // Shown without a parent window.
    qxShowError(operationFailedText(code, text), nullptr);
}

// Placement is bound to the shared frame size and maximized flag, so each frame opens at the last
// size any frame left.
QxChartFrame::QxChartFrame()
    : FBChartFrame(), m_placement(QxGlobalVars::get().chartFrameSize, &QxGlobalVars::get().isChartFrameMaximized)
{
    addChartMenus();

    auto* save = new wxMenuItem(m_menuTrendoria, QxID_SAVE_CHART, _("&Save Chart...") + "\tCtrl+S",
                                _("Save the chart being displayed."), wxITEM_NORMAL);
    qxSetMenuItemArt(save, "QxART_save");
    // Save goes at position 2 and Save As at position 3 of that menu. Only Save gets menu art.
    m_menuTrendoria->Insert(2, save);
    auto* saveAs = new wxMenuItem(m_menuTrendoria, QxID_SAVE_CHART_AS, _("Save Chart &As...") + "\tCtrl+Shift+S",
                                  _("Save the chart being displayed to another file."), wxITEM_NORMAL);
    m_menuTrendoria->Insert(3, saveAs);

    QxGlobalVars& globals = QxGlobalVars::get();
    m_chartMenu->Check(QxID_SHOW_TOOLTIP, globals.showTooltip);
    m_chartMenu->Check(QxID_SHOW_LEGENDS, globals.showLegends);

    // Paired with connectOwnEvents(false) in the destructor, so every Bind has a matching Unbind.
    connectOwnEvents(true);

    readMenuShortcuts();

    m_placement.attach(this);

    createToolbarPanes();
    // Applied only after createToolbarPanes, since the stored layout refers to those pane names. A
    // frame with no stored layout keeps the default positions.
    if (!globals.chartFramePerspective.empty())
        loadPerspectiveKeepingNewPanes(*m_mgr, globals.chartFramePerspective);
    turnSideToolbarsUpright(*m_mgr);
    m_mgr->Update();
    Layout();
    // Counted last, after everything above has run.
    ++g_openChartFrames;
}

QxChartFrame::~QxChartFrame()
{
    // The focus handler is bound only in setChartView, so it is unbound only when a view was set.
    if (m_view)
        Unbind(wxEVT_SET_FOCUS, &QxChartFrame::onSetFocus, this);
    connectOwnEvents(false);
    // The toolbar layout of the last chart frame closed is the one the next
    // chart frame opens with.
    if (g_openChartFrames == 1)
        QxGlobalVars::get().chartFramePerspective = m_mgr->SavePerspective();
    // Guarded so the count never wraps below zero.
    if (g_openChartFrames > 0)
        --g_openChartFrames;
    removeAddedMenus(GetMenuBar());
}

void QxChartFrame::setChartView(QxChartView* view)
{
    // The view is set once; a second call or a null view is ignored.
    if (m_view || !view)
        return;
    m_view = view;
    // Update is needed before the new centre pane shows.
    m_mgr->AddPane(view, wxAuiPaneInfo().Name("Chart View").CenterPane().PaneBorder(false));
    m_mgr->Update();
    m_graphicsToolbar->setChartView(view);
    // A new chart is compared with itself as it opened when it closes: its
    // template's indicators are not the user's changes.
    setChartFile(wxString());
    setKeyWindow(view);
    // Bound last, once the view exists to take the focus.
    Bind(wxEVT_SET_FOCUS, &QxChartFrame::onSetFocus, this);
}

QxChartist* QxChartFrame::chartist() const { return m_view ? m_view->getChartist() : nullptr; }

QxChart* QxChartFrame::getChart() const
{
    QxChartist* c = chartist();
    return c ? c->getChart() : nullptr;
}

void QxChartFrame::refreshView()
{
    if (m_view)
        m_view->refreshChart();
}

// The price graphic is the first drawable of the first indicator in zone 0. Any missing step gives
// null, which the price-style handlers treat as nothing to change.
QxPriceObj* QxChartFrame::priceGraphicOf(const QxChart* chart)
{
    QxZone* zone = chart ? chart->zoneAt(0) : nullptr;
    if (!zone || zone->numIndicator() == 0)
        return nullptr;
    QxIndicator* indicator = zone->indicatorAt(0);
    if (!indicator)
        return nullptr;
    const auto& drawables = indicator->drawables(false);
    if (drawables.empty())
        return nullptr;
    return dynamic_cast<QxPriceObj*>(drawables.front().get());
}

bool QxChartFrame::togglePriceStyle(QxChart* chart, int style)
{
    QxPriceObj* price = priceGraphicOf(chart);
    if (!price)
        return false;
    // Choosing the style already shown turns prices off. For example, candles plus the candle
    // command give ePriceNone; bars plus the candle command give candles.
    price->setType(price->getType() == style ? Qx::ePriceNone : static_cast<Qx::QxPriceObjType>(style));
    price->selectPriceDrawable();
    return true;
}

wxPen QxChartFrame::getDefaultPen() const { return m_graphicsToolbar->getPen(); }

unsigned QxChartFrame::openFrameCount() { return g_openChartFrames; }

int QxChartFrame::snapTolerance() { return g_snapTolerance; }

unsigned QxChartFrame::periodOfCommand(int id)
{
    // Linear scan of the table.
    for (const PeriodCommand& p : kPeriods)
        if (p.id == id)
            return p.period;
    return 86400;
}

int QxChartFrame::commandOfPeriod(unsigned period)
{
    for (const PeriodCommand& p : kPeriods)
        if (p.period == period)
            return p.id;
    return 1005;
}

void QxChartFrame::addChartMenus()
{
    // The added menus go in from position 1 in order, and the annotation menu then goes in at 2.
    // For example, two added menus at 1 and 2 end with Annotations at 2 and the second added menu
    // at 3.
    wxMenuBar* bar = GetMenuBar();
    size_t position = 1;
    for (size_t i = 0; i < m_addedMenus.size(); ++i)
        bar->Insert(position++, m_addedMenus[i], m_addedMenuTitles[i]);
    m_annotationMenu = createAnnotationMenu(true);
    bar->Insert(2, m_annotationMenu, _("&Annotations"));
    bar->Refresh();
}

void QxChartFrame::createToolbarPanes()
{
    wxAuiPaneInfo general;
    general.ToolbarPane().Top();
    // The general toolbar goes on top, ahead of the panes below.
    addChartToolbarPane(general, true);

    m_periodicityToolbar = new QxChartPeriodicityToolbar(this);
    m_optionsToolbar = new QxChartOptionsToolbar(this);
    m_zoomToolbar = new QxZoomHorzToolbar(this);
    m_operationsToolbar = new QxChartOperationsToolbar(this);
    m_graphicsToolbar = new QxGraphicPropsToolbar(this);
    m_patternToolbar = new QxPatternRecognitionToolbar(this);
    m_annotToolbar = new QxAnnotToolBar(this);
    // Advanced tools are added before Realize, which lays out only the tools present at that time.
    m_annotToolbar->addAdvancedTools();
    // Each toolbar is realized before it becomes a pane.
    for (wxAuiToolBar* toolbar : {static_cast<wxAuiToolBar*>(m_periodicityToolbar),
                                  static_cast<wxAuiToolBar*>(m_optionsToolbar),
                                  static_cast<wxAuiToolBar*>(m_zoomToolbar),
                                  static_cast<wxAuiToolBar*>(m_operationsToolbar),
                                  static_cast<wxAuiToolBar*>(m_graphicsToolbar),
                                  static_cast<wxAuiToolBar*>(m_patternToolbar),
                                  static_cast<wxAuiToolBar*>(m_annotToolbar)})
        toolbar->Realize();

    struct Pane {
        const char* name;
        const char* caption;
        wxWindow* toolbar;
        bool right;
    };
    // These names are the keys stored in the saved layout. A renamed pane would be missing from an
    // older layout, and loadPerspectiveKeepingNewPanes would then leave it shown in its default
    // place.
    const Pane panes[] = {
        {"Chart_Period", "Chart Period", m_periodicityToolbar, false},
        {"Chart_Options", "Chart Options", m_optionsToolbar, false},
        {"Zoom_Width", "Zoom Width", m_zoomToolbar, false},
        {"Chart Operations", "Chart Operations", m_operationsToolbar, false},
        {"Chart Graphics", "Chart Graphics", m_graphicsToolbar, false},
        {"Annots", "Annotation Tools", m_annotToolbar, true},
        {"Pattern Recognition", "Pattern Recognition", m_patternToolbar, true},
    };
    for (const Pane& p : panes) {
        wxAuiPaneInfo info;
        // The caption is translated at run time from the literal stored in the table.
        info.Name(p.name).Caption(wxGetTranslation(p.caption)).ToolbarPane();
        if (p.right)
            info.Right();
        else
            info.Top();
        m_mgr->AddPane(p.toolbar, info);
    }

    wxAuiPaneInfo tools;
    tools.ToolbarPane().Top();
    addProToolsPane(tools);
}

void QxChartFrame::connectOwnEvents(bool connect)
{
    // One list serves both binding and unbinding, so the two cannot drift apart. Each entry covers
    // the id range first to last.
    auto wire = [this, connect](auto type, auto method, int first, int last) {
        if (connect)
            Bind(type, method, this, first, last);
        else
            Unbind(type, method, this, first, last);
    };
    wire(wxEVT_MENU, &QxChartFrame::saveChartFile, QxID_SAVE_CHART, QxID_SAVE_CHART);
    wire(wxEVT_MENU, &QxChartFrame::saveChartFileAs, QxID_SAVE_CHART_AS, QxID_SAVE_CHART_AS);
    // One handler serves the whole id range; periodOfCommand maps each id to its period.
    wire(wxEVT_MENU, &QxChartFrame::onPeriodicity, QxID_PERIOD_DAILY, QxID_PERIOD_YEARLY);
    wire(wxEVT_UPDATE_UI, &QxChartFrame::onUpdatePeriodicity, QxID_PERIOD_DAILY, QxID_PERIOD_YEARLY);
    wire(wxEVT_MENU, &QxChartFrame::onZoomIn, QxID_ZOOM_IN, QxID_ZOOM_IN);
    wire(wxEVT_MENU, &QxChartFrame::onZoomOut, QxID_ZOOM_OUT, QxID_ZOOM_OUT);
    wire(wxEVT_UPDATE_UI, &QxChartFrame::onUpdateZoomIn, QxID_ZOOM_IN, QxID_ZOOM_IN);
    wire(wxEVT_UPDATE_UI, &QxChartFrame::onUpdateZoomOut, QxID_ZOOM_OUT, QxID_ZOOM_OUT);
    wire(wxEVT_MENU, &QxChartFrame::onZoomPreset, QxID_ZOOM_NORMAL, QxID_ZOOM_MAX_IN);
    wire(wxEVT_MENU, &QxChartFrame::onAnnotTool, QxID_ANNOT_FIRST, QxID_ANNOT_LAST);
    wire(wxEVT_UPDATE_UI, &QxChartFrame::onUpdateAnnotTool, QxID_ANNOT_FIRST, QxID_ANNOT_LAST);
    wire(wxEVT_MENU, &QxChartFrame::onSnap, QxID_SNAP_TO_PRICE, QxID_SNAP_TO_PRICE);
    wire(wxEVT_UPDATE_UI, &QxChartFrame::onUpdateSnap, QxID_SNAP_TO_PRICE, QxID_SNAP_TO_PRICE);
}

void QxChartFrame::OnSize(wxSizeEvent& event)
{
    // Placement is told the new size before the toolkit lays out the children.
    m_placement.sized(event.GetSize());
    // Passed on: the toolkit lays the frame's children out from it.
    event.Skip();
}

void QxChartFrame::onAddSignalMarkers(wxCommandEvent&)
{
    // Runs once the security's prices are current, or at once when the chart has no security.
    afterNewBars([this] { addSignalMarker(); });
}

void QxChartFrame::addSignalMarker()
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    // No chart, main zone or calculator means nothing to attach a marker to.
    if (!chart || !chart->getMainZone() || !chart->getCalc())
        return;
    if (!mayAddComputed())
        return;
    QxObjectSmartPtr<QxSignalMarker> marker(new QxSignalMarker(chart->getCalc()));
    // false from configure leaves the chart unchanged.
    if (!marker->configure())
        return;
    chart->getMainZone()->addPattern(marker.get());
    refreshView();
}

void QxChartFrame::onCandlestickPatterns(wxCommandEvent&)
{
    afterNewBars([this] { detectCandlesticks(); });
}

void QxChartFrame::detectCandlesticks()
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    if (!chart || !chart->getMainZone())
        return;
    // The zone's own detector is edited in place, so it never holds two.
    QxObjectSmartPtr<QxCandlestickPattern> detector;
    // The first candlestick detector in the main zone, if any, is edited instead of adding a
    // second.
    for (const auto& pattern : chart->getMainZone()->getPatterns())
        if (auto* found = dynamic_cast<QxCandlestickPattern*>(pattern.get())) {
            detector = found;
            break;
        }
    const bool created = !detector;
    // The limit is checked only when creating, since editing an existing detector adds nothing.
    if (created && !mayAddComputed())
        return;
    if (created)
        detector = new QxCandlestickPattern();
    if (!detector->configure())
        return;
    if (created)
        chart->getMainZone()->addPattern(detector.get());
    refreshView();
}

void QxChartFrame::onZigZag(wxCommandEvent&)
{
    afterNewBars([this] { addZigZag(); });
}

void QxChartFrame::addZigZag()
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    if (!chart || !chart->getMainZone() || !mayAddComputed())
        return;
    // Unset settings: the dialog offers the ones last accepted.
    QxZiagzagConfigDlg dialog(this, QxZigZagPatternConfig());
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The pattern is built from the accepted dialog and added to the main zone.
    chart->getMainZone()->addPattern(new QxZigZagPattern(dialog));
    refreshView();
}

void QxChartFrame::addConfiguredPattern(QxPattern* created)
{
    // The pattern is held from the first line, before any of the checks below can return.
    QxObjectSmartPtr<QxPattern> pattern(created);
    QxObjectSmartPtr<QxChart> chart(getChart());
    if (!chart || !chart->getMainZone() || !mayAddComputed() || !pattern->configure())
        return;
    chart->getMainZone()->addPattern(pattern.get());
    refreshView();
}

void QxChartFrame::onDoubleTop(wxCommandEvent&)
{
    afterNewBars([this] { addConfiguredPattern(new QxDoubleTop()); });
}

void QxChartFrame::onHeadAndShoulders(wxCommandEvent&)
{
    afterNewBars([this] { addConfiguredPattern(new QxHeadAndShoulder()); });
}

void QxChartFrame::onExportChart(wxCommandEvent&)
{
    afterNewBars([this] { exportChart(); });
}

void QxChartFrame::afterNewBars(const std::function<void()>& command)
{
    QxChart* chart = getChart();
    QxCalculator* calc = chart ? chart->getCalc() : nullptr;
    QxObjectSmartPtr<QxSecurity> security(calc ? calc->getSecurity() : nullptr);
    // Without a security there are no prices to wait for, so the command runs at once.
    if (!security) {
        command();
        return;
    }
    // The wait goes with this frame, and its end then runs nothing.
    QxPricesWait::start(security.get(), this, [this, security, command](const QxPricesWait::Result& r) {
        // Not ready: the command is dropped.
        if (!r.ready)
            return;
        if (r.download.failed()) {
            // A fresh daily calculator reads the stored bars only, to tell the user the last
            // stored date.
            QxObjectSmartPtr<QxCalculator> stored(new QxCalculator(security.get(), Qx::eDaily));
            const QxPriceHistory* daily = stored->storedPrices(Qx::eDaily);
            qxTellFailedDownload(security.get(), r.download,
                                 wxString::Format(_("The chart keeps the prices stored up to %s."),
                                                  qxLastBarDate(daily)),
                                 false, this);
        }
        // The command runs even after a failed download, working on the stored prices.
        command();
    });
}

void QxChartFrame::exportChart()
{
    QxObjectSmartPtr<QxChartist> c(chartist());
    if (!c || !c->getChart())
        return;
    // The dialog copies the chartist, so the on-screen chart keeps its width and scroll.
    QxChartExportDlg dialog(*c, this);
    dialog.ShowModal();
}

void QxChartFrame::onChartConfiguration(wxCommandEvent&) { configureChart(); }

int QxChartFrame::configureChart()
{
    if (!m_view)
        return wxID_CANCEL;
    DlgChartConfiguration dialog(m_view, this);
    // Returns the dialog's result; the view is refreshed only on OK.
    const int result = dialog.ShowModal();
    if (result == wxID_OK)
        refreshView();
    return result;
}

void QxChartFrame::setPriceStyle(int style)
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    if (chart && togglePriceStyle(chart.get(), style))
        refreshView();
}

void QxChartFrame::updatePriceStyle(wxUpdateUIEvent& event, int style)
{
    QxPriceObj* price = m_view ? priceGraphicOf(getChart()) : nullptr;
    // With no price graphic the check state is left as it was.
    if (price)
        event.Check(price->getType() == style);
}

void QxChartFrame::onCandle(wxCommandEvent&) { setPriceStyle(Qx::ePriceCandles); }
void QxChartFrame::onUpdateCandle(wxUpdateUIEvent& event) { updatePriceStyle(event, Qx::ePriceCandles); }
void QxChartFrame::onBar(wxCommandEvent&) { setPriceStyle(Qx::ePriceBars); }
void QxChartFrame::onUpdateBar(wxUpdateUIEvent& event) { updatePriceStyle(event, Qx::ePriceBars); }
void QxChartFrame::onLine(wxCommandEvent&) { setPriceStyle(Qx::ePriceLine); }
void QxChartFrame::onUpdateLine(wxUpdateUIEvent& event) { updatePriceStyle(event, Qx::ePriceLine); }

void QxChartFrame::onLogScale(wxCommandEvent& event)
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    QxZone* zone = chart ? chart->getMainZone() : nullptr;
    if (!zone)
        return;
    // The main zone takes the menu item's new checked state.
    zone->setLogScale(event.IsChecked());
    refreshView();
}

void QxChartFrame::onUpdateLogScale(wxUpdateUIEvent& event)
{
    QxChart* chart = m_view ? getChart() : nullptr;
    if (chart && chart->getMainZone())
        event.Check(chart->getMainZone()->getLogScale());
}

void QxChartFrame::onShowVolume(wxCommandEvent& event)
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    if (!chart)
        return;
    chart->showVolumeZone(event.IsChecked());
    refreshView();
}

void QxChartFrame::onUpdateShowVolume(wxUpdateUIEvent& event)
{
    QxChart* chart = m_view ? getChart() : nullptr;
    if (chart)
        event.Check(chart->isVolZoneVisible());
}

void QxChartFrame::onPeriodicity(wxCommandEvent& event)
{
    QxObjectSmartPtr<QxChartist> c(chartist());
    if (!c)
        return;
    // The command id becomes a period through the table; an unknown id gives the first row's
    // period.
    c->setPeriod(static_cast<Qx::QxPeriod>(periodOfCommand(event.GetId())));
    refreshView();
}

void QxChartFrame::onUpdatePeriodicity(wxUpdateUIEvent& event)
{
    if (!m_view)
        return;
    QxChart* chart = getChart();
    const QxCalculator* calc = chart ? chart->getCalc() : nullptr;
    // With no calculator the period falls back to the table's first period, so the first row is
    // checked.
    const unsigned period = calc ? static_cast<unsigned>(calc->currentTimeframe()) : 86400u;
    event.Check(commandOfPeriod(period) == event.GetId());
}

void QxChartFrame::applyZoomCode(unsigned code)
{
    QxObjectSmartPtr<QxChart> chart(getChart());
    if (!chart)
        return;
    // A zoom the chart refuses leaves the view unrefreshed.
    if (chart->setZoomWidth(code) != eNoError)
        return; // not a zoom: the chart stays as it is
    refreshView();
}

void QxChartFrame::onZoomIn(wxCommandEvent&) { applyZoomCode(0x10000); }

void QxChartFrame::onZoomOut(wxCommandEvent&) { applyZoomCode(0x10001); }

void QxChartFrame::onUpdateZoomIn(wxUpdateUIEvent& event)
{
    QxChart* chart = m_view ? getChart() : nullptr;
    event.Enable(chart && chart->canZoomIn());
}

void QxChartFrame::onUpdateZoomOut(wxUpdateUIEvent& event)
{
    QxChart* chart = m_view ? getChart() : nullptr;
    event.Enable(chart && chart->canZoomOut());
}

void QxChartFrame::onZoomPreset(wxCommandEvent& event)
{
    // Each preset id passes its own code to setZoomWidth; other ids do nothing.
    switch (event.GetId()) {
    case QxID_ZOOM_NORMAL:
        applyZoomCode(0xFFFF);
        break;
    case QxID_ZOOM_MAX_OUT:
        applyZoomCode(0x10002);
        break;
    case QxID_ZOOM_MAX_IN:
        applyZoomCode(0x10003);
        break;
    default:
        break;
    }
}

void QxChartFrame::onAddIndicator(wxCommandEvent&)
{
    QxObjectSmartPtr<QxChartist> c(chartist());
    if (!c || !mayAddComputed())
        return;
    QxIndicatorSelectionDlg* dialog = QxIndicatorSelectionDlg::get();
    QxObjectSmartPtr<QxIndicator> indicator(dialog->chooseIndicator(7, true));
    if (!indicator || !m_view)
        return;
    // A dialog ended by a drag hands the indicator to the view, which places it where it was
    // dropped.
    if (dialog->endedByDrag()) {
        m_view->receiveDraggedIndic(indicator.get());
        return;
    }
    c->addIndicator(indicator.get());
    refreshView();
}

void QxChartFrame::onAddIndicatorFromTemplate(wxCommandEvent&) { openTemplate(); }

void QxChartFrame::onSaveIndicatorsAsTemplate(wxCommandEvent&) { saveTemplate(); }

void QxChartFrame::openTemplate()
{
    QxObjectSmartPtr<QxChartist> c(chartist());
    if (!c)
        return;
    wxFileDialog dialog(this, _("Open Template"), wxEmptyString, wxEmptyString, kTemplateWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const wxString path = qxChooseFile(dialog);
    if (path.empty())
        return;
    QxObjectSmartPtr<QxTemplate> tmpl(new QxTemplate());
    wxString why;
    int rc = tmpl->loadFromFile(wxFileName(path), &why);
    // A file that loads cleanly but yields no indicator is treated as an error, so nothing is
    // added silently.
    if (rc == 0 && tmpl->numIndics() == 0)
        rc = eEmptyIndicatorList; // well-formed, but no indicator this program knows
    if (rc != 0) {
        // The reader's own words where it has them, the code's otherwise.
        if (why.empty())
            showOperationFailed(rc, _("Failed to open template").wc_str());
        else
            qxShowError(wxString::Format("%s\n%s%s", _("Failed to open template"), _("Error description: "), why),
                        nullptr);
        return;
    }
    // No more than the chart has room for; the rest is told.
    const unsigned held = c->getChart() ? c->getChart()->numComputed() : 0;
    const unsigned room = held < QxChart::kMaxComputed ? QxChart::kMaxComputed - held : 0;
    const unsigned inFile = tmpl->numIndics() + tmpl->numLeftOut();
    const unsigned added = std::min(room, tmpl->numIndics());
    for (unsigned i = 0; i < added; ++i)
        (void)c->addIndicator(tmpl->indicAt(i)); // refuses only null
    refreshView();
    if (added < inFile)
        qxShowWarning(wxString::Format(_("%u of the template's %u indicators were added: a chart holds at most %u "
                                         "indicators and patterns, and this one held %u before."),
                                       added, inFile, QxChart::kMaxComputed, held),
                      this);
}

bool QxChartFrame::mayAddComputed()
{
    const QxChart* chart = getChart();
    // With no chart there is nothing to count, so adding is allowed.
    if (!chart || chart->numComputed() < QxChart::kMaxComputed)
        return true;
    qxShowError(wxString::Format(_("This chart holds %u indicators and patterns, as many as a chart can hold.\n"
                                   "Remove one before adding another."),
                                 QxChart::kMaxComputed),
                this);
    return false;
}

void QxChartFrame::saveTemplate()
{
    QxObjectSmartPtr<QxChartist> c(chartist());
    if (!c)
        return;
    QxTemplate::IndicatorList indicators;
    // The count is returned and the list filled; zero stops before any file dialog opens.
    if (c->getDisplayedIndicators(indicators) == 0) {
        qxShowError(_("This chart does not contain any indicator."), nullptr);
        return;
    }
    wxFileDialog dialog(this, _("Save Template"), wxEmptyString, wxEmptyString, kTemplateWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // GTK does not add the filter's extension; qxChooseFile does, or the
    // open dialog's filter would never show the file.
    const wxString path = qxChooseFile(dialog);
    if (path.empty())
        return;
    QxObjectSmartPtr<QxTemplate> tmpl(new QxTemplate());
    int rc = tmpl->addIndicators(indicators);
    wxString why;
    // Saving is tried only after the indicators were added, so rc holds the first failure.
    if (rc == 0)
        rc = tmpl->saveToFile(wxFileName(path), &why);
    // A save error with a reason names the path; every other nonzero code gets the generic text.
    if (rc == eErrorInSavingTemplate && !why.empty())
        qxShowError(wxString::Format(_("The template could not be saved to \"%s\": %s."), path, why), this);
    else if (rc != 0)
        showOperationFailed(rc, _("Failed to add template").wc_str());
}

void QxChartFrame::onCreateCopy(wxCommandEvent&)
{
    if (m_view)
        m_view->clone();
}

void QxChartFrame::onShowTooltip(wxCommandEvent&)
{
    if (!m_view)
        return;
    QxGlobalVars& globals = QxGlobalVars::get();
    // The flag is shared by all frames. Turning it off also clears this view's tooltip at once.
    globals.showTooltip = !globals.showTooltip;
    m_chartMenu->Check(QxID_SHOW_TOOLTIP, globals.showTooltip);
    if (!globals.showTooltip)
        m_view->SetToolTip(static_cast<wxToolTip*>(nullptr));
}

void QxChartFrame::onUpdateShowTooltip(wxUpdateUIEvent& event) { event.Check(QxGlobalVars::get().showTooltip); }

void QxChartFrame::onShowLegends(wxCommandEvent&)
{
    QxObjectSmartPtr<QxChartist> c(chartist());
    if (!c)
        return;
    QxGlobalVars& globals = QxGlobalVars::get();
    // The shared flag flips, and the new value is applied to this frame's chartist.
    globals.showLegends = !globals.showLegends;
    m_chartMenu->Check(QxID_SHOW_LEGENDS, globals.showLegends);
    c->showLegend(globals.showLegends);
    refreshView();
}

void QxChartFrame::onUpdateShowLegends(wxUpdateUIEvent& event)
{
    if (QxChartist* c = chartist())
        event.Check(c->showLegend());
}

// Always enabled. saveTemplate itself reports a chart without indicators.
void QxChartFrame::updateSaveIndicatorsAsTemplate(wxUpdateUIEvent& event) { event.Enable(true); }

void QxChartFrame::onUpdateSaveIndicatorsAsTemplate(wxUpdateUIEvent& event) { updateSaveIndicatorsAsTemplate(event); }

void QxChartFrame::onAnnotTool(wxCommandEvent& event)
{
    if (m_view)
        m_view->setAnnotTool(event.GetId());
}

void QxChartFrame::onUpdateAnnotTool(wxUpdateUIEvent& event)
{
    // Unchecked when there is no view.
    event.Check(m_view && m_view->getAnnotTool() == event.GetId());
}

void QxChartFrame::onSnap(wxCommandEvent& event)
{
    if (!m_view)
        return;
    // The change reaches every frame, since the tolerance is shared.
    g_snapTolerance = event.IsChecked() ? 4 : 0;
}

void QxChartFrame::onUpdateSnap(wxUpdateUIEvent& event) { event.Check(g_snapTolerance > 0); }

void QxChartFrame::onSetFocus(wxFocusEvent& event)
{
    // Keys go to the chart, not to the frame.
    if (m_view)
        m_view->SetFocus();
    // Skipped so the frame's default focus handling still runs.
    event.Skip();
}
