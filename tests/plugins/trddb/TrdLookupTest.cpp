// Files that name many securities (portfolios, watchlists, alerts, idea
// finder parameters) resolved over a database file: what SQLite is asked.
// Each statement text is prepared once, every lookup of one pass runs
// inside one read transaction, and a key named many times is looked up once.
#include "support/TestSupport.h"
#include "plugins/trddb/TrdTestSupport.h"

#include "core/QxCategory.h"
#include "core/QxSecurityKey.h"
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "plugins/trddb/TrdCategory.h"
#include "plugins/trddb/TrdDatabase.h"
#include "plugins/trddb/TrdSecurity.h"
#include "plugins/trddb/TrdSql.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using namespace TrdTest;

namespace {

// What the connection is asked while it is watched: statements compiled
// (the authorizer runs only while SQLite prepares one), statements run, and
// those run outside a transaction (each a lock of the file and a check of
// its pages of its own).
class SqlWatch {
public:
    explicit SqlWatch(sqlite3* db) : m_db(db)
    {
        sqlite3_set_authorizer(m_db, &SqlWatch::onAuthorize, this);
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SqlWatch::onTrace, this);
    }
    ~SqlWatch()
    {
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    int prepared = 0;
    int selects = 0;
    int outsideTransaction = 0;

private:
    static int onAuthorize(void* self, int action, const char*, const char*, const char*, const char*)
    {
        if (action == SQLITE_SELECT)
            ++static_cast<SqlWatch*>(self)->prepared;
        return SQLITE_OK;
    }
    static int onTrace(unsigned, void* self, void* statement, void*)
    {
        auto* watch = static_cast<SqlWatch*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::string(sql).rfind("SELECT", 0) == 0) {
            ++watch->selects;
            if (sqlite3_get_autocommit(watch->m_db))
                ++watch->outsideTransaction;
        }
        return 0;
    }
    sqlite3* m_db;
};

std::string keyOf(int i)
{
    return "|US.NYSE.STOCK|T" + std::to_string(i);
}

// A database of n securities "T0".."T<n-1>" in one category of no provider.
QxObjectSmartPtr<TrdDatabase> databaseOf(int n)
{
    QxObjectSmartPtr<TrdDatabase> db = openDb(newDatabasePath());
    QxObjectSmartPtr<QxCategory> category(db->createCategory("US.NYSE.STOCK", ""));
    int token = db->beginTransaction();
    for (int i = 0; i < n; ++i)
        QxObjectSmartPtr<QxSecurity>(category->addSecurity(("T" + std::to_string(i)).c_str(), "name"));
    EXPECT_EQ(db->commit(token), 0);
    return db;
}

std::string scratchFile(const std::string& name, const std::string& text)
{
    const std::string path = newDatabasePath(name);
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(TrdLookup, AFileOfManyKeysIsResolvedInOneReadWithEachStatementPreparedOnce)
{
    constexpr int kSecurities = 50;
    constexpr int kPortfolios = 400;
    QxObjectSmartPtr<TrdDatabase> db = databaseOf(kSecurities);
    std::string portfolios = "<portfolios>";
    for (int i = 0; i < kPortfolios; ++i)
        portfolios += "<portfolio name=\"P" + std::to_string(i) + "\"><position security=\"" + keyOf(i % kSecurities) +
                      "\"><transaction price=\"1\" time=\"20240102000000000\" quantity=\"1\" load=\"0\"/>"
                      "</position><position security=\"|US.NYSE.STOCK|GONE\"/></portfolio>";
    portfolios += "</portfolios>";
    std::string watchlists = "<watchlists><watchlist name=\"W\">";
    for (int i = 0; i < kSecurities; ++i)
        watchlists += "<watchitem security=\"" + keyOf(i) + "\" time=\"20240102000000000\" price=\"2\"/>";
    watchlists += "</watchlist></watchlists>";

    // (Set once: a new authorizer has SQLite prepare every statement again.)
    SqlWatch watch(db->connection());
    {
        const auto loaded =
            qxLoadPortfolios(wxString::FromUTF8(scratchFile("portfolios.xml", portfolios)), db.get(), nullptr);
        ASSERT_EQ(loaded.size(), size_t(kPortfolios));
        EXPECT_EQ(loaded[7]->positions().begin()->second.security()->ticker(), std::string("T7"));
        EXPECT_EQ(loaded[7]->numUnresolved(), 1u);
        // The same key in 400 portfolios names one security, looked up once:
        // the category, then each distinct ticker (the missing one too).
        EXPECT_LE(watch.selects, 2 + kSecurities + 1);
        EXPECT_LE(watch.prepared, 4) << "a statement text per kind of lookup";
        EXPECT_EQ(watch.outsideTransaction, 0);
    }
    watch.prepared = 0;
    {
        const auto lists =
            qxLoadWatchlists(wxString::FromUTF8(scratchFile("watchlists.xml", watchlists)), db.get(), nullptr);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0]->items().size(), size_t(kSecurities));
        EXPECT_EQ(watch.prepared, 0) << "the statements of the last pass are still prepared";
        EXPECT_EQ(watch.outsideTransaction, 0);
    }
    EXPECT_FALSE(db->inTransaction()) << "the read ended with the pass";
}

