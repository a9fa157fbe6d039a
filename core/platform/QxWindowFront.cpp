#include "core/platform/QxWindowFront.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

namespace {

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

} // namespace

unsigned long qxFrontRequests() { return g_frontRequests; }

bool qxBringToFront(wxTopLevelWindow* window)
{
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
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
