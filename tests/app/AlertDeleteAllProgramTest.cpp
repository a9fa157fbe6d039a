// The real program over a month of alerts (15 price settings on each of
// 120 securities, 30 alerts a pair): the user selects every alert of the
// Alert Manager and deletes them, then every setting and removes them. Each
// is written into the alert file once, as soon as the command is done: a
// kill -9 right after the window answers again loses nothing of it.
#include "ProgramRunner.h"

#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "support/MonthOfAlerts.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/image.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using TestSupport::fileText;
using TestSupport::occurrences;

const int kTimeoutMs = 120000;
const char* const kHomeTitle = "Corvane Trendoria 2014";
constexpr int kSettings = 15, kSecurities = 120, kAlertsPerPair = 30;

std::string ticker(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "T%03d", i);
    return text;
}

// Counts the times a file of the folder is put in place under name (the
// program writes through a temporary file and renames it) or written
// straight.
class WritesOf {
public:
    WritesOf(const std::string& folder, std::string name) : m_name(std::move(name))
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~WritesOf()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // The writes seen since the last call.
    int take()
    {
        int writes = 0;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++writes;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return writes;
    }

private:
    std::string m_name;
    int m_fd = -1;
};

// Whether the alerts list of the Alert Manager window shows no row on the
// screen now: its body below the column headers is all one colour. Read
// from the X server, without waiting for the program.
bool listShowsNoRow(unsigned long manager)
{
    const wxRect window = TestSupport::outerRectOnScreen(manager);
    const wxRect body(window.x + 4, window.y + 150, 600, 240);
    const std::string name = "alert-delete-all-list-now.png";
    if (!TestSupport::saveScreenShot(name, body))
        return false;
    wxImage image;
    if (!image.LoadFile(TestSupport::artifactPath(name), wxBITMAP_TYPE_PNG) || !image.IsOk())
        return false;
    const unsigned char* pixels = image.GetData();
    const size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()) * 3;
    for (size_t k = 3; k < n; ++k)
        if (pixels[k] != pixels[k % 3])
            return false;
    return true;
}

} // namespace

