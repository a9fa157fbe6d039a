// The real program under a window manager says nothing on the terminal of
// its own windows: the toolkit finds nothing to complain of in the home
// frame at the start, in a chart frame, nor in the chart configuration
// dialog with its pages laid out before they are shown.
#include "ProgramRunner.h"
#include "QuietHome.h"

#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/ToolkitComplaints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kHomeTitle = "Corvane Trendoria 2014";
const int kTimeoutMs = 60000;

bool keys(unsigned long window, const std::string& chord)
{
    return TestSupport::keysInto(window, {chord});
}

using TestSupport::describe;
using TestSupport::prepareQuietHome;
using TestSupport::settledRect;

// The dialogs the home frame opens with keys, each closed with Escape.
struct KeyedDialog {
    const char* chord;
    const char* title;
};
const KeyedDialog kHomeDialogs[] = {
    {"ctrl+k", "Trendoria Preferences"},
    {"ctrl+f", "Stock Idea Finder"},
    {"ctrl+t", "Simple System Tester"},
    {"ctrl+shift+m", "Manage Trading Systems"},
};

} // namespace

TEST(ToolkitProgram, StartChartAndChartConfigurationLeaveTheToolkitSilent)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    const std::string home = TestSupport::makeTempDir("toolkit-silent");
    ASSERT_NO_FATAL_FAILURE(prepareQuietHome(home));
    ProgramRunner program(home);
    ASSERT_TRUE(program.started());
    const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(frame, 0u) << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(frame));
    EXPECT_TRUE(TestSupport::toolkitComplaints(program.stderrText()).empty())
        << "at the start:\n" << program.stderrText();

    // Ctrl+N, the one security chosen, and its chart.
    ASSERT_TRUE(keys(frame, "ctrl+n"));
    const unsigned long picker = program.waitForWindow("Select Security", kTimeoutMs);
    ASSERT_NE(picker, 0u);
    ASSERT_TRUE(program.waitUntilDrawn(picker));
    ASSERT_TRUE(keys(picker, "Home"));
    ASSERT_TRUE(keys(picker, "Return"));
    const unsigned long chart = program.waitForWindow(std::string(kHomeTitle) + " [Quiet Industries]", kTimeoutMs);
    ASSERT_NE(chart, 0u) << "no chart opened\n" << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(chart));

    // Chart > Chart Configuration, then Cancel.
    ASSERT_TRUE(keys(chart, "alt+c"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the menu opens
    ASSERT_TRUE(TestSupport::xdotool({"key", "g"}));
    const unsigned long config = program.waitForWindow("Chart Configuration", kTimeoutMs);
    ASSERT_NE(config, 0u) << "no chart configuration\n" << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(config));
    EXPECT_TRUE(program.screenshot(config, TestSupport::artifactPath("toolkit-silent-chart-configuration.png")));
    ASSERT_TRUE(keys(config, "Escape"));
    EXPECT_TRUE(program.waitUntilGone(config));

    ASSERT_TRUE(keys(frame, "ctrl+q"));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kTimeoutMs, code));
    EXPECT_EQ(code, 0) << program.stderrText();
    // The runner fails the test on every complaint of the toolkit as it
    // goes; here they are listed once more with what else was said.
    EXPECT_TRUE(TestSupport::toolkitComplaints(program.stderrText()).empty()) << program.stderrText();
}

// Every dialog of the home frame opens whole, at the size its parts need
// with the window manager's frame around them, whether or not the picker
// was shown before it in the run: the picker shown first (Ctrl+N, Escape)
// left the toolkit with the size of its frame, and a dialog opened next
// came out short by a frame, its last rows squeezed, with the toolkit
// complaining of a negative height. One run opens each dialog first, the
// next opens the picker first; the sizes are the same.
TEST(ToolkitProgram, DialogsOpenWholeAfterThePickerAndLeaveTheToolkitSilent)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    std::vector<wxRect> sizes[2];
    for (int pickerFirst = 0; pickerFirst < 2; ++pickerFirst) {
        SCOPED_TRACE(pickerFirst ? "the picker first" : "each dialog first");
        const std::string home = TestSupport::makeTempDir("dialogs-whole");
        ASSERT_NO_FATAL_FAILURE(prepareQuietHome(home));
        ProgramRunner program(home);
        ASSERT_TRUE(program.started());
        const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(frame));
        if (pickerFirst) {
            ASSERT_TRUE(keys(frame, "ctrl+n"));
            const unsigned long picker = program.waitForWindow("Select Security", kTimeoutMs);
            ASSERT_NE(picker, 0u);
            ASSERT_TRUE(program.waitUntilDrawn(picker));
            ASSERT_TRUE(keys(picker, "Escape"));
            ASSERT_TRUE(program.waitUntilGone(picker));
        }
        for (const KeyedDialog& keyed : kHomeDialogs) {
            SCOPED_TRACE(keyed.title);
            ASSERT_TRUE(keys(frame, keyed.chord));
            const unsigned long dialog = program.waitForWindow(keyed.title, kTimeoutMs);
            ASSERT_NE(dialog, 0u) << program.shownWindows();
            ASSERT_TRUE(program.waitUntilDrawn(dialog));
            sizes[pickerFirst].push_back(settledRect(dialog));
            EXPECT_TRUE(program.screenshot(dialog, TestSupport::artifactPath(std::string("dialog-whole-") +
                                                                             (pickerFirst ? "after-picker-" : "") +
                                                                             keyed.chord + ".png")));
            ASSERT_TRUE(keys(dialog, "Escape"));
            ASSERT_TRUE(program.waitUntilGone(dialog));
        }
        ASSERT_TRUE(keys(frame, "ctrl+q"));
        int code = -1;
        ASSERT_TRUE(program.waitForExit(kTimeoutMs, code));
        EXPECT_EQ(code, 0) << program.stderrText();
        EXPECT_TRUE(TestSupport::toolkitComplaints(program.stderrText()).empty()) << program.stderrText();
    }
    ASSERT_EQ(sizes[0].size(), sizes[1].size());
    for (size_t i = 0; i < sizes[0].size(); ++i)
        EXPECT_EQ(sizes[1][i].GetSize(), sizes[0][i].GetSize())
            << kHomeDialogs[i].title << ": " << describe(sizes[1][i]) << " after the picker, "
            << describe(sizes[0][i]) << " first";
}
