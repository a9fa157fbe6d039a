#include "core/platform/QxFirstLayout.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#ifdef __WXGTK__
namespace {

struct Area {
    int x, y, width, height;
};

// Looked up in the toolkit the framework has loaded, so that building needs
// no toolkit headers.
struct LayoutCalls {
    int (*realized)(void*) = nullptr;
    void (*getArea)(void*, Area*) = nullptr;
    void (*setArea)(void*, const Area*) = nullptr;
    void (*windowSize)(void*, int*, int*) = nullptr;
    unsigned long (*windowType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    bool ok() const { return realized && getArea && setArea && windowSize && windowType && isA; }
};

const LayoutCalls& calls()
{
    static const LayoutCalls c = [] {
        LayoutCalls l;
        l.realized = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_realized"));
        l.getArea = reinterpret_cast<void (*)(void*, Area*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
        l.setArea = reinterpret_cast<void (*)(void*, const Area*)>(dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation"));
        l.windowSize = reinterpret_cast<void (*)(void*, int*, int*)>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
        l.windowType = reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "gtk_window_get_type"));
        l.isA = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        return l;
    }();
    return c;
}

} // namespace
#endif

void qxSizeBeforeFirstLayout(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    const LayoutCalls& c = calls();
    void* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !c.ok() || !c.isA(widget, c.windowType()) || c.realized(widget))
        return;
    Area area{};
    c.getArea(widget, &area);
    if (area.width > 1 || area.height > 1)
        return; // laid out before
    // The size the toolkit is asked to show it at (the framework's size
    // without the window manager's frame, as far as it knows that).
    int width = 0, height = 0;
    c.windowSize(widget, &width, &height);
    if (width <= 1 || height <= 1)
        return;
    const Area sized{0, 0, width, height};
    c.setArea(widget, &sized);
#else
    (void)window;
#endif
}
