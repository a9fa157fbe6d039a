// The real program killed (kill -9, as a power cut stops it): the alert
// file holds what the user saw. Alerts are in it as soon as they fire, and
// an alert deleted in the Alert Manager stays deleted after the next start.
#include "ProgramRunner.h"

#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDatabase.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/fileconf.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using TestSupport::fileText;
using TestSupport::occurrences;

const int kTimeoutMs = 60000;
const char* const kHomeTitle = "Corvane Trendoria 2014";

// The times of the alerts of status in the text of an alert file.
std::set<std::string> alertTimes(const std::string& text, int status)
{
    const std::regex alert("<Alert TimeStamp=\"([0-9]+)\" Status=\"" + std::to_string(status) + "\"");
    std::set<std::string> times;
    for (std::sregex_iterator it(text.begin(), text.end(), alert), end; it != end; ++it)
        times.insert((*it)[1].str());
    return times;
}

// Midnight of the day days before today.
int64_t daysAgo(int days)
{
    const wxDateTime day = wxDateTime::Today() - wxDateSpan::Days(days);
    return makeTimestamp(day.GetDay(), day.GetMonth() + 1, day.GetYear());
}

// Waits until the file at path satisfies done; false when it did not in time.
bool waitForFile(const std::string& path, const std::function<bool(const std::string&)>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done(fileText(path)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the poll's interval
    }
    return false;
}

void killAndReap(ProgramRunner& program)
{
    ASSERT_EQ(::kill(program.pid(), SIGKILL), 0);
    int code = 0;
    ASSERT_TRUE(program.waitForExit(kTimeoutMs, code));
    EXPECT_EQ(code, 128 + SIGKILL);
}

} // namespace

