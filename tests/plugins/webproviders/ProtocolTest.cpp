// The two price protocols without a network: request addresses (period
// rules, index exchange codes, date parameters, percent-encoding) and the
// parsing of answers.
#include "core/platform/QxServiceAddress.h"
#include "plugins/webproviders/QxGoogleDataDownloader.h"
#include "plugins/webproviders/QxYahooDataDownloader.h"

#include "support/WebProviderTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wptest::MemCategory;

namespace {

// Wraps makeTimestamp with the arguments in day, month, year order, so each expected bar time
// below reads as a calendar day.
int64_t day(int d, int m, int y) { return makeTimestamp(uint8_t(d), m, uint16_t(y)); }

// Only the time and close are kept, so the parse tests compare each bar's date and closing price
// and nothing else.
struct Bar {
    int64_t time;
    double close;
};

// Copies a parsed history into plain bars so expected and actual can be compared as text.
std::vector<Bar> barsOf(const QxPriceHistory* h)
{
    std::vector<Bar> out;
    // A null history gives no bars, the same as a history with none; the parse tests check for
    // null separately when no bar is expected.
    if (!h)
        return out;
    for (unsigned i = 0; i < h->numBars(); ++i)
        out.push_back({h->timestamp()[i], h->close()[i]});
    return out;
}

// Lines left out: unreadable, invalid prices, dated ahead, negative volume, a day twice.
QxLinesLeftOut leftOut(unsigned unreadable, unsigned invalidPrices = 0, unsigned datedAhead = 0,
                       unsigned negativeVolume = 0, unsigned dayTwice = 0)
{
    // The counts after the first default to zero, so leftOut(0) means no line was left out and
    // leftOut(0, 3) means three lines with invalid prices.
    return QxLinesLeftOut{unreadable, invalidPrices, datedAhead, negativeVolume, dayTwice};
}

// Spells out all five counts by name, so a failed comparison shows which count differs.
std::string describe(const QxLinesLeftOut& l)
{
    return "unreadable " + std::to_string(l.unreadable) + ", invalid prices " + std::to_string(l.invalidPrices) +
           ", dated ahead " + std::to_string(l.datedAhead) + ", negative volume " +
           std::to_string(l.negativeVolume) + ", a day twice " + std::to_string(l.dayTwice);
}

// Closes are cut to whole numbers; every close these tests expect is whole, so the text still
// tells any two expected bars apart.
std::string describe(const std::vector<Bar>& bars)
{
    std::string s;
    for (const Bar& b : bars)
        s += std::to_string(b.time / 1000000000) + "=" + std::to_string(int(b.close)) + " ";
    return s;
}

} // namespace

// With today fixed as the fifth of March, the table shows the rule: 10 and 21 days since the last
// bar ask for days, one whole month asks for 2M, two months ask for 3M, one year asks for 2Y, and
// fifty years are cut to 40Y.
TEST(GoogleQuery, PeriodCoversTheDaysSinceTheLastBar)
{
    const wxDateTime today(5, wxDateTime::Mar, 2014);
    const struct {
        int64_t last;
        const char* period;
    } cases[] = {
        {day(23, 2, 2014), "10d"},                  // weeks fold into days
        {day(12, 2, 2014), "21d"},
        {day(4, 3, 2014), "1d"},
        {day(4, 3, 2014) + 153000000, "1d"},        // the time of day does not count
        {day(5, 2, 2014), "2M"},
        {day(5, 1, 2014), "3M"},                    // exactly two months
        {day(5, 3, 2013), "2Y"},
        {day(5, 1, 2013), "2Y"},                    // one year and two months
        {day(5, 3, 1964), "40Y"},                   // capped
        {0, "40Y"},                                 // nothing stored
        {day(5, 3, 2014), ""},                      // up to date
        {day(6, 3, 2014), ""},                      // later than today
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        // queryPeriod takes "today" as a parameter, so the results do not depend on when the test
        // runs.
        EXPECT_EQ(QxGoogleDataDownloader::queryPeriod(c.last, today), c.period);
    }
}

