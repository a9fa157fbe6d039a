/*
 * Shows the store's trading systems in a list kept in case-insensitive name order, each row
 * carrying its name atom's id as item data so that every handler maps rows back to systems through
 * the store. New and Copy ask for an unused name and add the system to the store before adding its
 * row. Edit runs the editor, saves the store and repaints the open charts. Delete confirms,
 * removes each selected system and tells the alert manager. In selection mode only one row can be
 * selected, and OK leaves the chosen system in m_selected.
 */
#include "trading/DlgSystemManager.h"

#include "chartview/QxChartView.h"
#include "configdlg/DlgInputTaker.h"
#include "core/QxErrorCode.h"
#include "core/QxNames.h"
#include "core/QxUtils.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "trading/DlgSystemEditor.h"
#include "core/trading/QxAlertMgr.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/valtext.h>

#include <functional>

namespace {

// The characters a system name may not hold, and names that cannot be the
// name of a file once taken without the blanks around them.
class SystemNameValidator : public wxTextValidator {
public:
    // Characters in the exclude list are refused by the base class; IsValid below adds the store's
    // rule for names.
    SystemNameValidator() : wxTextValidator(wxFILTER_EXCLUDE_CHAR_LIST)
    {
        SetCharExcludes("/\\^;:\"?*");
    }
    // SetValidator keeps a clone, so Clone must build this class for the IsValid override to run.
    wxObject* Clone() const override { return new SystemNameValidator(*this); }
    wxString IsValid(const wxString& value) const override
    {
        // The name is judged as it will be stored, without its surrounding blanks, before the base
        // class checks the characters.
        if (!QxTradingSystemMgr::isValidSystemName(qxNameAsTaken(value)))
            return _("Please provide a valid input.");
        return wxTextValidator::IsValid(value);
    }
};

QxTradingSystemMgr* store() { return QxTradingSystemMgr::getInstance(true); }

// Turns the item data set in insertRow back into the name atom.
QxAtom rowAtom(wxListCtrl* list, long row) { return QxAtom(static_cast<unsigned>(list->GetItemData(row))); }

} // namespace

// A linear scan that stops at the first row sorting after name. Example: rows alpha, Beta, beta
// and name Beta give 2, since alpha and the equal Beta come before it, and Beta sorts before beta
// when compared exactly.
long sortedRowPosition(const wxArrayString& names, const wxString& name)
{
    long row = 0;
    for (const wxString& other : names) {
        const int order = name.CmpNoCase(other);
        if (order < 0 || (order == 0 && name.Cmp(other) < 0))
            break;
        ++row;
    }
    return row;
}

DlgSystemManager::DlgSystemManager(wxWindow* parent, bool selectionMode)
    : FBDlgSystemManager(parent), m_selectionMode(selectionMode)
{
    m_bitmap->SetBitmap(wxArtProvider::GetBitmap("QxART_manage_systems", wxART_OTHER, wxSize(32, 32)));
    if (m_selectionMode) {
        SetTitle(_("Trading System"));
        m_message->SetLabel(_("Please select trading system(s)."));
        // Single selection, so OK chooses among one selected row at most.
        m_list->SetSingleStyle(wxLC_SINGLE_SEL, true);
    }
    // Laid out first so the list's client width is real when the columns are sized; for example,
    // 600 pixels gives Name 200 and Description 400.
    Layout();
    const int width = m_list->GetClientSize().GetWidth();
    m_list->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, width / 3);
    m_list->AppendColumn(_("Description"), wxLIST_FORMAT_LEFT, width - width / 3);

    QxTradingSystemMgr* systems = store();
    // Rows go in through insertRow, so the list is sorted whatever order the store keeps.
    for (unsigned i = 0; i < systems->getCount(); ++i) {
        const QxTradingSystemEntry& entry = systems->getEntryAt(i);
        insertRow(entry.name, entry.description);
    }
    m_ok->SetDefault();
}

DlgSystemManager::~DlgSystemManager() = default;

