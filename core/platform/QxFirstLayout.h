#pragma once
// A frame is laid out by the toolkit, for the first time, when it is shown.
// The first frame of a run is shown late: the framework waits until the
// window manager has told how wide its frame is, and realizes the window
// meanwhile at 2 by 1 pixels. The toolkit then lays the frame out at that
// size once before the real one, and a menu bar cannot be laid out in two
// pixels: the toolkit says so on the terminal at every start. Given its size
// before it is shown, the window is laid out at that size only.
class wxTopLevelWindow;

// Call just before the window is shown for the first time. Gives a window
// that was never laid out (nor realized) the size it is about to be shown
// at; changes nothing for any other window, and nothing where the toolkit
// needs nothing.
void qxSizeBeforeFirstLayout(wxTopLevelWindow* window);
