// The real program started on a large alert file: while the file is read a
// window says so, and the program answers the desktop meanwhile; then the
// home window comes, at its place under a window manager too, and at exit
// the file keeps every setting it held.
#include "ProgramRunner.h"

#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/gdicmn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using TestSupport::fileText;
using TestSupport::occurrences;

const int kTimeoutMs = 120000;
const char* const kTitle = "Corvane Trendoria 2014";

// A home whose alert file holds about 40 MB of settings of another
// database's securities, each with eight alerts: read for seconds, written
// back as they came. The path of that file; settings says how many.
std::string homeWithALargeAlertFile(const std::string& home, int& settings)
{
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData);
    {
        wxFileConfig config(wxString(), wxString(), home + "/.Trendoria", wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
    }
    const std::string alertFile = userData + "/alert_repo.xml";
    settings = 0;
    {
        std::ofstream out(alertFile, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlertSettings>\n";
        for (size_t written = 0; written < (40u << 20); ++settings) {
            std::string setting = "  <AlertSetting Type=\"9\" PriceOfInterest=\"" + std::to_string(settings + 1) +
                                  ".0000\">\n    <Security Name=\"Elsewhere|Other Stocks|S" +
                                  std::to_string(settings % 10) + "\" LastEvaluationTime=\"20240102000000000\">\n";
            for (int a = 1; a <= 8; ++a)
                setting += "      <Alert TimeStamp=\"2024010" + std::to_string(a) + "000000000\" Status=\"1\"/>\n";
            setting += "    </Security>\n  </AlertSetting>\n";
            out << setting;
            written += setting.size();
        }
        out << "</AlertSettings>\n";
    }
    return alertFile;
}

} // namespace

TEST(AlertLongReadProgram, ALargeAlertFileIsReadBehindAWindowThatSaysSoAndTheProgramAnswers)
{
    const std::string home = TestSupport::makeTempDir("alert-long-read");
    int settings = 0;
    const std::string alertFile = homeWithALargeAlertFile(home, settings);

    // Downloads go to a port where nothing listens; keys sent to a window
    // arrive as core X events, which the toolkit reads only when told to.
    ProgramRunner program(home, {"GDK_CORE_DEVICE_EVENTS=1", "TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                 "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"});
    // The first window is the one that says the file is being read (the
    // home window is made once the alert settings are there).
    const unsigned long reading = program.waitForWindow(kTitle, kTimeoutMs);
    ASSERT_NE(reading, 0u) << program.stderrText();
    // The desktop asks, and the program answers while it reads.
    EXPECT_TRUE(program.roundTrip(reading));
    EXPECT_TRUE(program.isViewable(reading)) << "the read was over before the program answered";
    // It goes when the read is over, and the home window comes.
    ASSERT_TRUE(program.waitUntilGone(reading, kTimeoutMs)) << "the window never went: " << program.shownWindows();
    const unsigned long homeFrame = program.waitForOtherWindow(kTitle, reading, kTimeoutMs);
    ASSERT_NE(homeFrame, 0u) << program.shownWindows() << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(homeFrame));

    ASSERT_TRUE(program.pressKey(homeFrame, "q", true));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kTimeoutMs, code)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(code, 0) << program.stderrText();
    const std::string after = fileText(alertFile);
    EXPECT_EQ(occurrences(after, "<AlertSetting "), settings);
    EXPECT_EQ(occurrences(after, "<Alert "), 8 * settings);
}

namespace {

using TestSupport::describe;

using TestSupport::settledRect;

} // namespace

// Under a window manager the window that says the file is being read stands
// on the screen before the home frame: the home frame still opens at its
// place, the desktop's top left corner, not a step down and right of that
// window; and the user's drag of it by its title bar is where it stays.
TEST(AlertLongReadProgram, UnderAWindowManagerTheHomeFrameOpensAtItsPlaceAfterTheReadingWindow)
{
    TestSupport::ScopedWindowManager manager(1000);
    ASSERT_TRUE(manager.ok());
    const wxRect desktop = TestSupport::workAreaOfTheScreen();
    const std::string home = TestSupport::makeTempDir("alert-long-read-placed");
    int settings = 0;
    homeWithALargeAlertFile(home, settings);

    ProgramRunner program(home, {"TRENDORIA_URL_YAHOO=http://127.0.0.1:9", "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"});
    const unsigned long reading = program.waitForWindow(kTitle, kTimeoutMs);
    ASSERT_NE(reading, 0u) << program.stderrText();
    const wxRect readingAt = TestSupport::outerRectOnScreen(reading);
    ASSERT_TRUE(program.waitUntilGone(reading, kTimeoutMs)) << "the window never went: " << program.shownWindows();
    const unsigned long homeFrame = program.waitForOtherWindow(kTitle, reading, kTimeoutMs);
    ASSERT_NE(homeFrame, 0u) << program.shownWindows() << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(homeFrame));
    const wxRect homeAt = settledRect(homeFrame);
    EXPECT_EQ(homeAt.GetTopLeft(), desktop.GetTopLeft())
        << "the home frame at " << describe(homeAt) << ", the reading window was at " << describe(readingAt);
    EXPECT_TRUE(TestSupport::saveScreenShot("alert-long-read-home-frame-placed.png"));
    // Dragged by its title bar, it stays where the user left it.
    const wxPoint grip(homeAt.width / 2, 8);
    const wxPoint from = homeAt.GetTopLeft() + grip, to(300, 200), middle = (from + to + grip) / 2;
    auto text = [](int v) { return std::to_string(v); };
    ASSERT_TRUE(TestSupport::xdotool({"mousemove", text(from.x), text(from.y), "sleep", "0.1", "mousedown", "1",
                                      "sleep", "0.1", "mousemove", text(middle.x), text(middle.y), "sleep", "0.1",
                                      "mousemove", text(to.x + grip.x), text(to.y + grip.y), "sleep", "0.2", "mouseup",
                                      "1", "sleep", "0.2"}));
    const wxRect dragged = settledRect(homeFrame);
    EXPECT_EQ(dragged.GetTopLeft(), to) << describe(dragged);

    ASSERT_TRUE(TestSupport::keysInto(homeFrame, {"ctrl+q"}));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kTimeoutMs, code)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(code, 0) << program.stderrText();
}
