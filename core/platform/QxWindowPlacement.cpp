#include "core/platform/QxWindowPlacement.h"

#include "core/platform/QxModelessInput.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// How far a new frame stands down and right of the one it comes from: about
// a title bar, so that the older frame's title stays in sight.
constexpr int kCascadeStep = 32;

// The display's window of a window of this program; null while it has none.
GdkWindow* gdkWindowOf(const wxWindow* window)
{
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

// Whether a top-level window is on the screen. The toolkit's own message
// boxes run without the framework knowing they are shown: the display is
// asked.
bool onScreen(const wxTopLevelWindow* window)
{
    if (window->IsShownOnScreen())
        return true;
    GdkWindow* gdk = gdkWindowOf(window);
    return gdk && gdk_window_is_viewable(gdk);
}

// The window manager's frame around a top-level window as the desktop has
// it: where its corner is and its size with the title bar and borders. The
// toolkit's own idea of it (GetRect) while the window is not on the screen:
// once shown, that is at times the place of the inside, and a file dialog
// of the toolkit has none.
wxRect outerRect(const wxTopLevelWindow* window)
{
    if (!window)
        return wxRect();
    GdkWindow* gdk = gdkWindowOf(window);
    if (!gdk || !onScreen(window))
        return window->GetRect();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

// What the program last gave each window itself (rather than the user):
// its place and size with the frame, as it was asked for.
struct GivenRect {
    wxWeakRef<wxTopLevelWindow> window;
    wxRect outer;
};

std::vector<GivenRect>& givenRects()
{
    static std::vector<GivenRect> rects;
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const GivenRect& g) { return !g.window; }),
                rects.end());
    return rects;
}

void rememberGiven(wxTopLevelWindow* window, const wxRect& outer)
{
    for (GivenRect& given : givenRects())
        if (given.window.get() == window) {
            given.outer = outer;
            return;
        }
    givenRects().push_back({window, outer});
}

const wxRect* givenRectOf(const wxTopLevelWindow* window)
{
    for (const GivenRect& given : givenRects())
        if (given.window.get() == window)
            return &given.outer;
    return nullptr;
}

void forgetGiven(const wxTopLevelWindow* window)
{
    auto& rects = givenRects();
    rects.erase(std::remove_if(rects.begin(), rects.end(), [window](const GivenRect& g) { return g.window.get() == window; }),
                rects.end());
}

// Gives a window not yet shown its place and size. The place is also handed
// to the toolkit itself: the framework does not pass on a place equal to the
// one it believes the window has (the top left corner, say), and the window
// manager would then choose one.
void placeBeforeShown(wxTopLevelWindow* window, const wxRect& rect)
{
    rememberGiven(window, rect);
    window->SetSize(rect);
    if (auto* widget = static_cast<GtkWidget*>(window->GetHandle()))
        gtk_window_move(GTK_WINDOW(widget), rect.x, rect.y);
}

// Moves and sizes a shown window as the window manager does when the user
// drags it: its frame's corner to outer's, the frame's size to outer's. The
// window hears of it as of any move and size.
void setOuterRect(wxTopLevelWindow* window, const wxRect& outer)
{
    GdkWindow* gdk = gdkWindowOf(window);
    if (!gdk)
        return;
    const wxRect now = outerRect(window);
    const int frameWidth = now.width - gdk_window_get_width(gdk);
    const int frameHeight = now.height - gdk_window_get_height(gdk);
    rememberGiven(window, outer);
    auto* gtk = GTK_WINDOW(window->GetHandle());
    gtk_window_move(gtk, outer.x, outer.y);
    if (outer.GetSize() != now.GetSize())
        gtk_window_resize(gtk, std::max(1, outer.width - frameWidth),
                          std::max(1, outer.height - frameHeight));
}

// Moves (and shrinks) a shown window so that all of it, the window
// manager's frame included, lies on the screen that holds over.
void keepOnScreen(wxTopLevelWindow* window, const wxWindow* over)
{
    if (!window || window->IsMaximized() || window->IsFullScreen())
        return;
    const wxRect now = outerRect(window);
    const wxRect fitted = qxFitInto(now, qxScreenAreaOf(over ? over : window));
    if (fitted != now)
        setOuterRect(window, fitted);
}

