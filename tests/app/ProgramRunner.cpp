/*
 * Starts the program as a child process with its own home and environment and its standard error
 * in a file, then finds, drives and inspects its top-level windows over an X connection of its
 * own. Windows are matched by _NET_WM_PID and title, polling every 50 ms until a deadline or until
 * the child has been reaped. m_reaped and m_status are shared by findWindow, waitForExit and the
 * destructor, so the child is reaped once and its status kept. Input goes in as synthetic client
 * messages and key events, and waitUntilDrawn alternates _NET_WM_PING round trips with screen
 * captures until they settle. PrivateFileSystem keeps a tmpfs mounted in a private mount namespace
 * through a holder process, so the program can be run inside it through nsenter and the file
 * system filled.
 */
#include "ProgramRunner.h"

#include "support/TestSupport.h"
#include "support/ToolkitComplaints.h"
#include "support/XWindowTree.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/image.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// The test's own environment, copied for the child and passed to posix_spawnp for the holder.
extern char** environ;

namespace fs = std::filesystem;
using TestSupport::topLevelWindows;

namespace {

// m_display is held untyped; this casts it back to the Xlib Display.
Display* dpy(void* p) { return static_cast<Display*>(p); }

// The _NET_WM_PID of a window, or 0.
long windowPid(Display* d, Window w)
{
    // Interned on the first call only and reused afterwards.
    static Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    // Asks for one 32-bit CARDINAL. Xlib returns format-32 data as an array of C long, so it is
    // read as a long on any word size.
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

std::string windowTitle(Display* d, Window w)
{
    // _NET_WM_NAME in UTF-8 is read first, up to 1024 32-bit units. For 8-bit data, count is the
    // length in bytes.
    static Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    static Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data)
        XFree(data);
    // When there is no _NET_WM_NAME, or it is empty, the title falls back to WM_NAME.
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Returning 0 makes a failed request, such as a query on a destroyed window, fail only its own
// call. Xlib's default handler would end the test process instead.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// A title asked for matches the window's exactly; one ending in "*" any
// title that begins with what comes before it.
bool titleMatches(const std::string& shown, const std::string& asked)
{
    // For example, "Report*" compares only the first six characters, so it matches "Report [2]",
    // while a shown title shorter than the prefix never matches. An empty asked title matches only
    // an empty shown title.
    if (!asked.empty() && asked.back() == '*')
        return shown.compare(0, asked.size() - 1, asked, 0, asked.size() - 1) == 0;
    return shown == asked;
}

} // namespace

ProgramRunner::ProgramRunner(const std::string& home, const std::vector<std::string>& extraEnv,
                             const std::vector<std::string>& launcher)
{
    // One file per run: two runs on one home each keep what they said.
    static int runs = 0;
    // For a home of /tmp/t/home-frame, the first run writes /tmp/t/home-frame-stderr-1.txt, next
    // to the home rather than inside it. The counter is shared by every runner in the test
    // process.
    m_stderrPath = home + "/../" + fs::path(home).filename().string() + "-stderr-" + std::to_string(++runs) + ".txt";
    std::vector<std::string> env;
    const char* overridden[] = {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME="};
    // Copies the test's environment, leaving out the four variables set below and any variable
    // that extraEnv sets, so each name appears only once.
    for (char** e = environ; *e; ++e) {
        bool skip = false;
        for (const char* o : overridden)
            skip = skip || std::strncmp(*e, o, std::strlen(o)) == 0;
        // Compares the name up to and including its '='.
        for (const std::string& x : extraEnv)
            skip = skip || std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0;
        if (!skip)
            env.emplace_back(*e);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    for (const std::string& x : extraEnv)
        env.push_back(x);
    // envp points into the strings of env, so env must outlive the spawn call.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Launcher words come first, so the program can run under another command such as
    // PrivateFileSystem::launcher's. posix_spawnp looks up argv[0] on PATH.
    const std::string exe = TestSupport::binDir() + "/trendoria";
    std::vector<char*> argv;
    for (const std::string& word : launcher)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(const_cast<char*>(exe.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard error is redirected; standard output stays the test's.
    posix_spawn_file_actions_addopen(&actions, 2, m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // In its home folder, as a desktop's launcher starts it: the folder a
    // file dialog opens in when the program names none.
    posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
    // posix_spawnp returns an error number. m_pid of -1 makes the window lookups return 0, makes
    // waitForExit return false and makes the destructor send no kill.
    if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);

    XSetErrorHandler(ignoreXErrors); // windows may vanish while we look at them
    // When no display opens, m_display stays null and every window method returns 0, false or
    // empty.
    m_display = XOpenDisplay(nullptr);
}

ProgramRunner::~ProgramRunner()
{
    // A child still unreaped is killed and reaped, so no run outlives its test.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_display)
        XCloseDisplay(dpy(m_display));
    // Whatever the test looked at, the toolkit had nothing to complain of
    // in the program's windows.
    for (const std::string& line : TestSupport::toolkitComplaints(stderrText()))
        ADD_FAILURE() << "the toolkit complained while the program ran: " << line;
}

unsigned long ProgramRunner::waitForWindow(const std::string& title, int timeoutMs)
{
    return waitForOtherWindow(title, 0, timeoutMs);
}

unsigned long ProgramRunner::waitForOtherWindow(const std::string& title, unsigned long except, int timeoutMs)
{
    return findWindow(title, except, true, timeoutMs);
}

unsigned long ProgramRunner::waitForMadeWindow(const std::string& title, int timeoutMs)
{
    return findWindow(title, 0, false, timeoutMs);
}

// Takes the first window, in topLevelWindows order, that belongs to the child, is not except and
// has a matching title. With viewable false, unmapped windows count too, which is what
// waitForMadeWindow asks for.
unsigned long ProgramRunner::findWindow(const std::string& title, unsigned long except, bool viewable, int timeoutMs)
{
    if (!m_display || m_pid <= 0)
        return 0;
    Display* d = dpy(m_display);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_reaped && std::chrono::steady_clock::now() < end) {
        Window found = 0;
        for (Window candidate : topLevelWindows(d)) {
            if (windowPid(d, candidate) != m_pid)
                continue;
            XWindowAttributes attrs;
            if (candidate != except && XGetWindowAttributes(d, candidate, &attrs) &&
                (attrs.map_state == IsViewable || !viewable) &&
                titleMatches(windowTitle(d, candidate), title)) {
                found = candidate;
                break;
            }
        }
        if (found)
            return found;
        // The child's exit ends the wait at once instead of running to the timeout. Its status
        // stays in m_status for waitForExit to report.
        if (!m_reaped && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_reaped = true;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
    }
    return 0;
}

bool ProgramRunner::isDialog(unsigned long window) const
{
    Window owner = 0;
    // Any WM_TRANSIENT_FOR hint makes a window count as a dialog; the owner it names is not used.
    return m_display && XGetTransientForHint(dpy(m_display), window, &owner) != 0;
}

unsigned long ProgramRunner::activeWindow() const
{
    if (!m_display)
        return 0;
    Display* d = dpy(m_display);
    // Interned on each call. The result is 0 when the root has no readable _NET_ACTIVE_WINDOW.
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return window;
}

bool ProgramRunner::minimize(unsigned long window)
{
    if (!m_display)
        return false;
    Display* d = dpy(m_display);
    // XIconifyWindow only sends the request to the window manager. A nonzero status says it was
    // sent, not that the window was iconified.
    const Status sent = XIconifyWindow(d, window, DefaultScreen(d));
    XSync(d, False);
    return sent != 0;
}

bool ProgramRunner::isViewable(unsigned long window) const
{
    XWindowAttributes attrs;
    return m_display && XGetWindowAttributes(dpy(m_display), window, &attrs) &&
           attrs.map_state == IsViewable;
}

bool ProgramRunner::waitUntilGone(unsigned long window, int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Gone means not viewable: unmapped, or destroyed so that the attribute query fails.
    while (isViewable(window) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
    return !isViewable(window);
}

bool ProgramRunner::closeWindow(unsigned long window)
{
    if (!m_display)
        return false;
    Display* d = dpy(m_display);
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    // The same WM_DELETE_WINDOW message a window manager sends for its close button. The result
    // only says it was sent; the program decides what closing does.
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &ev) != 0;
    XFlush(d);
    return sent;
}

bool ProgramRunner::pressKey(unsigned long window, const std::string& keysym, bool control, bool shift)
{
    if (!m_display)
        return false;
    Display* d = dpy(m_display);
    // Takes keysym names such as "p" or "q". An unknown name, or one with no keycode in the
    // current map, returns false and sends nothing.
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code)
        return false;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xkey.display = d;
    ev.xkey.window = window;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.subwindow = None;
    ev.xkey.time = CurrentTime;
    ev.xkey.same_screen = True;
    ev.xkey.keycode = code;
    // Modifiers are set only in the event's state; no events for the modifier keys themselves are
    // sent.
    ev.xkey.state = (control ? ControlMask : 0) | (shift ? ShiftMask : 0);
    ev.xkey.type = KeyPress;
    // A press and then a release are sent. The result is true only if both sends succeeded.
    bool sent = XSendEvent(d, window, True, KeyPressMask, &ev) != 0;
    ev.xkey.type = KeyRelease;
    sent = XSendEvent(d, window, True, KeyReleaseMask, &ev) != 0 && sent;
    XFlush(d);
    return sent;
}

bool ProgramRunner::roundTrip(unsigned long window, int timeoutMs)
{
    if (!m_display)
        return false;
    Display* d = dpy(m_display);
    const Window root = DefaultRootWindow(d);
    // The toolkit sends the ping back to the root window, to whoever
    // listens there.
    XSelectInput(d, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // Each ping carries a new serial, so a late answer to an earlier ping is not taken for this
    // one.
    const long serial = ++m_pings;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(ping);
    ev.xclient.data.l[1] = serial; // a time stamp the answer carries back
    ev.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(d, window, False, NoEventMask, &ev);
    XFlush(d);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The wait also stops once the child has been reaped, since no answer can come.
    while (std::chrono::steady_clock::now() < end && !m_reaped) {
        // Drains every queued event and drops all but the matching answer, including the structure
        // notifications selected above.
        while (XPending(d)) {
            XEvent answer;
            XNextEvent(d, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == serial)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the poll's interval
    }
    return false;
}

namespace {

// What a window shows; empty when it cannot be read.
wxImage windowImage(Display* d, Window window)
{
    XWindowAttributes attrs;
    // An unreadable or zero-sized window gives an empty image.
    if (!XGetWindowAttributes(d, window, &attrs) || attrs.width <= 0 || attrs.height <= 0)
        return wxImage();
    XImage* img = XGetImage(d, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!img)
        return wxImage();
    wxImage out(attrs.width, attrs.height);
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            // Each channel is masked and shifted by 16, 8 and 0, the layout of a 24-bit TrueColor
            // visual.
            out.SetRGB(x, y, (p & img->red_mask) >> 16, (p & img->green_mask) >> 8, p & img->blue_mask);
        }
    XDestroyImage(img);
    return out;
}

bool sameImage(const wxImage& a, const wxImage& b)
{
    // Compares the raw RGB bytes, three per pixel. An empty image never compares equal, so the
    // first look, and the first after any change of size, never counts as still.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3) == 0;
}

// Until it has painted, X hands back black, also in the part a window
// gained by growing.
bool drawnToCorner(const wxImage& image)
{
    if (!image.IsOk())
        return false;
    // Checks the pixel three in from the bottom-right corner. Windows under three pixels wide or
    // high never count as drawn.
    const int x = image.GetWidth() - 3, y = image.GetHeight() - 3;
    return x >= 0 && y >= 0 && (image.GetRed(x, y) | image.GetGreen(x, y) | image.GetBlue(x, y)) != 0;
}

} // namespace

bool ProgramRunner::waitUntilDrawn(unsigned long window, int timeoutMs)
{
    if (!m_display)
        return false;
    Display* d = dpy(m_display);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    wxImage last;
    int still = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The program draws on the ticks of its frame clock, after the
        // events it read: a round trip, then a look, three times alike.
        if (!roundTrip(window, timeoutMs))
            return false;
        wxImage now = windowImage(d, window);
        // Any change, or an unpainted corner, resets the count. For looks A, B, B, B, still goes
        // 0, 0, 1, 2 and the wait ends on the fourth look.
        still = drawnToCorner(now) && sameImage(now, last) ? still + 1 : 0;
        if (still >= 2)
            return true;
        last = std::move(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a few frames between the looks
    }
    return false;
}

bool ProgramRunner::screenshot(unsigned long window, const std::string& pngPath)
{
    if (!m_display)
        return false;
    // The shot is taken even when the window never settled within the timeout.
    waitUntilDrawn(window);
    const wxImage shot = windowImage(dpy(m_display), window);
    return shot.IsOk() && shot.SaveFile(pngPath, wxBITMAP_TYPE_PNG);
}

std::string ProgramRunner::shownWindows() const
{
    if (!m_display || m_pid <= 0)
        return {};
    Display* d = dpy(m_display);
    std::string titles;
    for (Window w : topLevelWindows(d)) {
        XWindowAttributes attrs;
        if (windowPid(d, w) == m_pid && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable)
            titles += (titles.empty() ? "\"" : ", \"") + windowTitle(d, w) + "\"";
    }
    return titles;
}

bool ProgramRunner::waitForExit(int timeoutMs, int& exitCode)
{
    if (m_pid <= 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int& status = m_status;
    // When findWindow has already reaped the child, the loop is skipped and the stored status is
    // reported.
    while (!m_reaped) {
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
            break;
        // waitpid failed, for example because there is no such child.
        if (r < 0)
            return false;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
    }
    m_reaped = true;
    // Death by a signal is reported as 128 plus the signal, as shells do, so SIGKILL gives 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::vector<std::string> ProgramRunner::openFiles() const
{
    std::vector<std::string> files;
    std::error_code ec;
    // Lists the link targets in the child's /proc fd folder. An unreadable folder gives an empty
    // list, and a link that cannot be read is skipped.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", ec)) {
        std::error_code ec2;
        const fs::path target = fs::read_symlink(fd.path(), ec2);
        if (!ec2)
            files.push_back(target.string());
    }
    return files;
}

std::string ProgramRunner::stderrText() const
{
    // Reads the whole file on each call; the result is empty when the file cannot be opened.
    std::ifstream in(m_stderrPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Tries first in a user namespace with root mapped, then with plain unshare. The first attempt
// whose holder reports the mount is kept, and each failed attempt adds its reason to m_why.
PrivateFileSystem::PrivateFileSystem(const std::string& folder, const std::string& size) : m_folder(folder)
{
    // The holder mounts the file system, says so, and then waits for its
    // standard input to close: with this object, or with the test's process.
    const std::string script =
        "mount -t tmpfs -o size=\"$2\" tmpfs \"$1\" && echo mounted && exec cat >/dev/null";
    for (const bool user : {true, false}) {
        std::vector<std::string> args{"unshare"};
        if (user)
            args.insert(args.end(), {"--user", "--map-root-user"});
        // The "sh" after the script becomes $0, so folder and size arrive as $1 and $2.
        args.insert(args.end(), {"--mount", "--propagation", "private", "sh", "-c", script, "sh", folder, size});
        std::vector<char*> argv;
        for (std::string& word : args)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int in[2], out[2];
        // O_CLOEXEC keeps the unused pipe ends out of the holder; the dup2 copies onto 0, 1 and 2
        // are inherited.
        if (::pipe2(in, O_CLOEXEC) != 0)
            break;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Standard error also goes to the pipe, so a failed mount's message reaches said and then
        // m_why.
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        std::string said;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Reads until "mounted\n" arrives, or until the 30-second deadline, end of file or a
        // failed poll.
        while (rc == 0 && said.find("mounted\n") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{out[0], POLLIN, 0};
            char buffer[256];
            ssize_t n = 0;
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1 ||
                (n = ::read(out[0], buffer, sizeof buffer)) <= 0)
                break;
            said.append(buffer, static_cast<size_t>(n));
        }
        ::close(out[0]);
        if (said.find("mounted\n") != std::string::npos) {
            m_holder = pid;
            // The write end of the holder's standard input is kept open. Closing it ends cat and
            // with it the holder and its mount.
            m_keep = in[1];
            m_userNamespace = user;
            return;
        }
        ::close(in[1]);
        // A holder that started but never confirmed is killed and reaped before the next attempt.
        if (rc == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        while (!said.empty() && said.back() == '\n')
            said.pop_back();
        // For example "in a user namespace: <message>; as root: <message>", with trailing newlines
        // removed.
        m_why += std::string(m_why.empty() ? "" : "; ") + (user ? "in a user namespace: " : "as root: ") +
                 (rc == 0 ? said : "unshare: " + std::string(std::strerror(rc)));
    }
}

PrivateFileSystem::~PrivateFileSystem()
{
    // When no attempt succeeded there is no holder and nothing to release.
    if (m_holder <= 0)
        return;
    ::close(m_keep);
    ::waitpid(m_holder, nullptr, 0);
}

std::string PrivateFileSystem::path(const std::string& inside) const
{
    // Reaches the tmpfs through the holder's root in /proc, which sees the holder's private
    // mounts; with holder 1234, path("/x") is "/proc/1234/root/x".
    return "/proc/" + std::to_string(m_holder) + "/root" + inside;
}

bool PrivateFileSystem::fill(size_t leave)
{
    // Writes 4096-byte blocks until a write fails. The result is full only when the write failed
    // with ENOSPC and any requested room could then be freed.
    const int fd = ::open(path(m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    ssize_t n;
    off_t size = 0;
    while ((n = ::write(fd, block.data(), block.size())) > 0)
        size += n;
    bool full = n < 0 && errno == ENOSPC;
    // The room left is given back from the end of the filler.
    if (full && leave > 0)
        full = static_cast<size_t>(size) > leave && ::ftruncate(fd, size - static_cast<off_t>(leave)) == 0;
    ::close(fd);
    return full;
}

// Deleting the filler frees all of its space; a failed unlink is ignored.
void PrivateFileSystem::makeRoom() { ::unlink(path(m_folder + "/filler").c_str()); }

std::vector<std::string> PrivateFileSystem::launcher(const std::string& workingFolder) const
{
    // Joins the holder's mount namespace, and also its user namespace when the tmpfs was made in
    // one. --wdns sets the working folder as seen inside, and "--" ends the options before the
    // program's path.
    std::vector<std::string> words{"nsenter", "--target", std::to_string(m_holder), "--mount"};
    if (m_userNamespace)
        words.push_back("--user");
    words.push_back("--wdns=" + workingFolder);
    words.push_back("--");
    return words;
}
