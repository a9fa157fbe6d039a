/*
 * Edits a trading system through four signal pages that are built once in the constructor and
 * afterwards only moved into and out of the notebook as the traded positions change. A page
 * outside the notebook is hidden and keeps what was entered on it. Long pages always sit at tabs 0
 * and 1, and short pages follow them, or start at 0 when long is not traded. m_type records the
 * current choice and decides which pages OK checks and writes back into the system. The condition
 * editor is made on first use and then reused.
 */
#include "trading/DlgSystemEditor.h"

#include "core/QxUtils.h"
#include "core/trading/QxCondition.h"
#include "core/trading/QxTradingSystem.h"
#include "trading/DlgConditionEditor.h"
#include "trading/PanelSystemSignal.h"
#include "ui/QxMessages.h"
#include "ui/QxWindowFit.h"

#include <wx/sizer.h>

#include <algorithm>

namespace {

// Any kind other than the first three, eShortExit included, gets the short exit title.
wxString pageTitle(int kind)
{
    switch (kind) {
    case PanelSystemSignal::eLongEntry:
        return _("Long Entry");
    case PanelSystemSignal::eLongExit:
        return _("Long Exit");
    case PanelSystemSignal::eShortEntry:
        return _("Short Entry");
    default:
        return _("Short Exit");
    }
}

} // namespace

// A null system leaves the text fields empty and starts with both sides traded; each page still
// receives system, which may be null.
DlgSystemEditor::DlgSystemEditor(wxWindow* parent, QxTradingSystem* system)
    : FBDlgSystemEditor(parent), m_system(system), m_type(system ? system->getType() : Qx::eLongAndShort)
{
    if (system) {
        m_name->ChangeValue(system->getName().string());
        m_description->ChangeValue(system->getDescription());
    }
    // All four pages exist for the dialog's whole life whatever the type, so switching type later
    // never loses what a page holds.
    for (int kind = 0; kind < 4; ++kind)
        m_signalPages[kind] = new PanelSystemSignal(m_pages, kind, system);
    if (m_type == Qx::eLongOnly) {
        addLongPages();
        m_onlyLong->SetValue(true);
        // Pages left out of the notebook are hidden, as removed pages are, so insertPage can show
        // them again when they are added.
        m_signalPages[PanelSystemSignal::eShortEntry]->Hide();
        m_signalPages[PanelSystemSignal::eShortExit]->Hide();
    } else if (m_type == Qx::eShortOnly) {
        addShortPages();
        m_onlyShort->SetValue(true);
        m_signalPages[PanelSystemSignal::eLongEntry]->Hide();
        m_signalPages[PanelSystemSignal::eLongExit]->Hide();
    } else {
        // Any other stored type is treated as both sides and is written back as such on OK.
        m_type = Qx::eLongAndShort;
        // Short pages go first: with no pages yet they land at 0 and 1, and the long pages then
        // inserted at 0 and 1 push them to 2 and 3.
        addShortPages();
        addLongPages();
        m_both->SetValue(true);
    }
    growToFittingSize(this);
    m_ok->SetDefault();
}

DlgSystemEditor::~DlgSystemEditor()
{
    // Before the window base destroys the children, while the editor is
    // still whole.
    m_conditionEditor.reset();
}

void DlgSystemEditor::insertPage(size_t position, int kind, bool select)
{
    // A removed page was hidden; a hidden page would get no tab.
    m_signalPages[kind]->Show();
    m_pages->InsertPage(position, m_signalPages[kind], pageTitle(kind), select);
}

void DlgSystemEditor::addLongPages()
{
    // Inserting at 0 and 1 puts the long pages in front of any short pages already there.
    insertPage(0, PanelSystemSignal::eLongEntry, false);
    insertPage(1, PanelSystemSignal::eLongExit, false);
    m_pages->SetSelection(0);
}

void DlgSystemEditor::addShortPages()
{
    // Only the long pages can make a count of two here, because this is reached only while the
    // short pages are out, so the short pages follow them; with no pages they start at 0.
    const size_t first = m_pages->GetPageCount() == 2 ? 2 : 0;
    insertPage(first, PanelSystemSignal::eShortEntry, false);
    insertPage(first + 1, PanelSystemSignal::eShortExit, false);
    m_pages->SetSelection(first);
}

void DlgSystemEditor::removeLongPages()
{
    // Removing the higher index first keeps the other long page at 0; removing 0 first would shift
    // it to 0 and make RemovePage(1) take a short page.
    m_pages->RemovePage(1);
    m_pages->RemovePage(0);
    m_signalPages[PanelSystemSignal::eLongEntry]->Hide();
    m_signalPages[PanelSystemSignal::eLongExit]->Hide();
}

void DlgSystemEditor::removeShortPages()
{
    // Four pages means the long pages hold 0 and 1; otherwise the short pages are alone at 0 and
    // 1. They are removed back to front for the same reason as the long pages.
    const size_t first = m_pages->GetPageCount() == 4 ? 2 : 0;
    m_pages->RemovePage(first + 1);
    m_pages->RemovePage(first);
    m_signalPages[PanelSystemSignal::eShortEntry]->Hide();
    m_signalPages[PanelSystemSignal::eShortExit]->Hide();
}

