// Opening, saving and closing a chart file of the ~5,000-bar ORCL history
// with three indicator zones and 1,000, 10,000 or 40,000 drawings, beside
// the same chart without drawings in the same run. Open: the archive read
// straight into a new chart, the chart laid out and painted as its window
// first paints it, and the state it is compared with at close noted. Save:
// the document written as it goes, packed and written through a temporary
// file. Close: whether the unchanged chart has anything to save, and the
// chart let go. Each reports its time and the most memory the process held
// above what it held before ("peak_MB"), and the same above the empty
// chart's ("over_empty_MB"). Needs a display (run under xvfb-run).
#include "bench/BenchOrcl.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxTemplate.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartDocument.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxRectAnnot.h"
#include "chartview/QxTextAnnot.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorRegistry.h"
#include "core/QxPriceHistory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <functional>
#include <map>
#include <string>

// The bytes the process holds, counted at every allocation of every
// library (the program's, the toolkit's, the drawing library's): this
// program's own malloc and free stand in front of the C library's.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<long long> g_held{0};
std::atomic<long long> g_mostHeld{0};

void* counted(void* pointer)
{
    if (pointer) {
        const long long now = g_held += static_cast<long long>(malloc_usable_size(pointer));
        long long most = g_mostHeld.load(std::memory_order_relaxed);
        while (now > most && !g_mostHeld.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
        }
    }
    return pointer;
}

void uncounted(void* pointer)
{
    if (pointer)
        g_held -= static_cast<long long>(malloc_usable_size(pointer));
}

} // namespace

extern "C" {
void* malloc(size_t size) { return counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }
void* realloc(void* pointer, size_t size)
{
    uncounted(pointer);
    void* moved = __libc_realloc(pointer, size);
    // A failed reallocation leaves the old block held.
    return counted(moved ? moved : (size ? pointer : nullptr));
}
void free(void* pointer)
{
    uncounted(pointer);
    __libc_free(pointer);
}
void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* pointer = counted(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}
}

namespace {

// The most memory the work held at once above what the process held
// before it.
double peakMegabytesOf(const std::function<void()>& work)
{
    const long long before = g_held.load();
    g_mostHeld = before;
    work();
    return double(g_mostHeld.load() - before) / (1024.0 * 1024.0);
}

struct Fixture {
    Fixture()
    {
        QxIndicatorRegistry* registry = QxIndicatorRegistry::instance();
        if (!registry->getIndicator(QxAtom("MACD")))
            registry->addBuiltInIndicators();
        history = benchorcl::loadHistory();
        security = new benchorcl::MemSecurity(history->clone(), 90002);
        dir = wxFileName::CreateTempFileName("chart_file_bench");
        wxRemoveFile(dir);
        wxMkdir(dir);
    }
    ~Fixture() { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    // The file of the chart with n drawings: trend lines, rectangles and
    // short notes in turn, on bars all over the history.
    wxString file(unsigned n)
    {
        const wxString path = dir + wxString::Format("/chart-%u.trdc", n);
        if (wxFileExists(path))
            return path;
        QxTemplate tmpl;
        for (const char* name : {"RSI", "MACD", "STOCH"})
            (void)tmpl.addIndicator(QxIndicatorRegistry::instance()->getIndicator(QxAtom(name))->clone(7), 9);
        QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security.get(), Qx::eDaily, &tmpl));
        QxZone* zone = chartist->getChart()->getMainZone();
        const unsigned bars = history->numBars();
        for (unsigned i = 0; i < n; ++i) {
            const unsigned a = (i * 7919u) % (bars - 60), b = a + 5 + i % 50;
            const QxPoint p0{double(a), history->low()[a] * 0.97}, p1{double(b), history->high()[b] * 1.03};
            QxAnnot* annot = nullptr;
            switch (i % 3) {
            case 0:
                annot = new QxLineAnnot(QxLineAnnot::eTrendLine);
                break;
            case 1:
                annot = new QxRectAnnot;
                break;
            default: {
                // Written by the editor: with the width its lines break at.
                auto* note = new QxTextAnnot(wxString::Format("Note %u: a level to watch", i));
                note->setBoxWidth(160);
                annot = note;
                break;
            }
            }
            annot->setPoint(0, p0);
            annot->setPoint(1, p1);
            zone->addAnnot(annot, Qx::eDaily);
        }
        QxChartFileHeader header;
        if (!chartFileHeaderOf(*chartist, header) ||
            !writeChartFile(chartDocumentText(header, *chartist->getChart()), path))
            return wxString();
        return path;
    }

