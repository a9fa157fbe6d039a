#pragma once
// Pictures of shown windows, taken from the screen, for a person to look at.
#include "support/Waits.h"

#include <string>

class wxRect;
class wxWindow;

namespace TestSupport {

// Waits until the window is mapped and drawn, then writes its screen area
// to the test artifacts as fileName; false when nothing could be captured.
bool saveWindowShot(wxWindow* window, const std::string& fileName);
// Writes what the screen shows now in area (the whole screen when area is
// empty), other windows, open menus and the window manager's frames
// included, to the test artifacts as fileName.
bool saveScreenShot(const std::string& fileName, const wxRect& area);
bool saveScreenShot(const std::string& fileName);

} // namespace TestSupport
