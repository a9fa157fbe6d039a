/*
 * Helpers for the security dialog tests: they reach the history-database reader through
 * TestSupport, make databases in fresh temporary folders, read and write files, find a bar's
 * close, and drive focus and selection in list controls and in the selection dialog.
 * insertSecurityRows writes rows into a database file through SQLite, beside the program's own
 * reader. Problems are reported as gtest failures rather than as return values.
 */
#include "support/SecuritiesTestSupport.h"

#include "app/QxPluginLoader.h"
#include "core/QxDataReaderRepository.h"
#include "securities/QxSecurityListCtrl.h"
#include "securities/QxSymbolSelectionDlg.h"

#include "support/TestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace sectest {

QxDataReader* historyReader() { return TestSupport::historyReader(); }

QxObjectSmartPtr<QxDatabase> newDatabase(const char* hint)
{
    QxObjectSmartPtr<QxDatabase> db;
    // Without a reader no folder is made and the empty pointer is returned.
    if (QxDataReader* reader = historyReader()) {
        int error = 0;
        db = reader->openDatabase(wxString::FromUTF8(TestSupport::makeTempDir(hint) + "/hist.trddb"), wxString(),
                                  &error);
    }
    return db;
}

std::string readFile(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::ostringstream text;
    // An unreadable file copies nothing, so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const wxString& path, const std::string& bytes)
{
    // The folder is made first so a path in a missing folder can be written; the temporary stream
    // flushes and closes at the end of the statement.
    std::filesystem::create_directories(std::filesystem::path(path.ToStdString()).parent_path());
    std::ofstream(path.ToStdString(), std::ios::binary) << bytes;
}

double closeOn(const QxPriceHistory& history, int64_t day)
{
    // Only a timestamp equal to day matches; a time between two bars gives NaN, which callers must
    // test with std::isnan, as NaN never compares equal.
    for (unsigned i = 0; i < history.numBars(); ++i)
        if (history.timestamp()[i] == day)
            return history.close()[i];
    return std::numeric_limits<double>::quiet_NaN();
}

bool focused(wxWindow* w)
{
    wxWindow* f = wxWindow::FindFocus();
    // Only the window itself or a direct child counts; a grandchild does not.
    return f && (f == w || f->GetParent() == w);
}

void selectRow(wxListCtrl* list, long row)
{
    list->SetFocus();
    EXPECT_TRUE(TestSupport::pumpUntil([list] { return wxWindow::FindFocus() == list; })) << "the list takes the focus";
    // The mask equals the state, so only these two bits change and other state bits are kept.
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    TestSupport::settle();
}

void pickSecurity(QxSymbolSelectionDlg* dialog, QxSecurity* security)
{
    // On failure the ASSERT returns from this helper only, not from the calling test.
    ASSERT_TRUE(dialog->selectCategory(security->category()));
    QxSecurityListCtrl* list = dialog->securityList();
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->Select(row, list->securityAt(row) && list->securityAt(row)->id() == security->id());
    EXPECT_TRUE(dialog->confirmSelection());
}

void insertSecurityRows(const std::string& file, const std::string& table, const std::vector<SecurityRow>& rows)
{
    sqlite3* c = nullptr;
    // The table name is pasted in brackets, while the values are bound below.
    const std::string sql = "INSERT INTO [" + table + "](security_id,category_id,ticker,security_name) VALUES(?,?,?,?);";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_open_v2(file.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(c, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << file << ": " << sqlite3_errmsg(c);
        sqlite3_close(c); // a handle is made even when the open fails
        return;
    }
    for (const SecurityRow& row : rows) {
        sqlite3_bind_int64(insert, 1, row.id);
        sqlite3_bind_int64(insert, 2, row.categoryId);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the row's strings need only live through
        // the bind.
        sqlite3_bind_text(insert, 3, row.ticker, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, row.name, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << row.ticker << ": " << sqlite3_errmsg(c);
        // Reset after each step, failed or not, lets the statement run again with the next row's
        // values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(c);
}

std::vector<SecurityRow> rowsPastTheIds(long long categoryId)
{
    return {{65536, categoryId, "B1", "Beyond"}, {65537, categoryId, "B2", "Further"}};
}

} // namespace sectest
