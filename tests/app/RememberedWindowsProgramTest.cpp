// The windows the real program remembers, under a window manager on a
// desktop 1000 pixels high: moved and sized by the user's pointer drags,
// each comes back at the size and place the user left it, at its next
// opening in the same run and over many starts; none opens taller than the
// desktop, nor larger by its frame when the window manager is slow to tell
// it.
#include "ProgramRunner.h"

#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "support/ChartFixtures.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

const char* const kHomeTitle = "Corvane Trendoria 2014";
const int kTimeoutMs = 60000;

// Keys typed into a window of the program as a user does: the window made
// active first.
bool keys(unsigned long window, const std::string& chord)
{
    return TestSupport::keysInto(window, {chord});
}

using TestSupport::describe;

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

using TestSupport::settledRect;


// A history database file with the category "USA.NYSE.EQ" (no provider)
// holding one security with a year and more of prices, enough for a chart,
// and one without prices.
bool makeDatabase(const std::string& path, const char* ticker)
{
    QxDataReader* reader = TestSupport::historyReader();
    if (!reader)
        return false;
    int error = 0;
    QxObjectSmartPtr<QxDatabase> database(reader->openDatabase(wxString::FromUTF8(path.c_str()), "", &error));
    if (!database)
        return false;
    QxObjectSmartPtr<QxCategory> category(database->createCategory("USA.NYSE.EQ", ""));
    QxObjectSmartPtr<QxSecurity> security(category ? category->addSecurity(ticker, "Test Corp") : nullptr);
    QxObjectSmartPtr<QxPriceHistory> history(charttest::makeWalk(300));
    // And one without prices, listed after it: no chart of it opens.
    QxObjectSmartPtr<QxSecurity> empty(category ? category->addSecurity("ZZZ", "Empty Corp") : nullptr);
    return security && empty && security->saveHistory(history.get()) == eNoError;
}

// A home whose program opens the database a and shows its category in the
// picker, which was left at picker; chart frames were left at chartSize.
void prepareHome(const std::string& home, const wxRect& picker, const wxSize& chartSize)
{
    ASSERT_TRUE(makeDatabase(home + "/a.trddb", "AAA"));
    ASSERT_TRUE(makeDatabase(home + "/b.trddb", "BBB"));
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
    config.Write("/app/db/default_data_path", wxString::FromUTF8(home + "/a.trddb"));
    config.Write("/app/db/default_data_provider", "com.Corvane.Trendoria.trddb");
    config.Write("/dlg/symbol_selection/preferred_categories", "USA.NYSE.EQ;");
    config.Write("/dlg/symbol_selection/pos_x", long(picker.x));
    config.Write("/dlg/symbol_selection/pos_y", long(picker.y));
    config.Write("/dlg/symbol_selection/size_x", long(picker.width));
    config.Write("/dlg/symbol_selection/size_y", long(picker.height));
    config.Write("/global/chartFrameSize/x", long(chartSize.x));
    config.Write("/global/chartFrameSize/y", long(chartSize.y));
}

struct Stored {
    wxRect picker;
    wxSize chart;
    int homeHeight = 0;
};

Stored storedIn(const std::string& home)
{
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
    Stored stored;
    stored.picker = wxRect(int(config.Read("/dlg/symbol_selection/pos_x", -1L)),
                           int(config.Read("/dlg/symbol_selection/pos_y", -1L)),
                           int(config.Read("/dlg/symbol_selection/size_x", -1L)),
                           int(config.Read("/dlg/symbol_selection/size_y", -1L)));
    stored.chart = wxSize(int(config.Read("/global/chartFrameSize/x", -1L)),
                          int(config.Read("/global/chartFrameSize/y", -1L)));
    stored.homeHeight = int(config.Read("/global/gatewayFrameSize/y", -1L));
    return stored;
}

// The security picker opened with Ctrl+N from the window, settled; 0 when
// it did not open.
unsigned long openPicker(ProgramRunner& program, unsigned long from, wxRect& at)
{
    if (!keys(from, "ctrl+n"))
        return 0;
    const unsigned long picker = program.waitForWindow("Select Security", kTimeoutMs);
    if (picker && program.waitUntilDrawn(picker))
        at = settledRect(picker);
    return picker;
}

// A chart of the category's one security opened through the picker; 0
// when none opened. The picker's settled rectangle in pickerAt.
unsigned long openChart(ProgramRunner& program, unsigned long from, wxRect& pickerAt)
{
    const unsigned long picker = openPicker(program, from, pickerAt);
    if (!picker || !keys(picker, "Home") || !TestSupport::xdotool({"key", "Return"}))
        return 0;
    const unsigned long chart = program.waitForWindow(std::string(kHomeTitle) + " [*", kTimeoutMs);
    return chart && program.waitUntilDrawn(chart) ? chart : 0;
}

