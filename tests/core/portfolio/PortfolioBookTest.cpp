// The portfolio manager's book without a window: list ids, names, the
// commands, CONSOLIDATED, the files, and securities resolved again from
// their keys against another database.
#include "core/portfolio/QxPortfolioBook.h"
#include "core/portfolio/QxPortfolioValues.h"

#include "core/QxCategory.h"
#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"

#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using sectest::readFile;
using sectest::writeFile;

constexpr int64_t kDay1 = 20240102000000000LL;
constexpr int64_t kDay2 = 20240103000000000LL;
constexpr int64_t kDay3 = 20240104000000000LL;

QxTransaction tx(double quantity, double price, int64_t time = kDay1)
{
    return QxTransaction{price, time, quantity, 0};
}

std::string transactionXml(double price, int64_t time, double quantity)
{
    return "<transaction price=\"" + std::to_string(price) + "\" time=\"" + std::to_string(time) +
           "\" quantity=\"" + std::to_string(quantity) + "\" load=\"0\"/>";
}

std::vector<wxString> namesOf(const QxPortfolioBook::PortfolioMap& portfolios)
{
    std::vector<wxString> names;
    for (const auto& [id, p] : portfolios)
        names.push_back(wxString::Format("%d:", id) + p->name());
    return names;
}

// What is open of a portfolio's position of key: (quantity, cost); nothing
// when it has no such position.
std::pair<double, double> openOf(const QxPortfolio& portfolio, const std::string& key)
{
    const auto it = portfolio.positions().find(key);
    if (it == portfolio.positions().end())
        return {0, 0};
    return {it->second.openQuantity(), it->second.openCost()};
}

QxDatabase* databaseOf(const QxSecurity* security)
{
    return security && security->category() ? security->category()->database() : nullptr;
}

// One security of one database, whichever object stands for it.
bool sameSecurity(const QxSecurity* a, const QxSecurity* b)
{
    return a && b && a->id() == b->id() && databaseOf(a) == databaseOf(b);
}

// Two history databases: A holds AAA and BBB, B only AAA, both in the
// category "US.TEST.STOCK" of "Yahoo!", so AAA has the same key in both.
class PortfolioBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto* db : {&dbA, &dbB}) {
            *db = sectest::newDatabase("portfolio-book");
            ASSERT_TRUE(*db);
        }
        QxObjectSmartPtr<QxCategory> a(dbA->createCategory("US.TEST.STOCK", "Yahoo!"));
        QxObjectSmartPtr<QxCategory> b(dbB->createCategory("US.TEST.STOCK", "Yahoo!"));
        aaa = a->addSecurity("AAA", "Alpha");
        bbb = a->addSecurity("BBB", "Beta");
        aaaInB = b->addSecurity("AAA", "Alpha");
        ASSERT_TRUE(aaa && bbb && aaaInB);
        const std::string dir = TestSupport::makeTempDir("portfolio-book");
        portfoliosPath = wxString::FromUTF8(dir + "/portfolios.xml");
        watchlistsPath = wxString::FromUTF8(dir + "/watchlists.xml");
    }

    QxObjectSmartPtr<QxDatabase> dbA, dbB;
    QxObjectSmartPtr<QxSecurity> aaa, bbb, aaaInB;
    wxString portfoliosPath, watchlistsPath;
    const std::string aaaKey = "Yahoo!|US.TEST.STOCK|AAA";
    const std::string bbbKey = "Yahoo!|US.TEST.STOCK|BBB";
};

} // namespace

TEST_F(PortfolioBookTest, ListsGetIdsAndNamesAndTheCommandsKeepConsolidatedInStep)
{
    writeFile(portfoliosPath, "<portfolios><portfolio name=\"Income\"><position security=\"" + aaaKey + "\">" +
                                  transactionXml(10, kDay1, 5) + "</position></portfolio>"
                                  "<portfolio><position security=\"" + aaaKey + "\">" + transactionXml(1, kDay1, 1) +
                                  "</position></portfolio><portfolio name=\"Growth\"/></portfolios>");
    writeFile(watchlistsPath, "<watchlists><watchlist name=\"Tech\"/></watchlists>");
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    EXPECT_EQ(namesOf(book.portfolios()), (std::vector<wxString>{"1:Income", "2:Growth"}))
        << "ids in file order; a portfolio without a name is not listed";
    ASSERT_EQ(book.watchlists().size(), 1u);
    EXPECT_EQ(book.watchlist(1)->name(), "Tech");
    EXPECT_EQ(book.portfolio(QxPortfolioBook::kConsolidatedId)->name(), "CONSOLIDATED");
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).first, 5) << "the unlisted one is not in it";

    EXPECT_EQ(book.addPortfolio(), 3);
    EXPECT_EQ(book.portfolio(3)->name(), "Portfolio1");
    EXPECT_EQ(book.portfolio(book.addPortfolio())->name(), "Portfolio2");
    EXPECT_EQ(book.watchlist(book.addWatchlist())->name(), "Watchlist1");
    for (const char* refused : {"growth", "consolidated", "", "  ", "Portfolio2"})
        EXPECT_FALSE(book.renamePortfolio(3, refused)) << refused;
    EXPECT_FALSE(book.renamePortfolio(QxPortfolioBook::kConsolidatedId, "Mine"));
    EXPECT_FALSE(book.renameWatchlist(2, "TECH"));
    EXPECT_TRUE(book.renamePortfolio(3, "Retirement"));
    EXPECT_TRUE(book.renamePortfolio(3, "retirement")) << "its own name in other letters";

    EXPECT_FALSE(book.addTransaction(QxPortfolioBook::kConsolidatedId, aaa.get(), tx(1, 10)))
        << "CONSOLIDATED is never changed directly";
    EXPECT_FALSE(book.addTransaction(3, nullptr, tx(1, 10)));
    ASSERT_TRUE(book.addTransaction(3, aaa.get(), tx(2, 12, kDay2)));
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).first, 7);
    EXPECT_FALSE(book.removeTransaction(3, aaaKey, 1)) << "index out of range";
    EXPECT_FALSE(book.removeTransaction(3, bbbKey, 0)) << "no such position";
    ASSERT_TRUE(book.removeTransaction(3, aaaKey, 0));
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).first, 5);
    ASSERT_TRUE(book.addTransaction(3, bbb.get(), tx(4, 20, kDay3)));
    EXPECT_TRUE(book.removePortfolio(1));
    EXPECT_FALSE(book.removePortfolio(1));
    EXPECT_FALSE(book.removePortfolio(QxPortfolioBook::kConsolidatedId));
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).first, 0) << "Income's lot left with it";
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), bbbKey).first, 4);

    EXPECT_TRUE(book.setWatchItem(1, QxWatchItem{aaa, kDay1, 9.5}));
    EXPECT_FALSE(book.setWatchItem(1, QxWatchItem{nullptr, kDay1, 9.5}));
    EXPECT_FALSE(book.removeWatchItem(1, bbbKey));
    EXPECT_TRUE(book.removeWatchItem(1, aaaKey));
    EXPECT_TRUE(book.setWatchItem(2, QxWatchItem{bbb, kDay2, 3}));
    EXPECT_TRUE(book.removeWatchlist(1));

    // What was written is read back the same, the unlisted portfolio too.
    ASSERT_TRUE(book.savePortfolios());
    ASSERT_TRUE(book.saveWatchlists());
    const std::string portfolios = readFile(portfoliosPath);
    QxPortfolioBook again(portfoliosPath, watchlistsPath);
    again.load(dbA.get());
    EXPECT_EQ(namesOf(again.portfolios()),
              (std::vector<wxString>{"1:Growth", "2:retirement", "3:Portfolio2"}));
    EXPECT_EQ(again.watchlist(1)->name(), "Watchlist1");
    ASSERT_TRUE(again.savePortfolios());
    EXPECT_EQ(readFile(portfoliosPath), portfolios);
    EXPECT_NE(portfolios.find("<portfolio>"), std::string::npos) << "kept as it was: " << portfolios;
    EXPECT_EQ(portfolios.find("name=\"\""), std::string::npos) << portfolios;
}

