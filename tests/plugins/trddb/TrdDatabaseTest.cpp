// The database file: schema of a new file, versions, damaged files,
// read-only files, nested transactions and client data.
#include "support/TestSupport.h"
#include "plugins/trddb/TrdTestSupport.h"

#include "core/QxCategory.h"
#include "core/QxErrorCode.h"
#include "core/platform/CorvAlloc.h"
#include "plugins/trddb/TrdDatabase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>

using namespace TrdTest;

namespace {

// Reads the client data stored under key and turns it into a string that stops at the first NUL. A
// null result becomes the text "<null>", so an absent or empty value can be compared like any
// other. The buffer from getClientData is released with CorvFree before returning. The raw length
// goes to the optional out parameter; for "3.01" it is 5, the text and its NUL.
std::string clientData(TrdDatabase* db, const char* key, size_t* length = nullptr)
{
    size_t len = 0;
    char* data = db->getClientData(key, &len);
    if (length)
        *length = len;
    std::string s = data ? std::string(data) : std::string("<null>");
    CorvFree(data);
    return s;
}

// Opens path and returns the code written by TrdDatabase::open. The code starts at -12345, so an
// open that never sets it fails the caller's comparison. The check ties a returned object to a
// code of 0 and a null object to any other code. The smart pointer releases the database on
// return, so the file is closed before the caller compares its bytes.
int openCode(const std::string& path)
{
    int rc = -12345;
    QxObjectSmartPtr<TrdDatabase> db(TrdDatabase::open(wxString::FromUTF8(path.c_str()), &rc));
    EXPECT_EQ(rc == 0, bool(db));
    return rc;
}

// Counts the exact copies of s in v; used on the statement texts collected by the SQLite trace.
size_t count(const std::vector<std::string>& v, const std::string& s)
{
    return size_t(std::count(v.begin(), v.end(), s));
}

} // namespace

TEST(TrdDatabaseFile, NewFileHasTheSchemaAndTheCurrentVersion)
{
    const std::string path = newDatabasePath();
    {
        QxObjectSmartPtr<TrdDatabase> db = openDb(path);
        ASSERT_TRUE(db);
        EXPECT_FALSE(db->isReadOnly());
        EXPECT_STREQ(db->path(), path.c_str());
        // The reader id is a fixed string, the same for every file.
        EXPECT_EQ(db->readerId(), "com.Corvane.Trendoria.trddb");
        size_t length = 0;
        EXPECT_EQ(clientData(db.get(), "VERSION", &length), "3.01");
        EXPECT_EQ(length, 5u); // the text and its NUL
    }
    // The inner block has already released the database, so the shell reads a closed file.
    const std::string schema = sqliteShell(path, ".schema");
    EXPECT_NE(schema.find("CREATE TABLE security_category(category_id INTEGER NOT NULL UNIQUE PRIMARY KEY "
                          "AUTOINCREMENT,security_type TEXT,country TEXT,exchange TEXT,data_provider "
                          "TEXT,update_timestamp INTEGER);"),
              std::string::npos)
        << schema;
    EXPECT_NE(schema.find("CREATE TABLE client_data(key  TEXT NOT NULL UNIQUE, data TEXT);"), std::string::npos)
        << schema;
    // Reads the row back through a separate query on the path, not through TrdDatabase.
    EXPECT_EQ(query(path, "SELECT data FROM client_data WHERE key='VERSION'"), std::vector<std::string>{"3.01"});
}

