// The HTTP layer against a server on 127.0.0.1: answers, HTTP errors,
// refused and silent servers, aborts, proxies from the environment, and
// download threads reporting back to the thread that owns their sink.
#include "core/platform/QxDownloadThread.h"
#include "core/platform/QxHttpClient.h"
#include "core/platform/QxServiceAddress.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/mstream.h>
#include <wx/thread.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

using TestSupport::HttpReply;
using TestSupport::HttpRequest;
using TestSupport::TestHttpServer;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the wall clock during a test cannot stretch or shrink the
// time bounds checked below.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Answers by path: /ok, /missing, /broken, /slow, /hang, /drop, /big.
HttpReply route(const HttpRequest& r)
{
    if (r.path == "/ok")
        return HttpReply::text("hello\n");
    if (r.path == "/missing")
        return HttpReply::text("<html>not here</html>", 404);
    if (r.path == "/broken")
        return HttpReply::text("oops", 500);
    // The 3000 ms delay is far past the 800 ms total of shortTimeouts, so the client gives up
    // before the late answer comes and the failure test expects a timeout.
    if (r.path == "/slow") {
        HttpReply reply = HttpReply::text("late");
        reply.delayMs = 3000;
        return reply;
    }
    if (r.path == "/hang")
        return HttpReply::hang();
    if (r.path == "/drop")
        return HttpReply::close();
    if (r.path == "/big")
        return HttpReply::text(std::string(100000, 'x'));
    // The body is the query without its '?', so "/echo?n=3" answers "n=3" and each download thread
    // can be matched to its own answer.
    if (r.path == "/echo")
        return HttpReply::text(r.query);
    // Redirects to itself without end; the failure test expects the client to stop with eRedirects
    // rather than follow it forever.
    if (r.path == "/loop")
        return HttpReply::redirect("/loop");
    // Any other path gets an empty 404.
    return HttpReply::text("", 404);
}

class HttpClientTest : public testing::Test {
protected:
    // Every test of the fixture stops at once when the loopback server cannot start, instead of
    // each request failing in its own way.
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // The path is appended with no separator added, so every path passed here begins with '/'.
    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // gtest builds a new fixture for every test, so each test gets its own server on its own port
    // and a request count that starts from nothing.
    TestHttpServer server{route};
};

QxHttpOptions shortTimeouts()
{
    QxHttpOptions o;
    // The total of 800 ms keeps every case of the failure test under its 2.5 s bound, with room
    // for the connect and the checks.
    o.connectTimeoutMs = 1000;
    o.totalTimeoutMs = 800;
    return o;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Records whether the variable existed and its old value before overwriting it, so the
    // destructor can restore the value or remove the variable.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, not a copy, so the name must outlive the object; every caller here
    // passes a string literal.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST_F(HttpClientTest, StatusAndBodyOfAnswers)
{
    struct Case {
        const char* path;
        long status;
        bool ok;
        const char* body;
    } cases[] = {
        {"/ok", 200, true, "hello\n"},
        {"/missing", 404, false, "<html>not here</html>"},
        {"/broken", 500, false, "oops"},
    };
    using Failure = QxHttpResponse::Failure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand so that the body check proves the call replaces the string's contents
        // rather than appending to them.
        std::string body = "stale";
        const QxHttpResponse r = QxHttpClient::get(url(c.path), body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.ok(), c.ok);
        // An HTTP error is still a completed transfer: 404 and 500 come with transport error 0 and
        // failure eStatus, and error text is set exactly when the answer is not ok.
        EXPECT_EQ(r.transportError, 0);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(r.errorText.empty(), c.ok);
        EXPECT_EQ(r.failure, c.ok ? Failure::eNone : Failure::eStatus);
    }
    // Exactly one request per case reached the server, so a failed status is not retried.
    ASSERT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST_F(HttpClientTest, StreamReceivesTheBody)
{
    wxMemoryOutputStream out;
    // The stream overload writes the whole 100000-byte body of /big into the memory stream.
    const QxHttpResponse r = QxHttpClient::get(url("/big"), out);
    ASSERT_TRUE(r.ok()) << r.errorText;
    EXPECT_EQ(out.GetLength(), 100000);
}

TEST_F(HttpClientTest, FailuresWithoutAnAnswerAreBoundedInTime)
{
    using Failure = QxHttpResponse::Failure;
    struct Case {
        std::string address;
        bool expectTimeout;
        Failure failure; // what the user is told it was
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/buildId", false,
         Failure::eUnreachable},
        {url("/hang"), true, Failure::eNoAnswer},
        {url("/slow"), true, Failure::eNoAnswer},
        {url("/drop"), false, Failure::eNoReply},
        {url("/loop"), false, Failure::eRedirects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::string body;
        const auto start = Clock::now();
        const QxHttpResponse r = QxHttpClient::get(c.address, body, shortTimeouts());
        EXPECT_LT(secondsSince(start), 2.5);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.transportError, 0);
        // Tells a timeout apart from a refused, dropped or redirect-looping transfer, which all
        // fail without timedOut.
        EXPECT_EQ(r.timedOut, c.expectTimeout);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_FALSE(r.errorText.empty());
    }
}

