#pragma once
// The whole text of a list's cell that is too narrow for it: the list draws
// such a text cut off, and while the pointer rests on the cell the whole
// text is its tooltip. Over a cell that shows its text whole, or beside the
// rows, there is no tooltip.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxListCtrl;

// From now on the list (report view) shows the whole text of a cut cell as
// the tooltip of the cell under the pointer. Called once for a list.
void qxShowCutCellsWhole(wxListCtrl* list);

// The text of the cell at a point of the list's rows (in the coordinates of
// the window that draws them, as its mouse events have them) when the cell
// shows it cut; empty when it shows it whole or there is no cell there.
wxString qxCutCellTextAt(const wxListCtrl* list, const wxPoint& atRows);

// The window of a list that draws its rows and takes the mouse over them
// (the list itself where the list is native).
wxWindow* qxListRowsWindow(const wxListCtrl* list);
