#include "core/platform/QxWindowPlacement.h"

#include "core/platform/QxPlacementRecord.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdlib>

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

// What the program last gave a window itself (rather than the user): its
// place and size with the frame, as it was asked for. Kept in the window's
// record.
void rememberGiven(wxTopLevelWindow* window, const wxRect& outer)
{
    QxPlacementRecord::at(window).give(outer);
}

const wxRect* givenRectOf(const wxTopLevelWindow* window)
{
    const QxPlacementRecord* record = QxPlacementRecord::of(window);
    return record ? record->given() : nullptr;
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

// Whether a window is being placed now: shown, and not yet taken in,
// framed and put where it goes. Kept in the window's record.
void beingPlaced(wxTopLevelWindow* window, bool placing)
{
    if (placing)
        QxPlacementRecord::at(window).beingPlaced = true;
    else if (QxPlacementRecord* record = QxPlacementRecord::of(window))
        record->beingPlaced = false;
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
    void settledAt(const wxRect& now)
    {
        QxPlacementRecord::at(m_window.get()).settle(wxRect(now.GetPosition(), m_window->GetSize()));
    }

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

// The place a window was given back (its remembered place); null when none.
const wxRect* restoredPlaceOf(const wxTopLevelWindow* window)
{
    const QxPlacementRecord* record = QxPlacementRecord::of(window);
    return record ? record->restored() : nullptr;
}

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

void qxGiveSize(wxTopLevelWindow* window, const wxSize& size)
{
    if (!window)
        return;
    // Around its centre: a window centred on another stays so. Where the
    // window manager has it, frame included: once shown, the toolkit's own
    // idea of its place is at times that of its inside.
    const wxRect outer = outerRect(window);
    const wxRect centred = qxCentredOn(size + outer.GetSize() - window->GetSize(), outer, qxScreenAreaOf(window));
    rememberGiven(window, wxRect(centred.GetPosition(), size));
    window->SetSize(wxRect(centred.GetPosition(), size));
}

bool qxShownOnScreen(const wxTopLevelWindow* window) { return window && onScreen(window); }

wxTopLevelWindow* qxShownUsersWindowOf(wxWindow* window) { return shownTopLevelOf(window); }

void qxRestorePlace(wxTopLevelWindow* window, const wxRect& outer)
{
    if (!window)
        return;
    placeBeforeShown(window, outer);
    QxPlacementRecord::at(window).restore(outer);
}

bool qxBeingPlaced(const wxTopLevelWindow* window)
{
    const QxPlacementRecord* record = QxPlacementRecord::of(window);
    return record && record->beingPlaced;
}

bool qxGivenByProgram(const wxTopLevelWindow* window, const wxSize& size)
{
    const QxPlacementRecord* record = QxPlacementRecord::of(window);
    return record && record->gave(size);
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
    return !qxBeingPlaced(window) && !qxGivenByProgram(window, size);
}

void qxForgetGivenSize(wxTopLevelWindow* window)
{
    if (QxPlacementRecord* record = QxPlacementRecord::of(window))
        record->forgetGiven();
}

void qxPlaceDialog(wxDialog* dialog)
{
    if (!dialog)
        return;
    wxTopLevelWindow* anchor = anchorOf(dialog);
    // A message box is centred on its parent by the toolkit itself, as
    // far as the parent is on the screen yet: a frame just made is
    // framed and placed by the window manager a moment later, and a box
    // without a parent goes where the window manager finds room. It is
    // centred on its window once both are in.
    if (dynamic_cast<wxMessageDialogBase*>(dialog)) {
        new ShownWindowFitter(dialog, anchor, true); // deletes itself
        return;
    }
    if (const wxRect* restored = restoredPlaceOf(dialog)) {
        new ShownWindowFitter(dialog, *restored); // deletes itself
        return;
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
}