// Data > Change Database... from the window, the history format chosen
// and the file typed; Return opens it.
bool startDatabaseChange(ProgramRunner& program, unsigned long from, const std::string& file, wxRect* dialogAt)
{
    if (!keys(from, "alt+d") || !TestSupport::xdotool({"key", "c"}))
        return false;
    const unsigned long dialog = program.waitForWindow("Select Price History Data", kTimeoutMs);
    if (!dialog || !program.waitUntilDrawn(dialog))
        return false;
    if (dialogAt)
        *dialogAt = settledRect(dialog);
    // The formats: the folder-based one first, the history files second.
    return keys(dialog, "alt+f") && TestSupport::xdotool({"key", "Down", "Down"}) &&
           TestSupport::xdotool({"key", "alt+l"}) && TestSupport::xdotool({"type", file}) &&
           TestSupport::xdotool({"key", "Return"}) && program.waitUntilGone(dialog);
}

// Types a file's name into the program's save dialog and presses Return, as
// a user does, once the toolkit has taken the dialog in as the active window
// (keys it reads before that are lost); true once the dialog is gone. The
// dialog opens in the program's folder, whose files it has read by then: a
// whole path would make it read each folder on the way while the keys come,
// and on a loaded desktop its completion of a folder's names took keys that
// followed. Typed again, as a user would, when the dialog stays.
bool typeNameAndSave(ProgramRunner& program, unsigned long dialog, const std::string& name)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!program.isViewable(dialog))
            return true;
        if (!TestSupport::activateWindow(dialog) || !program.roundTrip(dialog) ||
            !TestSupport::xdotool({"key", "ctrl+a"}) || !TestSupport::xdotool({"type", "--delay", "20", name}) ||
            !program.roundTrip(dialog) || !TestSupport::xdotool({"key", "Return"}))
            continue;
        if (program.waitUntilGone(dialog, 20000))
            return true;
    }
    if (program.isViewable(dialog)) // what stands in the way, for whoever reads the failure
        TestSupport::saveScreenShot("save-path-not-taken.png");
    return !program.isViewable(dialog);
}

// Waits until the program has finished a database change: the windows of
// the database left are gone, and the change itself, done once they are
// deleted at idle time, is through (a few round trips through its loop).
bool changeFinished(ProgramRunner& program, unsigned long window, unsigned long home)
{
    bool finished = program.waitUntilGone(window);
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // an idle round of the program
        finished = program.roundTrip(home) && finished;
    }
    return finished;
}

// The window's centre is within a few pixels of over's: a dialog or a
// message the program centred on the window it belongs to (a title bar's
// height apart at most, the toolkit centring the inside).
void expectCentredOn(const wxRect& window, const wxRect& over, const char* what)
{
    const wxPoint a = window.GetTopLeft() + window.GetSize() / 2;
    const wxPoint b = over.GetTopLeft() + over.GetSize() / 2;
    EXPECT_LE(std::abs(a.x - b.x), 24) << what << " at " << describe(window) << " over " << describe(over);
    EXPECT_LE(std::abs(a.y - b.y), 24) << what << " at " << describe(window) << " over " << describe(over);
}

// Ends the program through the home frame's close box; its exit code 0.
void closeProgram(ProgramRunner& program, unsigned long home)
{
    ASSERT_TRUE(program.closeWindow(home));
    int code = -1;
    // A deadline only: a sanitizer build beside busy programs takes its
    // time to write its settings, free everything and look for leaks.
    const bool ended = program.waitForExit(3 * kTimeoutMs, code);
    if (!ended) // what stands in the way, for whoever reads the failure
        TestSupport::saveScreenShot("exit-unfinished.png");
    ASSERT_TRUE(ended) << "the program ends" << program.stderrText();
    EXPECT_EQ(code, 0) << program.stderrText();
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
        ASSERT_TRUE(program.waitUntilGone(selection));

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

        closeProgram(program, frame);
        if (HasFatalFailure() || HasFailure())
            break; // one start's failure tells; the next ones would repeat it
    }
    EXPECT_EQ(picker.GetTopLeft(), wxPoint(520, 310)) << "the picker followed the user";
}