int fitAxis(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// Whether a top-level window is one the user sees and works in: a frame or
// a dialog. The application's hidden parent of dialogs is neither, and
// should it ever be mapped, it is a speck in the screen's corner.
bool isUsersWindow(const wxTopLevelWindow* top)
{
    return dynamic_cast<const wxFrame*>(top) || dynamic_cast<const wxDialog*>(top);
}

wxTopLevelWindow* shownTopLevelOf(wxWindow* window)
{
    auto* top = window ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)) : nullptr;
    return top && isUsersWindow(top) && top->IsShownOnScreen() ? top : nullptr;
}

// The window a dialog goes over: its parent while that is on the screen
// (the application's hidden parent of dialogs is not), else the window it
// was opened from.
wxTopLevelWindow* anchorOf(wxDialog* dialog)
{
    if (wxTopLevelWindow* parent = shownTopLevelOf(dialog->GetParent()))
        return parent;
    return qxOpenerOf(dialog);
}

// Whether the window manager has taken a shown window in: mapped it in its
// frame and marked it as managed. Until then the display still has the
// place and size the window was made with, however long a busy window
// manager takes. Without a window manager, once it is mapped.
bool takenByWindowManager(const wxTopLevelWindow* window)
{
    GdkWindow* gdk = gdkWindowOf(window);
    if (!gdk || !GDK_IS_X11_WINDOW(gdk))
        return true;
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    const Window xid = gdk_x11_window_get_xid(gdk);
    GdkDisplay* gdkDisplay = gdk_window_get_display(gdk);
    gdk_x11_display_error_trap_push(gdkDisplay); // the window may be gone meanwhile
    XWindowAttributes attributes{};
    bool taken = XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable;
    if (taken && XGetSelectionOwner(display, gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_S0")) != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        taken = XGetWindowProperty(display, xid, gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_STATE"), 0,
                                   1, False, AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                type != None && items > 0;
        if (data)
            XFree(data);
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return taken;
}

// Whether a window has been given its size: a busy desktop may map it first
// at the few pixels it was made with and size it a moment later. Less than
// half of the size the program gave it (or of the screen) is taken for
// that. Not what its layout would need: a window that shows a large picture
// scrolled needs far more than it is given.
bool givenItsSize(const wxTopLevelWindow* window)
{
    GdkWindow* gdk = gdkWindowOf(window);
    if (!gdk)
        return true;
    const wxSize given = window->GetSize();
    const wxRect area = qxScreenAreaOf(window);
    return gdk_window_get_width(gdk) >= std::min(given.x, area.width) / 2 &&
           gdk_window_get_height(gdk) >= std::min(given.y, area.height) / 2;
}

// The windows being placed now: shown, and not yet taken in, framed and
// put where they go.
std::vector<wxWeakRef<wxTopLevelWindow>>& windowsBeingPlaced()
{
    static std::vector<wxWeakRef<wxTopLevelWindow>> windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const wxWeakRef<wxTopLevelWindow>& w) { return !w; }),
                  windows.end());
    return windows;
}

void beingPlaced(wxTopLevelWindow* window, bool placing)
{
    auto& windows = windowsBeingPlaced();
    const auto at = std::find_if(windows.begin(), windows.end(),
                                 [window](const wxWeakRef<wxTopLevelWindow>& w) { return w.get() == window; });
    if (placing && at == windows.end())
        windows.emplace_back(window);
    else if (!placing && at != windows.end())
        windows.erase(at);
}

// Watches a window from the moment it is shown until the window manager has
// taken it in at its size and framed it (its place held from one tick to the
// next), then keeps it wholly on its anchor's screen, centred on the anchor
// when asked (once the anchor is on the screen itself), or gives it back the
// place and size it was left at when it has one; ends with the window, or
// after a few seconds. A window manager may place a window anew when it maps
// it, whatever it was asked: the window is put back, and watched until it
// holds there.
class ShownWindowFitter : public wxTimer {
public:
    ShownWindowFitter(wxTopLevelWindow* window, wxTopLevelWindow* anchor, bool centre)
        : m_window(window), m_anchor(anchor), m_centre(centre)
    {
        beingPlaced(window, true);
        Start(20);
    }
    // Back to outer (fitted onto its screen), the place it was left at.
    ShownWindowFitter(wxTopLevelWindow* window, const wxRect& outer)
        : m_window(window), m_centre(false), m_target(outer)
    {
        beingPlaced(window, true);
        Start(20);
    }

