/*
 * Shows, in a two-column list, the alert settings of one security with the date of each one's
 * latest alert, and keeps it current as a setting and alert reactor of QxAlertMgr. showSettingsOf
 * picks the security and fills the rows; the manager's callbacks then add, redraw or delete rows
 * only when they concern that security. Each row's item data is its setting's pointer, and rowOf
 * finds rows by scanning it. The same object builds the quick menu of settings to attach to a
 * security, and removes the selected setting through the manager with m_removing set, so the
 * manager's callback does not delete a second row.
 */
#include "securities/QxPortfolioAlerts.h"

#include "core/QxSecurityKey.h"
#include "core/QxTime.h"
#include "trading/QxAlertMgrPanel.h"
#include "trading/QxAlertSettingsDlg.h"
#include "ui/QxCellTips.h"
#include "ui/QxMessages.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <iterator>
#include <set>

namespace {

bool sameSecurity(const QxSecurity* a, const QxSecurity* b)
{
    // Equal pointers, two nulls included, match at once. One null never matches; otherwise
    // compareSecurities decides.
    return a == b || (a && b && compareSecurities(a, b) == 0);
}

// The date of the pair's latest alert (the entry before the marker), or
// nothing when it has none.
wxString lastOccurredText(QxSecurity* security, QxAlertSetting* setting)
{
    const QxAlertList* alerts = QxAlertMgr::get()->alertsOf(security, setting);
    if (!alerts || alerts->size() < 2)
        return wxString();
    // With alerts {t1, t2, marker}, prev(end, 2) is t2. A latest time of 0 shows nothing.
    const int64_t latest = std::prev(alerts->end(), 2)->first;
    return latest == 0 ? wxString() : formatTimestamp(latest, "%x");
}

// -1 when no row is selected.
long selectedRow(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

} // namespace

QxPortfolioAlerts::QxPortfolioAlerts(wxListCtrl* list, wxStaticText* label, int newAlertId)
    : m_list(list), m_label(label), m_newAlertId(newAlertId)
{
    m_list->AppendColumn(_("Alert Setting"));
    m_list->AppendColumn(_("Last occurred on"));
    // The rule with why it is not evaluated is longer than its column.
    qxShowCutCellsWhole(m_list);
    QxAlertMgr* alerts = QxAlertMgr::get();
    alerts->addAlertSettingReactor(this);
    alerts->addAlertReactor(this);
}

QxPortfolioAlerts::~QxPortfolioAlerts()
{
    // At exit the manager has saved and emptied itself; it is not made again.
    if (QxAlertMgr* alerts = QxAlertMgr::existing()) {
        alerts->removeAlertSettingReactor(this);
        alerts->removeAlertReactor(this);
    }
}

bool QxPortfolioAlerts::isListed(const QxSecurity* security) const
{
    // False while no security is shown, whatever is asked.
    return m_security && sameSecurity(security, m_security.get());
}

void QxPortfolioAlerts::clearRows()
{
    m_list->DeleteAllItems();
    m_rowSettings.clear();
}

void QxPortfolioAlerts::showSettingsOf(QxSecurity* security)
{
    // Showing the security already listed keeps its rows; null clears them and resets the label.
    if (security && isListed(security))
        return;
    clearRows();
    m_security = security;
    if (!security) {
        m_label->SetLabel(_("Alerts"));
        return;
    }
    m_label->SetLabel(_("Alert settings of ") + wxString::FromUTF8(security->ticker()));
    // The label's length changed, so its sizer lays out again.
    if (wxSizer* sizer = m_label->GetContainingSizer())
        sizer->Layout();
    const auto& bySecurity = QxAlertMgr::get()->securitiesIndex();
    const auto it = bySecurity.find(m_security);
    // A security with no entry in the index shows an empty list.
    if (it == bySecurity.end())
        return;
    for (const QxAlertSettingPtr& setting : it->second)
        addRow(setting.get());
}

long QxPortfolioAlerts::rowOf(const QxAlertSetting* setting) const
{
    // A linear scan of the item data, one step per row.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (reinterpret_cast<const QxAlertSetting*>(m_list->GetItemData(row)) == setting)
            return row;
    return -1;
}

void QxPortfolioAlerts::addRow(QxAlertSetting* setting)
{
    // A setting already shown is not added twice.
    if (!setting || rowOf(setting) >= 0)
        return;
    const wxString text = setting->describe(false);
    // The row goes where QxAlertMgrPanel::sortedPosition puts its text among the rows already
    // there.
    const long row = m_list->InsertItem(QxAlertMgrPanel::sortedPosition(m_list, text), text);
    QxAlertMgrPanel::showSetting(m_list, row, 0, setting);
    m_list->SetItem(row, 1, lastOccurredText(m_security.get(), setting));
    // rowOf finds rows by this data alone, so every row must carry its setting's pointer.
    m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(setting));
    m_rowSettings[setting] = setting;
}

void QxPortfolioAlerts::onAlertSettingAdded(QxSecurity* security, QxAlertSetting* setting)
{
    // The list is the listed security's: settings of others never join it.
    if (isListed(security))
        addRow(setting);
}

