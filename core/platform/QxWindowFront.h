#pragma once
// Bringing a window of this program to the front of the desktop.
class wxTopLevelWindow;

// Makes a shown window of this program the desktop's active one, in front
// with the keys, as a click on it would, and waits (a moment at most) until
// the window manager has done so: a dialog the program opens for that window
// next then comes in front of it. True once it is active (or no window
// manager tells).
bool qxBringToFront(wxTopLevelWindow* window);
// How many times the program has brought a window to the front so far: what
// would give the keys back to a window a moment later (once a dialog has
// gone) leaves them where a command sent them meanwhile.
unsigned long qxFrontRequests();
