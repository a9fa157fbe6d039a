#include "ui/QxPricesWait.h"

#include "core/QxDataProvider.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxSecurity.h"
#include "core/platform/QxModelessInput.h"
#include "ui/QxMessages.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

QxDataProvider* providerOf(QxSecurity* security)
{
    return security ? QxDataProviderRepository::instance()->providerOf(security) : nullptr;
}

} // namespace

QxPricesWait* QxPricesWait::start(QxSecurity* security, wxWindow* parent, Done done)
{
    QxDataProvider* provider = providerOf(security);
    if (provider)
        (void)security->updateFromProvider(true); // eInvalidOperation: no provider, nothing comes
    if (!provider || !provider->isUpdating(security)) {
        done(true);
        return nullptr;
    }
    auto* wait = new QxPricesWait(security, parent, std::move(done));
    wait->Show();
    // A modal dialog (the quote editor, the transaction dialog) may be what
    // waits: the window must take the Cancel beside it.
    qxAcceptInputBesideModal(wait);
    return wait;
}

QxPricesWait::QxPricesWait(QxSecurity* security, wxWindow* parent, Done done)
    : wxDialog(parent, wxID_ANY, qxProgramTitle(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX),
      m_security(security), m_parent(parent), m_hadParent(parent != nullptr), m_done(std::move(done)),
      m_timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                wxString::Format(_("Getting the latest prices of %s ..."),
                                                 wxString::FromUTF8(security->ticker()))),
               0, wxALL, 10);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(320, -1));
    sizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    m_cancel = new wxButton(this, wxID_CANCEL);
    sizer->Add(m_cancel, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
    m_gauge->Pulse();
    Bind(wxEVT_TIMER, &QxPricesWait::onTimer, this);
    m_cancel->Bind(wxEVT_BUTTON, &QxPricesWait::onCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &QxPricesWait::onClose, this);
    m_timer.Start(kPollMs);
}

void QxPricesWait::onTimer(wxTimerEvent&)
{
    QxDataProvider* provider = providerOf(m_security.get());
    if (provider && provider->isUpdating(m_security.get())) {
        m_gauge->Pulse();
        return;
    }
    finish(true);
}

void QxPricesWait::onCancel(wxCommandEvent&) { finish(false); }

void QxPricesWait::onClose(wxCloseEvent&) { finish(false); }

void QxPricesWait::finish(bool ready)
{
    if (!m_done)
        return;
    m_timer.Stop();
    Done done = std::move(m_done);
    m_done = nullptr;
    Hide();
    Destroy();
    // From the event loop, not from within this window's own handler: done
    // may open a window or end a modal dialog.
    wxWeakRef<wxWindow> parent = m_parent;
    const bool hadParent = m_hadParent;
    if (wxTheApp)
        wxTheApp->CallAfter([done = std::move(done), parent, hadParent, ready] {
            if (!hadParent || parent)
                done(ready);
        });
}
