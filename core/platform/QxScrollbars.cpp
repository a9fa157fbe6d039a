#include "core/platform/QxScrollbars.h"

#include <wx/scrolwin.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#ifdef __WXGTK__
namespace {

// The toolkit's size request, as its headers define it.
struct Requisition {
    int width;
    int height;
};

// Looked up in the toolkit the framework has loaded, so that building needs
// no toolkit headers.
struct ScrollCalls {
    unsigned long (*scrolledType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    void (*setOverlay)(void*, int) = nullptr;
    int (*overlay)(void*) = nullptr;
    void* (*vbar)(void*) = nullptr;
    void* (*hbar)(void*) = nullptr;
    void (*preferredSize)(void*, Requisition*, Requisition*) = nullptr;
    bool ok() const { return scrolledType && isA && setOverlay && overlay; }
    bool measures() const { return ok() && vbar && hbar && preferredSize; }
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
        s.vbar = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vscrollbar"));
        s.hbar = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_hscrollbar"));
        s.preferredSize = reinterpret_cast<void (*)(void*, Requisition*, Requisition*)>(
            dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_size"));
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

void qxShowScrollbarsWhereTheyFit(wxScrolledWindow* window, const wxSize& size)
{
    if (!window)
        return;
    bool fits = true;
#ifdef __WXGTK__
    const ScrollCalls& c = calls();
    void* scrolled = window->GetHandle();
    if (!scrolled || !c.measures() || !c.isA(scrolled, c.scrolledType()))
        return;
    void* vbar = c.vbar(scrolled);
    void* hbar = c.hbar(scrolled);
    if (!vbar || !hbar)
        return;
    Requisition vertical{}, horizontal{};
    c.preferredSize(vbar, &vertical, nullptr);
    c.preferredSize(hbar, &horizontal, nullptr);
    // Each bar as long as it goes beside the other's thickness, with room
    // for the window's border: whether the bars lie over the content or
    // beside it, that is enough.
    const int border = 8;
    fits = size.x >= horizontal.width + vertical.width + border && size.y >= vertical.height + horizontal.height + border;
#endif
    const wxScrollbarVisibility shown = fits ? wxSHOW_SB_ALWAYS : wxSHOW_SB_NEVER;
    window->ShowScrollbars(shown, shown);
}