    void Notify() override
    {
        ++m_ticks;
        if (!m_window || m_ticks > 250) { // five seconds
            finish();
            return;
        }
        if (!onScreen(m_window.get()) || !takenByWindowManager(m_window.get()) || !givenItsSize(m_window.get()))
            return;
        if (m_centre && m_anchor && m_anchor->IsShownOnScreen() && !takenByWindowManager(m_anchor.get()))
            return; // centred on where the anchor will be, not where it was made
        const wxRect now = outerRect(m_window.get());
        if (now != m_last) {
            m_last = now;
            return;
        }
        if (!m_target.IsEmpty()) {
            const wxRect wanted = qxFitInto(m_target, qxScreenAreaOf(m_window.get()));
            if (now != wanted && m_moves < 3) {
                ++m_moves;
                setOuterRect(m_window.get(), wanted);
                m_last = wxRect();
                return;
            }
            // Fitted onto a smaller screen by the window manager itself, it
            // is still where the program wanted it, not where the user did.
            settledAt(now);
            finish();
            return;
        }
        // Centred (which fits it in) only when it stands clearly elsewhere:
        // not for the half title bar it stands off when it was placed before
        // its frame's height was known.
        const wxRect centred =
            m_centre && m_anchor ? qxCentredOn(now.GetSize(), outerRect(m_anchor.get()), qxScreenAreaOf(m_anchor.get()))
                                 : now;
        if (std::abs(centred.x - now.x) > kCascadeStep / 2 || std::abs(centred.y - now.y) > kCascadeStep / 2) {
            setOuterRect(m_window.get(), centred);
        } else {
            // Where it settled, a few pixels from where it was asked to go,
            // is still the program's place, not one the user chose.
            settledAt(now);
            keepOnScreen(m_window.get(), m_anchor.get());
        }
        finish();
    }

private:
    // Its place on the screen is the program's, at the size the toolkit
    // gives it: a window grown by a frame told late is on its way back to
    // that size even where the screen does not show it yet.
    void settledAt(const wxRect& now) { rememberGiven(m_window.get(), wxRect(now.GetPosition(), m_window->GetSize())); }

    void finish()
    {
        Stop();
        if (m_window)
            beingPlaced(m_window.get(), false);
        wxTheApp->CallAfter([this] { delete this; });
    }

    wxWeakRef<wxTopLevelWindow> m_window;
    wxWeakRef<wxTopLevelWindow> m_anchor;
    const bool m_centre;
    const wxRect m_target;
    wxRect m_last;
    int m_ticks = 0;
    int m_moves = 0;
};

// How many times qxBringToFront was asked to.
unsigned long g_frontRequests = 0;

// The window the desktop has made active, as its window manager announces
// it: 0 for none, None when no window manager tells.
Window activeWindow()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen) ||
        !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW")))
        return None;
    GdkWindow* active = gdk_screen_get_active_window(screen);
    if (!active)
        return 0;
    const Window xid = gdk_x11_window_get_xid(active);
    g_object_unref(active);
    return xid;
}

// The windows that were given back their remembered place, with it.
struct RestoredPlace {
    wxWeakRef<wxTopLevelWindow> window;
    wxRect outer;
};

std::vector<RestoredPlace>& restoredWindows()
{
    static std::vector<RestoredPlace> windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const RestoredPlace& r) { return !r.window; }),
                  windows.end());
    return windows;
}

const RestoredPlace* restoredPlaceOf(const wxTopLevelWindow* window)
{
    for (const RestoredPlace& restored : restoredWindows())
        if (restored.window.get() == window)
            return &restored;
    return nullptr;
}