// Dialogs of one start, across database changes: the security picker opens
// where it was left each time (the dialog is built anew over every
// database), the candlestick-pattern selector over the chart it is opened
// from (also a chart the user moved), its message over the selector, the
// message that a security has no prices over the chart it was chosen from,
// and Change Database's own dialog over its chart; the picker's place stored at
// exit is still the user's.
TEST(RememberedWindowsProgram, DialogsOpenOverTheirWindowsBeforeAndAfterDatabaseChanges)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    const std::string home = TestSupport::makeTempDir("dialogs-over-windows");
    const wxRect left(520, 310, 699, 559);
    prepareHome(home, left, wxSize(1000, 800));
    ProgramRunner program(home);
    ASSERT_TRUE(program.started());
    const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(frame, 0u) << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(frame));
    for (int change = 0; change <= 3; ++change) {
        SCOPED_TRACE("after " + std::to_string(change) + " database changes");
        wxRect pickerAt;
        const unsigned long chart = openChart(program, frame, pickerAt);
        ASSERT_NE(chart, 0u) << program.stderrText();
        EXPECT_EQ(pickerAt, left) << describe(pickerAt);
        wxRect chartAt = settledRect(chart);
        if (change == 2)
            chartAt = leaveAt(chart, wxPoint(300, 100), chartAt.GetSize());

        ASSERT_TRUE(keys(chart, "ctrl+shift+9"));
        const unsigned long selector = program.waitForWindow("Select Candlestick Pattern", kTimeoutMs);
        ASSERT_NE(selector, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(selector));
        const wxRect selectorAt = settledRect(selector);
        expectCentredOn(selectorAt, chartAt, "the candlestick-pattern selector");
        if (change == 1) {
            EXPECT_TRUE(program.screenshot(selector, TestSupport::artifactPath("selector-after-change.png")));
        }
        // OK with no pattern ticked: its message.
        ASSERT_TRUE(keys(selector, "alt+o"));
        const unsigned long message = program.waitForOtherWindow(kHomeTitle, frame, kTimeoutMs);
        ASSERT_NE(message, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(message));
        expectCentredOn(settledRect(message), selectorAt, "\"No pattern is selected.\"");
        ASSERT_TRUE(keys(message, "Return"));
        ASSERT_TRUE(program.waitUntilGone(message));
        ASSERT_TRUE(keys(selector, "Escape"));
        ASSERT_TRUE(program.waitUntilGone(selector));

        // The security without prices chosen from the chart: the message
        // that no chart opens stands over the chart.
        wxRect again;
        const unsigned long picker = openPicker(program, chart, again);
        ASSERT_NE(picker, 0u);
        ASSERT_TRUE(keys(picker, "End"));
        ASSERT_TRUE(TestSupport::xdotool({"key", "Return"}));
        const unsigned long noPrices = program.waitForOtherWindow(kHomeTitle, frame, kTimeoutMs);
        ASSERT_NE(noPrices, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(noPrices));
        expectCentredOn(settledRect(noPrices), chartAt, "\"No prices of ZZZ are stored.\"");
        ASSERT_TRUE(keys(noPrices, "Return"));
        ASSERT_TRUE(program.waitUntilGone(noPrices));
        if (change == 3) {
            ASSERT_TRUE(program.closeWindow(chart));
            ASSERT_TRUE(program.waitUntilGone(chart));
            break;
        }
        wxRect dataAt;
        ASSERT_TRUE(startDatabaseChange(program, chart, home + (change % 2 ? "/a.trddb" : "/b.trddb"), &dataAt));
        expectCentredOn(dataAt, chartAt, "Select Price History Data");
        EXPECT_TRUE(changeFinished(program, chart, frame)) << "the chart of the database left closes";
        if (HasFatalFailure())
            break;
    }
    closeProgram(program, frame);
    EXPECT_EQ(storedIn(home).picker, left) << describe(storedIn(home).picker);
}

// Ten starts, the fourth and fifth on a small desktop (1024x600), the
// others on 1600x1000. In each: a chart opens at the size chart frames were
// left at, and the picker where it was left (on the small desktop both fit
// it); Create Copy opens a copy at that size too; the chart gets a pattern
// detector, and Change Database asks to save it (saved at odd starts, not
// at even ones); the chart of the new database opens at that size again.
// At every exit the stored sizes and place are still the user's: neither
// the database changes, the copy nor the small desktop changed them.
TEST(RememberedWindowsProgram, TenStartsKeepSizesThroughDatabaseChangesCopiesAndASmallDesktop)
{
    const std::string home = TestSupport::makeTempDir("sizes-kept");
    const wxRect left(520, 310, 699, 559);
    const wxSize chartSize(1299, 899);
    prepareHome(home, left, chartSize);
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const bool small = start == 4 || start == 5;
        TestSupport::ScopedWindowManager manager(small ? wxSize(1024, 600) : wxSize(0, 1000));
        ASSERT_TRUE(manager.ok());
        const wxRect desktop = TestSupport::workAreaOfTheScreen();
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));

        wxRect pickerAt;
        const unsigned long chart = openChart(program, frame, pickerAt);
        ASSERT_NE(chart, 0u) << program.stderrText();
        const wxRect chartAt = settledRect(chart);
        EXPECT_TRUE(desktop.Contains(pickerAt)) << describe(pickerAt);
        EXPECT_TRUE(desktop.Contains(chartAt)) << describe(chartAt);
        if (small) {
            EXPECT_TRUE(program.screenshot(chart, TestSupport::artifactPath("chart-on-small-desktop.png")));
        } else {
            EXPECT_EQ(pickerAt, left) << describe(pickerAt);
            EXPECT_EQ(chartAt.GetSize(), chartSize) << describe(chartAt);
        }

        ASSERT_TRUE(keys(chart, "ctrl+shift+c"));
        const unsigned long copy = program.waitForOtherWindow(std::string(kHomeTitle) + " [*", chart, kTimeoutMs);
        ASSERT_NE(copy, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(copy));
        const wxRect copyAt = settledRect(copy);
        EXPECT_TRUE(desktop.Contains(copyAt)) << describe(copyAt);
        if (!small) {
            EXPECT_EQ(copyAt.GetSize(), chartSize) << "the copy, " << describe(copyAt);
        }
        ASSERT_TRUE(program.closeWindow(copy));
        ASSERT_TRUE(program.waitUntilGone(copy));

        // A change to the chart: a candlestick detector.
        ASSERT_TRUE(keys(chart, "ctrl+shift+9"));
        const unsigned long selector = program.waitForWindow("Select Candlestick Pattern", kTimeoutMs);
        ASSERT_NE(selector, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(selector));
        expectCentredOn(settledRect(selector), chartAt, "the candlestick-pattern selector");
        ASSERT_TRUE(keys(selector, "space"));
        ASSERT_TRUE(TestSupport::xdotool({"key", "alt+o"}));
        ASSERT_TRUE(program.waitUntilGone(selector));

        const bool save = start % 2 == 1;
        const std::string savedAs = "chart-" + std::to_string(start) + ".trdc";
        ASSERT_TRUE(startDatabaseChange(program, chart, home + (start % 2 ? "/b.trddb" : "/a.trddb"), nullptr));
        const unsigned long question = program.waitForOtherWindow(kHomeTitle, frame, kTimeoutMs);
        ASSERT_NE(question, 0u) << "Save the new chart?";
        ASSERT_TRUE(program.waitUntilDrawn(question));
        expectCentredOn(settledRect(question), chartAt, "the question about the chart");
        if (save) {
            ASSERT_TRUE(keys(question, "alt+y"));
            const unsigned long saving = program.waitForWindow("Save the chart of Test Corp as", kTimeoutMs);
            ASSERT_NE(saving, 0u);
            ASSERT_TRUE(program.waitUntilDrawn(saving));
            ASSERT_TRUE(typeNameAndSave(program, saving, savedAs))
                << "start " << start << ": the save dialog takes the name; shown: " << program.shownWindows();
        } else {
            ASSERT_TRUE(keys(question, "alt+n"));
        }
        const bool changed = changeFinished(program, chart, frame);
        if (!changed) // what stands in the way, for whoever reads the failure
            TestSupport::saveScreenShot("change-unfinished.png");
        ASSERT_TRUE(changed) << "start " << start << (save ? ", saved" : "")
                             << ": the chart of the database left closes; shown: " << program.shownWindows()
                             << program.stderrText();
        EXPECT_EQ(std::filesystem::exists(home + "/" + savedAs), save) << "start " << start << ": " << savedAs;

        const unsigned long next = openChart(program, frame, pickerAt);
        ASSERT_NE(next, 0u) << program.stderrText();
        const wxRect nextAt = settledRect(next);
        if (!small) {
            EXPECT_EQ(pickerAt, left) << "after the change, " << describe(pickerAt);
            EXPECT_EQ(nextAt.GetSize(), chartSize) << "after the change, " << describe(nextAt);
        }
        ASSERT_TRUE(program.closeWindow(next));
        ASSERT_TRUE(program.waitUntilGone(next));

        closeProgram(program, frame);
        const Stored stored = storedIn(home);
        EXPECT_EQ(stored.chart, chartSize) << "chart frames";
        EXPECT_EQ(stored.picker, left) << "the picker, " << describe(stored.picker);
        if (HasFatalFailure() || HasFailure())
            break; // one start's failure tells; the next ones would repeat it
    }
}

