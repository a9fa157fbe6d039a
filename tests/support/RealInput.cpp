#include "support/RealInput.h"

#include "support/TestSupport.h"
#include "support/WindowShot.h"
#include "support/XWindowTree.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

namespace {

Display* appDisplay() { return static_cast<Display*>(wxGetDisplay()); }

pid_t spawn(const std::vector<std::string>& argv, bool quiet)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

std::vector<pid_t>& started()
{
    static std::vector<pid_t> pids;
    return pids;
}

// Runs a program to its end while the GUI loop keeps going: input it
// causes may open a menu or a dialog whose own loop must run meanwhile.
bool runPumping(const std::vector<std::string>& argv, int timeoutMs = 20000)
{
    if (!waitForInput(timeoutMs))
        return false;
    const pid_t pid = spawn(argv, false);
    if (pid <= 0)
        return false;
    int status = 0;
    bool ended = pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    flushDisplay();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

wxPoint screenPoint(wxWindow* window, const wxPoint& client) { return window->ClientToScreen(client); }

std::vector<std::string> moveArgs(wxWindow* window, const wxPoint& client)
{
    const wxPoint p = screenPoint(window, client);
    return {"mousemove", std::to_string(p.x), std::to_string(p.y)};
}

// The X window of a top-level window, asked of the toolkit the program runs on.
unsigned long xWindowOf(wxTopLevelWindow* frame)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    static auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static auto getXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid || !frame->GetHandle())
        return 0;
    void* gdk = getWindow(frame->GetHandle());
    return gdk ? getXid(gdk) : 0;
}

// Whether the window has the property, with at least one item.
bool hasProperty(Display* d, unsigned long window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(d, window, property, 0, 1, False, AnyPropertyType, &type, &format, &items,
                                        &after, &data) == Success &&
                     type != None && items > 0;
    if (data)
        XFree(data);
    return has;
}

// An X window's rectangle with the window manager's frame around it: the
// frame is the ancestor just below the root.
wxRect frameRect(Display* d, unsigned long xid)
{
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, xid, &root, &parent, &children, &count))
            return wxRect();
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        xid = parent;
    }
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, xid, &root, &x, &y, &width, &height, &border, &depth))
        return wxRect();
    return wxRect(x, y, int(width + 2 * border), int(height + 2 * border));
}

bool windowManagerRuns(Display* d) { return XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False)) != None; }

// A property of 32-bit items (cardinals, windows) of a window, in full.
std::vector<long> cardinals(Display* d, unsigned long window, const char* name)
{
    std::vector<long> values;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        format == 32 && data) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data)
        XFree(data);
    return values;
}

} // namespace

void flushDisplay()
{
    if (Display* d = appDisplay())
        XSync(d, False);
    // Twice: handling an event may ask the server for more (a repaint, a grab).
    for (int i = 0; i < 2; ++i) {
        wxTheApp->Yield(true);
        if (Display* d = appDisplay())
            XSync(d, False);
    }
    wxTheApp->Yield(true);
}

bool xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runPumping(argv);
}

bool xdotoolLater(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = spawn(argv, false);
    if (pid > 0)
        started().push_back(pid);
    return pid > 0;
}

