// One running program per data folder: a second start on the same folder
// brings the running program to the front and ends, saying so, without
// touching the user's files; the lock of a program that was killed is
// taken over by the next start.
#include "ProgramRunner.h"

#include "core/platform/QxRunningInstance.h"

#include "support/RealInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const int kTimeoutMs = 60000;
const char* const kHomeTitle = "Corvane Trendoria 2014";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The price services point where nothing answers: no start downloads.
const std::vector<std::string> kNoPriceService{"TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                               "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"};

// A home for the program whose data folder exists and whose first launch
// is behind it; the data folder's path.
std::string preparedHome(const std::string& name, std::string& userData)
{
    const std::string home = TestSupport::makeTempDir(name);
    userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData);
    wxFileConfig config(wxString(), wxString(), home + "/.Trendoria", wxString(), wxCONFIG_USE_LOCAL_FILE);
    config.Write("/first_time_launch", 0L);
    return home;
}

// A socket listening on the abstract name; -1 when it could not be bound.
int listeningOn(const std::string& name, int flags = 0)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// The name the system gives a process (its command, cut to 15 characters).
std::string processName(pid_t pid)
{
    std::string name = readFile("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace

// The running program is stopped: a second start gets no answer, says so
// in a window well before the half minute it used to wait silently, names
// the stopped program, and ends with a status that says it did not run.
// Then the lock is held by another process of the user while the lock
// file still names the program that held it before: the start names the
// process that holds it now.
TEST(SecondStartProgram, AStartThatGetsNoAnswerSaysWhyInAWindowAndNamesWhatHoldsTheFolder)
{
    TestSupport::ScopedWindowManager manager;
    ASSERT_TRUE(manager.ok());
    std::string userData;
    const std::string home = preparedHome("no-answer", userData);

    ProgramRunner first(home, kNoPriceService);
    const unsigned long firstHome = first.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(firstHome, 0u) << first.stderrText();
    ASSERT_TRUE(first.waitUntilDrawn(firstHome));
    ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
    {
        const auto start = std::chrono::steady_clock::now();
        ProgramRunner second(home, kNoPriceService);
        const unsigned long message = second.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(message, 0u) << "nothing told\n" << second.stderrText();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25))
            << "told no sooner than the silent wait of old";
        EXPECT_TRUE(second.screenshot(message, TestSupport::artifactPath("second-start-stopped.png")));
        const std::string said = second.stderrText();
        EXPECT_NE(said.find("(process " + std::to_string(first.pid()) + ")"), std::string::npos) << said;
        EXPECT_NE(said.find("is stopped"), std::string::npos) << said;
        ASSERT_TRUE(second.closeWindow(message));
        int code = 0;
        ASSERT_TRUE(second.waitForExit(kTimeoutMs, code)) << "the start did not end after its message";
        EXPECT_NE(code, 0);
    }
    const pid_t stale = first.pid();
    ASSERT_EQ(::kill(stale, SIGKILL), 0);
    int killed = 0;
    ASSERT_TRUE(first.waitForExit(kTimeoutMs, killed));
    ASSERT_NE(readFile(userData + "/running").find(std::to_string(stale)), std::string::npos);

    const int held = ::open((userData + "/running").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        ProgramRunner third(home, kNoPriceService);
        const unsigned long message = third.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(message, 0u) << "nothing told\n" << third.stderrText();
        const std::string said = third.stderrText();
        EXPECT_NE(said.find("(process " + std::to_string(::getpid()) + ", \"" + processName(::getpid()) + "\")"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find(std::to_string(stale)), std::string::npos) << "named the program that held it before\n"
                                                                         << said;
        EXPECT_TRUE(third.screenshot(message, TestSupport::artifactPath("second-start-other-holder.png")));
        ASSERT_TRUE(third.closeWindow(message));
        int code = 0;
        ASSERT_TRUE(third.waitForExit(kTimeoutMs, code));
        EXPECT_NE(code, 0);
    }
    ::close(held);
}

// The program holding the data folder is ending when a second start asks
// it to come forward: it answers no more and lets go of the folder. The
// start takes the folder and runs, where it used to say the program may be
// hung, name it though it was gone, and end.
TEST(SecondStartProgram, AStartWhoseHolderEndsDuringTheWaitTakesTheFolderAndRuns)
{
    std::string userData;
    const std::string home = preparedHome("holder-ends", userData);
    const int held = ::open((userData + "/running").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const int holder = listeningOn(QxRunningInstance::socketName(userData));
    ASSERT_GE(holder, 0);
    std::atomic<bool> asked{false};
    std::thread ending([&] {
        pollfd p{holder, POLLIN, 0};
        const int client = ::poll(&p, 1, kTimeoutMs) == 1 ? ::accept4(holder, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        char request[32] = {};
        pollfd q{client, POLLIN, 0};
        asked = client >= 0 && ::poll(&q, 1, kTimeoutMs) == 1 && ::read(client, request, sizeof request) > 0;
        ::close(held);
        if (client >= 0)
            ::close(client);
        ::close(holder);
    });

    ProgramRunner later(home, kNoPriceService);
    const unsigned long frame = later.waitForWindow(kHomeTitle, kTimeoutMs);
    ending.join();
    EXPECT_TRUE(asked) << "the start did not ask the holder";
    ASSERT_NE(frame, 0u) << later.stderrText();
    EXPECT_FALSE(later.isDialog(frame)) << later.stderrText();
    EXPECT_EQ(later.stderrText().find("already running"), std::string::npos) << later.stderrText();
    EXPECT_EQ(readFile(userData + "/running"), std::to_string(later.pid()) + "\n") << "it does not hold the folder";
    ASSERT_TRUE(later.closeWindow(frame));
    int code = -1;
    ASSERT_TRUE(later.waitForExit(kTimeoutMs, code));
    EXPECT_EQ(code, 0) << later.stderrText();
}

// Before the program starts, another process binds the name by which later
// starts reach it, and answers every connection as if it came forward. The
// program runs and says its name is taken, by whom; a later start does not
// believe the stranger: it says why it ends, in a window, with a failure
// status.
TEST(SecondStartProgram, ASocketNameTakenBeforeTheProgramIsToldByItAndByALaterStart)
{
    TestSupport::ScopedWindowManager manager;
    ASSERT_TRUE(manager.ok());
    std::string userData;
    const std::string home = preparedHome("name-taken", userData);

    const std::string name = QxRunningInstance::socketName(userData);
    ASSERT_FALSE(name.empty());
    const int squatter = listeningOn(name, SOCK_NONBLOCK);
    ASSERT_GE(squatter, 0);
    std::atomic<bool> stop{false};
    std::thread answering([&] {
        while (!stop) {
            pollfd p{squatter, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            const int client = ::accept4(squatter, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                (void)!::send(client, "coming\n", 7, MSG_NOSIGNAL);
                ::close(client);
            }
        }
    });
    const std::string byUs = "(process " + std::to_string(::getpid()) + ")";

    // Keys sent to the window arrive as core X events, which the toolkit
    // reads only when told to.
    std::vector<std::string> firstEnv = kNoPriceService;
    firstEnv.push_back("GDK_CORE_DEVICE_EVENTS=1");
    ProgramRunner first(home, firstEnv);
    // The home window and the message told once it is up, in either order.
    unsigned long firstHome = first.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(firstHome, 0u) << first.stderrText();
    unsigned long told = first.waitForOtherWindow(kHomeTitle, firstHome, kTimeoutMs);
    ASSERT_NE(told, 0u) << "the running program told nothing in a window\n" << first.stderrText();
    if (first.isDialog(firstHome))
        std::swap(firstHome, told);
    EXPECT_NE(first.stderrText().find("Another program " + byUs + " has taken the name"), std::string::npos)
        << first.stderrText();
    EXPECT_TRUE(first.screenshot(told, TestSupport::artifactPath("second-start-name-taken.png")));
    ASSERT_TRUE(first.closeWindow(told));
    ASSERT_TRUE(waitUntil([&] { return !first.isViewable(told); }));
    {
        ProgramRunner later(home, kNoPriceService);
        const unsigned long message = later.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(message, 0u) << "nothing told\n" << later.stderrText();
        const std::string said = later.stderrText();
        EXPECT_NE(said.find("(process " + std::to_string(first.pid()) + "), but another program " + byUs),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("brought to the front"), std::string::npos) << said;
        ASSERT_TRUE(later.closeWindow(message));
        int code = 0;
        ASSERT_TRUE(later.waitForExit(kTimeoutMs, code));
        EXPECT_NE(code, 0);
    }
    stop = true;
    answering.join();
    ::close(squatter);
    ASSERT_TRUE(first.pressKey(firstHome, "q", true));
    int code = -1;
    ASSERT_TRUE(first.waitForExit(kTimeoutMs, code)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(code, 0) << first.stderrText();
}

TEST(SecondStartProgram, ASecondStartBringsTheRunningOneForwardAndEndsAndAKilledOnesLockIsTakenOver)
{
    TestSupport::ScopedWindowManager manager;
    ASSERT_TRUE(manager.ok());
    const std::string home = TestSupport::makeTempDir("second-start");
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData);
    {
        wxFileConfig config(wxString(), wxString(), home + "/.Trendoria", wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
    }
    const std::string portfolios = "<portfolios><portfolio name=\"Alpha\"/></portfolios>";
    std::ofstream(userData + "/portfolios.xml") << portfolios;
    const std::vector<std::string> env{"GDK_CORE_DEVICE_EVENTS=1", "TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                       "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"};
    const std::string said = "Trendoria is already running on the data folder \"" + userData +
                             "\": its window is brought to the front, and this start ends.";

    ProgramRunner first(home, env);
    const unsigned long firstHome = first.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(firstHome, 0u) << first.stderrText();
    ASSERT_TRUE(first.waitUntilDrawn(firstHome));
    // The user turned to other work: the running program lies minimised.
    ASSERT_TRUE(first.minimize(firstHome));
    ASSERT_TRUE(waitUntil([&] { return !first.isViewable(firstHome); })) << "the home window was not minimised";

    {
        ProgramRunner second(home, env);
        int code = -1;
        ASSERT_TRUE(second.waitForExit(kTimeoutMs, code)) << "the second start did not end";
        EXPECT_EQ(code, 0) << second.stderrText();
        EXPECT_NE(second.stderrText().find(said), std::string::npos) << second.stderrText();
    }
    EXPECT_TRUE(waitUntil([&] { return first.isViewable(firstHome) && first.activeWindow() == firstHome; }))
        << "the running program's window did not come to the front";
    EXPECT_TRUE(first.screenshot(firstHome, TestSupport::artifactPath("second-start-front.png")));
    EXPECT_EQ(readFile(userData + "/portfolios.xml"), portfolios);
    EXPECT_EQ(first.waitForOtherWindow(kHomeTitle, firstHome, 1000), 0u) << "a second home window opened";

    // Killed, the program leaves its lock file; the next start takes it over
    // and runs, and then holds the folder in its turn.
    ASSERT_EQ(::kill(first.pid(), SIGKILL), 0);
    int killed = 0;
    ASSERT_TRUE(first.waitForExit(kTimeoutMs, killed));
    ASSERT_TRUE(fs::exists(userData + "/running"));

    ProgramRunner third(home, env);
    const unsigned long thirdHome = third.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(thirdHome, 0u) << "the start after a killed program did not run\n" << third.stderrText();
    EXPECT_EQ(third.stderrText().find("already running"), std::string::npos) << third.stderrText();
    ASSERT_TRUE(third.waitUntilDrawn(thirdHome));
    {
        ProgramRunner fourth(home, env);
        int code = -1;
        ASSERT_TRUE(fourth.waitForExit(kTimeoutMs, code));
        EXPECT_EQ(code, 0) << fourth.stderrText();
        EXPECT_NE(fourth.stderrText().find(said), std::string::npos) << fourth.stderrText();
    }
    ASSERT_TRUE(third.pressKey(thirdHome, "q", true));
    int code = -1;
    ASSERT_TRUE(third.waitForExit(kTimeoutMs, code)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(code, 0) << third.stderrText();
    EXPECT_EQ(readFile(userData + "/portfolios.xml"), portfolios);
}

// Two starts at the same moment on a data folder whose "running" is a hard
// link to the user's portfolios, which the first of them replaces: the
// other finds the lock of the one that runs and hands over to it as any
// later start does, saying so, instead of running beside it with a word of
// a link that is no longer there. The portfolios are not touched.
TEST(SecondStartProgram, TwoStartsAtOnceOnAHardLinkedLockFileLeaveOneProgramRunning)
{
    std::string userData;
    const std::string home = preparedHome("at-once", userData);
    const std::string portfolios = "<portfolios><portfolio name=\"Alpha\"/></portfolios>";
    std::ofstream(userData + "/portfolios.xml") << portfolios;
    std::vector<std::string> env = kNoPriceService;
    env.push_back("GDK_CORE_DEVICE_EVENTS=1");
    const auto quit = [&](ProgramRunner& program, unsigned long window) {
        ASSERT_TRUE(program.pressKey(window, "q", true));
        int code = -1;
        ASSERT_TRUE(program.waitForExit(kTimeoutMs, code)) << "Ctrl+Q did not end the program";
        EXPECT_EQ(code, 0) << program.stderrText();
    };
    // A first run makes the database, so that a start is soon ready to
    // answer.
    {
        ProgramRunner first(home, env);
        const unsigned long window = first.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(window, 0u) << first.stderrText();
        ASSERT_TRUE(first.waitUntilDrawn(window));
        quit(first, window);
    }
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(userData + "/running");
        fs::create_hard_link(userData + "/portfolios.xml", userData + "/running");
        ProgramRunner a(home, env), b(home, env);
        // One of them ends; the other runs.
        ProgramRunner* ended = nullptr;
        int code = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (!ended && std::chrono::steady_clock::now() < until) {
            if (a.waitForExit(50, code))
                ended = &a;
            else if (b.waitForExit(50, code))
                ended = &b;
        }
        ASSERT_NE(ended, nullptr) << "both started ran:\n" << a.stderrText() << "\n" << b.stderrText();
        ProgramRunner& runs = ended == &a ? b : a;
        const std::string said = ended->stderrText();
        EXPECT_NE(said.find("Trendoria is already running on the data folder \"" + userData + "\""),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("lock file"), std::string::npos) << said;
        if (said.find("brought to the front") != std::string::npos) {
            EXPECT_EQ(code, 0) << said;
        }
        const unsigned long window = runs.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(window, 0u) << runs.stderrText();
        ASSERT_TRUE(runs.waitUntilDrawn(window));
        EXPECT_FALSE(runs.isDialog(window)) << runs.stderrText();
        EXPECT_EQ(runs.stderrText().find("lock file"), std::string::npos) << runs.stderrText();
        EXPECT_EQ(readFile(userData + "/running"), std::to_string(runs.pid()) + "\n");
        EXPECT_EQ(readFile(userData + "/portfolios.xml"), portfolios);
        EXPECT_EQ(fs::hard_link_count(userData + "/portfolios.xml"), 1u);
        quit(runs, window);
    }
}
