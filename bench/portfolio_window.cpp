// The Portfolio & Watchlist window opened over many portfolios, and over a
// watchlist of many items, as the menu command opens it: from the frame
// being made to a settled window (shown, its lists and the details shown
// filled, its idle work done, no event waiting). The files are written once
// for each size; the frame is closed outside the timer. Each runs over the
// in-memory database of 100,000 securities (.../memory, where a security
// is found in constant time) and over a history database file of the same
// securities as the trddb plug-in keeps it (.../file, 65,535 to a
// category, the first 1,000 with prices; see BenchTrddbDatabase.h).
//
//  - Portfolios/n: n portfolios, each holding one position in one of 100
//    securities (so CONSOLIDATED shows 100 positions), and no watchlist.
//  - Watchlist/n: one portfolio, and one watchlist of n securities, which
//    the window shows as it opens.
//  - AddPortfolio/n, SetWatchItem/n: one change in the window open over n
//    portfolios (Add Portfolio, up to its name editor closed on the name
//    it offers), or over a watchlist of n items (a watch item set), from
//    the command to the window settled again with the file written. Baseline ("x_write"): making the file's text and writing it
//    where it belongs, as a plain program would, with no check.
//
// Baseline ("x_window_and_values"): what opening the window cannot avoid:
// opening it over empty files, settled the same way, plus reading the two
// files into the portfolio book with every security resolved and computing,
// without a window, the texts of every row the window shows (the portfolio
// list, CONSOLIDATED's positions and lots, the watchlist). The ratio stays
// flat from 1,000 to 100,000 when the window adds to that work no more than
// a constant factor; "load_ms" is the reading alone. Also "shown_ms": from the frame being made until
// it is on the screen with the loop answering, and "max_gap_ms", the longest
// time the loop left a repeating 10 ms timer waiting while the window filled.
// Large files are read behind the open window: "shown_ms" then comes before
// the read ends, and the time to settled includes it. Of such a read,
// "handover_ms": from the worker's end until the window lists what it read,
// and "max_event_ms", the longest the loop was held by one event (or one
// round of idle work) from the frame being made to settled: what the user
// waits for the window to answer at worst.
// Needs a display (xvfb-run).
#include "app/QxApplication.h"
#include "bench/Baseline.h"
#include "bench/BenchGui.h"
#include "bench/BenchMemDatabase.h"
#include "bench/BenchTrddbDatabase.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"

#include <wx/xml/xml.h>
#include "core/ArtProvider.h"
#include "core/portfolio/QxPortfolioBook.h"
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/portfolio/QxPortfolioPriceFeed.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "securities/QxPortfolioView.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using benchmem::database;

// The database a benchmark runs over: 0 the in-memory one, 1 the file.
enum Db { kMemory = 0, kFile = 1 };

QxObjectSmartPtr<QxDatabase>& fileDatabase()
{
    static QxObjectSmartPtr<QxDatabase> db;
    return db;
}

std::string& fileDatabaseDir()
{
    static std::string dir;
    return dir;
}

// Makes db the program's database.
void useDatabase(Db db)
{
    qxSetCurrentDatabase(db == kFile ? fileDatabase() : QxObjectSmartPtr<QxDatabase>(database().get()));
}

const char* dbName(Db db) { return db == kFile ? "file" : "memory"; }

Db currentDb = kMemory;

std::string keyOf(unsigned id)
{
    if (currentDb == kFile)
        return benchtrddb::keyOf(id);
    char key[64];
    std::snprintf(key, sizeof key, "|US.NYSE.STOCK|S%07u", id);
    return key;
}

std::string& scratch()
{
    static std::string dir;
    return dir;
}

std::string fullPath(const char* which) { return scratch() + "/full-" + dbName(currentDb) + "-" + which; }
std::string emptyPath(const char* which) { return scratch() + "/empty-" + which; }

// Puts the full files (or the empty ones) where the window reads them.
void placeFiles(bool full)
{
    for (const auto& [which, target] : {std::make_pair("portfolios.xml", qxPortfoliosFilePath()),
                                        std::make_pair("watchlists.xml", qxWatchlistsFilePath())}) {
        const std::string path = target.utf8_string();
        unlink(path.c_str());
        if (link((full ? fullPath(which) : emptyPath(which)).c_str(), path.c_str()) != 0)
            std::perror("link");
    }
}

void writeFiles(int portfolios, int watchItems)
{
    std::ofstream(emptyPath("portfolios.xml")) << "<portfolios/>";
    std::ofstream(emptyPath("watchlists.xml")) << "<watchlists/>";
    std::ofstream p(fullPath("portfolios.xml"));
    p << "<portfolios>";
    for (int i = 1; i <= portfolios; ++i)
        p << "<portfolio name=\"Portfolio " << i << "\"><position security=\"" << keyOf(1 + i % 100)
          << "\"><transaction price=\"" << 90 + i % 13 << ".5\" time=\"20240102000000000\" quantity=\""
          << 1 + i % 50 << "\" load=\"0\"/></position></portfolio>";
    p << "</portfolios>";
    std::ofstream w(fullPath("watchlists.xml"));
    w << "<watchlists>";
    if (watchItems > 0) {
        w << "<watchlist name=\"Everything\">";
        for (int i = 1; i <= watchItems; ++i)
            w << "<watchitem security=\"" << keyOf(static_cast<unsigned>(i)) << "\" time=\"20240102000000000\" price=\""
              << 50 + i % 89 << ".25\"/>";
        w << "</watchlist>";
    }
    w << "</watchlists>";
}

