#include "core/portfolio/QxPortfolioNames.h"

#include <algorithm>

namespace {

bool taken(const wxString& candidate, const std::vector<wxString>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&candidate](const wxString& name) { return name.CmpNoCase(candidate) == 0; });
}

} // namespace

wxString qxUniqueName(const wxString& base, const std::vector<wxString>& names)
{
    // The numbers names take as base and a number, each found once: trying
    // the numbers one by one against every name took time growing with the
    // square of their number (100,000 portfolios named so froze Add).
    std::vector<bool> used(names.size() + 2, false);
    for (const wxString& name : names) {
        if (name.length() <= base.length() || name.Left(base.length()).CmpNoCase(base) != 0)
            continue;
        const wxString digits = name.Mid(base.length());
        unsigned long number = 0;
        // Only the way a number is written here: no sign, no leading zero.
        if (digits[0] != '0' && digits.find_first_not_of("0123456789") == wxString::npos &&
            digits.ToULong(&number) && number < used.size())
            used[number] = true;
    }
    size_t number = 1;
    while (used[number])
        ++number;
    return base + wxString::Format("%zu", number);
}

bool qxMayRename(const wxString& text, const std::vector<wxString>& otherNames)
{
    return !wxString(text).Trim(true).Trim(false).empty() && !taken(text, otherNames);
}
