/*
 * Builds the frame of one point-and-figure chart and routes its commands to the view. The
 * constructor adds the zoom submenu and the extra menus to the bar, binds the zoom and
 * annotation-tool handlers by id range and docks the toolbars; the destructor undoes the bindings
 * and menus with the same calls. setView attaches the chart once, and from then on the frame's
 * commands act on it: zoom changes the box size in pixels and refreshes the chart. Closing the
 * frame and changing the parameters both ask before annotations are lost.
 */
#include "chartview/QxPointAndFigureFrame.h"

#include "app/QxGlobalVars.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartframe/QxAnnotationMenu.h"
#include "chartframe/QxGraphicPropsToolbar.h"
#include "chartframe/QxZoomHorzToolbar.h"
#include "chartview/QxPointAndFigureView.h"
#include "core/QxCalculator.h"
#include "core/QxSecurity.h"
#include "ui/QxDockedToolbars.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/intl.h>

namespace {

const QxMenuItemRecord kZoomItems[] = {
    {QxID_PNF_ZOOM_IN, "Zoom &In\tCtrl++", "Zooms in", 0, "QxART_zoom_in_width"},
    {QxID_PNF_ZOOM_OUT, "Zoom &Out\tCtrl+-", "Zooms out", 0, "QxART_zoom_out_width"},
    {wxID_SEPARATOR, "", "", -1, ""},
    {QxID_PNF_ZOOM_NORMAL, "&Normal\tCtrl+0", "Reset zoom level to 100%", 0, ""},
    {QxID_PNF_ZOOM_MAX_OUT, "Maximum Zoom Out\tCtrl+Shift+-", "Sets zoom level to maximum", 0, ""},
    {QxID_PNF_ZOOM_MAX_IN, "Maximum Zoom In\tCtrl+Shift++", "Sets zoom level to minimum", 0, ""},
    {0, "", "", 0, ""},
};

} // namespace

// The remembered size and maximised flag live in the global settings, so every point-and-figure
// frame reads and writes the same ones.
QxPointAndFigureFrame::QxPointAndFigureFrame()
    : FBPointAndFigureFrame(), m_placement(QxGlobalVars::get().pnfFrameSize, &QxGlobalVars::get().isPnfFrameMaximized)
{
    SetIcons(wxArtProvider::GetIconBundle("QxArt_pnf_frame", "wxART_OTHER_C"));
    addMenus();

    readMenuShortcuts();

    m_placement.attach(this);

    // Paired with connectEvents(false) in the destructor.
    connectEvents(true);
    createToolbarPanes();
    turnSideToolbarsUpright(*m_mgr);
    // One Update applies every pane added above.
    m_mgr->Update();
    Layout();
}

QxPointAndFigureFrame::~QxPointAndFigureFrame()
{
    // The focus handler is bound only in setView, so it is unbound only when a view was attached.
    if (m_view)
        Unbind(wxEVT_SET_FOCUS, &QxPointAndFigureFrame::onSetFocus, this);
    connectEvents(false);
    removeAddedMenus(GetMenuBar());
}

void QxPointAndFigureFrame::addMenus()
{
    m_zoomMenu = new wxMenu();
    appendMenuItems(m_zoomMenu, kZoomItems);
    m_pnfMenu->AppendSubMenu(m_zoomMenu, _("&Zoom"));

    wxMenuBar* bar = GetMenuBar();
    // The added menus go in order from position 1; with two of them at 1 and 2, the annotation
    // menu inserted at 2 pushes the second to 3.
    size_t position = 1;
    for (size_t i = 0; i < m_addedMenus.size(); ++i)
        bar->Insert(position++, m_addedMenus[i], m_addedMenuTitles[i]);
    m_annotationMenu = createAnnotationMenu(false);
    bar->Insert(2, m_annotationMenu, _("&Annotations"));
    bar->Refresh();
}

void QxPointAndFigureFrame::createToolbarPanes()
{
    wxAuiPaneInfo general;
    general.ToolbarPane().Top();
    addChartToolbarPane(general, false);

    m_zoomToolbar = new QxZoomHorzToolbar(this);
    m_zoomToolbar->Realize();
    m_mgr->AddPane(m_zoomToolbar, wxAuiPaneInfo().Name("Zoom_Width").Caption(_("Zoom Width")).ToolbarPane().Top());

    m_graphicsToolbar = new QxGraphicPropsToolbar(this);
    m_graphicsToolbar->Realize();
    m_mgr->AddPane(m_graphicsToolbar,
                   wxAuiPaneInfo().Name("Chart Graphics").Caption(_("Chart Graphics")).ToolbarPane().Top());

    m_annotToolbar = new QxAnnotToolBar(this);
    m_annotToolbar->Realize();
    m_mgr->AddPane(m_annotToolbar,
                   wxAuiPaneInfo().Name("Annots").Caption(_("Annotation Tools")).ToolbarPane().Right());

    wxAuiPaneInfo tools;
    tools.ToolbarPane().Top();
    addProToolsPane(tools);
}