TEST_F(HttpClientTest, OversizedBodyFails)
{
    QxHttpOptions o;
    // With a limit of 1000 bytes against the 100000 of /big, the status 200 is still reported, but
    // the body holds at most 1000 bytes and the failure is eTooLarge.
    o.maxBodyBytes = 1000;
    std::string body;
    const QxHttpResponse r = QxHttpClient::get(url("/big"), body, o);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_LE(body.size(), 1000u);
    EXPECT_EQ(r.errorText, "response body too large");
    EXPECT_EQ(r.failure, QxHttpResponse::Failure::eTooLarge);
}

TEST_F(HttpClientTest, OnlyHttpIsSpoken)
{
    std::string body;
    // A non-HTTP scheme is refused with a transport error and writes nothing to the body.
    const QxHttpResponse r = QxHttpClient::get("file:///etc/hostname", body);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.transportError, 0);
    EXPECT_TRUE(body.empty());
}

TEST_F(HttpClientTest, AbortFlagStopsASilentTransferPromptly)
{
    std::atomic<bool> abort{false};
    QxHttpOptions o;
    // A total of 30 s, ten times the 3 s bound, so only the abort flag can end the transfer in
    // time.
    o.totalTimeoutMs = 30000;
    o.abortFlag = &abort;
    // Aborted once the request has reached the server and the transfer waits.
    std::thread setter([&] {
        // The setter waits at most 20 s for the request, then sets the flag anyway, so it always
        // ends and the join below returns.
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (server.requestCount() < 1 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the poll's interval
        abort = true;
    });
    std::string body;
    const auto start = Clock::now();
    const QxHttpResponse r = QxHttpClient::get(url("/hang"), body, o);
    // Joined before the checks, so the thread never outlives the flag and the server it reads.
    setter.join();
    EXPECT_LT(secondsSince(start), 3.0);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.failure, QxHttpResponse::Failure::eAborted);
    // An abort is reported as aborted only, not as a timeout.
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.ok());
}

TEST_F(HttpClientTest, ProxyInTheEnvironmentNeverCapturesLoopback)
{
    // A proxy that does not exist: any request sent through it would fail.
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort());
    // The lower- and upper-case proxy variables and ALL_PROXY all point at a closed port, and
    // no_proxy names an unrelated host, so loopback is not exempted through no_proxy; the request
    // can only succeed if the client does not use the proxy for loopback.
    ScopedEnv a("http_proxy", deadProxy), b("HTTP_PROXY", deadProxy), c("ALL_PROXY", deadProxy),
        d("no_proxy", "example.invalid");
    std::string body;
    const QxHttpResponse r = QxHttpClient::get(url("/ok"), body, shortTimeouts());
    EXPECT_TRUE(r.ok()) << r.errorText;
    EXPECT_EQ(body, "hello\n");
    std::string viaLocalhost;
    // The same holds when loopback is reached by the name localhost rather than by address.
    const QxHttpResponse r2 = QxHttpClient::get(
        "http://localhost:" + std::to_string(server.port()) + "/ok", viaLocalhost, shortTimeouts());
    EXPECT_TRUE(r2.ok()) << r2.errorText;
}

TEST(HttpClient, PercentEncodesQueryValues)
{
    // Letters, digits and "-_.~" pass through; every other byte becomes '%' and two upper-case hex
    // digits, each byte of a multi-byte sequence on its own; a space becomes %20 and '+' becomes
    // %2B; empty stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"IBM", "IBM"},
        {"BRK.B", "BRK.B"},
        {"^GSPC", "%5EGSPC"},
        {"NSE:TATA MOTORS", "NSE%3ATATA%20MOTORS"},
        {"a&b=c/d?e#f+g", "a%26b%3Dc%2Fd%3Fe%23f%2Bg"},
        {"-_.~", "-_.~"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QxHttpClient::percentEncode(c.first), c.second) << c.first;
}

TEST(ServiceAddress, SetBeatsEnvironmentBeatsBuiltIn)
{
    // With neither a set address nor an environment variable, the built-in address is returned
    // without its trailing slash.
    EXPECT_EQ(QxServiceAddress::get("test-svc", "https://example.invalid/"),
              "https://example.invalid");
    {
        // The variable name is "TRENDORIA_URL_" followed by the service name in upper case with
        // '-' turned into '_'; its trailing slash is trimmed too.
        ScopedEnv env("TRENDORIA_URL_TEST_SVC", "http://127.0.0.1:1/");
        EXPECT_EQ(QxServiceAddress::get("test-svc", "https://example.invalid"),
                  "http://127.0.0.1:1");
        QxServiceAddress::set("test-svc", "http://127.0.0.1:2");
        EXPECT_EQ(QxServiceAddress::get("test-svc", "https://example.invalid"),
                  "http://127.0.0.1:2");
        // Setting an empty address clears the override and falls back to the environment.
        QxServiceAddress::set("test-svc", "");
        EXPECT_EQ(QxServiceAddress::get("test-svc", "https://example.invalid"),
                  "http://127.0.0.1:1");
    }
    // Joining leaves exactly one slash between base and path, whatever slashes either side brings.
    EXPECT_EQ(QxServiceAddress::join("http://h", "/buildId"), "http://h/buildId");
    EXPECT_EQ(QxServiceAddress::join("http://h/", "buildId"), "http://h/buildId");
    EXPECT_EQ(QxServiceAddress::join("http://h//", "/a/b"), "http://h/a/b");
}

