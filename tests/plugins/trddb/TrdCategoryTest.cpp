// Categories and securities: rows, table names, names with quotes and "|",
// id limits, life cycles and their notifications.
#include "support/TestSupport.h"
#include "plugins/trddb/TrdTestSupport.h"

#include "core/QxAssetClass.h"
#include "core/QxCategory.h"
#include "core/QxErrorCode.h"
#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"
#include "plugins/trddb/TrdCategory.h"
#include "plugins/trddb/TrdDatabase.h"
#include "plugins/trddb/TrdSecurity.h"

#include <gtest/gtest.h>

using namespace TrdTest;
using Rows = std::vector<std::string>;

namespace {

// Returns the names of tables starting with prefix, sorted; in LIKE each '_' of the prefix matches
// any one character, and % matches the rest.
Rows tablesLike(TrdDatabase* db, const std::string& prefix)
{
    return query(db->connection(),
                 "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE '" + prefix + "%' ORDER BY name");
}

// Keeps the listed order, so the tests compare ordering as well as content.
std::vector<std::string> tickers(const std::vector<QxObjectSmartPtr<QxSecurity>>& v)
{
    std::vector<std::string> out;
    for (const auto& s : v)
        out.push_back(s->ticker());
    return out;
}

} // namespace

TEST(TrdCategory, CreatingStoresTheRowAndTheFirstSecurityMakesTheListTable)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    // Created after the database is opened, so it captures only notifications from here on, as
    // strings such as "categoryAdded US.NYSE.STOCK".
    Recorder recorder;

    // The name splits at its dots into country, exchange and asset code, here US, NYSE and STOCK;
    // the provider is stored apart.
    QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
    ASSERT_TRUE(cat);
    EXPECT_EQ(db->lastError(), 0);
    EXPECT_STREQ(cat->name(), "US.NYSE.STOCK");
    EXPECT_STREQ(cat->country(), "US");
    EXPECT_STREQ(cat->exchange(), "NYSE");
    EXPECT_STREQ(cat->dataProvider(), "Google");
    EXPECT_STREQ(cat->assetClass()->code(), "STOCK");
    EXPECT_EQ(cat->assetClass()->securityType(), Qx::eStock);
    EXPECT_EQ(cat->database(), db.get());
    EXPECT_EQ(recorder.events, Rows{"categoryAdded US.NYSE.STOCK"});
    // The row holds the parts in separate columns, with the asset code in security_type.
    EXPECT_EQ(query(db->connection(), "SELECT country||','||security_type||','||exchange||','||data_provider FROM "
                                      "security_category"),
              Rows{"US,STOCK,NYSE,Google"});
    EXPECT_TRUE(tablesLike(db.get(), "security_list").empty()) << "no list table before the first security";

    QxObjectSmartPtr<QxSecurity> ibm(cat->addSecurity("IBM", "International Business Machines"));
    ASSERT_TRUE(ibm);
    // The list table appears with the first security, named security_list_for_ + provider + ":" +
    // code_exchange_country, and written in brackets in the schema.
    EXPECT_EQ(tablesLike(db.get(), "security_list"), Rows{"security_list_for_Google:STOCK_NYSE_US"});
    EXPECT_NE(sqliteShell(path, ".schema")
                  .find("CREATE TABLE [security_list_for_Google:STOCK_NYSE_US](security_id INTEGER NOT NULL "
                        "UNIQUE PRIMARY KEY AUTOINCREMENT,category_id INTEGER NOT NULL,ticker TEXT "
                        "UNIQUE,security_name TEXT,last_update_time_stamp INTEGER);"),
              std::string::npos)
        << sqliteShell(path, ".schema");

    // Creating it again gives the same category, announced once only.
    QxObjectSmartPtr<QxCategory> again(db->createCategory("US.NYSE.STOCK", "Google"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id(), cat->id());
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM security_category"), Rows{"1"});
    EXPECT_EQ(recorder.events, (Rows{"categoryAdded US.NYSE.STOCK", "securityAdded IBM"}));

    // Finding by name, with and without the provider.
    QxObjectSmartPtr<QxCategory> found(db->findCategory("US.NYSE.STOCK", "Google"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), cat->id());
    // A null provider matches a category of any provider; a named provider must match exactly.
    QxObjectSmartPtr<QxCategory> anyProvider(db->findCategory("US.NYSE.STOCK", nullptr));
    EXPECT_TRUE(anyProvider);
    QxObjectSmartPtr<QxCategory> otherProvider(db->findCategory("US.NYSE.STOCK", "Yahoo"));
    EXPECT_FALSE(otherProvider);
}