TEST(TrdLookup, TheIdeaFinderAsksOnceForASymbolItsFileNamesManyTimes)
{
    QxObjectSmartPtr<TrdDatabase> db = databaseOf(5);
    std::vector<QxIdeaFinderSymbol> symbols(1000, {"US.NYSE.STOCK", "", "T3"});
    symbols.push_back({"US.NYSE.STOCK", "", "T1"});
    symbols.push_back({"US.NYSE.STOCK", "", "T3"});
    symbols.push_back({"US.NYSE.STOCK", "other", "T3"}); // another provider's category: none
    SqlWatch watch(db->connection());
    const std::vector<QxResolvedSymbol> found = resolveIdeaFinderSymbols(symbols, db.get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].ticker, "T3");
    EXPECT_EQ(found[1].ticker, "T1");
    EXPECT_LE(watch.selects, 6) << "two categories asked for, two securities";
    EXPECT_EQ(watch.outsideTransaction, 0);
}

TEST(TrdLookup, KeptStatementsSeeTablesMadeAndDroppedAndNestedLookupsWork)
{
    QxObjectSmartPtr<TrdDatabase> db = databaseOf(3);
    QxObjectSmartPtr<QxCategory> category(db->findCategory("US.NYSE.STOCK", ""));
    ASSERT_TRUE(category);
    // A lookup inside a walk of the same table: the walk's statement is
    // busy, so the lookup gets one of its own.
    std::vector<QxObjectSmartPtr<QxSecurity>> all;
    ASSERT_EQ(category->listSecurities(all), 0);
    for (const auto& s : all) {
        QxObjectSmartPtr<QxSecurity> again(category->findSecurity(s->ticker()));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->id(), s->id());
        QxObjectSmartPtr<QxSecurity> byId(db->getSecurity(s->id()));
        ASSERT_TRUE(byId);
        EXPECT_STREQ(byId->ticker(), s->ticker());
    }
    // The kept lookups follow the file: a category deleted and made again
    // (its table dropped and created) is read afresh.
    QxObjectSmartPtr<QxSecurity> t1(findSecurityByKey(db.get(), keyOf(1)));
    ASSERT_TRUE(t1);
    t1 = nullptr;
    all.clear();
    ASSERT_EQ(category->deleteCategory(), 0);
    category = nullptr;
    QxObjectSmartPtr<QxSecurity> gone(findSecurityByKey(db.get(), keyOf(1)));
    EXPECT_FALSE(gone);
    QxObjectSmartPtr<QxCategory> made(db->createCategory("US.NYSE.STOCK", ""));
    ASSERT_TRUE(made);
    QxObjectSmartPtr<QxSecurity>(made->addSecurity("T1", "again"));
    QxObjectSmartPtr<QxSecurity> back(findSecurityByKey(db.get(), keyOf(1)));
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->name(), "again");
}

