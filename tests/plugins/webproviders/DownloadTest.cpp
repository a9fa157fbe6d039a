// Foreground and background updates against a price server on 127.0.0.1
// that speaks both protocols: bringing histories up to date, the bounded
// pool of download threads with its queue, failures that must leave stored
// bars alone, wind-up, and the plug-in entry.
#include "core/QxDataProviderRepository.h"
#include "core/platform/QxServiceAddress.h"
#include "plugins/webproviders/QxGoogleDataDownloader.h"
#include "plugins/webproviders/QxYahooDataDownloader.h"

#include "support/WebProviderTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/thread.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>

using wptest::MemCategory;
using wptest::MemDatabase;
using wptest::MemSecurity;
using wptest::PriceServer;
using wptest::daysAgo;
using wptest::pumpUntil;

namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

QxWebProviderPaths scratchPaths()
{
    return QxWebProviderPaths{wxString(TestSupport::makeTempDir("user")), wxString(TestSupport::makeTempDir("prog"))};
}

// Records the order in which downloads start and checks the limit at each.
template <class Base>
class RecordingProvider : public Base {
public:
    RecordingProvider() : Base(scratchPaths()) {}
    std::vector<std::string> started;
    bool limitKept = true;

protected:
    QxWebDownloadThread* createDownloadThread(int id, const std::string& url, QxSecurity* security) override
    {
        started.push_back(security->ticker());
        limitKept = limitKept && this->numRunningDownloads() < QxWebDataDownloader::maxRunningDownloads();
        return Base::createDownloadThread(id, url, security);
    }
};

// Counts the end-of-day change notices of securities and where they ran.
class ChangeCounter : public QxPriceHistoryChangeReactor {
public:
    void eodPriceHistoryChanged(unsigned id) override
    {
        ++counts[id];
        onMain = onMain && wxThread::IsMain();
    }
    void intradayPriceHistoryChanged(unsigned) override {}
    std::map<unsigned, int> counts;
    bool onMain = true;
};

// The stored bars of a security as "time=close" text, to compare before
// and after.
std::string snapshot(const MemSecurity* s)
{
    std::string out;
    for (unsigned i = 0; i < s->numBars(); ++i)
        out += std::to_string(s->bar(i).time) + "=" + std::to_string(s->bar(i).close) + ";";
    return out;
}

// A security of category whose store refuses every history with one result
// code, as a database refuses it.
class RefusingSecurity : public MemSecurity {
public:
    RefusingSecurity(MemCategory* category, const std::string& ticker, int code)
        : MemSecurity(static_cast<MemDatabase*>(category->database())->nextSecurityId(), nullptr,
                      options(category, ticker)),
          m_code(code)
    {
    }
    int saveHistory(QxPriceHistory*) override { return m_code; }

private:
    static Options options(MemCategory* category, const std::string& ticker)
    {
        Options o;
        o.ticker = o.name = ticker;
        o.category = category;
        o.mergeOnSave = true; // its last quote is its last bar
        return o;
    }
    int m_code;
};

template <class Provider>
class DownloadFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        QxServiceAddress::set(QxGoogleDataDownloader::serviceName, server.baseUrl());
        QxServiceAddress::set(QxYahooDataDownloader::serviceName, server.baseUrl());
        db = new MemDatabase;
        category = db->add(std::is_same<Provider, QxGoogleDataDownloader>::value ? "US.NASDAQ.STOCK"
                                                                                 : "US.NYSE.STOCK",
                           provider->name().string().utf8_string());
        QxHttpOptions fast;
        fast.connectTimeoutMs = 1000;
        fast.totalTimeoutMs = 1500;
        fast.maxBodyBytes = 1 << 20;
        provider->setHttpOptions(fast);
    }
    void TearDown() override
    {
        provider->windup();
        provider.reset();
        server.stop();
        QxServiceAddress::set(QxGoogleDataDownloader::serviceName, "");
        QxServiceAddress::set(QxYahooDataDownloader::serviceName, "");
        QxDataChangeReactorMgr::destroy();
        QxDataProviderRepository::destroy();
    }

    // A security whose last stored bar lies days before today.
    MemSecurity* security(const std::string& ticker, int lastBarDaysAgo)
    {
        MemSecurity* s = category->add(ticker, ticker);
        if (lastBarDaysAgo >= 0)
            for (int k = lastBarDaysAgo + 5; k >= lastBarDaysAgo; --k)
                s->put(daysAgo(k), 100.0);
        return s;
    }

    PriceServer server;
    QxObjectSmartPtr<RecordingProvider<Provider>> provider{new RecordingProvider<Provider>};
    QxObjectSmartPtr<MemDatabase> db;
    MemCategory* category = nullptr;
};

