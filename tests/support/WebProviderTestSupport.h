#pragma once
// Shared by the web provider tests: the in-memory history database (it
// announces its changes to the hub like the real one), and a price server on
// 127.0.0.1 that speaks both price protocols and can misbehave on demand.
#include "app/QxPluginLoader.h"
#include "core/QxDataReader.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxTime.h"
#include "core/QxUserNotice.h"
#include "core/platform/QxServiceAddress.h"
#include "support/MemData.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/datetime.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace wptest {

// The in-memory history database the web provider tests download into.
using TestSupport::MemCategory;
using TestSupport::MemDatabase;
using TestSupport::MemSecurity;

// ---------------------------------------------------------------------------
// Dates

// Today's date moved by days, as a wxDateTime at 00:00.
inline wxDateTime dayFromToday(int days) { return wxDateTime::Today() + wxDateSpan::Days(days); }
inline int64_t packedDay(const wxDateTime& d) { return makeTimestamp(d.GetDay(), d.GetMonth() + 1, d.GetYear()); }
inline int64_t daysAgo(int n) { return packedDay(dayFromToday(-n)); }

// Collects what the user is told while it lives (also when a failed
// assertion ends the test early).
struct Told {
    Told() { qxSetUserNoticeSink([this](const wxString& text) { texts.push_back(text); }); }
    ~Told() { qxSetUserNoticeSink(nullptr); }
    Told(const Told&) = delete;
    Told& operator=(const Told&) = delete;
    std::vector<wxString> texts;
};

// Whether a message names a result code as the program's code spells it
// ("eSqliteError"), or says no more than that one is unknown.
inline bool namesACode(const wxString& text)
{
    static const std::regex codeName("\\be[A-Z][a-z]+[A-Z][A-Za-z]*");
    return std::regex_search(text.utf8_string(), codeName) || text.Contains("UNKNOWN ERROR");
}

// ---------------------------------------------------------------------------
// The price server

inline std::string percentDecode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::map<std::string, std::string> queryParams(const std::string& query)
{
    std::map<std::string, std::string> params;
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        if (amp == std::string::npos)
            amp = query.size();
        const std::string part = query.substr(pos, amp - pos);
        const size_t eq = part.find('=');
        if (eq != std::string::npos)
            params[percentDecode(part.substr(0, eq))] = percentDecode(part.substr(eq + 1));
        pos = amp + 1;
    }
    return params;
}

// The close the server quotes for a day: 200 plus the day of the month, so
// a bar brought by the server is told apart from a stored one (100).
inline double serverClose(const wxDateTime& day) { return 200.0 + day.GetDay(); }

// Answers "/finance/getprices" (Google) and "/table.csv" (Yahoo) with the
// daily bars of the span the request asks for, up to today. How it answers
// is set by mode; in every mode it records the requests and the largest
// number it served at once.
class PriceServer {
public:
    // Huge: a body of hugeBytes; Redirect: sends every request back to
    // itself; Malformed: the service's header, then lines that are no
    // prices; Partly: the bars asked for, but the last line without its
    // volume; Thinned: the bars asked for, but every third line (the first
    // included) cut after its close (see cutDays); Emptied: the same lines
    // with their volume left empty after the last comma instead; Flawed:
    // the bars asked for with one line of each fault a line can have (see
    // flawedBody).
    enum class Mode {
        Normal, Error500, Garbage, Empty, Hang, Close, Slow, Huge, Redirect, Malformed, Partly, Thinned, Emptied,
        Flawed
    };

    PriceServer() : m_server([this](const TestSupport::HttpRequest& r) { return handle(r); }) {}

    bool start() { return m_server.start(); }
    void stop() { m_server.stop(); }
    std::string baseUrl() const { return m_server.baseUrl(); }

    std::atomic<Mode> mode{Mode::Normal};
    // Time each answer takes (Slow waits much longer).
    std::atomic<int> workMs{0};
    std::atomic<int> slowMs{3000};
    std::atomic<int> hugeBytes{4 << 20};
    // The newest day served lies this many days before today (a weekend:
    // the service has no bar of today yet).
    std::atomic<int> daysBehind{0};

