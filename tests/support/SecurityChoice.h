#pragma once
// Chooses a security in the selection dialog as a user would, for a command
// that starts by asking for one: run by the test (runCommandChoosing) or
// started by the user's keys while a SecurityChoice waits for the dialog.
#include "support/FramesTestSupport.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "securities/QxSecurityListCtrl.h"
#include "securities/QxSymbolSelectionDlg.h"

// While it lives, the selection dialog that opens chooses the security (any
// other dialog is cancelled); chosen() is the id the dialog ended with, 0
// while it has not or when the choice failed. A dialog still up after ten
// seconds is cancelled.
class SecurityChoice {
public:
    SecurityChoice(QxDatabase* database, unsigned securityId) : m_answers(wxID_CANCEL, Others::Cancel, 10000)
    {
        // The choice is made inside the dialog's own loop.
        m_answers.each<QxSymbolSelectionDlg>([this, database, securityId](QxSymbolSelectionDlg* selector) {
            QxObjectSmartPtr<QxSecurity> security(database->getSecurity(securityId));
            if (!selector->selectCategory(security->category()))
                return selector->EndModal(wxID_CANCEL);
            QxSecurityListCtrl* list = selector->securityList();
            for (long row = 0; row < list->GetItemCount(); ++row) {
                QxSecurity* at = list->securityAt(row);
                list->Select(row, at && at->id() == securityId);
            }
            if (selector->confirmSelection())
                m_chosen = selector->getSelectedIds().front();
            else
                selector->EndModal(wxID_CANCEL);
        });
    }
    unsigned chosen() const { return m_chosen; }

private:
    using Others = TestSupport::DialogAnswers::Others;
    unsigned m_chosen = 0;
    TestSupport::DialogAnswers m_answers;
};

// Runs the command of the frame, choosing the security; the id the dialog
// ended with, 0 when the choice failed.
inline unsigned runCommandChoosing(wxWindow* frame, int command, QxDatabase* database, unsigned securityId)
{
    SecurityChoice choice(database, securityId);
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    return choice.chosen();
}
