// The windows the real program remembers, under a window manager on a
// desktop 1000 pixels high: over twenty starts in a row each comes back at
// the size and place the user left it, and none opens taller than the
// desktop.
#include "ProgramRunner.h"

#include "support/RealInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/gdicmn.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const char* const kHomeTitle = "Corvane Trendoria 2014";
const int kTimeoutMs = 60000;

// Keys typed into a window of the program as a user does: the window made
// active first.
bool keys(unsigned long window, const std::string& chord)
{
    const std::string id = std::to_string(window);
    return TestSupport::xdotool({"windowactivate", "--sync", id}) && TestSupport::xdotool({"key", chord});
}

std::string describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Drags with the mouse, as a user does: from a point to another, the
// button held.
bool drag(const wxPoint& from, const wxPoint& to)
{
    const wxPoint middle = (from + to) / 2;
    auto text = [](int v) { return std::to_string(v); };
    return TestSupport::xdotool({"mousemove", text(from.x), text(from.y), "sleep", "0.1", "mousedown", "1", "sleep",
                                 "0.1", "mousemove", text(middle.x), text(middle.y), "sleep", "0.1", "mousemove",
                                 text(to.x), text(to.y), "sleep", "0.2", "mouseup", "1", "sleep", "0.2"});
}

// Moves a window by its title bar so that its frame's corner goes to
// corner, then sizes it by its lower right corner to size; the rectangle
// it then has, frame included.
wxRect leaveAt(unsigned long window, const wxPoint& corner, const wxSize& size)
{
    wxRect now = TestSupport::outerRectOnScreen(window);
    const wxPoint grip(now.width / 2, 8); // on the title bar
    drag(now.GetTopLeft() + grip, corner + grip);
    now = TestSupport::outerRectOnScreen(window);
    drag(now.GetBottomRight() - wxPoint(1, 1), now.GetTopLeft() + size - wxSize(2, 2));
    return TestSupport::outerRectOnScreen(window);
}

// Waits until the window's rectangle has held still for a moment (placed
// and framed by the window manager); that rectangle.
wxRect settledRect(unsigned long window)
{
    wxRect last;
    for (int held = 0, i = 0; held < 5 && i < 200; ++i) {
        const wxRect now = TestSupport::outerRectOnScreen(window);
        held = now == last && !now.IsEmpty() ? held + 1 : 0;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
    }
    return last;
}

} // namespace

// Twenty starts in a row. In each: the security picker (Ctrl+N from the
// home frame) and the portfolio manager open, lying wholly on the desktop,
// where and as large as they were left (at the first start, fitted to the
// desktop from sizes left on a larger screen); the user moves and sizes
// them now and then (the picker once into the desktop's very corner), and
// closes the program.
TEST(RememberedWindowsProgram, TwentyStartsKeepEverySizeAndPlace)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    const wxRect desktop = TestSupport::workAreaOfTheScreen();
    ASSERT_EQ(desktop.GetSize(), wxSize(1600, 1000));
    const std::string home = TestSupport::makeTempDir("remembered-windows");
    {
        // Left last on a larger screen: taller than this desktop.
        wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                            wxCONFIG_USE_LOCAL_FILE);
        config.Write("/dlg/symbol_selection/pos_x", 900L);
        config.Write("/dlg/symbol_selection/pos_y", 200L);
        config.Write("/dlg/symbol_selection/size_x", 651L);
        config.Write("/dlg/symbol_selection/size_y", 1100L);
        config.Write("/global/portfolioMgrFrameSize/x", 1500L);
        config.Write("/global/portfolioMgrFrameSize/y", 1150L);
    }
    wxRect picker, portfolios, homeFrame; // as left at the last start, empty before the first
    for (int start = 1; start <= 20; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));
        const wxRect homeNow = settledRect(frame);
        if (!homeFrame.IsEmpty()) {
            EXPECT_EQ(homeNow.GetSize(), homeFrame.GetSize()) << describe(homeNow);
        }
        homeFrame = homeNow;

        ASSERT_TRUE(keys(frame, "ctrl+n"));
        const unsigned long selection = program.waitForWindow("Select Security", kTimeoutMs);
        ASSERT_NE(selection, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(selection));
        const wxRect pickerNow = settledRect(selection);
        EXPECT_TRUE(desktop.Contains(pickerNow)) << describe(pickerNow);
        if (!picker.IsEmpty()) {
            EXPECT_EQ(pickerNow, picker) << describe(pickerNow) << " left at " << describe(picker);
        }
        picker = pickerNow;
        if (start == 1)
            picker = leaveAt(selection, wxPoint(0, 0), wxSize(600, 480));
        else if (start == 11)
            picker = leaveAt(selection, wxPoint(520, 310), wxSize(700, 560));
        if (start == 1 || start == 11) {
            EXPECT_TRUE(program.screenshot(selection, TestSupport::artifactPath("remembered-picker-" +
                                                                                 std::to_string(start) + ".png")));
        }
        ASSERT_TRUE(keys(selection, "Escape"));
        for (int i = 0; i < 100 && program.isViewable(selection); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval

        ASSERT_TRUE(keys(frame, "ctrl+shift+p"));
        const unsigned long manager = program.waitForWindow(std::string(kHomeTitle) + " [Portfolio & Watchlist]",
                                                            kTimeoutMs);
        ASSERT_NE(manager, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(manager));
        const wxRect managerNow = settledRect(manager);
        EXPECT_TRUE(desktop.Contains(managerNow)) << describe(managerNow);
        if (!portfolios.IsEmpty()) {
            EXPECT_EQ(managerNow.GetSize(), portfolios.GetSize()) << describe(managerNow);
        }
        portfolios = managerNow;
        if (start == 1 || start == 7)
            portfolios = leaveAt(manager, managerNow.GetTopLeft(), managerNow.GetSize() - wxSize(90, 70));
        ASSERT_TRUE(program.closeWindow(manager));

        ASSERT_TRUE(program.closeWindow(frame));
        int code = -1;
        ASSERT_TRUE(program.waitForExit(kTimeoutMs, code));
        EXPECT_EQ(code, 0) << program.stderrText();
        if (HasFatalFailure() || HasFailure())
            break; // one start's failure tells; the next ones would repeat it
    }
    EXPECT_EQ(picker.GetTopLeft(), wxPoint(520, 310)) << "the picker followed the user";
}
