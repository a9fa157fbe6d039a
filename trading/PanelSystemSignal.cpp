/*
 * Builds and edits one signal page of the system editor. The constructor fills the condition list
 * from the system's matching signal; on a short page it may tick the same-as box instead. While
 * that box is ticked, applySameAs keeps the list empty and disabled. Each row's item data indexes
 * m_conditions: Add appends to it, Modify edits an entry in place and Delete leaves it alone, so
 * buildSignal can map the rows still listed back to their conditions. Adding and modifying go
 * through the DlgSystemEditor that holds the page.
 */
#include "trading/PanelSystemSignal.h"

#include "core/trading/QxCondition.h"
#include "core/trading/QxSignal.h"
#include "core/trading/QxTradingSystem.h"
#include "trading/DlgSystemEditor.h"

PanelSystemSignal::PanelSystemSignal(wxWindow* parent, int kind, QxTradingSystem* system)
    : FBPanelSystemSignal(parent), m_kind(kind), m_system(system), m_systemType(system ? system->getType() : 3)
{
    // Wider than the list, so a long description is not cut at its edge.
    m_list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, m_list->GetClientSize().GetWidth() * 2);
    // Long pages have no same-as box. It is detached from the sizer and hidden before the layout
    // is redone.
    if (m_kind == eLongEntry || m_kind == eLongExit) {
        m_top->Detach(m_sameAs);
        m_sameAs->Hide();
        Layout();
        if (system)
            loadSignal(m_kind == eLongEntry ? system->getLongEntrySignal() : system->getLongExitSignal());
        return;
    }
    // Short entry pairs with long exit, and short exit with long entry.
    m_sameAs->SetLabel(m_kind == eShortEntry ? _("Same as long exit") : _("Same as long entry"));
    Layout(); // the box was sized for the layout's shorter placeholder
    // On a short-only system the box is disabled, and applySameAs below then unticks it.
    if (m_systemType == Qx::eShortOnly) {
        m_sameAs->Enable(false);
    } else if (system) {
        // Two absent signals count as the same: a new system starts mirrored.
        const bool same = m_kind == eShortEntry ? system->getShortEntrySignal() == system->getLongExitSignal()
                                                : system->getShortExitSignal() == system->getLongEntrySignal();
        m_sameAs->SetValue(same);
    }
    // Runs on every short page, with or without a system, so the controls match the box's state.
    applySameAs();
    if (system && !m_sameAs->IsChecked())
        loadSignal(m_kind == eShortEntry ? system->getShortEntrySignal() : system->getShortExitSignal());
}

PanelSystemSignal::~PanelSystemSignal() = default;

wxColour PanelSystemSignal::rowColour(long row)
{
    // Even rows take the first colour and odd rows the second; row 3, for example, takes the
    // second.
    return row % 2 == 0 ? wxColour(204, 220, 238) : wxColour(226, 211, 224);
}

DlgSystemEditor* PanelSystemSignal::editor() const
{
    // Null when the top-level window is not a DlgSystemEditor, in which case callers do nothing.
    return dynamic_cast<DlgSystemEditor*>(wxGetTopLevelParent(const_cast<PanelSystemSignal*>(this)));
}

void PanelSystemSignal::loadSignal(QxSignal* signal)
{
    // A null signal leaves the list and m_conditions as they were.
    if (!signal)
        return;
    m_list->DeleteAllItems();
    m_conditions.clear();
    for (unsigned i = 0; i < signal->getNumConditions(); ++i)
        if (QxCondition* condition = signal->getConditionAt(i))
            addConditionRow(condition);
    (signal->getSignalEvalRule() == Qx::eEvalAll ? m_all : m_any)->SetValue(true);
}

void PanelSystemSignal::addConditionRow(QxCondition* condition)
{
    const long row = m_list->InsertItem(m_list->GetItemCount(), condition->getDescription());
    m_list->SetItemBackgroundColour(row, rowColour(row));
    // The index the condition is about to take in m_conditions. It stays valid because entries are
    // only ever removed by clearing the whole vector together with the list.
    m_list->SetItemData(row, static_cast<long>(m_conditions.size()));
    m_conditions.emplace_back(condition);
}

