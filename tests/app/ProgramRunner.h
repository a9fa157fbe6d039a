#pragma once
// Runs the real trendoria executable as a child process on the test's X
// display, with its own HOME, and lets a test find, photograph and close the
// program's windows the way a user's window manager would.
#include <sys/types.h>

#include <string>
#include <vector>

class ProgramRunner {
public:
    // Starts trendoria from the build's program folder, in the folder home,
    // with HOME (and the XDG folders below it) set to it; extraEnv entries
    // are "NAME=value"; launcher, when given, is the command (found on
    // PATH) and its arguments the program is started through, which runs
    // it in its own process (see PrivateFileSystem::launcher).
    // stderr goes to a file the test can read.
    ProgramRunner(const std::string& home, const std::vector<std::string>& extraEnv = {},
                  const std::vector<std::string>& launcher = {});
    // Kills the program if it is still running; a test fails when the
    // program made the toolkit complain (see TestSupport::toolkitComplaints).
    ~ProgramRunner();

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The first viewable top-level window of the program whose title equals
    // title (or that begins with it, when it ends in "*"), waiting up to timeoutMs; 0 when none appeared (or the program
    // ended).
    unsigned long waitForWindow(const std::string& title, int timeoutMs);
    // Whether the window is a dialog (transient for another window), as a
    // message box is; the home window is not.
    bool isDialog(unsigned long window) const;
    // Whether the window is still there and viewable.
    bool isViewable(unsigned long window) const;
    // Waits until the window is gone from the screen (closed, hidden or
    // destroyed); false when it is still shown after timeoutMs. The default
    // is as long as any other wait of a program test: on a loaded machine a
    // database change (a save, closing the charts, opening the next
    // database) can take more than a few seconds.
    bool waitUntilGone(unsigned long window, int timeoutMs = 60000) const;
    // The desktop's active window as the window manager says it
    // (_NET_ACTIVE_WINDOW); 0 when none is, or no window manager tells.
    unsigned long activeWindow() const;
    // Asks the window manager to minimise the window (to an icon), as the
    // title bar's button does.
    bool minimize(unsigned long window);
    // Asks the window to close (WM_DELETE_WINDOW), as the close button does.
    bool closeWindow(unsigned long window);
    // Sends the window a key press and release of keysym ("q", "Escape"),
    // with Ctrl (and Shift) held when control (shift) is true, as the
    // keyboard would.
    bool pressKey(unsigned long window, const std::string& keysym, bool control, bool shift = false);
    // The first viewable top-level window titled title other than except.
    unsigned long waitForOtherWindow(const std::string& title, unsigned long except, int timeoutMs);
    // The first top-level window titled title the program has made on the
    // display, whether or not it is shown yet (a window manager that holds
    // still never maps it).
    unsigned long waitForMadeWindow(const std::string& title, int timeoutMs);
    // A round trip through the program's event loop: the window is pinged
    // as a window manager does and the toolkit's answer awaited, so the
    // program reads its events (what was sent to it before has arrived).
    bool roundTrip(unsigned long window, int timeoutMs = 30000);
    // Waits until the window is drawn to its far corner and what it shows
    // holds still across round trips through the program: laid out and
    // painted at its present size. False when that did not come in time.
    bool waitUntilDrawn(unsigned long window, int timeoutMs = 30000);
    // Saves what the window shows as a PNG, once it is drawn (see above).
    bool screenshot(unsigned long window, const std::string& pngPath);
    // The titles of the program's viewable top-level windows, for a failure
    // message.
    std::string shownWindows() const;

    // Waits for the program to end; true with its exit code (a signal gives
    // 128 + the signal), false on timeout.
    bool waitForExit(int timeoutMs, int& exitCode);
    // Paths of the files the program holds open now.
    std::vector<std::string> openFiles() const;
    std::string stderrText() const;

private:
    unsigned long findWindow(const std::string& title, unsigned long except, bool viewable, int timeoutMs);

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
    std::string m_stderrPath;
    void* m_display = nullptr;
    long m_pings = 0;
};

// A file system of a few megabytes (tmpfs) mounted over folder in a mount
// namespace of its own, standing for a small disk that the test can fill:
// only the programs started through launcher() see it, and the test reaches
// its files through path(). The system's unshare makes it, in a user
// namespace where the system allows one, else as root; where neither can,
// ok() is false and why() says what the system answered. It goes when the
// object does.
class PrivateFileSystem {
public:
    PrivateFileSystem(const std::string& folder, const std::string& size);
    ~PrivateFileSystem();
    PrivateFileSystem(const PrivateFileSystem&) = delete;
    PrivateFileSystem& operator=(const PrivateFileSystem&) = delete;

    bool ok() const { return m_holder > 0; }
    const std::string& why() const { return m_why; }
    // Where this process finds the path (below folder) inside the file
    // system. Only for reading and writing files: a library that resolves
    // links in the path (SQLite does) goes elsewhere.
    std::string path(const std::string& inside) const;
    // Takes all its room but about leave bytes with the file "filler" in
    // folder; false when the disk did not fill.
    bool fill(size_t leave = 0);
    // Gives the room back.
    void makeRoom();
    // For ProgramRunner: starts a program inside it, in workingFolder.
    std::vector<std::string> launcher(const std::string& workingFolder) const;

private:
    std::string m_folder;
    pid_t m_holder = -1; // keeps the namespace while it runs
    int m_keep = -1;     // the holder runs until this closes
    bool m_userNamespace = false;
    std::string m_why;
};
