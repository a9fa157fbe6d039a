// The memory the four files a user's own work makes large take while they
// are read, per byte of the file: the portfolio file and the watchlist file
// as the Portfolio & Watchlist window reads them (into the portfolio book),
// the alert file as the alert manager reads it at start, and an idea-finder
// parameter file as the dialog's Load reads it (each symbol once, found in
// the database as it is read, a row for each one found). Each at two
// shapes:
//
//  - densest: one element of eight bytes after another ("<abcde/>", as
//    dense as the readers take), elements none of the readers takes, which
//    the three files of the program's own keep to write back; for the
//    parameter file, symbols of twenty bytes, each another one no database
//    holds. Files of 16 MB.
//  - own: files as the program writes them: portfolios of positions of
//    three transactions, a watchlist of items, price alerts of securities
//    with their alerts, a parameter file of symbols, all of securities of
//    the database, 100,000 of them.
//
// and four more: a portfolio file of 100,000 portfolios without positions
// as dense as the reader takes them ("<portfolio name="a"/>"), a watchlist
// file of 100,000 watchlists without items alike;
// an alert file whose one setting holds securities of eight bytes that no
// database holds, which the alert manager keeps to write back
// (unresolved_densest); and the own alert file with the securities of
// another database (unresolved_own).
//
// What is measured is every byte the program allocates (malloc, new, the
// parser's and the toolkit's alike), counted by replacing the allocator's
// entry points: "peak_per_byte" is the most held at once while the file is
// read, above what was held before, over the file's size; "held_per_byte"
// what the reading leaves held (the model, and the copy of the file kept
// to tell another program's changes). Baseline ("x_tree"): the toolkit's
// tree of the same file, read by the program's own bounded reader, which
// is what the readers built before they read as events: peak_per_byte
// over its peak per byte. The goal is a peak of at most 8 bytes per byte.
// Needs a display (run under xvfb-run): the toolkit is started.
#include "core/QxCurrentDatabase.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "core/portfolio/QxPortfolioBook.h"
#include "core/trading/QxAlertMgr.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "core/trading/QxIdeaFinderSymbolList.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "bench/BenchMemDatabase.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---- every allocation counted: the allocator's entry points replaced by
// ones that count what they hand out and take back.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<long long> g_held{0};
std::atomic<long long> g_peak{0};

void counted(long long bytes)
{
    const long long now = g_held += bytes;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

long long sizeOf(void* p) { return p ? static_cast<long long>(malloc_usable_size(p)) : 0; }

} // namespace

extern "C" {
void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    counted(sizeOf(p));
    return p;
}
void free(void* p)
{
    if (!p)
        return;
    g_held -= sizeOf(p);
    __libc_free(p);
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    counted(sizeOf(p));
    return p;
}
void* realloc(void* old, size_t n)
{
    const long long before = sizeOf(old);
    void* p = __libc_realloc(old, n);
    if (p)
        counted(sizeOf(p) - before);
    else if (old && n == 0)
        g_held -= before;
    return p;
}
void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    counted(sizeOf(p));
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n)
{
    void* p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t n) { return memalign(4096, n); }
}

