#pragma once
// Real input on the test's own virtual display: keys, clicks and the wheel
// go through the X server (xdotool, over the XTEST extension), so they take
// the toolkit's whole way - input focus, key maps, accelerators, menus -
// as a user's hands do. Each call returns once the command has ended and
// the events it caused have been handled; the GUI loop runs meanwhile, so
// menus and dialogs opened by the input can be worked on by the next call.
#include "support/DialogAnswers.h"

#include <wx/gdicmn.h>
#include <wx/eventfilter.h>

#include <functional>
#include <string>
#include <vector>

class wxFileDialog;
class wxTopLevelWindow;
class wxWindow;

namespace TestSupport {

// Runs xdotool with these arguments; false when it could not run or failed.
bool xdotool(const std::vector<std::string>& args);
// Presses (and releases) key chords in the keyboard's own names, one
// argument each: "ctrl+shift+1", "Home", "KP_Add".
bool pressKeys(const std::vector<std::string>& chords);
// The mouse: moves to a point of a window (client coordinates) and clicks,
// or turns the wheel there by notches (positive away from the user, up;
// negative down), with modifier keys held ("shift", "ctrl") when given.
bool moveMouseTo(wxWindow* window, const wxPoint& client);
bool clickAt(wxWindow* window, const wxPoint& client, int button = 1);
bool turnWheelAt(wxWindow* window, const wxPoint& client, int notches, const std::string& held = "");

// Starts xdotool without waiting for it: for input into a menu or a dialog
// whose own loop is running while the caller's code is not. It is waited
// for by the next blocking call, or by waitForInput.
bool xdotoolLater(const std::vector<std::string>& args);
// Waits (the GUI loop running) until every xdotool started later has ended.
bool waitForInput(int timeoutMs = 20000);

// Chooses a file in a file dialog that is up (from inside its loop) as a
// user does, and presses Return: the dialog goes to the file's folder, and
// once the window manager has made it active, the file's name is typed into
// its location field (an Open dialog's, shown by Ctrl+L) or over the
// proposed name (a Save dialog's, Ctrl+A). A whole path typed from the root
// has the toolkit read and sort every folder on the way for its completion:
// with the thousands of entries a shared temporary folder can hold, a
// sanitizer build then holds the loop for minutes. Return is pressed only
// once the field with the keyboard holds the whole name: on a loaded machine
// the toolkit may still be setting the dialog up (its folder read, the field
// focused) while the first keys come, and those are lost; they are typed
// again then, up to three times. False when the field never held the name (a
// picture of the screen is kept then, named after what).
bool chooseFileInFileDialog(wxFileDialog* dialog, const std::string& path, const std::string& what);

// While it lives, every modal dialog that opens (message boxes aside: they
// go on to the answers made before) gets these key chords typed into it
// once it is shown and has the keyboard (Escape, say, or Return), and the
// dialogs are counted.
class KeysIntoDialogs : public DialogAnswers {
public:
    explicit KeysIntoDialogs(std::vector<std::string> chords);
    int shown() const { return static_cast<int>(seen().size()); }
};

// While it lives, the first popup menu that opens (its own loop running,
// the menu holding the keyboard) gets these key chords typed into it, as a
// user's keys: "Down", "Return". opened() says whether one opened.
class KeysIntoMenu : public wxEventFilter {
public:
    explicit KeysIntoMenu(std::vector<std::string> chords);
    ~KeysIntoMenu() override;
    bool opened() const { return m_opened; }
    KeysIntoMenu(const KeysIntoMenu&) = delete;
    KeysIntoMenu& operator=(const KeysIntoMenu&) = delete;

protected:
    int FilterEvent(wxEvent& event) override;

private:
    std::vector<std::string> m_chords;
    bool m_opened = false;
};

// Waits (the GUI loop running) until the window is on the screen, taken by
// the window manager when one runs, and its place on the screen has held
// for 200 ms: a window manager places and decorates a new or moved window
// some time after the program asks, and a click computed before that lands
// beside the window. True once so.
bool waitUntilPlaced(wxTopLevelWindow* frame, int timeoutMs = 5000);
// Makes the frame the active window and gives focus the keyboard focus
// (the frame's own choice when null); true once the toolkit reports both.
// The frame is made active through activateWindow.
bool focusFrame(wxTopLevelWindow* frame, wxWindow* focus = nullptr);
// Makes a window on the display (of this process or of another program,
// named by its X window) the active one, as a user's click on it does, and
// waits, the GUI loop running, until it is: the window manager names it the
// active window, the keyboard's focus is in it, and both have held for a
// moment (a program that hands the keys back to another window once a
// dialog has gone does so a moment later). While it is not, it is asked for
// again every second. When it is not active within timeoutMs - a window
// held by a modal dialog (the window manager activates the dialog instead),
// one not shown, one the program keeps taking the keys from - the running
// test fails, naming what is active instead, and the answer is false: keys
// typed next would go elsewhere. Without a window manager the keyboard's
// focus is set on the window.
bool activateWindow(unsigned long xid, int timeoutMs = 15000);
// The first shown window on the display, of any program, whose title holds
// a match of pattern (a regular expression, case aside), waiting up to
// timeoutMs with the GUI loop running; 0 when none came.
unsigned long waitForWindowTitled(const std::string& pattern, int timeoutMs = 10000);
// Key chords typed into a window as a user does: the window made active
// (activateWindow), then the keys pressed on the keyboard. False, the test
// failed, when the window did not become active.
bool keysInto(unsigned long xid, const std::vector<std::string>& chords);
// Closes a window as a user's Alt+F4 does, through the window manager: the
// window (window() asked each time; null once it is closed) is made active
// and the keys are pressed. Beside many other test processes the window
// manager now and then lets an Alt+F4 go by, so the keys are pressed again,
// up to three times, each waited on for five seconds. True once window()
// gives null.
bool closeWithAltF4(const std::function<wxTopLevelWindow*()>& window);
// Handles what has arrived from the X server so far (a round trip first).
void flushDisplay();

// The window's rectangle on the screen with the window manager's frame
// around it, as the X server has it; empty while it is not shown.
wxRect outerRectOnScreen(wxTopLevelWindow* window);
// The same for an X window of any program on the display named by DISPLAY.
wxRect outerRectOnScreen(unsigned long xid);
// That rectangle once it has held still for a moment (placed and framed by
// the window manager); the last one seen when it has not within ten seconds.
wxRect settledRect(unsigned long xid);
// A rectangle as "x,y wxh", for the messages of failed checks.
std::string describe(const wxRect& rect);
// The usable area of the screen as the window manager announces it (the
// whole screen without one).
wxRect workAreaOfTheScreen();
// Whether the window is the active one of the window manager and stands
// in front of every other window it manages.
bool isActiveInFront(wxTopLevelWindow* window);
// Whether the window manager stacks upper above lower (both shown).
bool standsAbove(wxTopLevelWindow* upper, wxTopLevelWindow* lower);

// The display's keyboard layout while the object lives ("fr", "de");
// the US layout comes back afterwards.
class ScopedKeyboardLayout {
public:
    explicit ScopedKeyboardLayout(const std::string& layout);
    ~ScopedKeyboardLayout();
    bool ok() const { return m_ok; }
    ScopedKeyboardLayout(const ScopedKeyboardLayout&) = delete;
    ScopedKeyboardLayout& operator=(const ScopedKeyboardLayout&) = delete;

private:
    bool m_ok = false;
};

// A window manager (openbox) on the test's display while the object lives,
// so frames are decorated, maximised and restored as on a desktop. With a
// usable height, it keeps a panel's room below that height: windows are
// then placed and maximised within the screen's top usableHeight pixels,
// as on a smaller screen; with a usable size, likewise a panel's room at the
// right beside the usable width.
class ScopedWindowManager {
public:
    ScopedWindowManager();
    explicit ScopedWindowManager(int usableHeight);
    explicit ScopedWindowManager(const wxSize& usable);
    ~ScopedWindowManager();
    bool ok() const { return m_pid > 0; }
    // Holds the window manager still, as a busy one is: what programs ask of
    // it (a frame's extents, a window mapped) waits until resume().
    bool pause();
    bool resume();
    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

private:
    int m_pid = 0;
    bool m_paused = false;
};

} // namespace TestSupport