void QxPointAndFigureFrame::connectEvents(bool connect)
{
    // Bind and Unbind get the same type, method, handler and id range from one list of calls, so
    // the destructor removes exactly what the constructor added.
    auto wire = [this, connect](auto type, auto method, int first, int last) {
        if (connect)
            Bind(type, method, this, first, last);
        else
            Unbind(type, method, this, first, last);
    };
    wire(wxEVT_MENU, &QxPointAndFigureFrame::onZoomIn, QxID_PNF_ZOOM_IN, QxID_PNF_ZOOM_IN);
    wire(wxEVT_MENU, &QxPointAndFigureFrame::onZoomOut, QxID_PNF_ZOOM_OUT, QxID_PNF_ZOOM_OUT);
    wire(wxEVT_UPDATE_UI, &QxPointAndFigureFrame::onUpdateZoomIn, QxID_PNF_ZOOM_IN, QxID_PNF_ZOOM_IN);
    wire(wxEVT_UPDATE_UI, &QxPointAndFigureFrame::onUpdateZoomOut, QxID_PNF_ZOOM_OUT, QxID_PNF_ZOOM_OUT);
    // One binding covers every id from the normal preset to maximum zoom in; onZoomPreset ignores
    // ids it does not know.
    wire(wxEVT_MENU, &QxPointAndFigureFrame::onZoomPreset, QxID_PNF_ZOOM_NORMAL, QxID_PNF_ZOOM_MAX_IN);
    wire(wxEVT_MENU, &QxPointAndFigureFrame::onAnnotTool, QxBaseChartView::kFirstAnnotTool,
         QxBaseChartView::kLastAnnotTool);
    wire(wxEVT_UPDATE_UI, &QxPointAndFigureFrame::onUpdateAnnotTool, QxBaseChartView::kFirstAnnotTool,
         QxBaseChartView::kLastAnnotTool);
}

void QxPointAndFigureFrame::setView(QxPointAndFigureView* view)
{
    // A second view, or none, is ignored, so the centre pane is added once.
    if (m_view || !view)
        return;
    m_view = view;
    m_graphicsToolbar->setChartView(view);
    setKeyWindow(view);
    m_mgr->AddPane(view, wxAuiPaneInfo().Name("Point and Figure View").CenterPane().PaneBorder(false));
    m_mgr->Update();
    // Bound only now, because onSetFocus passes the focus on to the view.
    Bind(wxEVT_SET_FOCUS, &QxPointAndFigureFrame::onSetFocus, this);
}

wxPen QxPointAndFigureFrame::getDefaultPen() const { return m_graphicsToolbar->getPen(); }

wxString QxPointAndFigureFrame::securityName() const
{
    // Without a view, calculator or security the name is empty.
    const QxSecurity* security = m_view && m_view->getCalc() ? m_view->getCalc()->getSecurity() : nullptr;
    return wxString::FromUTF8(security ? security->name() : "");
}

bool QxPointAndFigureFrame::mayDiscardDrawings()
{
    const size_t drawn = m_view ? m_view->getPointAndFigure().annotations().size() : 0;
    if (drawn == 0)
        return true;
    // wxPLURAL picks the sentence by the number of drawn annotations; the number and the security
    // name then fill %zu and %s.
    return qxAskBeforeLoss(wxString::Format(wxPLURAL("%zu annotation is drawn on the point-and-figure chart of %s. "
                                                     "It cannot be saved and goes when the chart closes.\nClose the "
                                                     "chart?",
                                                     "%zu annotations are drawn on the point-and-figure chart of %s. "
                                                     "They cannot be saved and go when the chart closes.\nClose the "
                                                     "chart?",
                                                     drawn),
                                            drawn, securityName()),
                           this);
}

