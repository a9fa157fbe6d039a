#pragma once
// Names of new and renamed portfolios and watchlists, decided without a
// window. Names compare as the user reads them: without regard to case, to
// blanks around them or to how many blanks stand together inside
// (qxNamesReadAlike).
#include <wx/string.h>

#include <functional>
#include <vector>

// Names handed one at a time: each(visit) calls visit with every name, so
// that a caller of many lists need not gather their names first.
using QxEachName = std::function<void(const std::function<void(const wxString&)>& visit)>;

// base followed by 1, 2, ... ("Portfolio1"): the first that no name equals.
wxString qxUniqueName(const wxString& base, const std::vector<wxString>& names);
wxString qxUniqueName(const wxString& base, const QxEachName& names);

// Whether a row may take text as its name (as names are taken,
// qxNameAsTaken): not blank (the files drop unnamed lists), and reading
// like none of the other rows' names.
bool qxMayRename(const wxString& text, const std::vector<wxString>& otherNames);
bool qxMayRename(const wxString& text, const QxEachName& otherNames);
