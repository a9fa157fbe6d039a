// The program as a user starts it: first and later launches, a damaged
// stored choice, and a start-up with no database possible.
#include "ProgramRunner.h"

#include "core/QxXmlFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/stream.h>
#include <wx/fileconf.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kHomeTitle = "Corvane Trendoria 2014";
const char* const kSplashTitle = "About Corvane Trendoria";
const int kWindowTimeoutMs = 60000;

std::string configFile(const std::string& home) { return home + "/.Trendoria"; }
std::string dataFolder(const std::string& home) { return home + "/.Corvane/Trendoria/data"; }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything below home except the toolkit's own caches and settings.
std::set<std::string> programFiles(const std::string& home)
{
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        const std::string rel = e.path().lexically_relative(home).string();
        if (rel.rfind(".cache", 0) == 0 || rel.rfind(".config", 0) == 0 || rel.rfind(".local", 0) == 0)
            continue;
        files.insert(rel);
    }
    return files;
}

bool holdsOpen(const ProgramRunner& program, const std::string& path)
{
    const std::string canonical = fs::weakly_canonical(path).string();
    const auto files = program.openFiles();
    return std::find(files.begin(), files.end(), canonical) != files.end();
}

// The tables a history database of the program is created with.
std::set<std::string> tablesOf(const std::string& path)
{
    std::set<std::string> tables;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                tables.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return tables;
}

// The categories of a history database as "name|data provider".
std::set<std::string> categoriesOf(const std::string& path)
{
    std::set<std::string> categories;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT country || '.' || exchange || '.' || security_type || '|' || data_provider "
                               "FROM security_category",
                               -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                if (const unsigned char* text = sqlite3_column_text(st, 0))
                    categories.insert(reinterpret_cast<const char*>(text));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return categories;
}

// Closes the home frame and expects the program to end cleanly.
void closeHomeAndExpectCleanEnd(ProgramRunner& program, unsigned long home)
{
    ASSERT_TRUE(program.closeWindow(home));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kWindowTimeoutMs, code)) << "the program did not end";
    EXPECT_EQ(code, 0) << program.stderrText();
}

// The home window and the message box shown over it at start-up, both
// titled with the program's title; 0s when either did not appear.
std::pair<unsigned long, unsigned long> homeAndMessage(ProgramRunner& program)
{
    const unsigned long first = program.waitForWindow(kHomeTitle, kWindowTimeoutMs);
    if (!first)
        return {0, 0};
    const unsigned long second = program.waitForOtherWindow(kHomeTitle, first, kWindowTimeoutMs);
    if (!second)
        return {program.isDialog(first) ? 0 : first, 0};
    return program.isDialog(first) ? std::make_pair(second, first) : std::make_pair(first, second);
}

// Where the alert file in userData was kept aside; empty when it was not.
std::string alertFileKeptAside(const std::string& userData)
{
    for (const auto& e : fs::directory_iterator(userData))
        if (e.path().filename().string().rfind("alert_repo.xml.damaged-", 0) == 0)
            return e.path().string();
    return std::string();
}

// Closes a message box as its close button does, and waits until it is gone.
void dismiss(ProgramRunner& program, unsigned long message)
{
    ASSERT_TRUE(program.closeWindow(message));
    EXPECT_TRUE(program.waitUntilGone(message));
}

} // namespace

