#include "securities/QxPortfolioManagerFrame.h"

#include "app/QxGlobalVars.h"
#include "core/QxDownloadOutcome.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "securities/QxPortfolioView.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <iterator>
#include <vector>

QxPortfolioManagerFrame::QxPortfolioManagerFrame()
    : QxCommonFrame(nullptr, wxID_ANY, qxProgramTitle() + _(" [Portfolio & Watchlist]")),
      m_placement(QxGlobalVars::get().portfolioMgrFrameSize, nullptr)
{
    Freeze();
    SetIcons(wxArtProvider::GetIconBundle("QxArt_portfolio_app_icon", "wxART_OTHER_C"));
    if (GetStatusBar())
        GetStatusBar()->Hide();
    const wxSize stored = QxGlobalVars::get().portfolioMgrFrameSize;
    m_placement.attach(this);
    s_instance = this;

    addToolPanesRight();

    m_view = new QxPortfolioView(this);
    // A failed background update is told in the status bar, not in a box
    // that would interrupt whatever the user does.
    m_downloadTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &QxPortfolioManagerFrame::onDownloadTimer, this, m_downloadTimer.GetId());
    m_view->prices().setDownloadListener([this] { followDownloads(); });
    m_view->setLoadingListener([this] { showStatus(); });
    followDownloads(); // the view asked for its first prices as it was made
    auiManager().AddPane(m_view, wxAuiPaneInfo().Name("portfolios").CenterPane().PaneBorder(false));
    auiManager().Update();
    // Until the user gives it a size of their own, the frame is as large as
    // its texts and tools need, within the screen.
    if (stored.x <= 0 || stored.y <= 0) {
        const wxSize needed = m_view->fittingSize() + (GetSize() - m_view->GetSize());
        const wxRect screen = wxDisplay(static_cast<wxWindow*>(this)).GetClientArea();
        SetSize(wxSize(std::min(needed.x, screen.width), std::min(needed.y, screen.height)));
        Layout();
        m_placement.sized(GetSize());
    }
    Bind(wxEVT_SIZE, &QxPortfolioManagerFrame::onSize, this);
    Thaw();
    Show();
}

QxPortfolioManagerFrame::~QxPortfolioManagerFrame()
{
    m_downloadTimer.Stop();
    if (m_view) {
        m_view->prices().setDownloadListener(nullptr);
        m_view->setLoadingListener(nullptr);
    }
    if (s_instance == this)
        s_instance = nullptr;
}

void QxPortfolioManagerFrame::onDownloadTimer(wxTimerEvent&)
{
    if (m_view)
        m_view->prices().checkDownloads();
    followDownloads();
}

void QxPortfolioManagerFrame::followDownloads()
{
    if (!m_view)
        return;
    const QxPortfolioPriceFeed& feed = m_view->prices();
    if (feed.awaitingDownloads() != m_downloadTimer.IsRunning()) {
        if (feed.awaitingDownloads())
            m_downloadTimer.Start(kDownloadPollMs);
        else
            m_downloadTimer.Stop();
    }
    // The one that failed last, and how many more.
    const auto& failed = feed.failedDownloads();
    wxString line;
    if (!failed.empty()) {
        auto latest = failed.find(feed.latestFailure());
        if (latest == failed.end())
            latest = std::prev(failed.end());
        line = qxDownloadFailureText(latest->second.ticker, latest->second.outcome);
        if (failed.size() > 1)
            line << " "
                 << wxString::Format(wxPLURAL("%zu more security could not be updated either.",
                                              "%zu more securities could not be updated either.", failed.size() - 1),
                                     failed.size() - 1);
    }
    if (line == m_failureLine)
        return;
    m_failureLine = line;
    showStatus();
}

void QxPortfolioManagerFrame::showStatus()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar || !m_view)
        return;
    // How far a long read of the files is comes before what failed.
    const wxString line = m_view->loading() ? m_view->loadingText() : m_failureLine;
    bar->SetStatusText(line);
    if (bar->IsShown() != !line.empty()) {
        bar->Show(!line.empty());
        SendSizeEvent();
    }
}

void QxPortfolioManagerFrame::onSize(wxSizeEvent& event)
{
    m_placement.sized(event.GetSize());
    event.Skip();
}

void QxPortfolioManagerFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !mayCloseKeepingWork()) {
        event.Veto();
        return;
    }
    QxCommonFrame::OnClose(event);
}

bool QxPortfolioManagerFrame::mayCloseKeepingWork()
{
    if (!m_view)
        return true;
    QxPortfolioBook& book = m_view->book();
    {
        // A write that fails again was told when it first failed; the
        // question below names what would be lost and why, so the user is
        // not shown the failure once more before it.
        QxUserNoticeCapture told;
        book.retryFailedWrites();
    }
    const wxString unsaved = book.unsavedText();
    if (unsaved.empty())
        return true;
    // Each file another program changed is named with the name it will be
    // kept under, so that the user knows where to find what it held.
    wxString keptAside;
    for (const wxString& path : book.filesChangedElsewhere())
        keptAside << " "
                  << wxString::Format(_("What another program wrote to \"%s\" is kept beside them, as it was, as "
                                        "\"%s\"."),
                                      wxFileName(path).GetFullName(),
                                      wxFileName(qxChangedFileAsideName(path)).GetFullName());
    const wxString question = wxString::Format(
        _("Changes made in the Portfolio & Watchlist window are not saved:\n\n%s\n\nThey are lost if the window "
          "closes now. Save them?%s\n\nNo closes it without them; Cancel keeps it open."),
        unsaved, keptAside);
    switch (qxAskYesNoCancel(question, this)) {
    case QxAnswer::Yes: {
        std::vector<wxString> keptAs;
        return book.saveKeepingOtherFiles(&keptAs); // a failure has been told: the window stays
    }
    case QxAnswer::No:
        return true;
    default:
        return false;
    }
}

QxPortfolioManagerFrame* QxPortfolioManagerFrame::showFrame()
{
    if (!s_instance)
        new QxPortfolioManagerFrame();
    s_instance->Raise();
    s_instance->SetFocus();
    return s_instance;
}
