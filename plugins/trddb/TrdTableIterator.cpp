/*
 * Builds the walkers over categories and securities, and the function behind SQL REGEXP. The
 * category walker reads every id at construction into a vector. The security walker keeps its
 * statement open and steps it on demand; currentId and currentSecurity read the statement's
 * current row. A filtered walk needs trdRegisterRegexp on the connection first, or preparing the
 * text fails and the walker starts at its end.
 */
#include "plugins/trddb/TrdTableIterator.h"

#include "plugins/trddb/TrdCategory.h"
#include "plugins/trddb/TrdDatabase.h"
#include "plugins/trddb/TrdSecurity.h"
#include "plugins/trddb/TrdSql.h"

#include <regex>

TrdCategoryIterator::TrdCategoryIterator(TrdDatabase* database, const char* provider) : m_database(database)
{
    std::string sql = "SELECT category_id FROM security_category";
    if (provider)
        sql += " WHERE data_provider = ?";
    sql += ";";
    TrdStatement st(database->connection(), sql);
    // A text that fails to prepare leaves the walker empty, with count 0.
    if (!st.ok())
        return;
    if (provider)
        st.bindText(1, provider);
    while (st.step() == SQLITE_ROW) {
        const long long id = st.columnInt64(0);
        // For example, an id of 70000 is counted in m_unnameable rather than listed.
        if (trdNameableRowId(id))
            m_ids.push_back(unsigned(id));
        else
            ++m_unnameable;
    }
}

TrdSecurityIterator::TrdSecurityIterator(TrdCategory* category, const char* tickerPattern,
                                         const char* namePattern)
    : m_category(category)
{
    // A null or empty pattern adds no filter. With both patterns, the conditions are joined by AND
    // and the parameters are numbered in the order they appear.
    const bool byTicker = tickerPattern && *tickerPattern;
    const bool byName = namePattern && *namePattern;
    std::string sql = "SELECT " + category->securityColumns() + " FROM " + category->listTable();
    if (byTicker)
        sql += " WHERE ticker REGEXP ?";
    if (byName)
        sql += byTicker ? " AND security_name REGEXP ?" : " WHERE security_name REGEXP ?";
    sql += " ORDER BY ticker;";
    // On failure atEnd keeps its default of true, so the walker has no rows.
    if (statement.prepare(category->connection(), sql) != SQLITE_OK)
        return;
    int param = 1;
    if (byTicker)
        statement.bindText(param++, tickerPattern);
    if (byName)
        statement.bindText(param, namePattern);
    step();
}

void TrdSecurityIterator::step()
{
    // A row no id can name is passed over: listed, it would be opened as
    // the security whose row its id's lower bits name.
    while (!(TrdSecurityIteratorData::atEnd = statement.step() != SQLITE_ROW)) {
        // Column 0 is read as the row id, here and in currentId.
        if (trdNameableRowId(statement.columnInt64(0)))
            return;
        ++m_unnameable;
    }
}

unsigned TrdSecurityIterator::currentId() const
{
    // Yields 0 at the end, an id that trdNameableRowId never accepts.
    return TrdSecurityIteratorData::atEnd ? 0 : unsigned(statement.columnInt64(0));
}

void TrdSecurityIterator::next()
{
    if (!TrdSecurityIteratorData::atEnd)
        step();
}

TrdSecurity* TrdSecurityIterator::currentSecurity() const
{
    // fromRow reads the statement's current row, so it must be called before next() moves the
    // statement on.
    return TrdSecurityIteratorData::atEnd ? nullptr : TrdSecurity::fromRow(m_category.get(), statement);
}

namespace {

void regexpFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 2)
        return;
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    // A NULL result makes the WHERE condition false, so a row with a NULL ticker or name is left
    // out.
    if (!pattern || !text) {
        sqlite3_result_null(ctx);
        return;
    }
    // The compiled pattern is kept with the statement while it stays the same.
    auto* re = static_cast<std::regex*>(sqlite3_get_auxdata(ctx, 0));
    if (!re) {
        try {
            // "X REGEXP Y" calls regexp(Y, X), so argv[0] is the pattern. The search finds a match
            // anywhere in the text: "AB" matches "XABY", and a whole-text match needs ^ and $.
            re = new std::regex(reinterpret_cast<const char*>(pattern));
        } catch (const std::regex_error&) {
            sqlite3_result_error(ctx, "invalid regular expression", -1);
            return;
        }
        sqlite3_set_auxdata(ctx, 0, re, [](void* p) { delete static_cast<std::regex*>(p); });
        // SQLite may discard the auxiliary data at once, and then it runs the deleter, so the
        // pointer is read back rather than kept.
        re = static_cast<std::regex*>(sqlite3_get_auxdata(ctx, 0));
        if (!re) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    sqlite3_result_int(ctx, std::regex_search(reinterpret_cast<const char*>(text), *re) ? 1 : 0);
}

} // namespace

int trdRegisterRegexp(sqlite3* db)
{
    // Returns SQLite's code, SQLITE_OK on success; being marked deterministic lets SQLite treat
    // equal arguments as giving equal results.
    return sqlite3_create_function_v2(db, "regexp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, regexpFunction,
                                      nullptr, nullptr, nullptr);
}