using Providers = testing::Types<QxGoogleDataDownloader, QxYahooDataDownloader>;
template <class P>
using ProviderDownload = DownloadFixture<P>;
TYPED_TEST_SUITE(ProviderDownload, Providers);

} // namespace

TYPED_TEST(ProviderDownload, ForegroundUpdateBringsTheHistoryUpToDate)
{
    MemSecurity* s = this->security("IBM", 10);
    const std::string before = snapshot(s);
    this->provider->update(s, false);

    // Every day after the last stored bar up to today, from the server; the
    // stored bars unchanged.
    ASSERT_EQ(this->server.requestCount(), 1);
    EXPECT_EQ(this->server.tickers().front(), "IBM");
    EXPECT_EQ(s->lastTime(), daysAgo(0));
    EXPECT_EQ(s->numBars(), 6u + 10u);
    EXPECT_EQ(snapshot(s).substr(0, before.size()), before);
    EXPECT_DOUBLE_EQ(s->lastBar().close, wptest::serverClose(wxDateTime::Today()));
    EXPECT_EQ(s->saves, 1);

    // Up to date: no request at all.
    this->provider->update(s, false);
    EXPECT_EQ(this->server.requestCount(), 1);

    // Nothing stored: the longest span the service offers.
    MemSecurity* fresh = this->security("NEW", -1);
    this->provider->update(fresh, false);
    ASSERT_EQ(this->server.requestCount(), 2);
    const auto params = wptest::queryParams(this->server.requests().back().query);
    if (std::is_same<TypeParam, QxGoogleDataDownloader>::value)
        EXPECT_EQ(params.at("p"), "40Y");
    else
        EXPECT_EQ(params.at("a") + "/" + params.at("b") + "/" + params.at("c"), "0/2/1970");
    EXPECT_EQ(fresh->lastTime(), daysAgo(0));
}