TEST(TrdCategory, NamesAreSplitIntoCountryExchangeAndCode)
{
    // Each case gives the expected parts, the name shown after splitting, the list table, and the
    // security type the asset code maps to.
    struct Case {
        const char* name;
        const char* provider;
        bool ok;
        const char* country;
        const char* exchange;
        const char* code;
        const char* shownName;
        const char* listTable;
        Qx::QxSecurityType type;
    };
    // "US.FUND" has two parts, so FUND serves as both exchange and code; a fourth part is dropped
    // from the shown name; an empty provider leaves nothing between "for_" and ":"; an unknown
    // code maps to stock; a single part, an empty part or an empty name is refused.
    const Case cases[] = {
        {"US.NYSE.STOCK", "Google", true, "US", "NYSE", "STOCK", "US.NYSE.STOCK",
         "security_list_for_Google:STOCK_NYSE_US", Qx::eStock},
        {"US.FUND", "Google", true, "US", "FUND", "FUND", "US.FUND", "security_list_for_Google:FUND_FUND_US",
         Qx::eFund},
        {"DE.XETRA.EQFU.extra", "", true, "DE", "XETRA", "EQFU", "DE.XETRA.EQFU", "security_list_for_:EQFU_XETRA_DE",
         Qx::eFuture},
        {"US.CBOE.EQCA", "Y", true, "US", "CBOE", "EQCA", "US.CBOE.EQCA", "security_list_for_Y:EQCA_CBOE_US",
         Qx::eOption},
        {"UK.LSE.UNKNOWN", "Y", true, "UK", "LSE", "UNKNOWN", "UK.LSE.UNKNOWN", "security_list_for_Y:UNKNOWN_LSE_UK",
         Qx::eStock},
        {"US", "Google", false, "", "", "", "", "", Qx::eStock},
        {".NYSE.STOCK", "Google", false, "", "", "", "", "", Qx::eStock},
        {"US..STOCK", "Google", false, "", "", "", "", "", Qx::eStock},
        {"", "Google", false, "", "", "", "", "", Qx::eStock},
    };
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both create and find take the raw name, so the four-part name is found under the same
        // text it was created with.
        QxObjectSmartPtr<QxCategory> cat(db->createCategory(c.name, c.provider));
        QxObjectSmartPtr<QxCategory> found(db->findCategory(c.name, c.provider));
        // A refused name leaves no category behind, and lastError reports eInvalidInput.
        if (!c.ok) {
            EXPECT_FALSE(cat);
            EXPECT_FALSE(found);
            EXPECT_EQ(db->lastError(), eInvalidInput);
            continue;
        }
        ASSERT_TRUE(cat);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id(), cat->id());
        EXPECT_STREQ(cat->country(), c.country);
        EXPECT_STREQ(cat->exchange(), c.exchange);
        EXPECT_STREQ(static_cast<TrdCategory*>(cat.get())->assetCode().c_str(), c.code);
        EXPECT_STREQ(cat->name(), c.shownName);
        EXPECT_EQ(cat->assetClass()->securityType(), c.type);
        // listTable returns the name already in brackets, ready to put into SQL.
        EXPECT_EQ(static_cast<TrdCategory*>(cat.get())->listTable(), std::string("[") + c.listTable + "]");
    }
    // Only the five accepted names made rows.
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM security_category"), Rows{"5"});
    std::vector<QxObjectSmartPtr<QxCategory>> all, ofY;
    EXPECT_EQ(db->getCategories(all, nullptr), 0);
    // Provider "Y" returns only its two categories, in creation order: US.CBOE.EQCA before
    // UK.LSE.UNKNOWN, which sorting by name would swap.
    EXPECT_EQ(db->getCategories(ofY, "Y"), 0);
    EXPECT_EQ(all.size(), 5u);
    ASSERT_EQ(ofY.size(), 2u);
    EXPECT_STREQ(ofY[0]->name(), "US.CBOE.EQCA");
    EXPECT_STREQ(ofY[1]->name(), "UK.LSE.UNKNOWN");
}