long DlgSystemManager::insertRow(const QxAtom& name, const wxString& description)
{
    wxArrayString names;
    // The current row texts, already in order, are what sortedRowPosition scans.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        names.push_back(m_list->GetItemText(row));
    // InsertItem returns the index the row really got; the calls below use that index.
    const long row = m_list->InsertItem(sortedRowPosition(names, name.string()), name.string());
    m_list->SetItem(row, 1, description);
    m_list->SetItemData(row, static_cast<long>(name.id()));
    return row;
}

long DlgSystemManager::addSystemRow(QxTradingSystem* system)
{
    return insertRow(system->getName(), system->getDescription());
}

void DlgSystemManager::selectOnly(long row)
{
    // Any earlier selection is cleared so the new row is the only one that Edit, Copy or Delete
    // act on.
    for (long selected = m_list->GetFirstSelected(); selected != -1; selected = m_list->GetNextSelected(selected))
        m_list->Select(selected, false);
    m_list->SetFocus();
    m_list->EnsureVisible(row);
    m_list->Select(row, true);
    m_list->Focus(row);
    updateButtons();
}

void DlgSystemManager::updateButtons()
{
    // Counted row by row: the generic list's own count is not kept up to
    // date when selected rows are deleted.
    int count = 0;
    // Counting stops at two, since the buttons only need to tell none, one and more apart.
    for (long row = m_list->GetFirstSelected(); row != -1 && count < 2; row = m_list->GetNextSelected(row))
        ++count;
    m_edit->Enable(count == 1);
    m_copy->Enable(count == 1);
    m_delete->Enable(count >= 1);
}

void DlgSystemManager::onListSelectionChanged(wxListEvent& event)
{
    updateButtons();
    // Skipped so the list's own handling of the event still runs.
    event.Skip();
}

// Enter or a double click acts as OK in selection mode and as Edit otherwise; both handlers ignore
// the empty event passed.
void DlgSystemManager::activate()
{
    wxCommandEvent none;
    if (m_selectionMode)
        onOk(none);
    else
        onEdit(none);
}

void DlgSystemManager::onListKeyDown(wxListEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        activate(); // handled here, so the list does not activate the row as well
    else
        event.Skip();
}

void DlgSystemManager::onListDoubleClick(wxListEvent&) { activate(); }

wxString DlgSystemManager::askNewSystemName()
{
    DlgInputTaker prompt(_("Trading system name"), _("Please provide name of new system"), _("System &name:"),
                         wxString(), this);
    // Excluded characters are refused by the field itself.
    prompt.field()->SetValidator(SystemNameValidator());
    for (;;) {
        // Cancel returns an empty string, which callers take as giving up.
        if (prompt.ShowModal() != wxID_OK)
            return wxString();
        // Without the blanks around it: "Alpha " would read as "Alpha".
        const wxString name = qxNameAsTaken(prompt.value());
        // The field's check, again for a name that reached here without it
        // (one too long for a file name is only known in whole); blanks
        // only are refused as an empty field is.
        if (!QxTradingSystemMgr::isValidSystemName(name)) {
            qxShowError(_("Please provide a valid input."), this);
            // Asks again.
            continue;
        }
        // A listed name is taken even when its definition cannot be read;
        // so is one reading like it (capitals, or blanks a name stored by
        // an earlier version has around it).
        const QxAtom like = store()->listedNameLike(name);
        // Nothing listed reads like the name, so it is free.
        if (like.isNull())
            return name;
        // If the names match once blanks are dropped, the plain message is shown; otherwise the
        // listed name differs by capitals or blanks and is named so the user sees the clash.
        if (qxNameAsTaken(like.string()) == name)
            qxShowError(_("System name already in use."), this);
        else
            qxShowError(wxString::Format(_("There is a trading system named \"%s\" already, and no two trading "
                                           "systems may have one name (capitals or not)."),
                                         like.string()),
                        this);
    }
}

QxObjectSmartPtr<QxTradingSystem> DlgSystemManager::selectedRowSystem(long& row)
{
    // Only the first selected row counts, even when several are selected.
    row = m_list->GetFirstSelected();
    if (row == -1)
        return nullptr;
    QxObjectSmartPtr<QxTradingSystem> system = store()->getSystem(rowAtom(m_list, row));
    if (!system)
        qxShowError(wxString::Format(_("The trading system \"%s\" could not be read."), m_list->GetItemText(row)),
                    this);
    return system;
}

