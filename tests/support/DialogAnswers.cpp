#include "support/DialogAnswers.h"

#include "core/platform/QxFileDialogExt.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace TestSupport {

namespace {

long now() { return wxGetLocalTimeMillis().ToLong(); }

bool alive(const wxDialog* dialog)
{
    return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), dialog) != wxTopLevelWindows.end();
}

// The modal dialog made last: the innermost of those that were modal
// before the answers began.
wxDialog* lastModalDialog()
{
    wxDialog* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
            found = d;
    return found;
}

} // namespace

std::string dialogClassName(const wxDialog* dialog)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*dialog).name();
    std::free(name);
    return text;
}

void pressButton(wxWindow* button)
{
    ASSERT_NE(button, nullptr) << "no such button";
    // A click takes the focus first: the control that had it lets go of it
    // (a spin control then takes its text and clamps it) before the
    // button's handler runs.
    button->SetFocus();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void pressButton(wxWindow* window, int id)
{
    ASSERT_NE(window, nullptr);
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id << " in " << window->GetLabel().utf8_str();
    pressButton(button);
}

DialogAnswers::DialogAnswers(int boxAnswer, Others others, int limitMs)
    : m_boxAnswer(boxAnswer), m_others(others), m_limitMs(limitMs), m_progress(now()),
      m_self(std::make_shared<DialogAnswers*>(this))
{
    m_timer.Bind(wxEVT_TIMER, &DialogAnswers::tick, this);
    Register();
}

DialogAnswers::~DialogAnswers()
{
    *m_self = nullptr;
    m_timer.Stop();
    for (auto it = claims().begin(); it != claims().end();)
        it = it->second == this ? claims().erase(it) : std::next(it);
    if (m_files)
        qxSetFileChooserResponder(nullptr);
    Unregister();
}

DialogAnswers& DialogAnswers::files(std::function<wxString(wxFileDialog&)> choose)
{
    m_files = true;
    qxSetFileChooserResponder([this, choose](wxFileDialog& dialog) {
        m_seen.push_back({dialogClassName(&dialog), dialog.GetTitle(), dialog.GetMessage(), dialog.GetWindowStyle(),
                          dialog.GetParent()});
        return choose(dialog);
    });
    return *this;
}

std::map<const wxDialog*, const DialogAnswers*>& DialogAnswers::claims()
{
    static std::map<const wxDialog*, const DialogAnswers*> owners;
    return owners;
}

const DialogAnswers* DialogAnswers::claimant(const wxDialog* dialog)
{
    const auto it = claims().find(dialog);
    return it == claims().end() ? nullptr : it->second;
}

void DialogAnswers::clear()
{
    m_seen.clear();
    m_messages.clear();
}

void DialogAnswers::startWatching()
{
    m_driving = true;
    // From a timer, which keeps running inside the dialogs' own loops.
    if (!m_timer.IsRunning())
        m_timer.Start(20);
}

bool DialogAnswers::hasStepFor(wxDialog* dialog) const
{
    const auto fits = [dialog](const Step& step) { return step.fits(dialog); };
    return std::any_of(m_when.begin(), m_when.end(), fits) || std::any_of(m_each.begin(), m_each.end(), fits);
}

int DialogAnswers::Enter(wxDialog* dialog)
{
    if (const DialogAnswers* owner = claimant(dialog); owner && owner != this) {
        m_shown.push_back({dialog, now(), false}); // answers made later drive it
        return wxID_NONE;
    }
    SeenDialog seen{dialogClassName(dialog), dialog->GetTitle(), wxString(), dialog->GetWindowStyle(),
                    dialog->GetParent()};
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (box) {
        seen.message = box->GetMessage();
        seen.style = box->GetMessageDialogStyle();
        m_messages.push_back(seen.message);
    } else if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
        seen.message = files->GetMessage(); // GTK gives an unshown file dialog no title
    }
    m_seen.push_back(seen);

    bool show = false;
    for (const Typed<int>& answer : m_answers) {
        if (!answer.fits(dialog))
            continue;
        const int code = answer.run(dialog);
        if (code != wxID_NONE)
            return code;
        show = true;
        break;
    }
    if (!show && box && m_boxAnswer == kShowBoxes)
        show = true;
    if (!show && box) {
        if (m_boxAnswer == wxID_NONE)
            return wxID_NONE; // for the hooks behind
        // A box with OK alone can only be answered OK.
        return (box->GetMessageDialogStyle() & wxYES_NO) ? m_boxAnswer : wxID_OK;
    }
    if (show || hasStepFor(dialog)) {
        // Ours: the hooks behind, asked next, leave it alone.
        claims()[dialog] = this;
        m_shown.push_back({dialog, now(), true});
        return wxID_NONE;
    }
    if (m_others == Others::Cancel)
        return wxID_CANCEL;
    m_shown.push_back({dialog, now(), false});
    return wxID_NONE;
}