// A name is taken without the blanks around it and with one blank for a
// run of them inside, so that no two read alike ("Alpha " beside "Alpha",
// "My  Copy" beside "My Copy"); blanks alone are no name. Names an earlier
// version stored with such blanks keep them, in the book and in the file,
// and no other name may read like them.
TEST_F(PortfolioBookTest, NamesAreTakenWithoutBlanksAroundThemAndNoTwoReadAlike)
{
    writeFile(portfoliosPath, "<portfolios><portfolio name=\"Alpha \"/><portfolio name=\"Portfolio1 \"/>"
                              "<portfolio name=\"Beta\"/><portfolio name=\"My  Copy\"/></portfolios>");
    writeFile(watchlistsPath, "<watchlists><watchlist name=\" Tech\"/></watchlists>");
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    EXPECT_EQ(namesOf(book.portfolios()),
              (std::vector<wxString>{"1:Alpha ", "2:Portfolio1 ", "3:Beta", "4:My  Copy"}));
    const int added = book.addPortfolio();
    EXPECT_EQ(book.portfolio(added)->name(), "Portfolio2") << "Portfolio1 is taken, blank or not";
    const int watchlist = book.addWatchlist();
    const struct {
        bool watchlists;
        const char* name;
        bool renamed;
        const char* taken; // the name afterwards
    } cases[] = {
        {false, "Alpha", false, "Portfolio2"},
        {false, "  alpha", false, "Portfolio2"},
        {false, "Beta ", false, "Portfolio2"},
        {false, "CONSOLIDATED\t", false, "Portfolio2"},
        {false, " \t ", false, "Portfolio2"},
        {false, "My Copy", false, "Portfolio2"},
        {false, "my \t copy", false, "Portfolio2"},
        {false, "  Gamma ", true, "Gamma"},
        {false, "Gamma ", true, "Gamma"},
        {false, "Gamma  Ray", true, "Gamma Ray"},
        {false, "Gamma", true, "Gamma"},
        {true, "tech", false, "Watchlist1"},
        {true, "Tech  ", false, "Watchlist1"},
        {true, "   ", false, "Watchlist1"},
        {true, " Energy\t", true, "Energy"},
        {true, "T  ech", true, "T ech"},
        {true, "Energy", true, "Energy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        if (c.watchlists) {
            EXPECT_EQ(book.renameWatchlist(watchlist, c.name), c.renamed);
            EXPECT_EQ(book.watchlist(watchlist)->name(), c.taken);
        } else {
            EXPECT_EQ(book.renamePortfolio(added, c.name), c.renamed);
            EXPECT_EQ(book.portfolio(added)->name(), c.taken);
        }
    }

    QxPortfolioBook again(portfoliosPath, watchlistsPath);
    again.load(dbA.get());
    EXPECT_EQ(namesOf(again.portfolios()),
              (std::vector<wxString>{"1:Alpha ", "2:Portfolio1 ", "3:Beta", "4:My  Copy", "5:Gamma"}));
    ASSERT_EQ(again.watchlists().size(), 2u);
    EXPECT_EQ(again.watchlist(1)->name(), " Tech");
    EXPECT_EQ(again.watchlist(2)->name(), "Energy");
}

