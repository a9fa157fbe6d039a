// Portfolios and watchlists without a window: first-in-first-out matching,
// the texts of the value columns, the sort rules, and the two files.
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/portfolio/QxPortfolioValues.h"

#include "core/QxCategory.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"

#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using sectest::readFile;
using sectest::writeFile;

// Three timestamps in the form the files' time attribute holds. The tests rely only on their
// order, kDay1 < kDay2 < kDay3, and on kDay1 - 1 sorting ahead of all three.
constexpr int64_t kDay1 = 20240102000000000LL;
constexpr int64_t kDay2 = 20240103000000000LL;
constexpr int64_t kDay3 = 20240104000000000LL;

// Takes quantity first, as the cases read, and builds the aggregate in its own field order: price,
// time, quantity, load. A negative quantity is a sale, and load defaults to 0.
QxTransaction tx(double quantity, double price, int64_t time = kDay1, double load = 0)
{
    return QxTransaction{price, time, quantity, load};
}

using TestSupport::CommaLocale;

// A history database with a category "US.TEST.STOCK" of the provider "Yahoo!"
// holding AAA and BBB.
class PortfolioFilesTest : public ::testing::Test {
protected:
    // Each test gets a fresh database and its own temporary directory. An ASSERT failing here
    // stops the test before its body runs, so the bodies use db, category, aaa and bbb without
    // checking them.
    void SetUp() override
    {
        db = sectest::newDatabase("portfolio-files");
        ASSERT_TRUE(db);
        // This provider and category name are what make makeSecurityKey give
        // "Yahoo!|US.TEST.STOCK|AAA", the key the file texts below are written with.
        category = db->createCategory("US.TEST.STOCK", "Yahoo!");
        ASSERT_TRUE(category);
        aaa = category->addSecurity("AAA", "Alpha");
        bbb = category->addSecurity("BBB", "Beta");
        ASSERT_TRUE(aaa && bbb);
        dir = TestSupport::makeTempDir("portfolio-files");
    }
    // A file name inside this test's temporary directory, converted from UTF-8.
    wxString path(const char* name) const { return wxString::FromUTF8(dir + "/" + name); }
    // Writes a file as the portfolio book does, from what state says was
    // read; whether it was written.
    static bool write(const wxString& file, const QxXmlText& text, QxListFileState state)
    {
        // The reason text is thrown away; the tests look only at whether the result is eWritten.
        wxString why;
        return qxWriteListFile(file, text, state, &why) == QxListWrite::eWritten;
    }

    QxObjectSmartPtr<QxDatabase> db;
    QxObjectSmartPtr<QxCategory> category;
    QxObjectSmartPtr<QxSecurity> aaa, bbb;
    std::string dir;
};

} // namespace

TEST(PortfolioFifo, OpenLotsQuantitiesAndCosts)
{
    // One FIFO scenario: the transactions added and what must then be open, both in total and per
    // transaction.
    struct Case {
        const char* name;
        std::vector<QxTransaction> added; // in the order they are added
        double openQuantity, openCost, averagePrice;
        std::vector<double> openParts; // per transaction, in vector order
    };
    // Worked through for the first case: the sale of 120 closes all 100 bought at 10 and 20 of the
    // 50 bought at 12. That leaves 30 at 12: cost 360, average 12, and only transaction 1 still
    // open.
    const Case cases[] = {
        {"a sell closes the first buy and part of the second",
         {tx(100, 10, kDay1), tx(50, 12, kDay2), tx(-120, 15, kDay3)},
         30, 360, 12, {0, 30, 0}},
        {"a sell without an earlier buy opens a short lot",
         {tx(-10, 5, kDay1), tx(4, 6, kDay2)},
         -6, -30, 5, {-6, 0}},
        {"equal times keep the order they were added in",
         {tx(-10, 9, kDay2), tx(10, 1, kDay1), tx(10, 2, kDay1)},
         10, 20, 2, {0, 10, 0}},
        {"a remainder below 1e-5 is closed, in the matching and in what is open",
         {tx(10, 1, kDay1), tx(-9.999996, 1, kDay2), tx(-5, 3, kDay3)},
         -5, -15, 3, {0, 0, -5}},
        {"a buy closes short lots oldest first",
         {tx(-5, 10, kDay1), tx(-5, 20, kDay2), tx(7, 15, kDay3)},
         -3, -60, 20, {0, -3, 0}},
        {"buys and sells that cancel leave nothing open",
         {tx(3, 10, kDay1), tx(-3, 12, kDay2)},
         0, 0, 0, {0, 0}},
    };
    // Each case uses a fresh position, so nothing carries over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No security is needed for matching; "k" is only the position's key.
        QxPosition position(nullptr, "k");
        for (const QxTransaction& t : c.added)
            position.addTransaction(t);
        EXPECT_NEAR(position.openQuantity(), c.openQuantity, 1e-9);
        EXPECT_NEAR(position.openCost(), c.openCost, 1e-9);
        EXPECT_NEAR(position.averagePrice(), c.averagePrice, 1e-9);
        ASSERT_EQ(position.transactions().size(), c.openParts.size());
        // openQuantityOf indexes transactions() as kept, sorted by time. In the equal-times case
        // index 0 is the buy at 1, which is why the sale closes it and the buy at 2 stays open
        // with cost 20.
        for (size_t i = 0; i < c.openParts.size(); ++i)
            EXPECT_NEAR(position.openQuantityOf(i), c.openParts[i], 1e-9) << "transaction " << i;
    }
}