TEST(AlertKillProgram, TheFileHoldsFiredAndDeletedAlertsWhenTheProgramIsKilled)
{
    const std::string home = TestSupport::makeTempDir("alert-kill");
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData + "/data");
    {
        wxFileConfig config(wxString(), wxString(), home + "/.Trendoria", wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
    }
    // The database the program opens, with daily closes of 100 for the
    // security the alert watches, from eight days ago up to the day lastDay
    // days ago.
    const std::string databasePath = userData + "/data/hist.trddb";
    auto storeCloses = [&](int lastDay) {
        QxDataReader* reader = TestSupport::historyReader();
        ASSERT_NE(reader, nullptr);
        int error = 0;
        QxObjectSmartPtr<QxDatabase> db(reader->openDatabase(wxString::FromUTF8(databasePath), "", &error));
        ASSERT_NE(db.get(), nullptr) << error;
        QxObjectSmartPtr<QxCategory> category(db->findCategory("US.NYSE.STOCK", "Yahoo!"));
        if (!category)
            category = db->createCategory("US.NYSE.STOCK", "Yahoo!");
        ASSERT_NE(category.get(), nullptr);
        QxObjectSmartPtr<QxSecurity> ibm(category->findSecurity("IBM"));
        if (!ibm)
            ibm = category->addSecurity("IBM", "International Business Machines");
        ASSERT_NE(ibm.get(), nullptr);
        const unsigned n = static_cast<unsigned>(9 - lastDay);
        QxObjectSmartPtr<QxPriceHistory> bars(new QxPriceHistory(Qx::eStock, Qx::eDaily));
        bars->resize(n);
        for (unsigned i = 0; i < n; ++i) {
            bars->timestamp()[i] = daysAgo(8 - static_cast<int>(i));
            bars->open()[i] = bars->high()[i] = bars->low()[i] = bars->close()[i] = 100;
            bars->volume()[i] = 1000;
        }
        ASSERT_EQ(ibm->saveHistory(bars.get()), 0);
    };
    storeCloses(1);
    if (HasFatalFailure())
        return;
    // Last evaluated five days ago: the closes since then are above 50.
    const std::string alertFile = userData + "/alert_repo.xml";
    std::ofstream(alertFile) << "<AlertSettings><AlertSetting Type=\"9\" PriceOfInterest=\"50.0000\">"
                             << "<Security Name=\"Yahoo!|US.NYSE.STOCK|IBM\" LastEvaluationTime=\"" << daysAgo(5)
                             << "\"/></AlertSetting></AlertSettings>";
    // Downloads go to a port where nothing listens.
    const std::vector<std::string> env{"GDK_CORE_DEVICE_EVENTS=1", "TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                       "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"};
    auto newAlerts = [](const std::string& text) { return occurrences(text, "Status=\"2\""); };

    // The alerts fire at idle time after the start and reach the file then.
    {
        ProgramRunner program(home, env);
        ASSERT_NE(program.waitForWindow(kHomeTitle, kTimeoutMs), 0u) << program.stderrText();
        EXPECT_TRUE(waitForFile(alertFile, [&](const std::string& text) { return newAlerts(text) == 5; }))
            << "the fired alerts never reached the file:\n"
            << fileText(alertFile) << program.stderrText();
        killAndReap(program);
    }
    const std::string fired = fileText(alertFile);
    ASSERT_EQ(newAlerts(fired), 5) << fired;

    // The next start shows them; the user deletes the first one.
    {
        ProgramRunner program(home, env);
        const unsigned long homeFrame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(homeFrame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(homeFrame));
        ASSERT_TRUE(program.pressKey(homeFrame, "a", true, true));
        const unsigned long manager = program.waitForWindow(std::string(kHomeTitle) + " [Alert Manager]", kTimeoutMs);
        ASSERT_NE(manager, 0u) << "Ctrl+Shift+A opened no Alert Manager\n" << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(manager));
        EXPECT_TRUE(program.screenshot(manager, TestSupport::artifactPath("alert-kill-manager.png")));
        // The first row of the alert list (selected, it is read), then the
        // Delete tool above it.
        const std::string id = std::to_string(manager);
        ASSERT_TRUE(TestSupport::xdotool({"mousemove", "--window", id, "60", "153", "click", "1"}));
        EXPECT_TRUE(waitForFile(alertFile,
                                [&](const std::string& text) { return occurrences(text, "Status=\"0\"") == 1; }))
            << "the alert read never reached the file:\n"
            << fileText(alertFile);
        ASSERT_TRUE(TestSupport::xdotool({"mousemove", "--window", id, "160", "88", "click", "1"}));
        EXPECT_TRUE(waitForFile(alertFile, [&](const std::string& text) { return occurrences(text, "<Alert ") == 5; }))
            << "the deletion never reached the file:\n"
            << fileText(alertFile);
        EXPECT_TRUE(program.screenshot(manager, TestSupport::artifactPath("alert-kill-deleted.png")));
        killAndReap(program);
    }
    // Four new alerts and the marker of the last evaluation.
    auto heldAfterDeletion = [&](const std::string& text) {
        return newAlerts(text) == 4 && occurrences(text, "Status=\"0\"") == 0 && occurrences(text, "<Alert ") == 5 &&
               text.find(std::to_string(daysAgo(5))) == std::string::npos;
    };
    const std::string deleted = fileText(alertFile);
    ASSERT_TRUE(heldAfterDeletion(deleted)) << deleted;

    // Today's close arrives while the program is not running. Started
    // again, the program evaluates the alert from the day of its marker
    // on: today's bar gives one new alert, and the deleted one does not
    // come back.
    std::set<std::string> expected = alertTimes(deleted, 2);
    ASSERT_EQ(expected.size(), 4u) << deleted;
    expected.insert(std::to_string(daysAgo(0)));
    storeCloses(0);
    if (HasFatalFailure())
        return;
    {
        ProgramRunner program(home, env);
        const unsigned long homeFrame = program.waitForWindow(kHomeTitle, kTimeoutMs);
        ASSERT_NE(homeFrame, 0u) << program.stderrText();
        ASSERT_TRUE(program.waitUntilDrawn(homeFrame));
        EXPECT_TRUE(waitForFile(alertFile, [&](const std::string& text) { return newAlerts(text) == 5; }))
            << "today's alert never reached the file:\n"
            << fileText(alertFile) << program.stderrText();
        ASSERT_TRUE(program.pressKey(homeFrame, "q", true));
        int code = -1;
        ASSERT_TRUE(program.waitForExit(kTimeoutMs, code));
        EXPECT_EQ(code, 0) << program.stderrText();
    }
    const std::string again = fileText(alertFile);
    // The deleted alert is neither new again nor read again.
    EXPECT_EQ(alertTimes(again, 2), expected) << again;
    EXPECT_EQ(occurrences(again, "Status=\"0\""), 0) << again;
}