    int requestCount() const { return m_server.requestCount(); }
    std::vector<TestSupport::HttpRequest> requests() const { return m_server.requests(); }
    // Tickers in the order the requests arrived.
    std::vector<std::string> tickers() const
    {
        std::vector<std::string> out;
        for (const auto& r : m_server.requests()) {
            auto p = queryParams(r.query);
            out.push_back(p.count("q") ? p["q"] : p["s"]);
        }
        return out;
    }
    // The days of the lines Thinned or Emptied cut short in its last answer.
    std::vector<int64_t> cutDays() const
    {
        std::lock_guard<std::mutex> lock(m_cutLock);
        return m_cutDays;
    }
    int maxConcurrent() const { return m_maxConcurrent.load(); }
    // Requests being answered at this moment.
    int serving() const { return m_concurrent.load(); }

    // Google's answer for the days from first to last (both included),
    // in the service's layout: a base row, then offset rows.
    static std::string googleBody(const wxDateTime& first, const wxDateTime& last,
                                  std::vector<int64_t>* cut = nullptr, bool emptied = false)
    {
        std::string body = "EXCHANGE%3DNASDAQ\nMARKET_OPEN_MINUTE=570\nMARKET_CLOSE_MINUTE=960\n"
                           "INTERVAL=86400\nCOLUMNS=DATE,CLOSE,HIGH,LOW,OPEN,VOLUME\nDATA=\n"
                           "TIMEZONE_OFFSET=-300\n";
        // 21:00 UTC: the close of a New York day.
        const long long base = (long long)first.GetTicks() + 21 * 3600;
        int k = 0;
        for (wxDateTime d = first; d <= last; d += wxDateSpan::Day(), ++k) {
            const double c = serverClose(d);
            char row[160];
            if (k == 0)
                std::snprintf(row, sizeof row, "a%lld,%.2f,%.2f,%.2f,%.2f,%d\n", base, c, c + 1, c - 1, c, 5000 + k);
            else
                std::snprintf(row, sizeof row, "%d,%.2f,%.2f,%.2f,%.2f,%d\n", k, c, c + 1, c - 1, c, 5000 + k);
            body += cutShort(row, k, d, cut, emptied);
        }
        return body;
    }

    // Yahoo's answer for the days from first to last, newest first.
    static std::string yahooBody(const wxDateTime& first, const wxDateTime& last,
                                 std::vector<int64_t>* cut = nullptr, bool emptied = false)
    {
        std::string body = "Date,Open,High,Low,Close,Volume,Adj Close\n";
        int k = 0;
        for (wxDateTime d = last; d >= first; d -= wxDateSpan::Day(), ++k) {
            const double c = serverClose(d);
            char row[160];
            std::snprintf(row, sizeof row, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%d,%.2f\n", d.GetYear(),
                          d.GetMonth() + 1, d.GetDay(), c, c + 1, c - 1, c, 7000, c);
            body += cutShort(row, k, d, cut, emptied);
        }
        return body;
    }

    // The answer for the days from first to last in either service's
    // layout, where the line of yesterday lacks its volume, the day before
    // has a negative volume, the day before that a high below its low, and
    // two lines more give four days ago a second time (closing at 999) and
    // a day a month ahead. Every other line is whole.
    static std::string flawedBody(bool google, const wxDateTime& first, const wxDateTime& last)
    {
        struct Row {
            wxDateTime day;
            double close, high, low;
            std::string volume; // empty: the line ends after its close
        };
        std::vector<Row> rows;
        const wxDateTime today = wxDateTime::Today();
        for (wxDateTime d = first; d <= last; d += wxDateSpan::Day()) {
            const double c = serverClose(d);
            auto ago = [&](int n) { return d.IsSameDate(today - wxDateSpan::Days(n)); };
            rows.push_back({d, c, ago(3) ? c - 1 : c + 1, ago(3) ? c + 1 : c - 1,
                            ago(1) ? "" : ago(2) ? "-500" : "5000"});
        }
        if (!google)
            std::reverse(rows.begin(), rows.end()); // newest first
        rows.push_back({today - wxDateSpan::Days(4), 999, 1000, 998, "5000"});
        rows.push_back({today + wxDateSpan::Days(30), 300, 301, 299, "5000"});

        std::string body = google ? "EXCHANGE%3DNASDAQ\nINTERVAL=86400\nCOLUMNS=DATE,CLOSE,HIGH,LOW,OPEN,VOLUME\n"
                                    "DATA=\nTIMEZONE_OFFSET=-300\n"
                                  : "Date,Open,High,Low,Close,Volume,Adj Close\n";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Row& r = rows[k];
            char line[200];
            const std::string volume = r.volume.empty() ? "" : "," + r.volume;
            if (google) {
                // A base row at 21:00 UTC of the first day, then days after it.
                const long long day = ((r.day - first).GetHours() + 12) / 24; // whole days across a clock change
                const std::string head = k == 0 ? "a" + std::to_string((long long)first.GetTicks() + 21 * 3600)
                                                : std::to_string(day);
                std::snprintf(line, sizeof line, "%s,%.2f,%.2f,%.2f,%.2f%s\n", head.c_str(), r.close, r.high, r.low,
                              r.close, volume.c_str());
            } else {
                std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f%s%s\n", r.day.GetYear(),
                              r.day.GetMonth() + 1, r.day.GetDay(), r.close, r.high, r.low, r.close, volume.c_str(),
                              r.volume.empty() ? "" : ",0");
            }
            body += line;
        }
        return body;
    }

