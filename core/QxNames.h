#pragma once
// The names the user gives to what he makes (trading systems, portfolios,
// watchlists). A name is taken without the blanks around it and with one
// blank for a run of them inside, so that no two names read alike: "Alpha "
// beside "Alpha", or "My  Copy" beside "My Copy", would be two rows that
// look the same in every list. Names stored with such blanks by earlier
// versions keep them (they still name their files); they read alike all
// the same.
#include <wx/string.h>

// text as a name is taken: without leading and trailing white space, each
// run of white space inside one blank. Empty for a text of blanks only,
// which names nothing.
wxString qxNameAsTaken(const wxString& text);

// Whether two names read alike: the same once taken, capitals or not.
bool qxNamesReadAlike(const wxString& a, const wxString& b);