// The home frame on 1600x1000, then 1024x600, then 1600x1000 again, with a
// stored height of 1200: each time it opens in the desktop's top left
// corner, as tall as the desktop and wholly on it; "Goto gateway" from a
// chart, with the home frame closed, opens it a step down and right of the
// chart, wholly on the desktop. The stored height stays the user's.
TEST(RememberedWindowsProgram, HomeFrameOpensAtItsSizeWhollyOnTheDesktop)
{
    const std::string home = TestSupport::makeTempDir("home-placed");
    prepareHome(home, wxRect(520, 310, 699, 559), wxSize(900, 560));
    {
        wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                            wxCONFIG_USE_LOCAL_FILE);
        config.Write("/global/gatewayFrameSize/y", 1200L);
    }
    const wxSize desktops[] = {wxSize(0, 1000), wxSize(1024, 600), wxSize(0, 1000)};
    for (const wxSize& size : desktops) {
        TestSupport::ScopedWindowManager manager(size);
        ASSERT_TRUE(manager.ok());
        const wxRect desktop = TestSupport::workAreaOfTheScreen();
        SCOPED_TRACE("on " + describe(desktop));
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));
        const wxRect homeAt = settledRect(frame);
        EXPECT_EQ(homeAt.GetTopLeft(), desktop.GetTopLeft()) << describe(homeAt);
        EXPECT_EQ(homeAt.height, desktop.height) << describe(homeAt);
        EXPECT_TRUE(desktop.Contains(homeAt)) << describe(homeAt);
        EXPECT_TRUE(program.screenshot(frame, TestSupport::artifactPath("home-frame-" + std::to_string(desktop.width) +
                                                                         ".png")));

        wxRect pickerAt;
        const unsigned long chart = openChart(program, frame, pickerAt);
        ASSERT_NE(chart, 0u) << program.stderrText();
        const wxRect chartAt = settledRect(chart);
        ASSERT_TRUE(program.closeWindow(frame));
        ASSERT_TRUE(program.waitUntilGone(frame));
        ASSERT_TRUE(keys(chart, "ctrl+g"));
        const unsigned long again = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(again, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(again));
        const wxRect againAt = settledRect(again);
        EXPECT_TRUE(desktop.Contains(againAt)) << describe(againAt);
        if (chartAt.x + 32 + againAt.width <= desktop.GetRight() + 1 &&
            chartAt.y + 32 + homeAt.height <= desktop.GetBottom() + 1) {
            EXPECT_EQ(againAt.GetTopLeft(), chartAt.GetTopLeft() + wxPoint(32, 32)) << describe(againAt);
        } else {
            EXPECT_EQ(againAt.GetTopLeft(), desktop.GetTopLeft()) << describe(againAt);
        }
        ASSERT_TRUE(program.closeWindow(chart));
        ASSERT_TRUE(program.waitUntilGone(chart));
        closeProgram(program, again);
        EXPECT_EQ(storedIn(home).homeHeight, 1200) << "the height the user left";
    }
}