TEST(TrdCategory, QuotesBracketsAndBarsInNamesAreData)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    // The name and the provider hold a quote, a double quote and a closing bracket, any of which
    // would end a quoted or bracketed SQL name if pasted in as is.
    QxObjectSmartPtr<QxCategory> cat(db->createCategory("C'A.N\"Y]SE.STOCK", "Pro'v]ider"));
    ASSERT_TRUE(cat) << db->lastError();
    QxObjectSmartPtr<QxCategory> found(db->findCategory("C'A.N\"Y]SE.STOCK", "Pro'v]ider"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), cat->id());

    struct Case {
        const char* ticker;
        const char* name;
    };
    // The tickers hold a quote, the key separator '|', a closing bracket, and text shaped like an
    // SQL statement; each must come back unchanged.
    const Case cases[] = {{"O'NEIL", "O'Neil & Co"}, {"A|B", "bar \"inside\""}, {"X]Y", "bracket"}, {"'); DROP TABLE security_category; --", "n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticker);
        QxObjectSmartPtr<QxSecurity> s(cat->addSecurity(c.ticker, c.name));
        ASSERT_TRUE(s);
        QxObjectSmartPtr<QxPriceHistory> h(makeHistory(Qx::eStock, 0, 3));
        EXPECT_EQ(s->saveHistory(h.get()), 0);
        // Found again as typed, by ticker, by id and by key.
        QxObjectSmartPtr<QxSecurity> byTicker(cat->findSecurity(c.ticker));
        ASSERT_TRUE(byTicker);
        EXPECT_EQ(byTicker->id(), s->id());
        EXPECT_STREQ(byTicker->name(), c.name);
        QxObjectSmartPtr<QxSecurity> byId(db->getSecurity(s->id()));
        ASSERT_TRUE(byId);
        EXPECT_STREQ(byId->ticker(), c.ticker);
        // The key joins provider, category name and ticker with '|'; the "A|B" case has a bar in
        // the ticker itself and must still lead to the same id.
        const std::string key = makeSecurityKey(s.get());
        EXPECT_EQ(key, std::string("Pro'v]ider|C'A.N\"Y]SE.STOCK|") + c.ticker);
        QxObjectSmartPtr<QxSecurity> byKey(findSecurityByKey(db.get(), key));
        ASSERT_TRUE(byKey);
        EXPECT_EQ(byKey->id(), s->id());
        int64_t from = 0, to = 0;
        QxObjectSmartPtr<QxPriceHistory> back(s->getHistory(Qx::eDaily, from, to));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->numBars(), 3u);
    }
    // Stored exactly as typed, not with doubled quotes.
    const std::string list = static_cast<TrdCategory*>(cat.get())->listTable();
    // Read straight from the list table, the ticker holds one quote, not two.
    EXPECT_EQ(query(db->connection(), "SELECT ticker FROM " + list + " WHERE ticker LIKE 'O%'"), Rows{"O'NEIL"});
    // The statement-shaped ticker dropped nothing: the single category row is still there.
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM security_category"), Rows{"1"});
}

