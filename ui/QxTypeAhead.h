#pragma once
// Finding a row of a list by typing its start, as the toolkit's own lists
// do: letters typed within a short pause of each other form one prefix
// ("BBANDS" is looked for as typed, not as a jump per letter to the next
// row starting with it); after a longer pause a letter starts anew.
#include <wx/string.h>

#include <vector>

class QxTypeAhead {
public:
    // Longest pause between two letters of one prefix.
    static constexpr long kPauseMs = 1000;

    // Takes a letter typed at timeMs (the key event's time) and gives the
    // prefix to look for.
    const wxString& type(wxUniChar letter, long timeMs);
    // A key other than a letter ends the prefix.
    void reset() { m_prefix.clear(); }

private:
    wxString m_prefix;
    long m_lastMs = 0;
};

// The index of the first of names that starts with prefix, case ignored;
// -1 when none does.
long qxFirstStartingWith(const std::vector<wxString>& names, const wxString& prefix);