int DlgSystemManager::runEditor(QxTradingSystem* system)
{
    // The editor lives on the stack and writes its changes into system directly when OK is
    // pressed.
    DlgSystemEditor editor(this, system);
    return editor.ShowModal();
}

void DlgSystemManager::onNew(wxCommandEvent&)
{
    const wxString name = askNewSystemName();
    if (name.empty())
        return;
    // The name is set and the editor run before the store sees the system, so Cancel or a failed
    // name leaves the store untouched.
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
    if (system->setName(QxAtom(name)) != eNoError)
        return;
    if (runEditor(system.get()) != wxID_OK)
        return;
    // A row appears only once the store has taken the system.
    if (store()->addSystem(system) != eNoError)
        return;
    selectOnly(addSystemRow(system.get()));
}

void DlgSystemManager::onEdit(wxCommandEvent&)
{
    long row = -1;
    QxObjectSmartPtr<QxTradingSystem> system = selectedRowSystem(row);
    if (!system)
        return;
    if (runEditor(system.get()) != wxID_OK)
        return;
    // Only the description column changes, since the editor does not rename the system.
    m_list->SetItem(row, 1, system->getDescription());
    (void)store()->save(); // written now; a failure is told by the store
    refreshOpenCharts();
}

void DlgSystemManager::refreshOpenCharts()
{
    // Charts that mark the system's signals show the edited ones at once,
    // not at their next change of prices.
    std::function<void(wxWindow*)> walk = [&walk](wxWindow* window) {
        if (auto* view = dynamic_cast<QxChartView*>(window)) {
            view->refreshChart();
            return;
        }
        for (wxWindow* child : window->GetChildren())
            walk(child);
    };
    // Top-level windows that are being torn down are skipped.
    for (wxWindow* top : wxTopLevelWindows)
        if (!top->IsBeingDeleted())
            walk(top);
}

void DlgSystemManager::onCopy(wxCommandEvent&)
{
    long row = -1;
    QxObjectSmartPtr<QxTradingSystem> source = selectedRowSystem(row);
    if (!source)
        return;
    const wxString name = askNewSystemName();
    if (name.empty())
        return;
    // The copy is made from the source and then renamed; if either step fails, the function
    // returns without adding a row.
    QxObjectSmartPtr<QxTradingSystem> copy(new QxTradingSystem(*source));
    if (copy->setName(QxAtom(name)) != eNoError || store()->addSystem(copy) != eNoError)
        return;
    selectOnly(addSystemRow(copy.get()));
}