// Transactions read from a file, or lots gathered for CONSOLIDATED, are
// added together (one insert each took time growing with the square of
// their number when they came newest first); they stand exactly as they
// would added one by one, equal times in the order given, behind the held
// ones of their time.
TEST(PortfolioFifo, AddedTogetherTheyStandAsAddedOneByOne)
{
    // Each case compares one bulk addTransactions against the same transactions added singly, on
    // top of the same held ones.
    const struct {
        const char* name;
        std::vector<QxTransaction> held, added;
    } cases[] = {
        {"newest first", {}, {tx(3, 1, kDay3), tx(2, 1, kDay2), tx(1, 1, kDay1)}},
        {"equal times keep their order", {}, {tx(1, 1, kDay2), tx(2, 1, kDay1), tx(3, 1, kDay2), tx(4, 1, kDay1)}},
        {"behind the held ones of their time",
         {tx(10, 1, kDay1), tx(20, 1, kDay2), tx(30, 1, kDay3)},
         {tx(2, 1, kDay2), tx(3, 1, kDay3), tx(1, 1, kDay1), tx(22, 1, kDay2), tx(0.5, 1, kDay1 - 1)}},
        {"nothing added", {tx(10, 1, kDay1)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QxPosition oneByOne(nullptr, "k"), together(nullptr, "k");
        for (const QxTransaction& t : c.held) {
            oneByOne.addTransaction(t);
            together.addTransaction(t);
        }
        // Read before adding, so any value cached by this call must be dropped by addTransactions;
        // a stale cache would fail the EXPECT_NE below.
        const double before = together.openQuantity(); // computed, so adding must make it compute again
        for (const QxTransaction& t : c.added)
            oneByOne.addTransaction(t);
        together.addTransactions(c.added);
        // The whole sequence must match, so ties at equal times must land in the same places, not
        // just the same set.
        EXPECT_EQ(together.transactions(), oneByOne.transactions());
        EXPECT_EQ(together.openQuantity(), oneByOne.openQuantity());
        // With nothing added the open quantity rightly stays the same, so that comparison is
        // skipped.
        if (!c.added.empty()) {
            EXPECT_NE(together.openQuantity(), before);
        }
    }
}

TEST(PortfolioFifo, RemovingRecomputesAndAnIndexOutOfRangeChangesNothing)
{
    // The first FIFO case again: 30 open at 12, cost 360.
    QxPosition position(nullptr, "k");
    position.addTransaction(tx(100, 10, kDay1));
    position.addTransaction(tx(50, 12, kDay2));
    position.addTransaction(tx(-120, 15, kDay3));
    ASSERT_DOUBLE_EQ(position.openCost(), 360);
    const std::vector<QxTransaction> before = position.transactions();
    // Index 5 is past the three transactions; the position and its cached cost must be unchanged.
    position.removeTransaction(5);
    EXPECT_EQ(position.transactions(), before);
    EXPECT_DOUBLE_EQ(position.openCost(), 360);
    position.removeTransaction(0); // the sell now closes 50 and opens a short lot of 70
    // The 50 at 12 closes against 50 of the sale of 120, leaving -70 at the sale price of 15, so
    // the cost is -1050.
    EXPECT_DOUBLE_EQ(position.openQuantity(), -70);
    EXPECT_DOUBLE_EQ(position.openCost(), -70 * 15);
    // Index 0 is now the buy of 50, which the sale fully closes.
    EXPECT_DOUBLE_EQ(position.openQuantityOf(0), 0);
}

// What the question before a removal tells: the sales a removed buy leaves
// standing short, and nothing where the rest still matches.
TEST(PortfolioFifo, RemovingABuyTellsWhichSalesThenStandShort)
{
    // Later than kDay3, so the buy at kDay4 is matched after everything else.
    constexpr int64_t kDay4 = 20240105000000000LL;
    // One case: the transactions, the index whose removal is asked about, and each sale that
    // removal would leave short, with its quantity.
    struct Case {
        const char* what;
        std::vector<QxTransaction> transactions;
        size_t removed;
        std::vector<std::pair<size_t, double>> left; // (sale, quantity then short)
    } const cases[] = {
        {"a buy partly sold", {tx(100, 40, kDay1), tx(-60, 45, kDay2)}, 0, {{1, 60}}},
        {"the sale of it", {tx(100, 40, kDay1), tx(-60, 45, kDay2)}, 1, {}},
        {"the first of two buys a sale closed", {tx(100, 10, kDay1), tx(50, 12, kDay2), tx(-120, 15, kDay3)}, 0,
         {{2, 70}}},
        {"the second of them", {tx(100, 10, kDay1), tx(50, 12, kDay2), tx(-120, 15, kDay3)}, 1, {{2, 20}}},
        {"a buy two sales closed", {tx(100, 10, kDay1), tx(-30, 11, kDay2), tx(-30, 12, kDay3)}, 0,
         {{1, 30}, {2, 30}}},
        {"a buy no sale reached", {tx(100, 10, kDay1), tx(50, 12, kDay2), tx(-60, 15, kDay3)}, 1, {}},
        {"a buy that covered part of a short", {tx(-10, 5, kDay1), tx(4, 6, kDay2)}, 1, {{0, 10}}},
        {"a cover a later buy makes good", {tx(-10, 5, kDay1), tx(4, 6, kDay2), tx(20, 6, kDay4)}, 1, {}},
        {"out of range", {tx(100, 40, kDay1), tx(-60, 45, kDay2)}, 2, {}},
    };
    for (const Case& c : cases) {
        QxPosition position(nullptr, "k");
        position.addTransactions(c.transactions);
        std::vector<std::pair<size_t, double>> left;
        for (const QxPosition::ShortLeft& s : position.salesLeftShortWithout(c.removed))
            left.emplace_back(s.sale, s.quantity);
        EXPECT_EQ(left, c.left) << c.what;
        // As told: the removal leaves those sales open short by that much.
        position.removeTransaction(c.removed);
        // A sale after the removed index moves down one place. For example, sale 2 with index 0
        // removed is read at index 1, and it must then hold -quantity.
        for (const auto& [sale, quantity] : c.left)
            EXPECT_DOUBLE_EQ(position.openQuantityOf(sale < c.removed ? sale : sale - 1), -quantity) << c.what;
    }
    // CONSOLIDATED's lots match nothing: removing one leaves no sale short.
    QxPosition lots = QxPosition::ofOpenLots(nullptr, "k");
    lots.addTransactions({tx(100, 40, kDay1), tx(-60, 45, kDay2)});
    EXPECT_TRUE(lots.salesLeftShortWithout(0).empty());
}

TEST(PortfolioValues, RowTextsOfPositionsLotsAndWatchItems)
{
    // Builds a history whose bars are spaced apart from kDay1 and returns its closes. A fund's
    // prices go into nav() instead of close(), which is how the fund case checks valuation at the
    // net asset value.
    auto history = [](std::vector<double> closes, Qx::QxSecurityType type = Qx::eStock) {
        QxObjectSmartPtr<QxPriceHistory> h(new QxPriceHistory(type, Qx::eDaily));
        h->resize(static_cast<unsigned>(closes.size()));
        for (size_t i = 0; i < closes.size(); ++i) {
            h->timestamp()[i] = kDay1 + static_cast<int64_t>(i) * 1000000000LL;
            (type == Qx::eFund ? h->nav() : h->close())[i] = closes[i];
        }
        return qxClosesOf(h.get());
    };
    // The expected texts follow the column order shown: last, change, change %, average price,
    // quantity, cost, value, gain, gain %.
    struct Case {
        const char* name;
        std::vector<QxTransaction> transactions;
        QxCloses closes;
        QxPositionTexts expected; // column 0 is never set
    };
    // In the first case the change is 25 - 24 = 1, and 1/24 gives 4.17%. Cost is 10 × 20 = 200,
    // value 250, gain 50, and 50/200 gives 25.00%. In the short case, cost -50 and value -40 give
    // a gain of 10, shown as 20.00%.
    const Case cases[] = {
        {"ten bought at 20, last close 25 after 24",
         {tx(10, 20)}, history({24, 25}),
         {"", "25.0000", "1.0000", "4.17%", "20.0000", "10.0000", "200.00", "250.00", "50.00", "25.00%"}},
        {"a short position that gained",
         {tx(-10, 5)}, history({5, 4}),
         {"", "4.0000", "-1.0000", "-20.00%", "5.0000", "-10.0000", "-50.00", "-40.00", "10.00", "20.00%"}},
        {"one bar: no change, but a value",
         {tx(10, 20)}, history({25}),
         {"", "", "", "", "20.0000", "10.0000", "200.00", "250.00", "50.00", "25.00%"}},
        {"no history: no value either",
         {tx(10, 20)}, qxClosesOf(nullptr),
         {"", "", "", "", "20.0000", "10.0000", "200.00", "-", "-", "-"}},
        {"a previous close of 0 hides the change",
         {tx(10, 20)}, history({0, 25}),
         {"", "", "", "", "20.0000", "10.0000", "200.00", "250.00", "50.00", "25.00%"}},
        {"a fund is valued at its net asset value",
         {tx(10, 20)}, history({20, 22}, Qx::eFund),
         {"", "22.0000", "2.0000", "10.00%", "20.0000", "10.0000", "200.00", "220.00", "20.00", "10.00%"}},
        {"shares got for nothing have no %Gain",
         {tx(10, 0)}, history({25}),
         {"", "", "", "", "0.0000", "10.0000", "0.00", "250.00", "250.00", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QxPosition position(nullptr, "k");
        for (const QxTransaction& t : c.transactions)
            position.addTransaction(t);
        EXPECT_EQ(qxPositionRowTexts(position, c.closes), c.expected);
        // Every case holds a single transaction, so lot 0 with its open quantity must render
        // exactly like the whole position.
        EXPECT_EQ(qxLotRowTexts(c.transactions[0], position.openQuantityOf(0), c.closes), c.expected)
            << "a single lot shows what its position shows";
    }

    // Watched from a start price of 20. With last 25 the gain is 5 and 5/20 gives 25.00%, while
    // the change columns use the previous bar of 24.
    QxWatchItem item{nullptr, kDay1, 20};
    QxWatchTexts watch;
    ASSERT_TRUE(qxWatchRowTexts(item, history({24, 25}), watch));
    EXPECT_EQ(watch, (QxWatchTexts{"", "25.0000", "1.0000", "4.17%", formatTimestamp(kDay1, "%x"), "20.0000",
                                   "5.0000", "25.00%"}));
    item.price = 0;
    ASSERT_TRUE(qxWatchRowTexts(item, history({24, 25}), watch));
    // With a start price of 0, the three start-price columns joined must give "---".
    EXPECT_EQ(watch[5] + watch[6] + watch[7], "---") << "a start price of 0";
    // With no closes the call returns false, and the test relies on it writing nothing.
    EXPECT_FALSE(qxWatchRowTexts(item, qxClosesOf(nullptr), watch)) << "no history sets nothing";

    QxPortfolio empty("P");
    const auto none = [](QxSecurity*) { return QxCloses(); };
    // With no positions, cost and value both show 0.00 and the gain % is "-".
    EXPECT_EQ(qxPortfolioListTexts(empty, none), (std::array<wxString, 3>{"0.00", "0.00", "-"}));
    // The list row takes the last close from one bar on; a holding without
    // any price leaves the total unknown instead of -100%.
    QxPortfolio held("P");
    // changePositions gives the map keyed by position key; emplace puts a position under "k" and
    // returns a reference to it for adding the buy.
    QxPosition& position = held.changePositions().emplace("k", QxPosition(nullptr, "k")).first->second;
    position.addTransaction(tx(10, 20));
    EXPECT_EQ(qxPortfolioListTexts(held, [&](QxSecurity*) { return history({25}); }),
              (std::array<wxString, 3>{"200.00", "250.00", "25.00%"}));
    // With no closes the value is unknown, so both value and gain show "-".
    EXPECT_EQ(qxPortfolioListTexts(held, none), (std::array<wxString, 3>{"200.00", "-", "-"}));
}

// The value texts are made without the toolkit's printf: each must be the
// text it made, byte for byte, under the C locale and under one whose
// decimal point is a comma.
TEST(PortfolioValues, FixedTextsAreWhatPrintfWrites)
{
    // The texts as the toolkit's printf made them.
    auto printed = [](double value, int decimals) {
        // The reference text comes from the toolkit's printf, which follows the current locale, so
        // under the comma locale it uses a comma.
        wxString text = wxString::Format("%.*f", decimals, value);
        // A result made only of '-', '0', '.' or ',', such as "-0.00" from -0.004, loses its sign,
        // matching the rule checked at the "has no sign" expectation.
        if (text.StartsWith("-") && text.find_first_not_of("-0.,") == wxString::npos)
            text.erase(0, 1);
        return text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Covers rounding ties, binary values just below a tie (2.675, 1.005), values at the limits of
    // double precision, the largest and smallest doubles, NaN and both infinities.
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.005, 0.015, 1.005, 2.675, -2.675,
        0.00005, 0.00015, -0.00004, -0.004, 1e-7, -1e-7, 9.995, 99.995, -99.995, 0.99999, 123456.78905,
        4503599627370495.5, 9007199254740993.0, 1e15 + 0.5, 1e17, 1e22, -1e22, 1e300, -1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), nan, -nan, inf, -inf};
    // And values of every size, each with its neighbours a bit below and above.
    std::mt19937_64 random(20240102);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 18);
    for (int i = 0; i < 3000; ++i) {
        // Magnitudes range from about 1e-12 to 1e19; each value also gets its nearest doubles
        // below and above, to catch rounding-boundary errors.
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        values.insert(values.end(), {v, std::nextafter(v, -inf), std::nextafter(v, inf)});
    }
    auto compare = [&](const char* where) {
        int differing = 0;
        for (double v : values)
            for (int decimals : {0, 1, 2, 4, 6, 20, 25}) {
                const wxString expected = printed(v, decimals);
                // Every difference is counted, but only the first ten are reported, so a broad
                // mismatch does not flood the output.
                if (qxFixedText(v, decimals) != expected && ++differing <= 10)
                    ADD_FAILURE() << where << ": " << std::setprecision(17) << v << " with " << decimals
                                  << " decimals: " << qxFixedText(v, decimals) << ", printf " << expected;
                // The percentage text is compared only at two decimals, where it must be the fixed
                // text followed by "%".
                if (decimals == 2 && qxPercentText(v) != expected + "%" && ++differing <= 10)
                    ADD_FAILURE() << where << ": " << v << " as a percentage: " << qxPercentText(v);
            }
        EXPECT_EQ(differing, 0) << where;
    };
    compare("C locale");
    EXPECT_EQ(qxFixedText(-0.004, 2), "0.00") << "what rounds to nothing has no sign";
    // 2.675 has no exact binary form; the double stored is slightly below it, so it rounds to
    // 2.67.
    EXPECT_EQ(qxFixedText(2.675, 2), "2.67") << "the double below 2.675 rounds down";
    CommaLocale comma;
    // The C-locale comparison has already run by this point; only the comma-locale half is
    // skipped.
    if (!comma.ok())
        GTEST_SKIP() << "no German locale could be generated";
    compare("comma locale");
    // Under the comma locale the decimal separator becomes a comma and no thousands separator
    // appears.
    EXPECT_EQ(qxFixedText(-1234.5, 2), "-1234,50");
}

TEST(PortfolioValues, ConsolidatedStaysLastAndNumbersSortByValue)
{
    // Each pair is the gain-% text and whether the row is CONSOLIDATED; there are two "-" rows,
    // and only the second is CONSOLIDATED.
    const std::vector<std::pair<wxString, bool>> rows = {
        {"12.50%", false}, {"-", true}, {"-3.00%", false}, {"100.00%", false}, {"-", false}};
    for (const bool ascending : {true, false}) {
        std::vector<std::pair<wxString, bool>> sorted = rows;
        // A stable sort, so rows that compare equal keep their order; 3 is the gain-% column.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
            return qxComparePortfolioListRows(a.first, a.second, b.first, b.second, 3, ascending) < 0;
        });
        std::vector<wxString> texts;
        for (const auto& row : sorted)
            texts.push_back(row.first);
        EXPECT_TRUE(sorted.back().second) << "CONSOLIDATED last when ascending is " << ascending;
        if (ascending)
            EXPECT_EQ(texts, (std::vector<wxString>{"-3.00%", "-", "12.50%", "100.00%", "-"}));
        else
            EXPECT_EQ(texts, (std::vector<wxString>{"100.00%", "12.50%", "-", "-3.00%", "-"}));
    }
    // Column 0 compares text, and the direction flips the sign.
    EXPECT_GT(qxComparePortfolioListRows("b", false, "a", false, 0, true), 0);
    EXPECT_LT(qxComparePortfolioListRows("b", false, "a", false, 0, false), 0);
    // The CONSOLIDATED row sorts last even in descending order.
    EXPECT_GT(qxComparePortfolioListRows("a", true, "b", false, 0, false), 0);

    // The first column gets twice the width of each other column: 550 split into 11 shares of 50,
    // and 300 into 5 shares of 60.
    EXPECT_EQ(qxFitColumnWidths(550, 10), (std::vector<int>{100, 50, 50, 50, 50, 50, 50, 50, 50, 50}));
    EXPECT_EQ(qxFitColumnWidths(300, 4), (std::vector<int>{120, 60, 60, 60}));
    EXPECT_EQ(qxFitColumnWidths(200, 1), (std::vector<int>{200}));
    // Columns that need a width get it first; what is left is shared the
    // same way, and a control too narrow leaves each what it needs.
    EXPECT_EQ(qxFitColumnWidths(400, std::vector<int>{80, 70, 60, 70}), (std::vector<int>{128, 94, 84, 94}));
    // 250 is less than the 280 needed, so each column gets exactly its need and the total exceeds
    // the control.
    EXPECT_EQ(qxFitColumnWidths(250, std::vector<int>{80, 70, 60, 70}), (std::vector<int>{80, 70, 60, 70}));
    // Needs of zero give the same widths as the count-only overload.
    EXPECT_EQ(qxFitColumnWidths(300, std::vector<int>{0, 0, 0, 0}), qxFitColumnWidths(300, 4));
}

