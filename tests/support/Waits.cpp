#include "support/Waits.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace TestSupport {

namespace {

// Between two looks at a condition the process sleeps a little instead of
// spinning: beside other busy processes a spinning test starves the X
// server it waits on.
void breathe() { wxMilliSleep(1); }

// Whether anything waits to be handled: events the X server has sent us by
// now (a round trip first, so that everything our requests caused is here),
// wxWidgets events, windows to delete. Timers are no business of this: a
// blinking text cursor, or a test's own watch on its dialogs, never stops.
bool busy()
{
    if (auto* display = static_cast<Display*>(wxGetDisplay())) {
        XSync(display, False);
        if (XPending(display) > 0)
            return true;
    }
    return (wxTheApp && wxTheApp->HasPendingEvents()) || !wxPendingDelete.empty();
}

} // namespace

bool pumpUntil(const std::function<bool()>& done, int ms)
{
    wxStopWatch watch;
    for (;;) {
        wxTheApp->Yield(true);
        if (done())
            return true;
        if (watch.Time() >= ms)
            return false;
        breathe();
    }
}

bool loopUntil(const std::function<bool()>& step, double seconds)
{
    using Clock = std::chrono::steady_clock;
    wxGUIEventLoop loop;
    wxTimer timer;
    bool ok = false;
    const auto end = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (step()) {
            ok = true;
            loop.Exit();
        } else if (Clock::now() >= end) {
            loop.Exit();
        }
    });
    timer.Start(10);
    loop.Run();
    return ok;
}

bool settle(int ms)
{
    // The toolkit lays out and draws on the ticks of its frame clock, about
    // 60 a second: quiet must last two ticks to know that what was due to be
    // drawn has been.
    constexpr long kQuietMs = 40;
    wxStopWatch watch;
    long quietSince = -1;
    int quietLooks = 0;
    for (;;) {
        wxTheApp->Yield(true);
        if (busy()) {
            quietSince = -1;
            quietLooks = 0;
        } else {
            if (quietSince < 0)
                quietSince = watch.Time();
            if (++quietLooks >= 3 && watch.Time() - quietSince >= kQuietMs)
                return true;
        }
        if (watch.Time() >= ms)
            return false;
        breathe();
    }
}

bool waitShown(wxWindow* window, int ms)
{
    wxStopWatch watch;
    if (!window || !pumpUntil([window] { return window->IsShownOnScreen(); }, ms))
        return false;
    return settle(std::max(long(ms) - watch.Time(), 1000L));
}

bool destroyAndWait(wxWindow* window, int ms)
{
    if (!window)
        return true;
    wxWeakRef<wxWindow> weak(window);
    if (!window->IsBeingDeleted())
        window->Destroy();
    return pumpUntil([&] { return !weak; }, ms);
}

bool destroyWindows(const std::function<bool(wxWindow*)>& which, int ms)
{
    std::vector<wxWeakRef<wxWindow>> going;
    for (wxWindow* w : wxTopLevelWindows)
        if (!which || which(w))
            going.emplace_back(w);
    for (wxWeakRef<wxWindow>& w : going)
        if (w && !w->IsBeingDeleted())
            w->Destroy();
    return pumpUntil(
        [&] {
            for (const wxWeakRef<wxWindow>& w : going)
                if (w)
                    return false;
            return true;
        },
        ms);
}

void pumpEvents(int ms)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxTheApp->Yield(true);
        breathe();
    }
}

} // namespace TestSupport
