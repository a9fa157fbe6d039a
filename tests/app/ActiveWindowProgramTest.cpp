// Keys typed into the real program's windows under a window manager go
// where the test means them to: a window is taken for active only once the
// window manager names it so and it holds the keyboard. One held by a modal
// dialog (the window manager activates the dialog instead) or no longer
// shown never is, and the test says so rather than typing into whatever
// window is active.
#include "ProgramRunner.h"
#include "QuietHome.h"

#include "support/RealInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kHomeTitle = "Corvane Trendoria 2014";
const int kTimeoutMs = 60000;

} // namespace

TEST(ActiveWindowProgram, AWindowHeldByAModalDialogOrHiddenIsNeverTakenForActiveAndAFreeOneIs)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    const std::string home = TestSupport::makeTempDir("active-window");
    ASSERT_NO_FATAL_FAILURE(TestSupport::prepareQuietHome(home));

    ProgramRunner program(home);
    ASSERT_TRUE(program.started());
    const unsigned long frame = program.waitForWindow(kHomeTitle, kTimeoutMs);
    ASSERT_NE(frame, 0u) << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(frame));
    ASSERT_TRUE(TestSupport::activateWindow(frame));
    EXPECT_EQ(program.activeWindow(), frame);

    // The picker opens over the home frame and holds it: asked to activate
    // the frame, the window manager activates the picker.
    ASSERT_TRUE(TestSupport::keysInto(frame, {"ctrl+n"}));
    const unsigned long picker = program.waitForWindow("Select Security", kTimeoutMs);
    ASSERT_NE(picker, 0u) << program.shownWindows();
    ASSERT_TRUE(program.waitUntilDrawn(picker));
    ASSERT_TRUE(TestSupport::activateWindow(picker));
    bool activated = true;
    EXPECT_NONFATAL_FAILURE(activated = TestSupport::activateWindow(frame, 3000),
                            "did not become active in 3000 ms: the window manager names 0x");
    EXPECT_FALSE(activated);
    EXPECT_EQ(program.activeWindow(), picker) << "the keys stay with the picker";

    // Closed, the picker is a window no longer shown.
    ASSERT_TRUE(TestSupport::keysInto(picker, {"Escape"}));
    ASSERT_TRUE(program.waitUntilGone(picker));
    activated = true;
    EXPECT_NONFATAL_FAILURE(activated = TestSupport::activateWindow(picker, 3000), ", not shown, did not become active");
    EXPECT_FALSE(activated);

    // The home frame is free again, and Ctrl+Q typed into it ends the program.
    ASSERT_TRUE(TestSupport::keysInto(frame, {"ctrl+q"}));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kTimeoutMs, code)) << program.shownWindows();
    EXPECT_EQ(code, 0) << program.stderrText();
}