void DialogAnswers::Exit(wxDialog* dialog)
{
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(), [dialog](const Shown& s) { return s.dialog == dialog; }),
                  m_shown.end());
    m_eachDone.erase(std::remove(m_eachDone.begin(), m_eachDone.end(), dialog), m_eachDone.end());
    if (claimant(dialog) == this)
        claims().erase(dialog);
}

DialogAnswers::Shown* DialogAnswers::innermost()
{
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(), [](const Shown& s) { return !alive(s.dialog); }),
                  m_shown.end());
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        // A hook behind this one may have answered a dialog without showing
        // it: no Exit comes, and the dialog may be gone.
        if (alive(it->dialog) && it->dialog->IsModal())
            return &*it;
    wxDialog* before = lastModalDialog();
    if (!before)
        return nullptr;
    m_shown.insert(m_shown.begin(), {before, now(), false});
    return &m_shown.front();
}

void DialogAnswers::tick(wxTimerEvent&)
{
    if (!m_driving || m_scheduled)
        return; // only answering: a shown dialog is someone else's to drive
    Shown* shown = innermost();
    if (!shown)
        return;
    wxDialog* dialog = shown->dialog;
    if (!shown->mine && claimant(dialog))
        return; // other answers drive it
    if (now() > std::max(m_progress, shown->since) + m_limitMs) {
        dialog->EndModal(wxID_CANCEL);
        return;
    }
    // As a user would: only once the toolkit has put the dialog on the
    // screen (GTK shows it from its idle handling).
    if (!dialog->IsShownOnScreen() || !nextStep(dialog))
        return;
    // Not from the timer itself: while it runs, the toolkit holds it back,
    // so a dialog the step opens would never see its own steps.
    m_scheduled = true;
    std::weak_ptr<DialogAnswers*> self = m_self;
    wxTheApp->CallAfter([self, dialog] {
        if (auto answers = self.lock(); answers && *answers)
            (*answers)->runNextStep(dialog);
    });
}

const DialogAnswers::Step* DialogAnswers::nextStep(wxDialog* dialog, bool* inTurn) const
{
    const DialogAnswers* owner = claimant(dialog);
    if (owner && owner != this)
        return nullptr;
    // The next step in turn, unless a step is running: its own loop (a
    // message box it opened) must not run the step after it.
    if (m_running.empty() && !m_when.empty() && m_when.front().fits(dialog)) {
        if (inTurn)
            *inTurn = true;
        return &m_when.front();
    }
    // The other steps only for dialogs that came to these answers.
    if (owner != this || std::find(m_eachDone.begin(), m_eachDone.end(), dialog) != m_eachDone.end() ||
        std::find(m_running.begin(), m_running.end(), dialog) != m_running.end())
        return nullptr;
    for (const Step& step : m_each)
        if (step.fits(dialog)) {
            if (inTurn)
                *inTurn = false;
            return &step;
        }
    return nullptr;
}

void DialogAnswers::runNextStep(wxDialog* dialog)
{
    m_scheduled = false;
    bool inTurn = false;
    const Step* next = alive(dialog) && dialog->IsModal() ? nextStep(dialog, &inTurn) : nullptr;
    if (!next)
        return;
    const Step step = *next;
    if (inTurn)
        m_when.pop_front();
    else
        m_eachDone.push_back(dialog);
    m_running.push_back(dialog);
    step.run(dialog);
    m_running.pop_back();
    m_progress = now();
    if (!inTurn && alive(dialog) && dialog->IsModal())
        dialog->EndModal(kLeftOpen);
}

} // namespace TestSupport