    QxObjectSmartPtr<QxPriceHistory> history;
    QxObjectSmartPtr<benchorcl::MemSecurity> security;
    wxString dir;
};

Fixture* g_fixture = nullptr;

Fixture& fixture()
{
    if (!g_fixture)
        g_fixture = new Fixture;
    return *g_fixture;
}

// An open chart: what Open Saved Chart leaves, and the state its close
// compares with.
struct Opened {
    QxObjectSmartPtr<QxChartist> chartist;
    QxChartState saved;
};

bool open(const wxString& path, Opened& out)
{
    QxChartContent content;
    if (readChartFile(path, content) != QxChartFileRead::eOk)
        return false;
    out.chartist = new QxChartist(fixture().security.get(), static_cast<Qx::QxPeriod>(content.header.period), nullptr);
    QxChart& chart = *out.chartist->getChart();
    readChartZones(chart, content);
    // Painted as the window first paints it.
    wxBitmap picture(1200, 900);
    wxMemoryDC dc(picture);
    chart.setChartWidth(1200);
    if (chart.setup(dc) != 0)
        return false;
    chart.display(dc, true);
    out.saved = chartStateOf(out.chartist.get());
    return true;
}

// Each operation's peak above the empty chart's, by operation.
std::map<std::string, double> g_emptyPeak;

void report(benchmark::State& state, const std::string& operation, unsigned drawings, double peak)
{
    state.counters["drawings"] = drawings;
    state.counters["peak_MB"] = peak;
    if (drawings == 0)
        g_emptyPeak[operation] = peak;
    else if (g_emptyPeak.count(operation))
        state.counters["over_empty_MB"] = peak - g_emptyPeak[operation];
}

void BM_Open(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const wxString path = fixture().file(n);
    double peak = 0;
    for (auto _ : state) {
        Opened opened;
        bool ok = false;
        peak = std::max(peak, peakMegabytesOf([&] { ok = open(path, opened); }));
        if (!ok || opened.chartist->getChart()->getMainZone()->getAnnots(Qx::eDaily).size() != n)
            state.SkipWithError("the chart did not open whole");
        state.PauseTiming();
        opened = Opened();
        state.ResumeTiming();
    }
    report(state, "open", n, peak);
}

void BM_Save(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    Opened opened;
    if (!open(fixture().file(n), opened)) {
        state.SkipWithError("the chart did not open");
        return;
    }
    const wxString path = fixture().dir + "/saved.trdc";
    const size_t builtBefore = qxChartDocumentsBuilt();
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, peakMegabytesOf([&] {
                            QxChartFileHeader header;
                            if (!chartFileHeaderOf(*opened.chartist, header) ||
                                !writeChartFile(chartDocumentText(header, *opened.chartist->getChart()), path))
                                state.SkipWithError("write failed");
                            opened.saved = chartStateOf(opened.chartist.get());
                        }));
    state.counters["documents_per_save"] =
        double(qxChartDocumentsBuilt() - builtBefore) / double(std::max<size_t>(1, state.iterations()));
    state.counters["file_kB"] = wxFileName::GetSize(path).ToDouble() / 1024.0;
    report(state, "save", n, peak);
}

void BM_CloseUnchanged(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const wxString path = fixture().file(n);
    const size_t builtBefore = qxChartDocumentsBuilt();
    double peak = 0;
    for (auto _ : state) {
        Opened opened;
        if (!open(path, opened))
            state.SkipWithError("the chart did not open");
        // Timed by hand: the close alone, not the open before it.
        const auto start = std::chrono::steady_clock::now();
        peak = std::max(peak, peakMegabytesOf([&] {
                            if (!sameChartState(chartStateOf(opened.chartist.get()), opened.saved))
                                state.SkipWithError("an unchanged chart has something to save");
                            opened = Opened();
                        }));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["documents_built"] = double(qxChartDocumentsBuilt() - builtBefore);
    report(state, "close", n, peak);
}

BENCHMARK(BM_Open)->Arg(0)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_Save)->Arg(0)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_CloseUnchanged)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    delete g_fixture;
    QxIndicatorRegistry::destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