TEST(TrdDatabaseFile, VersionsAreAcceptedMigratedOrRefused)
{
    // Each case gives the VERSION text stored, the code expected from the next open and the text
    // found after that open. "3.00" and "3.004" are migrated to "3.01", "4.00" is kept as it is,
    // and "2.99", "abc" and a missing row are refused. A missing row is expected to read back as
    // "" because the query returns no row.
    struct Case {
        const char* stored; // null: no VERSION row at all
        int code;
        const char* after;
    };
    const Case cases[] = {
        {"3.01", 0, "3.01"}, {"3.00", 0, "3.01"},  {"4.00", 0, "4.00"},         {"3.004", 0, "3.01"},
        {"2.99", eDbIncompatible, "2.99"},         {"abc", eDbIncompatible, "abc"}, {nullptr, eDbIncompatible, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        const std::string path = newDatabasePath();
        {
            QxObjectSmartPtr<TrdDatabase> db = openDb(path);
            ASSERT_TRUE(db);
            // The stored version is written through an open database, and the block closes it
            // before the file is opened again.
            if (c.stored)
                ASSERT_EQ(db->setClientData("VERSION", c.stored, std::strlen(c.stored)), 0);
            else
                ASSERT_TRUE(query(db->connection(), "DELETE FROM client_data WHERE key='VERSION'").empty());
        }
        // The bytes are taken before the second open so a refused open can be shown to have
        // written nothing.
        const std::string before = fileBytes(path);
        EXPECT_EQ(openCode(path), c.code);
        const auto version = query(path, "SELECT data FROM client_data WHERE key='VERSION'");
        // An empty query result stands for the missing row and is compared as "".
        EXPECT_EQ(version.empty() ? std::string() : version[0], c.after);
        if (c.code != 0) {
            EXPECT_EQ(fileBytes(path), before) << "a refused file must stay as it was";
        }
    }
}

TEST(TrdDatabaseFile, MigrationFrom300DropsOnlyTheGoogleHistories)
{
    const std::string path = newDatabasePath();
    // The ids are kept so that both securities can be found again after the migrating open.
    unsigned googleId = 0, otherId = 0;
    {
        QxObjectSmartPtr<TrdDatabase> db = openDb(path);
        ASSERT_TRUE(db);
        // Each provider gets its own category, each with a security IBM holding 20 bars.
        for (const char* provider : {"Google", "Yahoo"}) {
            QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", provider));
            ASSERT_TRUE(cat);
            QxObjectSmartPtr<QxSecurity> ibm(cat->addSecurity("IBM", "IBM"));
            ASSERT_TRUE(ibm);
            QxObjectSmartPtr<QxPriceHistory> h(makeHistory(Qx::eStock, 0, 20));
            ASSERT_EQ(ibm->saveHistory(h.get()), 0);
            (std::string(provider) == "Google" ? googleId : otherId) = ibm->id();
        }
        // Marking the file as 3.00 makes the next open run the migration from that version.
        ASSERT_EQ(db->setClientData("VERSION", "3.00", 4), 0);
    }
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(clientData(db.get(), "VERSION"), "3.01");
    // Zero bounds read the whole history.
    int64_t from = 0, to = 0;
    QxObjectSmartPtr<QxSecurity> google(db->getSecurity(googleId));
    QxObjectSmartPtr<QxSecurity> other(db->getSecurity(otherId));
    ASSERT_TRUE(google && other);
    QxObjectSmartPtr<QxPriceHistory> gone(google->getHistory(Qx::eDaily, from, to));
    QxObjectSmartPtr<QxPriceHistory> kept(other->getHistory(Qx::eDaily, from, to));
    // The first provider's bars are gone, so getHistory returns no object; the other provider's 20
    // bars remain.
    EXPECT_FALSE(gone);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->numBars(), 20u);
}

TEST(TrdDatabaseFile, DamagedOrForeignFilesAreRefusedAndLeftAlone)
{
    // A real database with some bars, for the truncated case.
    const std::string good = newDatabasePath("good.trddb");
    {
        QxObjectSmartPtr<TrdDatabase> db = openDb(good);
        ASSERT_TRUE(db);
        QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
        QxObjectSmartPtr<QxSecurity> s(cat->addSecurity("IBM", "IBM"));
        // 5000 bars make the file larger than 64 KiB, so half of it still starts with a valid
        // header but lacks later pages.
        QxObjectSmartPtr<QxPriceHistory> h(makeHistory(Qx::eStock, 0, 5000));
        ASSERT_EQ(s->saveHistory(h.get()), 0);
    }
    const std::string full = fileBytes(good);
    ASSERT_GT(full.size(), 65536u);
    // 8192 bytes computed from their index, so every run writes the same content.
    std::string garbage(8192, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 251);
    // Overwrites the first 16 bytes, where SQLite keeps its header string, and keeps the rest of
    // the real file.
    std::string badHeader = full;
    badHeader.replace(0, 16, "NotSQLiteFormat");

    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"garbage", garbage, eFailedToOpenDatabase},
        {"text", "Date,Open,High,Low,Close,Volume\n2014-01-02,1,2,3,4,5\n", eFailedToOpenDatabase},
        {"wrong header", badHeader, eFailedToOpenDatabase},
        {"truncated", full.substr(0, full.size() / 2), eFailedToOpenDatabase},
    };
    // Each case is written to a fresh path; the open must fail with eFailedToOpenDatabase and
    // leave every byte as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = newDatabasePath();
        writeFile(path, c.bytes);
        EXPECT_EQ(openCode(path), c.code);
        EXPECT_EQ(fileBytes(path), c.bytes) << "the file must not be modified";
    }
    // A folder is no database either, nor a pipe (which used to block for ever).
    EXPECT_EQ(openCode(TestSupport::makeTempDir("folder")), eFailedToOpenDatabase);
    // The pipe sits in its own new folder, so its name cannot clash with an existing file.
    const std::string fifo = TestSupport::makeTempDir("fifo") + "/hist.trddb";
    // A named pipe opened for reading waits for a writer; here openCode has to return a refusal
    // instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(openCode(fifo), eFailedToOpenDatabase);
}

