/*
 * Watches each modal dialog without answering it: Enter lets the dialog show and starts a 20 ms
 * timer for it, which reads the dialog's outer rectangle until it stays put, the dialog goes, or
 * about 10 s pass. If the dialog is still there, the timer records it in seen, saves a screenshot
 * and runs m_then inside the dialog's loop.
 */
#include "support/DialogsLookedAt.h"

#include "support/RealInput.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>

namespace TestSupport {

DialogsLookedAt::DialogsLookedAt(Then then, std::string shotPrefix)
    : m_then(std::move(then)), m_shotPrefix(std::move(shotPrefix))
{
    Register();
}

DialogsLookedAt::~DialogsLookedAt()
{
    Unregister();
    for (auto& timer : m_timers)
        timer->Stop();
}

int DialogsLookedAt::Enter(wxDialog* dialog)
{
    // A file dialog passes here twice: it is looked at once.
    if (!m_watched.insert(dialog).second)
        return wxID_NONE;
    wxString message;
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        message = box->GetMessage();
    else if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        message = files->GetMessage();
    m_timers.push_back(std::make_unique<wxTimer>());
    wxTimer* timer = m_timers.back().get();
    wxWeakRef<wxDialog> weak(dialog);
    auto last = std::make_shared<wxRect>();
    auto held = std::make_shared<int>(0);
    auto ticks = std::make_shared<int>(0);
    // held counts ticks in a row with the same non-empty rectangle, so 12 ticks of 20 ms is about
    // a quarter second still; ticks stops the wait after 500 ticks (about 10 s) for a dialog that
    // keeps moving.
    timer->Bind(wxEVT_TIMER, [this, timer, weak, last, held, ticks, message](wxTimerEvent&) {
        const wxRect now = weak ? outerRectOnScreen(weak.get()) : wxRect();
        *held = now == *last && !now.IsEmpty() ? *held + 1 : 0;
        *last = now;
        if (weak && *held < 12 && ++*ticks < 500)
            return;
        timer->Stop();
        if (weak) {
            seen.push_back({weak->GetTitle(), message, now, isActiveInFront(weak.get())});
            // The name falls back to the message, then to "of-files"; a title "Open Data/File"
            // with the default prefix gives "dialog-open-data-file.png".
            wxString name = seen.back().title.empty() ? (message.empty() ? wxString("of-files") : message)
                                                      : seen.back().title;
            name.Replace(" ", "-");
            name.Replace("/", "-");
            EXPECT_TRUE(saveScreenShot(m_shotPrefix + name.Lower().utf8_string() + ".png"));
            m_then(weak.get());
        }
    });
    timer->Start(20);
    return wxID_NONE;
}

// Once the dialog leaves, the same dialog entering again is looked at anew.
void DialogsLookedAt::Exit(wxDialog* dialog) { m_watched.erase(dialog); }

} // namespace TestSupport