TYPED_TEST(ProviderDownload, FailedDownloadsLeaveStoredBarsAloneAndSayWhatHappened)
{
    using Mode = PriceServer::Mode;
    using Result = QxDownloadOutcome::Result;
    this->server.slowMs = 4000;
    this->server.hugeBytes = 4 << 20;
    const struct {
        Mode mode;
        Result result;
        const char* told; // the end of the sentence the user reads
    } cases[] = {
        {Mode::Error500, Result::eRefused, "the service refused the request (HTTP status 500)."},
        {Mode::Garbage, Result::eNotPriceList, "the service's answer is not a price list."},
        // The service's own header over lines that are no prices: named
        // as such, its lines counted.
        {Mode::Malformed, Result::eMalformed,
         std::is_same<TypeParam, QxGoogleDataDownloader>::value
             ? "the service's answer held no usable prices (its 2 price lines were short or unreadable)."
             : "the service's answer held no usable prices (its 3 price lines were short or unreadable)."},
        {Mode::Empty, Result::eNotPriceList, "the service's answer is not a price list."},
        {Mode::Hang, Result::eNoAnswer, "the service did not answer."},
        {Mode::Slow, Result::eNoAnswer, "the service did not answer."},
        {Mode::Close, Result::eNoReply, "the service broke the connection off before answering."},
        {Mode::Huge, Result::eTooLarge, "the service's answer was too large to be a price list."},
        {Mode::Redirect, Result::eRedirects, "the service sent the request on from address to address without "
                                             "answering."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        this->server.mode = c.mode;
        MemSecurity* s = this->security("F" + std::to_string(int(c.mode)), 3);
        const std::string before = snapshot(s);

        // Foreground: bounded by the transfer timeouts.
        const auto start = Clock::now();
        this->provider->update(s, false);
        EXPECT_LT(secondsSince(start), 3.0);
        EXPECT_EQ(snapshot(s), before);
        EXPECT_EQ(this->provider->lastDownload(s).result, c.result);
        EXPECT_EQ(qxDownloadFailureText(s->ticker(), this->provider->lastDownload(s)),
                  "Trendoria could not get the prices of " + std::string(s->ticker()) + ": " + c.told);

        // Background: returns at once; the completion stores nothing, and
        // a failure is not taken for bars brought: asked again, it is tried
        // again.
        const int requests = this->server.requestCount();
        const auto bgStart = Clock::now();
        this->provider->update(s, true);
        EXPECT_LT(secondsSince(bgStart), 0.5);
        EXPECT_TRUE(pumpUntil([&] { return this->provider->numRunningDownloads() == 0; }, 5));
        // (A redirect loop is followed a few times.)
        EXPECT_GT(this->server.requestCount(), requests);
        EXPECT_EQ(snapshot(s), before);
        EXPECT_EQ(s->saves, 0);
        EXPECT_EQ(this->provider->lastDownload(s).result, c.result);
        EXPECT_FALSE(this->provider->recentlyFetched(s));
    }
    // Nothing listening where the service should be.
    this->server.mode = Mode::Normal;
    QxServiceAddress::set(QxGoogleDataDownloader::serviceName,
                          "http://127.0.0.1:" + std::to_string(TestSupport::TestHttpServer::unusedPort()));
    QxServiceAddress::set(QxYahooDataDownloader::serviceName,
                          "http://127.0.0.1:" + std::to_string(TestSupport::TestHttpServer::unusedPort()));
    MemSecurity* unreachable = this->security("NOWHERE", 3);
    this->provider->update(unreachable, false);
    EXPECT_EQ(this->provider->lastDownload(unreachable).result, Result::eUnreachable);
    EXPECT_EQ(qxDownloadFailureReason(this->provider->lastDownload(unreachable)),
              "the service could not be reached; please check your internet connection");
}

// An answer one of whose lines lacks a column: that day is left out, not
// stored with a volume of 0; the other days are stored, and the sentence
// that ends the download says how many lines were left out.
TYPED_TEST(ProviderDownload, ALineWithoutAllItsColumnsIsLeftOutAndCounted)
{
    this->server.mode = PriceServer::Mode::Partly;
    MemSecurity* s = this->security("PART", 10);
    this->provider->update(s, false);

    // The cut line is the service's last: Google lists the newest day last,
    // Yahoo the oldest asked for.
    const int64_t cut = std::is_same<TypeParam, QxGoogleDataDownloader>::value ? daysAgo(0) : daysAgo(9);
    EXPECT_EQ(s->numBars(), 6u + 9u);
    for (unsigned i = 0; i < s->numBars(); ++i)
        EXPECT_NE(s->bar(i).time, cut);
    const QxDownloadOutcome outcome = this->provider->lastDownload(s);
    EXPECT_EQ(outcome.result, QxDownloadOutcome::Result::eLinesLeftOut);
    EXPECT_EQ(qxDownloadFailureText(s->ticker(), outcome),
              "Trendoria got the prices of PART, but 1 line of the service's answer was left out: it was short or "
              "unreadable.");
    // The bars came: not asked for again for a while.
    EXPECT_TRUE(this->provider->recentlyFetched(s));
}

// An answer in which every third line lacks its volume (the first line
// too, which in Google's layout dates the rows after it), cut before its
// last comma or ending in an empty field: every whole line is stored,
// whatever short lines stand before it, so that no day goes missing for
// good before the last one stored, and no short line takes a value from
// the line after it; the sentence counts exactly the short lines of the
// days asked for.
TYPED_TEST(ProviderDownload, EveryWholeLineIsStoredWhateverShortLinesStandBeforeIt)
{
    const bool google = std::is_same<TypeParam, QxGoogleDataDownloader>::value;
    for (PriceServer::Mode mode : {PriceServer::Mode::Thinned, PriceServer::Mode::Emptied}) {
        SCOPED_TRACE(mode == PriceServer::Mode::Thinned ? "cut before the last comma" : "an empty volume");
        this->server.mode = mode;
        const std::string ticker = mode == PriceServer::Mode::Thinned ? "AMZN" : "JNJ";
        MemSecurity* s = this->security(ticker, 54);
        const int64_t lastStored = s->lastTime();
        this->provider->update(s, false);

        std::set<int64_t> cut;
        for (int64_t day : this->server.cutDays())
            if (day > lastStored) // Google answers a few older days too
                cut.insert(day);
        if (!google) {
            ASSERT_EQ(cut.size(), 18u) << "54 lines asked for, every third cut";
        }
        ASSERT_GE(cut.size(), 18u);
        // The stored bars are exactly the whole lines served, with the
        // server's prices.
        std::map<int64_t, double> stored;
        for (unsigned i = 0; i < s->numBars(); ++i)
            stored[s->bar(i).time] = s->bar(i).close;
        for (int n = 53; n >= 0; --n) {
            const int64_t day = daysAgo(n);
            EXPECT_EQ(stored.count(day), cut.count(day) ? 0u : 1u) << day;
            if (stored.count(day)) {
                EXPECT_DOUBLE_EQ(stored[day], wptest::serverClose(wptest::dayFromToday(-n))) << day;
            }
        }
        EXPECT_EQ(s->numBars(), 6u + 54u - cut.size());
        const QxDownloadOutcome outcome = this->provider->lastDownload(s);
        EXPECT_EQ(outcome.result, QxDownloadOutcome::Result::eLinesLeftOut);
        EXPECT_EQ(qxDownloadFailureText(s->ticker(), outcome),
                  "Trendoria got the prices of " + ticker + ", but " + std::to_string(cut.size()) +
                      " lines of the service's answer were left out: they were short or unreadable.");
    }
}

// An answer with a line of each fault a line can have: every whole line of
// a day asked for is stored, a day given twice keeps its first line, and the
// sentence that ends the download says what the lines left out were.
TYPED_TEST(ProviderDownload, LinesLeftOutAreCountedAndToldByWhatWasWrongWithThem)
{
    this->server.mode = PriceServer::Mode::Flawed;
    MemSecurity* s = this->security("FLAW", 10);
    this->provider->update(s, false);

    std::map<int64_t, double> stored;
    for (unsigned i = 0; i < s->numBars(); ++i)
        stored[s->bar(i).time] = s->bar(i).close;
    for (int n = 9; n >= 0; --n) {
        SCOPED_TRACE(n);
        const bool faulty = n >= 1 && n <= 3;
        ASSERT_EQ(stored.count(daysAgo(n)), faulty ? 0u : 1u);
        if (!faulty) {
            EXPECT_DOUBLE_EQ(stored[daysAgo(n)], wptest::serverClose(wptest::dayFromToday(-n)));
        }
    }
    EXPECT_EQ(s->numBars(), 6u + 10u - 3u);
    EXPECT_EQ(s->lastTime(), daysAgo(0));
    const QxDownloadOutcome outcome = this->provider->lastDownload(s);
    EXPECT_EQ(outcome.result, QxDownloadOutcome::Result::eLinesLeftOut);
    EXPECT_EQ(qxDownloadFailureText(s->ticker(), outcome),
              "Trendoria got the prices of FLAW, but 5 lines of the service's answer were left out: 1 was short or "
              "unreadable, 1 had invalid prices, 1 was dated after tomorrow, 1 had a negative volume and 1 repeated "
              "a day given before.");
}

// A security holding a bar dated after tomorrow (an earlier build's reader
// stored such, or the user typed one) is downloaded like any other: the days
// missing up to today are asked for, in the foreground and the background,
// and the user is told once that it holds prices dated ahead.
TYPED_TEST(ProviderDownload, ABarDatedAheadNeverStopsADownloadAndIsToldOnce)
{
    const bool google = std::is_same<TypeParam, QxGoogleDataDownloader>::value;
    Clock::time_point now = Clock::now();
    this->provider->setClock([&now] { return now; });
    wptest::Told notices;
    std::vector<wxString>& told = notices.texts;
    const int64_t ahead = wptest::packedDay(wptest::dayFromToday(33));
    const wxString aheadTold = "The stored prices of \"IBM\" include days after tomorrow, up to " +
                               formatTimestamp(ahead, "%x") +
                               ". Trendoria still gets the prices of the days up to today; the Quote Editor can "
                               "remove the days dated ahead.";

    MemSecurity* s = this->security("IBM", 10);
    s->put(ahead, 100.0);
    this->provider->update(s, false);
    ASSERT_EQ(this->server.requestCount(), 1);
    const auto params = wptest::queryParams(this->server.requests().back().query);
    if (google) {
        EXPECT_EQ(params.at("p"), "10d");
    } else {
        const wxDateTime first = wptest::dayFromToday(-9), today = wxDateTime::Today();
        EXPECT_EQ(params.at("a") + "/" + params.at("b") + "/" + params.at("c"),
                  std::to_string(first.GetMonth()) + "/" + std::to_string(first.GetDay()) + "/" +
                      std::to_string(first.GetYear()));
        EXPECT_EQ(params.at("d") + "/" + params.at("e") + "/" + params.at("f"),
                  std::to_string(today.GetMonth()) + "/" + std::to_string(today.GetDay()) + "/" +
                      std::to_string(today.GetYear()));
    }
    // Every missing day came; the bar ahead stays for the user to remove.
    for (int n = 9; n >= 0; --n)
        EXPECT_EQ(s->bar(s->numBars() - 2 - unsigned(n)).time, daysAgo(n)) << n;
    EXPECT_EQ(s->lastTime(), ahead);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], aheadTold);
    EXPECT_TRUE(this->provider->recentlyFetched(s));

    // Up to today now: nothing asked, nothing told again.
    now += QxWebDataDownloader::kFreshFor;
    this->provider->update(s, false);
    EXPECT_EQ(this->server.requestCount(), 1);

    // A day missing again (deleted by hand): asked in the background, and
    // still told once only.
    int64_t from = daysAgo(0), to = daysAgo(0);
    ASSERT_EQ(s->deleteHistory(from, to), 0);
    this->provider->update(s, true);
    ASSERT_TRUE(pumpUntil([&] { return !this->provider->isUpdating(s); }, 5));
    EXPECT_EQ(this->server.requestCount(), 2);
    EXPECT_EQ(s->bar(s->numBars() - 2).time, daysAgo(0));
    EXPECT_EQ(told.size(), 1u);

    // Another security with bars ahead, and nothing before them, gets the
    // whole span and is told of on its own, as its download ends: a window
    // asking for prices (while it paints, say) waits on no message.
    MemSecurity* onlyAhead = this->security("NEW", -1);
    onlyAhead->put(ahead, 100.0);
    this->provider->update(onlyAhead, true);
    EXPECT_EQ(told.size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return !this->provider->isUpdating(onlyAhead); }, 5));
    ASSERT_EQ(this->server.requestCount(), 3);
    EXPECT_EQ(onlyAhead->bar(onlyAhead->numBars() - 2).time, daysAgo(0));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[1].StartsWith("The stored prices of \"NEW\" include days after tomorrow")) << told[1];
}