TEST(PortfolioFileNumbers, WrittenWithAPointAndReadBackExactly)
{
    // Four decimals are used where they read back exactly. 0.00004 and 1/3 cannot, so they get a
    // longer form that still reads back to the same double.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5000"}, {0, "0.0000"}, {-120, "-120.0000"}, {0.00004, "4e-05"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(qxFileDoubleText(value), text);
        double back = -1;
        ASSERT_TRUE(qxParseFileDouble(text, &back)) << text;
        EXPECT_EQ(back, value) << text;
    }
    double value = 0;
    // In the C locale a comma is not a decimal separator, and trailing characters fail the parse.
    for (const char* bad : {"", "abc", "1.5x", "1,5"})
        EXPECT_FALSE(qxParseFileDouble(bad, &value)) << bad << " in the C locale";
    CommaLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no German locale could be generated";
    EXPECT_EQ(qxFileDoubleText(1.5), "1.5000") << "a point under a comma locale too";
    // Under the comma locale the locale's form is also accepted, which is what lets older
    // comma-written files load.
    ASSERT_TRUE(qxParseFileDouble("1,5000", &value));
    EXPECT_EQ(value, 1.5);
    // A point text read under the comma locale must still give 2.25, so the C form is tried before
    // the locale's.
    ASSERT_TRUE(qxParseFileDouble("2.25", &value));
    EXPECT_EQ(value, 2.25) << "the C form is read first";
}

