#include "core/platform/QxRunningInstance.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const char kRequest[] = "come forward\n";
const char kAnswer[] = "coming\n";

// The socket's abstract name: the folder itself (device and inode, so that
// two paths to one folder meet), and the user.
bool socketAddress(const wxString& folder, sockaddr_un& address, socklen_t& length)
{
    struct stat info;
    if (::stat(folder.fn_str(), &info) != 0)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string name = "Corvane-Trendoria/" + std::to_string(::geteuid()) + "/" +
                             std::to_string(static_cast<unsigned long long>(info.st_dev)) + "/" +
                             std::to_string(static_cast<unsigned long long>(info.st_ino));
    // sun_path[0] stays 0: a name in the abstract namespace.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// Waits until fd is ready for events, up to timeoutMs.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    do
        rc = ::poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc == 1 && (p.revents & events);
}

// The process holding a lock on the file of info, from the system's table
// of locks ("1: FLOCK  ADVISORY  WRITE 4242 08:01:1311 0 EOF"; waiters are
// marked "->"); 0 when it names none.
long lockHolder(const struct stat& info)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("->") != std::string::npos)
            continue;
        char kind[16] = {};
        long pid = 0;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &devMajor, &devMinor, &inode) !=
            5)
            continue;
        if (pid > 0 && inode == static_cast<unsigned long long>(info.st_ino) && devMajor == major(info.st_dev) &&
            devMinor == minor(info.st_dev))
            return pid;
    }
    return 0;
}

} // namespace

wxString QxRunningInstance::lockFilePath(const wxString& folder)
{
    return wxFileName(folder, "running").GetFullPath();
}

QxRunningInstance::QxRunningInstance(const wxString& folder) : m_folder(folder)
{
    {
        wxLogNull quiet; // a folder that cannot be made holds no lock
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    }
    const wxString path = lockFilePath(folder);
    int fd = ::open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // a read-only folder
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_heldByOther = errno == EWOULDBLOCK;
        if (m_heldByOther)
            learnHolder(fd);
        ::close(fd);
        return;
    }
    // The file of a program that was killed is taken over as it is.
    m_lockFd = fd;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);

    // Bound at once, so that a start meanwhile waits for the answer rather
    // than finding nobody.
    sockaddr_un address;
    socklen_t length = 0;
    if (!socketAddress(folder, address, length))
        return;
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd >= 0 &&
        (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listenFd, 8) != 0)) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

void QxRunningInstance::learnHolder(int fd)
{
    // The pid the file holds is the last writer's, who may be gone while
    // another process holds the lock: the system's table of locks says who
    // holds it now.
    struct stat info;
    if (::fstat(fd, &info) == 0)
        m_otherPid = lockHolder(info);
    if (m_otherPid <= 0) {
        m_otherPid = 0;
        return;
    }
    const std::string proc = "/proc/" + std::to_string(m_otherPid);
    std::string name;
    std::getline(std::ifstream(proc + "/comm"), name);
    m_otherName = wxString::FromUTF8(name.c_str());
    // The state follows the command's name in brackets, which may itself
    // hold blanks and brackets: it is read after the last ")".
    std::string stat;
    std::getline(std::ifstream(proc + "/stat"), stat);
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size())
        m_otherStopped = stat[close + 2] == 'T' || stat[close + 2] == 't';
}

bool QxRunningInstance::otherIsTrendoria() const { return m_otherName == "trendoria"; }

QxRunningInstance::~QxRunningInstance()
{
    stopAnswering();
    for (int fd : {m_stopPipe[0], m_stopPipe[1], m_listenFd})
        if (fd >= 0)
            ::close(fd);
    // The file stays: removing it could let a start that opened it just now
    // lock a file nobody else sees.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void QxRunningInstance::stopAnswering()
{
    if (m_server.joinable()) {
        (void)!::write(m_stopPipe[1], "s", 1);
        m_server.join();
    }
}

void QxRunningInstance::answerLaterStarts(std::function<void()> comeForward)
{
    if (m_listenFd < 0 || m_server.joinable() || ::pipe2(m_stopPipe, O_CLOEXEC) != 0)
        return;
    m_comeForward = std::move(comeForward);
    m_server = std::thread([this] { serve(); });
}

void QxRunningInstance::serve()
{
    for (;;) {
        pollfd p[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        char text[sizeof kRequest] = {};
        size_t got = 0;
        while (got < sizeof kRequest - 1 && waitFor(client, POLLIN, 2000)) {
            const ssize_t n = ::read(client, text + got, sizeof kRequest - 1 - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got == sizeof kRequest - 1 && std::memcmp(text, kRequest, got) == 0 && wxTheApp) {
            // Answered once the program has come forward, not before: a
            // program whose event loop hangs must not say it is coming.
            std::function<void()> comeForward = m_comeForward;
            wxTheApp->CallAfter([comeForward, client] {
                comeForward();
                (void)!::send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
                ::close(client);
            });
            continue;
        }
        ::close(client);
    }
}

bool QxRunningInstance::askHolderToComeForward(int timeoutMs) const
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!socketAddress(m_folder, address, length))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1)) {
        char text[sizeof kAnswer] = {};
        size_t got = 0;
        while (got < sizeof kAnswer - 1 && waitFor(fd, POLLIN, timeoutMs)) {
            const ssize_t n = ::read(fd, text + got, sizeof kAnswer - 1 - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        answered = got == sizeof kAnswer - 1 && std::memcmp(text, kAnswer, got) == 0;
    }
    ::close(fd);
    return answered;
}
