#include "core/QxNames.h"

#include <wx/wxcrt.h>

wxString qxNameAsTaken(const wxString& text)
{
    // One blank for each run of white space inside, none around.
    wxString taken;
    taken.reserve(text.length());
    bool blank = false;
    for (wxUniChar c : text) {
        if (wxIsspace(c)) {
            blank = !taken.empty();
            continue;
        }
        if (blank)
            taken += ' ';
        blank = false;
        taken += c;
    }
    return taken;
}

bool qxNamesReadAlike(const wxString& a, const wxString& b)
{
    return qxNameAsTaken(a).CmpNoCase(qxNameAsTaken(b)) == 0;
}
