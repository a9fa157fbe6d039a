// The idea finder's window-free parts: signal texts and kinds, the bars a
// date range covers, the parameter file and the report page.
#include "support/FakeDataObjects.h"

#include "core/QxTime.h"
#include "core/QxXmlFile.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "core/trading/QxIdeaFinderSymbolList.h"
#include "core/trading/QxIdeaReportHtml.h"
#include "core/trading/QxIdeaScan.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// Bits 1, 2, 4 and 8 name Long Entry, Long Exit, Short Entry and Short Exit, joined with ", " in
// bit order. Long Entry and Short Exit count as buying, Long Exit and Short Entry as selling, and
// a mask with one of each side is mixed. Mask 0 gives empty text yet still reads as buying.
TEST(IdeaScan, DescribeSignalMaskNamesEachBitAndSortsBuyingFromSelling)
{
    struct Case {
        unsigned mask;
        const char* text;
        int kind;
    } cases[] = {
        {0, "", eIdeaBuying},
        {1, "Long Entry", eIdeaBuying},
        {2, "Long Exit", eIdeaSelling},
        {4, "Short Entry", eIdeaSelling},
        {8, "Short Exit", eIdeaBuying},
        {1 | 8, "Long Entry, Short Exit", eIdeaBuying},
        {2 | 4, "Long Exit, Short Entry", eIdeaSelling},
        {1 | 2, "Long Entry, Long Exit", eIdeaMixed},
        {4 | 8, "Short Entry, Short Exit", eIdeaMixed},
        {15, "Long Entry, Long Exit, Short Entry, Short Exit", eIdeaMixed},
        {16 | 2, "Long Exit", eIdeaSelling}, // bits beyond the four are no signal
    };
    // describeSignalMask returns the kind and fills the text through its second argument, so each
    // case checks both, reporting the mask on a failure.
    for (const Case& c : cases) {
        wxString text;
        EXPECT_EQ(describeSignalMask(c.mask, text), c.kind) << c.mask;
        EXPECT_EQ(text, c.text) << c.mask;
    }
}

// The range is half-open. begin is the first bar at or after from. end is one past the last bar
// whose day is on or before till's day. For from 3 March and till 6 March, the bars of the 4th and
// 6th give begin 1 and end 3. For till 10 March, the afternoon bar of that day still counts,
// giving end 5.
TEST(IdeaScan, BarRangeRunsFromTheFirstBarAtFromToTheLastBarBeginningOnTillsDay)
{
    // Builds a timestamp on day d of March 2021 at the given hour, midnight unless told otherwise.
    const auto march = [](int d, uint8_t hour = 0) { return makeTimestamp(static_cast<uint8_t>(d), 3, 2021, hour); };
    // The last bar is stamped in the afternoon, as some providers stamp them.
    const int64_t ts[] = {march(2), march(4), march(6), march(8), march(10, 16)};
    // A case with begin equal to end only asks for an empty range, so the indices an empty range
    // carries are not pinned down.
    struct Case {
        const char* what;
        int64_t from, till;
        size_t begin, end; // begin == end: nothing scanned
    } cases[] = {
        {"on bars", march(2), march(8), 0, 4},
        {"ending between bars ends at the bar before", march(2), march(7), 0, 3},
        {"starting between bars", march(3), march(6), 1, 3},
        {"from == till on a bar is that bar", march(6), march(6), 2, 3},
        {"from == till between bars is nothing", march(5), march(5), 0, 0},
        {"a bar stamped later on the end date is the last", march(4), march(10), 1, 5},
        {"ending after the last bar", march(4), march(31), 1, 5},
        {"ending as late as can be", 0, INT64_MAX, 0, 5},
        {"starting after the last bar", march(11), march(31), 0, 0},
        {"wholly before the first bar is nothing", makeTimestamp(1, 2, 2021), march(1), 0, 0},
        {"reversed", march(8), march(4), 0, 0},
    };
    for (const Case& c : cases) {
        const QxBarRange r = barRangeOfDates(ts, 5, c.from, c.till);
        if (c.begin == c.end) {
            EXPECT_TRUE(r.empty()) << c.what;
        } else {
            EXPECT_EQ(r.begin, c.begin) << c.what;
            EXPECT_EQ(r.end, c.end) << c.what;
        }
    }
    // With no bars at all, even the widest pair of dates covers nothing.
    EXPECT_TRUE(barRangeOfDates(ts, 0, 0, INT64_MAX).empty());
}