TEST(TrdCategory, SecuritiesAreUniqueByTickerIgnoringCase)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
    ASSERT_TRUE(cat);
    Recorder recorder;
    QxObjectSmartPtr<QxSecurity> first(cat->addSecurity("IBM", "one"));
    ASSERT_TRUE(first);
    // A duplicate ticker, a ticker differing only in case and an empty ticker are all refused, and
    // none of them announces anything.
    QxObjectSmartPtr<QxSecurity> same(cat->addSecurity("IBM", "two"));
    QxObjectSmartPtr<QxSecurity> otherCase(cat->addSecurity("ibm", "three"));
    QxObjectSmartPtr<QxSecurity> empty(cat->addSecurity("", "four"));
    EXPECT_FALSE(same);
    EXPECT_FALSE(otherCase) << "its price table would be IBM's";
    EXPECT_FALSE(empty);
    EXPECT_EQ(recorder.events, Rows{"securityAdded IBM"});

    for (const char* t : {"MSFT", "AAPL", "GE"})
        QxObjectSmartPtr<QxSecurity>(cat->addSecurity(t, t));
    std::vector<QxObjectSmartPtr<QxSecurity>> list;
    // Listed by ticker, not in insertion order, which was IBM, MSFT, AAPL, GE.
    EXPECT_EQ(cat->listSecurities(list), 0);
    EXPECT_EQ(tickers(list), (std::vector<std::string>{"AAPL", "GE", "IBM", "MSFT"}));
    std::vector<QxObjectSmartPtr<QxSecurity>> matched;
    // The pattern "^[AG]" keeps the tickers that begin with A or G.
    EXPECT_EQ(static_cast<TrdCategory*>(cat.get())->searchSecurities("^[AG]", nullptr, matched), 0);
    EXPECT_EQ(tickers(matched), (std::vector<std::string>{"AAPL", "GE"}));

    // Ids: category in the upper 16 bits, the row below.
    EXPECT_EQ(first->id(), (cat->id() << 16) | 1u);
    QxObjectSmartPtr<QxCategory> other(db->createCategory("US.NASDAQ.STOCK", "Google"));
    ASSERT_TRUE(other);
    // An id whose upper bits name another category is refused by this one; category 1, row 1, for
    // example, would be id 65537.
    QxObjectSmartPtr<QxSecurity> foreign(other->getSecurity(first->id()));
    EXPECT_FALSE(foreign) << "an id of another category";
    // Category 77 does not exist, so this id finds nothing.
    QxObjectSmartPtr<QxSecurity> missing(db->getSecurity((77u << 16) | 1u));
    EXPECT_FALSE(missing);
}

TEST(TrdCategory, IdsThatNoLongerFitSixteenBitsAreRefused)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
    QxObjectSmartPtr<QxSecurity> ibm(cat->addSecurity("IBM", "IBM"));
    ASSERT_TRUE(ibm);
    Recorder recorder;

    // With the autoincrement counter at 65535, the next category would be numbered 65536, one past
    // what 16 bits hold, so the create fails with eDataOutOfRange and leaves no row.
    query(db->connection(), "UPDATE sqlite_sequence SET seq=65535 WHERE name='security_category'");
    QxObjectSmartPtr<QxCategory> tooMany(db->createCategory("US.NASDAQ.STOCK", "Google"));
    EXPECT_FALSE(tooMany);
    EXPECT_EQ(db->lastError(), eDataOutOfRange);
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM security_category"), Rows{"1"});

    // The same holds for the list table: MSFT would be row 65536, so it is refused, with no row
    // written and no securityAdded.
    query(db->connection(), "UPDATE sqlite_sequence SET seq=65535 WHERE name='security_list_for_Google:STOCK_NYSE_US'");
    QxObjectSmartPtr<QxSecurity> overflow(cat->addSecurity("MSFT", "MSFT"));
    EXPECT_FALSE(overflow);
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM [security_list_for_Google:STOCK_NYSE_US]"), Rows{"1"});
    EXPECT_TRUE(recorder.events.empty());
    // The last id that fits still works.
    query(db->connection(), "UPDATE sqlite_sequence SET seq=65534 WHERE name='security_list_for_Google:STOCK_NYSE_US'");
    // With the counter at 65534, MSFT becomes row 65535 = 0xFFFF, the largest that fits, and its
    // id reads back.
    QxObjectSmartPtr<QxSecurity> last(cat->addSecurity("MSFT", "MSFT"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id(), (cat->id() << 16) | 0xFFFFu);
    QxObjectSmartPtr<QxSecurity> back(db->getSecurity(last->id()));
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->ticker(), "MSFT");
}

