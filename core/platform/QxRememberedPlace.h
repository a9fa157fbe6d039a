#pragma once
// One of the two ways a window is remembered: by its place and size (here),
// or by its size (QxRememberedSize).
//
// Where the user left a window that is kept hidden between uses (a dialog
// the whole run shares): its place and size with the window manager's
// frame, kept under one configuration path ("pos_x", "pos_y", "size_x",
// "size_y") from one run to the next. Every showing gives the window back
// that place, fitted onto the screen. Only a place the user gave it counts:
// one the program gave it (over the window it was opened from, fitted onto
// a smaller screen) leaves what the user left before, or nothing, so that
// a window the user never moved keeps opening over its window.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxConfigBase;
class wxTopLevelWindow;

class QxRememberedPlace {
public:
    // Reads what is stored under path and gives it to window, not yet
    // shown. A stored size without a place is only applied.
    void restore(wxTopLevelWindow* window, wxConfigBase& config, const wxString& path);
    // The window is about to be hidden (it is still shown): the place it has
    // now is where it comes back, when the user gave it.
    void hiding();
    // Writes the place the user left, when there is one.
    void save(wxConfigBase& config, const wxString& path) const;
    // Whether the user left the window somewhere (this run or an earlier one).
    bool known() const { return !m_left.IsEmpty(); }

private:
    wxTopLevelWindow* m_window = nullptr;
    wxRect m_left;
};
