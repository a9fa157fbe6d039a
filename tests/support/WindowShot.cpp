#include "support/WindowShot.h"

#include "support/TestSupport.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <cstdlib>

namespace TestSupport {

bool saveWindowShot(wxWindow* window, const std::string& fileName)
{
    window->Raise();
    window->Refresh();
    window->Update();
    // Mapped first (that is what takes long on a busy X server), then idle:
    // the toolkit has drawn what the refresh asked for.
    waitShown(window);
    const wxRect r = window->GetScreenRect();
    if (r.width <= 0 || r.height <= 0)
        return false;
    if (saveScreenShot(fileName, r))
        return true;
    wxBitmap shot(r.width, r.height);
    wxMemoryDC mem(shot);
    wxScreenDC screen;
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    mem.SelectObject(wxNullBitmap);
    return shot.SaveFile(artifactPath(fileName), wxBITMAP_TYPE_PNG);
}

bool saveScreenShot(const std::string& fileName, const wxRect& area)
{
    // The X server holds what is on the screen; ImageMagick reads it back.
    std::string command = "timeout 30 import -silent -window root";
    if (!area.IsEmpty())
        command += " -crop " + std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                   std::to_string(area.x) + "+" + std::to_string(area.y) + " +repage";
    command += " '" + artifactPath(fileName) + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

bool saveScreenShot(const std::string& fileName) { return saveScreenShot(fileName, wxRect()); }

} // namespace TestSupport
