/*
 * Maps one security_category row and its own list table onto the QxCategory interface. The
 * constructor reads the row once and derives the name, asset class and quoted list table from it;
 * later calls work from these fields over the database's connection. Securities are found,
 * searched, added and deleted through that table, with the category number in the high 16 bits of
 * a security id and the row id in the low 16. A find statement and an insert statement are
 * prepared at first use and kept; deleteCategory releases them and clears m_exists, after which
 * most calls return nothing.
 */
#include "plugins/trddb/TrdCategory.h"

#include "core/QxDataChangeReactorMgr.h"
#include "core/QxErrorCode.h"
#include "core/QxUserNotice.h"
#include "plugins/trddb/TrdDatabase.h"
#include "plugins/trddb/TrdScopedTransaction.h"
#include "plugins/trddb/TrdSecurity.h"
#include "plugins/trddb/TrdSql.h"
#include "plugins/trddb/TrdStatement.h"
#include "plugins/trddb/TrdTableIterator.h"

#include <wx/intl.h>

// The defaults give a category whose row is missing an asset class (from the empty code) and a
// security type; m_exists then stays false and every text stays empty.
TrdCategory::TrdCategory(unsigned categoryId, TrdDatabase* database)
    : m_id(categoryId), m_database(database), m_assetClass(QxAssetClassTable().getAssestClassFromCode(wxString())),
      m_securityType(m_assetClass.securityType())
{
    // A category beyond what a security id holds could only hand out ids of
    // another category's securities.
    if (!database || !trdNameableRowId(categoryId))
        return;
    // Taken from the database's kept statements rather than prepared afresh for each category
    // object.
    TrdStatement st(database->statements(), connection(),
                    "SELECT security_type, exchange, country, data_provider FROM security_category WHERE "
                    "category_id = ?;");
    if (!st.ok())
        return;
    st.bindInt64(1, categoryId);
    if (st.step() != SQLITE_ROW)
        return;
    m_exists = true;
    m_assetCode = st.columnText(0);
    m_exchange = st.columnText(1);
    m_country = st.columnText(2);
    m_provider = st.columnText(3);
    // Example: provider "P", code "STK", exchange "NYSE" and country "US" give
    // security_list_for_P:STK_NYSE_US, which must be quoted because of the colon.
    m_listTable = trdQuoteName(listTableName(m_provider, m_assetCode, m_exchange, m_country));
    // A code the table does not know reads as a stock category.
    m_assetClass = QxAssetClassTable().getAssestClassFromCode(wxString::FromUTF8(m_assetCode.c_str()));
    m_securityType = m_assetClass.securityType();
    // The name is country.exchange.code, as US.NYSE.STK; a fund leaves the exchange out, as
    // US.FND.
    m_name = m_country;
    if (m_securityType != Qx::eFund)
        m_name += "." + m_exchange;
    m_name += "." + m_assetCode;
}

TrdCategory::~TrdCategory()
{
    // SQLite accepts a null statement here, so a category that never added a security needs no
    // check.
    sqlite3_finalize(m_insert);
}

std::string TrdCategory::listTableName(const std::string& provider, const std::string& assetCode,
                                       const std::string& exchange, const std::string& country)
{
    // An empty exchange drops its underscore as well: provider "P", code "F" and country "US" give
    // security_list_for_P:F_US.
    std::string name = "security_list_for_" + provider + ":" + assetCode;
    if (!exchange.empty())
        name += "_" + exchange;
    return name + "_" + country;
}

QxDatabase* TrdCategory::database() const
{
    return m_database.get();
}

sqlite3* TrdCategory::connection() const
{
    return m_database ? m_database->connection() : nullptr;
}

std::string TrdCategory::securityColumns() const
{
    // Futures add expiry_date; options add expiry_date and strike_price, the same columns
    // createSecurityTable gives those types.
    std::string columns = "security_id,ticker,security_name";
    if (m_securityType == Qx::eFuture || m_securityType == Qx::eOption)
        columns += ",expiry_date";
    if (m_securityType == Qx::eOption)
        columns += ",strike_price";
    return columns;
}

int TrdCategory::createSecurityTable()
{
    if (!m_exists)
        return eObjectNotFound;
    // IF NOT EXISTS lets every category object ensure the table once without failing on a table
    // that is already there.
    std::string sql = "CREATE TABLE IF NOT EXISTS " + m_listTable +
                      "(security_id INTEGER NOT NULL UNIQUE PRIMARY KEY AUTOINCREMENT,category_id INTEGER NOT "
                      "NULL,ticker TEXT UNIQUE,security_name TEXT,";
    if (m_securityType == Qx::eFuture || m_securityType == Qx::eOption)
        sql += "expiry_date INTEGER,";
    if (m_securityType == Qx::eOption)
        sql += "strike_price FLOAT,";
    sql += "last_update_time_stamp INTEGER);";
    const int rc = trdExec(connection(), sql);
    if (rc != 0)
        return rc;
    // The letter-case check of addSecurity looks tickers up ignoring case;
    // without an index of that collation every addition scans the list.
    return trdExec(connection(), "CREATE INDEX IF NOT EXISTS " +
                                     trdQuoteName(listTableName(m_provider, m_assetCode, m_exchange, m_country) +
                                                  "_ticker_nocase") +
                                     " ON " + m_listTable + "(ticker COLLATE NOCASE);");
}