namespace {

// A home whose program opens the database a (one security with prices,
// one without) and shows its category in the picker; nothing else is
// stored, as for a new user.
void prepareNewUsersHome(const std::string& home)
{
    ASSERT_TRUE(makeDatabase(home + "/a.trddb", "AAA"));
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
    config.Write("/app/db/default_data_path", wxString::FromUTF8(home + "/a.trddb"));
    config.Write("/app/db/default_data_provider", "com.Corvane.Trendoria.trddb");
    config.Write("/dlg/symbol_selection/preferred_categories", "USA.NYSE.EQ;");
}

// Sizes the window by its lower right corner in one drag that passes
// through the smallest size the window takes on its way to size, as a user
// trying sizes does; the rectangle it then has.
wxRect sizeThroughSmallest(unsigned long window, const wxSize& size)
{
    const wxRect now = TestSupport::outerRectOnScreen(window);
    const wxPoint from = now.GetBottomRight() - wxPoint(1, 1);
    const wxPoint smallest = now.GetTopLeft() + wxPoint(4, 4);
    const wxPoint to = now.GetTopLeft() + size - wxSize(2, 2);
    auto text = [](int v) { return std::to_string(v); };
    TestSupport::xdotool({"mousemove", text(from.x), text(from.y), "sleep", "0.1", "mousedown", "1", "sleep", "0.1",
                          "mousemove", text((from.x + smallest.x) / 2), text((from.y + smallest.y) / 2), "sleep",
                          "0.1", "mousemove", text(smallest.x), text(smallest.y), "sleep", "0.3", "mousemove",
                          text((smallest.x + to.x) / 2), text((smallest.y + to.y) / 2), "sleep", "0.1", "mousemove",
                          text(to.x), text(to.y), "sleep", "0.2", "mouseup", "1", "sleep", "0.2"});
    return settledRect(window);
}

// A window opened by keys typed into another, drawn and settled (where in
// at); 0 when it did not open.
unsigned long openWith(ProgramRunner& program, unsigned long from, const std::string& chord, const std::string& title,
                       wxRect& at)
{
    if (!keys(from, chord))
        return 0;
    const unsigned long window = program.waitForWindow(title, kTimeoutMs);
    if (window && program.waitUntilDrawn(window))
        at = settledRect(window);
    return window;
}

// Closes a dialog with Escape; true once it is gone.
bool escape(ProgramRunner& program, unsigned long dialog)
{
    return keys(dialog, "Escape") && program.waitUntilGone(dialog);
}

// Ends the program with Ctrl+Q from the window; its exit code 0.
void quitProgram(ProgramRunner& program, unsigned long window)
{
    ASSERT_TRUE(keys(window, "ctrl+q"));
    int code = -1;
    const bool ended = program.waitForExit(3 * kTimeoutMs, code); // a deadline only, as in closeProgram
    if (!ended)
        TestSupport::saveScreenShot("quit-unfinished.png");
    ASSERT_TRUE(ended) << "the program ends; shown: " << program.shownWindows() << program.stderrText();
    EXPECT_EQ(code, 0) << program.stderrText();
}

const char* const kPortfolios = "Corvane Trendoria 2014 [Portfolio & Watchlist]";
const char* const kExport = "Export Chart as Image";
const char* const kSelector = "Select Candlestick Pattern";
// The candlestick selector's height as it is built.
const int kSelectorHeight = 469;

} // namespace

