#pragma once
// Brings a security's daily prices up to date before something reads them,
// without the GUI thread waiting on the price service. The security's
// provider downloads in the background, in its own threads, whose results
// come back to the GUI thread as queued events (the way alerts and the idea
// finder have their bars brought); meanwhile this small window says what is
// awaited, with a moving bar and Cancel, and every window of the program
// keeps answering. Once the provider has stored the new bars (or given up),
// done runs on the GUI thread with true; with false when the user cancelled.
// done then reads what is stored (QxCalculator::storedPrices), never the
// network.
#include "core/QxObject.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>

class QxSecurity;
class wxGauge;

class QxPricesWait : public wxDialog {
public:
    using Done = std::function<void(bool ready)>;

    // Starts bringing the security's prices in. When there is nothing to
    // wait for (no provider, nothing to download, no security) done runs
    // before this returns and the result is null. Otherwise the result is
    // the window, shown over parent (and taking input beside a modal
    // dialog); it goes with parent, and done then never runs.
    static QxPricesWait* start(QxSecurity* security, wxWindow* parent, Done done);

    wxButton* cancelButton() const { return m_cancel; }

    // How often the provider is asked whether the bars are in (it tells no
    // one when a download fails).
    static constexpr int kPollMs = 50;

private:
    QxPricesWait(QxSecurity* security, wxWindow* parent, Done done);

    void onTimer(wxTimerEvent& event);
    void onCancel(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    // Ends the wait once: the window goes, and done runs after it from the
    // event loop, unless parent went meanwhile.
    void finish(bool ready);

    QxObjectSmartPtr<QxSecurity> m_security;
    wxWeakRef<wxWindow> m_parent;
    bool m_hadParent;
    Done m_done;
    wxTimer m_timer;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancel = nullptr;
};
