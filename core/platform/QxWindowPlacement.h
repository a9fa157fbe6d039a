#pragma once
// Where new windows go on the desktop. A window manager places a window the
// program does not place itself where it finds room, and a window larger
// than that room, or than the screen, runs off its edge; a dialog whose
// parent is the application's hidden window goes to the screen's corner.
// So every new window is placed here: wholly on the usable area of the
// screen that holds the window it comes from, shrunk to it where needed;
// a frame down and right of that window, a dialog centred on it.
#include <wx/gdicmn.h>

class wxDialog;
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

// Whether a top-level window is on the screen (the toolkit's own message
// boxes included, which are shown without the framework knowing).
bool qxShownOnScreen(const wxTopLevelWindow* window);
// The frame or dialog that holds window, while it is on the screen; null
// otherwise (the application's hidden parent of dialogs is neither).
wxTopLevelWindow* qxShownUsersWindowOf(wxWindow* window);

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

// Gives a window a size of the program's own (around what it shows, say),
// which qxGivenByProgram then tells from the user's; it keeps its centre,
// so that a window centred on another stays so.
void qxGiveSize(wxTopLevelWindow* window, const wxSize& size);

// Whether the program itself gave the window this size (or place and size,
// frame included) last: placed it, fitted it onto a smaller screen, gave
// it back a remembered place. Such a size is not one the user chose, and is
// not to be remembered as the user's; nor is the size given before a
// window placed settled at another (the toolkit passing through it).
bool qxGivenByProgram(const wxTopLevelWindow* window, const wxSize& size);
// The same for a place and size, within the few pixels of a border.
bool qxGivenByProgram(const wxTopLevelWindow* window, const wxRect& outer);
// Whether a size a shown window was told of (in its size handler) is one
// the user gave it: not one it passes through while it is being placed,
// nor the size the program gave it last. Only asks: asked again, it answers
// the same.
bool qxSizedByUser(const wxTopLevelWindow* window, const wxSize& size);
// Forgets the place and size the program gave the window last, once the
// user has sized it (qxSizedByUser): that size is no longer the program's,
// and dragged back to it, the window is at the size the user left it, not
// at one it passed through on the way.
void qxForgetGivenSize(wxTopLevelWindow* window);
// Whether the window is being placed: shown, but not yet taken in by the
// window manager at its size and put where it goes. The sizes it passes
// through meanwhile (a frame is at times mapped at a few pixels first) are
// nobody's choice.
bool qxBeingPlaced(const wxTopLevelWindow* window);

// Places a modal dialog about to be shown: centred on its parent, or on the
// window it was opened from while its parent is hidden, wholly on that
// window's screen, or back at its remembered place; dialogs that size
// themselves when they are shown (the toolkit's file dialogs) are fitted
// once shown. Done for every modal dialog once qxFollowWindowManager has
// been called.
void qxPlaceDialog(wxDialog* dialog);