// Prices the database refuses to store are told with the cause in words,
// once while the database goes on refusing, and again after a store that
// succeeded.
TYPED_TEST(ProviderDownload, PricesTheDatabaseRefusesAreToldOnceWithTheCauseInWords)
{
    wptest::Told notices;
    std::vector<wxString>& told = notices.texts;
    const struct {
        int code;
        const char* cause;
    } cases[] = {
        {eSqliteError, "The database could not write the change."},
        {eObjectNotFound, "It was not found; it may have been deleted meanwhile."},
        {eNotImplemented, "This version of Trendoria cannot do that."},
        {-19, "The database refused the change, as it conflicts with what is stored."},
        {-13, "The disk is full."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        told.clear();
        const std::string ticker = "REF" + std::to_string(++n);
        QxObjectSmartPtr<RefusingSecurity> refusing(new RefusingSecurity(this->category, ticker, c.code));
        refusing->put(daysAgo(3), 100.0);
        this->provider->update(refusing.get(), false);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "The downloaded prices of \"" + ticker + "\" could not be stored: " + c.cause);
        EXPECT_FALSE(wptest::namesACode(told[0])) << told[0];

        // The next security the database refuses adds no message.
        QxObjectSmartPtr<RefusingSecurity> next(new RefusingSecurity(this->category, ticker + "B", c.code));
        next->put(daysAgo(3), 100.0);
        this->provider->update(next.get(), false);
        EXPECT_EQ(told.size(), 1u);

        // A store that succeeds ends the refusals told.
        MemSecurity* stored = this->security("OK" + std::to_string(n), 3);
        this->provider->update(stored, false);
        ASSERT_EQ(stored->lastTime(), daysAgo(0));
        EXPECT_EQ(told.size(), 1u);
    }
}