// Download threads: each posts one completion to the sink; the sink's owner
// (this test's thread standing in for the GUI thread) handles it when it
// processes its pending events.
namespace {

class Collector : public wxEvtHandler {
public:
    // Results are keyed by download id, so a second completion with the same id would overwrite
    // the first.
    Collector() { Bind(QX_EVT_DOWNLOAD_COMPLETE, &Collector::onDone, this); }

    void onDone(QxDownloadEvent& e)
    {
        Result r;
        r.status = e.httpStatus();
        r.ok = e.succeeded();
        r.aborted = e.aborted();
        r.body = e.body();
        // The tests expect true, which shows the completion reached the handler as a queued event
        // dispatched by the owner, not as a call from the download thread.
        r.onMainThread = wxThread::IsMain();
        results[e.downloadId()] = r;
    }

    // Dispatches queued events, as the main loop would, until n results
    // arrived or the time is up.
    bool waitFor(size_t n, double seconds)
    {
        const auto start = Clock::now();
        for (;;) {
            // The application object is dereferenced unchecked, so one must exist while the test
            // runs.
            wxAppConsole* app = wxAppConsole::GetInstance();
            // Events are dispatched before the count is checked, so a completion that arrives just
            // at the deadline still counts.
            if (app->HasPendingEvents())
                app->ProcessPendingEvents();
            if (results.size() >= n || secondsSince(start) >= seconds)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the poll's interval
        }
        return results.size() >= n;
    }

    struct Result {
        // -1 marks a result whose status was never filled in.
        long status = -1;
        bool ok = false;
        bool aborted = false;
        bool onMainThread = false;
        std::string body;
    };
    std::map<int, Result> results;
};

} // namespace

TEST_F(HttpClientTest, DownloadThreadsReportIdAndStatusToTheSinkOwner)
{
    Collector sink;
    const std::map<int, std::string> paths = {
        {1, "/echo?n=1"}, {2, "/missing"}, {3, "/echo?n=3"}, {4, "/broken"}, {5, "/echo?n=5"}};
    std::vector<QxDownloadThread*> threads;
    for (const auto& p : paths) {
        // Each thread gets the sink, its id and its address; the test keeps ownership and deletes
        // each thread only after Wait.
        auto* t = new QxDownloadThread(&sink, p.first, url(p.second));
        ASSERT_TRUE(t->start());
        threads.push_back(t);
    }
    // All five completions must arrive within 10 s before any thread is joined.
    ASSERT_TRUE(sink.waitFor(paths.size(), 10));
    for (auto* t : threads) {
        t->Wait();
        delete t;
    }
    ASSERT_EQ(sink.results.size(), paths.size());
    for (const auto& [id, r] : sink.results) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(r.onMainThread);
        EXPECT_FALSE(r.aborted);
        // Ids 2 and 4 carry their HTTP errors; the others echo "n=" and their own id, which shows
        // that each completion carries its own id, status and body.
        if (id == 2) {
            EXPECT_EQ(r.status, 404);
            EXPECT_FALSE(r.ok);
        } else if (id == 4) {
            EXPECT_EQ(r.status, 500);
            EXPECT_FALSE(r.ok);
        } else {
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(r.body, "n=" + std::to_string(id));
        }
    }
}

TEST_F(HttpClientTest, AbortedDownloadsWindUpPromptly)
{
    Collector sink;
    QxHttpOptions o;
    // A total of 60 s, so only the abort can wind the downloads up within the 3 s bound.
    o.totalTimeoutMs = 60000;
    std::vector<QxDownloadThread*> threads;
    for (int id = 1; id <= 3; ++id) {
        auto* t = new QxDownloadThread(&sink, id, url("/hang"), o);
        ASSERT_TRUE(t->start());
        threads.push_back(t);
    }
    // Let the requests reach the server before winding up.
    const auto until = Clock::now() + std::chrono::seconds(5);
    // Waits up to 5 s until all three requests reach the server, so the abort hits transfers in
    // progress rather than ones still connecting.
    while (server.requestCount() < 3 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the poll's interval
    ASSERT_EQ(server.requestCount(), 3);

    const auto start = Clock::now();
    // All threads are told to abort before any is waited on, so their wind-downs overlap and the
    // bound measures them together.
    for (auto* t : threads)
        t->abort();
    for (auto* t : threads) {
        t->Wait();
        delete t;
    }
    EXPECT_LT(secondsSince(start), 3.0);
    // Aborted downloads still post their completion, each marked aborted and not ok.
    ASSERT_TRUE(sink.waitFor(3, 2));
    for (const auto& [id, r] : sink.results) {
        EXPECT_TRUE(r.aborted) << id;
        EXPECT_FALSE(r.ok) << id;
    }
}
