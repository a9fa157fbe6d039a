/*
 * Shows a simple system test report, held as an HTML string, in a web view when one is enabled and
 * available, and otherwise in a plain HTML window. Links on the page are never followed. Every
 * navigation goes through allowNavigation, which lets only the initial load of the page through
 * and turns the two command links into deferred calls to showChart or exportReport. m_pageLoaded
 * marks the end of that initial load: the web view sets it once the report's title appears, the
 * HTML window at once. The frame's size and maximized state go through m_placement into the global
 * settings.
 */
#include "trading/QxSimpleSystemTestReportView.h"

#include "core/QxCurrentDatabase.h"
#include "app/QxGlobalVars.h"
#include "chartview/QxChartView.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "core/QxXmlFile.h"
#include "core/platform/QxFileDialogExt.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/html/htmlwin.h>
#include <wx/stream.h>
#include <wx/webview.h>

namespace {

// The title the report page carries.
const char* const kReportTitle = "Trendoria Simple System Test Report";

void showError(const wxString& message, wxWindow* parent)
{
    qxShowError(message, parent);
}

} // namespace

QxSimpleSystemTestReportView::QxSimpleSystemTestReportView(unsigned securityId, Qx::QxPeriod period,
                                                           std::string report)
    : QxCommonFrame(nullptr, wxID_ANY, qxProgramTitle() + _(" [Simple System Test Report]")),
      m_securityId(securityId), m_period(period), m_report(std::move(report)),
      m_placement(QxGlobalVars::get().simpleSystemTestReportFrameSize,
                  &QxGlobalVars::get().simpleSystemTestReportFrameIsMaximized)
{
    // Frozen while the panes and the view are added, so the frame does not paint half built.
    Freeze();
    SetIcons(wxArtProvider::GetIconBundle("QxArt_simple_system_test_report", "wxART_OTHER_C"));
    m_placement.attach(this);

    wxAuiPaneInfo chart;
    chart.ToolbarPane().Top().Row(0);
    addChartToolbarPane(chart, false);
    wxAuiPaneInfo tools;
    tools.ToolbarPane().Top().Row(0).Position(1);
    addProToolsPane(tools);
    // An empty handler takes context menu events, so the frame shows none.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});

    // The report is held as UTF-8 bytes.
    const wxString page = wxString::FromUTF8(m_report.data(), m_report.size());
    wxWindow* view = nullptr;
    // Falls back to the HTML window when web views are switched off, or the default backend is
    // missing, or no view was made; m_webView is null then.
    if (s_webViewEnabled && wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) {
        m_webView = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, wxDefaultSize,
                                   wxWebViewBackendDefault, 0);
    }
    if (m_webView) {
        m_webView->EnableContextMenu(false);
        // Bound before SetPage, so the navigation of the initial load already goes through
        // allowNavigation.
        m_webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &QxSimpleSystemTestReportView::onNavigating, this);
        m_webView->Bind(wxEVT_WEBVIEW_LOADED, &QxSimpleSystemTestReportView::onLoaded, this);
        m_webView->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &QxSimpleSystemTestReportView::onTitleChanged, this);
        m_webView->SetPage(page, wxString());
        view = m_webView;
    } else {
        m_htmlWindow = new wxHtmlWindow(this, wxID_ANY);
        m_htmlWindow->SetPage(page);
        m_htmlWindow->Bind(wxEVT_HTML_LINK_CLICKED, &QxSimpleSystemTestReportView::onHtmlLink, this);
        // The HTML window takes its page at once, so no later load has to be waited for.
        m_pageLoaded = true;
        view = m_htmlWindow;
    }
    auiManager().AddPane(view, wxAuiPaneInfo().Name("Report View").CenterPane().PaneBorder(false));
    auiManager().Update();
    Thaw();
}