// A database made by another program may number a category's securities,
// or its categories, beyond what a security id holds (16 bits each). Such
// rows are never listed nor found, so no id ever opens another row; the
// user is told once per category (and once of the categories).
TEST(TrdCategory, RowsBeyondWhatAnIdHoldsAreLeftOutAndToldOnce)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    // The category row and its list table are made directly, not through createCategory, so the
    // test can fill the table itself.
    QxObjectSmartPtr<TrdCategory> cat(db->insertCategoryRow("US", "STOCK", "NYSE", "Google"));
    ASSERT_TRUE(cat);
    ASSERT_EQ(cat->createSecurityTable(), 0);
    // 300,000 securities B000000 ... B299999, numbered 1 ... 300000.
    const int kRows = 300000;
    {
        // One transaction wraps the 300000 inserts; parameter 1 is the id and also, less one, the
        // ticker's number, so row 1 is B000000 and row 65535 is B065534.
        sqlite3* c = db->connection();
        ASSERT_EQ(sqlite3_exec(c, "BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c,
                                     "INSERT INTO [security_list_for_Google:STOCK_NYSE_US](security_id,category_id,"
                                     "ticker,security_name) VALUES(?,?,printf('B%06d',?1-1),'');",
                                     -1, &insert, nullptr),
                  SQLITE_OK);
        for (int row = 1; row <= kRows; ++row) {
            sqlite3_bind_int(insert, 1, row);
            sqlite3_bind_int(insert, 2, int(cat->id()));
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            // Resetting lets the one prepared statement run again with new bindings.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ASSERT_EQ(sqlite3_exec(c, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    std::vector<wxString> told;
    // Notices meant for the user are collected in told instead of being shown.
    qxSetUserNoticeSink([&told](const wxString& text) { told.push_back(text); });

    std::vector<QxObjectSmartPtr<QxSecurity>> list;
    EXPECT_EQ(cat->listSecurities(list), 0);
    // Only rows 1 to 65535 are listed; the last of them is B065534.
    ASSERT_EQ(list.size(), 65535u);
    EXPECT_STREQ(list.back()->ticker(), "B065534");
    // Every id listed opens its own row, the last one included.
    for (size_t i : {size_t(0), size_t(37855), list.size() - 1}) {
        QxObjectSmartPtr<QxSecurity> back(db->getSecurity(list[i]->id()));
        ASSERT_TRUE(back) << i;
        EXPECT_STREQ(back->ticker(), list[i]->ticker()) << i;
    }
    // 300000 - 65535 = 234465 rows are left out, the number given in the single notice.
    EXPECT_EQ(cat->unlistedCount(), size_t(kRows - 65535));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "234465 securities of the category \"US.NYSE.STOCK\" are left out of its list: Trendoria "
                       "knows a category's securities by numbers up to 65535, and the database numbers these "
                       "beyond.");

    // Looked up by ticker, a row beyond is not found rather than another.
    QxObjectSmartPtr<QxSecurity> beyond(cat->findSecurity("B299999"));
    // B299999 is row 300000, so it must not come back, above all not as (cat << 16) | 37856, which
    // is B037855's id.
    EXPECT_FALSE(beyond) << "found as id " << (beyond ? beyond->id() : 0u);
    QxObjectSmartPtr<QxSecurity> within(cat->findSecurity("B037855"));
    ASSERT_TRUE(within);
    EXPECT_EQ(within->id(), (cat->id() << 16) | 37856u);

    // Told once: another listing, by another object of the category, says nothing more.
    QxObjectSmartPtr<QxCategory> again(db->getCategory(cat->id()));
    std::vector<QxObjectSmartPtr<QxSecurity>> second;
    // A second object lists and counts the same, yet the notice count stays at one, so the
    // once-only state outlives the first object.
    EXPECT_EQ(again->listSecurities(second), 0);
    EXPECT_EQ(second.size(), 65535u);
    EXPECT_EQ(again->unlistedCount(), size_t(kRows - 65535));
    EXPECT_EQ(told.size(), 1u);
    // Deleting the category could not take the rows it does not list: refused, nothing goes.
    EXPECT_EQ(again->deleteCategory(), eDataOutOfRange);
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM [security_list_for_Google:STOCK_NYSE_US]"),
              Rows{std::to_string(kRows)});

    // A category numbered beyond: not listed, not found, told once.
    query(db->connection(), "INSERT INTO security_category(category_id,security_type,country,exchange,data_provider) "
                            "VALUES(65537,'STOCK','US','AMEX','Google')");
    // Two rounds of listing show that the left-out category is skipped each time but reported only
    // once.
    for (int round = 0; round < 2; ++round) {
        std::vector<QxObjectSmartPtr<QxCategory>> categories;
        EXPECT_EQ(db->getCategories(categories, nullptr), 0);
        ASSERT_EQ(categories.size(), 1u) << round;
        EXPECT_EQ(categories[0]->id(), cat->id());
    }
    QxObjectSmartPtr<QxCategory> far(db->findCategory("US.AMEX.STOCK", "Google"));
    EXPECT_FALSE(far);
    // Creating the same name is refused too, instead of making a second row for US.AMEX.STOCK.
    QxObjectSmartPtr<QxCategory> twin(db->createCategory("US.AMEX.STOCK", "Google"));
    EXPECT_FALSE(twin) << "its tables are there";
    ASSERT_EQ(told.size(), 2u);
    // The second notice concerns the category and names the database by its file path.
    EXPECT_EQ(told[1], "1 category of the database \"" + wxString::FromUTF8(path) +
                           "\" is left out: Trendoria knows categories by numbers up to 65535, and the database "
                           "numbers it beyond.");
    // The sink is reset so that later tests show notices in the usual way.
    qxSetUserNoticeSink(nullptr);
}