private:
    // With cut, the k-th data line (from 0) of every three cut after its
    // fifth column (the day and four prices), its day noted in cut; emptied
    // keeps the comma after the fifth column, so the line ends in an empty
    // volume.
    static std::string cutShort(const std::string& row, int k, const wxDateTime& day, std::vector<int64_t>* cut,
                                bool emptied)
    {
        if (!cut || k % 3 != 0)
            return row;
        cut->push_back(packedDay(day));
        std::size_t at = 0;
        for (int commas = 0; at < row.size() && commas < 5; ++at)
            if (row[at] == ',')
                ++commas;
        return row.substr(0, emptied ? at : at - 1) + "\n";
    }

    TestSupport::HttpReply handle(const TestSupport::HttpRequest& r)
    {
        const int now = ++m_concurrent;
        int seen = m_maxConcurrent.load();
        while (now > seen && !m_maxConcurrent.compare_exchange_weak(seen, now)) {
        }
        if (workMs > 0) // a slow service: the time it takes is the point
            std::this_thread::sleep_for(std::chrono::milliseconds(workMs.load()));
        TestSupport::HttpReply reply = answer(r);
        --m_concurrent;
        return reply;
    }

    TestSupport::HttpReply answer(const TestSupport::HttpRequest& r) const
    {
        using TestSupport::HttpReply;
        switch (mode.load()) {
        case Mode::Error500: {
            // An error status with a body that would parse: still no bars.
            HttpReply reply = HttpReply::text(bodyFor(r), 500);
            return reply;
        }
        case Mode::Garbage: return HttpReply::text("<html><body>Service temporarily unavailable</body></html>\n");
        case Mode::Empty: return HttpReply::text("");
        case Mode::Hang: return HttpReply::hang();
        case Mode::Close: return HttpReply::close();
        case Mode::Slow: {
            HttpReply reply = HttpReply::text(bodyFor(r));
            reply.delayMs = slowMs;
            return reply;
        }
        case Mode::Huge: return HttpReply::text(std::string(size_t(hugeBytes.load()), '7'));
        case Mode::Redirect: return HttpReply::redirect(r.target);
        case Mode::Malformed: {
            // Each service's header, and lines of neither, dated today where
            // a day can be read.
            const long long today = (long long)wxDateTime::Today().GetTicks() + 21 * 3600;
            return HttpReply::text(r.path == "/finance/getprices"
                                       ? "EXCHANGE%3DNASDAQ\nTIMEZONE_OFFSET=-300\na" + std::to_string(today) +
                                             ",x,y\n1,,,\nyesterday\n"
                                       : "Date,Open,High,Low,Close,Volume,Adj Close\nyesterday,1,2\n12,x\n"
                                         "a1388782800,1,2\n");
        }
        case Mode::Partly: return HttpReply::text(withoutVolume(bodyFor(r)));
        case Mode::Flawed: return HttpReply::text(bodyFor(r, nullptr, true));
        case Mode::Thinned:
        case Mode::Emptied: return HttpReply::text(bodyFor(r, true));
        case Mode::Normal: break;
        }
        return HttpReply::text(bodyFor(r));
    }

    // The body with its last line cut after its fifth column: a day's
    // prices without the volume.
    static std::string withoutVolume(std::string body)
    {
        if (body.size() < 2)
            return body;
        std::size_t begin = body.rfind('\n', body.size() - 2);
        if (begin == std::string::npos)
            return body;
        ++begin;
        const std::size_t end = body.find('\n', begin);
        std::size_t cut = begin;
        for (int commas = 0; cut < end && commas < 5; ++cut)
            if (body[cut] == ',')
                ++commas;
        // cut is just past the fifth comma: drop it too.
        return body.substr(0, cut - 1) + body.substr(end);
    }

    std::string bodyFor(const TestSupport::HttpRequest& r, bool thinned = false) const
    {
        std::vector<int64_t> cut;
        std::string body = bodyFor(r, thinned ? &cut : nullptr);
        if (thinned) {
            std::lock_guard<std::mutex> lock(m_cutLock);
            m_cutDays = cut;
        }
        return body;
    }

    std::string bodyFor(const TestSupport::HttpRequest& r, std::vector<int64_t>* cut, bool flawed = false) const
    {
        auto p = queryParams(r.query);
        const wxDateTime today = wxDateTime::Today() - wxDateSpan::Days(daysBehind.load());
        if (r.path == "/finance/getprices") {
            // Answers a few days more than asked, as the service does.
            const std::string period = p["p"];
            if (period.size() < 2)
                return "";
            const int n = std::atoi(period.c_str());
            wxDateSpan span;
            switch (period.back()) {
            case 'Y': span = wxDateSpan::Years(std::min(n, 3)); break; // enough for a test
            case 'M': span = wxDateSpan::Months(n); break;
            default: span = wxDateSpan::Days(n + 3); break;
            }
            if (flawed)
                return flawedBody(true, today - span, today);
            return googleBody(today - span, today, cut, mode == Mode::Emptied);
        }
        if (r.path == "/table.csv") {
            const wxDateTime first(wxDateTime::wxDateTime_t(std::atoi(p["b"].c_str())),
                                   wxDateTime::Month(std::atoi(p["a"].c_str())), std::atoi(p["c"].c_str()));
            wxDateTime last(wxDateTime::wxDateTime_t(std::atoi(p["e"].c_str())),
                            wxDateTime::Month(std::atoi(p["d"].c_str())), std::atoi(p["f"].c_str()));
            // A history from 1970 would be long; three years show the same.
            const wxDateTime earliest = today - wxDateSpan::Years(3);
            if (flawed)
                return flawedBody(false, first < earliest ? earliest : first, last > today ? today : last);
            return yahooBody(first < earliest ? earliest : first, last > today ? today : last, cut,
                             mode == Mode::Emptied);
        }
        return "";
    }

    TestSupport::TestHttpServer m_server;
    mutable std::mutex m_cutLock;
    mutable std::vector<int64_t> m_cutDays;
    std::atomic<int> m_concurrent{0};
    std::atomic<int> m_maxConcurrent{0};
};