bool DlgSystemManager::confirmDelete()
{
    // Asked for the rows whose system holds something or is watched by
    // alert settings; a row whose system has neither goes without a word.
    QxAlertMgr* alerts = QxAlertMgr::existing();
    // asked counts the rows named in the question and held those for which holdsDefinition is
    // true; a bool adds as 0 or 1.
    size_t asked = 0, held = 0;
    wxString names;
    std::vector<wxString> users;
    for (long row = m_list->GetFirstSelected(); row != -1; row = m_list->GetNextSelected(row)) {
        const QxAtom name = rowAtom(m_list, row);
        const bool holds = store()->holdsDefinition(name);
        // When existing() gives null, no alert settings are counted.
        const std::vector<wxString> watching = alerts ? alerts->settingsUsing(name) : std::vector<wxString>();
        if (!holds && watching.empty())
            continue;
        held += holds;
        users.insert(users.end(), watching.begin(), watching.end());
        // Builds the quoted names separated by commas, with no comma before the first.
        names << (asked++ ? ", \"" : "\"") << m_list->GetItemText(row) << "\"";
    }
    // No selected row holds anything or is watched, so deletion goes on without asking.
    if (asked == 0)
        return true;
    wxString text = asked == 1 ? wxString::Format(_("Delete the trading system %s?"), names)
                               : wxString::Format(_("Delete the %zu trading systems %s?"), asked, names);
    const wxString folder = store()->deletedFolder();
    if (held > 0)
        text += "\n\n" + (held == 1 ? wxString::Format(_("Its definition is kept in the folder \"%s\"."), folder)
                                     : wxString::Format(_("Their definitions are kept in the folder \"%s\"."), folder));
    if (!users.empty()) {
        // Said before they stop: the user may rather keep the system.
        wxString intro;
        // The wording follows both counts: one setting or several, for one system or several.
        if (users.size() == 1)
            intro = asked == 1 ? _("This alert setting uses it and stays, with its alerts, until you remove it, but is "
                                   "no longer evaluated:")
                               : _("This alert setting uses one of them and stays, with its alerts, until you remove "
                                   "it, but is no longer evaluated:");
        else
            intro = wxString::Format(asked == 1 ? _("These %zu alert settings use it and stay, with their alerts, "
                                                    "until you remove them, but are no longer evaluated:")
                                                : _("These %zu alert settings use them and stay, with their alerts, "
                                                    "until you remove them, but are no longer evaluated:"),
                                     users.size());
        text += "\n\n" + intro;
        // At most ten settings are named; for example, 13 settings give ten lines and then and 3
        // more.
        constexpr size_t kNamed = 10;
        for (size_t k = 0; k < users.size() && k < kNamed; ++k)
            text += "\n" + users[k];
        if (users.size() > kNamed)
            text += "\n" + wxString::Format(_("and %zu more."), users.size() - kNamed);
    }
    return qxAskBeforeLoss(text, this, QxMessageKind::Warning);
}

void DlgSystemManager::onDelete(wxCommandEvent&)
{
    if (!confirmDelete())
        return;
    // A row is removed only if the store removes its system; a row whose removal fails stays
    // selected and is stepped over.
    long row = m_list->GetFirstSelected();
    while (row != -1) {
        const QxAtom name = rowAtom(m_list, row);
        if (store()->removeSystem(name) == eNoError) {
            if (QxAlertMgr* alerts = QxAlertMgr::existing())
                alerts->systemDeleted(name);
            m_list->DeleteItem(row);
            // DeleteItem moves later rows up by one, so the search restarts just before the old
            // index; at row 0 that is -1, which searches from the first row.
            row = m_list->GetNextSelected(row - 1);
        } else {
            row = m_list->GetNextSelected(row);
        }
    }
    // Recounted because the deleted rows took their selection with them.
    updateButtons();
}

void DlgSystemManager::onHelp(wxCommandEvent&)
{
    QxUtils::showHelp("topics/trading_systems.htm#trading_system_manager");
}

void DlgSystemManager::onOk(wxCommandEvent&)
{
    // Outside selection mode, OK just closes.
    if (!m_selectionMode) {
        EndModal(wxID_OK);
        return;
    }
    // The list is single-selection here, so this is the only selected row.
    const long row = m_list->GetFirstSelected();
    if (row == -1) {
        qxShowError(_("Please select at-least one system."), this);
        return;
    }
    m_selected = store()->getSystem(rowAtom(m_list, row));
    // The system could not be read, but its definition file is still there: only a message is
    // shown, and the dialog stays open.
    if (!m_selected && store()->hasDefinitionFile(rowAtom(m_list, row))) {
        // Kept: the user may mend or restore the file.
        qxShowError(wxString::Format(_("The trading system \"%s\" could not be read."), m_list->GetItemText(row)),
                    this);
        return;
    }
    // With no system and no file, the row is dropped from the store and from the list, and the
    // dialog stays open for another choice.
    if (!m_selected) {
        qxShowInformation(_("There was an error is accessing selected Trading System, it will now be deleted from this "
                            "list."),
                          nullptr);
        // Its row goes whether or not the store still listed it.
        (void)store()->removeSystem(rowAtom(m_list, row));
        m_list->DeleteItem(row);
        updateButtons();
        return;
    }
    // m_selected now holds the chosen system for getSelectedSystem.
    EndModal(wxID_OK);
}