void DlgSystemEditor::enableShortSameAs()
{
    // The same-as boxes on the short pages reuse a long signal, so they are offered only while
    // long is traded.
    const bool hasLong = (m_type & Qx::eLongOnly) != 0;
    m_signalPages[PanelSystemSignal::eShortEntry]->enableSameAs(hasLong);
    m_signalPages[PanelSystemSignal::eShortExit]->enableSameAs(hasLong);
}

void DlgSystemEditor::onOnlyLong(wxCommandEvent&)
{
    if (m_type == Qx::eLongAndShort) {
        removeShortPages();
    } else if (m_type == Qx::eShortOnly) {
        // The short pages leave first, so the long pages land alone at 0 and 1.
        removeShortPages();
        addLongPages();
    }
    m_type = Qx::eLongOnly;
}

void DlgSystemEditor::onOnlyShort(wxCommandEvent&)
{
    if (m_type == Qx::eLongAndShort) {
        removeLongPages();
    } else if (m_type == Qx::eLongOnly) {
        // The long pages leave first, so addShortPages finds none and places the short pages at 0.
        removeLongPages();
        addShortPages();
    }
    m_type = Qx::eShortOnly;
    enableShortSameAs();
}

void DlgSystemEditor::onBoth(wxCommandEvent&)
{
    if (m_type == Qx::eLongOnly)
        addShortPages();
    else if (m_type == Qx::eShortOnly)
        addLongPages();
    m_type = Qx::eLongAndShort;
    enableShortSameAs();
}

bool DlgSystemEditor::editCondition(QxObjectSmartPtr<QxCondition>& slot)
{
    // One condition editor serves every call; it is made with this dialog as parent on first use
    // and freed in the destructor.
    if (!m_conditionEditor)
        m_conditionEditor.reset(new DlgConditionEditor(this, m_system.get()));
    m_conditionEditor->setCondition(slot.get());
    const bool accepted = m_conditionEditor->ShowModal() == wxID_OK;
    // On Cancel the slot keeps its old condition.
    if (accepted)
        slot = m_conditionEditor->getCondition();
    return accepted;
}

bool DlgSystemEditor::isSignalDefined(const PanelSystemSignal* page) const
{
    return page->isSameAsTicked() || page->rowCount() > 0;
}

bool DlgSystemEditor::checkDefined(int kind, const wxString& message)
{
    PanelSystemSignal* page = m_signalPages[kind];
    if (isSignalDefined(page))
        return true;
    qxShowError(message, this);
    // A page of a side not traded is outside the notebook; then only the message is shown.
    const int position = m_pages->FindPage(page);
    if (position != wxNOT_FOUND)
        m_pages->SetSelection(static_cast<size_t>(position));
    return false;
}

void DlgSystemEditor::onOk(wxCommandEvent&)
{
    const bool hasLong = (m_type & Qx::eLongOnly) != 0;
    const bool hasShort = (m_type & Qx::eShortOnly) != 0;
    // Pages are checked in tab order; the first undefined one stops OK and is brought to front
    // before the description is looked at.
    if (hasLong && (!checkDefined(PanelSystemSignal::eLongEntry, _("Conditions for long entry is not defined.")) ||
                    !checkDefined(PanelSystemSignal::eLongExit, _("Conditions for long exit is not defined."))))
        return;
    if (hasShort && (!checkDefined(PanelSystemSignal::eShortEntry, _("Conditions for short entry is not defined.")) ||
                     !checkDefined(PanelSystemSignal::eShortExit, _("Conditions for short exit is not defined."))))
        return;
    if (m_description->GetValue().empty()) {
        qxShowError(_("Please provide system description"), this);
        m_description->SetFocus();
        return;
    }

    // A null system gets nothing written, yet the dialog still closes with OK.
    if (m_system) {
        m_system->setType(m_type);
        m_system->setDescription(m_description->GetValue());
        // buildSignal's result is wrapped in a smart pointer that lasts until the end of the
        // statement using it, so each setter receives a live signal.
        auto built = [this](int kind) {
            return QxObjectSmartPtr<QxSignal>(m_signalPages[kind]->buildSignal());
        };
        // Long signals are set first, because the short same-as choices below read them back from
        // the system.
        if (hasLong) {
            m_system->setLongEntrySignal(built(PanelSystemSignal::eLongEntry).get());
            m_system->setLongExitSignal(built(PanelSystemSignal::eLongExit).get());
        }
        if (hasShort) {
            PanelSystemSignal* entry = m_signalPages[PanelSystemSignal::eShortEntry];
            PanelSystemSignal* exit = m_signalPages[PanelSystemSignal::eShortExit];
            // A ticked same-as box makes short entry share the long exit signal and short exit the
            // long entry signal, instead of building a signal of its own.
            m_system->setShortEntrySignal(entry->isSameAsTicked() ? m_system->getLongExitSignal()
                                                                  : built(PanelSystemSignal::eShortEntry).get());
            m_system->setShortExitSignal(exit->isSameAsTicked() ? m_system->getLongEntrySignal()
                                                                : built(PanelSystemSignal::eShortExit).get());
        }
    }
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK); // answered without a loop of its own
}

// Opens the help at the system editor's section.
void DlgSystemEditor::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/trading_systems.htm#trading_system_editor"); }
