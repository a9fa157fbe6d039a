/*
 * Lists catalogue indicators in a two-column list control, one group or every group when the group
 * atom is null, sorted by name and tinted on alternate rows counted from the bottom. Typed letters
 * go through m_typeAhead and select the row that qxFirstStartingWith finds for the text typed so
 * far; Enter is forwarded to the dialog's OK button. getSelectedIndicator and selectName map
 * between rows and registry indicators by the name in column 0.
 */
#include "configdlg/QxIndicatorSelectionPanel.h"

#include "core/QxIndicatorRegistry.h"
#include "core/QxIndicator.h"

#include <wx/intl.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <vector>

QxIndicatorSelectionPanel::QxIndicatorSelectionPanel(const QxAtom& group, wxWindow* parent)
    : FBIndicatorSelectionPanel(parent), m_group(group)
{
    // A third of the client width goes to names, the rest to descriptions; 600 pixels give 200 and
    // 400.
    const int w = m_list->GetClientSize().x;
    m_list->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, w / 3);
    m_list->InsertColumn(1, _("Description"), wxLIST_FORMAT_LEFT, w - w / 3);

    QxIndicatorRegistry* registry = QxIndicatorRegistry::instance();
    std::vector<QxAtom> groups;
    if (m_group.isNull())
        registry->getIndicatorGroups(groups);
    else
        groups.push_back(m_group);
    struct Row {
        wxString name;
        wxString description;
    };
    std::vector<Row> rows;
    for (const QxAtom& g : groups) {
        std::vector<QxAtom> names;
        registry->getIndicatorNames(g, names);
        // Names the registry cannot resolve are skipped; an indicator listed under two groups
        // appears twice on the "All" page.
        for (const QxAtom& name : names)
            if (const QxIndicator* indicator = registry->getIndicator(name))
                rows.push_back({wxString(indicator->getName().string()), indicator->getDescription()});
    }
    // GTK's list does not sort as rows go in: they go in sorted.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const int c = a.name.CmpNoCase(b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (const Row& row : rows) {
        const long at = m_list->InsertItem(m_list->GetItemCount(), row.name);
        m_list->SetItem(at, 1, row.description);
    }
    const long count = m_list->GetItemCount();
    // Tinting counts from the last row: with 5 rows, rows 4, 2 and 0 are tinted, so the last row
    // always is.
    for (long i = 0; i < count; ++i)
        if (isRowTinted(i, count))
            m_list->SetItemBackgroundColour(i, tint());
    // The list's own search jumps to the next row of each letter typed.
    m_list->Bind(wxEVT_CHAR, &QxIndicatorSelectionPanel::onChar, this);
}

void QxIndicatorSelectionPanel::onChar(wxKeyEvent& event)
{
    const wxUniChar letter = event.GetUnicodeKey();
    // Shift only makes the letter a capital, as the names are shown.
    if (event.HasModifiers() || letter == WXK_NONE || !wxIsprint(letter) || letter == ' ') {
        m_typeAhead.reset();
        event.Skip();
        return;
    }
    // Names are read back from column 0 on each key, so they follow the list's current order.
    std::vector<wxString> names;
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        names.push_back(m_list->GetItemText(row, 0));
    // No row of the longer prefix: the selection stays where it is.
    const long row = qxFirstStartingWith(names, m_typeAhead.type(letter, event.GetTimestamp()));
    if (row >= 0) {
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(row);
    }
}

bool QxIndicatorSelectionPanel::isRowTinted(long row, long rowCount)
{
    // Even distance from the last row; rows outside 0 to rowCount - 1 are never tinted.
    return row >= 0 && row < rowCount && (rowCount - 1 - row) % 2 == 0;
}

const wxColour& QxIndicatorSelectionPanel::tint()
{
    static const wxColour colour(255, 230, 230);
    return colour;
}

QxObjectSmartPtr<QxIndicator> QxIndicatorSelectionPanel::getSelectedIndicator() const
{
    // The first selected row's name is looked up in the registry; no selection, or a name it does
    // not know, gives an empty pointer.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return QxObjectSmartPtr<QxIndicator>();
    return QxObjectSmartPtr<QxIndicator>(
        QxIndicatorRegistry::instance()->getIndicator(QxAtom(m_list->GetItemText(row, 0))));
}

bool QxIndicatorSelectionPanel::selectName(const wxString& name)
{
    // The first row whose name matches; a name not listed returns false and changes nothing.
    const long row = m_list->FindItem(-1, name);
    if (row < 0)
        return false;
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
    return true;
}

void QxIndicatorSelectionPanel::onKeyDown(wxListEvent& event)
{
    // Enter acts as OK; the dialog's OK handler takes the command.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // Without a top-level window or an OK button the key falls through to Skip.
        if (wxWindow* top = wxGetTopLevelParent(this))
            if (wxWindow* button = top->FindWindow(wxID_OK)) {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(ok);
                return;
            }
    }
    event.Skip();
}