// A file of no bytes holds nothing (an earlier start on a full disk left
// such files): with no journal beside it, it is a new database, as the
// database library itself takes one. A journal beside it may be all that
// can bring its contents back: then the file is refused and both are left
// as they are.
TEST(TrdDatabaseFile, AnEmptyFileIsANewDatabaseUnlessAJournalLiesBesideIt)
{
    const std::string path = newDatabasePath();
    // The file exists and has zero bytes.
    writeFile(path, "");
    {
        QxObjectSmartPtr<TrdDatabase> db = openDb(path);
        ASSERT_TRUE(db);
        EXPECT_FALSE(db->isReadOnly());
        // VERSION equals currentVersion, so the empty file received the full schema on this first
        // open.
        EXPECT_EQ(clientData(db.get(), "VERSION"), TrdDatabase::currentVersion);
        QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Yahoo!"));
        ASSERT_TRUE(cat);
    }
    {
        // The second open finds the category from the first one, so the first open's writes
        // reached the file.
        QxObjectSmartPtr<TrdDatabase> db = openDb(path);
        ASSERT_TRUE(db) << "the new database opens again";
        EXPECT_TRUE(QxObjectSmartPtr<QxCategory>(db->findCategory("US.NYSE.STOCK", "Yahoo!")));
    }

    // These are the two suffixes SQLite gives its rollback journal and its write-ahead log.
    for (const char* beside : {"-journal", "-wal"}) {
        SCOPED_TRACE(beside);
        const std::string held = newDatabasePath();
        // The journal's contents do not matter here, only that a non-empty file lies beside the
        // empty one.
        const std::string journal = std::string(8192, '\x5a');
        writeFile(held, "");
        writeFile(held + beside, journal);
        // The open is refused as incompatible, and both files keep their bytes.
        EXPECT_EQ(openCode(held), eDbIncompatible);
        EXPECT_EQ(fileBytes(held), "");
        EXPECT_EQ(fileBytes(held + beside), journal);
    }

    // A write-protected empty file cannot become a database: refused as before.
    if (::geteuid() != 0) {
        // This part runs only when the effective user is not the superuser, because only then does
        // mode 0444 stop the process from writing.
        const std::string locked = newDatabasePath();
        writeFile(locked, "");
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        EXPECT_EQ(openCode(locked), eDbIncompatible);
        EXPECT_EQ(fileBytes(locked), "");
    }
}