TEST_F(PortfolioFilesTest, PortfoliosAndWatchlistsSurviveARoundTripByteForByte)
{
    const std::string aaaKey = makeSecurityKey(aaa.get());
    ASSERT_EQ(aaaKey, "Yahoo!|US.TEST.STOCK|AAA");
    // This includes a position of a security absent from the database (Other|ZZZ), an escaped name
    // and an empty portfolio. All of it must come back byte for byte.
    const std::string portfolios =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<portfolios>\n"
        "  <portfolio name=\"Pension &amp; Co\">\n"
        "    <position security=\"Yahoo!|US.TEST.STOCK|AAA\">\n"
        "      <transaction price=\"10.0000\" time=\"20240102000000000\" quantity=\"100.0000\" load=\"4e-05\"/>\n"
        "      <transaction price=\"12.0000\" time=\"20240102000000000\" quantity=\"50.0000\" load=\"0.0000\"/>\n"
        "      <transaction price=\"15.0000\" time=\"20240104000000000\" quantity=\"-120.0000\" load=\"1.2500\"/>\n"
        "    </position>\n"
        "    <position security=\"Yahoo!|Other|ZZZ\">\n"
        "      <transaction price=\"1.0000\" time=\"20240102000000000\" quantity=\"1.0000\" load=\"0.0000\"/>\n"
        "    </position>\n"
        "  </portfolio>\n"
        "  <portfolio name=\"Empty\"/>\n"
        "</portfolios>\n";
    // The Google|Gone|OLD item resolves to no security, so it is not in items() but must still be
    // written back.
    const std::string watchlists =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<watchlists>\n"
        "  <watchlist name=\"Tech\">\n"
        "    <watchitem security=\"Yahoo!|US.TEST.STOCK|BBB\" time=\"20240103000000000\" price=\"0.3333333333333333\"/>\n"
        "    <watchitem security=\"Google|Gone|OLD\" time=\"20240103000000000\" price=\"7.0000\"/>\n"
        "  </watchlist>\n"
        "</watchlists>\n";
    writeFile(path("portfolios.xml"), portfolios);
    writeFile(path("watchlists.xml"), watchlists);

    QxListFileState ps, ws;
    auto loaded = qxLoadPortfolios(path("portfolios.xml"), db.get(), &ps);
    auto lists = qxLoadWatchlists(path("watchlists.xml"), db.get(), &ws);
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(loaded[0]->name(), "Pension & Co");
    // The ZZZ position is not resolved, yet it is kept for writing, as the byte comparison below
    // shows.
    EXPECT_EQ(loaded[0]->numUnresolved(), 1u);
    const QxPosition* position = loaded[0]->getPosition(aaa.get(), false);
    ASSERT_NE(position, nullptr);
    ASSERT_EQ(position->transactions().size(), 3u);
    EXPECT_EQ(position->transactions()[0].price, 10) << "file order is kept among equal times";
    EXPECT_EQ(position->transactions()[0].load, 0.00004);
    // The two buys share a time, so file order decides: 100 at 10 closes first, leaving 30 at 12,
    // cost 360.
    EXPECT_DOUBLE_EQ(position->openCost(), 30 * 12);
    ASSERT_EQ(lists[0]->items().size(), 1u);
    EXPECT_EQ(lists[0]->items().begin()->second.price, 1.0 / 3);

    // Written again and again: the same bytes every time.
    for (int round = 0; round < 2; ++round) {
        // The second round writes what was reloaded from the first write, using the same ps and ws
        // states, so any change from a save would show up.
        EXPECT_TRUE(write(path("portfolios.xml"), qxPortfoliosText({loaded[0].get(), loaded[1].get()}), ps));
        EXPECT_TRUE(write(path("watchlists.xml"), qxWatchlistsText({lists[0].get()}), ws));
        EXPECT_EQ(readFile(path("portfolios.xml")), portfolios);
        EXPECT_EQ(readFile(path("watchlists.xml")), watchlists);
        loaded = qxLoadPortfolios(path("portfolios.xml"), db.get(), &ps);
        lists = qxLoadWatchlists(path("watchlists.xml"), db.get(), &ws);
    }
}