// A new user's first run and the next start, every remembered window moved
// and sized by pointer drags through the window manager. The first start
// has a busy window manager that tells the program the size of its frames
// late: no window opens larger by its frame. In that run each window comes
// back at its next opening as the user left it: the picker where it was
// dragged (it first opened over the home frame), the candlestick selector
// likewise (first over its chart), the export dialog at the size the user
// gave it and over its chart (never at a width it shrank to around a small
// picture), the chart frames at the size a drag through the smallest ended
// at, the Portfolio & Watchlist window at the size it was first fitted to
// and then at the user's, the home frame (closed and opened again from a
// chart) at the user's height. The next start opens every one of them so
// again, and what it stores at Ctrl+Q, the Portfolio & Watchlist window
// open, is what the user left.
TEST(RememberedWindowsProgram, EveryWindowComesBackAsTheUserLeftItInTheRunAndAfterAStart)
{
    const std::string home = TestSupport::makeTempDir("as-left");
    prepareNewUsersHome(home);
    const wxSize chartSize(1000, 800); // a new user's chart frames
    wxRect picker, selector;
    wxSize exportSize(900, 600), portfolios;
    int homeHeight = 700;
    {
        SCOPED_TRACE("first start");
        TestSupport::ScopedWindowManager manager(1000);
        ASSERT_TRUE(manager.ok());
        // Busy while the program shows its first windows: the toolkit waits
        // a second for the size of their frames, then shows them without.
        ASSERT_TRUE(manager.pause());
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long made = program.waitForMadeWindow(kHomeTitle, kTimeoutMs);
        // Longer than the toolkit waits, then a round trip through the
        // program's loop: its wait is over when the answer comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const bool waitedInVain = made && program.roundTrip(made);
        ASSERT_TRUE(manager.resume());
        ASSERT_TRUE(waitedInVain) << program.stderrText();
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));
        wxRect homeAt = settledRect(frame);
        EXPECT_EQ(homeAt.height, 400) << "a new user's home frame, " << describe(homeAt);
        homeAt = leaveAt(frame, homeAt.GetTopLeft(), wxSize(homeAt.width, homeHeight));
        ASSERT_EQ(homeAt.height, homeHeight) << describe(homeAt);

        // The picker first opens over the home frame; dragged, it comes back
        // where it was left.
        wxRect at;
        unsigned long dialog = openWith(program, frame, "ctrl+n", "Select Security", at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at.GetSize(), wxSize(651, 636)) << describe(at);
        expectCentredOn(at, homeAt, "the picker without a place of its own");
        picker = leaveAt(dialog, wxPoint(700, 300), wxSize(749, 599));
        ASSERT_TRUE(escape(program, dialog));
        dialog = openWith(program, frame, "ctrl+n", "Select Security", at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at, picker) << "the picker opened again, " << describe(at);
        ASSERT_TRUE(keys(dialog, "Home") && TestSupport::xdotool({"key", "Return"}));
        const unsigned long chart = program.waitForWindow(std::string(kHomeTitle) + " [*", kTimeoutMs);
        ASSERT_NE(chart, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(chart));
        wxRect chartAt = settledRect(chart);
        EXPECT_EQ(chartAt.GetSize(), chartSize) << describe(chartAt);
        // Through the smallest and back to where it was: the size it ends at
        // is the user's, not one it passed through.
        chartAt = sizeThroughSmallest(chart, chartSize);
        ASSERT_EQ(chartAt.GetSize(), chartSize) << describe(chartAt);
        ASSERT_TRUE(keys(chart, "ctrl+shift+c"));
        const unsigned long copy = program.waitForOtherWindow(std::string(kHomeTitle) + " [*", chart, kTimeoutMs);
        ASSERT_NE(copy, 0u);
        ASSERT_TRUE(program.waitUntilDrawn(copy));
        const wxRect copyAt = settledRect(copy);
        EXPECT_EQ(copyAt.GetSize(), chartSize) << "the next chart, " << describe(copyAt);
        ASSERT_TRUE(program.closeWindow(copy));
        ASSERT_TRUE(program.waitUntilGone(copy));

        dialog = openWith(program, chart, "ctrl+shift+9", kSelector, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at.height, kSelectorHeight) << describe(at);
        expectCentredOn(at, chartAt, "the candlestick selector without a place of its own");
        selector = leaveAt(dialog, wxPoint(60, 120), at.GetSize() + wxSize(80, 100));
        ASSERT_TRUE(escape(program, dialog));
        dialog = openWith(program, chart, "ctrl+shift+9", kSelector, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at, selector) << "the selector opened again, " << describe(at);
        ASSERT_TRUE(escape(program, dialog));

        // The export dialog shrinks around a small picture; that width is its
        // own, not the user's.
        dialog = openWith(program, chart, "F8", kExport, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at.GetSize(), wxSize(756, 512)) << describe(at);
        expectCentredOn(at, chartAt, "the export dialog");
        ASSERT_TRUE(keys(dialog, "ctrl+a") && TestSupport::xdotool({"type", "02/01/2002"}) &&
                    TestSupport::xdotool({"key", "shift+Tab", "alt+u"}));
        for (int i = 0; i < 200 && TestSupport::outerRectOnScreen(dialog).width >= 756; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
        at = settledRect(dialog);
        ASSERT_LT(at.width, 756) << "around three weeks of bars, " << describe(at);
        expectCentredOn(at, chartAt, "the export dialog shrunk around three weeks of bars");
        EXPECT_TRUE(program.screenshot(dialog, TestSupport::artifactPath("as-left-export-shrunk.png")));
        ASSERT_TRUE(escape(program, dialog));
        dialog = openWith(program, chart, "F8", kExport, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at.GetSize(), wxSize(756, 512)) << "opened again over a year of bars, " << describe(at);
        expectCentredOn(at, chartAt, "the export dialog opened again");
        exportSize = leaveAt(dialog, wxPoint(100, 100), exportSize).GetSize();
        ASSERT_TRUE(escape(program, dialog));
        dialog = openWith(program, chart, "F8", kExport, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at.GetSize(), exportSize) << "the size the user gave it, " << describe(at);
        expectCentredOn(at, chartAt, "the export dialog at the user's size");
        ASSERT_TRUE(escape(program, dialog));

        // A new user's Portfolio & Watchlist window is fitted to what it
        // shows; closed, it comes back so until the user sizes it.
        unsigned long window = openWith(program, chart, "ctrl+shift+p", kPortfolios, at);
        ASSERT_NE(window, 0u);
        const wxSize fitted = at.GetSize();
        EXPECT_GT(fitted.x, 800) << describe(at);
        ASSERT_TRUE(program.closeWindow(window));
        ASSERT_TRUE(program.waitUntilGone(window));
        window = openWith(program, chart, "ctrl+shift+p", kPortfolios, at);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(at.GetSize(), fitted) << "opened again, " << describe(at);
        portfolios = leaveAt(window, at.GetTopLeft(), fitted - wxSize(90, 70)).GetSize();
        ASSERT_TRUE(program.closeWindow(window));
        ASSERT_TRUE(program.waitUntilGone(window));
        window = openWith(program, chart, "ctrl+shift+p", kPortfolios, at);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(at.GetSize(), portfolios) << "the size the user gave it, " << describe(at);
        ASSERT_TRUE(program.closeWindow(window));
        ASSERT_TRUE(program.waitUntilGone(window));

        // The home frame closed and opened again from the chart.
        ASSERT_TRUE(program.closeWindow(frame));
        ASSERT_TRUE(program.waitUntilGone(frame));
        const unsigned long again = openWith(program, chart, "ctrl+g", kHomeTitle, at);
        ASSERT_NE(again, 0u);
        EXPECT_EQ(at.height, homeHeight) << describe(at);
        quitProgram(program, again);
        const Stored stored = storedIn(home);
        EXPECT_EQ(stored.chart, chartSize) << "chart frames";
        EXPECT_EQ(stored.picker, picker) << describe(stored.picker);
        EXPECT_EQ(stored.homeHeight, homeHeight);
        if (HasFailure())
            return; // the next start would only repeat it
    }
    {
        SCOPED_TRACE("second start");
        TestSupport::ScopedWindowManager manager(1000);
        ASSERT_TRUE(manager.ok());
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));
        EXPECT_EQ(settledRect(frame).height, homeHeight);
        wxRect at;
        unsigned long dialog = openWith(program, frame, "ctrl+n", "Select Security", at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at, picker) << "the picker, " << describe(at);
        ASSERT_TRUE(keys(dialog, "Home") && TestSupport::xdotool({"key", "Return"}));
        const unsigned long chart = program.waitForWindow(std::string(kHomeTitle) + " [*", kTimeoutMs);
        ASSERT_NE(chart, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(chart));
        const wxRect chartAt = settledRect(chart);
        EXPECT_EQ(chartAt.GetSize(), chartSize) << describe(chartAt);
        dialog = openWith(program, chart, "ctrl+shift+9", kSelector, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at, selector) << "the selector, " << describe(at);
        ASSERT_TRUE(escape(program, dialog));
        dialog = openWith(program, chart, "F8", kExport, at);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(at.GetSize(), exportSize) << "the export dialog, " << describe(at);
        expectCentredOn(at, chartAt, "the export dialog");
        ASSERT_TRUE(escape(program, dialog));
        const unsigned long window = openWith(program, chart, "ctrl+shift+p", kPortfolios, at);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(at.GetSize(), portfolios) << describe(at);
        quitProgram(program, window);
    }
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(wxSize(int(config.Read("/global/portfolioMgrFrameSize/x", -1L)),
                     int(config.Read("/global/portfolioMgrFrameSize/y", -1L))),
              portfolios);
    EXPECT_EQ(wxSize(int(config.Read("/dlg/export/width", -1L)), int(config.Read("/dlg/export/height", -1L))),
              exportSize);
    EXPECT_EQ(storedIn(home).picker, picker);
}