// A modal dialog blocks every window of the program, but a window manager
// keeps a dialog above only the window it belongs to (its parent frame, or
// the application's hidden window, never on the screen): a click on any
// other frame would bury the dialog, which would then wait unseen. Belonging
// to no one window, it belongs to the program's group of windows and stays
// above all of them. A dialog over another dialog stays that one's, which
// stands above them already, and so does one over a window that takes
// input beside a modal dialog (the help viewer), which is of no group.
void keepAboveEveryWindow(wxTopLevelWindow* dialog)
{
    wxTopLevelWindow* owner = shownTopLevelOf(dialog->GetParent());
    if (dynamic_cast<wxDialog*>(owner) || (owner && qxHasOwnInputGroup(owner)))
        return;
    auto* gtk = static_cast<GtkWidget*>(dialog->GetHandle());
    GdkWindow* gdk = gtk ? gtk_widget_get_window(gtk) : nullptr;
    if (!gdk || !GDK_IS_X11_WINDOW(gdk))
        return;
    gtk_window_set_transient_for(GTK_WINDOW(gtk), nullptr);
    // Said as the desktop's conventions say it: a dialog of the whole group
    // is one for the root window.
    XSetTransientForHint(GDK_WINDOW_XDISPLAY(gdk), gdk_x11_window_get_xid(gdk),
                         GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(gdk))));
}

// Done as the dialog is shown (the toolkit gives it its parent while showing
// it), before any window of its own comes: a window manager that sees a
// dialog change whom it belongs to forgets the windows that belong to it,
// and the price wait over a quote editor would go beneath the editor.
void keepAboveWhenShown(wxShowEvent& event)
{
    event.Skip();
    auto* dialog = static_cast<wxDialog*>(event.GetEventObject());
    dialog->Unbind(wxEVT_SHOW, &keepAboveWhenShown);
    if (event.IsShown())
        keepAboveEveryWindow(dialog);
}

// The toolkit sizes a window as though it had no frame while the window
// manager has not told it how large the frame is. Told late (a busy window
// manager answers after the toolkit has stopped waiting for it), it keeps
// the inside of a window already shown and counts the frame on top of it:
// the window grows by its frame, and a minimum that was its size with it.
// Seen in its size events: the frame the toolkit counts changes, and the
// whole size by as much. Such a window is given back the size it had,
// frame included; the size event of the growth reaches no one, so nobody
// remembers that size. Only a window's first showing is watched, and once:
// hidden, the toolkit forgets the frame and counts it again when the window
// is shown anew, around the same inside, which is no growth.
class LateFrameNews : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_SIZE && type != wxEVT_SHOW)
            return Event_Skip;
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (!window || watchedBefore(window))
            return Event_Skip;
        if (type == wxEVT_SHOW && !static_cast<wxShowEvent&>(event).IsShown()) {
            done(window);
            return Event_Skip;
        }
        const wxSize outer = type == wxEVT_SIZE ? static_cast<wxSizeEvent&>(event).GetSize() : window->GetSize();
        const wxTopLevelWindowGTK::DecorSize& counted = window->m_decorSize;
        const wxSize frame(counted.left + counted.right, counted.top + counted.bottom);
        Seen* before = find(window);
        if (!before) {
            m_seen.push_back({window, outer, frame});
            return Event_Skip;
        }
        const bool toldLate = type == wxEVT_SIZE && !window->IsMaximized() && !window->IsFullScreen() &&
                              frame != before->frame && outer - before->outer == frame - before->frame;
        if (!toldLate) {
            before->outer = outer;
            before->frame = frame;
            return Event_Skip;
        }
        // A window its parts were fitted to (a dialog laid out before it is
        // shown) grew around the inside they need: with the size it had, it
        // would be short by the frame, its last row squeezed below what it
        // needs. It is given back no less than its parts need with the frame
        // where the growth reached that, and keeps the growth when that is
        // all of it. A window whose parts want more than it grew to (a
        // picture shown scrolled) is not held to them.
        wxSize had = before->outer;
        if (wxSizer* sizer = window->GetSizer()) {
            const wxSize needed = sizer->GetMinSize() + frame;
            if (needed.x <= outer.x)
                had.x = std::max(had.x, needed.x);
            if (needed.y <= outer.y)
                had.y = std::max(had.y, needed.y);
        }
        if (had == outer) {
            done(window);
            // Placed meanwhile at the size it had, it was placed at this one.
            if (const wxRect* given = givenRectOf(window))
                rememberGiven(window, wxRect(given->GetPosition(), outer));
            return Event_Skip;
        }
        wxSize minimum = window->GetMinSize();
        if (minimum.x == outer.x)
            minimum.x = had.x;
        if (minimum.y == outer.y)
            minimum.y = had.y;
        done(window);
        wxWeakRef<wxTopLevelWindow> weak(window);
        wxTheApp->CallAfter([weak, had, minimum] {
            if (!weak)
                return;
            if (weak->GetMinSize() != minimum)
                weak->SetMinSize(minimum);
            weak->SetSize(had);
            // Placed meanwhile at the size it grew to, it was placed at this one.
            if (const wxRect* given = givenRectOf(weak.get()))
                rememberGiven(weak.get(), wxRect(given->GetPosition(), had));
        });
        return Event_Processed;
    }