// A stored file holding figures the manager cannot show (an earlier build
// took a price of 1e300 and a quantity of 1e15) does not bring them back:
// read with a database or without one (a large file), each such entry is
// refused, the user is told once with the reason of the first, the file as
// read is kept beside it, and the file is written at once without them, so
// that the next start reads it without a word. The rest is read as ever.
TEST_F(PortfolioBookTest, FiguresThatCannotBeShownAreRefusedToldOnceAndTheFileKeptBeside)
{
    const std::string portfolios =
        "<portfolios><portfolio name=\"P\"><position security=\"" + aaaKey + "\">" + transactionXml(10, kDay1, 5) +
        "<transaction price=\"1e300\" time=\"20240103000000000\" quantity=\"1\" load=\"0\"/>"
        "<transaction price=\"2\" time=\"20240103000000000\" quantity=\"1e15\" load=\"0\"/>"
        "</position><position security=\"Yahoo!|Gone|OLD\">"
        "<transaction price=\"3\" time=\"20240103000000000\" quantity=\"-1e15\" load=\"0\"/>" +
        transactionXml(4, kDay2, 2) + "</position></portfolio></portfolios>";
    const std::string watchlists = "<watchlists><watchlist name=\"W\"><watchitem security=\"" + aaaKey +
                                   "\" time=\"20240102000000000\" price=\"1e300\"/><watchitem security=\"" +
                                   bbbKey + "\" time=\"20240102000000000\" price=\"7\"/></watchlist></watchlists>";
    for (QxDatabase* database : {static_cast<QxDatabase*>(dbA.get()), static_cast<QxDatabase*>(nullptr)}) {
        SCOPED_TRACE(database ? "with a database" : "without one");
        for (const wxString& kept : {portfoliosPath, watchlistsPath}) {
            wxArrayString asides;
            wxDir::GetAllFiles(wxFileName(kept).GetPath(), &asides, wxFileName(kept).GetFullName() + ".as-read-*");
            for (const wxString& aside : asides)
                wxRemoveFile(aside);
        }
        writeFile(portfoliosPath, portfolios);
        writeFile(watchlistsPath, watchlists);
        std::vector<wxString> told;
        qxSetUserNoticeSink([&told](const wxString& text) { told.push_back(text); });
        QxPortfolioBook book(portfoliosPath, watchlistsPath);
        book.load(database);
        if (!database)
            while (!book.rebindSome(dbA.get(), 100)) {
            }
        ASSERT_EQ(told.size(), 2u);
        EXPECT_TRUE(told[0].StartsWith("3 transactions in \"" + portfoliosPath +
                                       "\" cannot be used and are left out: the first has a price too large to be "
                                       "shown (1e+300).\n\nThe file as it was read is kept as \"" + portfoliosPath +
                                       ".as-read-"))
            << told[0];
        EXPECT_TRUE(told[1].StartsWith("1 watch item in \"" + watchlistsPath +
                                       "\" cannot be used and is left out: it has a start price too large to be "
                                       "shown (1e+300).\n\nThe file as it was read is kept as \""))
            << told[1];
        // Beside each file, the file as it was read.
        for (const auto& [file, text] : {std::pair<wxString, std::string>{portfoliosPath, portfolios},
                                         {watchlistsPath, watchlists}}) {
            const size_t at = told[file == portfoliosPath ? 0 : 1].find("kept as \"") + 9;
            const wxString aside = told[file == portfoliosPath ? 0 : 1].Mid(at).BeforeLast('"');
            EXPECT_EQ(readFile(aside), text) << aside;
        }
        // What the window shows: the rest, as ever.
        ASSERT_EQ(book.portfolios().size(), 1u);
        EXPECT_EQ(openOf(*book.portfolio(1), aaaKey), std::make_pair(5.0, 50.0));
        ASSERT_EQ(book.watchlists().size(), 1u);
        EXPECT_EQ(book.watchlist(1)->items().size(), 1u);
        const std::array<wxString, 3> row =
            qxPortfolioListTexts(*book.portfolio(1), [](QxSecurity*) { return QxCloses{2, 11, 10}; });
        EXPECT_EQ(row[0], "50.00");
        // Written at once without them, the rest kept: the next start says nothing.
        const std::string now = readFile(portfoliosPath);
        EXPECT_EQ(now.find("1e"), std::string::npos) << now;
        EXPECT_NE(now.find("Gone|OLD"), std::string::npos) << now;
        EXPECT_EQ(readFile(watchlistsPath).find("1e"), std::string::npos);
        told.clear();
        QxPortfolioBook again(portfoliosPath, watchlistsPath);
        again.load(dbA.get());
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_EQ(openOf(*again.portfolio(1), aaaKey), std::make_pair(5.0, 50.0));
        qxSetUserNoticeSink(nullptr);
    }
    // Nor is such a transaction taken from the window.
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    EXPECT_FALSE(book.addTransaction(1, aaa.get(), tx(1e15, 2)));
    EXPECT_FALSE(book.addTransaction(1, aaa.get(), tx(1, 1e300)));
    EXPECT_FALSE(book.addTransaction(1, aaa.get(), tx(1e6, 1e7))) << "an amount of 1e13";
    EXPECT_TRUE(book.addTransaction(1, aaa.get(), tx(1e5, 1e6)));
}

TEST_F(PortfolioBookTest, EverySecurityIsResolvedAgainFromItsKeyAgainstAnotherDatabase)
{
    writeFile(portfoliosPath, "<portfolios><portfolio name=\"P\"><position security=\"" + aaaKey + "\">" +
                                  transactionXml(10, kDay1, 5) + "</position><position security=\"" + bbbKey +
                                  "\">" + transactionXml(20, kDay1, 3) + "</position></portfolio></portfolios>");
    writeFile(watchlistsPath, "<watchlists><watchlist name=\"W\"><watchitem security=\"" + aaaKey +
                                  "\" time=\"20240102000000000\" price=\"7\"/><watchitem security=\"" + bbbKey +
                                  "\" time=\"20240102000000000\" price=\"8\"/></watchlist></watchlists>");
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    ASSERT_TRUE(book.savePortfolios());
    ASSERT_TRUE(book.saveWatchlists());
    const std::string portfolios = readFile(portfoliosPath);
    const std::string watchlists = readFile(watchlistsPath);

    book.rebind(dbB.get());
    const QxPortfolio* p = book.portfolio(1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->positions().size(), 1u) << "BBB is not in B";
    EXPECT_EQ(p->numUnresolved(), 1u);
    EXPECT_EQ(databaseOf(p->positions().at(aaaKey).security()), dbB.get());
    EXPECT_EQ(databaseOf(book.consolidated().positions().at(aaaKey).security()), dbB.get());
    EXPECT_EQ(book.consolidated().positions().count(bbbKey), 0u);
    ASSERT_EQ(book.watchlist(1)->items().size(), 1u);
    EXPECT_EQ(databaseOf(book.watchlist(1)->items().at(aaaKey).security.get()), dbB.get());

    // Back over A, everything is there again and the files are unchanged.
    book.rebind(dbA.get());
    EXPECT_EQ(book.portfolio(1)->positions().size(), 2u);
    EXPECT_EQ(databaseOf(book.portfolio(1)->positions().at(bbbKey).security()), dbA.get());
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), bbbKey).first, 3);
    ASSERT_TRUE(book.savePortfolios());
    ASSERT_TRUE(book.saveWatchlists());
    EXPECT_EQ(readFile(portfoliosPath), portfolios);
    EXPECT_EQ(readFile(watchlistsPath), watchlists);
}

