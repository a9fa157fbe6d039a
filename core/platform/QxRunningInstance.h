#pragma once
// One running Trendoria per data folder. Two programs on one folder would
// each write the user's files over what the other wrote there; so the first
// holds a lock on the folder for as long as it runs, and a second start on
// the same folder asks the first to come to the front and ends.
//
// The lock is a file lock (flock) on "running" in the data folder: the
// system lets go of it when its program ends in any way, so a program
// killed or cut off by a power failure leaves the file but no lock, and the
// next start takes it over. The holder answers requests on a local socket
// named after the folder (Linux's abstract socket names: nothing is left on
// the disk either).
#include <wx/string.h>

#include <functional>
#include <thread>

class QxRunningInstance {
public:
    // Takes the lock on folder (made when missing). See holdsFolder.
    explicit QxRunningInstance(const wxString& folder);
    ~QxRunningInstance(); // lets go of the lock and stops answering
    QxRunningInstance(const QxRunningInstance&) = delete;
    QxRunningInstance& operator=(const QxRunningInstance&) = delete;

    // True when another running program holds the folder: this one must
    // not run on it. False when this one holds it, and also when the folder
    // can hold no lock at all (a read-only folder, where nothing is written
    // anyway).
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

    // The file holding the lock.
    static wxString lockFilePath(const wxString& folder);

private:
    void serve();

    wxString m_folder;
    int m_lockFd = -1;
    void learnHolder(int fd);

    bool m_heldByOther = false;
    long m_otherPid = 0;
    wxString m_otherName;
    bool m_otherStopped = false;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::function<void()> m_comeForward;
    std::thread m_server;
};
