/*
 * Checks each modal dialog the program shows. A message box no hook has claimed fails the test and
 * is cancelled without being shown; any other dialog is recorded with a deadline and shown. A 250
 * ms timer runs while any recorded dialog is open. Each tick cancels at most one overdue modal
 * dialog, and Exit drops a dialog's record when it closes.
 */
#include "support/ModalScript.h"

#include <wx/msgdlg.h>
#include <wx/time.h>

#include <gtest/gtest.h>

namespace TestSupport {

UnansweredDialogs::UnansweredDialogs(int limitMs) : m_limitMs(limitMs)
{
    m_timer.Bind(wxEVT_TIMER, &UnansweredDialogs::tick, this);
    Register();
}

UnansweredDialogs::~UnansweredDialogs()
{
    m_timer.Stop();
    Unregister();
}

int UnansweredDialogs::Enter(wxDialog* dialog)
{
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (box && !DialogAnswers::claimed(dialog)) {
        ADD_FAILURE() << "a message box nobody answers: \"" << box->GetTitle().utf8_str() << "\": \""
                      << box->GetMessage().utf8_str() << "\"";
        // Any result other than wxID_NONE stops the dialog from being shown and becomes its return
        // value.
        return wxID_CANCEL;
    }
    m_shown.push_back({dialog, wxGetLocalTimeMillis().ToLong() + m_limitMs});
    if (!m_timer.IsRunning())
        m_timer.Start(250);
    return wxID_NONE;
}

void UnansweredDialogs::Exit(wxDialog* dialog)
{
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it)
        if (it->dialog == dialog) {
            m_shown.erase(it);
            break;
        }
    if (m_shown.empty())
        m_timer.Stop();
}

void UnansweredDialogs::tick(wxTimerEvent&)
{
    const long now = wxGetLocalTimeMillis().ToLong();
    // The innermost first: an outer dialog cannot end while one above it runs.
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->deadline > now || !it->dialog->IsModal())
            continue;
        ADD_FAILURE() << "a dialog nobody answers: " << dialogClassName(it->dialog) << " \""
                      << it->dialog->GetTitle().utf8_str() << "\", still open after " << m_limitMs << " ms";
        it->deadline = now + m_limitMs; // told once a period
        it->dialog->EndModal(wxID_CANCEL);
        // Only one dialog is ended per tick; any other overdue dialog is handled on a later tick.
        return;
    }
}

} // namespace TestSupport