// Runs the loop until nothing is waiting and idle processing wants no more,
// or a few minutes pass; false when it gave up.
bool settle(double* gapMs = nullptr, double* maxEventMs = nullptr)
{
    return benchSettle([] { return true; }, std::chrono::minutes(5), gapMs, maxEventMs);
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void runOpening(benchmark::State& state, int portfolios, int watchItems)
{
    useDatabase(currentDb);
    writeFiles(portfolios, watchItems);
    Baseline baseline("window_and_values");
    double shownMs = 0;
    double gapMs = 0;
    double loadMs = 0;
    double handoverMs = 0;
    double maxEventMs = 0;
    int failures = 0;
    for (auto _ : state) {
        QxPortfolioManagerFrame* frame = nullptr;
        placeFiles(true);
        baseline.measured([&] {
            const auto start = Clock::now();
            frame = QxPortfolioManagerFrame::showFrame();
            // Shown: the first iteration of the loop after the frame is up.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                while (loop->Pending() && msSince(start) < 60000)
                    loop->Dispatch();
            shownMs += msSince(start);
            // Large files are read behind the open window.
            QxPortfolioView* view = frame->view();
            // The loop is looked at between its turns: the end of the read
            // is seen within a turn of it.
            Clock::time_point readEnd{}, listed{};
            const bool loaded = benchSettle([view] { return !view->loading(); }, std::chrono::minutes(5), &gapMs,
                                            &maxEventMs, [&] {
                                                if (readEnd == Clock::time_point{} && view->readDone())
                                                    readEnd = Clock::now();
                                                if (listed == Clock::time_point{} && !view->loading())
                                                    listed = Clock::now();
                                            });
            failures += loaded ? 0 : 1;
            if (readEnd != Clock::time_point{} && listed != Clock::time_point{})
                handoverMs += std::chrono::duration<double, std::milli>(listed - readEnd).count();
            if (watchItems > 0 && !view->book().watchlists().empty())
                view->showWatchlist(view->book().watchlists().begin()->first);
            failures += settle(&gapMs, &maxEventMs) ? 0 : 1;
        });
        state.PauseTiming();
        frame->Destroy();
        settle();
        placeFiles(false);
        state.ResumeTiming();
        baseline.baseline(state, [&] {
            frame = QxPortfolioManagerFrame::showFrame();
            failures += settle() ? 0 : 1;
        });
        state.PauseTiming();
        frame->Destroy();
        settle();
        state.ResumeTiming();
        baseline.baseline(state, [&] {
            const auto start = Clock::now();
            QxPortfolioBook book(wxString::FromUTF8(fullPath("portfolios.xml")),
                                 wxString::FromUTF8(fullPath("watchlists.xml")));
            book.load(qxCurrentDatabase());
            loadMs += msSince(start);
            QxPortfolioPriceFeed feed([](const std::string&) {});
            auto closesOf = [&feed](QxSecurity* security) { return feed.closesOf(security); };
            size_t characters = 0;
            for (const auto& entry : book.portfolios())
                characters += qxPortfolioListTexts(*entry.second, closesOf)[1].size();
            characters += qxPortfolioListTexts(book.consolidated(), closesOf)[1].size();
            for (const auto& [key, position] : book.consolidated().positions()) {
                const QxCloses closes = feed.closesOf(position.security());
                characters += qxPositionRowTexts(position, closes)[7].size();
                for (size_t i = 0; i < position.transactions().size(); ++i)
                    characters += qxLotRowTexts(position.transactions()[i], position.openQuantityOf(i), closes)[7].size();
            }
            for (const auto& entry : book.watchlists())
                for (const auto& [key, item] : entry.second->items()) {
                    QxWatchTexts texts;
                    qxWatchRowTexts(item, feed.closesOf(item.security.get()), texts);
                    characters += texts[6].size();
                }
            benchmark::DoNotOptimize(characters);
        });
    }
    if (failures)
        state.SkipWithError("the window did not settle");
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["shown_ms"] = shownMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["max_gap_ms"] = gapMs;
    state.counters["handover_ms"] = handoverMs / n;
    state.counters["max_event_ms"] = maxEventMs;
    state.counters["rows"] = portfolios + watchItems;
    baseline.reportTime(state);
}

// One change in the window open over the files: add is the command (on the
// view), done whether the window shows it.
template <class Add, class Done>
void runChange(benchmark::State& state, int portfolios, int watchItems, Add&& add, Done&& done)
{
    useDatabase(currentDb);
    writeFiles(portfolios, watchItems);
    Baseline baseline("write");
    double gapMs = 0;
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        placeFiles(true);
        QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
        QxPortfolioView* view = frame->view();
        failures += benchSettle([view] { return !view->loading(); }, std::chrono::minutes(5)) ? 0 : 1;
        if (watchItems > 0 && !view->book().watchlists().empty())
            view->showWatchlist(view->book().watchlists().begin()->first);
        failures += settle() ? 0 : 1;
        state.ResumeTiming();
        baseline.measured([&] {
            add(view);
            failures += benchSettle([&] { return done(view); }, std::chrono::minutes(5), &gapMs) ? 0 : 1;
        });
        std::vector<const QxPortfolio*> lists;
        for (const auto& entry : view->book().portfolios())
            lists.push_back(entry.second.get());
        std::vector<const QxWatchlist*> watchlists;
        for (const auto& entry : view->book().watchlists())
            watchlists.push_back(entry.second.get());
        baseline.baseline(state, [&] {
            wxXmlDocument doc;
            auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, watchItems > 0 ? "watchlists" : "portfolios");
            doc.SetRoot(root);
            QxXmlAppender children(root);
            if (watchItems > 0)
                for (const QxWatchlist* w : watchlists)
                    children.addChild(w->toXml(nullptr));
            else
                for (const QxPortfolio* p : lists)
                    children.addChild(p->toXml(nullptr));
            if (!qxSaveBytesFile(qxXmlText(doc, 2), wxString::FromUTF8(scratch() + "/plain.xml")))
                ++failures;
        });
        state.PauseTiming();
        frame->Destroy();
        settle();
        state.ResumeTiming();
    }
    if (failures)
        state.SkipWithError("the window did not settle");
    state.counters["max_gap_ms"] = gapMs;
    state.counters["rows"] = portfolios + watchItems;
    baseline.reportTime(state);
}

