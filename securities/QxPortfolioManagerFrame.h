#pragma once
// The portfolio manager's top-level window; at most one is open.
#include "app/QxCommonFrame.h"
#include "core/platform/QxRememberedSize.h"

#include <wx/timer.h>

class QxPortfolioView;

class QxPortfolioManagerFrame : public QxCommonFrame {
public:
    QxPortfolioManagerFrame();
    ~QxPortfolioManagerFrame() override;

    // The open frame, or null.
    static QxPortfolioManagerFrame* instance() { return s_instance; }
    // Opens the frame when none is open, then gives it the focus.
    static QxPortfolioManagerFrame* showFrame();

    QxPortfolioView* view() const { return m_view; }

    // The status bar's line about the window's background price updates
    // that failed (the security and what happened); empty, and the status
    // bar hidden, while none has.
    wxString downloadFailureLine() const { return m_failureLine; }
    // How often the window looks whether the downloads it waits for ended.
    static constexpr int kDownloadPollMs = 200;

    // Changes the window could not save are lost when it goes: it asks
    // first (save them now, lose them, or stay).
    bool mayEndProgram() override { return mayCloseKeepingWork(); }

protected:
    void OnClose(wxCloseEvent& event) override;

private:
    bool mayCloseKeepingWork();
    void onSize(wxSizeEvent& event);
    void onDownloadTimer(wxTimerEvent& event);
    // Follows the downloads of the view's prices and tells those that failed.
    void followDownloads();
    // Shows in the status bar how far a long read is, or else the failure
    // line; hidden when there is nothing to say.
    void showStatus();

    static inline QxPortfolioManagerFrame* s_instance = nullptr;
    QxPortfolioView* m_view = nullptr;
    QxRememberedSize m_placement;
    wxTimer m_downloadTimer;
    wxString m_failureLine;
};
