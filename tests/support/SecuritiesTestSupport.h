#pragma once
// Shared by the security dialog tests: the real history-database plug-in,
// files, prices and the security picker.
#include "core/QxDataReader.h"
#include "core/QxDatabase.h"
#include "core/QxPriceHistory.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include "support/FramesTestSupport.h"

#include <wx/dialog.h>

#include <ostream>

class QxSymbolSelectionDlg;
class wxListCtrl;

#include <functional>
#include <string>
#include <vector>

namespace sectest {

// The real history-database plug-in, loaded once; the reader is held here
// because every stand-in application empties the registries when it goes.
QxDataReader* historyReader();

// A new empty history database in a fresh folder.
QxObjectSmartPtr<QxDatabase> newDatabase(const char* hint);

// The bytes of a file (empty when it cannot be read), and a file of given
// bytes, made with its folder.
std::string readFile(const wxString& path);
void writeFile(const wxString& path, const std::string& bytes);

// The close of a history's bar of a day; NaN when no bar has that time.
double closeOn(const QxPriceHistory& history, int64_t day);

// Whether the focus is in w (or in a child of it, as in a date picker).
bool focused(wxWindow* w);

// As a click does: the list gets the focus, then the row is selected and
// what the selection sets off has run.
void selectRow(wxListCtrl* list, long row);

// In the selection dialog: that security, in its category, then OK.
void pickSecurity(QxSymbolSelectionDlg* dialog, QxSecurity* security);

// A row of a category's table of securities, as another program may write
// it: any id, 65,536 and above among them.
struct SecurityRow {
    long long id;
    long long categoryId;
    const char* ticker;
    const char* name;
};
// Writes the rows straight into the table of the history database file,
// through a connection of its own; fails the test when the file does not
// take them.
void insertSecurityRows(const std::string& file, const std::string& table, const std::vector<SecurityRow>& rows);
// The rows 65,536 "B1" "Beyond" and 65,537 "B2" "Further" of the category:
// past what a security's id holds, their ids' lower 16 bits are 0 and 1.
std::vector<SecurityRow> rowsPastTheIds(long long categoryId);

} // namespace sectest