// Sequences of transactions in two portfolios against what is open of each,
// worked out by hand; CONSOLIDATED is their sum, and all of it reads back
// the same from the file.
// CONSOLIDATED's position row is the sum of its lots' figures: Investment
// by sign, Gain in money, %Gain over what the lots cost by size, and no Buy
// Price while long and short lots are open together. Nothing that rounds to
// zero shows a minus sign.
TEST_F(PortfolioBookTest, EachPortfolioComputesItselfAndConsolidatedIsTheirSum)
{
    struct Entry {
        int portfolio; // 1 or 2
        QxTransaction transaction;
    };
    struct Open {
        double quantity, cost;
    };
    using Row = std::array<wxString, 6>; // Buy Price, Quantity, Investment, Value, Gain, %Gain
    struct Case {
        const char* name;
        std::vector<Entry> entries; // all of AAA, in the order they are entered
        Open first, second;
        double last; // AAA's last close (the one before it is 1)
        std::array<wxString, 3> firstRow, consolidatedRow; // Investment, Value, %Gain of the list
        Row consolidatedPosition; // all empty: no row
    };
    const Case cases[] = {
        {"a sale in one portfolio never closes a lot of another",
         {{1, tx(10, 20, kDay2)}, {1, tx(-10, 25, kDay3)}, {2, tx(10, 10, kDay1)}},
         {0, 0}, {10, 100}, 25,
         {"0.00", "0.00", "-"}, {"100.00", "250.00", "150.00%"},
         {"10.0000", "10.0000", "100.00", "250.00", "150.00", "150.00%"}},
        {"a long and a short in two portfolios add up lot by lot",
         {{1, tx(10, 20, kDay1)}, {2, tx(-5, 30, kDay2)}},
         {10, 200}, {-5, -150}, 25,
         {"200.00", "250.00", "25.00%"}, {"50.00", "125.00", "21.43%"},
         {"-", "5.0000", "50.00", "125.00", "75.00", "21.43%"}},
        {"a long and a short of equal size show while both are open",
         {{1, tx(10, 20, kDay1)}, {2, tx(-10, 30, kDay2)}},
         {10, 200}, {-10, -300}, 25,
         {"200.00", "250.00", "25.00%"}, {"-100.00", "0.00", "20.00%"},
         {"-", "0.0000", "-100.00", "0.00", "100.00", "20.00%"}},
        {"two longs keep their average price",
         {{1, tx(10, 20, kDay1)}, {2, tx(30, 24, kDay2)}},
         {10, 200}, {30, 720}, 25,
         {"200.00", "250.00", "25.00%"}, {"920.00", "1000.00", "8.70%"},
         {"23.0000", "40.0000", "920.00", "1000.00", "80.00", "8.70%"}},
        {"lots bought at the last close gain 0.00, not -0.00",
         {{1, tx(0.1, 20.01, kDay1)}, {2, tx(10, 20.01, kDay2)}},
         {0.1, 0.1 * 20.01}, {10, 10 * 20.01}, 20.01,
         {"2.00", "2.00", "0.00%"}, {"202.10", "202.10", "0.00%"},
         {"20.0100", "10.1000", "202.10", "202.10", "0.00", "0.00%"}},
        {"fractional sells that close everything leave nothing open",
         {{1, tx(0.1, 10, kDay1)}, {1, tx(0.2, 10, kDay1)}, {1, tx(-0.3, 12, kDay2)}},
         {0, 0}, {0, 0}, 25,
         {"0.00", "0.00", "-"}, {"0.00", "0.00", "-"},
         {}},
        {"what is open is the quantity minus the sum of its matches",
         {{1, tx(41, 0.5, kDay1)}, {1, tx(-10.1, 1, kDay2)}, {1, tx(-19.09, 1, kDay3)}},
         {41 - (10.1 + 19.09), (41 - (10.1 + 19.09)) * 0.5}, {0, 0}, 1,
         {"5.91", "11.81", "100.00%"}, {"5.91", "11.81", "100.00%"},
         {"0.5000", "11.8100", "5.91", "11.81", "5.91", "100.00%"}},
        {"a short that gained has a positive %Gain",
         {{1, tx(-10, 5, kDay1)}},
         {-10, -50}, {0, 0}, 4,
         {"-50.00", "-40.00", "20.00%"}, {"-50.00", "-40.00", "20.00%"},
         {"5.0000", "-10.0000", "-50.00", "-40.00", "10.00", "20.00%"}},
        {"entries of one day match in the order they were entered",
         {{1, tx(5, 10, kDay1)}, {1, tx(-5, 11, kDay1)}, {1, tx(5, 12, kDay1)}, {2, tx(-2, 13, kDay1)}},
         {5, 60}, {-2, -26}, 25,
         {"60.00", "125.00", "108.33%"}, {"34.00", "75.00", "47.67%"},
         {"-", "3.0000", "34.00", "75.00", "41.00", "47.67%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(portfoliosPath, "<portfolios><portfolio name=\"A\"/><portfolio name=\"B\"/></portfolios>");
        QxPortfolioBook book(portfoliosPath, watchlistsPath);
        book.load(dbA.get());
        for (const Entry& e : c.entries)
            ASSERT_TRUE(book.addTransaction(e.portfolio, aaa.get(), e.transaction));
        QxCloses closes;
        closes.bars = 2;
        closes.previous = 1;
        closes.last = c.last;
        const auto closesOf = [&closes](QxSecurity*) { return closes; };
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "as entered" : "read back from the file");
            EXPECT_EQ(openOf(*book.portfolio(1), aaaKey).first, c.first.quantity);
            EXPECT_EQ(openOf(*book.portfolio(1), aaaKey).second, c.first.cost);
            EXPECT_EQ(openOf(*book.portfolio(2), aaaKey).first, c.second.quantity);
            EXPECT_EQ(openOf(*book.portfolio(2), aaaKey).second, c.second.cost);
            EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).first, c.first.quantity + c.second.quantity);
            EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).second, c.first.cost + c.second.cost);
            EXPECT_EQ(qxPortfolioListTexts(*book.portfolio(1), closesOf), c.firstRow);
            EXPECT_EQ(qxPortfolioListTexts(book.consolidated(), closesOf), c.consolidatedRow);
            // The view shows a row for an open position, and only for one.
            const auto it = book.consolidated().positions().find(aaaKey);
            const bool shown = it != book.consolidated().positions().end() && it->second.isOpen();
            Row row;
            if (shown) {
                const QxPositionTexts texts = qxPositionRowTexts(it->second, closes);
                std::copy(texts.begin() + 4, texts.end(), row.begin());
            }
            EXPECT_EQ(row, c.consolidatedPosition);
            ASSERT_TRUE(book.savePortfolios());
            book.load(dbA.get());
        }
    }
}

namespace {

// What the program tells the user while it lives.
class ToldTexts {
public:
    ToldTexts() { qxSetUserNoticeSink([this](const wxString& text) { texts.push_back(text); }); }
    ~ToldTexts() { qxSetUserNoticeSink(nullptr); }
    std::vector<wxString> texts;
};

} // namespace

