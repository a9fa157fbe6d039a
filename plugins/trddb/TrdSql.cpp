/*
 * Implements the plug-in's SQLite helpers: table-name quoting, running texts that return nothing,
 * sorting result codes into damaged-file ones, and a mutex-guarded count of open connections that
 * holds back sqlite3_shutdown until the last one closes. It also holds the per-connection
 * statement cache, which takes a statement out of its idle map while it runs and takes it back
 * reset and unbound.
 */
#include "plugins/trddb/TrdSql.h"

#include "plugins/trddb/TrdStatement.h"

#include <mutex>

namespace {
// Connections are opened and closed on the GUI thread and by a worker that
// reads over a connection of its own.
std::mutex s_connectionsMutex;
// Raised and lowered by trdConnectionOpened and trdConnectionClosed; when a shutdown is asked for
// while this is above 0, s_shutdownPending is set instead and the last close carries the shutdown
// out.
int s_openConnections = 0;
bool s_shutdownPending = false;
} // namespace

std::string trdQuoteName(const std::string& name)
{
    // Brackets need no escaping of quotes: a"b becomes [a"b], while a]b becomes "a]b" and a]"b
    // becomes "a]""b".
    if (name.find(']') == std::string::npos)
        return "[" + name + "]";
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

int trdExec(sqlite3* db, const std::string& sql)
{
    TrdStatement st(db, sql);
    if (!st.ok())
        return st.error();
    int rc = st.step();
    // Any rows are drained, so a text that does return rows still runs to its end before the
    // result is judged.
    while (rc == SQLITE_ROW)
        rc = st.step();
    return rc == SQLITE_DONE || rc == SQLITE_OK ? 0 : -rc;
}

bool trdIsDamagedFileCode(int sqliteCode)
{
    // The mask turns an extended code into its primary one: SQLITE_IOERR_READ (266) becomes 10,
    // SQLITE_IOERR.
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

void trdSqliteStartup()
{
    std::lock_guard<std::mutex> lock(s_connectionsMutex);
    // Clearing the flag keeps a shutdown that was asked for before this start from firing at the
    // next close.
    s_shutdownPending = false;
    sqlite3_initialize();
}

void trdSqliteShutdownWhenIdle()
{
    std::lock_guard<std::mutex> lock(s_connectionsMutex);
    if (s_openConnections > 0) {
        s_shutdownPending = true;
        return;
    }
    s_shutdownPending = false;
    sqlite3_shutdown();
}

void trdConnectionOpened()
{
    std::lock_guard<std::mutex> lock(s_connectionsMutex);
    ++s_openConnections;
}

void trdConnectionClosed()
{
    std::lock_guard<std::mutex> lock(s_connectionsMutex);
    // An unmatched close cannot push the count below 0.
    if (s_openConnections > 0)
        --s_openConnections;
    // The pending shutdown runs under the mutex, so no connection can be counted open between the
    // check and the shutdown.
    if (s_openConnections == 0 && s_shutdownPending) {
        s_shutdownPending = false;
        sqlite3_shutdown();
    }
}

int trdOpenConnections()
{
    std::lock_guard<std::mutex> lock(s_connectionsMutex);
    return s_openConnections;
}

sqlite3_stmt* TrdStatementCache::take(sqlite3* db, const std::string& sql, int* rc)
{
    const auto it = m_idle.find(sql);
    if (it != m_idle.end()) {
        sqlite3_stmt* st = it->second.statement;
        m_idle.erase(it);
        *rc = SQLITE_OK;
        return st;
    }
    sqlite3_stmt* st = nullptr;
    *rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr);
    // Preparing an empty or comment-only text succeeds with no statement; calling that misuse
    // means a null statement always comes with an error code.
    if (*rc == SQLITE_OK && !st)
        *rc = SQLITE_MISUSE;
    if (*rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

void TrdStatementCache::give(const std::string& sql, sqlite3_stmt* st)
{
    sqlite3_reset(st); // also ends what it held of a read
    sqlite3_clear_bindings(st);
    if (m_idle.count(sql) != 0) {
        sqlite3_finalize(st); // a twin prepared while the kept one ran
        return;
    }
    // When the cache is full, the statement with the smallest lastUse is finalized; that is the
    // one given back longest ago.
    if (m_idle.size() >= kMaxKept) {
        auto oldest = m_idle.begin();
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        sqlite3_finalize(oldest->second.statement);
        m_idle.erase(oldest);
    }
    // m_uses only grows, so each give stamps a later use than every statement already kept.
    m_idle.emplace(sql, Kept{st, ++m_uses});
}

void TrdStatementCache::clear()
{
    // Must run before the connection closes, since SQLite will not close one that still has
    // unfinalized statements.
    for (auto& entry : m_idle)
        sqlite3_finalize(entry.second.statement);
    m_idle.clear();
}