int TrdCategory::listSecurities(std::vector<QxObjectSmartPtr<QxSecurity>>& out)
{
    // With no patterns this reads the whole list, and so also refreshes the unlisted count that
    // deleteCategory checks.
    return searchSecurities(nullptr, nullptr, out);
}

int TrdCategory::searchSecurities(const char* tickerPattern, const char* namePattern,
                                  std::vector<QxObjectSmartPtr<QxSecurity>>& out)
{
    if (!m_exists)
        return 0;
    QxObjectSmartPtr<TrdSecurityIterator> it(new TrdSecurityIterator(this, tickerPattern, namePattern));
    for (; !it->atEnd(); it->next())
        out.emplace_back(it->currentSecurity());
    // Only an unfiltered read sets m_unlisted: with patterns, the iterator's count would cover
    // only the matching rows.
    const bool whole = !(tickerPattern && *tickerPattern) && !(namePattern && *namePattern);
    if (whole) {
        m_unlisted = it->unnameable();
        // firstTellingOfUnlisted enters the id into a set the database keeps and is true only the
        // first time, so each category's notice appears once per opened database.
        if (m_unlisted > 0 && m_database->firstTellingOfUnlisted(m_id))
            qxNotifyUser(wxString::Format(
                wxPLURAL("%zu security of the category \"%s\" is left out of its list: Trendoria knows a "
                         "category's securities by numbers up to %lld, and the database numbers it beyond.",
                         "%zu securities of the category \"%s\" are left out of its list: Trendoria knows a "
                         "category's securities by numbers up to %lld, and the database numbers these beyond.",
                         m_unlisted),
                m_unlisted, wxString::FromUTF8(m_name.c_str()), kTrdMaxRowId));
    }
    return 0;
}

QxSecurity* TrdCategory::findSecurity(const char* ticker)
{
    if (!m_exists || !ticker)
        return nullptr;
    // A file of many securities asks a category for one after another: the
    // category keeps its statement for all of them while it lives.
    if (!m_find)
        m_find.reset(new TrdStatement(m_database->statements(), connection(),
                                      "SELECT " + securityColumns() + " FROM " + m_listTable + " WHERE ticker=?;"));
    TrdStatement& st = *m_find;
    // A statement that failed to prepare is dropped, so the next call prepares it again instead of
    // keeping one that cannot run.
    if (!st.ok()) {
        m_find.reset();
        return nullptr;
    }
    st.bindText(1, ticker);
    // A row no id can name is not found: its id would name another row.
    TrdSecurity* found =
        st.step() == SQLITE_ROW && trdNameableRowId(st.columnInt64(0)) ? TrdSecurity::fromRow(this, st) : nullptr;
    // Reset after each lookup, so that the kept statement can be bound to the next ticker.
    sqlite3_reset(st.get()); // ends what the statement held of the read
    return found;
}

QxSecurity* TrdCategory::getSecurity(unsigned securityId)
{
    // The upper bits, when given, must name this category.
    const unsigned owner = securityId >> 16;
    // Example: id 0x00030007 of category 3 gives owner 3 and row 7; a bare 7 (owner 0) is also
    // taken as this category's row 7, while owner 5 is refused.
    if (!m_exists || (owner != 0 && owner != m_id))
        return nullptr;
    TrdSecurity* security = new TrdSecurity(this, securityId & 0xFFFF);
    if (!security->exists()) {
        security->release(); // never referenced: this deletes it
        return nullptr;
    }
    return security;
}

