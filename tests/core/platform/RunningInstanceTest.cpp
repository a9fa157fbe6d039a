// The data folder's lock and the socket of its holder, at their edges: a
// lock file that is not the user's own regular file, a file system that
// refuses flock, a peer of another user, idle connections, and a socket
// name taken before the holder could bind it. The tests run as root: the
// other user is nobody, in a forked child that gives up root.
#include "core/platform/QxRunningInstance.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

uid_t nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

// A folder nobody may enter: the tests' own temporary folders are the
// owner's alone.
struct OpenFolder {
    OpenFolder()
    {
        char pattern[] = "/tmp/trendoria-lock-XXXXXX";
        base = ::mkdtemp(pattern);
        ::chmod(base.c_str(), 0755);
        folder = base + "/Trendoria";
        fs::create_directory(folder);
    }
    ~OpenFolder() { fs::remove_all(base); }
    std::string base, folder;
};

// A socket bound to the abstract name.
int boundTo(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket connected to the abstract name, -1 when nothing listens there;
// without waiting for a place in the listener's queue when idle.
int connectedTo(const std::string& name, bool idle = false)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (idle ? SOCK_NONBLOCK : 0), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the peer sends until it closes, or until timeoutMs pass.
std::string readUntilClosed(int fd, int timeoutMs)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1)
            return text + "<still open>";
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return text + "<closed>";
        text.append(buffer, static_cast<size_t>(n));
    }
}