// Each change is written when it is made. Every write that fails is told,
// with the file and the reason; the change stays and the next one writes
// both.
TEST_F(PortfolioBookTest, EveryChangeIsWrittenAtOnceAndAFailedWriteIsToldAndTriedAgain)
{
    ToldTexts told;
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    const int id = book.addPortfolio();
    EXPECT_NE(readFile(portfoliosPath).find("<portfolio name=\"Portfolio1\"/>"), std::string::npos)
        << "written as it was made";
    ASSERT_TRUE(book.addTransaction(id, aaa.get(), tx(5, 10)));
    EXPECT_NE(readFile(portfoliosPath).find("quantity=\"5.0000\""), std::string::npos);
    book.setWatchItem(book.addWatchlist(), QxWatchItem{bbb, kDay1, 2});
    EXPECT_NE(readFile(watchlistsPath).find(bbbKey), std::string::npos);
    EXPECT_TRUE(told.texts.empty());

    // A folder where the file should be: nothing can be written there.
    const std::string before = readFile(portfoliosPath);
    wxRemoveFile(portfoliosPath);
    ASSERT_TRUE(wxMkdir(portfoliosPath));
    ASSERT_TRUE(book.renamePortfolio(id, "Pension"));
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].Find(portfoliosPath), wxNOT_FOUND) << told.texts[0];
    EXPECT_NE(told.texts[0].Find("folder"), wxNOT_FOUND) << "the reason: " << told.texts[0];
    EXPECT_FALSE(book.portfoliosSaved());
    ASSERT_TRUE(book.addTransaction(id, aaa.get(), tx(-2, 11, kDay2)));
    EXPECT_EQ(told.texts.size(), 2u) << "each change that is not saved is told";
    EXPECT_EQ(book.portfolio(id)->name(), "Pension") << "the change stays";
    EXPECT_TRUE(book.unsavedText().StartsWith("The portfolios, to \"" + portfoliosPath + "\": "))
        << book.unsavedText();

    // The way is free again: the next change writes everything.
    ASSERT_TRUE(wxRmdir(portfoliosPath));
    ASSERT_TRUE(book.addTransaction(id, aaa.get(), tx(1, 12, kDay3)));
    EXPECT_TRUE(book.portfoliosSaved());
    EXPECT_TRUE(book.unsavedText().empty());
    QxPortfolioBook reread(portfoliosPath, watchlistsPath);
    reread.load(dbA.get());
    ASSERT_EQ(reread.portfolios().size(), 1u);
    EXPECT_EQ(reread.portfolio(1)->name(), "Pension");
    EXPECT_EQ(reread.portfolio(1)->positions().at(aaaKey).transactions().size(), 3u);
    EXPECT_NE(before, readFile(portfoliosPath));

    // A new failure after a success is told again.
    wxRemoveFile(portfoliosPath);
    ASSERT_TRUE(wxMkdir(portfoliosPath));
    ASSERT_TRUE(book.removePortfolio(id));
    EXPECT_EQ(told.texts.size(), 3u);
    ASSERT_TRUE(wxRmdir(portfoliosPath));
}

// A file of 100,000 portfolios named as Add names them, one of them holding
// 20,000 transactions newest first: it loads, Add Portfolio gives the next
// free name and writes every portfolio and the new one, and what is read
// back is all of it. Each step took time growing with the square of the
// numbers (the first Add froze the program for minutes and the portfolio
// was lost); the test's time limit stands guard over them.
TEST_F(PortfolioBookTest, ManyPortfoliosAndTransactionsLoadAndTheFirstAddWritesThemAll)
{
    constexpr int kPortfolios = 100000;
    constexpr int kTransactions = 20000;
    std::string text = "<portfolios><portfolio name=\"Portfolio1\"><position security=\"" + aaaKey + "\">";
    for (int i = kTransactions; i > 0; --i)
        text += transactionXml(1, kDay1 + i, 1);
    text += "</position></portfolio>";
    for (int i = 2; i <= kPortfolios; ++i)
        text += "<portfolio name=\"portfolio" + std::to_string(i) + "\"/>";
    writeFile(portfoliosPath, text + "</portfolios>");

    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    ASSERT_EQ(book.portfolios().size(), size_t(kPortfolios));
    const std::vector<QxTransaction>& read = book.portfolio(1)->positions().at(aaaKey).transactions();
    ASSERT_EQ(read.size(), size_t(kTransactions));
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end(),
                               [](const QxTransaction& a, const QxTransaction& b) { return a.time < b.time; }));
    EXPECT_EQ(openOf(book.consolidated(), aaaKey).first, kTransactions);

    const int id = book.addPortfolio();
    EXPECT_EQ(book.portfolio(id)->name(), wxString::Format("Portfolio%d", kPortfolios + 1));
    EXPECT_TRUE(book.portfoliosSaved());
    QxPortfolioBook reread(portfoliosPath, watchlistsPath);
    reread.load(dbA.get());
    ASSERT_EQ(reread.portfolios().size(), size_t(kPortfolios + 1));
    EXPECT_EQ(reread.portfolio(kPortfolios + 1)->name(), wxString::Format("Portfolio%d", kPortfolios + 1));
    EXPECT_EQ(reread.portfolio(1)->positions().at(aaaKey).transactions(), read);
}

// Two programs on one home: the one that writes second never writes over
// what the other wrote since it read the file; it tells the user of every
// change it could not save, and saves them only when asked to, with the
// other program's file kept beside.
TEST_F(PortfolioBookTest, AFileAnotherProgramChangedIsNotWrittenOver)
{
    ToldTexts told;
    writeFile(portfoliosPath, "<portfolios><portfolio name=\"Shared\"/></portfolios>");
    QxPortfolioBook first(portfoliosPath, watchlistsPath);
    QxPortfolioBook second(portfoliosPath, watchlistsPath);
    first.load(dbA.get());
    second.load(dbA.get());
    ASSERT_TRUE(first.addTransaction(1, aaa.get(), tx(5, 10)));
    ASSERT_TRUE(first.renamePortfolio(1, "Ours"));
    EXPECT_TRUE(told.texts.empty()) << "a program goes on writing over what it wrote itself";
    const std::string firstWrote = readFile(portfoliosPath);

    EXPECT_EQ(second.addPortfolio(), 2);
    EXPECT_EQ(readFile(portfoliosPath), firstWrote) << "the other program's change stays";
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].Find(portfoliosPath), wxNOT_FOUND) << told.texts[0];
    EXPECT_FALSE(second.portfoliosSaved());
    EXPECT_TRUE(second.changedElsewhere());
    ASSERT_TRUE(second.renamePortfolio(2, "Theirs"));
    EXPECT_EQ(second.addPortfolio(), 3);
    EXPECT_EQ(readFile(portfoliosPath), firstWrote);
    EXPECT_EQ(told.texts.size(), 3u) << "every change that is not saved is told";
    EXPECT_NE(second.unsavedText().Find(portfoliosPath), wxNOT_FOUND) << second.unsavedText();

    // Saved when asked: the other program's file is kept beside, byte for
    // byte, and both programs' portfolios are on the disk.
    std::vector<wxString> keptAs;
    ASSERT_TRUE(second.saveKeepingOtherFiles(&keptAs));
    ASSERT_EQ(keptAs.size(), 1u);
    EXPECT_TRUE(wxString(keptAs[0]).StartsWith(portfoliosPath + ".other-")) << keptAs[0];
    EXPECT_EQ(readFile(keptAs[0]), firstWrote);
    EXPECT_TRUE(second.portfoliosSaved());
    EXPECT_FALSE(second.changedElsewhere());
    QxPortfolioBook reread(portfoliosPath, watchlistsPath);
    reread.load(dbA.get());
    EXPECT_EQ(namesOf(reread.portfolios()), (std::vector<wxString>{"1:Shared", "2:Theirs", "3:Portfolio1"}));

    // A file made by the other program after this one found none counts too.
    wxRemoveFile(watchlistsPath);
    first.load(dbA.get());
    second.load(dbA.get());
    first.addWatchlist();
    second.addWatchlist();
    ASSERT_EQ(told.texts.size(), 4u);
    EXPECT_NE(told.texts.back().Find(watchlistsPath), wxNOT_FOUND) << told.texts.back();
}