TEST(AlertDeleteAllProgram, EveryAlertAndEverySettingGoInOneWriteAsSoonAsTheCommandIsDone)
{
    const std::string home = TestSupport::makeTempDir("alert-delete-all");
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData + "/data");
    {
        wxFileConfig config(wxString(), wxString(), home + "/.Trendoria", wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
    }
    // The database the program opens: the securities, without prices (no
    // evaluation adds an alert meanwhile).
    {
        QxDataReader* reader = TestSupport::historyReader();
        ASSERT_NE(reader, nullptr);
        int error = 0;
        QxObjectSmartPtr<QxDatabase> db(
            reader->openDatabase(wxString::FromUTF8(userData + "/data/hist.trddb"), "", &error));
        ASSERT_NE(db.get(), nullptr) << error;
        QxObjectSmartPtr<QxCategory> category(db->createCategory("US.NYSE.STOCK", "Yahoo!"));
        ASSERT_NE(category.get(), nullptr);
        for (int i = 0; i < kSecurities; ++i)
            ASSERT_NE(QxObjectSmartPtr<QxSecurity>(category->addSecurity(ticker(i).c_str(), ticker(i).c_str())).get(),
                      nullptr);
    }
    // The alerts, read: every 20 hours back from now, all within the month
    // the file keeps.
    const std::string alertFile = userData + "/alert_repo.xml";
    std::ofstream(alertFile, std::ios::binary)
        << TestSupport::monthOfAlerts(kSettings, kSecurities, kAlertsPerPair, kSettings * kSecurities * kAlertsPerPair,
                                      [](int i) { return "Yahoo!|US.NYSE.STOCK|" + ticker(i); });

    const std::vector<std::string> env{"GDK_CORE_DEVICE_EVENTS=1", "TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                       "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"};
    WritesOf writes(userData, "alert_repo.xml");
    ASSERT_TRUE(writes.ok());
    ProgramRunner program(home, env);
    // The window that says the file is being read may come first, under
    // the same title, and goes once it is read: the home window is the one
    // that holds still.
    unsigned long homeFrame = 0;
    const auto shown = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!homeFrame && std::chrono::steady_clock::now() < shown) {
        const unsigned long window = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(window, 0u) << program.stderrText();
        if (program.waitUntilDrawn(window, 5000))
            homeFrame = window;
    }
    ASSERT_NE(homeFrame, 0u) << program.shownWindows() << program.stderrText();
    ASSERT_TRUE(program.pressKey(homeFrame, "a", true, true));
    const unsigned long manager = program.waitForWindow(std::string(kHomeTitle) + " [Alert Manager]", kTimeoutMs);
    ASSERT_NE(manager, 0u) << "Ctrl+Shift+A opened no Alert Manager\n" << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(manager, kTimeoutMs));
    EXPECT_EQ(writes.take(), 0) << "a write before the user did anything";

    // Every row of the page shown (the first row, Shift+End), then its tool,
    // answering the question it asks; as soon as the list is shown empty the
    // program is asked to answer (and, the last time, killed): the file
    // holds what the screen shows.
    const std::string id = std::to_string(manager);
    const auto clearPage = [&](const char* tool, bool asks, const std::function<void()>& onceEmpty) {
        ASSERT_TRUE(TestSupport::xdotool({"mousemove", "--window", id, "60", "153", "click", "1"}));
        ASSERT_TRUE(TestSupport::keysInto(manager, {"shift+End"}));
        ASSERT_TRUE(program.roundTrip(manager, kTimeoutMs));
        ASSERT_FALSE(listShowsNoRow(manager));
        ASSERT_TRUE(TestSupport::xdotool({"mousemove", "--window", id, tool, "100", "click", "1"}));
        if (asks) {
            const unsigned long question = program.waitForOtherWindow(kHomeTitle, homeFrame, kTimeoutMs);
            ASSERT_NE(question, 0u) << program.shownWindows();
            ASSERT_TRUE(program.waitUntilDrawn(question));
            ASSERT_TRUE(TestSupport::keysInto(question, {"Return"}));
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        bool empty = false;
        while (!empty && std::chrono::steady_clock::now() < end)
            empty = listShowsNoRow(manager);
        ASSERT_TRUE(empty) << "the list was never shown empty";
        onceEmpty();
    };

    clearPage("160", false, [&] { ASSERT_TRUE(program.roundTrip(manager, kTimeoutMs)); });
    if (HasFatalFailure())
        return;
    const std::string deleted = fileText(alertFile);
    EXPECT_EQ(occurrences(deleted, "Status=\"0\""), 0) << "the list was shown empty, but the file held alerts";
    EXPECT_EQ(occurrences(deleted, "<Security "), kSettings * kSecurities);
    EXPECT_EQ(writes.take(), 1) << "the deletion is one change, written once";

    ASSERT_TRUE(TestSupport::xdotool({"mousemove", "--window", id, "135", "43", "click", "1"})); // "Alert Settings"
    ASSERT_TRUE(program.roundTrip(manager, kTimeoutMs));
    EXPECT_TRUE(program.screenshot(manager, TestSupport::artifactPath("alert-delete-all-settings.png")));
    clearPage("165", true, [&] {
        ASSERT_EQ(::kill(program.pid(), SIGKILL), 0);
        int code = 0;
        ASSERT_TRUE(program.waitForExit(kTimeoutMs, code));
    });
    if (HasFatalFailure())
        return;
    const std::string removed = fileText(alertFile);
    EXPECT_EQ(occurrences(removed, "<AlertSetting "), 0) << "the list was shown empty, but the file held settings";
    EXPECT_EQ(occurrences(removed, "<Security "), 0);
    EXPECT_EQ(writes.take(), 1) << "the removal is one change, written once";
}