namespace {

// The Portfolio & Watchlist window opened with Ctrl+Shift+P from the home
// frame, drawn and settled (where in at); with paused, the window manager
// is held still from the keys until the toolkit has given up waiting for
// the size of the window's frame. 0 when it did not open.
unsigned long openPortfolios(ProgramRunner& program, TestSupport::ScopedWindowManager& manager, unsigned long home,
                             bool paused, wxRect& at)
{
    if (!paused)
        return openWith(program, home, "ctrl+shift+p", kPortfolios, at);
    const std::string id = std::to_string(home);
    if (!TestSupport::xdotool({"windowactivate", "--sync", id}) || !manager.pause())
        return 0;
    const bool typed = TestSupport::xdotool({"key", "ctrl+shift+p"});
    const unsigned long made = typed ? program.waitForMadeWindow(kPortfolios, kTimeoutMs) : 0;
    // Longer than the toolkit waits, then a round trip: its wait is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const bool waitedInVain = made && program.roundTrip(made);
    if (!manager.resume() || !waitedInVain)
        return 0;
    const unsigned long window = program.waitForWindow(kPortfolios, kTimeoutMs);
    if (window && program.waitUntilDrawn(window))
        at = settledRect(window);
    return window;
}

// Sizes the window by its lower right corner to size, as leaveAt does, in
// place; the rectangle it then has.
wxRect sizeTo(unsigned long window, const wxSize& size)
{
    const wxRect now = TestSupport::outerRectOnScreen(window);
    drag(now.GetBottomRight() - wxPoint(1, 1), now.GetTopLeft() + size - wxSize(2, 2));
    return settledRect(window);
}

wxSize storedPortfolios(const std::string& home)
{
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
    return wxSize(int(config.Read("/global/portfolioMgrFrameSize/x", -1L)),
                  int(config.Read("/global/portfolioMgrFrameSize/y", -1L)));
}

} // namespace