// Elements the reader does not know, and lists without a name, are written
// back as they were, never as empty lists: 400 KB of them in each file. A
// file of nothing but the tiniest elements (400 KB of "<a/>") is none the
// program writes: it is kept aside whole, the user is told, and nothing of
// it becomes a portfolio.
TEST_F(PortfolioBookTest, ElementsTheReaderDoesNotKnowAreKeptAsTheyWere)
{
    std::string unknown;
    while (unknown.size() < 400000)
        unknown += "<note text=\"kept\"/><portfolio/><watchlist name=\"\"/><bookmark x=\"1\"><page/></bookmark>";
    writeFile(portfoliosPath, "<portfolios><portfolio name=\"Kept\"/>" + unknown + "</portfolios>");
    writeFile(watchlistsPath, "<watchlists>" + unknown + "<watchlist name=\"Tech\"/></watchlists>");
    ToldTexts told;
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    EXPECT_EQ(namesOf(book.portfolios()), std::vector<wxString>{"1:Kept"});
    ASSERT_EQ(book.watchlists().size(), 1u);
    ASSERT_TRUE(book.addTransaction(1, aaa.get(), tx(5, 10)));
    ASSERT_TRUE(book.setWatchItem(1, QxWatchItem{bbb, kDay1, 2}));
    EXPECT_TRUE(told.texts.empty());
    for (const wxString& path : {portfoliosPath, watchlistsPath}) {
        std::string written = readFile(path);
        EXPECT_LT(written.size(), 2 * unknown.size()) << path;
        EXPECT_EQ(written.find("<portfolio name=\"\""), std::string::npos) << path;
        // Without the writer's line breaks and indentation, what was kept is
        // what was read, in its order.
        std::string compact;
        for (size_t i = 0; i < written.size(); ++i)
            if (written[i] == '\n')
                while (i + 1 < written.size() && written[i + 1] == ' ')
                    ++i;
            else
                compact += written[i];
        EXPECT_NE(compact.find(unknown), std::string::npos) << path;
    }

    std::string tiny = "<portfolios>";
    while (tiny.size() < 400000)
        tiny += "<a/>";
    tiny += "</portfolios>";
    writeFile(portfoliosPath, tiny);
    book.load(dbA.get());
    EXPECT_TRUE(book.portfolios().empty());
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].Find("kept as"), wxNOT_FOUND) << told.texts[0];
    wxArrayString aside;
    wxDir::GetAllFiles(wxFileName(portfoliosPath).GetPath(), &aside, "portfolios.xml.damaged-*", wxDIR_FILES);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readFile(aside[0]) == tiny);
    EXPECT_EQ(book.addPortfolio(), 1);
    EXPECT_EQ(readFile(portfoliosPath).find("<a/>"), std::string::npos);
    EXPECT_EQ(readFile(portfoliosPath).find("name=\"\""), std::string::npos);
}

// A file the reader takes may be written back larger than the reader takes
// (here names of '"' in attributes quoted with "'", each written "&quot;":
// 11 MB read, 69 MB written, past the 64 MB the reader takes). Such a write is not made: the user is told
// why, the file stays as it was, and the next start reads it.
TEST_F(PortfolioBookTest, AChangeItsReaderCouldNotReadBackIsNotWrittenAndTheFileStays)
{
    constexpr size_t kLists = 2800;
    const std::string name(4096, '"');
    std::string portfolios = "<portfolios>", watchlists = "<watchlists>";
    for (size_t i = 0; i < kLists; ++i) {
        portfolios += "<portfolio name='" + std::to_string(i) + name + "'/>";
        watchlists += "<watchlist name='" + std::to_string(i) + name + "'/>";
    }
    const struct {
        const char* kind;
        wxString path;
        std::string text;
    } files[] = {
        {"portfolios", portfoliosPath, portfolios + "</portfolios>"},
        {"watchlists", watchlistsPath, watchlists + "</watchlists>"},
    };
    for (const auto& f : files)
        writeFile(f.path, f.text);
    ToldTexts told;
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(dbA.get());
    ASSERT_EQ(book.portfolios().size(), kLists);
    ASSERT_EQ(book.watchlists().size(), kLists);
    EXPECT_TRUE(told.texts.empty());

    ASSERT_TRUE(book.addTransaction(1, aaa.get(), tx(5, 10)));
    ASSERT_TRUE(book.setWatchItem(1, QxWatchItem{bbb, kDay1, 2}));
    EXPECT_FALSE(book.portfoliosSaved());
    ASSERT_EQ(told.texts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].kind);
        EXPECT_NE(told.texts[i].Find(files[i].path), wxNOT_FOUND) << told.texts[i];
        EXPECT_NE(told.texts[i].Find("Trendoria reads back"), wxNOT_FOUND) << told.texts[i];
        EXPECT_TRUE(readFile(files[i].path) == files[i].text) << "the file stays as it was";
    }
    QxPortfolioBook reread(portfoliosPath, watchlistsPath);
    reread.load(dbA.get());
    EXPECT_EQ(reread.portfolios().size(), kLists);
    EXPECT_EQ(reread.watchlists().size(), kLists);
    EXPECT_EQ(told.texts.size(), 2u) << "nothing set aside as damaged";
}