// Bars brought are not asked for again for a while, though the service
// may have no newer bar (a weekend) or gain one meanwhile; after the while
// they are, in the foreground and the background alike, and a program left
// open over the close gets the day's bar. When bars are taken away
// meanwhile they are asked for at once. A good answer after a failed one
// clears the failure.
TYPED_TEST(ProviderDownload, BarsBroughtAreNotAskedForAgainForAWhileThenTheDaysBarComes)
{
    Clock::time_point now = Clock::now();
    this->provider->setClock([&now] { return now; });
    this->server.daysBehind = 1;
    MemSecurity* s = this->security("WEEKEND", 5);
    this->server.mode = PriceServer::Mode::Hang;
    this->provider->update(s, false);
    ASSERT_TRUE(this->provider->lastDownload(s).failed());
    this->server.mode = PriceServer::Mode::Normal;
    this->provider->update(s, false);
    ASSERT_EQ(this->server.requestCount(), 2);
    EXPECT_EQ(s->lastTime(), daysAgo(1));
    EXPECT_FALSE(this->provider->lastDownload(s).failed());
    EXPECT_TRUE(this->provider->recentlyFetched(s));

    // The service gains the day's bar; within the while nobody asks.
    this->server.daysBehind = 0;
    now += QxWebDataDownloader::kFreshFor - std::chrono::seconds(1);
    this->provider->update(s, false);
    this->provider->update(s, true);
    EXPECT_FALSE(this->provider->isUpdating(s));
    EXPECT_EQ(this->server.requestCount(), 2);
    EXPECT_EQ(s->lastTime(), daysAgo(1));

    // After it, a window asking in the background gets it.
    now += std::chrono::seconds(1);
    EXPECT_FALSE(this->provider->recentlyFetched(s));
    this->provider->update(s, true);
    ASSERT_TRUE(pumpUntil([&] { return !this->provider->isUpdating(s); }, 5));
    EXPECT_EQ(this->server.requestCount(), 3);
    EXPECT_EQ(s->lastTime(), daysAgo(0));
    EXPECT_DOUBLE_EQ(s->lastBar().close, wptest::serverClose(wxDateTime::Today()));

    // The newest bar deleted (by the quote editor, say): asked again at once.
    s->dropLastBar();
    EXPECT_FALSE(this->provider->recentlyFetched(s));
    this->provider->update(s, false);
    EXPECT_EQ(this->server.requestCount(), 4);
    EXPECT_EQ(s->lastTime(), daysAgo(0));

    // In the background: a window told of the bars as they are stored asks
    // for more, which were just brought.
    this->server.daysBehind = 1;
    MemSecurity* other = this->security("TOLD", 5);
    other->onSave = [&] { this->provider->update(other, true); };
    this->provider->update(other, true);
    ASSERT_TRUE(pumpUntil([&] { return !this->provider->isUpdating(other); }, 5));
    EXPECT_EQ(other->lastTime(), daysAgo(1));
    EXPECT_EQ(this->server.requestCount(), 5);
    EXPECT_TRUE(this->provider->recentlyFetched(other));
}