QxSecurity* TrdCategory::addSecurity(const char* ticker, const char* name)
{
    // Set first, so each early return leaves an error; the later steps overwrite it with the cause
    // they find.
    m_lastAddError = eInvalidInput;
    if (!m_exists || !ticker || !*ticker)
        return nullptr;
    // The table is ensured once per object; deleteCategory clears the flag again.
    if (!m_tableEnsured) {
        if ((m_lastAddError = createSecurityTable()) != 0)
            return nullptr;
        m_tableEnsured = true;
    }
    sqlite3* db = connection();
    {
        // Price tables are named after the ticker and SQLite ignores letter
        // case in table names: tickers differing only in case would share one.
        TrdStatement same(db, "SELECT 1 FROM " + m_listTable + " WHERE ticker = ? COLLATE NOCASE LIMIT 1;");
        if (!same.ok())
            return nullptr;
        same.bindText(1, ticker);
        const int found = same.step();
        // SQLITE_DONE means no ticker matches in any letter case; SQLITE_ROW means a twin
        // differing only in case, and any other step code is stored negated.
        if (found != SQLITE_DONE) {
            m_lastAddError = found == SQLITE_ROW ? eObjectWithSameNameAlreadyExists : -found;
            return nullptr;
        }
    }

    // The insert, its row-id check and the commit form one unit that tx.finish commits or rolls
    // back.
    TrdScopedTransaction tx(m_database.get());
    if ((m_lastAddError = tx.result()) != 0)
        return nullptr;
    // Prepared once and kept across additions; the destructor and deleteCategory finalize it.
    if (!m_insert) {
        const std::string sql = "INSERT INTO " + m_listTable + "(category_id,ticker,security_name) VALUES(?,?,?);";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_insert, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_insert);
            m_insert = nullptr;
            m_lastAddError = tx.finish(eSqliteError);
            return nullptr;
        }
    }
    // Bound as typed: quotes in tickers and names are data, not syntax.
    sqlite3_bind_int64(m_insert, 1, m_id);
    sqlite3_bind_text(m_insert, 2, ticker, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(m_insert, 3, name ? name : "", -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(m_insert);
    // Read before the reset, while it is still the row id of this insert.
    const sqlite3_int64 rowId = sqlite3_last_insert_rowid(db);
    // Cleared and reset whatever the step returned, so the next addition starts with a fresh
    // statement.
    sqlite3_clear_bindings(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE) {
        m_lastAddError = -rc;
        tx.finish(-rc);
        return nullptr;
    }
    // A row beyond what a security id can name is rolled back, because its id would name another
    // row.
    if (!trdNameableRowId(rowId)) {
        m_lastAddError = eDataOutOfRange;
        tx.finish(eDataOutOfRange);
        return nullptr;
    }
    if ((m_lastAddError = tx.finish(0)) != 0)
        return nullptr;
    {
        // Reactors get their own object, held for the call.
        QxObjectSmartPtr<TrdSecurity> announced(new TrdSecurity(this, unsigned(rowId), ticker, name ? name : "", 0, 0));
        QxDataChangeReactorMgr::instance()->notifySecurityAdded(announced.get());
    }
    // A fresh object for the caller, separate from the one the reactors saw, so their references
    // do not touch it.
    return new TrdSecurity(this, unsigned(rowId), ticker, name ? name : "", 0, 0);
}

int TrdCategory::setUpdateTimestamp(int64_t timestamp)
{
    TrdStatement st(connection(), "UPDATE security_category SET update_timestamp = ? WHERE category_id =" +
                                      std::to_string(m_id) + ";");
    if (!st.ok())
        return st.error();
    st.bindInt64(1, timestamp);
    const int rc = st.step();
    // An UPDATE that matches no row still ends in SQLITE_DONE, so a missing category row also
    // returns 0.
    return rc == SQLITE_DONE ? 0 : -rc;
}

int64_t TrdCategory::updateTimestamp() const
{
    // Returns 0 when the database, the statement or the row is missing.
    if (!m_database)
        return 0;
    TrdStatement st(m_database->statements(), connection(),
                    "SELECT update_timestamp FROM security_category WHERE category_id = ?;");
    if (!st.ok())
        return 0;
    st.bindInt64(1, m_id);
    if (st.step() != SQLITE_ROW)
        return 0;
    return st.columnInt64(0);
}

int TrdCategory::deleteSecurityRow(unsigned securityId)
{
    // Masked to the row id: a full security id 0x00030007 deletes row 7 of this category's table.
    return trdExec(connection(),
                   "DELETE FROM " + m_listTable + " WHERE security_id =" + std::to_string(securityId & 0xFFFF) + ";");
}

int TrdCategory::deleteCategory()
{
    if (!m_exists)
        return eObjectNotFound;
    // The securities, the category row and the list table go in one transaction, so any failing
    // step rolls back all of them.
    TrdScopedTransaction tx(m_database.get());
    if (tx.result() != 0)
        return tx.result();
    std::vector<QxObjectSmartPtr<QxSecurity>> securities;
    (void)listSecurities(securities);
    // Rows the list leaves out could not be deleted with their prices: the
    // category stays whole.
    if (m_unlisted > 0)
        return tx.finish(eDataOutOfRange);
    for (const auto& security : securities) {
        const int code = security->deleteSecurity();
        // A category whose securities could not all go stays whole.
        if (code != 0)
            return tx.finish(code);
    }
    // Reactors hear of it before the row goes, while the category still reads as existing.
    QxDataChangeReactorMgr::instance()->notifyCategoryWillBeDeleted(this);
    int code = m_database->deleteCategoryRow(m_id);
    // The table is dropped only once its row is deleted; a failure of either is handed to finish,
    // which rolls back.
    if (code == 0)
        code = trdExec(connection(), "DROP TABLE IF EXISTS " + m_listTable + ";");
    code = tx.finish(code);
    // Only after a successful commit does the object let go of its table: the kept statements are
    // released, and with m_exists false no later call reaches the dropped table.
    if (code == 0) {
        m_exists = false;
        m_tableEnsured = false;
        m_find.reset();
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
    }
    return code;
}