TEST(TrdLookup, AReaderFindsEachKeyOfAManyKeyPassInItsOwnCategory)
{
    // Two categories holding the same tickers under names of their own; the
    // pass alternates between them and asks for tickers neither holds, as a
    // parameter file may. A category keeps its lookup for the whole pass, so
    // a lookup must neither take another category's row nor keep the last
    // one found when the next ticker is missing.
    QxObjectSmartPtr<TrdDatabase> db = openDb(newDatabasePath());
    const char* const categories[] = {"US.NYSE.STOCK", "US.NASDAQ.STOCK"};
    for (const char* name : categories) {
        QxObjectSmartPtr<QxCategory> category(db->createCategory(name, ""));
        ASSERT_TRUE(category);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(QxObjectSmartPtr<QxSecurity>(
                category->addSecurity(("T" + std::to_string(i)).c_str(),
                                      (std::string(name) + " " + std::to_string(i)).c_str())));
    }
    struct Case {
        const char* category;
        const char* ticker;
        bool found;
    };
    const Case cases[] = {
        {"US.NYSE.STOCK", "T1", true},   {"US.NASDAQ.STOCK", "T1", true}, {"US.NYSE.STOCK", "T9", false},
        {"US.NYSE.STOCK", "T2", true},   {"US.NASDAQ.STOCK", "T9", false}, {"US.NASDAQ.STOCK", "T0", true},
        {"US.AMEX.STOCK", "T1", false},  {"US.NYSE.STOCK", "T3", true},    {"US.NYSE.STOCK", "", false},
        {"US.NASDAQ.STOCK", "T3", true},
    };
    std::vector<QxIdeaFinderSymbol> symbols;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        symbols.push_back({c.category, "", c.ticker});
        if (c.found)
            expected.push_back(std::string(c.category) + " " + std::string(c.ticker).substr(1));
    }
    QxObjectSmartPtr<QxDatabase> reader(db->openReader());
    ASSERT_TRUE(reader);
    // Twice over the same reader: the kept lookups serve a second pass too.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<QxResolvedSymbol> found = resolveIdeaFinderSymbols(symbols, reader.get());
        ASSERT_EQ(found.size(), expected.size()) << "pass " << pass;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].name.utf8_string(), expected[i]) << "pass " << pass << ", row " << i;
            QxObjectSmartPtr<QxSecurity> byId(db->getSecurity(found[i].id));
            ASSERT_TRUE(byId) << "pass " << pass << ", row " << i;
            EXPECT_EQ(byId->name(), expected[i]) << "the id is the named security's own";
        }
    }
}

// The values of a window of many securities, most of which never had
// prices: each price table's selection is compiled once and serves every
// object of its security that reads it, and a security without a table
// compiles nothing. A table made or dropped since is read as it now is.
TEST(TrdLookup, HistoriesOfManySecuritiesCompileOneSelectionPerPriceTable)
{
    constexpr int kSecurities = 60;
    QxObjectSmartPtr<TrdDatabase> db = databaseOf(kSecurities);
    std::vector<unsigned> ids;
    for (int i = 0; i < kSecurities; ++i) {
        QxObjectSmartPtr<QxSecurity> s(findSecurityByKey(db.get(), keyOf(i)));
        ASSERT_TRUE(s);
        ids.push_back(s->id());
        if (i % 10 == 0) {
            QxObjectSmartPtr<QxPriceHistory> bars(makeHistory(Qx::eStock, 0, 20 + i));
            ASSERT_EQ(s->saveHistory(bars.get()), 0);
        }
    }
    // Each round reads every security through objects of its own, as a
    // window that opens again resolves its securities again.
    auto readAll = [&](std::vector<unsigned>* barsOut) {
        for (unsigned id : ids) {
            QxObjectSmartPtr<QxSecurity> s(db->getSecurity(id));
            ASSERT_TRUE(s);
            int64_t from = 0, to = 0;
            QxObjectSmartPtr<QxPriceHistory> h(s->getHistory(Qx::eDaily, from, to));
            barsOut->push_back(h ? h->numBars() : 0);
        }
    };
    std::vector<unsigned> first, second;
    SqlWatch watch(db->connection());
    readAll(&first);
    const int priceTables = kSecurities / 10;
    EXPECT_LE(watch.prepared, 2 + priceTables)
        << "a statement per kind of lookup, a selection per price table and none for the others";
    watch.prepared = 0;
    readAll(&second);
    EXPECT_EQ(watch.prepared, 0) << "the selections of the last round are still prepared";
    for (int i = 0; i < kSecurities; ++i)
        EXPECT_EQ(first[size_t(i)], i % 10 == 0 ? unsigned(20 + i) : 0u) << "T" << i;
    EXPECT_EQ(second, first);

    // A security whose prices come now, and one whose table goes.
    QxObjectSmartPtr<QxSecurity> added(db->getSecurity(ids[1]));
    QxObjectSmartPtr<QxPriceHistory> bars(makeHistory(Qx::eStock, 0, 7));
    ASSERT_EQ(added->saveHistory(bars.get()), 0);
    QxObjectSmartPtr<QxSecurity> dropped(db->getSecurity(ids[10]));
    const std::string table = static_cast<TrdSecurity*>(dropped.get())->priceTableName();
    ASSERT_EQ(trdExec(db->connection(), "DROP TABLE " + trdQuoteName(table) + ";"), 0);
    std::vector<unsigned> third;
    readAll(&third);
    EXPECT_EQ(third[1], 7u);
    EXPECT_EQ(third[10], 0u);
}