TEST_F(PortfolioFilesTest, AFileWrittenUnderACommaLocaleReadsUnderC)
{
    // The values chosen are exact in binary, so equality after the round trip is meaningful.
    QxObjectSmartPtr<QxPortfolio> portfolio(new QxPortfolio("P"));
    portfolio->getPosition(aaa.get(), true)->addTransaction(tx(2.5, 10.125, kDay1, 0.00004));
    QxObjectSmartPtr<QxWatchlist> watchlist(new QxWatchlist("W"));
    watchlist->setItem(QxWatchItem{bbb, kDay2, 3.75});
    {
        // The locale is active only inside this block; writing happens under it and reading
        // afterwards under C.
        CommaLocale comma;
        if (!comma.ok())
            GTEST_SKIP() << "no German locale could be generated";
        ASSERT_TRUE(write(path("portfolios.xml"), qxPortfoliosText({portfolio.get()}), QxListFileState()));
        ASSERT_TRUE(write(path("watchlists.xml"), qxWatchlistsText({watchlist.get()}), QxListFileState()));
    }
    // Checks that no number in the portfolio file was written with the locale's comma.
    EXPECT_EQ(readFile(path("portfolios.xml")).find(','), std::string::npos);
    const auto portfolios = qxLoadPortfolios(path("portfolios.xml"), db.get(), nullptr);
    const auto watchlists = qxLoadWatchlists(path("watchlists.xml"), db.get(), nullptr);
    ASSERT_EQ(portfolios.size(), 1u);
    const QxPosition* position = portfolios[0]->getPosition(aaa.get(), false);
    ASSERT_NE(position, nullptr);
    ASSERT_EQ(position->transactions().size(), 1u);
    EXPECT_EQ(position->transactions()[0], tx(2.5, 10.125, kDay1, 0.00004));
    ASSERT_EQ(watchlists.size(), 1u);
    ASSERT_EQ(watchlists[0]->items().size(), 1u);
    EXPECT_EQ(watchlists[0]->items().begin()->second.price, 3.75);
}

