#include "core/portfolio/QxPortfolioNames.h"

#include "core/QxNames.h"

namespace {

QxEachName each(const std::vector<wxString>& names)
{
    return [&names](const std::function<void(const wxString&)>& visit) {
        for (const wxString& name : names)
            visit(name);
    };
}

} // namespace

wxString qxUniqueName(const wxString& base, const std::vector<wxString>& names)
{
    return qxUniqueName(base, each(names));
}

wxString qxUniqueName(const wxString& base, const QxEachName& names)
{
    // The numbers names take as base and a number, each found once: trying
    // the numbers one by one against every name took time growing with the
    // square of their number (100,000 portfolios named so froze Add). Only
    // those numbers are held, not the names.
    std::vector<unsigned long> numbers;
    size_t count = 0;
    names([&](const wxString& stored) {
        ++count;
        // A name stored with blanks around it reads as the name without them.
        const wxString name = qxNameAsTaken(stored);
        if (name.length() <= base.length() || name.Left(base.length()).CmpNoCase(base) != 0)
            return;
        const wxString digits = name.Mid(base.length());
        unsigned long number = 0;
        // Only the way a number is written here: no sign, no leading zero.
        if (digits[0] != '0' && digits.find_first_not_of("0123456789") == wxString::npos && digits.ToULong(&number))
            numbers.push_back(number);
    });
    // Of count names, one past them is free at the latest.
    std::vector<bool> used(count + 2, false);
    for (unsigned long number : numbers)
        if (number < used.size())
            used[number] = true;
    size_t number = 1;
    while (used[number])
        ++number;
    return base + wxString::Format("%zu", number);
}

bool qxMayRename(const wxString& text, const std::vector<wxString>& otherNames)
{
    return qxMayRename(text, each(otherNames));
}

bool qxMayRename(const wxString& text, const QxEachName& otherNames)
{
    if (qxNameAsTaken(text).empty())
        return false;
    bool taken = false;
    otherNames([&](const wxString& name) { taken = taken || qxNamesReadAlike(name, text); });
    return !taken;
}