TYPED_TEST(ProviderDownload, BackgroundDownloadsRespectTheLimitAndQueueOrder)
{
    const unsigned limit = QxWebDataDownloader::maxRunningDownloads();
    ASSERT_GE(limit, 1u);
    const unsigned n = std::min(limit, 16u) * 2 + 3;
    this->server.workMs = 150;
    ChangeCounter counter;
    std::vector<MemSecurity*> securities;
    std::vector<std::string> order;
    for (unsigned i = 0; i < n; ++i) {
        MemSecurity* s = this->security("S" + std::to_string(100 + i), 2);
        securities.push_back(s);
        order.push_back(s->ticker());
        QxDataChangeReactorMgr::instance()->addPriceHistoryChangeReactor(s->id(), &counter);
    }
    for (MemSecurity* s : securities)
        this->provider->update(s, true);
    EXPECT_EQ(this->provider->numRunningDownloads(), std::min<size_t>(limit, n));
    EXPECT_EQ(this->provider->numQueuedDownloads(), n - std::min<size_t>(limit, n));
    // Running and queued alike still bring bars; a security not asked for does not.
    EXPECT_TRUE(this->provider->isUpdating(securities.front()));
    EXPECT_TRUE(this->provider->isUpdating(securities.back()));
    EXPECT_FALSE(this->provider->isDownloading(securities.back()));
    MemSecurity* other = this->security("IDLE", 2);
    EXPECT_FALSE(this->provider->isUpdating(other));

    // Asked again while running or queued: not started twice at once.
    this->provider->update(securities.front(), true);

    ASSERT_TRUE(pumpUntil(
        [&] { return this->provider->numRunningDownloads() == 0 && this->provider->numQueuedDownloads() == 0; }, 30));
    EXPECT_EQ(this->provider->started, order);
    EXPECT_FALSE(this->provider->isUpdating(securities.back()));
    EXPECT_TRUE(this->provider->limitKept);
    EXPECT_LE(unsigned(this->server.maxConcurrent()), limit);
    for (MemSecurity* s : securities) {
        SCOPED_TRACE(s->ticker());
        EXPECT_EQ(s->lastTime(), daysAgo(0));
        EXPECT_TRUE(s->savedOnMainThread);
        EXPECT_EQ(counter.counts[s->id()], 1);
        QxDataChangeReactorMgr::instance()->remPriceHistoryChangeReactor(s->id(), &counter);
    }
    EXPECT_TRUE(counter.onMain);
}

