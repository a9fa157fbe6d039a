#pragma once
// The start of a benchmark that opens the program's windows: the benchmark
// library takes its arguments, the settings the application writes go to a
// scratch home, and the toolkit starts as the tests start it.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The scratch home, for the benchmark to remove at its end; empty (said on
// standard error where it helps) when the run cannot go on.
inline std::string startBenchmarkGui(int& argc, char** argv, const char* name)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return std::string();
    const std::string pattern = std::string("/tmp/") + name + "-home-XXXXXX";
    std::vector<char> home(pattern.begin(), pattern.end());
    home.push_back('\0');
    if (!mkdtemp(home.data()))
        return std::string();
    const std::string path(home.data());
    setenv("HOME", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the GUI toolkit (is DISPLAY set?)\n");
        return std::string();
    }
    return path;
}

// Runs the event loop until nothing is waiting, idle processing wants no
// more and done() holds, or limit passes; false when it gave up. With
// maxGapMs, the longest time between two turns of the loop is kept there;
// with maxEventMs, the longest that one event, or one round of idle work,
// held the loop; eachStep, when given, is called after each of those and
// after every turn of the loop, busy or not.
template <class Done>
bool benchSettle(Done&& done, std::chrono::milliseconds limit, double* maxGapMs = nullptr,
                 double* maxEventMs = nullptr, const std::function<void()>& eachStep = {})
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + limit;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    auto last = Clock::now();
    for (;;) {
        bool busy = false;
        // Idle handlers may ask for more; the toolkit's own events come in
        // from the display connection.
        auto stepStart = Clock::now();
        const auto step = [&] {
            const auto stepEnd = Clock::now();
            if (maxEventMs)
                *maxEventMs =
                    std::max(*maxEventMs, std::chrono::duration<double, std::milli>(stepEnd - stepStart).count());
            stepStart = stepEnd;
            if (eachStep)
                eachStep();
        };
        while (loop && loop->Pending()) {
            loop->Dispatch();
            step();
            busy = true;
        }
        if (wxTheApp->HasPendingEvents()) {
            wxTheApp->ProcessPendingEvents();
            step();
            busy = true;
        }
        if (wxTheApp->ProcessIdle())
            busy = true;
        step();
        const auto now = Clock::now();
        if (maxGapMs)
            *maxGapMs = std::max(*maxGapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (!busy && done())
            return true;
        if (now > end)
            return false;
        if (!busy)
            wxMilliSleep(0);
    }
}