namespace {

constexpr size_t kDenseBytes = 16u << 20;
constexpr unsigned kSecurities = 100000;

wxString runFolder()
{
    static const wxString folder = [] {
        std::string pattern = (wxFileName::GetTempDir() + "/trendoria-memory-XXXXXX").utf8_string();
        return ::mkdtemp(pattern.data()) ? wxString::FromUTF8(pattern) : wxString();
    }();
    return folder;
}

wxString scratch(const char* name) { return runFolder() + "/" + name; }

// The securities "|US.NYSE.STOCK|S0000000" and on, found in constant time.
QxDatabase* database()
{
    static benchmem::Database* db = [] {
        auto* made = new benchmem::Database(kSecurities);
        made->addRef();
        return made;
    }();
    return db;
}

std::string ticker(size_t i)
{
    char text[16];
    std::snprintf(text, sizeof text, "S%07u", static_cast<unsigned>(i % kSecurities));
    return text;
}

std::string key(size_t i) { return "|US.NYSE.STOCK|" + ticker(i); }

bool writeText(const wxString& path, const std::string& text)
{
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Elements of eight bytes, up to about bytes, between the root's tags.
std::string densest(const char* open, const char* close, size_t bytes)
{
    std::string text = open;
    while (text.size() + 8 < bytes)
        text += "<abcde/>";
    return text + close;
}

struct Shape {
    const char* name;
    std::function<std::string()> text;
    wxString path;
    // Reads the file as the program does; what it made lives until release.
    std::function<void()> read;
    std::function<void()> release;
};

std::unique_ptr<QxPortfolioBook> g_book;
std::vector<QxIdeaFinderSymbolList::Row> g_rows;

void readBook() { (g_book = std::make_unique<QxPortfolioBook>(scratch("portfolios.xml"), scratch("watchlists.xml")))->load(database()); }

void readIdeas()
{
    QxIdeaFinderParams params;
    QxIdeaFinderSymbolResolver resolver(database(), false);
    QxResolvedSymbol found;
    (void)readIdeaFinderParams(
        scratch("ideas.xml"), wxDateTime(5, wxDateTime::Jun, 2024), params,
        [&](const QxIdeaFinderSymbol& symbol) {
            if (resolver.resolve(symbol, found))
                g_rows.push_back({found.id, found.ticker.utf8_string(), found.name.utf8_string(), found.fileBytes});
            return true;
        },
        true);
}

std::vector<Shape>& shapes()
{
    static std::vector<Shape> all = [] {
        std::vector<Shape> s;
        const auto releaseBook = [] { g_book.reset(); };
        const auto clearPortfolios = [] { wxRemoveFile(scratch("portfolios.xml")); };
        s.push_back({"portfolio_file/densest",
                     [] { return densest("<portfolios>", "</portfolios>", kDenseBytes); }, scratch("portfolios.xml"),
                     readBook, releaseBook});
        s.push_back({"portfolio_file/own",
                     [] {
                         std::string t = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<portfolios>";
                         for (size_t i = 0; i < 20000; ++i) {
                             t += "\n  <portfolio name=\"Portfolio" + std::to_string(i + 1) + "\">";
                             for (size_t p = 0; p < 2; ++p) {
                                 t += "\n    <position security=\"" + key(i * 2 + p) + "\">";
                                 for (int k = 0; k < 3; ++k)
                                     t += "\n      <transaction price=\"12.5000\" time=\"2024010" +
                                          std::to_string(k + 1) +
                                          "000000000\" quantity=\"100.0000\" load=\"9.9900\"/>";
                                 t += "\n    </position>";
                             }
                             t += "\n  </portfolio>";
                         }
                         return t + "\n</portfolios>\n";
                     },
                     scratch("portfolios.xml"), readBook, releaseBook});
        s.push_back({"portfolio_file/empty_portfolios",
                     [] {
                         std::string t = "<portfolios>";
                         for (size_t i = 0; i < 100000; ++i)
                             t += "<portfolio name=\"a\"/>";
                         return t + "</portfolios>";
                     },
                     scratch("portfolios.xml"), readBook, releaseBook});
        s.push_back({"watchlist_file/densest",
                     [] { return densest("<watchlists>", "</watchlists>", kDenseBytes); }, scratch("watchlists.xml"),
                     [clearPortfolios] {
                         clearPortfolios();
                         readBook();
                     },
                     releaseBook});
        s.push_back({"watchlist_file/empty_watchlists",
                     [] {
                         std::string t = "<watchlists>";
                         for (size_t i = 0; i < 100000; ++i)
                             t += "<watchlist name=\"a\"/>";
                         return t + "</watchlists>";
                     },
                     scratch("watchlists.xml"),
                     [clearPortfolios] {
                         clearPortfolios();
                         readBook();
                     },
                     releaseBook});
        s.push_back({"watchlist_file/own",
                     [] {
                         std::string t = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<watchlists>\n  <watchlist "
                                         "name=\"Watchlist1\">";
                         for (size_t i = 0; i < kSecurities; ++i)
                             t += "\n    <watchitem security=\"" + key(i) +
                                  "\" time=\"20240102000000000\" price=\"12.5000\"/>";
                         return t + "\n  </watchlist>\n</watchlists>\n";
                     },
                     scratch("watchlists.xml"),
                     [clearPortfolios] {
                         clearPortfolios();
                         readBook();
                     },
                     releaseBook});
        const auto readAlerts = [] { (void)QxAlertMgr::get(); };
        const auto releaseAlerts = [] { QxAlertMgr::destroy(); };
        s.push_back({"alert_file/densest",
                     [] { return densest("<AlertSettings>", "</AlertSettings>", kDenseBytes); },
                     QxAlertMgr::filePath(), readAlerts, releaseAlerts});
        // Price alerts as the program writes them, of 20,000 securities
        // named by keyOf, each with three alerts.
        const auto ownAlerts = [](std::string (*keyOf)(size_t)) {
            std::string t = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AlertSettings>";
            for (size_t i = 0; i < 20000; ++i) {
                t += "\n  <AlertSetting Type=\"9\" PriceOfInterest=\"" + std::to_string(i + 1) +
                     ".5\">\n    <Security Name=\"" + keyOf(i) + "\" LastEvaluationTime=\"20240105000000000\">";
                for (int a = 1; a <= 3; ++a)
                    t += "\n      <Alert TimeStamp=\"2024010" + std::to_string(a) + "000000000\" Status=\"1\"/>";
                t += "\n    </Security>\n  </AlertSetting>";
            }
            return t + "\n</AlertSettings>\n";
        };
        s.push_back({"alert_file/own", [ownAlerts] { return ownAlerts(key); }, QxAlertMgr::filePath(), readAlerts,
                     releaseAlerts});
        s.push_back({"alert_file/unresolved_densest",
                     [] {
                         return densest("<AlertSettings><AlertSetting Type=\"9\" PriceOfInterest=\"1\">",
                                        "</AlertSetting></AlertSettings>", kDenseBytes);
                     },
                     QxAlertMgr::filePath(), readAlerts, releaseAlerts});
        // The same of securities no database holds: kept to be written back.
        s.push_back({"alert_file/unresolved_own",
                     [ownAlerts] { return ownAlerts([](size_t i) { return "|US.NASDAQ.STOCK|" + ticker(i); }); },
                     QxAlertMgr::filePath(), readAlerts, releaseAlerts});
        const auto releaseRows = [] { std::vector<QxIdeaFinderSymbolList::Row>().swap(g_rows); };
        const char* head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrendoriaIdeaFinder Version=\"1\">\n  <Data "
                           "System=\"S\" LookFor=\"1\" From=\"20\" Till=\"5\" Periodicity=\"86400\">\n    <Symbols>";
        s.push_back({"idea_finder_params/densest",
                     [head] {
                         std::string t = head;
                         for (size_t i = 0; t.size() + 64 < kDenseBytes; ++i)
                             t += "<S Symbol=\"" + std::to_string(100000 + i % 900000) + "\"/>";
                         return t + "</Symbols></Data></TrendoriaIdeaFinder>\n";
                     },
                     scratch("ideas.xml"), readIdeas, releaseRows});
        s.push_back({"idea_finder_params/own",
                     [head] {
                         std::string t = head;
                         for (size_t i = 0; i < kSecurities; ++i)
                             t += "\n      <Symbol Category=\"US.NYSE.STOCK\" DataProvider=\"\" Symbol=\"" +
                                  ticker(i) + "\"/>";
                         return t + "\n    </Symbols>\n  </Data>\n</TrendoriaIdeaFinder>\n";
                     },
                     scratch("ideas.xml"), readIdeas, releaseRows});
        return s;
    }();
    return all;
}

void run(benchmark::State& state, Shape& shape)
{
    const std::string text = shape.text();
    if (!writeText(shape.path, text)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const double bytes = static_cast<double>(text.size());
    double peak = 0, held = 0, treePeak = 0;
    for (auto _ : state) {
        const long long before = g_held.load();
        g_peak = before;
        shape.read();
        peak = static_cast<double>(g_peak.load() - before);
        held = static_cast<double>(g_held.load() - before);
        state.PauseTiming();
        shape.release();
        // The baseline: the tree of the same file, read within the same limits.
        const long long beforeTree = g_held.load();
        g_peak = beforeTree;
        {
            wxXmlDocument doc;
            wxString why;
            (void)qxLoadXmlFile(shape.path, doc, QxXmlLimits{64u << 20, 32}, wxString(), &why);
        }
        treePeak = static_cast<double>(g_peak.load() - beforeTree);
        // The file the reading may have written or moved aside is put back.
        (void)writeText(shape.path, text);
        state.ResumeTiming();
    }
    state.counters["file_mb"] = bytes / (1 << 20);
    state.counters["peak_per_byte"] = peak / bytes;
    state.counters["held_per_byte"] = held / bytes;
    state.counters["tree_per_byte"] = treePeak / bytes;
    state.counters["x_tree"] = treePeak > 0 ? peak / treePeak : 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (runFolder().empty()) {
        std::fprintf(stderr, "no folder for the files could be made\n");
        return 1;
    }
    // A private home: the alert file is looked for there.
    const wxString home = scratch("home");
    wxFileName::Mkdir(home, 0777, wxPATH_MKDIR_FULL);
    setenv("HOME", home.utf8_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").utf8_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").utf8_str(), 1);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the toolkit could not start (run under xvfb-run)\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    qxSetUserNoticeSink([](const wxString& text) { std::fprintf(stderr, "told: %s\n", text.utf8_str().data()); });
    wxFileName::Mkdir(wxFileName(QxAlertMgr::filePath()).GetPath(), 0777, wxPATH_MKDIR_FULL);
    qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase>(database()));
    for (Shape& shape : shapes())
        benchmark::RegisterBenchmark((std::string("BM_Memory/") + shape.name).c_str(),
                                     [&shape](benchmark::State& state) { run(state, shape); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    shapes().clear();
    QxAlertMgr::destroy();
    QxTradingSystemMgr::destroy();
    qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase>());
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(runFolder(), wxPATH_RMDIR_RECURSIVE);
    return 0;
}
