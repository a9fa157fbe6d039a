#pragma once
// One running Trendoria per data folder. Two programs on one folder would
// each write the user's files over what the other wrote there; so the first
// holds a lock on the folder for as long as it runs, and a second start on
// the same folder asks the first to come to the front and ends.
//
// The lock is a file lock (flock, or the record lock where a file system
// refuses flock) on "running" in the data folder, a regular file of the
// user's own with no other name (a symbolic or hard link, or the file a
// start as another user left, is replaced before anything is written into
// it): the system lets go of it when its program ends in any way, so a
// program killed or cut off by a power failure leaves the file but no lock,
// and the next start takes it over. The holder answers requests on a local
// socket named after the folder and the user (Linux's abstract socket names:
// nothing is left on the disk either), from processes of its own user only.
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

struct flock;

class QxRunningInstance {
public:
    // Takes the lock on folder (made when missing). See holdsFolder.
    explicit QxRunningInstance(const wxString& folder);
    ~QxRunningInstance(); // lets go of the lock and stops answering
    QxRunningInstance(const QxRunningInstance&) = delete;
    QxRunningInstance& operator=(const QxRunningInstance&) = delete;

    // True when another running program holds the folder: this one must
    // not run on it. False when this one holds it, and also when the folder
    // can hold no lock at all: a read-only folder, where nothing is written
    // anyway, or one of the troubles below, which the user is told.
    bool anotherHoldsFolder() const { return m_heldByOther; }
    bool holdsFolder() const { return m_lockFd >= 0; }
    // The process holding the folder's lock, as the system's table of locks
    // names it (the lock file may still name a program that held it
    // before): its id, 0 when not known; its command's name, empty when not
    // known; and whether it is stopped (it cannot answer until continued).
    long otherProgram() const { return m_otherPid; }
    const wxString& otherProgramName() const { return m_otherName; }
    bool otherProgramStopped() const { return m_otherStopped; }
    // Whether the holder is a Trendoria: its command's name says so.
    bool otherIsTrendoria() const;
    // Whether the holder runs as another user (a start with sudo), and
    // which (-1 when not known).
    bool otherIsAnotherUser() const;
    long otherUser() const { return m_otherUser; }
    // The login name of a user id, or the number when it has none.
    static wxString userName(long uid);

    // Why this start holds no lock although the folder can be written:
    // "running" is not the user's own regular file and could not be
    // replaced (with the owner's user id)...
    enum class Foreign { eNone, eLink, eOtherUsersFile, eNotAFile };
    Foreign foreignLockFile() const { return m_foreign; }
    long foreignLockFileOwner() const { return m_foreignOwner; }
    // ... or the file system refuses every lock.
    bool noLocking() const { return m_noLocking; }

    // For the holder: another process had taken the socket's name, so that
    // later starts cannot reach this one. For a later start: what answered
    // on the name was not the holder. The id of that process is 0 when not
    // known.
    bool nameTaken() const { return m_nameTaken; }
    long nameTakenBy() const { return m_nameTakenBy; }

    // For the holder: each request of a later start calls comeForward on the
    // GUI thread (through the running application's event loop).
    void answerLaterStarts(std::function<void()> comeForward);
    // Answers no more (the lock is kept): for the end of the program, before
    // its event loop goes.
    void stopAnswering();
    // For a later start: asks the holder to come to the front; true once it
    // has come (its event loop ran the request), within timeoutMs. A holder
    // that is hung or stopped does not answer.
    bool askHolderToComeForward(int timeoutMs) const;
    // For a later start whose holder did not come forward: waits up to
    // timeoutMs for the holder to let go of the folder (a program that is
    // ending does so as its process goes) and takes it then. True when this
    // start may run on the folder now (see anotherHoldsFolder); false while
    // another still holds it, whose process is then the one named.
    bool takeOnceLetGo(int timeoutMs);

    // Whether the file system of the existing file refuses every file lock,
    // as some network shares do: a lock there fails whether or not another
    // program uses the file. Closing the file lets go of the record locks
    // this process holds on it: only for a file this process does not use.
    static bool refusesLocks(const wxString& file);

    // The file holding the lock.
    static wxString lockFilePath(const wxString& folder);
    // The abstract name of the socket by which this user's later starts on
    // folder reach its holder (without the leading zero byte); empty when
    // the folder cannot be looked at.
    static std::string socketName(const wxString& folder);

    // For tests: what takes the file lock in place of the system's flock
    // (a file system that refuses it); null restores the system's.
    using FlockCall = int (*)(int fd, int operation);
    static void setFlockForTests(FlockCall call);
    // The same for the record lock (fcntl with the lock commands).
    using RecordLockCall = int (*)(int fd, int command, struct flock* lock);
    static void setRecordLockForTests(RecordLockCall call);

private:
    enum class Lock { eTaken, eHeld, eNone };
    // A start's turn at the folder's lock file: a lock of the folder itself,
    // held while the file is opened, replaced and locked. Without it (a
    // folder that takes no lock, or a start that keeps it too long) the
    // start goes on by itself.
    class FolderTurn {
    public:
        explicit FolderTurn(const wxString& folder);
        ~FolderTurn();
        FolderTurn(const FolderTurn&) = delete;
        FolderTurn& operator=(const FolderTurn&) = delete;

    private:
        int m_fd;
    };
    // Takes the lock, or learns who holds it or why none can be held.
    void take();
    // The user's own regular "running", made when missing; -1 when there is
    // none (see the members it sets).
    int openLockFile(const wxString& path);
    // Whether the file open as fd is the one named path now.
    static bool namedAt(int fd, const wxString& path);
    Lock lock(int fd);
    void learnHolder(int fd);
    void learnHolder(long pid);
    void serve();
    // A whole request, to be answered from the event loop.
    void handOver(int client);

    // Requests not yet whole, at most, and how long each may take.
    static constexpr std::size_t kMaxPending = 16;
    static constexpr int kRequestMs = 2000;
    // Looks at a lock file other starts replace meanwhile, at most; and the
    // longest a start waits for its turn at it.
    static constexpr int kRounds = 8;
    static constexpr int kTurnWaitMs = 2000;

    wxString m_folder;
    int m_lockFd = -1;
    bool m_heldByOther = false;
    long m_otherPid = 0;
    wxString m_otherName;
    long m_otherUser = -1;
    bool m_otherStopped = false;
    Foreign m_foreign = Foreign::eNone;
    long m_foreignOwner = -1;
    bool m_noLocking = false;
    mutable bool m_nameTaken = false;
    mutable long m_nameTakenBy = 0;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::function<void()> m_comeForward;
    std::thread m_server;
};
