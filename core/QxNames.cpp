#include "core/QxNames.h"

wxString qxNameAsTaken(const wxString& text) { return wxString(text).Trim(true).Trim(false); }

bool qxNamesReadAlike(const wxString& a, const wxString& b)
{
    return qxNameAsTaken(a).CmpNoCase(qxNameAsTaken(b)) == 0;
}