TEST(TrdCategory, DeletingRemovesSecuritiesTablesAndPrices)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
    for (const char* t : {"MSFT", "IBM"}) {
        QxObjectSmartPtr<QxSecurity> s(cat->addSecurity(t, t));
        QxObjectSmartPtr<QxPriceHistory> h(makeHistory(Qx::eStock, 0, 10));
        ASSERT_EQ(s->saveHistory(h.get()), 0);
    }
    // A security deleted through a fresh object takes its prices along, so
    // adding the ticker again starts empty.
    {
        QxObjectSmartPtr<QxSecurity> fresh(cat->findSecurity("MSFT"));
        ASSERT_TRUE(fresh);
        // Deleting drops MSFT's price table, and only IBM's remains, named price_hist_of_ +
        // provider + ":" + ticker + "." + code.exchange.country.
        EXPECT_EQ(fresh->deleteSecurity(), 0);
        EXPECT_EQ(tablesLike(db.get(), "price_hist_of"), Rows{"price_hist_of_Google:IBM.STOCK.NYSE.US"});
        QxObjectSmartPtr<QxSecurity> again(cat->addSecurity("MSFT", "again"));
        ASSERT_TRUE(again);
        EXPECT_NE(again->id(), fresh->id()) << "ids are not reused";
        int64_t from = 0, to = 0;
        QxObjectSmartPtr<QxPriceHistory> h(again->getHistory(Qx::eDaily, from, to));
        // The re-added ticker has no history yet.
        EXPECT_FALSE(h);
        QxObjectSmartPtr<QxPriceHistory> one(makeHistory(Qx::eStock, 50, 1));
        // One bar is saved, so the category delete below also has a price table to drop for the
        // new MSFT.
        ASSERT_EQ(again->saveHistory(one.get()), 0);
    }

    Recorder recorder;
    // The category delete announces each security in ticker order and then the category, and it
    // removes every price table, the list table and the category row.
    EXPECT_EQ(cat->deleteCategory(), 0);
    EXPECT_EQ(recorder.events, (Rows{"securityWillBeDeleted IBM", "securityWillBeDeleted MSFT",
                                     "categoryWillBeDeleted US.NYSE.STOCK"}));
    EXPECT_TRUE(tablesLike(db.get(), "price_hist_of").empty());
    EXPECT_TRUE(tablesLike(db.get(), "security_list").empty());
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM security_category"), Rows{"0"});
    QxObjectSmartPtr<QxCategory> gone(db->findCategory("US.NYSE.STOCK", "Google"));
    EXPECT_FALSE(gone);

    // A category that never had a security deletes cleanly too.
    QxObjectSmartPtr<QxCategory> bare(db->createCategory("US.AMEX.STOCK", "Google"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->deleteCategory(), 0);
    EXPECT_EQ(query(db->connection(), "SELECT COUNT(*) FROM security_category"), Rows{"0"});
}

TEST(TrdCategory, UpdateTimestampIsStoredWithTheRow)
{
    const std::string path = newDatabasePath();
    QxObjectSmartPtr<TrdDatabase> db = openDb(path);
    ASSERT_TRUE(db);
    QxObjectSmartPtr<QxCategory> cat(db->createCategory("US.NYSE.STOCK", "Google"));
    ASSERT_TRUE(cat);
    // A new category's stamp starts at 0.
    EXPECT_EQ(cat->updateTimestamp(), 0);
    EXPECT_EQ(cat->setUpdateTimestamp(20140307150405000LL), 0);
    // A second object from getCategory reads the stamp from the row, so the value was stored and
    // not only held by cat.
    QxObjectSmartPtr<QxCategory> again(db->getCategory(cat->id()));
    EXPECT_EQ(again->updateTimestamp(), 20140307150405000LL);
}