TYPED_TEST(ProviderDownload, ForegroundUpdateWaitsForARunningDownload)
{
    MemSecurity* s = this->security("WAIT", 4);
    this->server.workMs = 300;
    this->provider->update(s, true);
    ASSERT_TRUE(this->provider->isDownloading(s));
    this->provider->update(s, false);
    EXPECT_FALSE(this->provider->isDownloading(s));
    EXPECT_EQ(s->lastTime(), daysAgo(0));
    EXPECT_EQ(this->server.requestCount(), 1);
}

TYPED_TEST(ProviderDownload, NestedUpdatesDoNothing)
{
    MemSecurity* outer = this->security("OUTER", 2);
    MemSecurity* inner = this->security("INNER", 2);
    // Storing the bars reaches observers that ask for more prices.
    outer->onSave = [&] { this->provider->update(inner, false); };
    this->provider->update(outer, false);
    EXPECT_EQ(outer->lastTime(), daysAgo(0));
    EXPECT_EQ(inner->lastTime(), daysAgo(2));
    EXPECT_EQ(this->server.requestCount(), 1);
}

TYPED_TEST(ProviderDownload, WindupEndsPromptlyAndStartsNothingQueued)
{
    this->server.mode = PriceServer::Mode::Hang;
    QxHttpOptions patient;
    patient.connectTimeoutMs = 10000;
    patient.totalTimeoutMs = 60000;
    this->provider->setHttpOptions(patient);
    const unsigned limit = QxWebDataDownloader::maxRunningDownloads();
    const unsigned n = std::min(limit, 16u) + 2;
    std::vector<MemSecurity*> securities;
    for (unsigned i = 0; i < n; ++i) {
        securities.push_back(this->security("H" + std::to_string(i), 1));
        this->provider->update(securities.back(), true);
    }
    ASSERT_TRUE(pumpUntil([&] { return this->server.requestCount() == int(std::min(limit, n)); }, 5));

    const auto start = Clock::now();
    QxDataProviderRepository::instance()->addObj(this->provider.get());
    QxDataProviderRepository::instance()->windupAll();
    EXPECT_LT(secondsSince(start), 4.0);
    EXPECT_EQ(this->provider->numRunningDownloads(), 0u);
    EXPECT_EQ(this->provider->numQueuedDownloads(), 0u);

    // After wind-up nothing starts any more.
    this->server.mode = PriceServer::Mode::Normal;
    this->provider->update(securities.back(), true);
    EXPECT_EQ(this->provider->numRunningDownloads(), 0u);
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(this->server.requestCount(), int(std::min(limit, n)));
    for (MemSecurity* s : securities)
        EXPECT_EQ(s->lastTime(), daysAgo(1));
}

