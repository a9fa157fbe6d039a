#pragma once
// One of the two ways a window is remembered: by its size (here), or by its
// place and size (QxRememberedPlace).
//
// A frame's restored size and maximised state, kept in two settings as the
// user leaves them. Under a window manager a frame's new size arrives
// before its new state: the size event of a frame being maximised still
// reads "not maximised" and carries the size of the screen, the one of a
// frame being restored still reads "maximised". So the state is looked at
// again once the toolkit has taken in the window manager's news (at idle
// time); a size taken on the way into the maximised state is given back,
// and the size a frame is restored to is taken then.
#include <wx/event.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;

class QxRememberedSize : public wxEvtHandler {
public:
    // size and maximized are the settings (maximized null where a frame
    // keeps only its size); both outlive the frame.
    QxRememberedSize(wxSize& size, bool* maximized);
    ~QxRememberedSize() override;

    // Sizes the frame from the settings and maximises it when they say so;
    // from then on follows the frame. Both settings are read before the
    // frame is sized: sizing sends a size event at once. A frame is placed
    // as every new frame is; a dialog goes where every dialog goes when it
    // is shown (qxPlaceDialog).
    void attach(wxTopLevelWindow* frame);
    // Gives a frame not yet shown, which the user has given no size yet,
    // the size the program fitted it to: that is the size it comes back at
    // until the user gives it one (a new user's first close keeps what the
    // window was shown at). Fitted before the toolkit knew the window
    // manager's frame, the size lacks it: once the frame is known, the
    // inside is given back the size it was fitted to, and the minimum the
    // frame likewise.
    void fitted(const wxSize& size);
    // What the frame's size handler was told.
    void sized(const wxSize& size);
    // Whether the settings asked for a maximised frame when it was attached.
    bool openedMaximized() const { return m_openedMaximized; }
    // Gives the window a size of the program's own (around what it shows,
    // say), around its centre: the size kept stays the one the user left.
    void give(const wxSize& size);
    // For a window that gives itself sizes (give) and is not followed
    // through its size events (sized): takes the size it has now as the
    // user's when it is neither the one it was given last nor another the
    // program gave it. Asked at moments of the window's own (before it
    // gives itself a size, as it is hidden), it never reads the sizes a
    // window manager passes through on its way to a given one.
    void take();
    // Whether the user has sized the window since it was attached.
    bool sizedByUser() const { return m_sizedByUser; }

private:
    void onIdle(wxIdleEvent& event);
    void takeState();
    // The inside fitted anew around the frame the toolkit has learned since
    // fitted(); whether it was.
    bool refit();

    wxTopLevelWindow* m_frame = nullptr;
    wxSize& m_size;
    bool* m_maximized;
    wxSize m_before;              // the restored size before the last one taken
    bool m_seenMaximized = false; // the state as last looked at
    bool m_attaching = false;
    bool m_openedMaximized = false;
    bool m_sizedByUser = false;
    wxSize m_given = wxDefaultSize; // the size give() gave last, or the one attached at
    wxSize m_fittedInside = wxDefaultSize; // until the frame is known
    wxSize m_fittedFrame;                  // the window manager's frame as counted then
};