QxSignal* PanelSystemSignal::buildSignal() const
{
    if (m_list->GetItemCount() == 0)
        return nullptr;
    auto* signal = new QxSignal;
    // Only the Any button is read; when it is not checked, the rule is eEvalAll.
    signal->setSignalEvalRule(m_any->GetValue() ? Qx::eEvalAny : Qx::eEvalAll);
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        signal->addCondition(m_conditions[static_cast<size_t>(m_list->GetItemData(row))].get());
    return signal;
}

void PanelSystemSignal::enableSameAs(bool enable)
{
    m_sameAs->Enable(enable);
    applySameAs();
}

void PanelSystemSignal::applySameAs()
{
    // A disabled box counts as unticked, so it never hides the page's own list.
    if (!m_sameAs->IsEnabled())
        m_sameAs->SetValue(false);
    const bool own = !m_sameAs->IsChecked();
    if (!own) {
        // Ticking drops the page's conditions, so unticking later starts from an empty list.
        m_list->DeleteAllItems();
        m_conditions.clear();
    }
    for (wxWindow* control : {static_cast<wxWindow*>(m_triggered), static_cast<wxWindow*>(m_any),
                              static_cast<wxWindow*>(m_all), static_cast<wxWindow*>(m_list),
                              static_cast<wxWindow*>(m_add)})
        control->Enable(own);
    if (own) {
        updateButtons();
    } else {
        m_modify->Enable(false);
        m_delete->Enable(false);
    }
}

void PanelSystemSignal::onSameAsToggled(wxCommandEvent&) { applySameAs(); }

void PanelSystemSignal::onAdd(wxCommandEvent&)
{
    DlgSystemEditor* owner = editor();
    QxObjectSmartPtr<QxCondition> slot;
    // The slot starts empty, and a row is added only when the editor reports success and has
    // filled the slot.
    if (owner && owner->editCondition(slot) && slot)
        addConditionRow(slot.get());
}

void PanelSystemSignal::modifySelected()
{
    const long row = m_list->GetFirstSelected();
    DlgSystemEditor* owner = editor();
    if (row == -1 || !owner)
        return;
    QxObjectSmartPtr<QxCondition>& slot = m_conditions[static_cast<size_t>(m_list->GetItemData(row))];
    // The slot is a reference into m_conditions, so the editor can replace the condition in place
    // while the row's item data still names the same entry.
    if (owner->editCondition(slot) && slot)
        m_list->SetItemText(row, slot->getDescription());
}

void PanelSystemSignal::onModify(wxCommandEvent&) { modifySelected(); }

void PanelSystemSignal::onDelete(wxCommandEvent&)
{
    std::vector<long> rows;
    for (long row = m_list->GetFirstSelected(); row != -1; row = m_list->GetNextSelected(row))
        rows.push_back(row);
    if (rows.empty())
        return;
    // Rows are gathered in ascending order and deleted from the last, so each index still names
    // its row when it is deleted. Their m_conditions entries stay behind, unused.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_list->DeleteItem(*it);
    // Rows below the first deleted one have moved up and changed parity. With four rows and row 1
    // deleted, old rows 2 and 3 become 1 and 2 and are recoloured.
    for (long row = rows.front(); row < m_list->GetItemCount(); ++row)
        m_list->SetItemBackgroundColour(row, rowColour(row));
    updateButtons();
}

void PanelSystemSignal::onListKeyDown(wxListEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter edits the selected condition; other keys go on to the list.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        modifySelected();
    else
        event.Skip();
}

void PanelSystemSignal::onListDoubleClick(wxListEvent&) { modifySelected(); }

void PanelSystemSignal::onListSelectionChanged(wxListEvent& event)
{
    updateButtons();
    event.Skip();
}

void PanelSystemSignal::updateButtons()
{
    // Counted row by row: the generic list's own count lags behind deletions.
    int count = 0;
    // Counting stops at 2, which is enough to tell none, one and several apart.
    for (long row = m_list->GetFirstSelected(); row != -1 && count < 2; row = m_list->GetNextSelected(row))
        ++count;
    m_modify->Enable(count == 1);
    m_delete->Enable(count >= 1);
}