// A started price server that both services point at while it lives.
class ScopedPriceService : public PriceServer {
public:
    ScopedPriceService()
    {
        m_started = start();
        QxServiceAddress::set("google", baseUrl());
        QxServiceAddress::set("yahoo", baseUrl());
    }
    ~ScopedPriceService()
    {
        stop();
        QxServiceAddress::set("google", "");
        QxServiceAddress::set("yahoo", "");
    }
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

// Loads the history database's reader and both price providers with loader,
// and opens a new history database named file in a new temporary folder:
// ASSERT_NO_FATAL_FAILURE(openHistoryDatabase(loader, "hist.trddb", db)).
inline void openHistoryDatabase(QxPluginLoader& loader, const char* file, QxObjectSmartPtr<QxDatabase>& db)
{
    for (const char* name : {"trddb", "tickpuller", "barfetcher"})
        ASSERT_EQ(loader.loadPlugin(wxString(TestSupport::binDir()) + "/" + name + ".trdx"), eNoError) << name;
    QxDataReader* reader = QxDataReaderRepository::instance()->getObj(QxAtom("com.Corvane.Trendoria.trddb"));
    ASSERT_NE(reader, nullptr);
    const std::string path = TestSupport::makeTempDir("db") + "/" + file;
    int error = -1;
    db.reset(reader->openDatabase(wxString(path), wxString(), &error));
    ASSERT_TRUE(db) << error;
}

// Runs the pending events of the application until done() holds or the
// time is up, as the main loop would.
inline bool pumpUntil(const std::function<bool()>& done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    for (;;) {
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            if (app->HasPendingEvents())
                app->ProcessPendingEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the poll's interval
    }
}

} // namespace wptest