TEST_F(PortfolioFilesTest, AnOldCommaFileReadsAndBadTransactionsAreDroppedOneByOne)
{
    // After the first, every transaction but the last is invalid in one way: negative price, zero
    // quantity, time 0, unparsable time, NaN price, or missing load.
    writeFile(path("portfolios.xml"),
              "<portfolios><portfolio name=\"Old\"><position security=\"Yahoo!|US.TEST.STOCK|AAA\">"
              "<transaction price=\"10,5000\" time=\"20240102000000000\" quantity=\"3,0000\" load=\"0,0000\"/>"
              "<transaction price=\"-1\" time=\"20240102000000000\" quantity=\"1\" load=\"0\"/>"
              "<transaction price=\"1\" time=\"20240102000000000\" quantity=\"0\" load=\"0\"/>"
              "<transaction price=\"1\" time=\"0\" quantity=\"1\" load=\"0\"/>"
              "<transaction price=\"1\" time=\"2024x\" quantity=\"1\" load=\"0\"/>"
              "<transaction price=\"nan\" time=\"20240102000000000\" quantity=\"1\" load=\"0\"/>"
              "<transaction price=\"1\" time=\"20240102000000000\" quantity=\"1\"/>"
              "<transaction price=\"2\" time=\"20240103000000000\" quantity=\"-1\" load=\"0.5\"/>"
              "</position></portfolio></portfolios>");
    // The locale must be set before loading, since "10,5000" parses only once the C form has
    // failed and the comma form is tried.
    CommaLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no German locale could be generated";
    const auto portfolios = qxLoadPortfolios(path("portfolios.xml"), db.get(), nullptr);
    ASSERT_EQ(portfolios.size(), 1u);
    const QxPosition* position = portfolios[0]->getPosition(aaa.get(), false);
    ASSERT_NE(position, nullptr);
    // Only the two valid transactions remain; the bad ones are dropped while the rest of the
    // position is kept.
    EXPECT_EQ(position->transactions(),
              (std::vector<QxTransaction>{tx(3, 10.5, kDay1), tx(-1, 2, kDay2, 0.5)}));
}

