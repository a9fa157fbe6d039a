// The alert manager's work that grows with the user's alerts.
//
//  - FiringPass/n: a pass of evaluations in which n settings fire (each on
//    a security of its own, at its three bars), from the first evaluation
//    due to the last, with the alert file written as the manager writes it:
//    once, when the pass ends. Baseline ("x_each"): the same pass with the
//    file written after every evaluation that fired. "writes" and "MB" are
//    the pass's writes and bytes written, "each_writes" and "each_MB" the
//    baseline's: the baseline's bytes grow with the square of n, the
//    pass's with n.
//  - List/n: the Alert Manager opened over n alerts, from the frame being
//    made to a settled window. Baseline ("x_rows"): a report list filled
//    with the same rows one by one, each at its sorted place, as a list
//    that holds its rows itself is filled.
//  - Exit/n: what ending the program does with a manager of n price
//    settings, each on a security of its own and each evaluation still
//    waiting in the idle queue: the alert file written, the queue cleared
//    (every waiting evaluation lets go of its calculator) and the manager
//    destroyed. Baseline ("x_none"): the same with no setting.
//    "save_ms", "clear_ms" and "destroy_ms" are the three steps of the
//    measured exit.
//  - Delete/n: every one of n alerts selected in the Alert Manager (15
//    price settings on a security each, 30 alerts a pair) and deleted, from
//    the command to a settled window with the file written. Baseline
//    ("x_unread"): the same alerts marked unread. "writes" counts the
//    deletion's writes of the alert file; "remove_ms" is Remove Setting on
//    every setting of the same list, from the command to a settled window.
// Needs a display (xvfb-run).
#include "bench/Baseline.h"
#include "bench/BenchMemDatabase.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxIdleTaskQueue.h"
#include "core/QxTime.h"
#include "core/trading/QxAlertMgr.h"
#include "support/MemData.h"
#include "support/MonthOfAlerts.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxAlertMgrPanel.h"
#include "ui/QxMessages.h"

#include <benchmark/benchmark.h>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/log.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

int64_t g_now = 0;

int64_t fileSize()
{
    std::ifstream in(QxAlertMgr::filePath().utf8_string(), std::ios::binary | std::ios::ate);
    return in ? static_cast<int64_t>(in.tellg()) : 0;
}

// n securities whose three daily bars, on the last three days, close
// above 100.
QxObjectSmartPtr<TestSupport::MemDatabase> firingMarket(int n, std::vector<QxSecurity*>& securities)
{
    QxObjectSmartPtr<TestSupport::MemDatabase> db(new TestSupport::MemDatabase);
    TestSupport::MemCategory* category = db->add("US Stocks", "");
    for (int i = 0; i < n; ++i) {
        QxObjectSmartPtr<QxPriceHistory> bars(new QxPriceHistory(Qx::eStock, Qx::eDaily));
        bars->resize(3);
        for (unsigned b = 0; b < 3; ++b) {
            const wxDateTime day = wxDateTime::Today() - wxDateSpan::Days(static_cast<int>(3 - b));
            bars->timestamp()[b] = makeTimestamp(day.GetDay(), day.GetMonth() + 1, day.GetYear());
            bars->open()[b] = bars->high()[b] = bars->low()[b] = bars->close()[b] = 110 + b;
            bars->volume()[b] = 1000;
        }
        securities.push_back(
            category->add(bars.get(), {"S" + std::to_string(i), "S" + std::to_string(i), nullptr, true, true}));
    }
    return db;
}

// A new manager, of no file, holding a price setting on each of
// securities, none evaluated yet: an evaluation of each waits in the idle
// queue.
QxAlertMgr* managerOver(const std::vector<QxSecurity*>& securities)
{
    QxAlertMgr::destroy();
    if (wxFileExists(QxAlertMgr::filePath()))
        wxRemoveFile(QxAlertMgr::filePath());
    QxAlertMgr* mgr = QxAlertMgr::get();
    const QxAlertMgr::Changes batch;
    for (QxSecurity* security : securities) {
        QxObjectSmartPtr<QxAlertSetting> above(new QxAlertSetting(nullptr, QxAlertSetting::ePriceAbove));
        above->setPriceOfInterest(100);
        (void)mgr->addSetting(security, above.get(), subtractDateSpan(timestampNow(), wxDateSpan(0, 0, 1, 0)));
    }
    return mgr;
}

struct Written {
    int64_t writes = 0;
    int64_t bytes = 0;
};

// Runs the pass of the n settings the manager was given; with eachFiring,
// the file is written after every evaluation that fired.
Written runPass(QxAlertMgr* mgr, bool eachFiring)
{
    Written written;
    unsigned long writes = mgr->writesMade();
    int fired = mgr->numNewAlerts();
    while (mgr->pendingEvaluations() > 0) {
        g_now += QxAlertMgr::kEvaluationSpacingMs;
        QxIdleTaskQueue::instance()->dispatch();
        if (eachFiring && mgr->numNewAlerts() != fired)
            (void)mgr->write();
        fired = mgr->numNewAlerts();
        if (mgr->writesMade() != writes) {
            written.writes += static_cast<int64_t>(mgr->writesMade() - writes);
            written.bytes += fileSize();
            writes = mgr->writesMade();
        }
    }
    return written;
}

