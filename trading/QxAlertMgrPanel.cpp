/*
 * Shows the alert manager's alerts and alert settings in two virtual lists. Each list is drawn
 * from a vector of rows (m_alertRows, m_settingRows) through callbacks that give a cell's text,
 * image and attributes. fillLists builds both vectors from the manager's index when the panel is
 * made, sorted by ticker, with orphan settings appended. After that, the manager's notifications
 * insert rows at their sorted place and remove rows in one pass, moving selection and focus along
 * with them. Commands change the manager first; m_deletingAlerts and m_removingSettings make the
 * resulting notifications leave the row removal to the command, and m_movingSelection makes
 * onAlertSelected ignore selection changes the panel causes itself.
 */
#include "trading/QxAlertMgrPanel.h"

#include "app/QxGlobalVars.h"
#include "chartview/QxChartView.h"
#include "core/QxLongWork.h"
#include "core/QxTime.h"
#include "trading/QxAlertSettingsDlg.h"
#include "ui/QxCellTips.h"
#include "ui/QxMessages.h"

#include <wx/settings.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

// Column indices shared by both lists.
enum { eColSecurity, eColText, eColDate };

wxString dateText(int64_t ts) { return formatTimestamp(ts, "%x"); }

// Pointer equality first; otherwise two distinct objects count as the same security when
// compareSecurities returns 0.
bool sameSecurity(QxSecurity* a, QxSecurity* b) { return a == b || compareSecurities(a, b) == 0; }

// Counted by walking the rows: the generic list's own selection count is
// not lowered when selected rows are deleted.
std::vector<long> selectedRows(wxListCtrl* list)
{
    std::vector<long> rows;
    // Rows are collected in ascending order.
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

// The place of a row whose first column reads text among rows kept in that
// order: after those of equal text.
template <class Row, class Text>
long placeOf(const std::vector<Row>& rows, const wxString& text, Text first)
{
    // upper_bound needs the rows sorted by first(row). With first columns A, B, B, C and text B,
    // the place is 3, after both B rows.
    const auto at = std::upper_bound(rows.begin(), rows.end(), text,
                                     [&first](const wxString& t, const Row& row) { return t.Cmp(first(row)) < 0; });
    return static_cast<long>(at - rows.begin());
}

// Rows listed between two reports of how far the listing is.
constexpr size_t kRowsPerReport = 2048;

} // namespace

QxAlertMgrPanel::QxAlertMgrPanel(wxWindow* parent) : FBAlertMgrPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(630, 400))
{
    // Both lists share m_images and take their row icons from it.
    m_providerImages.addTo(m_images);
    m_normal.SetFont(normalListFont());
    m_bold.SetFont(boldListFont());
    m_boldItalic.SetFont(boldItalicListFont());
    // Greyed setting rows use the system's grey-text colour.
    m_greyed.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // A setting's rule with why it is not evaluated is longer than its
    // column: the whole text is its cell's tooltip.
    qxShowCutCellsWhole(m_alertsList);
    qxShowCutCellsWhole(m_settingsList);

    m_alertsList->setTextOf([this](long row, long column) {
        // Each callback checks the row against its vector and, when it is out of range, returns an
        // empty text, image -1 or a null attribute.
        if (row < 0 || row >= static_cast<long>(m_alertRows.size()))
            return wxString();
        const AlertRow& r = m_alertRows[row];
        switch (column) {
        case eColSecurity: return r.ticker;
        // The alert's description is asked of its setting each time the cell is drawn, whereas the
        // settings list shows the rule text cached in its row.
        case eColText: return r.setting->describe(true);
        case eColDate: return dateText(r.alert.timestamp);
        default: return wxString();
        }
    });
    m_alertsList->setImageOf([this](long row) {
        return row >= 0 && row < static_cast<long>(m_alertRows.size()) ? rowImage(m_alertRows[row].security.get()) : -1;
    });
    m_alertsList->setAttrOf([this](long row) {
        return row >= 0 && row < static_cast<long>(m_alertRows.size())
                   ? const_cast<wxItemAttr*>(alertAttr(m_alertRows[row].alert.status))
                   : nullptr;
    });
    m_settingsList->setTextOf([this](long row, long column) {
        if (row < 0 || row >= static_cast<long>(m_settingRows.size()))
            return wxString();
        const SettingRow& r = m_settingRows[row];
        switch (column) {
        case eColSecurity: return r.first;
        case eColText: return r.rule;
        case eColDate: return r.lastOccurred;
        default: return wxString();
        }
    });
    m_settingsList->setImageOf([this](long row) {
        return row >= 0 && row < static_cast<long>(m_settingRows.size()) ? rowImage(m_settingRows[row].security.get())
                                                                         : -1;
    });
    m_settingsList->setAttrOf([this](long row) {
        // Only greyed rows get an attribute; all other rows use the list's defaults.
        return row >= 0 && row < static_cast<long>(m_settingRows.size()) && m_settingRows[row].greyed ? &m_greyed
                                                                                                       : nullptr;
    });

    // The rows are built first and the panel registers as a reactor only afterwards.
    fillLists();
    QxAlertMgr* mgr = QxAlertMgr::get();
    mgr->addAlertReactor(this);
    mgr->addAlertSettingReactor(this);
}

