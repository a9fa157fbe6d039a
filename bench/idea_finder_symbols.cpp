// The stock idea finder's list of securities taking many at once, in a
// dialog on the screen over an in-memory database of a million securities:
//
//  - Add/n: n securities added as "Add Symbols..." adds the selection's
//    ids, in an order that is not the list's (every 7919th), to a dialog
//    holding none, up to the list shown. A million is more than a
//    parameter file holds: the list takes what it can, the user is told
//    why, and the benchmark checks both ("held", "told").
//    Baseline ("x_lookup_sort"): looking up each id in the database, taking
//    its ticker and name, and sorting the tickers: what adding them cannot
//    avoid.
//  - Load/n: a parameter file naming n securities loaded as "Load..." loads
//    it, up to the list shown; LoadOneRepeated/n: a file naming one
//    security n times. The files are written once for each size, no larger
//    than the 16 MB a parameter file may be.
//    Baseline ("x_read_resolve"): reading the file and finding each of its
//    securities in the database.
//  - LoadFile/n, LoadOneRepeatedFile/n: the same over a history database
//    file of 100,000 securities as the trddb plug-in keeps them (see
//    BenchTrddbDatabase.h), where every lookup is a statement run on the
//    file. Baseline ("x_read_resolve"): reading the file, and finding each
//    distinct security in the database.
//
// The ratios stay flat from the smallest size to the largest when the
// list's own work grows no faster than sorting. Needs a display (xvfb-run).
#include "app/QxApplication.h"
#include "bench/Baseline.h"
#include "bench/BenchGui.h"
#include "bench/BenchMemDatabase.h"
#include "bench/BenchTrddbDatabase.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxSecurityKey.h"
#include "core/ArtProvider.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "trading/QxStockIdeaFinderDlg.h"
#include "ui/QxMessages.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSecurities = 1000000;

using benchmem::database;

std::string& home()
{
    static std::string path;
    return path;
}

// The loop until nothing is waiting and idle processing wants no more.
void settle()
{
    benchSettle([] { return true; }, std::chrono::minutes(5));
}

// A dialog on the screen, its list shown.
std::unique_ptr<QxStockIdeaFinderDlg> openDialog()
{
    std::unique_ptr<QxStockIdeaFinderDlg> dlg(new QxStockIdeaFinderDlg(nullptr));
    dlg->Show();
    settle();
    return dlg;
}

size_t listRows(QxStockIdeaFinderDlg* dlg)
{
    std::vector<unsigned> ids;
    dlg->getSecurityIds(ids);
    return ids.size();
}

// Messages shown to the user, answered with OK.
size_t& messagesShown()
{
    static size_t count = 0;
    return count;
}

// Each iteration: work on a new dialog on the screen, up to its list shown,
// which must then hold rows rows, and told messages shown meanwhile; then
// the baseline. A list that holds anything else ends the benchmark with an
// error at once: no timing may be paused after one.
template <class Work, class Plain>
void timeOnDialog(benchmark::State& state, Baseline& baseline, Work&& work, size_t rows, size_t told, Plain&& plain)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QxStockIdeaFinderDlg> dlg = openDialog();
        const size_t shownBefore = messagesShown();
        state.ResumeTiming();
        baseline.measured([&] {
            work(dlg.get());
            settle();
        });
        if (listRows(dlg.get()) != rows || messagesShown() - shownBefore != told) {
            state.SkipWithError("the list does not hold the securities it should, or the user was not told why");
            dlg.reset();
            settle();
            break;
        }
        state.PauseTiming();
        dlg.reset();
        settle();
        state.ResumeTiming();
        baseline.baseline(state, plain);
    }
}

// How many of ids a list holding none takes: as many as a parameter file
// can hold, in their order.
size_t heldOf(const std::vector<unsigned>& ids)
{
    const size_t capacity = ideaFinderSymbolsCapacity();
    size_t bytes = 0, held = 0;
    for (unsigned id : ids) {
        QxIdeaFinderSymbol symbol;
        if (!ideaFinderSymbolOf(database().get(), id, symbol))
            continue;
        bytes += ideaFinderSymbolBytes(symbol);
        if (bytes > capacity)
            break;
        ++held;
    }
    return held;
}

void BM_Add(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    std::vector<unsigned> ids;
    for (unsigned i = 0; i < n; ++i)
        ids.push_back(1 + static_cast<unsigned>((uint64_t(i) * 7919) % kSecurities));
    const size_t held = heldOf(ids);
    Baseline baseline("lookup_sort");
    timeOnDialog(state, baseline, [&](QxStockIdeaFinderDlg* dlg) { dlg->addSecurities(ids); }, held,
                 held < ids.size() ? 1 : 0, [&] {
                     std::vector<std::pair<std::string, std::string>> rows;
                     rows.reserve(ids.size());
                     for (unsigned id : ids)
                         if (QxSecurity* s = database()->getSecurity(id))
                             rows.emplace_back(s->ticker(), s->name());
                     std::sort(rows.begin(), rows.end());
                     benchmark::DoNotOptimize(rows.data());
                 });
    state.counters["held"] = double(held);
    state.counters["told"] = held < ids.size() ? 1 : 0;
    baseline.reportTime(state);
}

