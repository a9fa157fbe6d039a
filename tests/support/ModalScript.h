#pragma once
// Answering the modal dialogs in a test: the shapes of DialogAnswers most
// tests use, and the test main's last resort.
#include "support/DialogAnswers.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <vector>

namespace TestSupport {

// Scripts a user through modal dialogs: when<D>() steps wait for their
// dialog to be shown and then act on it, one after the other. Message boxes
// and other dialogs go on to the hooks behind it, or are shown.
class ModalScript : public DialogAnswers {
public:
    explicit ModalScript(int timeoutMs = 20000) : DialogAnswers(wxID_NONE, Others::Show, timeoutMs) {}
    static void press(wxWindow* dialog, int id) { pressButton(dialog, id); }
};

// Message boxes are answered without being shown (with OK, or with the
// given answer, such as wxID_NO, for questions) and their texts kept; other
// dialogs are shown as usual.
class MessageBoxes : public DialogAnswers {
public:
    explicit MessageBoxes(int answer = wxID_OK) : DialogAnswers(answer, Others::Show) {}
    const std::vector<wxString>& texts() const { return messages(); }
};

// Installed by the test main of every GUI test program, behind any hook a
// test registers, so that no test waits on a dialog nobody answers. A
// message box that reaches it has no answer coming (tests answer message
// boxes from hooks): the test fails with the box's text and the box is
// cancelled without being shown, unless answers show it (kShowBoxes). Any
// other dialog is shown, since a test's
// script may be driving it; should it still be up after `limitMs`, the test
// fails with its class and title and the dialog is cancelled.
class UnansweredDialogs : public wxModalDialogHook {
public:
    explicit UnansweredDialogs(int limitMs = 60000);
    ~UnansweredDialogs() override;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void tick(wxTimerEvent&);

    struct Shown {
        wxDialog* dialog;
        long deadline;
    };
    std::vector<Shown> m_shown;
    wxTimer m_timer;
    int m_limitMs;
};

} // namespace TestSupport