// A child process running body, as the user nobody or as the test's own;
// the parent reads what body reported once the child is done (or killed),
// pumping the test's events meanwhile, as the program's event loop would.
class ChildProcess {
public:
    enum class As { Nobody, Self };
    explicit ChildProcess(const std::function<std::string(int ready)>& body, As as = As::Nobody)
    {
        int pipes[2];
        if (::pipe(pipes) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipes[0]);
            std::string said = "cannot become nobody";
            if (as == As::Self || (::setgid(nobody()) == 0 && ::setuid(nobody()) == 0))
                said = body(pipes[1]);
            (void)!::write(pipes[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(pipes[1]);
        m_out = pipes[0];
    }
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    pid_t pid() const { return m_pid; }
    // The first line the child wrote to ready (body's argument).
    std::string readyLine(int timeoutMs)
    {
        std::string line;
        pollfd p{m_out, POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, timeoutMs) == 1 && ::read(m_out, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // What body returned, once the child ended (empty on timeout).
    std::string result(int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!m_reaped && std::chrono::steady_clock::now() < end) {
            if (wxAppConsole* app = wxAppConsole::GetInstance())
                app->ProcessPendingEvents();
            m_reaped = ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
            if (!m_reaped)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string text;
        char buffer[256];
        ssize_t n;
        while (m_reaped && (n = ::read(m_out, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_reaped = false;
};

// Asks the holder of folder to come forward from another thread, as a
// later start does, while this one runs the events the holder is sent.
bool askWhilePumping(const QxRunningInstance& later, int timeoutMs)
{
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToComeForward(timeoutMs); });
    while (asked.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    return asked.get();
}

struct FlockSeam {
    explicit FlockSeam(QxRunningInstance::FlockCall call) { QxRunningInstance::setFlockForTests(call); }
    ~FlockSeam() { QxRunningInstance::setFlockForTests(nullptr); }
};

} // namespace

// A "running" that is a link (symbolic, or another name of a file), or a
// file of another user (as a start with sudo leaves it), is replaced by the
// user's own file and locked, unless a program of that user still holds it:
// then that program holds the folder, and is named. The link's target is
// not touched.
TEST(RunningInstance, ALockFileThatIsNotTheUsersOwnIsReplacedUnlessItsOwnerHoldsIt)
{
    ASSERT_EQ(::geteuid(), 0u) << "the other user is made by giving up root";

    // As root, the lock file is a link: to a file elsewhere, or a hard link
    // to the user's portfolios beside it.
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        OpenFolder open;
        const std::string target =
            hard ? open.folder + "/portfolios.xml" : TestSupport::makeTempDir("elsewhere") + "/target";
        std::ofstream(target) << "not the lock\n";
        if (hard)
            fs::create_hard_link(target, open.folder + "/running");
        else
            fs::create_symlink(target, open.folder + "/running");
        QxRunningInstance first(open.folder);
        EXPECT_TRUE(first.holdsFolder());
        struct stat info{};
        ASSERT_EQ(::lstat((open.folder + "/running").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_nlink, 1u);
        QxRunningInstance second(open.folder);
        EXPECT_TRUE(second.anotherHoldsFolder());
        EXPECT_EQ(second.otherProgram(), ::getpid());
        std::ifstream kept(target);
        std::stringstream text;
        text << kept.rdbuf();
        EXPECT_EQ(text.str(), "not the lock\n");
    }

    // As nobody, the lock file is root's, left by a start with sudo: in
    // nobody's folder, while the sudo start still runs, and in a shared
    // folder where only its owner may remove it (it is named, not used).
    const struct {
        const char* name;
        bool rootHoldsIt, sharedFolder;
        std::string said;
    } cases[] = {
        {"left in the user's folder", false, false, "holds, own file"},
        {"held by root's program", true, false, "held by " + std::to_string(::getpid()) + ", root's file"},
        {"not to be removed", false, true, "root's file named, root's file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFolder open;
        if (c.sharedFolder) {
            ASSERT_EQ(::chmod(open.folder.c_str(), 01777), 0);
        } else {
            ASSERT_EQ(::chown(open.folder.c_str(), nobody(), nobody()), 0);
        }
        const std::string lockFile = open.folder + "/running";
        const int rootsFile = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(rootsFile, 0);
        if (c.rootHoldsIt) {
            ASSERT_EQ(::flock(rootsFile, LOCK_EX | LOCK_NB), 0);
        }
        ChildProcess child([&](int) {
            QxRunningInstance instance(open.folder);
            struct stat info{};
            ::lstat(lockFile.c_str(), &info);
            std::string said = instance.holdsFolder() ? "holds" : "";
            if (instance.anotherHoldsFolder())
                said += "held by " + std::to_string(instance.otherProgram());
            if (instance.foreignLockFile() == QxRunningInstance::Foreign::eOtherUsersFile &&
                instance.foreignLockFileOwner() == 0)
                said += "root's file named";
            return said + (info.st_uid == ::getuid() ? ", own file" : ", root's file");
        });
        EXPECT_EQ(child.result(20000), c.said);
        ::close(rootsFile);
    }
}

// Two starts at the same instant on a folder whose "running" must be
// replaced: one replaces it and runs, and the other, finding the file
// replaced or gone under it, looks again and finds that one's lock, as any
// later start does. A hard link to the user's portfolios (as root) and a
// file root left in nobody's folder (two starts of nobody), twenty times
// each.
TEST(RunningInstance, TwoStartsAtOnceOnALockFileToReplaceLeaveOneProgramRunning)
{
    ASSERT_EQ(::geteuid(), 0u) << "the other user is made by giving up root";
    const struct {
        const char* name;
        bool rootsFile;
    } cases[] = {{"a hard link to the portfolios", false}, {"a file root left", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> wrong;
        for (int round = 0; round < 20; ++round) {
            OpenFolder open;
            const std::string lockFile = open.folder + "/running";
            const std::string portfolios = open.folder + "/portfolios.xml";
            if (c.rootsFile) {
                ASSERT_EQ(::chown(open.folder.c_str(), nobody(), nobody()), 0);
                const int rootsFile = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                ASSERT_GE(rootsFile, 0);
                ::close(rootsFile);
            } else {
                std::ofstream(portfolios) << "<Portfolios/>\n";
                fs::create_hard_link(portfolios, lockFile);
            }
            // Both wait for the go, start, say what they found, and keep
            // running until the end is given.
            int go[2], end[2];
            ASSERT_EQ(::pipe(go), 0);
            ASSERT_EQ(::pipe(end), 0);
            const auto start = [&](int ready) {
                ::close(go[1]);
                ::close(end[1]);
                char c = 0;
                (void)!::read(go[0], &c, 1);
                QxRunningInstance instance(open.folder);
                std::string said = instance.holdsFolder() ? "holds" : "";
                if (instance.anotherHoldsFolder())
                    said += "held by " + std::to_string(instance.otherProgram());
                if (instance.foreignLockFile() != QxRunningInstance::Foreign::eNone)
                    said += "not replaced";
                said += "\n";
                (void)!::write(ready, said.data(), said.size());
                (void)!::read(end[0], &c, 1);
                return std::string();
            };
            const ChildProcess::As as = c.rootsFile ? ChildProcess::As::Nobody : ChildProcess::As::Self;
            ChildProcess first(start, as), second(start, as);
            ::close(go[0]);
            ::close(end[0]);
            ::close(go[1]); // both go at once
            const std::string a = first.readyLine(20000), b = second.readyLine(20000);
            ::close(end[1]);
            (void)first.result(20000);
            (void)second.result(20000);
            const bool one = (a == "holds" && b == "held by " + std::to_string(first.pid())) ||
                             (b == "holds" && a == "held by " + std::to_string(second.pid()));
            if (!one)
                wrong.push_back("round " + std::to_string(round) + ": \"" + a + "\", \"" + b + "\"");
            if (!c.rootsFile) {
                std::ifstream kept(portfolios);
                std::stringstream text;
                text << kept.rdbuf();
                EXPECT_EQ(text.str(), "<Portfolios/>\n") << "round " << round;
            }
        }
        EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    }
}

namespace {
std::atomic<int> g_flockCalls{0};
int refuseFlock(int, int)
{
    ++g_flockCalls;
    errno = ENOLCK;
    return -1;
}
} // namespace

// Where the file system refuses flock (some network shares), the folder is
// still held, by the other lock the system offers: a second start finds it
// held and who holds it, and it is free again once the holder ends.
TEST(RunningInstance, WhereFlockIsRefusedTheFolderIsHeldAllTheSame)
{
    FlockSeam refused(refuseFlock);
    const std::string folder = TestSupport::makeTempDir("no-flock");
    {
        QxRunningInstance first(folder);
        ASSERT_GT(g_flockCalls.load(), 0) << "the seam is not in the way";
        EXPECT_TRUE(first.holdsFolder());
        QxRunningInstance second(folder);
        EXPECT_TRUE(second.anotherHoldsFolder());
        EXPECT_EQ(second.otherProgram(), ::getpid());
    }
    QxRunningInstance after(folder);
    EXPECT_TRUE(after.holdsFolder());
}

// A request of another user is not answered and does not bring the window
// forward; the user's own is, also while idle connections of the user stand
// open beside it (they used to hold every start two seconds each).
TEST(RunningInstance, OnlyTheUsersOwnRequestsAreAnsweredAndIdleOnesHoldNone)
{
    OpenFolder open;
    const std::string name = QxRunningInstance::socketName(open.folder);
    ASSERT_FALSE(name.empty());
    QxRunningInstance holder(open.folder);
    ASSERT_TRUE(holder.holdsFolder());
    int cameForward = 0;
    holder.answerLaterStarts([&] { ++cameForward; });

    ChildProcess stranger([&](int) {
        const int fd = connectedTo(name);
        if (fd < 0)
            return std::string("could not connect");
        (void)!::send(fd, "come forward\n", 13, MSG_NOSIGNAL);
        const std::string answer = readUntilClosed(fd, 3000);
        ::close(fd);
        return answer;
    });
    EXPECT_EQ(stranger.result(20000), "<closed>") << "another user's request is turned away at once";
    EXPECT_EQ(cameForward, 0);

    std::vector<int> idle;
    for (int k = 0; k < 12; ++k)
        idle.push_back(connectedTo(name, true));
    QxRunningInstance later(open.folder);
    ASSERT_TRUE(later.anotherHoldsFolder());
    EXPECT_TRUE(askWhilePumping(later, 5000));
    EXPECT_EQ(cameForward, 1);
    for (int fd : idle)
        if (fd >= 0)
            ::close(fd);
}

// Another user binds the holder's socket name before the holder starts and
// answers every request as if it came forward: the holder says its name is
// taken and by whom, and a later start does not believe the stranger.
TEST(RunningInstance, ASocketNameTakenByAnotherIsToldAndNotBelieved)
{
    OpenFolder open;
    const std::string name = QxRunningInstance::socketName(open.folder);
    ChildProcess squatter([&](int ready) {
        const int fd = boundTo(name);
        (void)!::write(ready, fd >= 0 ? "bound\n" : "not bound\n", fd >= 0 ? 6 : 10);
        for (;;) {
            const int client = ::accept(fd, nullptr, nullptr);
            (void)!::send(client, "coming\n", 7, MSG_NOSIGNAL);
            ::close(client);
        }
        return std::string();
    });
    ASSERT_EQ(squatter.readyLine(20000), "bound");

    QxRunningInstance holder(open.folder);
    ASSERT_TRUE(holder.holdsFolder());
    EXPECT_EQ(holder.nameTakenBy(), squatter.pid());
    int cameForward = 0;
    holder.answerLaterStarts([&] { ++cameForward; });

    QxRunningInstance later(open.folder);
    ASSERT_TRUE(later.anotherHoldsFolder());
    EXPECT_FALSE(askWhilePumping(later, 3000)) << "the stranger's word taken for the holder's";
    EXPECT_EQ(later.nameTakenBy(), squatter.pid());
    EXPECT_EQ(cameForward, 0);
}