private:
    struct Seen {
        wxWeakRef<wxTopLevelWindow> window;
        wxSize outer;
        wxSize frame; // the frame the toolkit counted then
    };

    Seen* find(const wxTopLevelWindow* window)
    {
        m_seen.erase(std::remove_if(m_seen.begin(), m_seen.end(), [](const Seen& s) { return !s.window; }),
                     m_seen.end());
        for (Seen& s : m_seen)
            if (s.window.get() == window)
                return &s;
        return nullptr;
    }

    bool watchedBefore(const wxTopLevelWindow* window)
    {
        m_done.erase(std::remove_if(m_done.begin(), m_done.end(), [](const wxWeakRef<wxTopLevelWindow>& w) { return !w; }),
                     m_done.end());
        return std::any_of(m_done.begin(), m_done.end(),
                           [window](const wxWeakRef<wxTopLevelWindow>& w) { return w.get() == window; });
    }

    void done(wxTopLevelWindow* window)
    {
        m_seen.erase(std::remove_if(m_seen.begin(), m_seen.end(), [window](const Seen& s) { return s.window.get() == window; }),
                     m_seen.end());
        m_done.emplace_back(window);
    }

    std::vector<Seen> m_seen;
    std::vector<wxWeakRef<wxTopLevelWindow>> m_done;
};

class DialogPlacer : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        const bool messageBox = dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr;
        if (messageBox)
            belongToTheDialogUp(dialog);
        m_open.emplace_back(dialog);
        wxTopLevelWindow* anchor = anchorOf(dialog);
        // A message box is centred on its parent by the toolkit itself, as
        // far as the parent is on the screen yet: a frame just made is
        // framed and placed by the window manager a moment later, and a box
        // without a parent goes where the window manager finds room. It is
        // centred on its window once both are in. The toolkit shows it
        // without the framework knowing: it is kept above every window once
        // it is on the screen (no window of its own comes over it).
        if (messageBox) {
            wxWeakRef<wxDialog> box(dialog);
            wxTheApp->CallAfter([box] {
                if (box && onScreen(box.get()))
                    keepAboveEveryWindow(box.get());
            });
            new ShownWindowFitter(dialog, anchor, true); // deletes itself
            return wxID_NONE;
        }
        dialog->Bind(wxEVT_SHOW, &keepAboveWhenShown);
        if (const RestoredPlace* restored = restoredPlaceOf(dialog)) {
            new ShownWindowFitter(dialog, restored->outer); // deletes itself
            return wxID_NONE;
        }
        // The toolkit's file dialog takes its size only once it is shown.
        if (!dynamic_cast<wxFileDialogBase*>(dialog)) {
            const wxRect area = qxScreenAreaOf(anchor);
            const wxRect over = anchor ? outerRect(anchor) : area;
            placeBeforeShown(dialog, qxCentredOn(dialog->GetSize(), over, area));
        }
        // Once shown and framed by the window manager, it is centred again:
        // the toolkit's own dialogs size themselves only then, and a dialog
        // shown before comes back where it was.
        new ShownWindowFitter(dialog, anchor, true); // deletes itself
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                    [dialog](const wxWeakRef<wxDialog>& d) { return !d || d.get() == dialog; }),
                     m_open.end());
    }