wxString QxPointAndFigureFrame::unsavedWork() const
{
    const size_t drawn = m_view ? m_view->getPointAndFigure().annotations().size() : 0;
    if (drawn == 0)
        return wxString();
    return wxString::Format(wxPLURAL("Point-and-figure chart %s (%zu annotation, which cannot be saved)",
                                     "Point-and-figure chart %s (%zu annotations, which cannot be saved)", drawn),
                            securityName(), drawn);
}

void QxPointAndFigureFrame::OnClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed goes ahead without the question.
    if (event.CanVeto() && !mayDiscardDrawings()) {
        event.Veto();
        return;
    }
    FBPointAndFigureFrame::OnClose(event);
}

void QxPointAndFigureFrame::OnSize(wxSizeEvent& event)
{
    m_placement.sized(event.GetSize());
    // Passed on: the toolkit lays the frame's children out from it.
    event.Skip();
}

void QxPointAndFigureFrame::onModifyParams(wxCommandEvent&)
{
    // Handed to configure, which asks it only when annotations are drawn; false keeps the old
    // parameters.
    const auto mayRemove = [this](size_t drawn) {
        return qxAskBeforeLoss(wxString::Format(wxPLURAL("%zu annotation is drawn on the point-and-figure chart of "
                                                         "%s. New parameters build new columns, and it goes with the "
                                                         "old ones.\nApply the new parameters?",
                                                         "%zu annotations are drawn on the point-and-figure chart of "
                                                         "%s. New parameters build new columns, and they go with the "
                                                         "old ones.\nApply the new parameters?",
                                                         drawn),
                                                drawn, securityName()),
                               this);
    };
    // The chart is rebuilt only when configure reports new parameters.
    if (m_view && m_view->getPointAndFigure().configure(mayRemove))
        m_view->refreshChart();
}

void QxPointAndFigureFrame::setBoxPixels(int pixels)
{
    if (!m_view)
        return;
    // The chart clamps the size to at least 1 pixel before the refresh lays it out again.
    m_view->getPointAndFigure().setBoxPixels(pixels);
    m_view->refreshChart();
}

void QxPointAndFigureFrame::onZoomIn(wxCommandEvent&)
{
    // A key press reaches here whatever the menu item's state says.
    const int next = m_view ? m_view->getPointAndFigure().boxPixels() + kZoomStep : 0;
    // The step is taken only when the chart can still show it: from 20 pixels the next is 22,
    // refused when the picture would grow too tall or the column wider than the plot.
    if (m_view && m_view->canShowBoxPixels(next))
        setBoxPixels(next);
}

void QxPointAndFigureFrame::onZoomOut(wxCommandEvent&)
{
    // A key press reaches here whatever the menu item's state says.
    if (m_view)
        setBoxPixels(std::max(kMinBoxPixels, m_view->getPointAndFigure().boxPixels() - kZoomStep));
}

void QxPointAndFigureFrame::onUpdateZoomIn(wxUpdateUIEvent& event)
{
    // The same test as onZoomIn, so the menu item is enabled exactly when the command would act.
    event.Enable(m_view && m_view->canShowBoxPixels(m_view->getPointAndFigure().boxPixels() + kZoomStep));
}

void QxPointAndFigureFrame::onUpdateZoomOut(wxUpdateUIEvent& event)
{
    event.Enable(m_view && m_view->getPointAndFigure().boxPixels() > kMinBoxPixels);
}

void QxPointAndFigureFrame::onZoomPreset(wxCommandEvent& event)
{
    switch (event.GetId()) {
    // Presets set the box size directly instead of stepping to it.
    case QxID_PNF_ZOOM_NORMAL: setBoxPixels(QxPointAndFigure::kDefaultBoxPixels); break;
    case QxID_PNF_ZOOM_MAX_OUT: setBoxPixels(kMinBoxPixels); break;
    case QxID_PNF_ZOOM_MAX_IN: setBoxPixels(kMaxZoomInBoxPixels); break;
    default: break;
    }
}

void QxPointAndFigureFrame::onAnnotTool(wxCommandEvent& event)
{
    // The menu id itself names the tool.
    if (m_view)
        m_view->setAnnotTool(event.GetId());
}

void QxPointAndFigureFrame::onUpdateAnnotTool(wxUpdateUIEvent& event)
{
    // The item of the view's active tool is shown checked.
    event.Check(m_view && m_view->getAnnotTool() == event.GetId());
}

void QxPointAndFigureFrame::onSetFocus(wxFocusEvent& event)
{
    // Keys go to the chart, not to the frame.
    if (m_view)
        m_view->SetFocus();
    // Skipped so the default focus handling still runs.
    event.Skip();
}