// The Portfolio & Watchlist window of a new user, the first window opened
// after the start (the window manager busy or not), has the size it was
// fitted to, frame and all, as when the security picker came first (the
// toolkit then fits it before it knows the frame), and keeps it over the
// next starts. Whatever size it opened at - fitted, widened by the user,
// fitted to a small desktop - pointer drags narrow it down to what its
// lists and tools need, far below that.
TEST(RememberedWindowsProgram, PortfolioWindowOpensAtItsFittedSizeAndNarrowsWhateverItOpenedAt)
{
    wxSize fitted; // a new user's window, the security picker shown before it
    {
        const std::string home = TestSupport::makeTempDir("portfolios-after-picker");
        prepareNewUsersHome(home);
        TestSupport::ScopedWindowManager manager(1000);
        ASSERT_TRUE(manager.ok());
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));
        wxRect at;
        const unsigned long picker = openWith(program, frame, "ctrl+n", "Select Security", at);
        ASSERT_NE(picker, 0u);
        ASSERT_TRUE(escape(program, picker));
        const unsigned long window = openPortfolios(program, manager, frame, false, at);
        ASSERT_NE(window, 0u);
        fitted = at.GetSize();
        quitProgram(program, window);
    }
    ASSERT_GT(fitted.x, 1000);

    struct Start {
        const char* what;
        wxSize desktop; // its usable size; 0 wide for the whole width
        bool paused;    // the window manager held still while the window opens
        wxSize opens;   // the size the window is to open at
        int narrowTo;   // then dragged to this width, and left at leaveAt
        wxSize leaveAt;
    };
    const int height = fitted.y;
    const Start starts[] = {
        {"a new user's, the window manager busy", wxSize(0, 1000), true, fitted, 0, wxSize()},
        {"fitted, stored at the close", wxSize(0, 1000), false, fitted, 800, wxSize(1300, height)},
        {"widened by the user", wxSize(0, 1000), false, wxSize(1300, height), 800, wxSize(1200, height)},
        {"on a small desktop", wxSize(1024, 600), false, wxSize(1200, height), 800, wxSize(900, 500)},
    };
    const std::string firstHome = TestSupport::makeTempDir("portfolios-first");
    const std::string otherHome = TestSupport::makeTempDir("portfolios-first-unpaused");
    prepareNewUsersHome(firstHome);
    prepareNewUsersHome(otherHome);
    for (const std::string& home : {firstHome, otherHome}) {
        for (const Start& start : starts) {
            SCOPED_TRACE(home + ": " + start.what);
            const bool fresh = &start == &starts[0];
            TestSupport::ScopedWindowManager manager(start.desktop);
            ASSERT_TRUE(manager.ok());
            const wxRect desktop = TestSupport::workAreaOfTheScreen();
            ProgramRunner program(home);
            ASSERT_TRUE(program.started());
            const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
            ASSERT_NE(frame, 0u) << program.stderrText();
            ASSERT_TRUE(program.waitUntilDrawn(frame));
            wxRect at;
            // The other home's new user has an idle window manager.
            const unsigned long window = openPortfolios(program, manager, frame, start.paused && home == firstHome, at);
            ASSERT_NE(window, 0u) << program.stderrText();
            EXPECT_TRUE(desktop.Contains(at)) << describe(at);
            const wxSize opens(std::min(start.opens.x, desktop.width), std::min(start.opens.y, desktop.height));
            EXPECT_EQ(describe(wxRect(at.GetSize())), describe(wxRect(opens))) << describe(at);
            if (fresh) {
                ASSERT_TRUE(program.closeWindow(window));
                ASSERT_TRUE(program.waitUntilGone(window));
                closeProgram(program, frame);
                EXPECT_EQ(describe(wxRect(storedPortfolios(home))), describe(wxRect(fitted))) << "stored at the close";
                if (home == otherHome)
                    break; // its first start is what it is for
                continue;
            }
            at = sizeTo(window, wxSize(start.narrowTo, at.height));
            EXPECT_EQ(at.width, start.narrowTo) << "narrowed, " << describe(at);
            // Dragged further, as far as the pointer goes: the least size
            // its parts need (squeezed below it, the toolkit would complain).
            at = sizeTo(window, wxSize(300, 200));
            EXPECT_GT(at.width, 300) << "at its least, " << describe(at);
            EXPECT_LT(at.width, start.narrowTo) << "at its least, " << describe(at);
            EXPECT_TRUE(program.screenshot(window, TestSupport::artifactPath(std::string("portfolios-least-") +
                                                                              std::to_string(opens.x) + ".png")));
            at = sizeTo(window, start.leaveAt);
            EXPECT_EQ(describe(wxRect(at.GetSize())), describe(wxRect(start.leaveAt))) << describe(at);
            quitProgram(program, window);
            EXPECT_EQ(describe(wxRect(storedPortfolios(home))), describe(wxRect(start.leaveAt))) << "stored";
            if (HasFailure())
                return; // the next start would only repeat it
        }
    }
}
