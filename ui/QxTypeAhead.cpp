#include "ui/QxTypeAhead.h"

const wxString& QxTypeAhead::type(wxUniChar letter, long timeMs)
{
    // A clock that went back (another source of times) starts anew too.
    if (m_prefix.empty() || timeMs - m_lastMs > kPauseMs || timeMs < m_lastMs)
        m_prefix.clear();
    m_prefix += letter;
    m_lastMs = timeMs;
    return m_prefix;
}

long qxFirstStartingWith(const std::vector<wxString>& names, const wxString& prefix)
{
    if (prefix.empty())
        return -1;
    const wxString wanted = prefix.Lower();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].Lower().StartsWith(wanted))
            return long(i);
    return -1;
}
