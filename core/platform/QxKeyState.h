#pragma once
// Whether a key is held down right now, asked of the toolkit at the moment of
// the call (not taken from an event).
#include <wx/defs.h>

class QxKeyState {
public:
    static bool isDown(wxKeyCode key);
};