TEST_F(PortfolioFilesTest, ADamagedFileIsSetAsideAndNeverWrittenOver)
{
    // Cut off mid-element, so the parse fails.
    const std::string damaged = "<portfolios><portfolio name=\"P\"><position";
    writeFile(path("portfolios.xml"), damaged);
    QxListFileState state;
    EXPECT_TRUE(qxLoadPortfolios(path("portfolios.xml"), db.get(), &state).empty());
    // The unreadable file was moved aside under the path keptAside holds, unchanged, which leaves
    // the original name free to write.
    ASSERT_FALSE(state.keptAside.empty());
    EXPECT_EQ(readFile(state.keptAside), damaged);
    EXPECT_TRUE(state.writable);
    QxPortfolio fresh("New");
    EXPECT_TRUE(write(path("portfolios.xml"), qxPortfoliosText({&fresh}), state));
    // Writing the new portfolios must not touch the copy kept aside.
    EXPECT_EQ(readFile(state.keptAside), damaged);

    // A damaged file that cannot be moved stays and is not written.
    QxListFileState stuck;
    // Stands for a load whose damaged file could not be moved; the write must refuse and leave the
    // file as it is.
    stuck.writable = false;
    writeFile(path("watchlists.xml"), damaged);
    EXPECT_FALSE(write(path("watchlists.xml"), qxWatchlistsText({}), stuck));
    EXPECT_EQ(readFile(path("watchlists.xml")), damaged);

    // Missing files give nothing and no message.
    QxListFileState missing;
    EXPECT_TRUE(qxLoadWatchlists(path("none.xml"), db.get(), &missing).empty());
    // A missing file counts as writable and sets nothing aside.
    EXPECT_TRUE(missing.writable);
    EXPECT_TRUE(missing.keptAside.empty());
}