void QxPortfolioAlerts::onAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs)
{
    // removeSelected already deleted the row before asking the manager to remove it.
    if (m_removing)
        return;
    for (const QxAlertPair& pair : pairs) {
        const long row = isListed(pair.security) ? rowOf(pair.setting) : -1;
        if (row >= 0) {
            m_list->DeleteItem(row);
            m_rowSettings.erase(pair.setting);
        }
    }
}

void QxPortfolioAlerts::onAlertSettingChanged(QxSecurity* security, QxAlertSetting* setting)
{
    const long row = isListed(security) ? rowOf(setting) : -1;
    if (row >= 0)
        QxAlertMgrPanel::showSetting(m_list, row, 0, setting);
}

void QxPortfolioAlerts::onAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting)
{
    const long row = isListed(security) ? rowOf(setting) : -1;
    if (row >= 0)
        m_list->SetItem(row, 1, formatTimestamp(alert.timestamp, "%x"));
}

void QxPortfolioAlerts::onAlertsRemoved(const std::vector<QxPairAlert>& alerts)
{
    // Each listed setting that lost alerts shows its latest one left, once.
    std::set<QxAlertSetting*> touched;
    for (const QxPairAlert& alert : alerts)
        if (isListed(alert.security))
            touched.insert(alert.setting);
    for (QxAlertSetting* setting : touched) {
        const long row = rowOf(setting);
        if (row >= 0)
            m_list->SetItem(row, 1, lastOccurredText(m_security.get(), setting));
    }
}

void QxPortfolioAlerts::setNewAlert(wxWindow* parent, QxSecurity* security)
{
    QxSecurityPtr held(security);
    // The held reference keeps the security alive while the modal dialog runs.
    if (!security)
        return;
    QxAlertSettingsDlg dialog(parent, security);
    if (dialog.ShowModal() != wxID_OK || !dialog.getSetting() || !dialog.getSecurity())
        return;
    // The security added is the dialog's, which may differ from the one passed in. False means the
    // pair already exists.
    if (!QxAlertMgr::get()->addSetting(dialog.getSecurity(), dialog.getSetting(), timestampNow()))
        qxShowWarning(_("New alert setting that you wanted to add already exists for the security."), parent);
}

std::unique_ptr<wxMenu> QxPortfolioAlerts::quickMenu(QxSecurity* security) const
{
    if (!security)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    int number = 0;
    int items = 0;
    for (const auto& [setting, securities] : QxAlertMgr::get()->settingsIndex()) {
        // k counts every setting, skipped ones too, so an item's id names the setting's place in
        // settingsIndex. For example, with setting 0 lacking a trading system, settings 1 and 2
        // get ids kQuickAlertBase+1 and +2.
        const int k = number++;
        if (items >= kQuickAlertMax)
            break;
        // Only settings with a trading system that this security does not already have are
        // offered.
        if (!setting->tradingSystem() || securities.count(QxSecurityPtr(security)) > 0)
            continue;
        menu->Append(kQuickAlertBase + k, setting->describe(false));
        ++items;
    }
    if (items > 0)
        menu->AppendSeparator();
    menu->Append(m_newAlertId, _("New Alert"));
    return menu;
}

void QxPortfolioAlerts::chooseQuick(wxWindow* parent, QxSecurity* security, int itemId)
{
    if (itemId == m_newAlertId) {
        setNewAlert(parent, security);
        return;
    }
    const int k = itemId - kQuickAlertBase;
    const auto& settings = QxAlertMgr::get()->settingsIndex();
    if (!security || k < 0 || k >= static_cast<int>(settings.size()))
        return;
    // Reads back the place encoded by quickMenu, so the index's order must not change between the
    // menu and the choice.
    QxAlertSettingPtr setting = std::next(settings.begin(), k)->first;
    // False when the security has that setting already: nothing to add.
    (void)QxAlertMgr::get()->addSetting(security, setting.get(), timestampNow());
}

void QxPortfolioAlerts::popUpQuickMenu(wxWindow* parent, QxSecurity* security)
{
    QxSecurityPtr held(security);
    std::unique_ptr<wxMenu> menu = quickMenu(security);
    if (!menu)
        return;
    // The toolbar keeps the arrow pressed while this runs; the menu opens
    // at the pointer, just below the arrow, and the choice comes back here
    // rather than as a command.
    const int chosen = parent->GetPopupMenuSelectionFromUser(*menu);
    if (chosen != wxID_NONE)
        chooseQuick(parent, security, chosen);
}

bool QxPortfolioAlerts::hasSelection() const { return selectedRow(m_list) >= 0; }

void QxPortfolioAlerts::removeSelected()
{
    const long row = selectedRow(m_list);
    if (row < 0 || !m_security)
        return;
    // The setting and security are taken into local holders before the row goes, so removeSetting
    // does not depend on the row or on m_security.
    QxAlertSettingPtr setting(reinterpret_cast<QxAlertSetting*>(m_list->GetItemData(row)));
    QxSecurityPtr security = m_security;
    m_removing = true;
    m_list->DeleteItem(row);
    m_rowSettings.erase(setting.get());
    QxAlertMgr::get()->removeSetting(security.get(), setting.get());
    m_removing = false;
}

void QxPortfolioAlerts::fitColumns(int width)
{
    // The second column takes the remainder, so the two always sum to width. For example, 301
    // gives 180 and 121.
    m_list->SetColumnWidth(0, width * 3 / 5);
    m_list->SetColumnWidth(1, width - width * 3 / 5);
}