void BM_FiringPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<QxSecurity*> securities;
    QxObjectSmartPtr<TestSupport::MemDatabase> market = firingMarket(n, securities);
    QxObjectSmartPtr<QxDatabase> before(qxCurrentDatabase());
    qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase>(market.get()));
    QxIdleTaskQueue::setClock([] { return g_now; });
    Baseline baseline("each");
    Written pass, each;
    auto start = [&] { return managerOver(securities); };
    for (auto _ : state) {
        state.PauseTiming();
        QxAlertMgr* mgr = start();
        state.ResumeTiming();
        baseline.measured([&] {
            const Written w = runPass(mgr, false);
            pass.writes += w.writes;
            pass.bytes += w.bytes;
        });
        state.PauseTiming();
        mgr = start();
        state.ResumeTiming();
        baseline.baseline(state, [&] {
            const Written w = runPass(mgr, true);
            each.writes += w.writes;
            each.bytes += w.bytes;
        });
    }
    QxAlertMgr::destroy();
    QxIdleTaskQueue::instance()->clear();
    QxIdleTaskQueue::setClock(nullptr);
    qxSetCurrentDatabase(before);
    const double iterations = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["writes"] = double(pass.writes) / iterations;
    state.counters["MB"] = double(pass.bytes) / iterations / 1e6;
    state.counters["each_writes"] = double(each.writes) / iterations;
    state.counters["each_MB"] = double(each.bytes) / iterations / 1e6;
    baseline.reportTime(state);
}

// The seconds each step of exit took, summed over the iterations.
struct ExitSteps {
    double save = 0;
    double clear = 0;
    double destroy = 0;
};

// What the application does with the manager as it ends.
void exitWith(ExitSteps& steps)
{
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    Clock::time_point at = Clock::now();
    (void)QxAlertMgr::get()->save();
    steps.save += seconds(at);
    at = Clock::now();
    QxIdleTaskQueue::instance()->clear();
    steps.clear += seconds(at);
    at = Clock::now();
    QxAlertMgr::destroy();
    steps.destroy += seconds(at);
}

void BM_Exit(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    QxObjectSmartPtr<benchmem::Database> market(new benchmem::Database(n));
    std::vector<QxSecurity*> securities;
    for (unsigned id = 1; id <= n; ++id)
        securities.push_back(market->getSecurity(id));
    QxObjectSmartPtr<QxDatabase> before(qxCurrentDatabase());
    qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase>(market.get()));
    Baseline baseline("none");
    ExitSteps measured, none;
    double pending = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pending += managerOver(securities)->pendingEvaluations();
        state.ResumeTiming();
        baseline.measured([&] { exitWith(measured); });
        state.PauseTiming();
        managerOver({});
        state.ResumeTiming();
        baseline.baseline(state, [&] { exitWith(none); });
    }
    qxSetCurrentDatabase(before);
    const double iterations = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["pending"] = pending / iterations;
    state.counters["save_ms"] = 1000.0 * measured.save / iterations;
    state.counters["clear_ms"] = 1000.0 * measured.clear / iterations;
    state.counters["destroy_ms"] = 1000.0 * measured.destroy / iterations;
    baseline.reportTime(state);
}

std::string keyOf(int i)
{
    char key[64];
    std::snprintf(key, sizeof key, "|US.NYSE.STOCK|S%07d", 1 + i % 1000);
    return key;
}

// An alert file of n alerts, 51 for each pair of a setting and a security.
void writeAlerts(int n)
{
    std::ofstream out(QxAlertMgr::filePath().utf8_string(), std::ios::binary);
    out << "<AlertSettings>";
    for (int pair = 0; pair < n / 51; ++pair) {
        out << "<AlertSetting Type=\"9\" PriceOfInterest=\"" << 1000 + pair << ".0000\"><Security Name=\""
            << keyOf(pair) << "\" LastEvaluationTime=\"20240301000000000\">";
        for (int day = 1; day <= 51; ++day)
            out << "<Alert TimeStamp=\"" << makeTimestamp(day > 31 ? day - 31 : day, day > 31 ? 2 : 1, 2024)
                << "\" Status=\"1\"/>";
        out << "</Security></AlertSetting>";
    }
    out << "</AlertSettings>";
}

bool settle() { return benchSettle([] { return true; }, std::chrono::minutes(5)); }

// An alert file of n read alerts as a user's month of them: 15 price
// settings on each security, 30 alerts a pair.
void writeMonthOfAlerts(int n)
{
    const int securities = (n + 15 * 30 - 1) / (15 * 30);
    std::ofstream(QxAlertMgr::filePath().utf8_string(), std::ios::binary)
        << TestSupport::monthOfAlerts(15, securities, 30, n, keyOf);
}