// Both files nested 200,000 levels deep where a scan of the text sees no
// nesting: no crash, the user is told, the file is kept aside as it was.
TEST_F(PortfolioFilesTest, HiddenDeepNestingIsRefusedAndKeptAside)
{
    std::vector<wxString> told;
    // Every user notice is recorded, so the test can count them and check their text.
    qxSetUserNoticeSink([&](const wxString& text) { told.push_back(text); });
    for (const char* root : {"portfolios", "watchlists"}) {
        // Each hostile text is tried for both roots, and each must be refused without a crash.
        for (const TestSupport::HiddenDeepXml& hostile : TestSupport::hiddenDeepXml(root)) {
            const wxString file = path(root) + ".xml";
            writeFile(file, hostile.text);
            told.clear();
            QxListFileState state;
            if (std::string(root) == "portfolios")
                EXPECT_TRUE(qxLoadPortfolios(file, db.get(), &state).empty());
            else
                EXPECT_TRUE(qxLoadWatchlists(file, db.get(), &state).empty());
            ASSERT_FALSE(state.keptAside.empty()) << root << ", " << hostile.kind;
            EXPECT_TRUE(readFile(state.keptAside) == hostile.text) << hostile.kind;
            // Exactly one notice is expected, and it must name where the file was set aside.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].Contains(state.keptAside)) << told[0];
            // Removed so each case starts without the previous case's copy.
            wxRemoveFile(state.keptAside);
        }
    }
    // Cleared because the sink captures told by reference, and told ends with this test.
    qxSetUserNoticeSink(nullptr);
}

// What the files hold of securities not in the database, kept as it was
// read, comes back the same on every save, text between its elements too.
TEST_F(PortfolioFilesTest, KeptElementsWithTextDoNotGrowFromSaveToSave)
{
    // The position's security is not in the database, so the whole element, including its text
    // between child elements, is kept as read.
    writeFile(path("portfolios.xml"),
              "<portfolios><portfolio name=\"P\"><position security=\"Yahoo!|Gone|OLD\"><note>bought on a tip</note>"
              "see the letter<transaction price=\"1\" time=\"20240102000000000\" quantity=\"1\" load=\"0\"/>end"
              "</position></portfolio></portfolios>");
    writeFile(path("watchlists.xml"),
              "<watchlists><watchlist name=\"W\"><watchitem security=\"Yahoo!|Gone|OLD\" time=\"20240102000000000\" "
              "price=\"1\">first<mark/>second<mark/></watchitem></watchlist></watchlists>");
    std::vector<std::string> portfolios, watchlists;
    // Each round loads what the previous one wrote, so growth from one save to the next would show
    // as a difference.
    for (int round = 0; round < 3; ++round) {
        QxListFileState ps, ws;
        const auto p = qxLoadPortfolios(path("portfolios.xml"), db.get(), &ps);
        const auto w = qxLoadWatchlists(path("watchlists.xml"), db.get(), &ws);
        ASSERT_EQ(p.size(), 1u);
        ASSERT_EQ(w.size(), 1u);
        ASSERT_TRUE(write(path("portfolios.xml"), qxPortfoliosText({p[0].get()}), ps));
        ASSERT_TRUE(write(path("watchlists.xml"), qxWatchlistsText({w[0].get()}), ws));
        portfolios.push_back(readFile(path("portfolios.xml")));
        watchlists.push_back(readFile(path("watchlists.xml")));
    }
    // The text between elements must survive the save at all, not just stay stable once it has
    // been lost.
    EXPECT_NE(portfolios[0].find("see the letter"), std::string::npos) << portfolios[0];
    EXPECT_NE(watchlists[0].find("second"), std::string::npos) << watchlists[0];
    EXPECT_EQ(portfolios[1], portfolios[0]);
    EXPECT_EQ(portfolios[2], portfolios[0]);
    EXPECT_EQ(watchlists[1], watchlists[0]);
    EXPECT_EQ(watchlists[2], watchlists[0]);
}
