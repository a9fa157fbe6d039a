#include "chartframe/QxPortfolioToolbar.h"

#include "chartframe/QxToolbarTool.h"

#include <wx/artprov.h>

#include <cstring>

QxPortfolioToolbar::QxPortfolioToolbar(wxWindow* parent, wxWindowID, const wxPoint& pos,
                                       const wxSize& size, long)
    : wxAuiToolBar(parent, wxID_ANY, pos, wxDefaultSize, wxAUI_TB_HORZ_TEXT),
      m_bitmapSize(qxToolBitmapSize(size)), m_alertArtId(alertArtId(waitingAlerts()))
{
    qxAddTool(this, m_bitmapSize, 30001, "Portfolios and Watchlists", "QxART_portfolio",
              "Portfolios and Watchlists\nCtrl+Shift+P", wxITEM_NORMAL, false);
    qxAddTool(this, m_bitmapSize, 30002, "Manage Alerts                  ", m_alertArtId,
              "Manage Alerts\nCtrl+Shift+A", wxITEM_NORMAL, false);
    QxAlertMgr::get()->addAlertReactor(this);
}

QxPortfolioToolbar::~QxPortfolioToolbar()
{
    // The manager may already be gone at exit; never create one here.
    if (QxAlertMgr* mgr = QxAlertMgr::existing())
        mgr->removeAlertReactor(this);
}

unsigned QxPortfolioToolbar::waitingAlerts()
{
    const int waiting = QxAlertMgr::get()->numNewAlerts();
    return waiting > 0 ? static_cast<unsigned>(waiting) : 0;
}

const char* QxPortfolioToolbar::alertArtId(unsigned waitingAlerts)
{
    return waitingAlerts > 0 ? "QxART_alert_of_alerts" : "QxART_alert";
}

void QxPortfolioToolbar::updateAlertIcon()
{
    // Alerts come one by one as they fire or are read from the file: the
    // icon is made again only when it changes.
    const char* artId = alertArtId(waitingAlerts());
    if (std::strcmp(artId, m_alertArtId) == 0)
        return;
    m_alertArtId = artId;
    SetToolBitmap(30002, wxArtProvider::GetBitmap(m_alertArtId, wxART_OTHER, m_bitmapSize));
    Refresh(true);
}