QxAlertMgrPanel::~QxAlertMgrPanel()
{
    // At exit the manager may be gone; it is never created again here.
    if (QxAlertMgr* mgr = QxAlertMgr::existing()) {
        mgr->removeAlertReactor(this);
        mgr->removeAlertSettingReactor(this);
    }
    // The lists go after the rows: they ask this panel for nothing more.
    for (QxVirtualListCtrl* list : {m_alertsList, m_settingsList}) {
        list->SetItemCount(0);
        list->setTextOf(nullptr);
        list->setImageOf(nullptr);
        list->setAttrOf(nullptr);
        // SetImageList does not give m_images to the list, and m_images is destroyed with the
        // panel's members before the child lists are, so each list is detached from it here.
        list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    }
}

// The bold and bold-italic fonts are derived from this default list font, so all three share face
// and size.
wxFont QxAlertMgrPanel::normalListFont() { return wxListCtrl::GetClassDefaultAttributes().font; }
wxFont QxAlertMgrPanel::boldListFont() { return normalListFont().Bold(); }
wxFont QxAlertMgrPanel::boldItalicListFont() { return normalListFont().Bold().Italic(); }

const wxItemAttr* QxAlertMgrPanel::alertAttr(unsigned status) const
{
    // New alerts are bold italic, unread ones bold, and every other status normal.
    return status == QxAlert::eNew ? &m_boldItalic : status == QxAlert::eUnread ? &m_bold : &m_normal;
}

void QxAlertMgrPanel::fillLists()
{
    m_alertsList->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    m_settingsList->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    m_alertsList->InsertColumn(eColSecurity, _("Security"));
    m_alertsList->InsertColumn(eColText, _("Alert description"));
    m_alertsList->InsertColumn(eColDate, _("Timestamp"));
    m_settingsList->InsertColumn(eColSecurity, _("Security"));
    m_settingsList->InsertColumn(eColText, _("Alert Setting"));
    m_settingsList->InsertColumn(eColDate, _("Last occurred on"));

    QxAlertMgr* mgr = QxAlertMgr::get();
    size_t total = 0;
    // A first pass counts every alert to give the total that progress is measured against.
    for (const auto& [setting, securities] : mgr->settingsIndex())
        for (const auto& [security, alerts] : securities)
            total += alerts.size();
    QxLongWork work(_("Listing the alerts ..."));
    size_t done = 0, sinceReport = 0;
    for (const auto& [setting, securities] : mgr->settingsIndex()) {
        for (const auto& [security, alerts] : securities) {
            m_settingRows.push_back(settingRow(security.get(), setting.get()));
            // Only a security with two or more alerts gets alert rows: each entry but the last is
            // listed, and the last-occurred date is that of the entry before the last. With three
            // entries, the first two get rows and the second one's timestamp is shown.
            if (alerts.size() >= 2) {
                const wxString ticker = m_settingRows.back().first;
                for (auto it = alerts.begin(); std::next(it) != alerts.end(); ++it)
                    m_alertRows.push_back(AlertRow{setting, security, it->second, ticker});
                m_settingRows.back().lastOccurred = dateText(std::prev(alerts.end(), 2)->first);
            }
            done += alerts.size();
            // The extra one counts the setting row, so a report comes after about kRowsPerReport
            // rows of either kind.
            sinceReport += alerts.size() + 1;
            if (sinceReport >= kRowsPerReport) {
                sinceReport = 0;
                work.progress(done, total);
            }
        }
    }
    // In the order of the first column; rows of equal text in the order the
    // manager holds them.
    std::stable_sort(m_settingRows.begin(), m_settingRows.end(),
                     [](const SettingRow& a, const SettingRow& b) { return a.first.Cmp(b.first) < 0; });
    std::stable_sort(m_alertRows.begin(), m_alertRows.end(),
                     [](const AlertRow& a, const AlertRow& b) { return a.ticker.Cmp(b.ticker) < 0; });
    // Orphans are added after the sort, so they end the settings list in the manager's order.
    for (const QxOrphanAlertSetting& orphan : mgr->orphans())
        m_settingRows.push_back(orphanRow(orphan));
    // The bar ends full whatever the last periodic report said.
    work.progress(total, total);
    m_alertsList->SetItemCount(static_cast<long>(m_alertRows.size()));
    m_settingsList->SetItemCount(static_cast<long>(m_settingRows.size()));
    // From here on, an added alert also updates its setting row's last-occurred date.
    m_filling = false;
}

