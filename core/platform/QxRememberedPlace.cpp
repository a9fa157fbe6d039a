#include "core/platform/QxRememberedPlace.h"

#include "core/platform/QxWindowPlacement.h"
#include "core/platform/wxConfigEx.h"

#include <wx/toplevel.h>

void QxRememberedPlace::restore(wxTopLevelWindow* window, wxConfigBase& config, const wxString& path)
{
    m_window = window;
    if (!window)
        return;
    QxConfigPathGuard guard(config);
    config.SetPath(path);
    const long x = config.Read("pos_x", -1L);
    const long y = config.Read("pos_y", -1L);
    const wxSize current = window->GetSize();
    long width = config.Read("size_x", static_cast<long>(current.x));
    long height = config.Read("size_y", static_cast<long>(current.y));
    // A damaged entry must not leave an unusable window.
    if (width <= 0 || width > 20000)
        width = current.x;
    if (height <= 0 || height > 20000)
        height = current.y;
    if (x == -1 && y == -1) {
        window->SetSize(static_cast<int>(width), static_cast<int>(height));
        return;
    }
    m_left = wxRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
    qxRestorePlace(window, m_left);
}

void QxRememberedPlace::hiding()
{
    // A hidden window knows neither its frame nor, under every window
    // manager, its place; one closed before it was placed was not moved.
    if (!m_window || !m_window->IsShownOnScreen() || qxBeingPlaced(m_window))
        return;
    const wxRect now = qxOuterRect(m_window);
    if (now.IsEmpty() || qxGivenByProgram(m_window, now))
        return;
    m_left = now;
    // Where it goes when it is shown next, rather than over the window it
    // is opened from then.
    qxRestorePlace(m_window, m_left);
}

void QxRememberedPlace::save(wxConfigBase& config, const wxString& path) const
{
    if (!known())
        return;
    QxConfigPathGuard guard(config);
    config.SetPath(path);
    config.Write("pos_x", static_cast<long>(m_left.x));
    config.Write("pos_y", static_cast<long>(m_left.y));
    config.Write("size_x", static_cast<long>(m_left.width));
    config.Write("size_y", static_cast<long>(m_left.height));
}
