#include "app/QxCommonFrame.h"

#include "app/QxAboutBox.h"
#include "app/QxChildFrameForMenuTrick.h"
#include "app/QxApplication.h"
#include "app/QxDataSelectorDlg.h"
#include "app/QxGatewayFrame.h"
#include "app/QxGlobalVars.h"
#include "app/QxPreferencesDlg.h"
#include "app/QxUpdateCheck.h"
#include "chartframe/QxChartFrame.h"
#include "chartframe/QxChartGeneralToolbar.h"
#include "chartview/QxChartView.h"
#include "chartview/QxPointAndFigureView.h"
#include "chartframe/QxProToolsToolbar.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxSecurity.h"
#include "core/QxUtils.h"
#include "core/platform/QxFirstLayout.h"
#include "core/platform/QxWindowFront.h"
#include "core/platform/QxWindowManagerNews.h"
#include "securities/DlgPriceHistory.h"
#include "securities/QxDatabaseInfoDlg.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "trading/DlgSystemManager.h"
#include "core/trading/QxAlertMgr.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxIdeaFinderReportFrame.h"
#include "trading/QxIdeaFinderReportView.h"
#include "trading/QxIdeaFindingThread.h"
#include "core/trading/QxIdeaScan.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "trading/QxSimpleSystemTestReportView.h"

#include "ui/QxAppContext.h"
#include "ui/QxMessages.h"
#include "ui/QxPricesWait.h"

#include <wx/intl.h>

#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <vector>

QxCommonFrame::QxCommonFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : FBCommonFrame(parent, id, title, pos, size, style)
{
    initCommon();
}

QxCommonFrame::QxCommonFrame()
    : FBCommonFrame(nullptr, wxID_ANY, _("Trendoria"), wxDefaultPosition, wxSize(643, 373))
{
    initCommon();
}

void QxCommonFrame::initCommon()
{
    // The dialogs of every program window open over that window and above
    // the windows they block, no window grows by a frame the window manager
    // told of late, and none hidden before its mapping was read is taken for
    // shown.
    qxFollowWindowManager();
    m_mgr = new wxAuiManager(nullptr, wxAUI_MGR_DEFAULT);
    if (QxApplication* app = QxApplication::getApp())
        app->newFrameCreated(this);
    m_mgr->SetManagedWindow(this);
}

bool QxCommonFrame::Show(bool show)
{
    if (show && !IsShown())
        qxSizeBeforeFirstLayout(this);
    return FBCommonFrame::Show(show);
}

QxCommonFrame::~QxCommonFrame()
{
    m_mgr->UnInit();
    if (QxApplication* app = QxApplication::getApp())
        app->frameWillBeDeleted(this);
    delete m_mgr;
    m_mgr = nullptr;
}

void QxCommonFrame::addChartToolbarPane(wxAuiPaneInfo& pane, bool withSaveTool)
{
    auto* toolbar = new QxChartGeneralToolbar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    if (withSaveTool)
        toolbar->addSaveTool();
    toolbar->Realize();
    m_chartGeneralToolbar = toolbar;
    m_mgr->AddPane(toolbar, pane.Name("Chart_general").Caption(_("Open Save Charts")));
}

void QxCommonFrame::addProToolsPane(wxAuiPaneInfo& pane)
{
    auto* toolbar = new QxProToolsToolbar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    toolbar->Realize();
    m_proToolsToolbar = toolbar;
    m_mgr->AddPane(toolbar, pane.Name("Pro Tools").Caption(_("Pro Tools")));
}

void QxCommonFrame::addToolPanesRight()
{
    wxAuiPaneInfo chart;
    chart.ToolbarPane().Right();
    addChartToolbarPane(chart, false);
    wxAuiPaneInfo tools;
    tools.ToolbarPane().Right();
    addProToolsPane(tools);
}

bool QxCommonFrame::quoteEditorEnabled(const QxDatabase* current)
{
    return current && !current->isReadOnly();
}

bool QxCommonFrame::findStockIdeasEnabled() { return !QxIdeaFindingThread::exists(); }

void QxCommonFrame::OnActivate(wxActivateEvent&)
{
    // Gaining or losing activation alike renumbers the frame; not passed on.
    if (QxApplication* app = QxApplication::getApp())
        app->setActiveFrame(this);
}

