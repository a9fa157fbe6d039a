// The alert manager's file as the application uses it at start-up and exit:
// what a run cannot resolve passes through it unchanged.
#include "core/QxTime.h"
#include "core/QxUserNotice.h"
#include "core/trading/QxAlertMgr.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

TEST(AlertMgr, StartsAMonthBackAndKeepsTheSettingsOfTheFile)
{
    const std::string path = QxAlertMgr::filePath().ToStdString();
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<AlertSettings>\n"
                           "  <AlertSetting Type=\"9\" PriceOfInterest=\"12.3457\">\n"
                           "    <Security Name=\"|US Stocks|NVDA\" LastEvaluationTime=\"20140301000000000\">\n"
                           "      <Alert TimeStamp=\"20140228000000000\" Status=\"2\"/>\n"
                           "    </Security>\n"
                           "  </AlertSetting>\n"
                           "</AlertSettings>\n";

    const int64_t before = subtractDateSpan(timestampNow(), wxDateSpan(0, 1, 0, 0));
    QxAlertMgr* mgr = QxAlertMgr::get();
    EXPECT_EQ(QxAlertMgr::get(), mgr) << "one manager per process";
    EXPECT_GE(mgr->evaluationStart(), before);
    EXPECT_LE(mgr->evaluationStart(), subtractDateSpan(timestampNow(), wxDateSpan(0, 1, 0, 0)));
    ASSERT_TRUE(mgr->save());
    QxAlertMgr::destroy();
    EXPECT_EQ(QxAlertMgr::existing(), nullptr);

    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(path, "UTF-8"));
    ASSERT_EQ(doc.GetRoot()->GetName(), "AlertSettings");
    const wxXmlNode* setting = doc.GetRoot()->GetChildren();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetName(), "AlertSetting");
    EXPECT_EQ(setting->GetAttribute("PriceOfInterest"), "12.3457");
    const wxXmlNode* security = setting->GetChildren();
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->GetAttribute("Name"), "|US Stocks|NVDA");
    ASSERT_NE(security->GetChildren(), nullptr);
    EXPECT_EQ(security->GetChildren()->GetAttribute("TimeStamp"), "20140228000000000");

}

// Damaged alert files as a user's disk holds them: each is kept aside byte
// for byte, the user is told once, and the new file holds nothing of it.
TEST(AlertMgr, KeepsADamagedFileAsideAndTellsTheUserOnce)
{
    const std::string path = QxAlertMgr::filePath().ToStdString();
    fs::create_directories(fs::path(path).parent_path());
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    std::vector<std::string> cases = {"<AlertSettings><AlertSetting", "", "\x01\xff binary", "<AlertSettings>" + deep};
    for (const TestSupport::HiddenDeepXml& hidden : TestSupport::hiddenDeepXml("AlertSettings"))
        cases.push_back(hidden.text);
    std::vector<wxString> told;
    qxSetUserNoticeSink([&](const wxString& text) { told.push_back(text); });
    for (const std::string& damaged : cases) {
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            fs::remove(e.path());
        std::ofstream(path, std::ios::binary) << damaged;
        told.clear();

        QxAlertMgr* mgr = QxAlertMgr::get();
        ASSERT_EQ(told.size(), 1u) << damaged.substr(0, 40);
        EXPECT_TRUE(told[0].Contains(wxString(path))) << told[0];
        ASSERT_TRUE(mgr->save());
        QxAlertMgr::destroy();
        EXPECT_EQ(told.size(), 1u) << "told once";

        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            if (e.path().filename().string().rfind("alert_repo.xml.damaged-", 0) == 0)
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u) << damaged.substr(0, 40);
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
        EXPECT_TRUE(told[0].Contains(aside[0].string())) << told[0];
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(path, "UTF-8"));
        EXPECT_EQ(doc.GetRoot()->GetChildren(), nullptr);
        // The next start reads the new file without a word.
        QxAlertMgr::get();
        QxAlertMgr::destroy();
        EXPECT_EQ(told.size(), 1u);
    }
    qxSetUserNoticeSink(nullptr);
}

// What a run cannot resolve is written back as it was read, and may come
// out larger than the reader takes (here keys of '"' in attributes quoted
// with "'", each written "&quot;": 11 MB read, 69 MB written, past the
// 64 MB the reader takes). Such a write is not made: the user is told why,
// the file stays as it was, and the next start reads it.
TEST(AlertMgr, AFileItsReaderCouldNotReadBackIsNotWritten)
{
    const std::string path = QxAlertMgr::filePath().ToStdString();
    fs::create_directories(fs::path(path).parent_path());
    std::string text = "<AlertSettings><AlertSetting Type=\"9\" PriceOfInterest=\"12.3457\">";
    const std::string key(4096, '"');
    for (int i = 0; i < 2800; ++i)
        text += "<Security Name='" + std::to_string(i) + key + "' LastEvaluationTime=\"20140301000000000\"/>";
    text += "</AlertSetting></AlertSettings>";
    std::ofstream(path, std::ios::binary) << text;
    std::vector<wxString> told;
    qxSetUserNoticeSink([&](const wxString& said) { told.push_back(said); });

    QxAlertMgr* mgr = QxAlertMgr::get();
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(mgr->save());
    QxAlertMgr::destroy();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].Contains("Trendoria reads back")) << told[0];
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == text) << "the file stays as it was";
    QxAlertMgr::get();
    QxAlertMgr::destroy();
    EXPECT_EQ(told.size(), 1u) << "the next start reads it";
    qxSetUserNoticeSink(nullptr);
    fs::remove(path);
}
