#include "core/platform/QxRunningInstance.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kRequest[] = "come forward\n";
const char kAnswer[] = "coming\n";

QxRunningInstance::FlockCall s_flock = nullptr;           // null: the system's
QxRunningInstance::RecordLockCall s_recordLock = nullptr; // null: the system's

int takeFlock(int fd, int operation) { return s_flock ? s_flock(fd, operation) : ::flock(fd, operation); }

// The record lock of the open file where the system has it (like flock, it
// is not let go when another descriptor of this process closes the file),
// else the process's.
int recordLock(int fd, int ofdCommand, int command, struct flock& lock)
{
    const auto call = [](int fd, int command, struct flock* lock) {
        return s_recordLock ? s_recordLock(fd, command, lock) : ::fcntl(fd, command, lock);
    };
    const int rc = call(fd, ofdCommand, &lock);
    return rc != 0 && errno == EINVAL ? call(fd, command, &lock) : rc;
}

bool socketAddress(const wxString& folder, sockaddr_un& address, socklen_t& length)
{
    const std::string name = QxRunningInstance::socketName(folder);
    if (name.empty())
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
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

// The credentials of the process at the other end of a connected socket.
bool peerOf(int fd, ucred& peer)
{
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer;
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

std::string QxRunningInstance::socketName(const wxString& folder)
{
    // The folder itself (device and inode, so that two paths to one folder
    // meet), and the user.
    struct stat info;
    if (::stat(folder.fn_str(), &info) != 0)
        return std::string();
    return "Corvane-Trendoria/" + std::to_string(::geteuid()) + "/" +
           std::to_string(static_cast<unsigned long long>(info.st_dev)) + "/" +
           std::to_string(static_cast<unsigned long long>(info.st_ino));
}

void QxRunningInstance::setFlockForTests(FlockCall call) { s_flock = call; }

void QxRunningInstance::setRecordLockForTests(RecordLockCall call) { s_recordLock = call; }

bool QxRunningInstance::refusesLocks(const wxString& file)
{
    const int fd = ::open(file.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Asking whether a lock could be had takes none, and the system answers
    // it only where it keeps locks at all.
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool refused = recordLock(fd, F_OFD_GETLK, F_GETLK, whole) != 0 &&
                         (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS);
    ::close(fd);
    return refused;
}

QxRunningInstance::QxRunningInstance(const wxString& folder) : m_folder(folder) { take(); }

bool QxRunningInstance::takeOnceLetGo(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (m_heldByOther) {
        const bool last = Clock::now() >= end;
        if (!last)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // What was learnt of the holder is learnt again from the lock as it
        // is now; whether the socket's name was another's stays as asked.
        m_heldByOther = false;
        m_otherPid = 0;
        m_otherName.clear();
        m_otherUser = -1;
        m_otherStopped = false;
        m_foreign = Foreign::eNone;
        m_foreignOwner = -1;
        m_noLocking = false;
        take();
        if (last)
            break;
    }
    return !m_heldByOther;
}

void QxRunningInstance::take()
{
    const wxString& folder = m_folder;
    {
        wxLogNull quiet; // a folder that cannot be made holds no lock
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    }
    const wxString path = lockFilePath(folder);
    int fd = -1;
    {
        // Starts at the same moment take turns at the lock file: one that
        // replaces it (a link, another user's file) must not remove what
        // another has just made and locked in its place.
        const FolderTurn turn(folder);
        for (int round = 0; round < kRounds && fd < 0; ++round) {
            fd = openLockFile(path);
            if (fd < 0)
                return;
            switch (lock(fd)) {
            case Lock::eTaken:
                // Where starts cannot take turns, another may have replaced
                // or removed the file between its opening and its lock: the
                // lock is worth something only on the file named "running".
                if (!namedAt(fd, path)) {
                    ::close(fd);
                    fd = -1;
                }
                break;
            case Lock::eHeld:
                m_heldByOther = true;
                learnHolder(fd);
                ::close(fd);
                return;
            case Lock::eNone:
                // Nothing keeps a second program off the folder: told, and the
                // program runs as before.
                m_noLocking = true;
                ::close(fd);
                return;
            }
        }
    }
    if (fd < 0)
        return;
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
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listenFd, 8) != 0) {
        // Abstract names belong to no one: any process may have taken this
        // one first, and later starts would talk to it instead.
        if (errno == EADDRINUSE) {
            m_nameTaken = true;
            const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ucred peer{};
            if (probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                peerOf(probe, peer))
                m_nameTakenBy = peer.pid;
            if (probe >= 0)
                ::close(probe);
        }
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

int QxRunningInstance::openLockFile(const wxString& path)
{
    // A file that is not the user's is replaced; one replaced or removed
    // by another start meanwhile is looked at again, as it is now.
    struct stat info;
    bool seen = false; // a file that is not the user's, in info
    for (int round = 0; round < kRounds; ++round) {
        int fd = ::open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != ELOOP)
            fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // a read-only folder
        if (fd >= 0) {
            // Root may lock any file; anyone else only a file of their own,
            // which no other user can swap or hold. A file with another name
            // too (a hard link) is another file's content: the pid written
            // into the lock would replace it.
            const bool opened = ::fstat(fd, &info) == 0;
            if (opened && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                (info.st_uid == ::geteuid() || ::geteuid() == 0))
                return fd;
            ::close(fd);
            if (!opened)
                return -1;
        } else if (::lstat(path.fn_str(), &info) != 0) {
            if (errno == ENOENT && seen)
                continue; // removed by another start since: made anew
            return -1;    // none there, and none can be made: nothing is written in this folder
        }
        seen = true;
        // A link, or a file of another user (a start with sudo leaves one).
        // While a program holds it, that program holds the folder. Removing
        // a hard link leaves the file under its other names.
        if (!S_ISLNK(info.st_mode)) {
            if (const long holder = lockHolder(info)) {
                m_heldByOther = true;
                learnHolder(holder);
                return -1;
            }
        }
        // Only the file looked at is removed: the name may stand for another
        // start's new file by now.
        struct stat now;
        if (::lstat(path.fn_str(), &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino)
            continue;
        if (::unlink(path.fn_str()) == 0 || errno == ENOENT)
            continue;
        break;
    }
    if (!seen)
        return -1;
    // Not replaced: told with what it is (or, should other starts keep
    // replacing it, what it was last).
    const bool link = S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink > 1);
    m_foreign = link                                            ? Foreign::eLink
                : info.st_uid != ::geteuid() && ::geteuid() != 0 ? Foreign::eOtherUsersFile
                                                                 : Foreign::eNotAFile;
    m_foreignOwner = static_cast<long>(info.st_uid);
    return -1;
}

bool QxRunningInstance::namedAt(int fd, const wxString& path)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.fn_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

QxRunningInstance::FolderTurn::FolderTurn(const wxString& folder)
    : m_fd(::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        return;
    // Held for a moment by each start; one that was stopped while holding it
    // keeps the others waiting a while only.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kTurnWaitMs);
    for (;;) {
        if (takeFlock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK || Clock::now() >= end)
            break; // a folder that takes no lock: no turns
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(m_fd);
    m_fd = -1;
}

QxRunningInstance::FolderTurn::~FolderTurn()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the turn
}

QxRunningInstance::Lock QxRunningInstance::lock(int fd)
{
    if (takeFlock(fd, LOCK_EX | LOCK_NB) == 0)
        return Lock::eTaken;
    if (errno == EWOULDBLOCK)
        return Lock::eHeld;
    // The file system refuses flock (ENOLCK on some network shares): the
    // record lock.
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (recordLock(fd, F_OFD_SETLK, F_SETLK, whole) == 0)
        return Lock::eTaken;
    return errno == EAGAIN || errno == EACCES ? Lock::eHeld : Lock::eNone;
}

void QxRunningInstance::learnHolder(int fd)
{
    // The pid the file holds is the last writer's, who may be gone while
    // another process holds the lock: the system's table of locks says who
    // holds it now. Only where it cannot (a lock of an open file, which it
    // lists without a process) does the file's word count, if that process
    // still lives.
    struct stat info;
    long holder = ::fstat(fd, &info) == 0 ? lockHolder(info) : 0;
    if (holder == 0) {
        char text[32] = {};
        if (::pread(fd, text, sizeof text - 1, 0) > 0)
            holder = std::strtol(text, nullptr, 10);
        struct stat process;
        if (holder <= 0 || ::stat(("/proc/" + std::to_string(holder)).c_str(), &process) != 0)
            holder = 0;
    }
    learnHolder(holder);
}

void QxRunningInstance::learnHolder(long pid)
{
    m_otherPid = pid > 0 ? pid : 0;
    if (m_otherPid == 0)
        return;
    const std::string proc = "/proc/" + std::to_string(m_otherPid);
    std::string name;
    std::getline(std::ifstream(proc + "/comm"), name);
    m_otherName = wxString::FromUTF8(name.c_str());
    // A process's folder belongs to the user it runs as.
    struct stat owner;
    if (::stat(proc.c_str(), &owner) == 0)
        m_otherUser = static_cast<long>(owner.st_uid);
    // The state follows the command's name in brackets, which may itself
    // hold blanks and brackets: it is read after the last ")".
    std::string stat;
    std::getline(std::ifstream(proc + "/stat"), stat);
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size())
        m_otherStopped = stat[close + 2] == 'T' || stat[close + 2] == 't';
}

wxString QxRunningInstance::userName(long uid)
{
    if (const passwd* entry = uid >= 0 ? ::getpwuid(static_cast<uid_t>(uid)) : nullptr)
        return wxString::FromUTF8(entry->pw_name);
    return wxString::Format("%ld", uid);
}

bool QxRunningInstance::otherIsAnotherUser() const
{
    return m_otherUser >= 0 && m_otherUser != static_cast<long>(::geteuid());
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
    // Requests are read side by side, each within its own time: connections
    // that send nothing cannot keep a later start waiting.
    using Clock = std::chrono::steady_clock;
    struct Pending {
        int fd;
        Clock::time_point until;
        std::string got;
    };
    std::deque<Pending> pending;
    const auto drop = [](Pending& p) { ::close(p.fd); };
    for (;;) {
        std::vector<pollfd> p{{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        int timeoutMs = -1;
        const Clock::time_point now = Clock::now();
        for (const Pending& q : pending) {
            p.push_back({q.fd, POLLIN, 0});
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(q.until - now).count();
            timeoutMs = timeoutMs < 0 ? static_cast<int>(std::max<long long>(left, 0))
                                      : std::min(timeoutMs, static_cast<int>(std::max<long long>(left, 0)));
        }
        if (::poll(p.data(), p.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        if (p[1].revents)
            break;
        // What is read of each request; a whole one goes to the event loop,
        // which answers it once the program has come forward.
        std::deque<Pending> still;
        for (std::size_t k = 0; k < pending.size(); ++k) {
            Pending& q = pending[k];
            const short events = p[k + 2].revents;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                char text[sizeof kRequest];
                const ssize_t n = ::read(q.fd, text, sizeof kRequest - 1 - q.got.size());
                if (n <= 0) {
                    drop(q);
                    continue;
                }
                q.got.append(text, static_cast<std::size_t>(n));
                if (q.got.size() == sizeof kRequest - 1) {
                    if (q.got == kRequest)
                        handOver(q.fd);
                    else
                        drop(q);
                    continue;
                }
            }
            if (Clock::now() >= q.until) {
                drop(q);
                continue;
            }
            still.push_back(q);
        }
        pending.swap(still);
        if (p[0].revents & POLLIN) {
            for (;;) {
                const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client < 0)
                    break;
                // Any local process can reach an abstract name: only this
                // user's starts are heard.
                ucred peer{};
                if (!peerOf(client, peer) || peer.uid != ::geteuid()) {
                    ::close(client);
                    continue;
                }
                if (pending.size() >= kMaxPending) {
                    drop(pending.front());
                    pending.pop_front();
                }
                pending.push_back({client, Clock::now() + std::chrono::milliseconds(kRequestMs), std::string()});
            }
        }
    }
    for (Pending& q : pending)
        drop(q);
}

void QxRunningInstance::handOver(int client)
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app) {
        ::close(client);
        return;
    }
    // Answered once the program has come forward, not before: a program
    // whose event loop hangs must not say it is coming.
    std::function<void()> comeForward = m_comeForward;
    app->CallAfter([comeForward, client] {
        comeForward();
        (void)!::send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
        ::close(client);
    });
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
    ucred peer{};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || !peerOf(fd, peer)) {
        // Nobody there: the holder does not answer.
    } else if (peer.uid != ::geteuid() || (m_otherPid > 0 && peer.pid != m_otherPid)) {
        // Not the holder's socket: whatever answers there is not believed.
        m_nameTaken = true;
        m_nameTakenBy = peer.pid;
    } else if (::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1)) {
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
