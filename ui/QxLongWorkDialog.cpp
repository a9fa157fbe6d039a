#include "ui/QxLongWorkDialog.h"

#include "ui/QxAppContext.h"
#include "ui/QxMessages.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The window the user works in: the active frame, else the first frame shown.
wxWindow* workingWindow()
{
    if (wxFrame* active = qxActiveFrame(); active && active->IsShown())
        return active;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<wxFrame*>(window) && window->IsShown() && !window->IsBeingDeleted())
            return window;
    return nullptr;
}

} // namespace

QxLongWorkDialog::QxLongWorkDialog() = default;

QxLongWorkDialog::~QxLongWorkDialog() { hide(); }

void QxLongWorkDialog::show(const wxString& what, double done)
{
    if (!m_dialog) {
        wxWindow* parent = workingWindow();
        m_dialog = new wxDialog(parent, wxID_ANY, qxProgramTitle(), wxDefaultPosition, wxDefaultSize, wxCAPTION);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_text = new wxStaticText(m_dialog, wxID_ANY, what);
        sizer->Add(m_text, 0, wxALL, 12);
        m_gauge = new wxGauge(m_dialog, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(360, -1));
        sizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
        m_dialog->SetSizerAndFit(sizer);
        // Keys typed at it (Escape would close it) are taken and dropped.
        m_dialog->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent&) {});
        m_dialog->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
        if (parent)
            m_dialog->CentreOnParent();
        else
            m_dialog->Centre();
        m_dialog->Show();
        m_disabler = std::make_unique<wxWindowDisabler>(m_dialog);
    } else {
        m_text->SetLabel(what);
        m_dialog->Layout();
    }
    update(done);
}

void QxLongWorkDialog::update(double done)
{
    if (!m_dialog)
        return;
    m_gauge->SetValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * kGaugeRange));
    yield();
    m_dialog->Update();
}

void QxLongWorkDialog::hide()
{
    if (!m_dialog)
        return;
    m_disabler.reset();
    m_dialog->Destroy();
    m_dialog = nullptr;
    m_text = nullptr;
    m_gauge = nullptr;
}

void QxLongWorkDialog::yield()
{
    if (m_yielding || !wxTheApp)
        return;
    m_yielding = true;
    ++m_yields;
    // What the toolkit brings (painting, the window manager's questions,
    // input) is handled now; what the program posted itself waits, since
    // it may reach into the work half done.
    wxTheApp->SuspendProcessingOfPendingEvents();
    {
        wxEventLoopGuarantor loop; // at start-up no loop runs yet
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    }
    wxTheApp->ResumeProcessingOfPendingEvents();
    m_yielding = false;
}