// A database another program is writing is waited for a few seconds, then
// reported in use; the file is neither called incompatible nor touched.
TEST(TrdDatabaseFile, BusyFileIsWaitedForThenReportedInUse)
{
    const std::string path = newDatabasePath();
    {
        int rc = 0;
        // The first open creates the file with its schema; the block closes it again.
        QxObjectSmartPtr<TrdDatabase> db(TrdDatabase::open(wxString::FromUTF8(path), &rc));
        ASSERT_EQ(rc, 0);
    }
    // A second, raw SQLite connection plays the part of the other program.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    // BEGIN EXCLUSIVE holds the write lock until COMMIT, so the open under test cannot get
    // through.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string before = fileBytes(path);

    const auto start = std::chrono::steady_clock::now();
    const int code = openCode(path);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The SQLite busy code comes back negated.
    EXPECT_EQ(code, -SQLITE_BUSY);
    EXPECT_EQ(qxErrorDesc(code), "The database is in use by another program.");
    // The open must have waited about the whole busy timeout; 100 ms of slack allows for timer
    // granularity.
    EXPECT_GE(waited, std::chrono::milliseconds(TrdDatabase::kBusyTimeoutMs - 100));
    EXPECT_EQ(fileBytes(path), before);

    // Released within the wait, it opens. Nothing tells when the open has
    // begun to wait: the release comes well inside the time it waits.
    std::thread release([writer] {
        // 300 ms is well inside the wait, so the open started next is still waiting when the lock
        // goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    // This open waits, gets the lock after COMMIT and succeeds.
    EXPECT_EQ(openCode(path), 0);
    release.join();
    // The writer is closed only after the thread that commits through it has been joined.
    sqlite3_close(writer);
}

TEST(TrdDatabaseFile, WriteProtectedFileOpensReadOnlyAndRefusesWrites)
{
    const std::string path = newDatabasePath();
    {
        QxObjectSmartPtr<TrdDatabase> db = openDb(path);
        ASSERT_TRUE(db);
        QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
        QxObjectSmartPtr<QxSecurity> s(cat->addSecurity("IBM", "IBM"));
        QxObjectSmartPtr<QxPriceHistory> h(makeHistory(Qx::eStock, 0, 10));
        ASSERT_EQ(s->saveHistory(h.get()), 0);
    }
    // The bytes are taken before any permission changes, for the comparison at the end.
    const std::string before = fileBytes(path);
    // The superuser writes anywhere, so the check runs as an ordinary user.
    const std::string home = TestSupport::homeDir();
    // Walks from the file's folder up to the home folder and opens each one for traversal, so
    // another user can reach the file.
    for (std::string d = path.substr(0, path.rfind('/')); d.size() >= home.size(); d = d.substr(0, d.rfind('/')))
        chmod(d.c_str(), 0755);
    // The file becomes readable by everyone and writable by no one.
    chmod(path.c_str(), 0444);
    // The checks run in a child process, so that dropping privileges does not affect the test
    // process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Under the superuser the child changes its group before its user, because after setuid it
        // could no longer change the group. It exits with 10 if either change fails.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        int rc = -1;
        // A raw pointer is used here; the child manages the reference itself with addRef and
        // release.
        TrdDatabase* db = TrdDatabase::open(wxString::FromUTF8(path.c_str()), &rc);
        if (!db || rc != 0)
            _exit(11);
        db->addRef();
        int status = 0;
        if (!db->isReadOnly())
            status = 12;
        QxObjectSmartPtr<QxSecurity> s(db->getSecurity((1u << 16) | 1u));
        int64_t from = 0, to = 0;
        // When the security was not found, h stays null and the next check records status 13.
        QxObjectSmartPtr<QxPriceHistory> h(s ? s->getHistory(Qx::eDaily, from, to) : nullptr);
        // Each later check runs only while status is still 0, so the exit code names the first
        // failure.
        if (!status && (!h || h->numBars() != 10))
            status = 13;
        QxObjectSmartPtr<QxPriceHistory> more(makeHistory(Qx::eStock, 100, 3));
        // A save on a read-only file must come back as the negated SQLITE_READONLY.
        if (!status && (!s || s->saveHistory(more.get()) != -SQLITE_READONLY))
            status = 14;
        // Any client data write that reports success counts as a failure.
        if (!status && db->setClientData("k", "v", 1) == 0)
            status = 15;
        db->release();
        // _exit ends the child without running the test framework's teardown or exit handlers a
        // second time.
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 open, 12 not read-only, 13 read, 14 save, 15 client data";
    // The write permission is restored so the file can be read and removed, and its bytes must be
    // unchanged.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(fileBytes(path), before);
}

TEST(TrdDatabaseTransactions, OnlyTheOutermostLevelReachesSqlite)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    std::vector<std::string> statements;
    // With SQLITE_TRACE_STMT the callback receives each statement as it starts running, and
    // sqlite3_sql gives its text for the vector passed as the context.
    sqlite3_trace_v2(
        db->connection(), SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void* p, void*) {
            static_cast<std::vector<std::string>*>(ctx)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
            return 0;
        },
        &statements);

    // With no transaction open, commit and rollback with token 0 are refused.
    EXPECT_EQ(db->commit(0), eNoActiveTransaction);
    EXPECT_EQ(db->rollback(0), eNoActiveTransaction);

    // begin, begin, commit, rollback: the inner commit keeps nothing.
    const int outer = db->beginTransaction();
    // A is created at the outer level, B at the inner level.
    QxObjectSmartPtr<QxCategory> a(db->createCategory("US.NYSE.STOCK", "A"));
    const int inner = db->beginTransaction();
    // Tokens are positive and grow with nesting depth.
    EXPECT_GT(outer, 0);
    EXPECT_GT(inner, outer);
    QxObjectSmartPtr<QxCategory> b(db->createCategory("US.NYSE.STOCK", "B"));
    EXPECT_TRUE(db->inTransaction());
    // After the inner commit the outer transaction is still open.
    EXPECT_EQ(db->commit(inner), 0);
    EXPECT_TRUE(db->inTransaction());
    // Rolling back the outer level undoes both A and B, including B's inner commit.
    EXPECT_EQ(db->rollback(outer), 0);
    EXPECT_FALSE(db->inTransaction());
    // Only one BEGIN and one ROLLBACK with these exact texts reached SQLite; the inner level sent
    // neither BEGIN nor COMMIT.
    EXPECT_EQ(count(statements, "BEGIN;"), 1u);
    EXPECT_EQ(count(statements, "ROLLBACK;"), 1u);
    EXPECT_EQ(count(statements, "COMMIT;"), 0u);
    EXPECT_TRUE(query(db->connection(), "SELECT category_id FROM security_category").empty());

    // An inner rollback undoes exactly the inner work; the outer commit keeps the rest.
    const int t1 = db->beginTransaction();
    // C is created at the outer level, D at the inner level.
    QxObjectSmartPtr<QxCategory> c(db->createCategory("US.NYSE.STOCK", "C"));
    const int t2 = db->beginTransaction();
    QxObjectSmartPtr<QxCategory> d(db->createCategory("US.NYSE.STOCK", "D"));
    // The inner rollback removes D and leaves the outer level open.
    EXPECT_EQ(db->rollback(t2), 0);
    EXPECT_EQ(db->commit(t1), 0);
    EXPECT_EQ(query(db->connection(), "SELECT data_provider FROM security_category"),
              std::vector<std::string>{"C"});
    // The trace is removed while statements still exists; statements is destroyed before db, so
    // statements run by a later release would write into a destroyed vector.
    sqlite3_trace_v2(db->connection(), 0, nullptr, nullptr);
}

