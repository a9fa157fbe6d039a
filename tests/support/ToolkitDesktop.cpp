#include "support/ToolkitDesktop.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <vector>

namespace TestSupport {

bool toolkitSeesWindowManager()
{
    // The toolkit's own answer, looked up at run time: the tests do not
    // build against its headers.
    using Screen = void* (*)();
    using Intern = void* (*)(const char*, int);
    using Supports = int (*)(void*, void*);
    static const auto screen = reinterpret_cast<Screen>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    static const auto intern = reinterpret_cast<Intern>(dlsym(RTLD_DEFAULT, "gdk_atom_intern"));
    static const auto supports =
        reinterpret_cast<Supports>(dlsym(RTLD_DEFAULT, "gdk_x11_screen_supports_net_wm_hint"));
    if (!screen || !intern || !supports || !screen())
        return false;
    return supports(screen(), intern("_NET_REQUEST_FRAME_EXTENTS", 0)) != 0;
}

namespace {

// The X window of a shown toolkit window, through the toolkit's own
// functions; 0 where they are not there.
unsigned long xWindowOf(wxWindow* window)
{
    using WindowOf = void* (*)(void*);
    using XidOf = unsigned long (*)(void*);
    static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xidOf = reinterpret_cast<XidOf>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    return windowOf && xidOf ? xidOf(windowOf(window->GetHandle())) : 0;
}

// Tells the toolkit, as a window manager does through a frame's extents,
// that frames have no border: it then remembers none for the windows it
// makes from now on.
bool forgetFrameExtents()
{
    auto* display = static_cast<Display*>(wxGetDisplay());
    if (!display)
        return false;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame extents");
    frame->Show();
    const unsigned long xid = waitShown(frame) ? xWindowOf(frame) : 0;
    bool forgotten = xid != 0;
    if (forgotten) {
        const long none[4] = {0, 0, 0, 0};
        XChangeProperty(display, xid, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(none), 4);
        XFlush(display);
        forgotten = pumpUntil([frame] { return frame->GetClientSize() == frame->GetSize(); }, 10000);
    }
    return destroyAndWait(frame) && forgotten;
}

// The window manager's frame around the window as it announces it (left,
// right, top, bottom); all 0 while it has not.
std::vector<long> frameExtentsOf(Display* display, unsigned long xid)
{
    std::vector<long> extents(4, 0);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data && items == 4 && format == 32)
        extents.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 4);
    if (data)
        XFree(data);
    return extents;
}

// Shows a frame and waits until the toolkit has taken in the size of the
// window manager's frame around it, which it then remembers for the
// windows it makes. A toolkit that asked a busy window manager in vain
// (it waits a second at most, once) no longer waits for the frame before it
// shows a window: a window it shows without knowing the frame grows by it
// around its inside once the frame is known. Known beforehand, the frame is
// counted in from the start, as on a desktop where the program has shown a
// window before.
bool learnFrameExtents()
{
    auto* display = static_cast<Display*>(wxGetDisplay());
    if (!display)
        return false;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame extents");
    frame->Show();
    const unsigned long xid = waitShown(frame, 30000) ? xWindowOf(frame) : 0;
    bool learnt = xid != 0;
    if (learnt) {
        learnt = pumpUntil(
            [&] {
                const std::vector<long> extents = frameExtentsOf(display, xid);
                const wxSize border(int(extents[0] + extents[1]), int(extents[2] + extents[3]));
                return border.y > 0 && frame->GetSize() - frame->GetClientSize() == border;
            },
            30000);
    }
    return destroyAndWait(frame) && learnt;
}

} // namespace

Desktop::Desktop(int usableHeight)
{
    m_manager.emplace(usableHeight);
    // The toolkit looks again 15 seconds after its last look.
    m_ok = m_manager->ok() && pumpUntil(toolkitSeesWindowManager, 20000) && learnFrameExtents() && settle();
}

Desktop::~Desktop()
{
    m_manager.reset();
    EXPECT_TRUE(pumpUntil([] { return !toolkitSeesWindowManager(); }, 20000)) << "the toolkit saw the window manager go";
    EXPECT_TRUE(forgetFrameExtents()) << "the toolkit forgot the window manager's frames";
}

} // namespace TestSupport