// The third dotted part picks the case: an INDEX category gets the service's own index code when
// its exchange is in the provider's table and the bare exchange otherwise, as for NYSE; any other
// kind sends the exchange part as it stands.
TEST(GoogleQuery, IndexCategoriesSendTheServiceIndexCode)
{
    const struct {
        const char* category;
        const char* code;
    } cases[] = {
        {"US.NASDAQ.INDEX", "INDEXNASDAQ"}, {"US.NASDAQ.STOCK", "NASDAQ"},
        {"US.DJX.INDEX", "INDEXDJX"},       {"IN.BOM.INDEX", "INDEXBOM"},
        {"HK.HANGSENG.INDEX", "INDEXHANGSENG"}, {"JP.NIKKEI.INDEX", "INDEXNIKKEI"},
        {"GB.FTSE.INDEX", "INDEXFTSE"},     {"US.NYSE.INDEX", "NYSE"}, // not in the table
        {"GB.FTSE.ETF", "FTSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // Only the category name changes between cases; the other constructor arguments stay
        // fixed.
        QxObjectSmartPtr<MemCategory> category(new MemCategory(1, nullptr, c.category, "Google"));
        EXPECT_EQ(googleExchangeCode(category.get()), c.code);
    }
    // A security without a category sends an empty exchange code.
    EXPECT_EQ(googleExchangeCode(nullptr), "");
}

TEST(GoogleQuery, UrlCarriesEncodedTickerAndExchange)
{
    // The ticker becomes q and the exchange x; the interval, the period and the column list follow
    // in that order, and a dot in a ticker is kept as it is.
    EXPECT_EQ(QxGoogleDataDownloader::makeQueryUrl("http://h/finance/getprices", "BRK.B", "NYSE", "10d"),
              "http://h/finance/getprices?q=BRK.B&x=NYSE&i=86400&p=10d&f=d,c,h,l,o,v");
    // Reserved characters in the ticker and the exchange are percent-encoded: & as %26, a blank as
    // %20, = as %3D and # as %23.
    EXPECT_EQ(QxGoogleDataDownloader::makeQueryUrl("http://h/g", "M&M x", "BOM=1#", "2Y"),
              "http://h/g?q=M%26M%20x&x=BOM%3D1%23&i=86400&p=2Y&f=d,c,h,l,o,v");

    // buildQueryUrl takes its host from the address stored under the service name, so it is set
    // before the provider is asked for a URL.
    QxServiceAddress::set(QxGoogleDataDownloader::serviceName, "http://127.0.0.1:9/");
    QxObjectSmartPtr<MemCategory> category(new MemCategory(1, nullptr, "US.NASDAQ.INDEX", "Google"));
    // The ticker .IXIC under a NASDAQ index category should turn into q=.IXIC and x=INDEXNASDAQ in
    // the built URL.
    QxObjectSmartPtr<wptest::MemSecurity> security(new wptest::MemSecurity(
        7, nullptr, {"", ".IXIC", category.get(), false, true, true, true}));
    // The provider is given two fresh temporary directories, one made under the name u and one
    // under p.
    QxGoogleDataDownloader provider(QxWebProviderPaths{wxString(TestSupport::makeTempDir("u")), wxString(TestSupport::makeTempDir("p"))});
    // A last bar time of 0 means nothing is stored yet, so the whole capped period of 40Y is asked
    // for.
    EXPECT_EQ(provider.buildQueryUrl(security.get(), 0),
              "http://127.0.0.1:9/finance/getprices?q=.IXIC&x=INDEXNASDAQ&i=86400&p=40Y&f=d,c,h,l,o,v");
    // A security whose last bar is today needs no download, and the provider then builds an empty
    // URL.
    EXPECT_EQ(provider.buildQueryUrl(security.get(), wptest::daysAgo(0)), "");
    // The service address is set back to empty once the provider's URLs have been checked.
    QxServiceAddress::set(QxGoogleDataDownloader::serviceName, "");
}

// Months in the query count from zero: a last bar on the last day of January starts the query on
// the first of February, giving a=1&b=1. The last day of a year rolls the start into January of
// the next year, and in a leap year the day after the 28th of February is the 29th.
TEST(YahooQuery, DatesRunFromTheDayAfterTheLastBarToToday)
{
    const struct {
        int64_t last;
        int64_t end;
        const char* query;
    } cases[] = {
        {day(31, 1, 2014), day(5, 3, 2014), "a=1&b=1&c=2014&d=2&e=5&f=2014"},
        {day(31, 12, 2013), day(2, 1, 2014), "a=0&b=1&c=2014&d=0&e=2&f=2014"},
        {day(28, 2, 2012), day(1, 3, 2012), "a=1&b=29&c=2012&d=2&e=1&f=2012"},
        {0, day(5, 3, 2014), "a=0&b=2&c=1970&d=2&e=5&f=2014"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The start is the day after the last stored bar; a last bar of 0 starts on the second of
        // January 1970.
        const int64_t start = QxYahooDataDownloader::addDateSpan(c.last, wxDateSpan::Day());
        EXPECT_EQ(QxYahooDataDownloader::makeQueryUrl("http://h/table.csv", "IBM", start, c.end),
                  std::string("http://h/table.csv?s=IBM&") + c.query + "&g=d&ignore=.csv");
    }
    // A caret in an index ticker is sent as %5E.
    EXPECT_EQ(QxYahooDataDownloader::makeQueryUrl("http://h/table.csv", "^GSPC", day(1, 1, 2014), day(2, 1, 2014)),
              "http://h/table.csv?s=%5EGSPC&a=0&b=1&c=2014&d=0&e=2&f=2014&g=d&ignore=.csv");
}

// ---------------------------------------------------------------------------

namespace {

// The head has no TIMEZONE_OFFSET line; each case appends its own or leaves it out to test its
// absence.
const char* const kGoogleHead = "EXCHANGE%3DNASDAQ\nMARKET_OPEN_MINUTE=570\nMARKET_CLOSE_MINUTE=960\n"
                                "INTERVAL=86400\nCOLUMNS=DATE,CLOSE,HIGH,LOW,OPEN,VOLUME\nDATA=\n";
// 2014-01-03 21:00 UTC and 2014-01-10 21:00 UTC.
const char* const kJan3 = "a1388782800";
const char* const kJan10 = "a1389387600";

} // namespace

// A row starting with "a" is a base row holding a Unix time; a row starting with a plain number is
// that many days after the latest base row, so offset 5 after a base on the third of January dates
// a bar on the eighth.
TEST(GoogleParse, RowsBecomeDailyBars)
{
    // An offset of -300 keeps a 21:00 UTC base row on the same calendar day.
    const std::string head = std::string(kGoogleHead) + "TIMEZONE_OFFSET=-300\n";
    const struct {
        const char* name;
        std::string body;
        int64_t lastStored;
        std::vector<Bar> expected;
        QxLinesLeftOut leftOut; // rows of days asked for that held no bar to store
    } cases[] = {
        {"offset rows count days after the base row",
         head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,100\n2,12,13,11,12,100\n5,15,16,14,15,100\n",
         0,
         {{day(3, 1, 2014), 10}, {day(4, 1, 2014), 11}, {day(5, 1, 2014), 12}, {day(8, 1, 2014), 15}}, leftOut(0)},
        {"invalid bars are dropped, their neighbours kept",
         head + kJan3 + ",10,11,9,10,100\n1,11,9,12,11,100\n2,12,13,11,0,100\n3,-13,14,12,13,100\n"
                        "4,14,15,13,14,0\n",
         0,
         {{day(3, 1, 2014), 10}, {day(7, 1, 2014), 14}}, leftOut(0, 3)},
        {"a second base row restarts the offsets",
         head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,100\n" + kJan10 + ",20,21,19,20,100\n1,21,22,20,21,100\n",
         0,
         {{day(3, 1, 2014), 10}, {day(4, 1, 2014), 11}, {day(10, 1, 2014), 20}, {day(11, 1, 2014), 21}}, leftOut(0)},
        {"bars on or before the last stored one are not stored again",
         head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,100\n2,12,13,11,12,100\n",
         day(4, 1, 2014),
         {{day(5, 1, 2014), 12}}, leftOut(0)},
        {"newest first comes out ascending, a repeated day once, its second row left out",
         head + kJan3 + ",10,11,9,10,100\n3,13,14,12,13,100\n2,12,13,11,12,100\n1,11,12,10,11,100\n"
                        "2,99,99,98,99,100\n",
         0,
         {{day(3, 1, 2014), 10}, {day(4, 1, 2014), 11}, {day(5, 1, 2014), 12}, {day(6, 1, 2014), 13}}, leftOut(0, 0, 0, 0, 1)},
        {"a repeated day already stored is not counted",
         head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,100\n1,99,99,98,99,100\n2,12,13,11,12,100\n",
         day(4, 1, 2014),
         {{day(5, 1, 2014), 12}}, leftOut(0)},
        {"a header line inside the data keeps the rows after it",
         head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,100\nTIMEZONE_OFFSET=-240\n2,12,13,11,12,100\n",
         0,
         {{day(3, 1, 2014), 10}, {day(4, 1, 2014), 11}, {day(5, 1, 2014), 12}}, leftOut(0)},
        {"an unreadable row is passed over alone",
         head + kJan3 + ",10,11,9,10,100\n1,,,,,\n2,x,y,z,w,v\n3,13,14,12,13,100\n",
         0,
         {{day(3, 1, 2014), 10}, {day(6, 1, 2014), 13}}, leftOut(2)},
        {"a base row without its values still dates the rows after it",
         head + "a1388782800,10,11\n1,11,12,10,11,100\n" + kJan10 + ",20,21,19,20,100\n",
         0,
         {{day(4, 1, 2014), 11}, {day(10, 1, 2014), 20}}, leftOut(1)},
        {"a base row without a readable time leaves its rows without a day, a header line among them too",
         head + "a12345678901234,10,11,9,10,100\n1,11,12,10,11,100\nTIMEZONE_OFFSET=-240\n2,12,13,11,12,100\n"
                "3,13,14,12,13,100\n" + kJan10 + ",20,21,19,20,100\n",
         0,
         {{day(10, 1, 2014), 20}}, leftOut(4)},
        {"offset rows before any base row have no day",
         head + "1,11,12,10,11,100\n" + kJan10 + ",20,21,19,20,100\n", 0, {{day(10, 1, 2014), 20}}, leftOut(1)},
        {"bad rows of days already stored are not counted as left out",
         head + kJan3 + ",10,11\n1,11,12,10,11\n2,12,13,11,12,100\n3,13,14\n",
         day(4, 1, 2014),
         {{day(5, 1, 2014), 12}}, leftOut(1)},
        {"rows before the time-zone header are not data",
         std::string(kGoogleHead) + kJan3 + ",10,11,9,10,100\nTIMEZONE_OFFSET=0\n" + kJan10 + ",20,21,19,20,100\n",
         0,
         {{day(10, 1, 2014), 20}}, leftOut(0)},
        {"no time-zone header: nothing", std::string(kGoogleHead) + kJan3 + ",10,11,9,10,100\n", 0, {}, leftOut(0)},
        {"an unreadable time-zone header: nothing",
         std::string(kGoogleHead) + "TIMEZONE_OFFSET=x\n" + kJan3 + ",10,11,9,10,100\n", 0, {}, leftOut(0)},
        {"garbage", "<html><body>502 Bad Gateway</body></html>", 0, {}, leftOut(0)},
        {"nothing but headers", head, 0, {}, leftOut(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QxParsedAnswer answer;
        QxObjectSmartPtr<QxPriceHistory> h =
            QxGoogleDataDownloader::parsePrices(c.body.c_str(), c.body.size(), c.lastStored, &answer);
        EXPECT_EQ(describe(barsOf(h.get())), describe(c.expected));
        EXPECT_EQ(describe(answer.linesLeftOut), describe(c.leftOut));
        // When no bar is expected the parser must return null rather than an empty history.
        if (c.expected.empty()) {
            EXPECT_EQ(h.get(), nullptr);
        }
    }
}

// Each row is read within its own line: a row that lacks a value leaves
// the next row whole, and the bars stored are exactly the whole rows, with
// their own values. Every row here holds close, close + 1, close - 1,
// close and its volume.
TEST(GoogleParse, ARowTakesNothingFromTheNextLine)
{
    // A row as the test writes it; open is always equal to close, high is close + 1 and low is
    // close - 1.
    struct Row {
        int64_t time;
        double close;
        double volume;
    };
    // Builds the text of the bars expected from the given rows, in the same column order that
    // storedBars prints.
    auto wholeRows = [](const std::vector<Row>& rows) {
        std::string s;
        for (const Row& r : rows)
            s += std::to_string(r.time / 1000000000) + ":" + std::to_string(r.close) + "," +
                 std::to_string(r.close + 1) + "," + std::to_string(r.close - 1) + "," + std::to_string(r.close) +
                 "," + std::to_string(r.volume) + " ";
        return s;
    };
    // Prints every column of each stored bar, so a value taken from a neighbouring line would show
    // up as a mismatch.
    auto storedBars = [](const QxPriceHistory* h) {
        std::string s;
        for (unsigned i = 0; h && i < h->numBars(); ++i)
            s += std::to_string(h->timestamp()[i] / 1000000000) + ":" + std::to_string(h->close()[i]) + "," +
                 std::to_string(h->high()[i]) + "," + std::to_string(h->low()[i]) + "," +
                 std::to_string(h->open()[i]) + "," + std::to_string(h->volume()[i]) + " ";
        return s;
    };
    const std::string head = std::string(kGoogleHead) + "TIMEZONE_OFFSET=-300\n";
    // Offset rows 2 and 3 follow every case, so each case shows whether a bad row before them
    // harms them.
    const std::string rest = "2,12,13,11,12,200\n3,13,14,12,13,300\n";
    // The volumes here match the rows in the bodies: 150 on offset 1, and 200 and 300 in rest.
    const Row jan3{day(3, 1, 2014), 10, 100}, jan4{day(4, 1, 2014), 11, 150}, jan5{day(5, 1, 2014), 12, 200},
        jan6{day(6, 1, 2014), 13, 300};
    const struct {
        const char* name;
        std::string body;
        std::vector<Row> expected;
        unsigned leftOut;
    } cases[] = {
        {"all whole", head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,150\n" + rest, {jan3, jan4, jan5, jan6}, 0},
        {"an empty last field", head + kJan3 + ",10,11,9,10,100\n1,10.5,11,10,10.2,\n" + rest, {jan3, jan5, jan6}, 1},
        {"a day count alone", head + kJan3 + ",10,11,9,10,100\n1\n" + rest, {jan3, jan5, jan6}, 1},
        {"a base row alone", head + kJan3 + "\n1,11,12,10,11,150\n" + rest, {jan4, jan5, jan6}, 1},
        {"a base row with an empty last field", head + kJan3 + ",10,11,9,10,\n1,11,12,10,11,150\n" + rest,
         {jan4, jan5, jan6}, 1},
        {"a value that is no number", head + kJan3 + ",10,11,9,10,100\n1,11,12,10.5.1,11,150\n" + rest,
         {jan3, jan5, jan6}, 1},
        {"a volume with letters after it", head + kJan3 + ",10,11,9,10,100\n1,11,12,10,11,1x50\n" + rest,
         {jan3, jan5, jan6}, 1},
        // Columns after the volume are not read, as in the other service's
        // answer: the row's five values are whole.
        {"a sixth value", head + kJan3 + ",10,11,9,10,100,7\n1,11,12,10,11,150,x\n" + rest, {jan3, jan4, jan5, jan6},
         0},
        {"carriage returns and blanks around the values",
         head + kJan3 + ", 10 ,11,9,10,100\r\n1,11,12,10,11,150 \r\n" + rest, {jan3, jan4, jan5, jan6}, 0},
        {"every kind of short row at once",
         head + kJan3 + "\n1\n2,12,13,11,12,\n3,13,14,12,13,300\n4,14,15,13,14,400,9\n",
         {jan6, {day(7, 1, 2014), 14, 400}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QxParsedAnswer answer;
        QxObjectSmartPtr<QxPriceHistory> h =
            QxGoogleDataDownloader::parsePrices(c.body.c_str(), c.body.size(), 0, &answer);
        EXPECT_EQ(storedBars(h.get()), wholeRows(c.expected));
        // Every line left out here is unreadable, so the unreadable count must equal the total.
        EXPECT_EQ(answer.linesLeftOut.unreadable, c.leftOut);
        EXPECT_EQ(answer.linesLeftOut.total(), c.leftOut);
        // validLines counts exactly the rows that became bars.
        EXPECT_EQ(answer.validLines, c.expected.size());
    }
}

TEST(GoogleParse, ColumnsAndTimeZoneOffset)
{
    // Columns: close, high, low, open, volume.
    const std::string body =
        std::string(kGoogleHead) + "TIMEZONE_OFFSET=-300\n" + kJan3 + ",540.98,545.9,539.5,544.32,2420101\n";
    // The answer argument is optional; this call passes none.
    QxObjectSmartPtr<QxPriceHistory> h = QxGoogleDataDownloader::parsePrices(body.c_str(), body.size(), 0);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->numBars(), 1u);
    // Bars parsed from this service are marked as a stock's daily prices.
    EXPECT_EQ(h->getSecurityType(), Qx::eStock);
    EXPECT_EQ(h->getPeriod(), Qx::eDaily);
    EXPECT_EQ(h->timestamp()[0], day(3, 1, 2014));
    EXPECT_DOUBLE_EQ(h->close()[0], 540.98);
    EXPECT_DOUBLE_EQ(h->high()[0], 545.9);
    EXPECT_DOUBLE_EQ(h->low()[0], 539.5);
    EXPECT_DOUBLE_EQ(h->open()[0], 544.32);
    EXPECT_DOUBLE_EQ(h->volume()[0], 2420101);

    // The offset shifts the Unix time before its date is taken.
    const struct {
        const char* offset;
        const char* base;
        int64_t date;
    } shifts[] = {
        {"-300", "a1388782800", day(3, 1, 2014)},  // 21:00 UTC
        {"10800", "a1388786400", day(4, 1, 2014)}, // 22:00 UTC, three hours east
        {"-3600", "a1388709000", day(2, 1, 2014)}, // 00:30 UTC, an hour west
        {"0", "a1388709000", day(3, 1, 2014)},
    };
    // The base times are chosen near midnight UTC, so a shift one way or the other moves the bar
    // to a neighbouring day.
    for (const auto& s : shifts) {
        SCOPED_TRACE(s.offset);
        // These bodies have nothing before the time-zone line; that line alone is enough for the
        // rows after it to be read.
        const std::string b = std::string("TIMEZONE_OFFSET=") + s.offset + "\n" + s.base + ",10,11,9,10,1\n";
        QxObjectSmartPtr<QxPriceHistory> one = QxGoogleDataDownloader::parsePrices(b.c_str(), b.size(), 0);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->timestamp()[0], s.date);
    }
}

// Columns run date, open, high, low, close, volume and adjusted close; bars come out oldest first
// whatever order the lines are in.
TEST(YahooParse, CsvLinesBecomeAscendingBars)
{
    const std::string header = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    const struct {
        const char* name;
        std::string body;
        std::vector<Bar> expected;
        QxLinesLeftOut leftOut; // lines that held no bar to store
        // Whether the body was recognised as the service's price list, which depends on the header
        // line and not on how many bars were stored.
        bool priceList;
    } cases[] = {
        {"newest first comes out ascending",
         header + "2014-03-05,11,13,10,12,700,12\n2014-03-04,10,12,9,11,600,11\n2014-03-03,9,11,8,10,500,10\n",
         {{day(3, 3, 2014), 10}, {day(4, 3, 2014), 11}, {day(5, 3, 2014), 12}}, leftOut(0), true},
        {"a repeated date is stored once, its second line left out",
         header + "2014-03-04,10,12,9,11,600,11\n2014-03-04,10,12,9,99,600,11\n2014-03-03,9,11,8,10,500,10\n",
         {{day(3, 3, 2014), 10}, {day(4, 3, 2014), 11}}, leftOut(0, 0, 0, 0, 1), true},
        {"invalid bars are skipped",
         header + "2014-03-05,11,9,10,12,700,12\n2014-03-04,10,12,9,11,600,11\n2014-03-03,0,11,8,10,500,10\n",
         {{day(4, 3, 2014), 11}}, leftOut(0, 2), true},
        {"every whole line is stored whatever bad lines stand before it",
         header + "2014-03-10,10,12,9,20,1,1\nbad\n2014-13-01,1,2,1,1,1,1\n2014-03-07,10,12,9,17,1,1\n"
                  "x,y\n2014-03-06,10,9,12,1,1,1\n2014-03-05,a,b,c,d,e,f\n2014-02-30,1,2,1,1,1,1\n2014-03-03,10,12,9,13,1,1\n",
         {{day(3, 3, 2014), 13}, {day(7, 3, 2014), 17}, {day(10, 3, 2014), 20}}, leftOut(5, 1), true},
        {"a line without its volume is left out, not charted with none",
         header + "2026-12-08,11,12,10,11,900,11\n2026-12-07,10,11,9,10\n2026-12-04,9,10,8,9,700,9\n",
         {{day(4, 12, 2026), 9}, {day(8, 12, 2026), 11}}, leftOut(1), true},
        {"an empty volume between two commas is left out, not stored as none",
         header + "2014-03-05,11,13,10,12,,12\n2014-03-04,10,12,9,11,600,11\n", {{day(4, 3, 2014), 11}}, leftOut(1), true},
        {"a list whose only line is cut short is still the service's list", header + "2026-12-08,11,12,10,11,\n",
         {}, leftOut(1), true},
        {"price lines without the list's header are no answer of the service",
         "2014-03-05,11,13,10,12,700,12\n2014-03-04,10,12,9,11,600,11\n2014-03-03,9,11,8,10,500,10\n", {}, 0,
         false},
        {"only the header", header, {}, leftOut(0), true},
        {"an error page", "<html><body>Not Found</body></html>\n", {}, leftOut(0), false},
    };
    // This parser takes no last stored time; every valid line becomes a bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QxParsedAnswer answer;
        QxObjectSmartPtr<QxPriceHistory> h = QxYahooDataDownloader::parsePrices(c.body.c_str(), c.body.size(), &answer);
        EXPECT_EQ(describe(barsOf(h.get())), describe(c.expected));
        EXPECT_EQ(describe(answer.linesLeftOut), describe(c.leftOut));
        // An answer with no usable bars still counts as a price list when the header is there, so
        // a list of only bad lines is told apart from an error page.
        EXPECT_EQ(answer.priceList, c.priceList);
        if (c.expected.empty()) {
            EXPECT_EQ(h.get(), nullptr);
        }
    }
}

TEST(YahooParse, ValuesTakeTheirColumns)
{
    const std::string body = "Date,Open,High,Low,Close,Volume,Adj Close\n2014-03-05,531.0,538.5,529.1,536.6,7341500,512.2\n";
    // Each value must land in its own column; the adjusted close is not stored.
    QxObjectSmartPtr<QxPriceHistory> h = QxYahooDataDownloader::parsePrices(body.c_str(), body.size());
    ASSERT_TRUE(h);
    ASSERT_EQ(h->numBars(), 1u);
    EXPECT_EQ(h->timestamp()[0], day(5, 3, 2014));
    EXPECT_DOUBLE_EQ(h->open()[0], 531.0);
    EXPECT_DOUBLE_EQ(h->high()[0], 538.5);
    EXPECT_DOUBLE_EQ(h->low()[0], 529.1);
    EXPECT_DOUBLE_EQ(h->close()[0], 536.6);
    EXPECT_DOUBLE_EQ(h->volume()[0], 7341500);
}

// A downloaded bar is a day's trading: none dated after tomorrow (a day of
// grace for the service's time zone) and none with a negative volume; a
// volume of 0 is one. Such lines are left out and counted like short ones.
TEST(ProviderParse, NoBarAfterTomorrowNorWithANegativeVolume)
{
    using wptest::dayFromToday;
    using wptest::packedDay;
    // Both services must store the same three bars: two days ago, today with a volume of 0, and
    // tomorrow.
    const std::vector<Bar> expected = {{packedDay(dayFromToday(-2)), 10},
                                       {packedDay(dayFromToday(0)), 12},
                                       {packedDay(dayFromToday(1)), 13}};
    {
        SCOPED_TRACE("Google");
        // The base row two days ago at 21:00 UTC, a New York close.
        const long long base = (long long)dayFromToday(-2).GetTicks() + 21 * 3600;
        // Offset 1 has a negative volume, offset 2 is today with volume 0, offset 4 is two days
        // ahead and offset 4000 is far ahead; both ahead rows count as dated ahead.
        const std::string body = "TIMEZONE_OFFSET=-300\na" + std::to_string(base) +
                                 ",10,11,9,10,100\n1,11,12,10,11,-5000\n2,12,13,11,12,0\n3,13,14,12,13,100\n"
                                 "4,14,15,13,14,100\n4000,15,16,14,15,100\n";
        QxParsedAnswer answer;
        QxObjectSmartPtr<QxPriceHistory> h = QxGoogleDataDownloader::parsePrices(body.c_str(), body.size(), 0, &answer);
        EXPECT_EQ(describe(barsOf(h.get())), describe(expected));
        // Two lines dated ahead and one with a negative volume; none is unreadable.
        EXPECT_EQ(describe(answer.linesLeftOut), describe(leftOut(0, 0, 2, 1)));
        ASSERT_TRUE(h);
        // Index 1 is today's bar, stored with its volume of 0.
        EXPECT_EQ(h->volume()[1], 0.0);
    }
    {
        SCOPED_TRACE("Yahoo");
        // Writes a line for the day that many days from today; open equals close, high is close +
        // 1 and low is close - 1.
        auto line = [](int days, double close, const char* volume) {
            return std::string(dayFromToday(days).Format("%Y-%m-%d").utf8_str()) + "," + std::to_string(close) + "," +
                   std::to_string(close + 1) + "," + std::to_string(close - 1) + "," + std::to_string(close) + "," +
                   volume + "," + std::to_string(close) + "\n";
        };
        // The lines are newest first, as the service sends them, and ten years ahead and two days
        // ahead both fall past the day of grace.
        const std::string body = "Date,Open,High,Low,Close,Volume,Adj Close\n" + line(3650, 15, "100") +
                                 line(2, 14, "100") + line(1, 13, "100") + line(0, 12, "0") + line(-1, 11, "-5000") +
                                 line(-2, 10, "100");
        QxParsedAnswer answer;
        QxObjectSmartPtr<QxPriceHistory> h = QxYahooDataDownloader::parsePrices(body.c_str(), body.size(), &answer);
        EXPECT_EQ(describe(barsOf(h.get())), describe(expected));
        // Yahoo lines are counted the same way as Google rows: two dated ahead, one with a
        // negative volume.
        EXPECT_EQ(describe(answer.linesLeftOut), describe(leftOut(0, 0, 2, 1)));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->volume()[1], 0.0);
    }
}
