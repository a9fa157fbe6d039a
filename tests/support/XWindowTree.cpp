#include "support/XWindowTree.h"

#include <X11/Xlib.h>

#include <utility>

namespace TestSupport {

std::vector<unsigned long> topLevelWindows(Display* d)
{
    // Three levels below the root reach a client inside a frame and the
    // frame's own parent window, whichever window manager is running.
    const int kDepth = 3;
    std::vector<unsigned long> found;
    std::vector<std::pair<Window, int>> pending{{DefaultRootWindow(d), 0}};
    while (!pending.empty()) {
        const auto [window, depth] = pending.back();
        pending.pop_back();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, window, &root, &parent, &children, &count))
            continue;
        for (unsigned i = 0; i < count; ++i) {
            found.push_back(children[i]);
            if (depth < kDepth)
                pending.emplace_back(children[i], depth + 1);
        }
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace TestSupport