bool waitForInput(int timeoutMs)
{
    bool ok = true;
    const bool ended = pumpUntil(
        [&] {
            auto& pids = started();
            for (size_t i = 0; i < pids.size();) {
                int status = 0;
                if (waitpid(pids[i], &status, WNOHANG) == pids[i]) {
                    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                    pids.erase(pids.begin() + long(i));
                } else {
                    ++i;
                }
            }
            return pids.empty();
        },
        timeoutMs);
    if (!ended) {
        for (pid_t pid : started()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        started().clear();
        return false;
    }
    flushDisplay();
    return ok;
}

KeysIntoDialogs::KeysIntoDialogs(std::vector<std::string> chords) : DialogAnswers(wxID_NONE, Others::Show)
{
    each<wxDialog>([chords](wxDialog* dialog) {
        // As a user's hands: once the dialog holds the keyboard.
        pumpUntil([dialog] { return dialog->IsActive(); }, 10000);
        pressKeys(chords);
    });
}

KeysIntoMenu::KeysIntoMenu(std::vector<std::string> chords) : m_chords(std::move(chords))
{
    wxEvtHandler::AddFilter(this);
}

KeysIntoMenu::~KeysIntoMenu()
{
    wxEvtHandler::RemoveFilter(this);
    waitForInput();
}

int KeysIntoMenu::FilterEvent(wxEvent& event)
{
    // The toolkit tells a menu is open once it is mapped, after it took the
    // keyboard: keys sent now reach it.
    if (event.GetEventType() == wxEVT_MENU_OPEN && !m_opened) {
        m_opened = true;
        std::vector<std::string> args{"key", "--delay", "30"};
        args.insert(args.end(), m_chords.begin(), m_chords.end());
        xdotoolLater(args);
    }
    return Event_Skip;
}

bool pressKeys(const std::vector<std::string>& chords)
{
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), chords.begin(), chords.end());
    return xdotool(args);
}

bool moveMouseTo(wxWindow* window, const wxPoint& client) { return xdotool(moveArgs(window, client)); }

bool clickAt(wxWindow* window, const wxPoint& client, int button)
{
    std::vector<std::string> args = moveArgs(window, client);
    args.insert(args.end(), {"click", std::to_string(button)});
    return xdotool(args);
}

bool turnWheelAt(wxWindow* window, const wxPoint& client, int notches, const std::string& held)
{
    std::vector<std::string> args = moveArgs(window, client);
    if (!held.empty())
        args.insert(args.end(), {"keydown", held});
    // Buttons 4 and 5 are the wheel's two directions on X.
    args.insert(args.end(), {"click", "--delay", "30", "--repeat", std::to_string(notches < 0 ? -notches : notches),
                             notches > 0 ? "4" : "5"});
    if (!held.empty())
        args.insert(args.end(), {"keyup", held});
    return xdotool(args);
}

bool waitUntilPlaced(wxTopLevelWindow* frame, int timeoutMs)
{
    wxStopWatch watch;
    if (!pumpUntil([&] { return frame->IsShownOnScreen(); }, timeoutMs))
        return false;
    Display* d = appDisplay();
    const unsigned long xid = xWindowOf(frame);
    if (!d || !xid)
        return true;
    const bool managed = windowManagerRuns(d);
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    auto place = [&] {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        return wxPoint(x, y);
    };
    wxPoint last = place();
    long since = watch.Time();
    return pumpUntil(
        [&] {
            if (managed && !hasProperty(d, xid, wmState))
                return false;
            const wxPoint now = place();
            if (now != last) {
                last = now;
                since = watch.Time();
                return false;
            }
            return watch.Time() - since >= 200;
        },
        std::max(int(timeoutMs - watch.Time()), 500));
}

namespace {

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// A connection of its own to the display, to look at and ask about windows
// that may go at any moment: the errors that brings are ignored, and the
// process's own handler (the toolkit's) is back whenever Xlib is not being
// called through it, so that nothing of the toolkit's is ignored.
class QuietDisplay {
public:
    QuietDisplay() : m_display(XOpenDisplay(nullptr)) {}
    ~QuietDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    QuietDisplay(const QuietDisplay&) = delete;
    QuietDisplay& operator=(const QuietDisplay&) = delete;
    bool ok() const { return m_display != nullptr; }
    template <class Calls>
    auto operator()(Calls calls)
    {
        const XErrorHandler before = XSetErrorHandler(ignoreXErrors);
        auto result = calls(m_display);
        XSync(m_display, False);
        XSetErrorHandler(before);
        return result;
    }

private:
    Display* m_display;
};

// Whether window is inner or holds it.
bool holds(Display* d, unsigned long window, unsigned long inner)
{
    const Window root = DefaultRootWindow(d);
    for (int depth = 0; inner && inner != root && depth < 32; ++depth) {
        if (inner == window)
            return true;
        Window top = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, inner, &top, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        inner = parent;
    }
    return false;
}

std::string windowName(Display* d, unsigned long window)
{
    char* name = nullptr;
    std::string text;
    if (window && XFetchName(d, window, &name) && name) {
        text = name;
        XFree(name);
    }
    return text;
}

std::string describeWindow(Display* d, unsigned long window)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return window ? std::string(id) + " \"" + windowName(d, window) + "\"" : std::string("none");
}

} // namespace

