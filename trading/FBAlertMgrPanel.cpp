/*
 * Builds the alert manager's layout: a notebook whose Alerts page, selected first, and Alert
 * Settings page each hold a toolbar of two tools above a virtual report list. Tool clicks, tool
 * update-UI requests and list activation, selection and size events are bound to virtual handlers
 * that only skip the event, so a subclass supplies the behaviour by overriding them. The
 * destructor unbinds exactly the handlers that the constructor bound.
 */
#include "trading/FBAlertMgrPanel.h"

#include <wx/artprov.h>
#include <wx/sizer.h>

namespace {

// A page of the notebook: a toolbar above a report list.
wxPanel* makePage(wxNotebook* notebook, wxToolBar*& tools, QxVirtualListCtrl*& list)
{
    auto* page = new wxPanel(notebook, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // tools and list are written through the reference arguments so the caller can keep its own
    // pointers to them.
    tools = new wxToolBar(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_TEXT);
    sizer->Add(tools, 0, wxEXPAND, 5);
    // Rows are kept in order of their first column by the code that holds
    // them: the GTK list does not sort itself.
    list = new QxVirtualListCtrl(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    sizer->Add(list, 1, wxEXPAND, 5);
    page->SetSizer(sizer);
    return page;
}

void addTool(wxToolBar* tools, int id, const wxString& label, const char* art, const wxString& help)
{
    // Each tool gets a 16 by 16 bitmap from the art provider for the given art id, and help
    // becomes its short help.
    tools->AddTool(id, label, wxArtProvider::GetBitmap(art, "wxART_OTHER_C", wxSize(16, 16)), help);
}

} // namespace

FBAlertMgrPanel::FBAlertMgrPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY);
    top->Add(m_notebook, 1, wxEXPAND, 5);

    wxPanel* alerts = makePage(m_notebook, m_alertsTools, m_alertsList);
    addTool(m_alertsTools, ID_MARK_UNREAD, _("Mark Unread"), "QxART_alert_unseen", _("Mark selected alerts as unread"));
    addTool(m_alertsTools, ID_DELETE_ALERTS, _("Delete"), "QxART_alert_unset", _("Delete selected alerts"));
    // Realize must follow the last AddTool for the toolbar to show its tools.
    m_alertsTools->Realize();
    // true selects the Alerts page; the settings page is added unselected.
    m_notebook->AddPage(alerts, _("Alerts"), true);

    wxPanel* settings = makePage(m_notebook, m_settingsTools, m_settingsList);
    addTool(m_settingsTools, ID_SET_ALERT, _("Set Alert"), "QxART_alert", _("Set a new alert"));
    addTool(m_settingsTools, ID_REMOVE_SETTING, _("Remove Setting"), "QxART_alert_unset",
            _("Delete selected alert settings"));
    m_settingsTools->Realize();
    m_notebook->AddPage(settings, _("Alert Settings"), false);

    SetSizer(top);
    Layout();

    // Tool and update-UI events are bound on the toolbar with the tool's id, so each handler hears
    // only its own tool.
    m_alertsTools->Bind(wxEVT_TOOL, &FBAlertMgrPanel::onMarkUnread, this, ID_MARK_UNREAD);
    m_alertsTools->Bind(wxEVT_UPDATE_UI, &FBAlertMgrPanel::onMarkUnreadUpdate, this, ID_MARK_UNREAD);
    m_alertsTools->Bind(wxEVT_TOOL, &FBAlertMgrPanel::onDeleteAlerts, this, ID_DELETE_ALERTS);
    m_alertsTools->Bind(wxEVT_UPDATE_UI, &FBAlertMgrPanel::onDeleteAlertsUpdate, this, ID_DELETE_ALERTS);
    // List events are bound on the list itself, so each handler hears only its own list.
    m_alertsList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &FBAlertMgrPanel::onAlertActivated, this);
    m_alertsList->Bind(wxEVT_LIST_ITEM_SELECTED, &FBAlertMgrPanel::onAlertSelected, this);
    m_alertsList->Bind(wxEVT_SIZE, &FBAlertMgrPanel::onAlertsListSize, this);
    m_settingsTools->Bind(wxEVT_TOOL, &FBAlertMgrPanel::onSetAlert, this, ID_SET_ALERT);
    m_settingsTools->Bind(wxEVT_TOOL, &FBAlertMgrPanel::onRemoveSetting, this, ID_REMOVE_SETTING);
    m_settingsTools->Bind(wxEVT_UPDATE_UI, &FBAlertMgrPanel::onRemoveSettingUpdate, this, ID_REMOVE_SETTING);
    m_settingsList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &FBAlertMgrPanel::onSettingActivated, this);
    m_settingsList->Bind(wxEVT_SIZE, &FBAlertMgrPanel::onSettingsListSize, this);
}

FBAlertMgrPanel::~FBAlertMgrPanel()
{
    // Unbind removes a handler only when given the same event type, handler, object and id as its
    // Bind, so each Bind in the constructor is matched here.
    m_alertsTools->Unbind(wxEVT_TOOL, &FBAlertMgrPanel::onMarkUnread, this, ID_MARK_UNREAD);
    m_alertsTools->Unbind(wxEVT_UPDATE_UI, &FBAlertMgrPanel::onMarkUnreadUpdate, this, ID_MARK_UNREAD);
    m_alertsTools->Unbind(wxEVT_TOOL, &FBAlertMgrPanel::onDeleteAlerts, this, ID_DELETE_ALERTS);
    m_alertsTools->Unbind(wxEVT_UPDATE_UI, &FBAlertMgrPanel::onDeleteAlertsUpdate, this, ID_DELETE_ALERTS);
    m_alertsList->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &FBAlertMgrPanel::onAlertActivated, this);
    m_alertsList->Unbind(wxEVT_LIST_ITEM_SELECTED, &FBAlertMgrPanel::onAlertSelected, this);
    m_alertsList->Unbind(wxEVT_SIZE, &FBAlertMgrPanel::onAlertsListSize, this);
    m_settingsTools->Unbind(wxEVT_TOOL, &FBAlertMgrPanel::onSetAlert, this, ID_SET_ALERT);
    m_settingsTools->Unbind(wxEVT_TOOL, &FBAlertMgrPanel::onRemoveSetting, this, ID_REMOVE_SETTING);
    m_settingsTools->Unbind(wxEVT_UPDATE_UI, &FBAlertMgrPanel::onRemoveSettingUpdate, this, ID_REMOVE_SETTING);
    m_settingsList->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &FBAlertMgrPanel::onSettingActivated, this);
    m_settingsList->Unbind(wxEVT_SIZE, &FBAlertMgrPanel::onSettingsListSize, this);
}
