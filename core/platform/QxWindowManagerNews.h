#pragma once
// What the program does with the window manager's news, and late news, of
// its windows: a window the toolkit grows by its frame, because the window
// manager told the frame's size only once the window was shown, is given
// back the size it had, but not less than its parts need with the frame
// around them where the growth reached that (a dialog fitted to its parts
// keeps the growth); a window the program hid before it read that the
// window manager had mapped it stays hidden for the program too, and shows
// again when it is next shown; every modal dialog is stacked above every
// window it blocks, and placed (qxPlaceDialog); a message box raised while
// a modal dialog is up goes over the dialog up in front, whatever window it
// was raised for, and stands above it with the keys.

// Adds every interceptor of the window manager's news, in the order stated
// where they are added: the event filters of the late frame and the late
// mapping, and the hook every modal dialog passes. Done once however often
// it is called; the program's first frame calls it.
void qxFollowWindowManager();