void QxCommonFrame::OnClose(wxCloseEvent& event)
{
    QxApplication* app = QxApplication::getApp();
    // Closing the last window ends the program: what could not be written
    // is told first, and the user may stay.
    if (app && event.CanVeto() && app->isLastFrame(this) && !QxApplication::mayEndKeepingWork(this)) {
        event.Veto();
        return;
    }
    if (app && app->activeFrame() == this)
        app->setActiveFrame(nullptr);
    event.Skip(); // the framework's default close destroys the frame
}

// Commands of parts of the program not in this build (the stock idea
// finder) say so and open nothing.

namespace {

// The id of the one security the user chose; 0 when cancelled.
unsigned chooseSecurityId()
{
    // The picker is built over the current database, which a change under
    // way is about to replace: nothing is chosen until it is through.
    if (QxCommonFrame::databaseChangeUnderWay())
        return 0;
    QxSymbolSelectionDlg* dialog = QxSymbolSelectionDlg::get(true);
    if (dialog->ShowModal() != wxID_OK || dialog->getSelectedIds().empty())
        return 0;
    return dialog->getSelectedIds().front();
}

} // namespace

QxObjectSmartPtr<QxSecurity> QxCommonFrame::chooseSecurity()
{
    const unsigned id = chooseSecurityId();
    QxDatabase* database = qxCurrentDatabase();
    if (id == 0 || !database)
        return nullptr;
    return QxObjectSmartPtr<QxSecurity>(database->getSecurity(id));
}

void QxCommonFrame::OnNewChart(wxCommandEvent& event)
{
    if (againAfterDatabaseChange(event))
        return;
    QxObjectSmartPtr<QxSecurity> security = chooseSecurity();
    if (!security)
        return;
    const QxGlobalVars& globals = QxGlobalVars::get();
    QxChartView::createChartView(security.get(), Qx::eDaily, static_cast<Qx::QxPriceObjType>(globals.priceObjType),
                                 globals.defaultTemplate.get(), QxChartView::Opened(), this);
}

void QxCommonFrame::OnNewPnfChart(wxCommandEvent& event)
{
    if (againAfterDatabaseChange(event))
        return;
    if (QxObjectSmartPtr<QxSecurity> security = chooseSecurity())
        QxPointAndFigureView::create(security.get(), this);
}

void QxCommonFrame::OnOpenChart(wxCommandEvent&) { QxChartFrame::openChartFile(); }

void QxCommonFrame::OnPortfolios(wxCommandEvent&) { QxPortfolioManagerFrame::showFrame(); }

void QxCommonFrame::OnAlerts(wxCommandEvent&) { QxAlertMgrFrame::showFrame(); }

void QxCommonFrame::OnGateway(wxCommandEvent&)
{
    QxGatewayFrame* gateway = QxGatewayFrame::instance();
    if (!gateway)
        gateway = new QxGatewayFrame(); // remembers itself as the home frame
    gateway->Raise();
    gateway->SetFocus();
}

void QxCommonFrame::OnPreferences(wxCommandEvent&)
{
    QxPreferencesDlg dialog(this);
    dialog.ShowModal();
}

void QxCommonFrame::OnCloseView(wxCommandEvent&) { Close(false); }

bool QxCommonFrame::mayCloseAll(const std::vector<QxCommonFrame*>& frames, wxWindow* parent)
{
    std::vector<QxCommonFrame*> unsaved;
    wxString list;
    for (QxCommonFrame* frame : frames) {
        const wxString work = frame->unsavedWork();
        if (work.empty())
            continue;
        unsaved.push_back(frame);
        list << "\n    " << work;
    }
    // One question rather than one per window: quitting with five charts
    // open should not take five answers.
    if (unsaved.size() >= 2) {
        const wxString question = wxString::Format(
            _("%u windows have changes that are not saved:\n%s\n\nSave them?"), unsigned(unsaved.size()), list);
        switch (qxAskYesNoCancel(question, parent)) {
        case QxAnswer::Yes:
            for (QxCommonFrame* frame : unsaved) {
                // Each window in front while its work is saved, so that the
                // dialog its save opens stands over it, in front.
                qxBringToFront(frame);
                if (!frame->saveWork())
                    return false;
            }
            break;
        case QxAnswer::No:
            break;
        default:
            return false;
        }
    }
    // Those answered for together are not asked again one by one.
    const bool answered = unsaved.size() >= 2;
    for (QxCommonFrame* frame : frames) {
        if (answered && std::find(unsaved.begin(), unsaved.end(), frame) != unsaved.end())
            continue;
        if (!frame->mayEndProgram())
            return false;
    }
    return true;
}