Db dbOf(const benchmark::State& state) { return static_cast<Db>(state.range(1)); }

void BM_Portfolios(benchmark::State& state)
{
    currentDb = dbOf(state);
    runOpening(state, static_cast<int>(state.range(0)), 0);
}
void BM_Watchlist(benchmark::State& state)
{
    currentDb = dbOf(state);
    runOpening(state, 1, static_cast<int>(state.range(0)));
}
// Ends the name editor of the list as Enter does, its name as offered;
// false while there is none.
bool acceptOfferedName(wxListCtrl* list)
{
    wxTextCtrl* edit = list->GetEditControl();
    if (!edit)
        return false;
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(key);
    return true;
}

void BM_AddPortfolio(benchmark::State& state)
{
    currentDb = dbOf(state);
    const int n = static_cast<int>(state.range(0));
    // Up to the new portfolio's name editor closed on the name it offers,
    // as a user who takes it presses Enter.
    runChange(
        state, n, 0,
        [](QxPortfolioView* view) {
            view->addPortfolio();
            benchSettle([view] { return acceptOfferedName(view->portfolioList()); }, std::chrono::minutes(1));
        },
        [n](QxPortfolioView* view) {
            return view->book().portfolios().size() == size_t(n) + 1 && view->book().portfoliosSaved() &&
                   !view->portfolioList()->GetEditControl();
        });
}
void BM_SetWatchItem(benchmark::State& state)
{
    currentDb = dbOf(state);
    const int n = static_cast<int>(state.range(0));
    runChange(
        state, 1, n,
        [](QxPortfolioView* view) {
            // The item of the first security again, a week later at another price.
            QxSecurity* security = view->watchlist(view->currentWatchlistId())->items().begin()->second.security.get();
            view->setWatchItem(security, 20240109000000000LL, 77.5);
        },
        [](QxPortfolioView* view) {
            const QxWatchlist* w = view->watchlist(view->currentWatchlistId());
            return w->items().begin()->second.price == 77.5 && view->book().watchlistsSaved();
        });
}

void sizesOverBoth(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "file"});
    for (int64_t db : {kMemory, kFile})
        for (int64_t n : {1000, 10000, 100000})
            b->Args({n, db});
}

BENCHMARK(BM_Portfolios)->Apply(sizesOverBoth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Watchlist)->Apply(sizesOverBoth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AddPortfolio)->Apply(sizesOverBoth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SetWatchItem)->Apply(sizesOverBoth)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    const int rc = benchmem::runOver(100000, argc, argv, "portfolio-window-bench", [](const std::string& home) {
        wxFileName::Mkdir(wxFileName(qxPortfoliosFilePath()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        scratch() = home;
        fileDatabase() = benchtrddb::make(100000, 1000, fileDatabaseDir());
    }, [] { fileDatabase() = nullptr; });
    std::error_code ec;
    std::filesystem::remove_all(fileDatabaseDir(), ec);
    return rc;
}
