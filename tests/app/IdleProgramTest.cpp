// The real program, idle, with alert settings waiting to be evaluated: the
// evaluations are spread out over the seconds after the start, and between
// them the program takes no processor time.
#include "ProgramRunner.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const int kWindowTimeoutMs = 60000;

// User and system processor time of a process (all its threads), in seconds;
// negative when it cannot be read.
double processorSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(IdleProgram, WaitingAlertSettingsTakeNoProcessorTime)
{
    const std::string home = TestSupport::makeTempDir("idle-alerts");
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData);
    {
        wxFileConfig config(wxString(), wxString(), home + "/.Trendoria", wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
    }
    // Twenty price settings on a security of the new database: evaluated one
    // every half second, the last ten seconds after the start.
    std::ostringstream alerts;
    alerts << "<AlertSettings>";
    for (int i = 1; i <= 20; ++i)
        alerts << "<AlertSetting Type=\"9\" PriceOfInterest=\"" << i << ".0000\">"
               << "<Security Name=\"Yahoo!|US.NYSE.STOCK|IBM\" LastEvaluationTime=\"20240102000000000\"/>"
               << "</AlertSetting>";
    alerts << "</AlertSettings>";
    std::ofstream(userData + "/alert_repo.xml") << alerts.str();

    // Downloads go to a port where nothing listens.
    ProgramRunner program(home, {"TRENDORIA_URL_YAHOO=http://127.0.0.1:9", "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"});
    const unsigned long homeFrame = program.waitForWindow("Corvane Trendoria 2014", kWindowTimeoutMs);
    ASSERT_NE(homeFrame, 0u) << program.stderrText();
    ASSERT_TRUE(program.waitUntilDrawn(homeFrame));

    // The alert manager posted its evaluations before the window was drawn;
    // the next seconds lie within the ten they are spread over. The interval
    // waited is what is measured, not a wait for something to happen.
    using Clock = std::chrono::steady_clock;
    const double before = processorSeconds(program.pid());
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double used = processorSeconds(program.pid()) - before;
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    ASSERT_GE(before, 0) << "no processor time of the program";
    EXPECT_LT(used, 0.15 * wall) << used << " s of processor time in " << wall << " s of waiting";

    ASSERT_TRUE(program.closeWindow(homeFrame));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kWindowTimeoutMs, code)) << "the program did not end";
    EXPECT_EQ(code, 0) << program.stderrText();
    std::ifstream written(userData + "/alert_repo.xml");
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(count(text, "<AlertSetting "), 20) << "the settings the program held\n" << text;
}