void QxCommonFrame::OnExit(wxCommandEvent&)
{
    // A copy: answering a question may close windows.
    const wxWindowList windows = wxTopLevelWindows;
    std::vector<QxCommonFrame*> frames;
    for (wxWindow* window : windows)
        if (auto* frame = dynamic_cast<QxCommonFrame*>(window); frame && !wxPendingDelete.Member(frame))
            frames.push_back(frame);
    if (!mayCloseAll(frames, this))
        return;
    if (!QxApplication::mayEndKeepingWork(this))
        return;
    if (wxTheApp)
        wxTheApp->Exit();
}

void QxCommonFrame::OnQuoteEditor(wxCommandEvent&)
{
    if (const unsigned id = chooseSecurityId())
        DlgPriceHistory::showFor(id, this);
}

void QxCommonFrame::OnUpdateQuoteEditor(wxUpdateUIEvent& event)
{
    event.Enable(quoteEditorEnabled(qxCurrentDatabase()));
}

void QxCommonFrame::OnDatabaseInfo(wxCommandEvent&)
{
    QxDatabaseInfoDlg dialog(this);
    dialog.ShowModal();
}

void QxCommonFrame::OnChangeDatabase(wxCommandEvent&)
{
    // What waits for prices opens nothing while the user is asked, and
    // nothing of a database left.
    QxPricesWait::DatabaseQuestion asking;
    QxDataSelectorDlg dialog(this);
    // Stored for the next start only once it replaced the open one.
    dialog.setStoreOnOk(false);
    dialog.ShowModal();
    QxObjectSmartPtr<QxDatabase> database = dialog.database(); // null when cancelled or nothing opened
    if (database && replaceDatabase(database))
        dialog.storeChoice();
}

namespace {

// Frames made for securities of the database they were opened over: charts
// and point-and-figure charts, idea-finder reports and tester reports.
bool showsSecuritiesOfItsDatabase(const wxWindow* frame)
{
    return dynamic_cast<const QxChildFrameForMenuTrick*>(frame) ||
           dynamic_cast<const QxIdeaFinderReportFrame*>(frame) ||
           dynamic_cast<const QxSimpleSystemTestReportView*>(frame);
}

// Finishes a change of database once the frames closed for it are deleted.
// Security ids belong to one database, and the calculation cache knows a
// security by its id: while a closed chart still holds its calculator, a
// security of the new database with the same id would be shown its prices.
class QxDatabaseSwitch {
public:
    QxDatabaseSwitch(QxObjectSmartPtr<QxDatabase> database, std::vector<const wxObject*> closing)
        : m_database(std::move(database)), m_closing(std::move(closing))
    {
    }

    void start()
    {
        if (wxTheApp && !m_closing.empty()) {
            s_underWay = this;
            wxTheApp->Bind(wxEVT_IDLE, &QxDatabaseSwitch::onIdle, this);
        } else {
            finish();
        }
    }

    // The change that has begun and is not through; null when none is.
    static QxDatabaseSwitch* underWay() { return s_underWay; }
    // Runs once the change is through, after everything it does.
    void then(std::function<void()> next) { m_then.push_back(std::move(next)); }

    bool portfolios = false;
    wxPoint portfoliosAt;
    bool alerts = false;
    wxPoint alertsAt;

private:
    void onIdle(wxIdleEvent& event)
    {
        // The application's idle comes before the deletion of the round.
        for (const wxObject* closing : m_closing)
            if (wxPendingDelete.Member(closing)) {
                event.RequestMore();
                return;
            }
        wxTheApp->Unbind(wxEVT_IDLE, &QxDatabaseSwitch::onIdle, this);
        finish();
    }

    void finish()
    {
        if (QxApplication* app = QxApplication::getApp())
            app->changeDatabase(m_database);
        // Built again over the new database when next needed.
        QxSymbolSelectionDlg::destroy();
        // Ids of the other database: the next idea finder would add other securities.
        lastFindingSecurityIds().clear();
        if (QxAlertMgr* mgr = QxAlertMgr::existing())
            mgr->databaseChanged(m_database.get());
        if (portfolios)
            (new QxPortfolioManagerFrame())->Move(portfoliosAt);
        if (alerts)
            QxAlertMgrFrame::showFrame()->Move(alertsAt);
        if (s_underWay == this)
            s_underWay = nullptr;
        const std::vector<std::function<void()>> next = std::move(m_then);
        delete this;
        for (const std::function<void()>& step : next)
            step();
    }