QxAlertMgrPanel::SettingRow QxAlertMgrPanel::orphanRow(const QxOrphanAlertSetting& orphan)
{
    SettingRow row;
    // An orphan row has no security or setting, only the orphan's id. It therefore shows no image
    // and is skipped by lookups that match on the setting.
    row.orphan = orphan.id;
    row.first = orphan.security;
    row.rule = orphan.description + " - " + orphan.reason;
    row.greyed = true;
    return row;
}

QxAlertMgrPanel::SettingRow QxAlertMgrPanel::settingRow(QxSecurity* security, QxAlertSetting* setting)
{
    SettingRow row;
    row.security = security;
    row.setting = setting;
    row.first = wxString::FromUTF8(security->ticker());
    row.rule = ruleText(setting);
    // A setting that is not evaluated starts greyed.
    row.greyed = !setting->isEvaluated();
    return row;
}

long QxAlertMgrPanel::sortedPosition(wxListCtrl* list, const wxString& text)
{
    long low = 0, high = list->GetItemCount();
    // A binary search on the list's own first-column text, which must already be sorted by it. As
    // with placeOf, texts A, B, B, C and B give 3.
    while (low < high) { // after the rows of equal text
        const long mid = (low + high) / 2;
        if (text.Cmp(list->GetItemText(mid, eColSecurity)) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// -1 means no image, as for orphan rows.
int QxAlertMgrPanel::rowImage(QxSecurity* security) const { return security ? m_providerImages.of(security) : -1; }

wxString QxAlertMgrPanel::ruleText(const QxAlertSetting* setting)
{
    return setting->isEvaluated() ? setting->describe(false)
                                  : setting->describe(false) + " - " + setting->whyNotEvaluated();
}

void QxAlertMgrPanel::showSetting(wxListCtrl* list, long row, int column, const QxAlertSetting* setting)
{
    list->SetItem(row, column, ruleText(setting));
    // Writes into the list's own items rather than into the row vectors. Only a not-evaluated
    // setting changes the text colour; an evaluated one leaves it as it was.
    if (!setting->isEvaluated())
        list->SetItemTextColour(row, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
}

void QxAlertMgrPanel::insertedRow(QxVirtualListCtrl* list, long row)
{
    const long count = list->GetItemCount();
    // Selection and focus are read before the count grows. count is the size before the insert,
    // and the new row is already in the vector.
    const std::vector<long> selected = anySelected(list) ? list->selectedRows() : std::vector<long>();
    const long focused = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    const bool lastSelected = !selected.empty() && selected.back() == count - 1;
    list->SetItemCount(count + 1);
    // The rows below move down one, and their selection with them: each run
    // of selected rows loses its first row (from row on) and gains the one
    // after its last, however long the run is.
    m_movingSelection = true;
    if (!lastSelected) // a list whose rows are all selected but a few selects a row it gains
        list->SetItemState(count, 0, wxLIST_STATE_SELECTED);
    // Runs are walked from the bottom up. Example: rows 2, 3 and 4 selected and a row inserted at
    // 3. The run 2..4 loses row 3 and gains row 5, leaving 2, 4 and 5, which is where the old rows
    // 2, 3 and 4 now stand.
    for (size_t end = selected.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && selected[begin - 1] == selected[begin] - 1)
            --begin;
        const long first = selected[begin], last = selected[end - 1];
        end = begin;
        // Every run still left lies wholly above the inserted row and keeps its place.
        if (last < row)
            break;
        list->SetItemState(std::max(first, row), 0, wxLIST_STATE_SELECTED);
        list->SetItemState(last + 1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // The focus moves down with its row when it sat at or below the inserted one.
    if (focused >= row)
        list->SetItemState(focused + 1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    m_movingSelection = false;
    list->Refresh();
}

template <class Row>
void QxAlertMgrPanel::removeRows(QxVirtualListCtrl* list, std::vector<Row>& rows, const std::vector<char>& gone)
{
    // Only the first count rows are considered, so rows or flags beyond the shorter vector are
    // left alone.
    const long count = static_cast<long>(std::min(rows.size(), gone.size()));
    const std::vector<long> selected = anySelected(list) ? list->selectedRows() : std::vector<long>();
    const long focused = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    // Where each row that stays goes; a row that goes points at the row
    // that takes its place.
    std::vector<long> placeOf(static_cast<size_t>(count));
    long kept = 0;
    // Rows that stay are moved down in place. Example: five rows with 1 and 3 gone give placeOf 0,
    // 1, 1, 2, 2 and keep old rows 0, 2 and 4.
    for (long row = 0; row < count; ++row) {
        placeOf[row] = kept;
        if (gone[row])
            continue;
        if (kept != row)
            rows[kept] = std::move(rows[row]);
        ++kept;
    }
    // When nothing is gone, the list, its selection and its focus are left untouched.
    if (kept == count)
        return;
    // Erases the tail that the compaction left behind.
    rows.erase(rows.begin() + kept, rows.begin() + count);
    std::vector<long> reselect;
    for (long row : selected)
        if (row < count && !gone[row])
            reselect.push_back(placeOf[row]);
    m_movingSelection = true;
    // The list holds no rows of its own: it is told the new count once,
    // rather than of each row that went (which moved and painted it again
    // for every one).
    if (!selected.empty())
        list->unselectAll();
    list->SetItemCount(static_cast<long>(rows.size()));
    // When every row left is selected, they are all selected in one call with -1 rather than row
    // by row.
    if (!rows.empty() && reselect.size() == rows.size())
        list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    else
        for (long row : reselect)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // A focused row past the range considered goes to kept. Either way the place is clamped to the
    // last row, which covers a focused last row that went.
    if (focused >= 0 && !rows.empty())
        list->SetItemState(std::min(focused < count ? placeOf[focused] : kept, static_cast<long>(rows.size()) - 1),
                           wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    m_movingSelection = false;
    list->Refresh();
}

bool QxAlertMgrPanel::anySelected(QxVirtualListCtrl* list)
{
    // The generic list's own count is not lowered when selected rows go:
    // a selected row is looked for (the first one found ends the walk).
    return list->GetSelectedItemCount() > 0 &&
           list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1;
}

void QxAlertMgrPanel::addSettingRow(QxSecurity* security, QxAlertSetting* setting)
{
    SettingRow made = settingRow(security, setting);
    // Goes after all rows of equal ticker, so a new setting comes last among that security's rows.
    const long row = placeOf(m_settingRows, made.first, [](const SettingRow& r) -> const wxString& { return r.first; });
    m_settingRows.insert(m_settingRows.begin() + row, std::move(made));
    insertedRow(m_settingsList, row);
}

void QxAlertMgrPanel::addAlertRow(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting)
{
    const wxString ticker = wxString::FromUTF8(security->ticker());
    const long row = placeOf(m_alertRows, ticker, [](const AlertRow& r) -> const wxString& { return r.ticker; });
    m_alertRows.insert(m_alertRows.begin() + row, AlertRow{setting, security, alert, ticker});
    insertedRow(m_alertsList, row);
    // Outside filling, the matching setting row, if there is one, shows this alert's date as last
    // occurred.
    if (!m_filling) {
        const long settings = findSettingRow(security, setting);
        if (settings != -1)
            setLastOccurred(settings, dateText(alert.timestamp));
    }
}

long QxAlertMgrPanel::findSettingRow(QxSecurity* security, QxAlertSetting* setting) const
{
    // A linear search: the first row with that setting object and an equal security wins.
    for (size_t row = 0; row < m_settingRows.size(); ++row) {
        const SettingRow& r = m_settingRows[row];
        if (r.setting.get() == setting && sameSecurity(r.security.get(), security))
            return static_cast<long>(row);
    }
    return -1;
}

void QxAlertMgrPanel::setLastOccurred(long row, const wxString& date)
{
    m_settingRows[row].lastOccurred = date;
    // Only this row is repainted.
    m_settingsList->RefreshItem(row);
}

namespace {

// Pairs by their setting (the manager's object) and their security's order.
struct PairLess {
    bool operator()(const QxAlertPair& a, const QxAlertPair& b) const
    {
        // std::less gives pointers a total order, which comparing them with < does not promise.
        if (a.setting != b.setting)
            return std::less<const QxAlertSetting*>()(a.setting, b.setting);
        return compareSecurities(a.security, b.security) < 0;
    }
};

// Alerts by their pair and their timestamp.
struct PairAlertLess {
    // The alert's status plays no part, so a row matches whatever status it shows.
    bool operator()(const QxPairAlert& a, const QxPairAlert& b) const
    {
        if (a.setting != b.setting)
            return std::less<const QxAlertSetting*>()(a.setting, b.setting);
        if (a.alert.timestamp != b.alert.timestamp)
            return a.alert.timestamp < b.alert.timestamp;
        return compareSecurities(a.security, b.security) < 0;
    }
};

} // namespace

void QxAlertMgrPanel::updateLastOccurred(const std::vector<QxAlertPair>& pairs)
{
    const std::set<QxAlertPair, PairLess> which(pairs.begin(), pairs.end());
    QxAlertMgr* mgr = QxAlertMgr::get();
    for (size_t row = 0; row < m_settingRows.size(); ++row) {
        const SettingRow& r = m_settingRows[row];
        // Orphan rows have no setting and are skipped.
        if (!r.setting || !which.count({r.security.get(), r.setting.get()}))
            continue;
        const QxAlertList* alerts = mgr->alertsOf(r.security.get(), r.setting.get());
        setLastOccurred(static_cast<long>(row),
                        alerts && alerts->size() > 1 ? dateText(std::prev(alerts->end(), 2)->first) : wxString());
    }
}

// ---- the manager's notifications

void QxAlertMgrPanel::onAlertSettingAdded(QxSecurity* security, QxAlertSetting* setting)
{
    addSettingRow(security, setting);
}

void QxAlertMgrPanel::onAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs)
{
    // removeSettings removes its own rows once the manager is done.
    if (m_removingSettings)
        return;
    const std::set<QxAlertPair, PairLess> which(pairs.begin(), pairs.end());
    std::vector<char> gone(m_settingRows.size(), 0);
    for (size_t row = 0; row < m_settingRows.size(); ++row) {
        const SettingRow& r = m_settingRows[row];
        gone[row] = r.setting && which.count({r.security.get(), r.setting.get()}) ? 1 : 0;
    }
    removeRows(m_settingsList, m_settingRows, gone);
}

void QxAlertMgrPanel::onAlertSettingChanged(QxSecurity* security, QxAlertSetting* setting)
{
    const long row = findSettingRow(security, setting);
    if (row == -1)
        return;
    m_settingRows[row].rule = ruleText(setting);
    m_settingRows[row].greyed = m_settingRows[row].greyed || !setting->isEvaluated();
    m_settingsList->RefreshItem(row);
}

void QxAlertMgrPanel::onAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting)
{
    addAlertRow(alert, security, setting);
}

void QxAlertMgrPanel::onAlertsRemoved(const std::vector<QxPairAlert>& alerts)
{
    std::vector<QxAlertPair> pairs;
    pairs.reserve(alerts.size());
    for (const QxPairAlert& alert : alerts)
        pairs.push_back({alert.security, alert.setting});
    // Last-occurred dates are refreshed even for alerts that this panel deleted itself.
    updateLastOccurred(pairs);
    // deleteSelectedAlerts removes its own rows, including those whose alert the manager no longer
    // held.
    if (m_deletingAlerts)
        return;
    // The rows of those very alerts, in one pass.
    const std::set<QxPairAlert, PairAlertLess> which(alerts.begin(), alerts.end());
    std::vector<char> gone(m_alertRows.size(), 0);
    for (size_t row = 0; row < m_alertRows.size(); ++row) {
        const AlertRow& r = m_alertRows[row];
        gone[row] = which.count({r.security.get(), r.setting.get(), r.alert}) ? 1 : 0;
    }
    removeRows(m_alertsList, m_alertRows, gone);
}

// ---- commands

void QxAlertMgrPanel::markSelectedUnread()
{
    std::vector<long> rows;
    std::vector<QxPairAlert> which;
    for (long row : selectedRows(m_alertsList)) {
        // Only read alerts can be marked unread, and rows past the vector's end are skipped.
        if (row >= static_cast<long>(m_alertRows.size()) || m_alertRows[row].alert.status != QxAlert::eRead)
            continue;
        const AlertRow& r = m_alertRows[row];
        rows.push_back(row);
        which.push_back({r.security.get(), r.setting.get(), r.alert});
    }
    if (rows.empty())
        return;
    (void)QxAlertMgr::get()->setAlertsStatus(which, QxAlert::eUnread); // each entry says what it holds now
    for (size_t k = 0; k < rows.size(); ++k)
        m_alertRows[rows[k]].alert.status = which[k].alert.status;
    m_alertsList->Refresh();
}

void QxAlertMgrPanel::onMarkUnreadUpdate(wxUpdateUIEvent& event)
{
    bool any = false;
    // The walk stops at the first selected read alert.
    if (anySelected(m_alertsList))
        for (long row = m_alertsList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1 && !any;
             row = m_alertsList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            any = row < static_cast<long>(m_alertRows.size()) && m_alertRows[row].alert.status == QxAlert::eRead;
    event.Enable(any);
}

void QxAlertMgrPanel::onAlertSelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    // Selection moved by insertedRow or removeRows marks nothing read.
    if (m_movingSelection || row < 0 || row >= static_cast<long>(m_alertRows.size()))
        return;
    AlertRow& r = m_alertRows[row];
    // Selecting an alert marks it read unless it is already read. The row is then repainted, so
    // alertAttr is asked again.
    if (r.alert.status == QxAlert::eRead)
        return;
    QxAlertMgr::get()->setAlertStatus(r.alert, QxAlert::eRead, r.security.get(), r.setting.get());
    m_alertsList->RefreshItem(row);
}

void QxAlertMgrPanel::deleteSelectedAlerts()
{
    const std::vector<long> rows = selectedRows(m_alertsList);
    if (rows.empty())
        return;
    // One change of the manager, told once and written once; then the rows
    // go, also those whose alert had gone already.
    std::vector<QxPairAlert> which;
    which.reserve(rows.size());
    std::vector<char> gone(m_alertRows.size(), 0);
    for (long row : rows) {
        if (row >= static_cast<long>(m_alertRows.size()))
            continue;
        const AlertRow& r = m_alertRows[row];
        which.push_back({r.security.get(), r.setting.get(), r.alert});
        gone[row] = 1;
    }
    // While this flag is set, onAlertsRemoved only refreshes last-occurred dates.
    m_deletingAlerts = true;
    (void)QxAlertMgr::get()->removeAlerts(which); // those it no longer held go from the list all the same
    m_deletingAlerts = false;
    removeRows(m_alertsList, m_alertRows, gone);
}

void QxAlertMgrPanel::onDeleteAlertsUpdate(wxUpdateUIEvent& event) { event.Enable(anySelected(m_alertsList)); }

void QxAlertMgrPanel::setAlert()
{
    QxAlertSettingsDlg dlg(this, nullptr);
    // Cancel, or a dialog result without both a setting and a security, adds nothing.
    if (dlg.ShowModal() != wxID_OK || !dlg.getSetting() || !dlg.getSecurity())
        return;
    // addSetting returns false for a setting the security already has; the user is warned and
    // nothing changes.
    if (!QxAlertMgr::get()->addSetting(dlg.getSecurity(), dlg.getSetting(), timestampNow()))
        qxShowWarning(_("New alert setting that you wanted to add already exists for the security."), this);
}

void QxAlertMgrPanel::removeSettings()
{
    const std::vector<long> rows = selectedRows(m_settingsList);
    if (rows.empty())
        return;
    // A single setting goes without asking, while several need a yes.
    if (rows.size() > 1 &&
        !qxAskYesNo(_("You have selected multiple alert-settings.\nDo you really want to delete all of them?"),
                    nullptr))
        return;
    std::vector<QxAlertPair> pairs;
    std::vector<char> gone(m_settingRows.size(), 0);
    // While this flag is set, onAlertSettingsRemoved leaves the rows for removeRows below.
    m_removingSettings = true;
    {
        const QxAlertMgr::Changes batch; // the settings and the orphans in one write
        for (long row : rows) {
            if (row >= static_cast<long>(m_settingRows.size()))
                continue;
            const SettingRow& held = m_settingRows[row];
            gone[row] = 1;
            if (held.orphan)
                (void)QxAlertMgr::get()->removeOrphan(held.orphan); // false: it was gone already
            else
                pairs.push_back({held.security.get(), held.setting.get()});
        }
        // Their alert rows go as the manager tells of their alerts.
        QxAlertMgr::get()->removeSettings(pairs);
    }
    m_removingSettings = false;
    removeRows(m_settingsList, m_settingRows, gone);
}

void QxAlertMgrPanel::onRemoveSettingUpdate(wxUpdateUIEvent& event) { event.Enable(anySelected(m_settingsList)); }

// ---- charts and columns

void QxAlertMgrPanel::openChart(wxListCtrl* list, QxSecurity* security)
{
    // Opens a chart only for exactly one selected row whose security exists and has a nonzero id.
    if (selectedRows(list).size() != 1 || !security || security->id() == 0)
        return;
    // The row's own security (its id may name another one in whatever
    // database is current), with the default template as New Chart gives it.
    QxChartView::createChartView(security, Qx::eDaily, static_cast<Qx::QxPriceObjType>(3),
                                 QxGlobalVars::get().defaultTemplate.get(), QxChartView::Opened(), list);
}

void QxAlertMgrPanel::onAlertActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    const bool valid = row >= 0 && row < static_cast<long>(m_alertRows.size());
    // An out-of-range row passes null, which openChart ignores.
    openChart(m_alertsList, valid ? m_alertRows[row].security.get() : nullptr);
}

void QxAlertMgrPanel::onSettingActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    const bool valid = row >= 0 && row < static_cast<long>(m_settingRows.size());
    openChart(m_settingsList, valid ? m_settingRows[row].security.get() : nullptr);
}

void QxAlertMgrPanel::columnWidths(int w, int widths[3])
{
    // The outer columns each get a fifth and the middle one gets the rest, rounding included: a
    // width of 503 gives 100, 303 and 100.
    const int c = w / 5;
    widths[0] = c;
    widths[1] = w - 2 * c;
    widths[2] = c;
}

void QxAlertMgrPanel::splitColumns(wxListCtrl* list)
{
    int widths[3];
    columnWidths(list->GetClientSize().x, widths);
    // A list with fewer than three columns only has the columns it holds resized.
    for (int col = 0; col < 3 && col < list->GetColumnCount(); ++col)
        list->SetColumnWidth(col, widths[col]);
}

void QxAlertMgrPanel::onAlertsListSize(wxSizeEvent& event)
{
    splitColumns(m_alertsList);
    // Skip lets the list's own size handling run as well.
    event.Skip();
}

void QxAlertMgrPanel::onSettingsListSize(wxSizeEvent& event)
{
    splitColumns(m_settingsList);
    event.Skip();
}
