#pragma once
// Where new windows go on the desktop. A window manager places a window the
// program does not place itself where it finds room, and a window larger
// than that room, or than the screen, runs off its edge; a dialog whose
// parent is the application's hidden window goes to the screen's corner.
// So every new window is placed here: wholly on the usable area of the
// screen that holds the window it comes from, shrunk to it where needed;
// a frame down and right of that window, a dialog centred on it.
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// wanted, shrunk to the size of area where it is larger, and moved the
// least that puts it wholly inside area.
wxRect qxFitInto(const wxRect& wanted, const wxRect& area);
// A rectangle of the size centred on over, then fitted into area.
wxRect qxCentredOn(const wxSize& size, const wxRect& over, const wxRect& area);
// A frame's rectangle of the size one step down and right of over's top
// left corner (a title bar's height); at the area's top left corner when
// that step leaves the area; fitted into area.
wxRect qxCascadedFrom(const wxSize& size, const wxRect& over, const wxRect& area);

// The usable area (without panels) of the screen that holds window; of the
// first screen without one.
wxRect qxScreenAreaOf(const wxWindow* window);
// The shown top-level window a new window comes from: the active one, else
// the frame shown last; never window itself. Null when none is shown.
wxTopLevelWindow* qxOpenerOf(const wxTopLevelWindow* window);

// Places a frame not yet shown at its size: cascaded from its opener, or at
// the top left of the screen without one, wholly on the opener's screen;
// once shown and framed by the window manager, it is kept there.
void qxPlaceNewFrame(wxTopLevelWindow* frame);

// The place and size of a shown window with the window manager's frame
// around it, as the desktop has them; the window's own idea of them while it
// is not shown.
wxRect qxOuterRect(const wxTopLevelWindow* window);

// Gives a window not yet shown the place and size, frame included, it was
// left at (as qxOuterRect gave them), and has it keep them when it is shown
// rather than be placed anew over the window it is opened from; it is only
// fitted onto the screen, should the screen have changed since. Should the
// window manager place it elsewhere all the same, it is put back once shown.
void qxRestorePlace(wxTopLevelWindow* window, const wxRect& outer);

// Whether the program itself gave the window this size (or place and size,
// frame included) last: placed it, fitted it onto a smaller screen, gave
// it back a remembered place. Such a size is not one the user chose, and is
// not to be remembered as the user's.
bool qxGivenByProgram(const wxTopLevelWindow* window, const wxSize& size);
// The same for a place and size, within the few pixels of a border.
bool qxGivenByProgram(const wxTopLevelWindow* window, const wxRect& outer);
// Whether a size a shown window was told of (in its size handler) is one
// the user gave it: not one it passes through while it is being placed,
// nor the size the program gave it last. Once the user has sized it, that
// size is no longer the program's: dragged back to it, the window is at
// the size the user left it, not at one it passed through on the way.
bool qxSizedByUser(const wxTopLevelWindow* window, const wxSize& size);
// Whether the window is being placed: shown, but not yet taken in by the
// window manager at its size and put where it goes. The sizes it passes
// through meanwhile (a frame is at times mapped at a few pixels first) are
// nobody's choice.
bool qxBeingPlaced(const wxTopLevelWindow* window);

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

// From now on a window the toolkit grows by its frame, because the window
// manager told the frame's size only once the window was shown, is given
// back the size it had, but not less than its parts need with the frame
// around them where the growth reached that (a dialog fitted to its parts
// keeps the growth). Done once however often it is called.
void qxKeepSizesWhenFramesAreToldLate();

// From now on a window the program hid before it read that the window
// manager had mapped it stays hidden for the program too, and shows again
// when it is next shown. Done once however often it is called.
void qxKeepHiddenWindowsHidden();

// From now on every modal dialog is centred on its parent, or on the window
// it was opened from while its parent is hidden, and lies wholly on that
// window's screen; dialogs that size themselves when they are shown (the
// toolkit's file dialogs) are fitted once shown. A message box raised
// while a modal dialog is up goes over the dialog up in front, whatever
// window it was raised for, and stands above it with the keys. Done once
// however often it is called.
void qxPlaceDialogsOverTheirParents();
