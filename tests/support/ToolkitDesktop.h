#pragma once
// A window manager that the toolkit itself knows to be there. The toolkit
// asks the X server which window manager runs, and what it supports, at
// most every 15 seconds and keeps the answer meanwhile: a window shown
// before it has looked again is placed as if none ran (no room for the
// window manager's frame, no wait for its extents), and one shown after the
// window manager has gone waits for extents that never come, after which
// the toolkit stops asking for them in that process. So these wait, when
// they begin and when they end, until the toolkit has seen the change.
// The toolkit also remembers the size of the window manager's frames for
// every window it makes later: a Desktop has it learn them when it begins
// (so that its windows are sized with their frames from the start, whether
// or not the toolkit still waits for a busy window manager's answer), and
// when the window manager has gone, that is set back to none, so frames
// shown afterwards get their whole size again.
#include "support/RealInput.h"

#include <optional>

namespace TestSupport {

// Whether the toolkit believes a window manager runs that tells the size of
// its frames.
bool toolkitSeesWindowManager();

class Desktop {
public:
    Desktop() : Desktop(0) {}
    // With a usable height: see ScopedWindowManager.
    explicit Desktop(int usableHeight);
    ~Desktop();
    bool ok() const { return m_ok; }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

private:
    std::optional<ScopedWindowManager> m_manager;
    bool m_ok = false;
};

} // namespace TestSupport
