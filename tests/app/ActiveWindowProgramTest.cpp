// Keys typed into the real program's windows under a window manager go
// where the test means them to: a window is taken for active only once the
// window manager names it so and it holds the keyboard. One held by a modal
// dialog (the window manager activates the dialog instead) or no longer
// shown never is, and the test says so rather than typing into whatever
// window is active.
#include "ProgramRunner.h"

#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kHomeTitle = "Corvane Trendoria 2014";
const int kTimeoutMs = 60000;

bool waitUntilGone(ProgramRunner& program, unsigned long window)
{
    for (int i = 0; i < 200 && program.isViewable(window); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's interval
    return !program.isViewable(window);
}

} // namespace

TEST(ActiveWindowProgram, AWindowHeldByAModalDialogOrHiddenIsNeverTakenForActiveAndAFreeOneIs)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    const std::string home = TestSupport::makeTempDir("active-window");
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData + "/data");
    {
        wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                            wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
    }
    {
        QxDataReader* reader = TestSupport::historyReader();
        ASSERT_NE(reader, nullptr);
        int error = 0;
        QxObjectSmartPtr<QxDatabase> db(
            reader->openDatabase(wxString::FromUTF8(userData + "/data/hist.trddb"), "", &error));
        ASSERT_NE(db.get(), nullptr) << error;
        QxObjectSmartPtr<QxCategory> category(db->createCategory("AA.QUIET.STOCK", ""));
        ASSERT_NE(category.get(), nullptr);
        QxObjectSmartPtr<QxSecurity> security(category->addSecurity("QUIET", "Quiet Industries"));
        ASSERT_NE(security.get(), nullptr);
    }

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
    ASSERT_TRUE(waitUntilGone(program, picker));
    activated = true;
    EXPECT_NONFATAL_FAILURE(activated = TestSupport::activateWindow(picker, 3000), ", not shown, did not become active");
    EXPECT_FALSE(activated);

    // The home frame is free again, and Ctrl+Q typed into it ends the program.
    ASSERT_TRUE(TestSupport::keysInto(frame, {"ctrl+q"}));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kTimeoutMs, code)) << program.shownWindows();
    EXPECT_EQ(code, 0) << program.stderrText();
}
