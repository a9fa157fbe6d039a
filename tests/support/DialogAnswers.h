#pragma once
// The one way tests answer the modal dialogs their code opens. While a
// DialogAnswers lives it is asked about every modal dialog before any hook
// made earlier, and it
//  - answers a dialog of a type given to answer<D>() without showing it:
//    the function looks at it or works it and gives the code ShowModal
//    returns (the first such function whose type fits is used);
//  - answers message boxes without showing them with boxAnswer (a box with
//    OK alone with OK), unless an answer<D>() takes them; with wxID_NONE
//    it leaves them to the hooks behind it; with kShowBoxes it shows them,
//    for a step or a hook made later, or keys, to answer;
//  - shows a dialog a step is given for, and runs the step inside the
//    dialog's own loop once the dialog is on the screen: when<D>() steps
//    are taken one after the other, each once; an each<D>() step runs for
//    every dialog of its type and ends a loop it leaves running with
//    kLeftOpen;
//  - answers file dialogs (those shown through qxChooseFile) with the path
//    files() gives, empty for Cancel;
//  - cancels any other dialog without showing it, or shows it (Others::Show)
//    for a step or a hook behind to work on.
// It keeps every dialog it was asked about (its class, title, text) and
// the texts of the message boxes. Once it has steps, the innermost modal
// dialog still up limitMs after it became modal and after the last step ran
// is cancelled, so a test never hangs.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxFileDialog;

namespace TestSupport {

// A modal dialog the answers were asked about.
struct SeenDialog {
    std::string className; // the dialog's run-time class, e.g. "QxAboutBox"
    wxString title;
    wxString message;      // a message box's or a file dialog's text; empty for others
    long style = 0;        // a message box's style (buttons, icon); others' window style
    wxWindow* parent = nullptr;
};

// The run-time class of a dialog, as SeenDialog names it.
std::string dialogClassName(const wxDialog* dialog);

// Presses a button as a click does: the focus moves to it, then it is
// clicked (whether enabled or not: a test may reach a handler's own guard).
// A button that is not there fails the test.
void pressButton(wxWindow* button);
// The same for the button of that id in window.
void pressButton(wxWindow* window, int id);

class DialogAnswers : public wxModalDialogHook {
public:
    enum class Others { Cancel, Show };
    // The code an each<D>() step's dialog ends with when the step left it
    // running.
    static constexpr int kLeftOpen = -42;
    // As boxAnswer: message boxes are shown, as to a user.
    static constexpr int kShowBoxes = -43;
    // Whether answers that live show this dialog for their steps or hooks.
    static bool claimed(const wxDialog* dialog) { return claimant(dialog) != nullptr; }

    explicit DialogAnswers(int boxAnswer = wxID_OK, Others others = Others::Cancel, int limitMs = 20000);
    ~DialogAnswers() override;
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // A function that gives wxID_NONE has the dialog shown after all.
    template <class D>
    DialogAnswers& answer(std::function<int(D*)> fn)
    {
        m_answers.push_back({[](wxDialog* dialog) { return dynamic_cast<D*>(dialog) != nullptr; },
                             [fn](wxDialog* dialog) { return fn(static_cast<D*>(dialog)); }});
        return *this;
    }
    template <class D>
    DialogAnswers& when(std::function<void(D*)> step)
    {
        m_when.push_back(typed(step));
        startWatching();
        return *this;
    }
    template <class D>
    DialogAnswers& each(std::function<void(D*)> step)
    {
        m_each.push_back(typed(step));
        startWatching();
        return *this;
    }
    DialogAnswers& files(std::function<wxString(wxFileDialog&)> choose);

    void setBoxAnswer(int answer) { m_boxAnswer = answer; }

    const std::vector<SeenDialog>& seen() const { return m_seen; }
    const std::vector<wxString>& messages() const { return m_messages; }
    void clear();
    // when<D>() steps not taken yet.
    size_t pending() const { return m_when.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    template <class Result>
    struct Typed {
        std::function<bool(wxDialog*)> fits;
        std::function<Result(wxDialog*)> run;
    };
    using Step = Typed<void>;
    template <class D>
    static Step typed(std::function<void(D*)> step)
    {
        return {[](wxDialog* dialog) { return dynamic_cast<D*>(dialog) != nullptr; },
                [step](wxDialog* dialog) { step(static_cast<D*>(dialog)); }};
    }
    struct Shown {
        wxDialog* dialog;
        long since; // when it became modal, or was first found modal
        bool mine;  // shown for these answers' steps
    };
    // Which answers a shown dialog belongs to: when several live, the one
    // made last that takes the dialog drives it, and the others leave it.
    static std::map<const wxDialog*, const DialogAnswers*>& claims();
    static const DialogAnswers* claimant(const wxDialog* dialog);

    void startWatching();
    void tick(wxTimerEvent&);
    Shown* innermost();
    bool hasStepFor(wxDialog* dialog) const;
    // The step that runs next on the dialog, if any; inTurn says whether it
    // is the next when<D>() step.
    const Step* nextStep(wxDialog* dialog, bool* inTurn = nullptr) const;
    void runNextStep(wxDialog* dialog);

    int m_boxAnswer;
    Others m_others;
    int m_limitMs;
    long m_progress; // when the last step ran
    bool m_driving = false; // given steps: shown dialogs are cancelled when they stay too long
    bool m_files = false;
    bool m_scheduled = false; // a step is on its way to run
    std::shared_ptr<DialogAnswers*> m_self; // null once the answers are gone
    std::vector<Typed<int>> m_answers;
    std::deque<Step> m_when;
    std::vector<Step> m_each;
    // Dialogs shown while the answers live, in the order they became modal:
    // a dialog kept for the whole run (the security picker) was made long
    // before the dialog it is opened from, so the order windows were made
    // in does not tell which one is on top.
    std::vector<Shown> m_shown;
    std::vector<wxDialog*> m_eachDone; // shown dialogs an each<D>() step has run for
    // The dialogs whose steps are running now, innermost last: a step may
    // open a dialog of its own, whose steps run inside it.
    std::vector<wxDialog*> m_running;
    std::vector<SeenDialog> m_seen;
    std::vector<wxString> m_messages;
    wxTimer m_timer;
};

} // namespace TestSupport