QxSimpleSystemTestReportView::~QxSimpleSystemTestReportView()
{
    // The handlers are removed from the child views before the frame goes, so events those
    // children send while being destroyed do not reach a frame that is partly gone.
    if (m_webView) {
        m_webView->Unbind(wxEVT_WEBVIEW_NAVIGATING, &QxSimpleSystemTestReportView::onNavigating, this);
        m_webView->Unbind(wxEVT_WEBVIEW_LOADED, &QxSimpleSystemTestReportView::onLoaded, this);
        m_webView->Unbind(wxEVT_WEBVIEW_TITLE_CHANGED, &QxSimpleSystemTestReportView::onTitleChanged, this);
    }
    if (m_htmlWindow)
        m_htmlWindow->Unbind(wxEVT_HTML_LINK_CLICKED, &QxSimpleSystemTestReportView::onHtmlLink, this);
}

bool QxSimpleSystemTestReportView::allowNavigation(const wxString& url)
{
    // Loading the page itself arrives as a navigation to a blank or data
    // address; nothing after it leaves the page.
    if (!m_pageLoaded && (url.empty() || url == "about:blank" || url.StartsWith("data:")))
        return true;
    // Acted on once the engine has its answer, so a dialog or a new frame
    // does not open inside its callback.
    if (url == "command:ShowChart")
        CallAfter(&QxSimpleSystemTestReportView::showChart);
    else if (url == "command:ExportHTML")
        CallAfter(&QxSimpleSystemTestReportView::exportReport);
    // Everything else is vetoed, the two command links included; any other link does nothing.
    return false;
}

void QxSimpleSystemTestReportView::onNavigating(wxWebViewEvent& event)
{
    if (!allowNavigation(event.GetURL()))
        event.Veto();
}

void QxSimpleSystemTestReportView::onLoaded(wxWebViewEvent& event)
{
    // The engine loads a blank page of its own as well, in an order of its
    // own choosing, under the same address: the report is in once its title is.
    if (m_webView->GetCurrentTitle() == kReportTitle)
        m_pageLoaded = true;
    // Skipped so the web view's own handling still runs.
    event.Skip();
}

void QxSimpleSystemTestReportView::onTitleChanged(wxWebViewEvent& event)
{
    if (event.GetString() == kReportTitle)
        m_pageLoaded = true;
    event.Skip();
}

void QxSimpleSystemTestReportView::onHtmlLink(wxHtmlLinkEvent& event)
{
    // Not skipped: the window would otherwise follow the link.
    allowNavigation(event.GetLinkInfo().GetHref());
}

void QxSimpleSystemTestReportView::OnOpenChart(wxCommandEvent&) { showChart(); }

void QxSimpleSystemTestReportView::showChart()
{
    QxDatabase* database = qxCurrentDatabase();
    // A security id of 0 means the report names no security; without an open database there is no
    // chart either.
    if (m_securityId == 0 || !database)
        return;
    // A security deleted since the test gives no chart rather than an empty one.
    QxObjectSmartPtr<QxSecurity> security(database->getSecurity(m_securityId));
    if (!security)
        return;
    const QxGlobalVars& globals = QxGlobalVars::get();
    // Opened with the globally chosen price type and default template, with this frame as its
    // parent.
    QxChartView::createChartView(security.get(), m_period, static_cast<Qx::QxPriceObjType>(globals.priceObjType),
                                 globals.defaultTemplate.get(), QxChartView::Opened(), this);
}

void QxSimpleSystemTestReportView::exportReport()
{
    wxFileDialog dialog(this, _("Export Simple Test Report"), wxString(), "Test Report", _("HTML File (*.html)|*.html"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    const wxString path = qxChooseFile(dialog);
    // An empty path means the dialog was cancelled.
    if (path.empty())
        return;
    bool opened = false;
    // opened tells whether the writing callback ran at all, and that tells the two error messages
    // apart.
    const bool written = qxWriteFileReplacing(path, [this, &opened](wxOutputStream& out) {
        opened = true;
        return out.WriteAll(m_report.data(), m_report.size());
    });
    if (!opened)
        showError(_("An error occurred while opening file for write."), this);
    else if (!written)
        showError(_("An error occurred while writing the file. The report was not saved."), this);
}

void QxSimpleSystemTestReportView::OnSize(wxSizeEvent& event)
{
    // Records the new size for the frame's placement settings.
    m_placement.sized(event.GetSize());
    event.Skip();
}
