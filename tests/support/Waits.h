#pragma once
// Waiting in GUI tests: on a condition (an event seen, a window mapped, a
// value shown) or until the toolkit has nothing left to do, never a fixed
// time. Every wait has a generous limit, so a test whose condition never
// comes fails instead of hanging; on a loaded machine the waits simply take
// longer.
#include <functional>

class wxWindow;

namespace TestSupport {

// Runs the GUI event loop until done() holds (true) or about ms
// milliseconds have passed (false).
bool pumpUntil(const std::function<bool()>& done, int ms = 10000);
// Runs a GUI event loop of its own, calling step every 10 ms, until it
// returns true (then true) or the seconds are up (then false).
bool loopUntil(const std::function<bool()>& step, double seconds);
// Runs the GUI event loop until it is idle: the X server has answered
// everything asked of it, no event of its waits, nor any of wxWidgets (nor
// a window to delete), and that has held for two frames of the toolkit's
// clock, so what was due to be laid out and drawn has been. True once so;
// false when it did not happen within ms.
bool settle(int ms = 10000);
// Waits until the window is on the screen, then until idle.
bool waitShown(wxWindow* window, int ms = 10000);
// Destroys the window (when it still lives) and waits until it is gone.
bool destroyAndWait(wxWindow* window, int ms = 10000);
// Destroys every top-level window the predicate picks (every one when it is
// null) and waits until they are all gone.
bool destroyWindows(const std::function<bool(wxWindow*)>& which = nullptr, int ms = 10000);

// Runs the GUI event loop for about ms milliseconds whatever happens. Only
// for what a condition cannot say: that something does NOT happen within a
// time, or that a time the toolkit measures (a double-click interval) has
// passed. Say why beside each use.
void pumpEvents(int ms);

} // namespace TestSupport