// Read by a worker without a database (nothing resolved, nothing lost),
// then resolved a few lists at a time against the database: the book ends
// as a read against it makes it, and what the worker would have told (a
// damaged file kept aside) waits in its capture for the other thread.
TEST_F(PortfolioBookTest, AReadWithoutADatabaseIsResolvedAFewListsAtATime)
{
    std::string portfolios = "<portfolios>";
    for (int p = 0; p < 3; ++p)
        portfolios += "<portfolio name=\"P" + std::to_string(p) + "\"><position security=\"" + aaaKey + "\">" +
                      transactionXml(10 + p, kDay1, 5) + "</position><position security=\"" + bbbKey + "\">" +
                      transactionXml(20, kDay2, 1 + p) + "</position></portfolio>";
    writeFile(portfoliosPath, portfolios + "</portfolios>");
    writeFile(watchlistsPath, "<watchlists><watchlist name=\"W\"><watchitem security=\"" + aaaKey +
                                  "\" time=\"20240102000000000\" price=\"7\"/></watchlist><watchlist name=\"V\"/>"
                                  "</watchlists>");
    QxPortfolioBook direct(portfoliosPath, watchlistsPath);
    direct.load(dbA.get());

    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    std::thread([&book] { book.load(nullptr); }).join();
    ASSERT_EQ(book.portfolios().size(), 3u);
    EXPECT_TRUE(book.portfolio(1)->positions().empty());
    EXPECT_EQ(book.portfolio(1)->numUnresolved(), 2u) << "kept by their keys";
    EXPECT_TRUE(book.consolidated().positions().empty());

    // Two entries a call: a portfolio of two positions, then the last
    // portfolio, then both watchlists (one item, none: one entry each).
    const std::vector<std::pair<bool, double>> steps = {{false, 0.2}, {false, 0.4}, {false, 0.6}, {true, 1.0}};
    for (const auto& [done, progress] : steps) {
        EXPECT_EQ(book.rebindSome(dbA.get(), 2), done);
        if (!done) {
            EXPECT_DOUBLE_EQ(book.rebindProgress(), progress);
        }
    }
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(book.portfolio(id)->numUnresolved(), 0u) << id;
        EXPECT_EQ(databaseOf(book.portfolio(id)->positions().at(bbbKey).security()), dbA.get());
    }
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), bbbKey).first, openOf(direct.consolidated(), bbbKey).first);
    EXPECT_DOUBLE_EQ(openOf(book.consolidated(), aaaKey).second, openOf(direct.consolidated(), aaaKey).second);
    ASSERT_EQ(book.watchlist(1)->items().size(), 1u);
    EXPECT_EQ(databaseOf(book.watchlist(1)->items().at(aaaKey).security.get()), dbA.get());
    EXPECT_EQ(book.watchlist(2)->name(), "V");

    // The worker's notices wait in its capture; this thread's go on.
    ToldTexts told;
    std::vector<wxString> captured;
    writeFile(portfoliosPath, "<portfolios><portfolio name=\"broken\">");
    QxPortfolioBook damaged(portfoliosPath, watchlistsPath);
    std::thread([&] {
        QxUserNoticeCapture capture;
        damaged.load(nullptr);
        captured = capture.take();
    }).join();
    EXPECT_TRUE(told.texts.empty());
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_TRUE(captured[0].Contains("could not be read")) << captured[0];
    qxNotifyUser("told here");
    EXPECT_EQ(told.texts, (std::vector<wxString>{"told here"}));
}

// A long watchlist is found a piece at a time and ends as reading it whole
// makes it: the later item of a security replaces the earlier one, entries
// of no security of the database are kept in their order, and the file
// written from it is the one a whole read writes.
TEST_F(PortfolioBookTest, ALongWatchlistIsFoundAPieceAtATimeAsAWholeReadFindsIt)
{
    std::string items;
    for (int i = 0; i < 9; ++i) {
        items += "<watchitem security=\"" + aaaKey + "\" time=\"2024010200000000" + std::to_string(i) +
                 "\" price=\"" + std::to_string(10 + i) + "\"/>";
        items += "<watchitem security=\"Yahoo!|US.TEST.STOCK|GONE" + std::to_string(i) +
                 "\" time=\"20240102000000000\" price=\"1\"/>";
        if (i % 3 == 0)
            items += "<watchitem security=\"" + bbbKey + "\" time=\"20240103000000000\" price=\"" +
                     std::to_string(20 + i) + "\"/>";
    }
    writeFile(watchlistsPath, "<watchlists><watchlist name=\"Long\">" + items +
                                  "</watchlist><watchlist name=\"Short\"><watchitem security=\"" + bbbKey +
                                  "\" time=\"20240103000000000\" price=\"5\"/></watchlist></watchlists>");
    QxPortfolioBook direct(portfoliosPath, watchlistsPath);
    direct.load(dbA.get());
    ASSERT_TRUE(direct.saveWatchlists());
    const std::string whole = readFile(watchlistsPath);

    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    book.load(nullptr);
    ASSERT_EQ(book.watchlist(1)->numUnresolved(), 11u) << "one entry a security, all kept by their keys";
    int calls = 0;
    double progress = 0;
    while (!book.rebindSome(dbA.get(), 3, 4)) {
        ASSERT_LT(++calls, 100);
        EXPECT_GE(book.rebindProgress(), progress);
        progress = book.rebindProgress();
        EXPECT_LT(progress, 1.0);
    }
    EXPECT_EQ(calls, 3) << "eleven entries, three a call";
    const QxWatchlist* longList = book.watchlist(1);
    ASSERT_EQ(longList->items().size(), 2u);
    EXPECT_EQ(longList->items().at(aaaKey).price, 18) << "the last item of AAA";
    EXPECT_EQ(longList->items().at(bbbKey).price, 26);
    EXPECT_EQ(databaseOf(longList->items().at(aaaKey).security.get()), dbA.get());
    EXPECT_EQ(longList->numUnresolved(), 9u);
    EXPECT_EQ(book.watchlist(2)->items().size(), 1u);
    ASSERT_TRUE(book.saveWatchlists());
    EXPECT_EQ(readFile(watchlistsPath), whole);
}

