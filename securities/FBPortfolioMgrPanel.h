/*
 * Declares the base class of the portfolio manager's panel: fixed IDs for its tools, a constructor
 * that builds the controls, and one virtual handler per bound event. Each handler only calls Skip,
 * so a subclass overrides just the handlers it needs. The child windows and sizers stay reachable
 * through protected pointers, which lets the subclass fill and resize them.
 */
#pragma once
// Layout of the portfolio manager's panel: on the left the portfolio and
// watchlist lists under their toolbars, on the right the details area (which
// the panel fills with one tree at a time) under its toolbar, and the alert
// settings of the chosen security below it.
#include "ui/QxVirtualListCtrl.h"

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

class FBPortfolioMgrPanel : public wxPanel {
public:
    // The IDs are unique within the panel, and the constructor's bindings filter on them.
    // ID_SET_NEW_ALERT names a tool on both the details and the alerts toolbars.
    enum {
        ID_ADD_PORTFOLIO = 1000,
        ID_REMOVE_PORTFOLIO = 1001,
        ID_RENAME_PORTFOLIO = 1002,
        ID_ADD_WATCHLIST = 1003,
        ID_REMOVE_WATCHLIST = 1004,
        ID_RENAME_WATCHLIST = 1005,
        ID_ADD_TRANSACTION = 1006,
        ID_REMOVE_TRANSACTION = 1007,
        ID_SET_NEW_ALERT = 1008,
        ID_MANAGE_ALERTS = 1009,
        ID_REMOVE_ALERT_SETTING = 1010,
    };

    // The default size of 736x445 is only the starting size; the sizers lay the controls out from
    // there.
    FBPortfolioMgrPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(736, 445), long style = wxTAB_TRAVERSAL);
    ~FBPortfolioMgrPanel() override;

protected:
    // The panel itself (the gap between the columns).
    virtual void onMouseLeave(wxMouseEvent& event) { event.Skip(); }
    // Skip lets the event's default processing go on; for a command event it also lets the event
    // reach the parent window.
    virtual void onLeftDown(wxMouseEvent& event) { event.Skip(); }
    virtual void onLeftUp(wxMouseEvent& event) { event.Skip(); }
    virtual void onMouseMotion(wxMouseEvent& event) { event.Skip(); }
    // Portfolio toolbar and list.
    virtual void onAddPortfolio(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemovePortfolio(wxCommandEvent& event) { event.Skip(); }
    // An update handler left as it is changes nothing, so its tool keeps its current enabled
    // state.
    virtual void onRemovePortfolioUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void onRenamePortfolio(wxCommandEvent& event) { event.Skip(); }
    virtual void onRenamePortfolioUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    // Focus events do not travel to the parent; skipping leaves the list's own focus handling
    // intact.
    virtual void onPortfolioKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void onPortfolioBeginLabelEdit(wxListEvent& event) { event.Skip(); }
    virtual void onPortfolioColClick(wxListEvent& event) { event.Skip(); }
    virtual void onPortfolioEndLabelEdit(wxListEvent& event) { event.Skip(); }
    virtual void onPortfolioDeselected(wxListEvent& event) { event.Skip(); }
    virtual void onPortfolioSelected(wxListEvent& event) { event.Skip(); }
    virtual void onPortfolioSetFocus(wxFocusEvent& event) { event.Skip(); }
    // Skipping the size event lets the list still do its own layout after a subclass's handler
    // runs.
    virtual void onPortfolioListSize(wxSizeEvent& event) { event.Skip(); }
    // Watchlist toolbar and list.
    virtual void onAddWatchlist(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveWatchlist(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveWatchlistUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void onRenameWatchlist(wxCommandEvent& event) { event.Skip(); }
    virtual void onRenameWatchlistUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void onWatchlistKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void onWatchlistColClick(wxListEvent& event) { event.Skip(); }
    virtual void onWatchlistEndLabelEdit(wxListEvent& event) { event.Skip(); }
    virtual void onWatchlistDeselected(wxListEvent& event) { event.Skip(); }
    virtual void onWatchlistSelected(wxListEvent& event) { event.Skip(); }
    virtual void onWatchlistSetFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void onWatchlistListSize(wxSizeEvent& event) { event.Skip(); }
    // Details and alerts toolbars, alert list.
    virtual void onAddTransaction(wxCommandEvent& event) { event.Skip(); }
    virtual void onAddTransactionUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void onRemoveTransaction(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveTransactionUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void onSetNewAlert(wxCommandEvent& event) { event.Skip(); }
    virtual void onSetNewAlertUpdate(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void onManageAlerts(wxCommandEvent& event) { event.Skip(); }
    virtual void onAlertListSize(wxSizeEvent& event) { event.Skip(); }
    // Called for the dropdown arrow of ID_SET_NEW_ALERT on either toolbar.
    virtual void onQuickAlertMenu(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveAlertSetting(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveAlertSettingUpdate(wxUpdateUIEvent& event) { event.Skip(); }

    // The windows here belong to the panel as their parent, and the inner sizers belong to the
    // sizer they were added to.
    wxBoxSizer* m_leftSizer;
    wxToolBar* m_portfolioTools;
    // Virtual: the panel keeps the rows.
    QxVirtualListCtrl* m_portfolioList;
    wxToolBar* m_watchlistTools;
    QxVirtualListCtrl* m_watchlistList;
    wxBoxSizer* m_rightSizer;
    wxToolBar* m_detailsTools;
    // Empty at construction; it is there for the subclass to fill.
    wxBoxSizer* m_detailsSizer;
    wxStaticText* m_alertsLabel;
    // Unlike the two virtual lists, this one stores its own rows and sorts them ascending.
    wxListCtrl* m_alertList;
    wxToolBar* m_alertTools;
};