bool activateWindow(unsigned long xid, int timeoutMs)
{
    QuietDisplay display;
    if (!xid || !display.ok()) {
        ADD_FAILURE() << "no window to make active, or no display";
        return false;
    }
    const bool managed = display([](Display* d) { return windowManagerRuns(d); });
    // As a pager asks for it on the user's behalf: a window manager refuses
    // a program the focus for a window the user did not touch last.
    auto ask = [&] {
        display([&](Display* d) {
            if (managed) {
                XEvent event;
                std::memset(&event, 0, sizeof event);
                event.xclient.type = ClientMessage;
                event.xclient.window = xid;
                event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = 2; // from a pager, the user's own choice
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
                           &event);
            } else {
                XSetInputFocus(d, xid, RevertToParent, CurrentTime);
            }
            return true;
        });
    };
    auto active = [&] {
        return display([&](Display* d) {
            const std::vector<long> named = cardinals(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(d, &focus, &revert);
            return (!managed || (!named.empty() && static_cast<unsigned long>(named.front()) == xid)) &&
                   holds(d, xid, focus);
        });
    };
    constexpr long kHeldMs = 150; // the moment a program may take the keys back in
    constexpr long kAskAgainMs = 1000;
    constexpr long kLookEveryMs = 20;
    wxStopWatch watch;
    ask();
    long askedAt = 0, lookedAt = -kLookEveryMs, heldSince = -1;
    const bool became = pumpUntil(
        [&] {
            const long now = watch.Time();
            if (now - lookedAt < kLookEveryMs)
                return false;
            lookedAt = now;
            if (active()) {
                if (heldSince < 0)
                    heldSince = now;
                return now - heldSince >= kHeldMs;
            }
            heldSince = -1;
            if (now - askedAt >= kAskAgainMs) {
                ask();
                askedAt = now;
            }
            return false;
        },
        timeoutMs);
    if (became) {
        flushDisplay();
        return true;
    }
    const std::string why = display([&](Display* d) {
        const std::vector<long> named = cardinals(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        XWindowAttributes attributes{};
        const bool shown = XGetWindowAttributes(d, xid, &attributes) && attributes.map_state == IsViewable;
        return "the window " + describeWindow(d, xid) + (shown ? "" : ", not shown,") + " did not become active in " +
               std::to_string(timeoutMs) + " ms: " +
               (managed ? "the window manager names " +
                              describeWindow(d, named.empty() ? 0 : static_cast<unsigned long>(named.front())) +
                              " active, "
                        : std::string()) +
               "the keyboard's focus is in " + describeWindow(d, focus);
    });
    saveScreenShot("not-made-active.png");
    ADD_FAILURE() << why;
    return false;
}

unsigned long waitForWindowTitled(const std::string& pattern, int timeoutMs)
{
    QuietDisplay display;
    const std::regex wanted(pattern, std::regex::icase);
    unsigned long found = 0;
    auto look = [&](Display* d) {
        for (Window candidate : topLevelWindows(d)) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(d, candidate, &attributes) && attributes.map_state == IsViewable &&
                std::regex_search(windowName(d, candidate), wanted)) {
                found = candidate;
                return found;
            }
        }
        return 0UL;
    };
    if (!display.ok())
        return 0;
    pumpUntil([&] { return display(look) != 0; }, timeoutMs);
    return found;
}

bool keysInto(unsigned long xid, const std::vector<std::string>& chords)
{
    return activateWindow(xid) && pressKeys(chords);
}