private:
    // The modal dialog the user sees in front now: the one made modal last
    // that is still up.
    wxDialog* dialogUp() const
    {
        for (auto d = m_open.rbegin(); d != m_open.rend(); ++d)
            if (*d && onScreen(d->get()))
                return d->get();
        return nullptr;
    }

    // A message box raised while a modal dialog is up is told over that
    // dialog, whatever window it was raised for (a notice of the reader's
    // goes to the frame the user worked in last). Left to that window (or
    // to the group's), the window manager would stack it below the dialog,
    // which stands above every window; the box holds the keys and the
    // pointer all the same, and the program would wait on a box nobody
    // sees. Belonging to the dialog, it stands above it, in front, and the
    // dialog answers again once the box is gone. A box for a window that
    // takes input beside a modal dialog (the help viewer) stays that one's.
    void belongToTheDialogUp(wxDialog* box) const
    {
        wxDialog* up = dialogUp();
        wxTopLevelWindow* owner = shownTopLevelOf(box->GetParent());
        if (!up || up == box || owner == up || (owner && qxHasOwnInputGroup(owner)))
            return;
        box->SetParent(up);
        // The toolkit makes the box's window as it shows it, for the parent
        // it has then; should it have one already, it is told.
        if (auto* gtk = static_cast<GtkWidget*>(box->GetHandle()))
            gtk_window_set_transient_for(GTK_WINDOW(gtk), GTK_WINDOW(up->GetHandle()));
    }

    std::vector<wxWeakRef<wxDialog>> m_open; // made modal here and not yet ended, in that order
};

} // namespace

wxRect qxFitInto(const wxRect& wanted, const wxRect& area)
{
    wxRect fitted(wanted.GetPosition(), wxSize(std::min(wanted.width, area.width), std::min(wanted.height, area.height)));
    fitted.x = fitAxis(fitted.x, fitted.width, area.x, area.width);
    fitted.y = fitAxis(fitted.y, fitted.height, area.y, area.height);
    return fitted;
}

wxRect qxCentredOn(const wxSize& size, const wxRect& over, const wxRect& area)
{
    const wxPoint centre(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
    return qxFitInto(wxRect(centre, size), area);
}

wxRect qxCascadedFrom(const wxSize& size, const wxRect& over, const wxRect& area)
{
    const wxRect next(over.GetTopLeft() + wxPoint(kCascadeStep, kCascadeStep), size);
    // Where the step would leave the area the cascade starts again at its
    // top left corner, rather than piling frames on one place at its edge.
    if (next.GetRight() > area.GetRight() || next.GetBottom() > area.GetBottom())
        return qxFitInto(wxRect(area.GetTopLeft(), size), area);
    return qxFitInto(next, area);
}

wxRect qxScreenAreaOf(const wxWindow* window)
{
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
}

wxTopLevelWindow* qxOpenerOf(const wxTopLevelWindow* window)
{
    // The frame made last that is shown stands in when none is active (the
    // desktop hands the activation on a moment after a window went). A window
    // destroyed is on its way out, even where it is still on the screen
    // until it is deleted at idle time (the toolkit leaves the last one
    // shown there: the window that told of a long read at start, before the
    // home frame is shown).
    wxTopLevelWindow* last = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(w);
        if (!top || top == window || !isUsersWindow(top) || !top->IsShownOnScreen() || top->IsBeingDeleted() ||
            wxPendingDelete.Member(top))
            continue;
        if (top->IsActive())
            return top;
        if (dynamic_cast<wxFrame*>(top))
            last = top;
    }
    return last;
}

void qxPlaceNewFrame(wxTopLevelWindow* frame)
{
    if (!frame)
        return;
    wxTopLevelWindow* opener = qxOpenerOf(frame);
    const wxRect area = qxScreenAreaOf(opener);
    const wxSize size = frame->GetSize();
    placeBeforeShown(frame, opener ? qxCascadedFrom(size, outerRect(opener), area)
                                   : qxFitInto(wxRect(area.GetTopLeft(), size), area));
    // Fitted again with the window manager's frame around it (placed again
    // at another size before it is shown, it is watched once).
    if (!qxBeingPlaced(frame))
        new ShownWindowFitter(frame, opener, false); // deletes itself
}


