#include "core/platform/QxScrollbars.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#ifdef __WXGTK__
namespace {

// Looked up in the toolkit the framework has loaded, so that building needs
// no toolkit headers.
struct ScrollCalls {
    unsigned long (*scrolledType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    void (*setOverlay)(void*, int) = nullptr;
    int (*overlay)(void*) = nullptr;
    bool ok() const { return scrolledType && isA && setOverlay && overlay; }
};

const ScrollCalls& calls()
{
    static const ScrollCalls c = [] {
        ScrollCalls s;
        s.scrolledType = reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
        s.isA = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        s.setOverlay =
            reinterpret_cast<void (*)(void*, int)>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
        s.overlay = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_overlay_scrolling"));
        return s;
    }();
    return c;
}

// The toolkit's scrolled window of window or of its first child that has one.
void* scrolledOf(const wxWindow* window)
{
    const ScrollCalls& c = calls();
    if (!window || !c.ok())
        return nullptr;
    void* widget = window->GetHandle();
    if (widget && c.isA(widget, c.scrolledType()))
        return widget;
    for (const wxWindow* child : window->GetChildren())
        if (void* found = child->IsTopLevel() ? nullptr : scrolledOf(child))
            return found;
    return nullptr;
}

} // namespace
#endif

bool qxKeepScrollbarsShown(wxWindow* window)
{
#ifdef __WXGTK__
    void* scrolled = scrolledOf(window);
    if (!scrolled)
        return false;
    calls().setOverlay(scrolled, 0);
    return true;
#else
    return window != nullptr;
#endif
}

bool qxScrollbarsKeptShown(const wxWindow* window)
{
#ifdef __WXGTK__
    void* scrolled = scrolledOf(window);
    return scrolled && calls().overlay(scrolled) == 0;
#else
    return window != nullptr;
#endif
}
