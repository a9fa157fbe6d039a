#include "core/platform/QxWindowManagerNews.h"

#include "core/platform/QxModelessInput.h"
#include "core/platform/QxPlacementRecord.h"
#include "core/platform/QxWindowPlacement.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <vector>

namespace {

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
    wxTopLevelWindow* owner = qxShownUsersWindowOf(dialog->GetParent());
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
        if (!window)
            return Event_Skip;
        QxPlacementRecord& record = QxPlacementRecord::at(window);
        if (record.watch == QxPlacementRecord::Watch::Over)
            return Event_Skip;
        if (type == wxEVT_SHOW && !static_cast<wxShowEvent&>(event).IsShown()) {
            record.watch = QxPlacementRecord::Watch::Over;
            return Event_Skip;
        }
        const wxSize outer = type == wxEVT_SIZE ? static_cast<wxSizeEvent&>(event).GetSize() : window->GetSize();
        const wxTopLevelWindowGTK::DecorSize& counted = window->m_decorSize;
        const wxSize frame(counted.left + counted.right, counted.top + counted.bottom);
        if (record.watch == QxPlacementRecord::Watch::NotBegun) {
            record.watch = QxPlacementRecord::Watch::Watching;
            record.watchedOuter = outer;
            record.watchedFrame = frame;
            return Event_Skip;
        }
        const bool toldLate = type == wxEVT_SIZE && !window->IsMaximized() && !window->IsFullScreen() &&
                              frame != record.watchedFrame && outer - record.watchedOuter == frame - record.watchedFrame;
        if (!toldLate) {
            record.watchedOuter = outer;
            record.watchedFrame = frame;
            return Event_Skip;
        }
        // A window its parts were fitted to (a dialog laid out before it is
        // shown) grew around the inside they need: with the size it had, it
        // would be short by the frame, its last row squeezed below what it
        // needs. It is given back no less than its parts need with the frame
        // where the growth reached that, and keeps the growth when that is
        // all of it. A window whose parts want more than it grew to (a
        // picture shown scrolled) is not held to them.
        wxSize had = record.watchedOuter;
        if (wxSizer* sizer = window->GetSizer()) {
            const wxSize needed = sizer->GetMinSize() + frame;
            if (needed.x <= outer.x)
                had.x = std::max(had.x, needed.x);
            if (needed.y <= outer.y)
                had.y = std::max(had.y, needed.y);
        }
        if (had == outer) {
            record.watch = QxPlacementRecord::Watch::Over;
            // Placed meanwhile at the size it had, it was placed at this one.
            if (const wxRect* given = record.given())
                record.give(wxRect(given->GetPosition(), outer));
            return Event_Skip;
        }
        wxSize minimum = window->GetMinSize();
        if (minimum.x == outer.x)
            minimum.x = had.x;
        if (minimum.y == outer.y)
            minimum.y = had.y;
        record.watch = QxPlacementRecord::Watch::Over;
        wxWeakRef<wxTopLevelWindow> weak(window);
        wxTheApp->CallAfter([weak, had, minimum] {
            if (!weak)
                return;
            if (weak->GetMinSize() != minimum)
                weak->SetMinSize(minimum);
            weak->SetSize(had);
            // Placed meanwhile at the size it grew to, it was placed at this one.
            QxPlacementRecord& grown = QxPlacementRecord::at(weak.get());
            if (const wxRect* given = grown.given())
                grown.give(wxRect(given->GetPosition(), had));
        });
        return Event_Processed;
    }
};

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

// Every modal dialog is stacked above the windows it blocks and placed
// over the window it belongs to.
class ModalDialogNews : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        const bool messageBox = dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr;
        if (messageBox)
            belongToTheDialogUp(dialog);
        m_open.emplace_back(dialog);
        // The toolkit shows a message box without the framework knowing: it
        // is kept above every window once it is on the screen (no window of
        // its own comes over it). Every other dialog, as it is shown.
        if (messageBox) {
            wxWeakRef<wxDialog> box(dialog);
            wxTheApp->CallAfter([box] {
                if (box && qxShownOnScreen(box.get()))
                    keepAboveEveryWindow(box.get());
            });
        } else {
            dialog->Bind(wxEVT_SHOW, &keepAboveWhenShown);
        }
        // Where it goes is the placement's own business.
        qxPlaceDialog(dialog);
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
            if (*d && qxShownOnScreen(d->get()))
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
        wxTopLevelWindow* owner = qxShownUsersWindowOf(box->GetParent());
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

void qxFollowWindowManager()
{
    // Each lives until exit, like the toolkit's own hooks.
    static LateFrameNews* lateFrame = nullptr;
    static LateMapNews* lateMap = nullptr;
    static ModalDialogNews* modalDialogs = nullptr;
    if (modalDialogs)
        return;
    lateFrame = new LateFrameNews;
    lateMap = new LateMapNews;
    modalDialogs = new ModalDialogNews;
    // The toolkit calls the event filter added last first (wxEvtHandler::
    // AddFilter keeps them last in, first out), and a filter that answers an
    // event keeps it from those called after it. So the news of a late
    // mapping, which swallows the showing of a window the program had hidden
    // already, is added last: the watch for a late frame never begins on a
    // showing that did not happen. The modal hook is no event filter and
    // comes in any order.
    wxEvtHandler::AddFilter(lateFrame);
    wxEvtHandler::AddFilter(lateMap);
    modalDialogs->Register();
}
