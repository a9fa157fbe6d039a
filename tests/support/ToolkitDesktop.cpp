#include "support/ToolkitDesktop.h"

#include "support/Waits.h"

#include <dlfcn.h>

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

Desktop::Desktop(int usableHeight)
{
    m_manager.emplace(usableHeight);
    // The toolkit looks again 15 seconds after its last look.
    m_ok = m_manager->ok() && pumpUntil(toolkitSeesWindowManager, 20000) && settle();
}

Desktop::~Desktop()
{
    m_manager.reset();
    pumpUntil([] { return !toolkitSeesWindowManager(); }, 20000);
}

} // namespace TestSupport