// A read without a database keeps every entry by its key, read already; its
// securities are then found in place. Whatever the entries hold (a security
// given twice, once in other letters, transactions that do not read, one of
// no security of the database with text and a comment in it, one without a
// key), the book ends as a read against the database makes it: the same
// lists, CONSOLIDATED and files, byte for byte, and the entries kept in
// their order; a watchlist found a piece at a time likewise.
TEST_F(PortfolioBookTest, EntriesReadWithoutADatabaseFindTheirSecuritiesAsAReadAgainstItFindsThem)
{
    const std::string gone = "Yahoo!|US.TEST.STOCK|GONE";
    std::string lower = bbbKey;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    const std::string portfolios =
        "<portfolios>"
        "<portfolio name=\"Mixed\">"
        "<position security=\"" + aaaKey + "\">" + transactionXml(10, kDay2, 5) + transactionXml(11, kDay1, 2) +
        "<transaction price=\"x\" time=\"1\" quantity=\"1\" load=\"0\"/></position>"
        "<position security=\"" + gone + "\">\n  <!-- kept -->\n  " + transactionXml(1, kDay1, 1) +
        "\n  some text\n</position>"
        "<position>" + transactionXml(2, kDay1, 2) + "</position>"
        "<position security=\"" + lower + "\">" + transactionXml(30, kDay1, 7) + "</position>"
        "<position security=\"" + bbbKey + "\">" + transactionXml(20, kDay3, 3) + "</position>"
        "<position security=\"" + aaaKey + "\">" + transactionXml(12, kDay3, 4) + "</position>"
        "<position security=\"" + gone + "2\">" + transactionXml(3, kDay2, -1) + "</position>"
        "</portfolio>"
        "<portfolio name=\"Gone\"><position security=\"" + gone + "\">" + transactionXml(1, kDay1, 1) +
        "</position></portfolio>"
        "<portfolio name=\"Found\"><position security=\"" + bbbKey + "\">" + transactionXml(21, kDay1, -2) +
        "</position></portfolio>"
        "<portfolio name=\"Empty\"/><other keep=\"me\"/>"
        "</portfolios>";
    std::string items;
    for (int i = 0; i < 7; ++i)
        items += "<watchitem security=\"" + (i % 3 == 0 ? gone + std::to_string(i) : i % 2 ? aaaKey : lower) +
                 "\" time=\"2024010200000000" + std::to_string(i) + "\" price=\"" + std::to_string(10 + i) + "\"/>";
    const std::string watchlists = "<watchlists><watchlist name=\"Long\">" + items +
                                   "<watchitem security=\"" + bbbKey + "\" time=\"bad\" price=\"1\"/></watchlist>"
                                   "<watchlist name=\"Gone\"><watchitem security=\"" + gone +
                                   "\" time=\"20240102000000000\" price=\"1\"/></watchlist></watchlists>";
    writeFile(portfoliosPath, portfolios);
    writeFile(watchlistsPath, watchlists);
    QxPortfolioBook direct(portfoliosPath, watchlistsPath);
    direct.load(dbA.get());

    const std::string dir = TestSupport::makeTempDir("portfolio-book-bind");
    const wxString otherPortfolios = wxString::FromUTF8(dir + "/portfolios.xml");
    const wxString otherWatchlists = wxString::FromUTF8(dir + "/watchlists.xml");
    writeFile(otherPortfolios, portfolios);
    writeFile(otherWatchlists, watchlists);
    QxPortfolioBook book(otherPortfolios, otherWatchlists);
    std::thread([&book] { book.load(nullptr); }).join();
    ASSERT_EQ(book.portfolio(1)->numUnresolved(), 7u) << "every entry kept as read";
    int calls = 0;
    while (!book.rebindSome(dbA.get(), 2, 3))
        ASSERT_LT(++calls, 100);

    ASSERT_EQ(namesOf(book.portfolios()), namesOf(direct.portfolios()));
    for (const auto& [id, p] : direct.portfolios()) {
        const QxPortfolio& bound = *book.portfolio(id);
        EXPECT_EQ(bound.numUnresolved(), p->numUnresolved()) << id;
        ASSERT_EQ(bound.positions().size(), p->positions().size()) << id;
        for (const auto& [key, position] : p->positions()) {
            const QxPosition& other = bound.positions().at(key);
            EXPECT_EQ(other.key(), key);
            EXPECT_TRUE(sameSecurity(other.security(), position.security())) << key;
            EXPECT_EQ(other.transactions(), position.transactions()) << key;
        }
    }
    ASSERT_EQ(book.consolidated().positions().size(), direct.consolidated().positions().size());
    for (const auto& [key, position] : direct.consolidated().positions()) {
        EXPECT_EQ(book.consolidated().positions().at(key).transactions(), position.transactions()) << key;
        EXPECT_TRUE(sameSecurity(book.consolidated().positions().at(key).security(), position.security())) << key;
    }
    for (int id : {1, 2}) {
        const QxWatchlist& w = *direct.watchlist(id);
        const QxWatchlist& bound = *book.watchlist(id);
        EXPECT_EQ(bound.numUnresolved(), w.numUnresolved()) << id;
        ASSERT_EQ(bound.items().size(), w.items().size()) << id;
        for (const auto& [key, item] : w.items()) {
            EXPECT_TRUE(sameSecurity(bound.items().at(key).security.get(), item.security.get())) << key;
            EXPECT_EQ(bound.items().at(key).time, item.time) << key;
            EXPECT_EQ(bound.items().at(key).price, item.price) << key;
        }
    }
    EXPECT_EQ(book.watchlist(1)->items().size(), 1u) << "AAA's last item";
    EXPECT_EQ(book.portfolio(1)->positions().size(), 2u);

    ASSERT_TRUE(direct.savePortfolios());
    ASSERT_TRUE(direct.saveWatchlists());
    ASSERT_TRUE(book.savePortfolios());
    ASSERT_TRUE(book.saveWatchlists());
    EXPECT_EQ(readFile(otherPortfolios), readFile(portfoliosPath));
    EXPECT_EQ(readFile(otherWatchlists), readFile(watchlistsPath));
    EXPECT_NE(readFile(otherPortfolios).find("<!-- kept -->"), std::string::npos) << readFile(otherPortfolios);
}

// The order of names a reader makes after the book's read (for the window
// to list the portfolios without sorting them): by name, capitals before
// small letters as the window sorts, one name given twice in file order;
// and none once the names it was made of may have changed.
TEST_F(PortfolioBookTest, TheOrderOfNamesMadeAsTheBookReadsIsTheWindowsUntilAPortfolioChanges)
{
    const std::string file = "<portfolios><portfolio name=\"b\"/><portfolio name=\"Zed\"/><portfolio name=\"B\"/>"
                             "<portfolio name=\"Alpha\"/><portfolio name=\"Zed\"/><portfolio name=\"alpha\"/>"
                             "</portfolios>";
    writeFile(portfoliosPath, file);
    QxPortfolioBook book(portfoliosPath, watchlistsPath);
    std::thread([&book] {
        book.load(nullptr);
        EXPECT_TRUE(book.portfoliosByName().empty()) << "made when asked for";
        book.orderPortfolioNames();
    }).join();
    EXPECT_EQ(book.portfoliosByName(), (std::vector<int>{4, 3, 2, 5, 6, 1}));
    const std::vector<std::function<void()>> changes = {
        [&] { EXPECT_TRUE(book.renamePortfolio(2, "Aaa")); },
        [&] { EXPECT_TRUE(book.removePortfolio(3)); },
        [&] { book.addPortfolio(); },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        writeFile(portfoliosPath, file); // each change is written
        book.load(dbA.get());
        book.orderPortfolioNames();
        ASSERT_EQ(book.portfoliosByName().size(), 6u) << k;
        changes[k]();
        EXPECT_TRUE(book.portfoliosByName().empty()) << k;
    }
}
