/*
 * Asks the toolkit directly whether a key is held right now.
 */
#include "core/platform/QxKeyState.h"

#include <wx/utils.h>

bool QxKeyState::isDown(wxKeyCode key) { return wxGetKeyState(key); }
