#pragma once
// A prepared SQLite statement that finalizes itself, so that every early
// return of an operation leaves no statement behind.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

// The prepared statements of one connection kept for their next use:
// preparing costs more than most of the lookups run with them, which a
// portfolio or parameter file makes by the hundred thousand. A statement
// is taken out while it runs, so a lookup made in the middle of another
// one of the same text prepares its own.
class TrdStatementCache {
public:
    TrdStatementCache() = default;
    ~TrdStatementCache() { clear(); }
    TrdStatementCache(const TrdStatementCache&) = delete;
    TrdStatementCache& operator=(const TrdStatementCache&) = delete;

    // A statement of sql on db, kept or prepared now (null on failure,
    // *rc then says why).
    sqlite3_stmt* take(sqlite3* db, const std::string& sql, int* rc);
    // Keeps st, reset and unbound, for the next take of sql.
    void give(const std::string& sql, sqlite3_stmt* st);
    // Finalizes every statement kept; before the connection closes.
    void clear();
    size_t size() const { return m_idle.size(); }
    // Whether a statement of sql is kept.
    bool holds(const std::string& sql) const { return m_idle.count(sql) != 0; }

    // Enough for the few statements of each of many categories.
    static constexpr size_t kMaxKept = 256;

private:
    struct Kept {
        sqlite3_stmt* statement;
        uint64_t lastUse;
    };
    std::unordered_map<std::string, Kept> m_idle;
    uint64_t m_uses = 0;
};

class TrdStatement {
public:
    TrdStatement() = default;
    TrdStatement(sqlite3* db, const std::string& sql) { prepare(db, sql); }
    // A statement of the cache, given back to it at the end.
    TrdStatement(TrdStatementCache& cache, sqlite3* db, const std::string& sql) : m_cache(&cache), m_sql(sql)
    {
        m_stmt = db ? cache.take(db, sql, &m_rc) : nullptr;
        if (!db)
            m_rc = SQLITE_MISUSE;
    }
    ~TrdStatement() { release(); }
    TrdStatement(const TrdStatement&) = delete;
    TrdStatement& operator=(const TrdStatement&) = delete;

    // The SQLite result code of preparing.
    int prepare(sqlite3* db, const std::string& sql)
    {
        release();
        m_cache = nullptr;
        m_rc = db ? sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_stmt, nullptr) : SQLITE_MISUSE;
        if (m_rc == SQLITE_OK && !m_stmt)
            m_rc = SQLITE_MISUSE;
        return m_rc;
    }
    bool ok() const { return m_rc == SQLITE_OK; }
    // 0 when prepared, else the negated SQLite code.
    int error() const { return m_rc == SQLITE_OK ? 0 : -m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }

    int step() { return sqlite3_step(m_stmt); }

    // Texts are copied by SQLite, so the caller's buffers may go at once.
    void bindText(int i, const char* s, int length = -1)
    {
        if (s)
            sqlite3_bind_text(m_stmt, i, s, length, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(m_stmt, i);
    }
    void bindText(int i, const std::string& s) { sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bindInt64(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }

    int64_t columnInt64(int i) const { return sqlite3_column_int64(m_stmt, i); }
    double columnDouble(int i) const { return sqlite3_column_double(m_stmt, i); }
    // The column as text; empty for NULL.
    std::string columnText(int i) const
    {
        const unsigned char* t = sqlite3_column_text(m_stmt, i);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(m_stmt, i)))
                 : std::string();
    }

private:
    void release()
    {
        if (m_cache && m_stmt)
            m_cache->give(m_sql, m_stmt);
        else
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }

    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_MISUSE;
    TrdStatementCache* m_cache = nullptr;
    std::string m_sql;
};