// The Alert Manager open over the file's alerts, settled, with every row
// of list selected as a click on the first row and Shift+End select them:
// the list shown at its end.
QxAlertMgrFrame* openWithAllSelected(bool settings)
{
    QxAlertMgrFrame* frame = QxAlertMgrFrame::showFrame();
    settle();
    if (settings)
        frame->panel()->notebook()->SetSelection(1);
    QxVirtualListCtrl* list = settings ? frame->panel()->settingsList() : frame->panel()->alertsList();
    const long last = list->GetItemCount() - 1;
    list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(last, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    list->EnsureVisible(last);
    settle();
    return frame;
}

void BM_Delete(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Baseline baseline("unread");
    int failures = 0;
    double writes = 0, removeSeconds = 0;
    const auto fresh = [n] {
        QxAlertMgr::destroy();
        QxIdleTaskQueue::instance()->clear();
        writeMonthOfAlerts(n);
        return QxAlertMgr::get();
    };
    for (auto _ : state) {
        state.PauseTiming();
        QxAlertMgr* mgr = fresh();
        QxAlertMgrFrame* frame = openWithAllSelected(false);
        const unsigned long before = mgr->writesMade();
        state.ResumeTiming();
        baseline.measured([&] {
            frame->panel()->deleteSelectedAlerts();
            failures += settle() ? 0 : 1;
        });
        state.PauseTiming();
        writes += double(mgr->writesMade() - before);
        if (frame->panel()->alertsList()->GetItemCount() != 0 || mgr->numReadAlerts() != 0)
            ++failures;

        frame->Destroy();
        settle();

        fresh();
        frame = openWithAllSelected(true);
        // "Do you really want to delete all of them?": yes.
        const QxMessageSink sink = qxSetMessageSink([](const QxMessage&) { return QxAnswer::Yes; });
        const auto removeStart = std::chrono::steady_clock::now();
        frame->panel()->removeSettings();
        failures += settle() ? 0 : 1;
        removeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - removeStart).count();
        qxSetMessageSink(sink);
        if (frame->panel()->settingsList()->GetItemCount() != 0)
            ++failures;
        frame->Destroy();
        settle();

        mgr = fresh();
        frame = openWithAllSelected(false);
        state.ResumeTiming();
        baseline.baseline(state, [&] {
            frame->panel()->markSelectedUnread();
            failures += settle() ? 0 : 1;
        });
        state.PauseTiming();
        if (mgr->numUnreadAlerts() != n)
            ++failures;

        frame->Destroy();
        settle();
        state.ResumeTiming();
    }
    QxAlertMgr::destroy();
    QxIdleTaskQueue::instance()->clear();
    if (failures)
        state.SkipWithError("a window did not settle, or not every alert went or was marked");
    const double iterations = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["alerts"] = n;
    state.counters["writes"] = writes / iterations;
    state.counters["remove_ms"] = 1000.0 * removeSeconds / iterations;
    baseline.reportTime(state);
}

void BM_List(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QxAlertMgr::destroy();
    writeAlerts(n);
    QxAlertMgr* mgr = QxAlertMgr::get();
    Baseline baseline("rows");
    int failures = 0;
    for (auto _ : state) {
        QxAlertMgrFrame* frame = nullptr;
        baseline.measured([&] {
            frame = QxAlertMgrFrame::showFrame();
            failures += settle() ? 0 : 1;
        });
        state.PauseTiming();
        if (frame->panel()->alertsList()->GetItemCount() != n / 51 * 51)
            ++failures;
        frame->Destroy();
        settle();
        state.ResumeTiming();
        wxFrame* plain = nullptr;
        baseline.baseline(state, [&] {
            plain = new wxFrame(nullptr, wxID_ANY, "rows", wxDefaultPosition, wxSize(660, 420));
            auto* list = new wxListCtrl(plain, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
            list->InsertColumn(0, "Security");
            list->InsertColumn(1, "Alert description");
            list->InsertColumn(2, "Timestamp");
            const wxFont bold = QxAlertMgrPanel::boldListFont();
            for (const auto& [setting, securities] : mgr->settingsIndex())
                for (const auto& [security, alerts] : securities)
                    for (auto it = alerts.begin(); std::next(it) != alerts.end(); ++it) {
                        const wxString ticker = wxString::FromUTF8(security->ticker());
                        const long row = list->InsertItem(QxAlertMgrPanel::sortedPosition(list, ticker), ticker);
                        list->SetItem(row, 1, setting->describe(true));
                        list->SetItem(row, 2, formatTimestamp(it->first, "%x"));
                        list->SetItemFont(row, bold);
                    }
            plain->Show();
            failures += settle() ? 0 : 1;
        });
        state.PauseTiming();
        plain->Destroy();
        settle();
        state.ResumeTiming();
    }
    QxAlertMgr::destroy();
    if (failures)
        state.SkipWithError("a window did not settle or did not list every alert");
    state.counters["alerts"] = n / 51 * 51;
    baseline.reportTime(state);
}

BENCHMARK(BM_FiringPass)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Exit)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_List)->Arg(1000)->Arg(10000)->Arg(51000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Delete)->Arg(10000)->Arg(54000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return benchmem::runOver(1000, argc, argv, "alert-manager-bench", [](const std::string&) {
        // What the toolkit logs goes to standard error, not into a box nobody answers.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxFileName::Mkdir(wxFileName(QxAlertMgr::filePath()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    });
}