TEST(TrdDatabaseClientData, KeysAreBoundAsTyped)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    struct Case {
        const char* key;
        const char* data;
    };
    const Case cases[] = {
        {"plain", "value"},
        {"with \"double\" quotes", "dq"},
        {"it's", "single quote"},
        {"\" OR 1=1 --", "not an injection"},
    };
    // Keys hold quotes and SQL text, and each must be stored under exactly its own text.
    for (const Case& c : cases)
        EXPECT_EQ(db->setClientData(c.key, c.data, std::strlen(c.data)), 0) << c.key;
    for (const Case& c : cases) {
        size_t length = 0;
        EXPECT_EQ(clientData(db.get(), c.key, &length), c.data) << c.key;
        // The reported length counts the trailing NUL.
        EXPECT_EQ(length, std::strlen(c.data) + 1);
    }
    // Replacing, a length shorter than the text, empty data and absent keys.
    EXPECT_EQ(db->setClientData("plain", "second value", 6), 0);
    EXPECT_EQ(clientData(db.get(), "plain"), "second");
    // Empty data reads back as no data, with length 0.
    EXPECT_EQ(db->setClientData("empty", "", 0), 0);
    // The length starts at 99 so the test can show that the read sets it to 0.
    size_t length = 99;
    EXPECT_EQ(clientData(db.get(), "empty", &length), "<null>");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(clientData(db.get(), "absent"), "<null>");
    EXPECT_EQ(clientData(db.get(), "VERSION"), "3.01");
    // Six rows: the four cases, "empty" and VERSION. "plain" was replaced, not added twice, and
    // "absent" was never stored.
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM client_data"), std::vector<std::string>{"6"});
}