std::string writeParams(unsigned n, bool oneRepeated)
{
    const std::string path =
        home() + "/ideas-" + std::to_string(n) + (oneRepeated ? "-one" : "") + ".xml";
    std::ofstream out(path);
    out << "<TrendoriaIdeaFinder Version=\"1\"><Data System=\"\" LookFor=\"1\" From=\"3\" Till=\"0\" "
           "Periodicity=\"86400\"><Symbols>";
    for (unsigned i = 0; i < n; ++i) {
        char ticker[16];
        std::snprintf(ticker, sizeof ticker, "S%07u",
                      oneRepeated ? 1u : 1 + static_cast<unsigned>((uint64_t(i) * 7919) % kSecurities));
        out << "<Symbol Category=\"US.NYSE.STOCK\" DataProvider=\"\" Symbol=\"" << ticker << "\"/>";
    }
    out << "</Symbols></Data></TrendoriaIdeaFinder>";
    return path;
}

void runLoad(benchmark::State& state, bool oneRepeated)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const std::string path = writeParams(n, oneRepeated);
    const size_t expected = oneRepeated ? 1 : n;
    Baseline baseline("read_resolve");
    timeOnDialog(state, baseline, [&](QxStockIdeaFinderDlg* dlg) { dlg->loadFrom(wxString::FromUTF8(path)); },
                 expected, 1, [&] {
                     QxIdeaFinderParams params;
                     loadIdeaFinderParams(wxString::FromUTF8(path), wxDateTime::Today(), params);
                     benchmark::DoNotOptimize(resolveIdeaFinderSymbols(params.symbols, database().get()).size());
                 });
    baseline.reportTime(state);
}

constexpr unsigned kFileSecurities = 100000;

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

std::string writeFileParams(unsigned n, bool oneRepeated)
{
    const std::string path =
        home() + "/file-ideas-" + std::to_string(n) + (oneRepeated ? "-one" : "") + ".xml";
    std::ofstream out(path);
    out << "<TrendoriaIdeaFinder Version=\"1\"><Data System=\"\" LookFor=\"1\" From=\"3\" Till=\"0\" "
           "Periodicity=\"86400\"><Symbols>";
    for (unsigned i = 0; i < n; ++i) {
        const unsigned number = oneRepeated ? 1u : 1 + static_cast<unsigned>((uint64_t(i) * 7919) % kFileSecurities);
        out << "<Symbol Category=\"" << benchtrddb::categoryOf(number) << "\" DataProvider=\"\" Symbol=\""
            << benchtrddb::tickerOf(number) << "\"/>";
    }
    out << "</Symbols></Data></TrendoriaIdeaFinder>";
    return path;
}

void runLoadFile(benchmark::State& state, bool oneRepeated)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const std::string path = writeFileParams(n, oneRepeated);
    const size_t expected = oneRepeated ? 1 : n;
    qxSetCurrentDatabase(fileDatabase());
    Baseline baseline("read_resolve");
    timeOnDialog(state, baseline, [&](QxStockIdeaFinderDlg* dlg) { dlg->loadFrom(wxString::FromUTF8(path)); },
                 expected, 1, [&] {
                     QxIdeaFinderParams params;
                     loadIdeaFinderParams(wxString::FromUTF8(path), wxDateTime::Today(), params);
                     // Each distinct security once, all in one read of the file.
                     std::set<std::string> keys;
                     for (const QxIdeaFinderSymbol& symbol : params.symbols)
                         keys.insert("|" + symbol.category.utf8_string() + "|" + symbol.symbol.utf8_string());
                     size_t found = 0;
                     const int token = fileDatabase()->beginTransaction();
                     for (const std::string& key : keys)
                         found += QxObjectSmartPtr<QxSecurity>(findSecurityByKey(fileDatabase().get(), key)) ? 1 : 0;
                     (void)fileDatabase()->commit(token);
                     benchmark::DoNotOptimize(found);
                 });
    qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase>(database().get()));
    baseline.reportTime(state);
}

void BM_Load(benchmark::State& state) { runLoad(state, false); }
void BM_LoadFile(benchmark::State& state) { runLoadFile(state, false); }
void BM_LoadOneRepeatedFile(benchmark::State& state) { runLoadFile(state, true); }
void BM_LoadOneRepeated(benchmark::State& state) { runLoad(state, true); }

BENCHMARK(BM_Add)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
// 200,000 symbols make a file of 14 MB, within the 16 MB a parameter file may be.
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadOneRepeated)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_LoadFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadOneRepeatedFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    const int rc = benchmem::runOver(kSecurities, argc, argv, "idea-finder-symbols-bench", [](const std::string& scratch) {
        home() = scratch;
        // "System mentioned does not exist": the files name none, so each
        // Load tells that once; answered here, and counted.
        qxSetMessageSink([](const QxMessage&) {
            ++messagesShown();
            return QxAnswer::Ok;
        });
        fileDatabase() = benchtrddb::make(kFileSecurities, 0, fileDatabaseDir());
    }, [] { fileDatabase() = nullptr; });
    std::error_code ec;
    std::filesystem::remove_all(fileDatabaseDir(), ec);
    return rc;
}