wxRect qxOuterRect(const wxTopLevelWindow* window) { return outerRect(window); }

void qxRestorePlace(wxTopLevelWindow* window, const wxRect& outer)
{
    if (!window)
        return;
    placeBeforeShown(window, outer);
    for (RestoredPlace& restored : restoredWindows())
        if (restored.window.get() == window) {
            restored.outer = outer;
            return;
        }
    restoredWindows().push_back({window, outer});
}

bool qxBeingPlaced(const wxTopLevelWindow* window)
{
    const auto& windows = windowsBeingPlaced();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const wxWeakRef<wxTopLevelWindow>& w) { return w.get() == window; });
}

bool qxGivenByProgram(const wxTopLevelWindow* window, const wxSize& size)
{
    const wxRect* given = givenRectOf(window);
    return given && given->GetSize() == size;
}

bool qxGivenByProgram(const wxTopLevelWindow* window, const wxRect& outer)
{
    const wxRect* given = givenRectOf(window);
    // A window manager at times counts a border more or less as it maps or
    // unmaps a window; a user's drag moves a window far more than that.
    constexpr int kBorder = 4;
    return given && std::abs(given->x - outer.x) <= kBorder && std::abs(given->y - outer.y) <= kBorder &&
           std::abs(given->width - outer.width) <= kBorder && std::abs(given->height - outer.height) <= kBorder;
}

bool qxSizedByUser(const wxTopLevelWindow* window, const wxSize& size)
{
    if (qxBeingPlaced(window) || qxGivenByProgram(window, size))
        return false;
    forgetGiven(window);
    return true;
}

unsigned long qxFrontRequests() { return g_frontRequests; }

bool qxBringToFront(wxTopLevelWindow* window)
{
    GdkWindow* gdk = gdkWindowOf(window);
    if (!gdk || !GDK_IS_X11_WINDOW(gdk) || !window->IsShown())
        return false;
    ++g_frontRequests;
    // As though the user had clicked it now: a window manager refuses a
    // program the focus for a window the user did not touch last.
    const guint32 now = gdk_x11_get_server_time(gdk);
    gdk_x11_window_set_user_time(gdk, now);
    gtk_window_present_with_time(GTK_WINDOW(window->GetHandle()), now);
    const Window xid = gdk_x11_window_get_xid(gdk);
    // The window manager takes a moment; a dialog opened over the window
    // before then would be put beneath the window still active.
    const gint64 until = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < until) {
        const Window active = activeWindow();
        if (active == xid || active == None)
            return true;
        g_usleep(10000);
    }
    return false;
}

namespace {

// The toolkit takes the window manager's news that a window is mapped for a
// showing, also when the program hid the window before it read that news:
// the window is then counted shown while it is hidden, and the next Show()
// does nothing (a modal dialog would run with nothing on the screen). Such
// news comes while the window is hidden for the toolkit too: the count is
// put back, and nobody hears of a showing that did not happen.
class LateMapNews : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
        if (!widget || gtk_widget_get_visible(widget))
            return Event_Skip;
        window->wxWindowBase::Show(false);
        return Event_Processed;
    }
};

// Adds a filter of the kind once per run; it lives until exit, like the
// toolkit's own hooks.
template <class Filter>
void addFilterOnce()
{
    static Filter* filter = nullptr;
    if (!filter) {
        filter = new Filter;
        wxEvtHandler::AddFilter(filter);
    }
}

} // namespace

void qxKeepHiddenWindowsHidden()
{
    addFilterOnce<LateMapNews>();
}

void qxKeepSizesWhenFramesAreToldLate()
{
    addFilterOnce<LateFrameNews>();
}

void qxPlaceDialogsOverTheirParents()
{
    static DialogPlacer* placer = nullptr;
    if (!placer) {
        placer = new DialogPlacer; // lives until exit, like the toolkit's own hooks
        placer->Register();
    }
}