TEST(StartupProgram, FirstLaunchPreparesEverythingAndASecondLaunchReusesIt)
{
    const std::string home = TestSupport::makeTempDir("first-launch");
    {
        ProgramRunner program(home, {"TRENDORIA_SPLASH_HOLD_MS=3000"});
        ASSERT_TRUE(program.started());
        const unsigned long splash = program.waitForWindow(kSplashTitle, kWindowTimeoutMs);
        ASSERT_NE(splash, 0u) << "no start-up dialog\n" << program.stderrText();
        EXPECT_TRUE(program.screenshot(splash, TestSupport::artifactPath("startup-first-launch.png")));

        const unsigned long frame = program.waitForWindow(kHomeTitle, kWindowTimeoutMs);
        ASSERT_NE(frame, 0u) << "no home frame\n" << program.stderrText();
        EXPECT_FALSE(program.isViewable(splash)) << "the start-up dialog stays up";
        const std::string db = dataFolder(home) + "/hist.trddb";
        EXPECT_TRUE(holdsOpen(program, db)) << "the default database is not open";
        // The docked toolbars settle in the first idle passes; the picture,
        // taken once the frame holds still, shows it as a user sees it.
        EXPECT_TRUE(program.screenshot(frame, TestSupport::artifactPath("startup-home-frame.png")));
        closeHomeAndExpectCleanEnd(program, frame);
    }

    const std::string db = dataFolder(home) + "/hist.trddb";
    ASSERT_TRUE(fs::is_regular_file(db));
    EXPECT_TRUE(fs::is_regular_file(home + "/.Corvane/Trendoria/alert_repo.xml")) << "alerts not saved at exit";
    const auto tables = tablesOf(db);
    EXPECT_TRUE(tables.count("security_category")) << "not a history database";
    EXPECT_TRUE(tables.count("client_data")) << "not a history database";
    // Both price-download plug-ins were loaded and filled the new database
    // from their shipped symbol lists.
    const auto categories = categoriesOf(db);
    for (const char* expected : {"US.NASDAQ.STOCK|Google", "US.DJX.INDEX|Google", "US.NYSE.STOCK|Yahoo!",
                                 "GB.LSE.STOCK|Yahoo!"})
        EXPECT_TRUE(categories.count(expected)) << expected;

    {
        wxFileConfig config(wxString(), wxString(), configFile(home), wxString(), wxCONFIG_USE_LOCAL_FILE);
        long first = -1;
        EXPECT_TRUE(config.Read("/first_time_launch", &first));
        EXPECT_EQ(first, 0);
        wxDateTime checked;
        wxString stamp = config.Read("/last_update_check/timestamp", wxString());
        EXPECT_TRUE(checked.ParseISOCombined(stamp, 'T')) << stamp;
        EXPECT_LT(std::abs((wxDateTime::Now() - checked).GetMinutes()), 10) << stamp;

        const char* globalKeys[] = {
            "showTooltip", "showLegends", "defaultTemplateFileName", "useDefaultTemplate",
            "priceObjType", "mainZoneHeight", "volmZoneHeight", "indcZoneHeight",
            "gatewayFrameSize/x", "gatewayFrameSize/y", "isGatewayFrameMaximized",
            "chartFrameSize/x", "chartFrameSize/y", "isChartFrameMaximized", "pnfFrameSize/x",
            "pnfFrameSize/y", "isPnfFrameMaximized", "chartFramePerspective",
            "stockIdeaFinderFrameSize/x", "stockIdeaFinderFrameSize/y",
            "stockIdeaFinderFrameMaximized", "simpleSystemTestReportFrameSize/x",
            "simpleSystemTestReportFrameSize/y", "simpleSystemTestReportFrameIsMaximized"};
        for (const char* key : globalKeys)
            EXPECT_TRUE(config.HasEntry(wxString("/global/") + key)) << key;
        // The fallback to the built-in database is never stored as a choice.
        EXPECT_FALSE(config.HasEntry("/app/db/default_data_path"));
    }

    // What a chart save killed in a process of this user left, and the
    // user's own copies of the settings under names of the shape of a
    // temporary file.
    const std::string charts = home + "/charts";
    fs::create_directories(charts);
    std::ofstream(charts + "/saved.trdc") << "old chart";
    const pid_t stopped = fork();
    if (stopped == 0) {
        // The program's own user data folder, below that home.
        setenv("HOME", home.c_str(), 1);
        if (wxTheApp) {
            wxTheApp->SetVendorName("Corvane");
            wxTheApp->SetAppName("Trendoria");
        }
        (void)qxWriteFileReplacing(wxString::FromUTF8(charts + "/saved.trdc"), [](wxOutputStream& out) {
            out.Write("new", 3);
            kill(getpid(), SIGKILL);
            return true;
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(stopped, &status, 0), stopped);
    ASSERT_EQ(fs::directory_entry(charts).exists() ? std::distance(fs::directory_iterator(charts), {}) : 0, 2);
    const std::string userCopy = "[global]\nshowTooltip=1\n[app/db]\ndefault_extra_param=\n";
    for (const char* name : {".TrendoriaBackup", ".Trendoria202612", "..Trendoria.backup"})
        std::ofstream(home + "/" + name) << userCopy;
    {
        ProgramRunner program(home, {"TRENDORIA_SPLASH_HOLD_MS=3000"});
        const unsigned long splash = program.waitForWindow(kSplashTitle, kWindowTimeoutMs);
        ASSERT_NE(splash, 0u) << program.stderrText();
        EXPECT_TRUE(program.screenshot(splash, TestSupport::artifactPath("startup-second-launch.png")));
        const unsigned long frame = program.waitForWindow(kHomeTitle, kWindowTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        EXPECT_TRUE(holdsOpen(program, db)) << "the second launch opened another database";
        closeHomeAndExpectCleanEnd(program, frame);
    }
    EXPECT_FALSE(fs::exists(dataFolder(home) + "/hist1.trddb"));
    // The chart's leftover is gone after a start, the chart as it was; the
    // user's copies stay as they were, and the settings written at exit
    // left nothing beside them.
    std::set<std::string> chartFiles;
    for (const auto& e : fs::directory_iterator(charts))
        chartFiles.insert(e.path().filename().string());
    EXPECT_EQ(chartFiles, std::set<std::string>{"saved.trdc"});
    EXPECT_EQ(readFile(charts + "/saved.trdc"), "old chart");
    std::set<std::string> settingsFiles;
    for (const auto& e : fs::directory_iterator(home))
        if (e.path().filename().string().find("Trendoria") != std::string::npos)
            settingsFiles.insert(e.path().filename().string());
    EXPECT_EQ(settingsFiles,
              (std::set<std::string>{".Trendoria", ".TrendoriaBackup", ".Trendoria202612", "..Trendoria.backup"}));
    for (const char* name : {".TrendoriaBackup", ".Trendoria202612", "..Trendoria.backup"})
        EXPECT_EQ(readFile(home + "/" + name), userCopy) << name;
}

TEST(StartupProgram, DamagedStoredChoiceFallsBackToTheDefaultDatabase)
{
    const std::string home = TestSupport::makeTempDir("damaged-choice");
    const std::string damaged = home + "/broken.trddb";
    const std::string garbage = "this is not a database\n" + std::string(4096, '\x5a');
    std::ofstream(damaged, std::ios::binary) << garbage;
    {
        wxFileConfig config(wxString(), wxString(), configFile(home), wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/app/db/default_data_path", wxString(damaged));
        config.Write("/app/db/default_data_provider", "com.Corvane.Trendoria.trddb");
        config.Write("/first_time_launch", 0L);
    }

    ProgramRunner program(home);
    const auto [frame, message] = homeAndMessage(program);
    ASSERT_NE(frame, 0u) << program.stderrText();
    ASSERT_NE(message, 0u) << "the fallback was silent\n" << program.stderrText();
    EXPECT_TRUE(holdsOpen(program, dataFolder(home) + "/hist.trddb"));
    EXPECT_FALSE(holdsOpen(program, damaged));
    dismiss(program, message);
    closeHomeAndExpectCleanEnd(program, frame);

    EXPECT_EQ(readFile(damaged), garbage) << "the damaged file was changed";
    wxFileConfig config(wxString(), wxString(), configFile(home), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(config.Read("/app/db/default_data_path", wxString()), wxString(damaged))
        << "the fallback replaced the stored choice";
}

TEST(StartupProgram, NoDatabasePossibleEndsWithItsMessageAndWritesNothing)
{
    const std::string home = TestSupport::makeTempDir("no-database");
    // A file where the user data folder belongs: no data folder can be made.
    fs::create_directories(home + "/.Corvane");
    std::ofstream(home + "/.Corvane/Trendoria") << "in the way\n";
    const auto before = programFiles(home);

    ProgramRunner program(home);
    const unsigned long message = program.waitForWindow(kHomeTitle, kWindowTimeoutMs);
    ASSERT_NE(message, 0u) << "no message\n" << program.stderrText();
    EXPECT_TRUE(program.screenshot(message, TestSupport::artifactPath("startup-no-database.png")));
    ASSERT_TRUE(program.closeWindow(message));
    int code = 0;
    ASSERT_TRUE(program.waitForExit(kWindowTimeoutMs, code));
    EXPECT_NE(code, 0);
    const std::string err = program.stderrText();
    EXPECT_NE(err.find("no price history database could be opened"), std::string::npos) << err;
    EXPECT_NE(err.find("could not be created"), std::string::npos) << err;
    EXPECT_EQ(programFiles(home), before) << "start-up wrote files although it failed";
    EXPECT_FALSE(fs::exists(configFile(home)));
}

// A new user's first start on a full disk: it says once, in words, that
// the disk is full, tries no other name, ends, and leaves nothing of its
// own but the lock file; with room again, the next start makes the
// database and runs, with the shipped symbol lists whole.
TEST(StartupProgram, AFirstStartOnAFullDiskSaysSoOnceLeavesNothingAndAStartWithRoomRuns)
{
    const std::string home = TestSupport::makeTempDir("full-disk");
    PrivateFileSystem disk(home, "16m");
    if (!disk.ok())
        GTEST_SKIP() << "no file system of its own can be mounted for the program here (" << disk.why() << ")";
    ASSERT_TRUE(disk.fill());
    const std::string seen = disk.path(home); // home as the program sees it
    const std::string userData = seen + "/.Corvane/Trendoria";
    const std::vector<std::string> env{"TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                       "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"};
    const auto before = programFiles(seen);
    {
        ProgramRunner program(home, env, disk.launcher(home));
        const unsigned long message = program.waitForWindow(kHomeTitle, kWindowTimeoutMs);
        ASSERT_NE(message, 0u) << "no message\n" << program.stderrText();
        EXPECT_TRUE(program.screenshot(message, TestSupport::artifactPath("startup-full-disk.png")));
        EXPECT_EQ(program.waitForOtherWindow(kHomeTitle, message, 1000), 0u) << program.shownWindows();
        ASSERT_TRUE(program.closeWindow(message));
        int code = 0;
        ASSERT_TRUE(program.waitForExit(kWindowTimeoutMs, code));
        EXPECT_NE(code, 0);
        const std::string err = program.stderrText();
        const std::regex full("The disk is full\\.");
        EXPECT_EQ(std::distance(std::sregex_iterator(err.begin(), err.end(), full), std::sregex_iterator()), 1)
            << err;
        EXPECT_NE(err.find("hist.trddb\" could not be created"), std::string::npos) << err;
        EXPECT_EQ(err.find("hist1.trddb"), std::string::npos) << "another name was tried\n" << err;
        std::smatch codeName;
        EXPECT_FALSE(std::regex_search(err, codeName, std::regex("\\be[A-Z][A-Za-z]+"))) << codeName.str();
    }
    std::set<std::string> left;
    for (const std::string& rel : programFiles(seen))
        if (!before.count(rel) && !fs::is_directory(seen + "/" + rel))
            left.insert(rel);
    EXPECT_EQ(left, std::set<std::string>{".Corvane/Trendoria/running"});
    EXPECT_FALSE(fs::exists(userData + "/data"));

    disk.makeRoom();
    {
        ProgramRunner program(home, env, disk.launcher(home));
        const unsigned long frame = program.waitForWindow(kHomeTitle, kWindowTimeoutMs);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_FALSE(program.isDialog(frame)) << program.stderrText();
        closeHomeAndExpectCleanEnd(program, frame);
    }
    // SQLite would follow the way in to the file system out of it again: a
    // copy is read.
    const std::string copy = TestSupport::makeTempDir("full-disk-copy") + "/hist.trddb";
    fs::copy_file(userData + "/data/hist.trddb", copy);
    EXPECT_GT(tablesOf(copy).size(), 3u) << "the database lists none of the shipped securities";
    for (const auto& [shipped, copied] : {std::pair<std::string, std::string>{"tickpuller", "tickpull/google_index"},
                                          {"barfetcher", "barfetch/yahoo_index"}}) {
        for (const auto& e : fs::directory_iterator(TestSupport::binDir() + "/data/" + shipped)) {
            SCOPED_TRACE(e.path().string());
            EXPECT_EQ(readFile(userData + "/" + copied + "/" + e.path().filename().string()), readFile(e.path()));
        }
    }
}

// A new user's first start on a disk with 100 KB free: room for the
// database, not for the securities of both price plug-ins' symbol lists,
// which each fail alike. The program runs, and says so in one box, once,
// in words.
TEST(StartupProgram, AFirstStartWithLittleRoomSaysItsSentenceOnce)
{
    const std::string home = TestSupport::makeTempDir("little-room");
    PrivateFileSystem disk(home, "16m");
    if (!disk.ok())
        GTEST_SKIP() << "no file system of its own can be mounted for the program here (" << disk.why() << ")";
    ASSERT_TRUE(disk.fill(100 * 1024));
    const std::vector<std::string> env{"TRENDORIA_URL_YAHOO=http://127.0.0.1:9",
                                       "TRENDORIA_URL_GOOGLE=http://127.0.0.1:9"};
    ProgramRunner program(home, env, disk.launcher(home));
    const auto [frame, message] = homeAndMessage(program);
    ASSERT_NE(frame, 0u) << program.stderrText();
    ASSERT_NE(message, 0u) << "no message\n" << program.stderrText();
    EXPECT_TRUE(program.screenshot(message, TestSupport::artifactPath("startup-little-room.png")));
    EXPECT_EQ(program.waitForOtherWindow(kHomeTitle, message, 1000), frame) << program.shownWindows();
    // What the box says is what was told, as it was told.
    const std::string err = program.stderrText();
    const std::regex stored("could not be stored in the database");
    EXPECT_EQ(std::distance(std::sregex_iterator(err.begin(), err.end(), stored), std::sregex_iterator()), 1)
        << err;
    const std::regex full("The disk is full\\.");
    EXPECT_EQ(std::distance(std::sregex_iterator(err.begin(), err.end(), full), std::sregex_iterator()), 1) << err;
    std::smatch codeName;
    EXPECT_FALSE(std::regex_search(err, codeName, std::regex("\\be[A-Z][A-Za-z]+"))) << codeName.str();
    dismiss(program, message);
    closeHomeAndExpectCleanEnd(program, frame);
}

// The damaged files a user's disk may hold, all at one start: a default
// template binding one role twice (it used to crash every start), a cut-off
// alert file and a stored database that is no database. The program starts,
// says what it could not read and what it used instead, ends cleanly on
// Ctrl+Q, and every one of the user's files is still there byte for byte.
TEST(StartupProgram, DamagedFilesAreToldOnceKeptAndTheProgramRuns)
{
    const std::string home = TestSupport::makeTempDir("damaged-files");
    const std::string userData = home + "/.Corvane/Trendoria";
    fs::create_directories(userData);
    const std::string templ = home + "/double.trdt";
    const std::string templText =
        "<TrendoriaTemplate Version=\"2\"><SMA Index=\"0\"><Drawables><SOLIDLINE Index=\"0\"><Params>"
        "<DATA Value=\"0L\"/><DATA Value=\"1.5D\"/></Params></SOLIDLINE></Drawables></SMA></TrendoriaTemplate>";
    std::ofstream(templ, std::ios::binary) << templText;
    const std::string alerts = userData + "/alert_repo.xml";
    const std::string alertText = "<AlertSettings><AlertSetting Type=\"9\"><Security Name=\"|US Stocks|NVDA\"";
    std::ofstream(alerts, std::ios::binary) << alertText;
    const std::string database = home + "/broken.trddb";
    const std::string databaseText = "this is not a database\n" + std::string(4096, '\x5a');
    std::ofstream(database, std::ios::binary) << databaseText;
    {
        wxFileConfig config(wxString(), wxString(), configFile(home), wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.Write("/app/db/default_data_path", wxString(database));
        config.Write("/app/db/default_data_provider", "com.Corvane.Trendoria.trddb");
        config.Write("/global/defaultTemplateFileName", wxString(templ));
        config.Write("/global/useDefaultTemplate", true);
        config.Write("/first_time_launch", 0L);
    }

    // Keys sent to the window arrive as core X events, which the toolkit
    // reads only when told to.
    ProgramRunner program(home, {"GDK_CORE_DEVICE_EVENTS=1"});
    const auto [frame, message] = homeAndMessage(program);
    ASSERT_NE(frame, 0u) << program.stderrText();
    ASSERT_NE(message, 0u) << "no message\n" << program.stderrText();
    EXPECT_TRUE(program.screenshot(message, TestSupport::artifactPath("startup-damaged-files.png")));
    const std::string told = program.stderrText();
    EXPECT_NE(told.find(templ), std::string::npos) << told;
    EXPECT_NE(told.find(alerts + "\" could not be read"), std::string::npos) << told;
    EXPECT_NE(told.find(database + "\" could not be opened"), std::string::npos) << told;
    EXPECT_NE(told.find(dataFolder(home) + "/hist.trddb\" is used instead"), std::string::npos) << told;
    dismiss(program, message);

    ASSERT_TRUE(program.pressKey(frame, "q", true));
    int code = -1;
    ASSERT_TRUE(program.waitForExit(kWindowTimeoutMs, code)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(code, 0) << program.stderrText();

    EXPECT_EQ(readFile(templ), templText);
    EXPECT_EQ(readFile(database), databaseText);
    const std::string aside = alertFileKeptAside(userData);
    ASSERT_FALSE(aside.empty()) << "the damaged alert file was not kept";
    EXPECT_EQ(readFile(aside), alertText);
    EXPECT_NE(told.find(aside), std::string::npos) << told;

    // The alert file is told of once: the next start reads the new one
    // without a word (the template and database are still said, as they
    // are still in use as settings).
    ProgramRunner again(home);
    const auto [second, secondMessage] = homeAndMessage(again);
    ASSERT_NE(second, 0u) << again.stderrText();
    ASSERT_NE(secondMessage, 0u) << again.stderrText();
    EXPECT_EQ(again.stderrText().find("alert_repo.xml"), std::string::npos) << again.stderrText();
    dismiss(again, secondMessage);
    closeHomeAndExpectCleanEnd(again, second);
}

// Alert files that stopped every start: one nested 200,000 levels deep
// where a scan of its text sees no nesting (a document type whose entity
// value opens a comment) crashed the program; one element of 300,000
// attributes (3.4 MB) kept it building the file's tree for minutes, so no
// window ever came. Now the start says what is wrong and goes on at once
// (the window is waited for as long as for any start, far less than that
// file took), Ctrl+Q ends it cleanly, and the file is kept aside byte for
// byte.
TEST(StartupProgram, AlertFilesNoStartCouldGetPastAreToldAndKept)
{
    std::string attributes = "<AlertSettings";
    for (int i = 0; i < 300000; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    attributes += "/>";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"hidden-deep-alerts", TestSupport::hiddenDeepXml("AlertSettings").at(0).text, "document type"},
        {"many-attribute-alerts", attributes, "more than 256 attributes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = TestSupport::makeTempDir(c.name);
        const std::string userData = home + "/.Corvane/Trendoria";
        fs::create_directories(userData);
        const std::string alerts = userData + "/alert_repo.xml";
        std::ofstream(alerts, std::ios::binary) << c.text;
        {
            wxFileConfig config(wxString(), wxString(), configFile(home), wxString(), wxCONFIG_USE_LOCAL_FILE);
            config.Write("/first_time_launch", 0L);
        }

        ProgramRunner program(home, {"GDK_CORE_DEVICE_EVENTS=1"});
        const auto [frame, message] = homeAndMessage(program);
        ASSERT_NE(frame, 0u) << program.stderrText();
        ASSERT_NE(message, 0u) << "no message\n" << program.stderrText();
        EXPECT_TRUE(program.screenshot(message, TestSupport::artifactPath(std::string("startup-") + c.name + ".png")));
        const std::string told = program.stderrText();
        EXPECT_NE(told.find(alerts + "\" could not be read"), std::string::npos) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        dismiss(program, message);

        ASSERT_TRUE(program.pressKey(frame, "q", true));
        int code = -1;
        ASSERT_TRUE(program.waitForExit(kWindowTimeoutMs, code)) << "Ctrl+Q did not end the program";
        EXPECT_EQ(code, 0) << program.stderrText();
        const std::string aside = alertFileKeptAside(userData);
        ASSERT_FALSE(aside.empty()) << "the alert file was not kept";
        EXPECT_TRUE(readFile(aside) == c.text) << "kept byte for byte";
        wxXmlDocument written;
        EXPECT_TRUE(written.Load(wxString::FromUTF8(alerts), "UTF-8")) << "a new alert file is in its place";
    }
}
