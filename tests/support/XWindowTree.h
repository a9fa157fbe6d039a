#pragma once
// The windows programs made as their top-level ones on an X display: the
// root's children and, under a window manager that frames them, the windows
// inside its frames (a few levels down). Parents come before their
// children, siblings in the server's stacking order, bottom first.
// Xlib's own header is left to the caller: its macros clash with the test
// framework's names when it comes first.
#include <vector>

typedef struct _XDisplay Display;

namespace TestSupport {

// The windows' ids (Xlib's Window).
std::vector<unsigned long> topLevelWindows(Display* d);

} // namespace TestSupport