// Reads in binary, so line endings and UTF-8 bytes are compared as written. A file that cannot be
// opened reads as an empty string.
std::string readAll(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the text byte for byte, replacing any file already at the path, so tests can hand the
// loader files no save would make.
void writeAll(const wxString& path, const std::string& text)
{
    std::ofstream out(path.ToStdString(), std::ios::binary);
    out << text;
}

// A date at midnight, local time.
wxDateTime day(int d, wxDateTime::Month m, int y) { return wxDateTime(d, m, y); }

// From and till are stored as day counts before the day of saving and added back to the day of
// loading. Saved on 10 March, the 1st becomes 9 and the 12th becomes -2. Loaded on 12 March, they
// come back as the 3rd and the 14th.
TEST(IdeaFinderParams, SavedRangeMovesWithTheDayOfLoading)
{
    const wxString dir = TestSupport::makeTempDir("ideaparams");
    const wxString path = dir + "/ideas.xml";
    QxIdeaFinderParams saved;
    // The XML-special characters must come out as &amp;, &lt; and &gt; in the attribute.
    saved.system = "Cross & <Over>";
    saved.lookFor = 1 | 8;
    saved.from = day(1, wxDateTime::Mar, 2024);
    saved.till = day(12, wxDateTime::Mar, 2024); // a future till gives a negative count
    saved.periodicity = Qx::eWeekly;
    // The second row has an empty provider and a ticker given as UTF-8 bytes, so empty and
    // non-ASCII values both make the round trip.
    saved.symbols = {{"NYSE", "tickpuller", "T"}, {"Funds", "", wxString::FromUTF8("FX\xc3\xa9")}};
    ASSERT_TRUE(saveIdeaFinderParams(path, saved, day(10, wxDateTime::Mar, 2024)));

    const std::string text = readAll(path);
    EXPECT_NE(text.find("<TrendoriaIdeaFinder Version=\"1\">"), std::string::npos) << text;
    // Matched as one string, so the attribute order and the escaping are both fixed.
    EXPECT_NE(text.find("<Data System=\"Cross &amp; &lt;Over&gt;\" LookFor=\"9\" From=\"9\" "
                        "Till=\"-2\" Periodicity=\"432000\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  <Data"), std::string::npos) << "indented by 2: " << text;
    EXPECT_LT(text.find("Symbol=\"T\""), text.find("Symbol=\"FX")) << "rows in list order";

    QxIdeaFinderParams loaded;
    // A row already in the target must be gone after loading: loading replaces the list rather
    // than appending to it.
    loaded.symbols.push_back({"stale", "stale", "stale"});
    ASSERT_EQ(loadIdeaFinderParams(path, day(12, wxDateTime::Mar, 2024), loaded),
              QxIdeaFinderLoad::eLoaded);
    EXPECT_EQ(loaded.system, saved.system);
    EXPECT_EQ(loaded.lookFor, saved.lookFor);
    EXPECT_EQ(loaded.periodicity, saved.periodicity);
    EXPECT_EQ(loaded.from, day(3, wxDateTime::Mar, 2024));
    EXPECT_EQ(loaded.till, day(14, wxDateTime::Mar, 2024));
    ASSERT_EQ(loaded.symbols.size(), 2u);
    EXPECT_EQ(loaded.symbols[0].category, "NYSE");
    EXPECT_EQ(loaded.symbols[0].dataProvider, "tickpuller");
    EXPECT_EQ(loaded.symbols[1].symbol, wxString::FromUTF8("FX\xc3\xa9"));
}

// In the zone set here, the midnights two days apart across the short day are 47 hours apart, and
// across the long day 49. Both must still count as 2 days.
TEST(IdeaFinderParams, DayCountsAreCalendarDaysAcrossDaylightSavingChanges)
{
    TestSupport::ScopedTimeZone tz("America/New_York");
    // 10 March 2024 has 23 hours there; 3 November 2024 has 25.
    EXPECT_EQ(ideaFinderDaysBefore(day(11, wxDateTime::Mar, 2024), day(9, wxDateTime::Mar, 2024)), 2);
    EXPECT_EQ(ideaFinderDaysBefore(day(4, wxDateTime::Nov, 2024), day(2, wxDateTime::Nov, 2024)), 2);
    // The count is negative when the date lies after today.
    EXPECT_EQ(ideaFinderDaysBefore(day(9, wxDateTime::Mar, 2024), day(11, wxDateTime::Mar, 2024)), -2);
    // The time of day of "today" does not count.
    wxDateTime noon = day(11, wxDateTime::Mar, 2024);
    noon.SetHour(12);
    // Today's noon hour is dropped, so from 11 March at noon back to the 10th is 1 day, not a
    // fraction.
    EXPECT_EQ(ideaFinderDaysBefore(noon, day(10, wxDateTime::Mar, 2024)), 1);

    // Saved on the 11th, from and till are 2 and 0. Loaded on the 13th, they land on the 11th and
    // the 13th, and each way the span crosses the short day.
    const wxString path = TestSupport::makeTempDir("ideadst") + "/dst.xml";
    QxIdeaFinderParams saved;
    saved.from = day(9, wxDateTime::Mar, 2024);
    saved.till = day(11, wxDateTime::Mar, 2024);
    ASSERT_TRUE(saveIdeaFinderParams(path, saved, day(11, wxDateTime::Mar, 2024)));
    QxIdeaFinderParams loaded;
    ASSERT_EQ(loadIdeaFinderParams(path, day(13, wxDateTime::Mar, 2024), loaded), QxIdeaFinderLoad::eLoaded);
    EXPECT_EQ(loaded.from, day(11, wxDateTime::Mar, 2024));
    EXPECT_EQ(loaded.till, day(13, wxDateTime::Mar, 2024));
}

// Loading tells three cases apart. A missing file or malformed XML is unreadable. Well-formed XML
// with no Data element is no data. Anything else with a Data element loads.
TEST(IdeaFinderParams, LoadTellsUnreadableFromMissingDataAndReadsBadNumbersAsZero)
{
    const wxString dir = TestSupport::makeTempDir("ideabad");
    const wxDateTime today = day(5, wxDateTime::Jun, 2024);
    QxIdeaFinderParams params;
    EXPECT_EQ(loadIdeaFinderParams(dir + "/absent.xml", today, params), QxIdeaFinderLoad::eUnreadable);
    // Cut off mid-element, so not well-formed.
    writeAll(dir + "/broken.xml", "<TrendoriaIdeaFinder><Data");
    EXPECT_EQ(loadIdeaFinderParams(dir + "/broken.xml", today, params), QxIdeaFinderLoad::eUnreadable);
    writeAll(dir + "/nodata.xml", "<TrendoriaIdeaFinder Version=\"1\"><Other/></TrendoriaIdeaFinder>");
    EXPECT_EQ(loadIdeaFinderParams(dir + "/nodata.xml", today, params), QxIdeaFinderLoad::eNoData);

    // Element names match in any case; absent and non-numeric values read as 0.
    writeAll(dir + "/odd.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<x><dATA System=\"S\" LookFor=\"many\" Till=\"1\"><SYMBOLS>"
             "<Symbol Category=\"C\" DataProvider=\"P\" Symbol=\"A\"/>text"
             "<Whatever Category=\"C\" DataProvider=\"P\" Symbol=\"B\"/>"
             "</SYMBOLS></dATA></x>");
    // The root's name is not checked, and Data is found as dATA. Every child element of the list
    // becomes a row whatever its name, while the text between them is skipped.
    ASSERT_EQ(loadIdeaFinderParams(dir + "/odd.xml", today, params), QxIdeaFinderLoad::eLoaded);
    EXPECT_EQ(params.system, "S");
    EXPECT_EQ(params.lookFor, 0u);
    EXPECT_EQ(params.periodicity, 0);
    // Absent From reads as 0, which is today. Till 1 is one day before today, 4 June.
    EXPECT_EQ(params.from, today);
    EXPECT_EQ(params.till, day(4, wxDateTime::Jun, 2024));
    ASSERT_EQ(params.symbols.size(), 2u);
    EXPECT_EQ(params.symbols[1].symbol, "B");
}

// Day counts are whatever a file says. One whose date is no four-digit year
// (or no number a day count can be) refuses the file: no assertion, no
// overflow, no date wrapped into another century.
TEST(IdeaFinderParams, DayCountsBeyondAnyDateRefuseTheFile)
{
    const wxString dir = TestSupport::makeTempDir("ideadays");
    const wxDateTime today = day(5, wxDateTime::Jun, 2024);
    // The widest counts a file may hold, measured from this today. The first is positive, reaching
    // back to year 1000; the second is negative, reaching ahead to year 9999.
    const int toYear1000 = ideaFinderDaysBefore(today, day(1, wxDateTime::Jan, 1000));
    const int toYear9999 = ideaFinderDaysBefore(today, day(31, wxDateTime::Dec, 9999));
    // Each row gives the From and Till text, and whether the file loads or is refused as damaged.
    const struct {
        std::string from, till;
        bool loads;
    } cases[] = {
        {"2147483647", "0", false},
        {"0", "-2147483648", false},
        {"0", "-10000000", false},
        {"99999999999999999999", "0", false},
        {"0", "-99999999999999999999", false},
        {"-9223372036854775808", "0", false},
        {std::to_string(toYear1000), std::to_string(toYear9999), true},
        {std::to_string(toYear1000 + 1), "0", false},
        {"0", std::to_string(toYear9999 - 1), false},
        {"3", "many", true}, // not a number at all: 0, as before
        {"0", "-1000000", true},  // May 4762, not a 16-bit day of the month (2073)
        {"300000", "-65600", true},
    };
    for (const auto& c : cases) {
        writeAll(dir + "/days.xml", "<TrendoriaIdeaFinder Version=\"1\"><Data System=\"S\" LookFor=\"1\" From=\"" +
                                        c.from + "\" Till=\"" + c.till + "\" Periodicity=\"86400\"/>"
                                                                           "</TrendoriaIdeaFinder>");
        QxIdeaFinderParams params;
        // On refusal the name ends empty. Neither the file's S nor the prior value remains, so a
        // refused file leaves nothing behind.
        params.system = "before";
        const QxIdeaFinderLoad result = loadIdeaFinderParams(dir + "/days.xml", today, params);
        EXPECT_EQ(result, c.loads ? QxIdeaFinderLoad::eLoaded : QxIdeaFinderLoad::eDamaged) << c.from << " " << c.till;
        if (c.loads) {
            EXPECT_GE(params.from.GetYear(), 1000) << c.from;
            EXPECT_LE(params.till.GetYear(), 9999) << c.till;
            // A loaded count reproduces exactly when measured back from the same today.
            EXPECT_EQ(ideaFinderDaysBefore(today, params.from), std::stoi(c.from));
            // std::stoi would throw on "many", and that Till has already read as 0.
            if (c.till != "many") {
                EXPECT_EQ(ideaFinderDaysBefore(today, params.till), std::stoi(c.till));
            }
        } else {
            EXPECT_TRUE(params.system.empty()) << "nothing of the file is taken";
        }
    }
}

// A save that fails, and one whose file would be more than Load reads
// (250,000 symbols make 17 MB), says why and keeps the file that was there.
TEST(IdeaFinderParams, FailedSaveKeepsTheFileThatWasThere)
{
    const wxString dir = TestSupport::makeTempDir("ideasave");
    QxIdeaFinderParams params;
    params.from = params.till = day(5, wxDateTime::Jun, 2024);
    wxString why;
    // Saving into a folder that does not exist fails with a reason, and the save creates no
    // folders on the way.
    EXPECT_FALSE(saveIdeaFinderParams(dir + "/no/such/folder/x.xml", params, params.till, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(wxFileName::DirExists(dir + "/no"));

    const wxString path = dir + "/ideas.xml";
    params.symbols = {{"NYSE", "tickpuller", "T"}};
    ASSERT_TRUE(saveIdeaFinderParams(path, params, params.till));
    const std::string before = readAll(path);
    QxIdeaFinderParams many = params;
    // Distinct zero-padded tickers, so no row is dropped as a repeat.
    for (int i = 0; i < 250000; ++i)
        many.symbols.push_back({"NYSE", "tickpuller", wxString::Format("S%06d", i)});
    why.clear();
    // Too large for the reader, so the save is refused before the existing file is touched. The
    // file still holds its one row and still loads.
    EXPECT_FALSE(saveIdeaFinderParams(path, many, params.till, &why));
    EXPECT_TRUE(why.Contains("Trendoria reads back")) << why;
    EXPECT_EQ(readAll(path), before);
    QxIdeaFinderParams loaded;
    EXPECT_EQ(loadIdeaFinderParams(path, params.till, loaded), QxIdeaFinderLoad::eLoaded);
    EXPECT_EQ(loaded.symbols.size(), 1u);
}

// What a row takes in the file is what the writer writes for it, whatever
// its characters; rows that fill the capacity make a file the reader takes
// with the largest rest of the file there can be, and one byte more makes
// none.
TEST(IdeaFinderParams, RowsUpToTheCapacityMakeAFileItsReaderTakes)
{
    const wxString dir = TestSupport::makeTempDir("ideacapacity");
    const wxString path = dir + "/ideas.xml";
    QxIdeaFinderParams params;
    params.from = params.till = day(5, wxDateTime::Jun, 2024);
    // These rows hold markup characters, a tab, a newline, a carriage return, multibyte UTF-8 and
    // empty fields. Each row's growth of the file must equal ideaFinderSymbolBytes, so that
    // function agrees with the writer on escaping and encoding.
    const std::vector<QxIdeaFinderSymbol> odd = {{"NYSE", "Yahoo!", "T"},
                                                 {"A&B <C> \"D\"", "tab\there", "new\nline\rreturn"},
                                                 {wxString::FromUTF8("Bourse \xc3\xa9t\xc3\xa9"),
                                                  wxString::FromUTF8("\xe6\xbc\xa2"), wxString::FromUTF8("\xf0\x9f\x98\x80")},
                                                 {"", "", ""}};
    ASSERT_TRUE(saveIdeaFinderParams(path, params, params.till));
    for (const QxIdeaFinderSymbol& symbol : odd) {
        const size_t before = readAll(path).size();
        params.symbols.push_back(symbol);
        ASSERT_TRUE(saveIdeaFinderParams(path, params, params.till));
        // The first row also opens and closes the list's element.
        const size_t list = params.symbols.size() == 1 ? std::string("\n    </Symbols>").size() - 1 : 0;
        EXPECT_EQ(readAll(path).size() - before, ideaFinderSymbolBytes(symbol) + list) << symbol.symbol;
    }

    // Rows of a megabyte each, the last one filling the capacity exactly.
    QxIdeaFinderParams largest;
    // Each other field takes its longest text: quotes that escape to entities, the earliest and
    // latest dates, and the most negative int. Together they make the rest of the file as large as
    // it can be.
    largest.system = wxString(255, '"');
    largest.lookFor = 15;
    largest.from = wxDateTime(1, wxDateTime::Jan, 1000);
    largest.till = wxDateTime(31, wxDateTime::Dec, 9999);
    largest.periodicity = -2147483647 - 1;
    const wxDateTime today(1, wxDateTime::Jan, 2000);
    // The bytes that rows may take. The test requires it to sit within 4096 bytes below the
    // largest file the reader takes, leaving that space for the rest of the file.
    const size_t capacity = ideaFinderSymbolsCapacity();
    ASSERT_LT(capacity, ideaFinderParamsMaxBytes());
    ASSERT_GT(capacity, ideaFinderParamsMaxBytes() - 4096);
    size_t used = 0;
    const size_t empty = ideaFinderSymbolBytes({"C", "P", ""});
    // Rows of up to 1 MiB each. A row's ticker is its target size less the size of an empty row,
    // so each x adds one byte. The last row takes exactly what remains.
    while (used < capacity) {
        const size_t take = std::min<size_t>(capacity - used, 1u << 20);
        ASSERT_GE(take, empty) << "the last row is at least an empty one";
        largest.symbols.push_back({"C", "P", wxString(take - empty, 'x')});
        used += ideaFinderSymbolBytes(largest.symbols.back());
    }
    ASSERT_EQ(used, capacity);
    wxString why;
    ASSERT_TRUE(saveIdeaFinderParams(path, largest, today, &why)) << why;
    // Rows at capacity plus the largest rest of the file give exactly the reader's maximum size,
    // and the reader takes it.
    EXPECT_EQ(readAll(path).size(), ideaFinderParamsMaxBytes()) << "the rest of the file at its largest";
    QxIdeaFinderParams loaded;
    EXPECT_EQ(loadIdeaFinderParams(path, today, loaded), QxIdeaFinderLoad::eLoaded);
    EXPECT_EQ(loaded.symbols.size(), largest.symbols.size());
    // One byte past the capacity, so the save is refused with the same reason.
    largest.symbols.back().symbol += "x";
    EXPECT_FALSE(saveIdeaFinderParams(path, largest, today, &why));
    EXPECT_TRUE(why.Contains("Trendoria reads back")) << why;
}

// The dialog's list: each security once, sorted by ticker without regard to
// case, equal tickers in the order they came, whether they come in one batch
// or in several.
TEST(IdeaFinderSymbolList, KeepsEachSecurityOnceSortedByTickerWhateverTheBatches)
{
    using Rows = std::vector<QxIdeaFinderSymbolList::Row>;
    // Renders the list as "ticker:id " in list order, so one string shows both the sort and the
    // identities.
    auto tickers = [](const QxIdeaFinderSymbolList& list) {
        std::string text;
        for (size_t i = 0; i < list.size(); ++i)
            text += list[i].ticker + ":" + std::to_string(list[i].id) + " ";
        return text;
    };
    QxIdeaFinderSymbolList list;
    // add returns how many securities were new. Repeated ids in a batch keep their first row, so
    // msft keeps "m" and IBM keeps "i", giving 3.
    EXPECT_EQ(list.add(Rows{{3, "msft", "m"}, {1, "IBM", "i"}, {3, "MSFT", "again"}, {2, "aapl", "a"}, {1, "IBM", ""}}),
              3u);
    EXPECT_EQ(tickers(list), "aapl:2 IBM:1 msft:3 ");
    // Listed ones are dropped, new ones merge in after equal tickers.
    EXPECT_EQ(list.add(Rows{{2, "AAPL", ""}, {5, "MSFT", ""}, {4, "Ibm", ""}, {6, "ab", ""}, {7, "I", ""}}), 4u);
    EXPECT_EQ(tickers(list), "aapl:2 ab:6 I:7 IBM:1 Ibm:4 msft:3 MSFT:5 ");
    EXPECT_EQ(list.ids(), (std::vector<unsigned>{2, 6, 7, 1, 4, 3, 5}));
    EXPECT_EQ(list[0].name, "a") << "the first row of a security stays";

    // Removed rows may come back; indices in any order, repeated or past the end.
    list.remove({6, 0, 6, 99, 3});
    EXPECT_EQ(tickers(list), "ab:6 I:7 Ibm:4 msft:3 ");
    EXPECT_FALSE(list.contains(2));
    // Id 2 comes back, and ab (id 6) is already there, so 1 is added.
    EXPECT_EQ(list.add(Rows{{2, "aapl", ""}, {6, "ab", ""}}), 1u);
    EXPECT_EQ(tickers(list), "aapl:2 ab:6 I:7 Ibm:4 msft:3 ");

    // One batch of a thousand rows naming 100 securities in reverse keeps 100.
    QxIdeaFinderSymbolList many;
    Rows batch;
    // Ids run from 99 down to 0, ten times over. Tickers T1000 to T1099 follow the ids, so the
    // sorted list holds ids 0 to 99 in order.
    for (int i = 999; i >= 0; --i)
        batch.push_back({static_cast<unsigned>(i % 100), "T" + std::to_string(1000 + i % 100), ""});
    EXPECT_EQ(many.add(batch), 100u);
    ASSERT_EQ(many.size(), 100u);
    for (size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(many[i].id, i);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.contains(3));
}

// Over every ordered pair, including the empty ticker, punctuation, digits and accented letters,
// compareTickers must agree with CmpNoCase in sign only. Magnitudes may differ.
TEST(IdeaFinderSymbolList, TickersCompareAsTheToolkitComparesThemWithoutCase)
{
    const char* const tickers[] = {"", "A", "a", "AB", "aB", "b", "Z", "_", "[", "Ä", "ä", "é", "É1", "1", "~"};
    for (const char* a : tickers)
        for (const char* b : tickers) {
            const int expected = wxString::FromUTF8(a).CmpNoCase(wxString::FromUTF8(b));
            const int got = QxIdeaFinderSymbolList::compareTickers(a, b);
            EXPECT_EQ(got < 0, expected < 0) << a << " " << b;
            EXPECT_EQ(got == 0, expected == 0) << a << " " << b;
        }
}

// A row resolves only when category name, provider and ticker all match; the two categories share
// a name and differ only by provider. Rows that match nothing are skipped, a repeat stands once,
// and input order is kept.
TEST(IdeaFinderParams, SymbolsResolveByCategoryProviderAndTickerOrAreSkipped)
{
    FakeDatabase db;
    FakeCategory* nyse = db.add(1, "NYSE", "tickpuller");
    FakeCategory* other = db.add(2, "NYSE", "barfetcher");
    nyse->add(11, "T");
    nyse->add(12, "IBM");
    other->add(21, "T");

    const std::vector<QxIdeaFinderSymbol> symbols = {
        {"NYSE", "barfetcher", "T"},
        {"NYSE", "tickpuller", "GONE"},
        {"Gone", "tickpuller", "T"},
        {"NYSE", "tickpuller", "IBM"},
        {"NYSE", "tickpuller", "IBM"},
    };
    const std::vector<QxResolvedSymbol> found = resolveIdeaFinderSymbols(symbols, &db);
    ASSERT_EQ(found.size(), 2u) << "a symbol named twice stands once";
    EXPECT_EQ(found[0].id, 21u);
    EXPECT_EQ(found[1].id, 12u);
    EXPECT_EQ(found[1].ticker, "IBM");
    // Without a database nothing resolves.
    EXPECT_TRUE(resolveIdeaFinderSymbols(symbols, nullptr).empty());

    QxIdeaFinderSymbol symbol;
    // The reverse lookup, from id to row. An unknown id returns false.
    ASSERT_TRUE(ideaFinderSymbolOf(&db, 21, symbol));
    EXPECT_EQ(symbol.category, "NYSE");
    EXPECT_EQ(symbol.dataProvider, "barfetcher");
    EXPECT_EQ(symbol.symbol, "T");
    EXPECT_FALSE(ideaFinderSymbolOf(&db, 99, symbol));
}

} // namespace

namespace {

TEST(IdeaReportHtml, ThreeRowsMatchTheGoldenPageWithTextEscaped)
{
    const std::vector<QxIdeaReportRow> rows = {
        {wxColour(127, 255, 127), {"AT&T", "03/04/24", "17.250000", "17.500000", "Long Entry"}},
        {wxColour(255, 127, 127), {"IBM", "03/05/24", "190.500000", "190.000000", "Long Exit, Short Entry"}},
        {wxColour(223, 223, 223), {"<F>", "03/11/24", "12.000000", "12.000000", "Long Entry, Long Exit"}},
    };
    // The page is compared byte for byte with a file kept beside the test, so any change of markup
    // or whitespace must update that file too.
    const std::string page = ideaReportHtml(
        "Corvane Trendoria 2014 [Stock ideas generated by 'Cross & Hold']", "03/01/24", "03/12/24", rows);
    const std::string golden = TRENDORIA_SOURCE_DIR "/tests/core/trading/data/idea_report.html";
    EXPECT_EQ(page, readAll(golden));

    // All five characters are escaped, both quotes included.
    EXPECT_EQ(escapeHtmlText("a&b<c>\"d'e"), "a&amp;b&lt;c&gt;&quot;d&#39;e");

    const wxString dir = TestSupport::makeTempDir("ideahtml");
    EXPECT_TRUE(qxSaveBytesFile(page, dir + "/r.html"));
    EXPECT_EQ(readAll(dir + "/r.html"), page);
    EXPECT_FALSE(qxSaveBytesFile(page, dir + "/missing/r.html"));
    // Counts only files directly in the folder. One file means the successful save left no
    // temporary file and the failed one left nothing.
    wxArrayString left;
    EXPECT_EQ(wxDir::GetAllFiles(dir, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u)
        << "no partial or temporary file";
}

} // namespace
