#include "ui/QxWindowFit.h"

#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>

void growToFittingSize(wxWindow* window)
{
    wxSizer* sizer = window ? window->GetSizer() : nullptr;
    if (!sizer)
        return;
    const wxSize fitting = sizer->ComputeFittingClientSize(window);
    const wxSize now = window->GetClientSize();
    const wxSize grown(std::max(now.x, fitting.x), std::max(now.y, fitting.y));
    // The inside is what is set, even unchanged: a window shown before the
    // toolkit knows the window manager's frame around it would otherwise
    // keep its outer size once it does, and lose the frame's height inside.
    // An inside set to the one the window has already leaves the toolkit
    // with no size at all for it (it opens as a dot): one pixel more first.
    if (grown == now)
        window->SetClientSize(grown.x, grown.y + 1);
    window->SetClientSize(grown);
}