using GoogleDownload = DownloadFixture<QxGoogleDataDownloader>;

// Google answers are compared with the last stored bar.
TEST_F(GoogleDownload, HandlingTheSameAnswerTwiceStoresItsBarsOnce)
{
    MemSecurity* s = this->security("TWICE", 3);
    const std::string body = PriceServer::googleBody(wptest::dayFromToday(-5), wxDateTime::Today());
    this->provider->parseResponse(s, body.c_str(), body.size());
    const std::string after = snapshot(s);
    this->provider->parseResponse(s, body.c_str(), body.size());
    EXPECT_EQ(snapshot(s), after);
    EXPECT_EQ(s->saves, 1);
}

// ---------------------------------------------------------------------------

namespace {
// A Google provider that counts its live instances.
struct EntryProbe : QxGoogleDataDownloader {
    EntryProbe() : QxGoogleDataDownloader(scratchPaths()) { ++alive; }
    ~EntryProbe() override { --alive; }
    static inline int alive = 0;
};
} // namespace

TEST(ProviderEntry, RegistersUnregistersAndIgnoresOtherCommands)
{
    EntryProbe* slot = nullptr;
    QxDataProviderRepository* repo = QxDataProviderRepository::instance();

    EXPECT_TRUE(runWebProviderEntry(3, slot));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(repo->getObj(QxAtom("Google")), nullptr);

    EXPECT_TRUE(runWebProviderEntry(1, slot));
    EXPECT_TRUE(runWebProviderEntry(1, slot)); // registered once only
    EXPECT_EQ(repo->getObj(QxAtom("Google")), slot);

    // The hub reaches the provider: opening a database fills its categories.
    const wxString indexDir = slot->indexFolder().GetPath();
    {
        std::ofstream(std::string(indexDir.utf8_string()) + "/US.NASDAQ.STOCK.txt") << "AAPL\tApple\n";
    }
    QxObjectSmartPtr<MemDatabase> db(new MemDatabase);
    QxDataChangeReactorMgr::instance()->notifyDatabaseOpened(db.get());
    EXPECT_EQ(db->numCategories(), 1u);
    EXPECT_EQ(db->commits, 1); // one provider registration, one pass

    EXPECT_TRUE(runWebProviderEntry(2, slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(EntryProbe::alive, 0);
    EXPECT_EQ(repo->getObj(QxAtom("Google")), nullptr);
    QxObjectSmartPtr<MemDatabase> another(new MemDatabase);
    QxDataChangeReactorMgr::instance()->notifyDatabaseOpened(another.get());
    EXPECT_EQ(another->numCategories(), 0u);

    QxDataChangeReactorMgr::destroy();
    QxDataProviderRepository::destroy();
}