bool focusFrame(wxTopLevelWindow* frame, wxWindow* focus)
{
    waitUntilPlaced(frame);
    frame->Raise();
    if (const unsigned long xid = xWindowOf(frame))
        activateWindow(xid);
    pumpUntil([&] { return frame->IsActive(); }, 5000);
    if (focus)
        focus->SetFocus();
    flushDisplay();
    return pumpUntil([&] { return frame->IsActive() && (!focus || wxWindow::FindFocus() == focus); }, 5000);
}

wxRect outerRectOnScreen(wxTopLevelWindow* window)
{
    Display* d = appDisplay();
    unsigned long xid = window ? xWindowOf(window) : 0;
    if (!d || !xid)
        return wxRect();
    // A message box is the toolkit's own window, which the framework does
    // not count as shown: the display says.
    XWindowAttributes attributes{};
    if (!window->IsShownOnScreen() &&
        (!XGetWindowAttributes(d, xid, &attributes) || attributes.map_state != IsViewable))
        return wxRect();
    return frameRect(d, xid);
}

wxRect outerRectOnScreen(unsigned long xid)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return wxRect();
    const wxRect rect = frameRect(d, xid);
    XCloseDisplay(d);
    return rect;
}

wxRect workAreaOfTheScreen()
{
    Display* d = appDisplay();
    const wxRect screen(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    std::vector<long> area = cardinals(d, DefaultRootWindow(d), "_NET_WORKAREA");
    if (area.size() < 4)
        return screen;
    return wxRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

namespace {

// Whether the toolkit has seen the window get the keyboard.
bool toolkitHasKeyboard(wxTopLevelWindow* window)
{
    using IsActive = int (*)(void*);
    static const auto isActive = reinterpret_cast<IsActive>(dlsym(RTLD_DEFAULT, "gtk_window_is_active"));
    return isActive && window && window->GetHandle() && isActive(window->GetHandle());
}

// Whether the toolkit has mapped the window: asked to show it, it may wait
// for the window manager first.
bool toolkitMapped(wxTopLevelWindow* window)
{
    using GetMapped = int (*)(void*);
    static const auto getMapped = reinterpret_cast<GetMapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    return getMapped && window && window->GetHandle() && getMapped(window->GetHandle());
}

std::string describeRect(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The text of the field that has the keyboard in the window, as the toolkit
// holds it; none while the window is not the active one or the keyboard is
// not in a text field.
std::optional<std::string> focusedFieldText(wxTopLevelWindow* window)
{
    using GetFocus = void* (*)(void*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using GetText = const char* (*)(void*);
    static const auto getFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    static const auto entryType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_entry_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto getText = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "gtk_entry_get_text"));
    void* handle = window ? window->GetHandle() : nullptr;
    if (!getFocus || !entryType || !isA || !getText || !handle || !toolkitHasKeyboard(window))
        return std::nullopt;
    void* focus = getFocus(handle);
    if (!focus || !isA(focus, entryType()))
        return std::nullopt;
    const char* text = getText(focus);
    return std::string(text ? text : "");
}

// Whether a file dialog of the toolkit shows the folder: it goes to a folder
// it is given once it has looked the folder up.
bool showsFolder(wxFileDialog* dialog, const std::string& folder)
{
    using GetFolder = char* (*)(void*);
    using Free = void (*)(void*);
    static const auto getFolder =
        reinterpret_cast<GetFolder>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder"));
    static const auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
    if (!getFolder || !release || !dialog->GetHandle())
        return false;
    char* shown = getFolder(dialog->GetHandle());
    if (!shown)
        return false;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(shown, folder, ec);
    release(shown);
    return same;
}

} // namespace

bool chooseFileInFileDialog(wxFileDialog* dialog, const std::string& path, const std::string& what)
{
    const bool save = dialog->HasFlag(wxFD_SAVE);
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().string(), name = file.filename().string();
    // To the file's folder first, as a user goes there.
    dialog->SetDirectory(wxString::FromUTF8(folder));
    if (!pumpUntil([&] { return showsFolder(dialog, folder); }, 10000)) {
        saveScreenShot("path-folder-not-shown-" + what + ".png");
        ADD_FAILURE() << "the file dialog did not go to the folder " << folder;
        return false;
    }
    bool held = false;
    std::string heldText = "(no text field had the keyboard)";
    std::string notReady;
    for (int attempt = 0; attempt < 3 && !held; ++attempt) {
        // Keys go where the window manager put the input focus.
        if (!pumpUntil([&] { return isActiveInFront(dialog) && toolkitHasKeyboard(dialog); }, 10000) &&
            notReady.empty()) {
            // As it stood then, while the dialog is still up.
            saveScreenShot("path-dialog-not-ready-" + what + ".png");
            notReady = std::string("; the dialog was ") + (isActiveInFront(dialog) ? "" : "not ") +
                       "active in front, and the toolkit " + (toolkitHasKeyboard(dialog) ? "had" : "had not") +
                       " given it the keyboard; it was " + (dialog->IsShownOnScreen() ? "" : "not ") +
                       "shown, at " + describeRect(outerRectOnScreen(dialog)) + " on the screen (" +
                       (dialog->IsShown() ? "" : "not ") + "shown for the program, its window " +
                       (toolkitMapped(dialog) ? "" : "not ") + "mapped by the toolkit)";
        }
        // Ctrl+L shows an Open dialog's location field; once a text field
        // has the keyboard, what it holds is typed over.
        const bool inField = focusedFieldText(dialog).has_value();
        xdotool({"key", save || inField ? "ctrl+a" : "ctrl+l"});
        xdotool({"type", "--delay", "20", name});
        held = pumpUntil([&] { return focusedFieldText(dialog) == name; }, 5000);
        if (const auto text = focusedFieldText(dialog))
            heldText = "\"" + *text + "\"";
    }
    if (!held) {
        saveScreenShot("path-not-typed-" + what + ".png");
        ADD_FAILURE() << "the file dialog's field holds " << heldText << ", not the name typed: " << name << " (in "
                      << folder << ")" << notReady;
        return false;
    }
    return xdotoolLater({"key", "Return"});
}

bool isActiveInFront(wxTopLevelWindow* window)
{
    Display* d = appDisplay();
    const unsigned long xid = window ? xWindowOf(window) : 0;
    const std::vector<long> active = cardinals(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
    const std::vector<long> stacking = cardinals(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING");
    return xid && !active.empty() && (unsigned long)active.front() == xid && !stacking.empty() &&
           (unsigned long)stacking.back() == xid;
}

bool standsAbove(wxTopLevelWindow* upper, wxTopLevelWindow* lower)
{
    Display* d = appDisplay();
    const unsigned long up = upper ? xWindowOf(upper) : 0, low = lower ? xWindowOf(lower) : 0;
    const std::vector<long> stacking = cardinals(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING");
    const auto at = [&](unsigned long xid) {
        return std::find(stacking.begin(), stacking.end(), static_cast<long>(xid));
    };
    return up && low && at(up) != stacking.end() && at(low) != stacking.end() && at(up) > at(low);
}

bool closeWithAltF4(const std::function<wxTopLevelWindow*()>& window)
{
    auto closed = [&] { return window() == nullptr; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        wxTopLevelWindow* still = window();
        if (!still)
            return true;
        if (focusFrame(still) && pressKeys({"alt+F4"}) && pumpUntil(closed, 5000))
            return true;
    }
    return closed();
}

ScopedKeyboardLayout::ScopedKeyboardLayout(const std::string& layout)
{
    m_ok = runPumping({"setxkbmap", "-layout", layout});
    // The toolkit reads the new key map when the server tells it.
    settle();
}

ScopedKeyboardLayout::~ScopedKeyboardLayout()
{
    runPumping({"setxkbmap", "-layout", "us"});
    settle();
}

namespace {

// Whether the window manager answers a request made of it: it gives an
// unmapped window of this process its frame's extents. A top-level window
// of the toolkit waits for that answer before it maps. The manager drops
// what comes while it starts up, which goes on after it has said what it
// supports: the request is made again until it is answered.
bool answersRequests(Display* d)
{
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent request;
    std::memset(&request, 0, sizeof request);
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    wxStopWatch sinceAsked;
    bool ask = true;
    const bool answered = pumpUntil(
        [&] {
            if (hasProperty(d, probe, extents))
                return true;
            if (ask || sinceAsked.Time() >= 100) {
                XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask,
                           &request);
                XFlush(d);
                sinceAsked.Start();
                ask = false;
            }
            return false;
        },
        10000);
    XDestroyWindow(d, probe);
    XFlush(d);
    return answered;
}

} // namespace

ScopedWindowManager::ScopedWindowManager() : ScopedWindowManager(0) {}

ScopedWindowManager::ScopedWindowManager(int usableHeight) : ScopedWindowManager(wxSize(0, usableHeight)) {}

ScopedWindowManager::ScopedWindowManager(const wxSize& usable)
{
    const int usableHeight = usable.y;
    const int usableWidth = usable.x;
    Display* d = appDisplay();
    if (!d)
        return;
    std::vector<std::string> command{"openbox", "--sm-disable"};
    if (usableHeight > 0 || usableWidth > 0) {
        // The desktop's own settings with a margin at the bottom (and the
        // right) of the screen.
        std::ifstream in("/etc/xdg/openbox/rc.xml");
        std::stringstream settings;
        settings << in.rdbuf();
        std::string text = settings.str();
        auto setMargin = [&](const std::string& side, int pixels) {
            const std::string margin = "<" + side + ">0</" + side + ">";
            const size_t at = text.find(margin, text.find("<margins>"));
            if (at == std::string::npos)
                return false;
            text.replace(at, margin.size(), "<" + side + ">" + std::to_string(pixels) + "</" + side + ">");
            return true;
        };
        if (usableHeight > 0 && !setMargin("bottom", DisplayHeight(d, DefaultScreen(d)) - usableHeight))
            return;
        if (usableWidth > 0 && !setMargin("right", DisplayWidth(d, DefaultScreen(d)) - usableWidth))
            return;
        const std::string file = makeTempDir("openbox") + "/rc.xml";
        std::ofstream(file) << text;
        command.insert(command.end(), {"--config-file", file});
    }
    m_pid = spawn(command, true);
    if (m_pid <= 0) {
        m_pid = 0;
        return;
    }
    // It manages the screen once it owns the screen's manager selection and
    // has said what it supports.
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    auto ready = [&] {
        return windowManagerRuns(d) && hasProperty(d, DefaultRootWindow(d), supported) &&
               (usableHeight <= 0 || workAreaOfTheScreen().height == usableHeight) &&
               (usableWidth <= 0 || workAreaOfTheScreen().width == usableWidth);
    };
    if (!pumpUntil(ready, 10000) || !answersRequests(d)) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
}

bool ScopedWindowManager::pause()
{
    m_paused = m_pid > 0 && kill(m_pid, SIGSTOP) == 0;
    return m_paused;
}

bool ScopedWindowManager::resume()
{
    if (m_pid <= 0 || kill(m_pid, SIGCONT) != 0)
        return false;
    m_paused = false;
    return true;
}

ScopedWindowManager::~ScopedWindowManager()
{
    if (m_pid <= 0)
        return;
    if (m_paused)
        resume(); // a stopped one would never see its end
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    Display* d = appDisplay();
    const Atom manager = XInternAtom(d, "WM_S0", False);
    pumpUntil([&] { return XGetSelectionOwner(d, manager) == None; }, 5000);
    // What it announced goes with it: a manager started later is ready only
    // once it has said so itself.
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False));
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
    // Its going hands the windows it framed back to the screen.
    settle();
}

wxRect settledRect(unsigned long xid)
{
    wxRect last;
    for (int held = 0, i = 0; held < 5 && i < 200; ++i) {
        const wxRect now = outerRectOnScreen(xid);
        held = now == last && !now.IsEmpty() ? held + 1 : 0;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
    }
    return last;
}

std::string describe(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

} // namespace TestSupport