    static inline QxDatabaseSwitch* s_underWay = nullptr;
    QxObjectSmartPtr<QxDatabase> m_database;
    std::vector<const wxObject*> m_closing;
    std::vector<std::function<void()>> m_then;
};

} // namespace

bool QxCommonFrame::databaseChangeUnderWay() { return QxDatabaseSwitch::underWay() != nullptr; }

bool QxCommonFrame::againAfterDatabaseChange(const wxCommandEvent& event)
{
    QxDatabaseSwitch* change = QxDatabaseSwitch::underWay();
    if (!change)
        return false;
    // Given back to the frame's queue, not run from the change's own idle
    // handler: the command opens a modal dialog. A frame the change closed
    // meanwhile asks nothing any more.
    wxWeakRef<QxCommonFrame> frame(this);
    const int command = event.GetId();
    change->then([frame, command] {
        if (!frame || frame->IsBeingDeleted() || wxPendingDelete.Member(frame.get()))
            return;
        auto* again = new wxCommandEvent(wxEVT_MENU, command);
        again->SetEventObject(frame.get());
        frame->GetEventHandler()->QueueEvent(again);
    });
    return true;
}

bool QxCommonFrame::replaceDatabase(QxObjectSmartPtr<QxDatabase> database)
{
    if (!database)
        return false;
    // What shows a security of the old database closes first, each frame
    // asking where a change would be lost; a frame the user keeps keeps the
    // old database too.
    const wxWindowList windows = wxTopLevelWindows;
    std::vector<QxCommonFrame*> closing;
    for (wxWindow* window : windows) {
        auto* frame = dynamic_cast<QxCommonFrame*>(window);
        if (frame && !wxPendingDelete.Member(frame) && showsSecuritiesOfItsDatabase(frame))
            closing.push_back(frame);
    }
    if (!mayCloseAll(closing, qxActiveFrame()))
        return false;
    // A scan works on ids of the old database.
    QxIdeaFindingThread::stopAllAndWait();
    // What waits for prices of the old database opens nothing over the new one.
    QxPricesWait::databaseLeft(qxCurrentDatabase());
    std::vector<const wxObject*> gone(closing.begin(), closing.end());
    for (QxCommonFrame* frame : closing)
        frame->Destroy();

    // The manager frames are built again from their stored keys.
    QxPortfolioManagerFrame* portfolios = QxPortfolioManagerFrame::instance();
    if (portfolios && wxPendingDelete.Member(portfolios))
        portfolios = nullptr;
    QxAlertMgrFrame* alerts = QxAlertMgrFrame::instance();
    if (alerts && wxPendingDelete.Member(alerts))
        alerts = nullptr;
    if (portfolios)
        gone.push_back(portfolios);
    if (alerts)
        gone.push_back(alerts);
    auto* change = new QxDatabaseSwitch(database, gone);
    if (portfolios) {
        change->portfolios = true;
        change->portfoliosAt = portfolios->GetPosition();
        portfolios->Destroy();
    }
    if (alerts) {
        change->alerts = true;
        change->alertsAt = alerts->GetPosition();
        alerts->Destroy();
    }
    change->start();
    return true;
}

void QxCommonFrame::OnFindStockIdeas(wxCommandEvent&)
{
    auto* view = new QxIdeaFinderReportView();
    if (findStockIdeas(view) == eCancelledByUser)
        delete view; // it never got its window
}

void QxCommonFrame::OnUpdateFindStockIdeas(wxUpdateUIEvent& event) { event.Enable(findStockIdeasEnabled()); }

void QxCommonFrame::OnSystemTester(wxCommandEvent&) { runSimpleSystemTest(); }

void QxCommonFrame::OnTradingSystems(wxCommandEvent&)
{
    DlgSystemManager dlg(this, false);
    dlg.ShowModal();
}

void QxCommonFrame::OnHelp(wxCommandEvent&) { QxUtils::showHelp(); }

void QxCommonFrame::OnIndicatorsHelp(wxCommandEvent&) { QxUtils::showIndicatorHelp(); }

void QxCommonFrame::OnCheckForUpdate(wxCommandEvent&)
{
    QxUpdateCheck::run(false); // reports its outcome, also when no update exists
}

void QxCommonFrame::OnAbout(wxCommandEvent&)
{
    QxAboutBox dialog(this);
    dialog.ShowModal();
}
