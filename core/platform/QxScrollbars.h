#pragma once
// Scroll bars that are there to be seen. The toolkit's scrolled windows
// show their bars only while the pointer moves over them, as thin lines
// over the content; a list that opens with more rows than it shows then
// gives no sign of the others until the user moves the pointer. A window
// given here keeps its scroll bars shown beside its content whenever there
// is more to scroll to.
class wxScrolledWindow;
class wxSize;
class wxWindow;

// Keeps the window's scroll bars shown (the window itself, or the first of
// its children that scrolls, as a list's rows). False where the window has
// no scroll bars of the toolkit's own to keep; true where the toolkit
// always shows them.
bool qxKeepScrollbarsShown(wxWindow* window);

// Whether the window's scroll bars are kept shown (see above).
bool qxScrollbarsKeptShown(const wxWindow* window);

// For a window that always shows its scroll bars (a chart), about to be
// given a size: keeps the bars shown when the window is large enough to
// draw them at that size, and hides them when it is not. Squeezed below
// what its bars need (its frame dragged to its smallest), the toolkit would
// complain on the terminal at every size. Call before the window takes the
// size: once the toolkit lays it out, its bars are laid out as they were.
void qxShowScrollbarsWhereTheyFit(wxScrolledWindow* window, const wxSize& size);
