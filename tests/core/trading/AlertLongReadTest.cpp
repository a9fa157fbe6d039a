// A large alert file says how far its read is, from the start to the end
// of the two passes over it, and is then gone from the screen.
#include "AlertTestSupport.h"

#include "core/QxLongWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace alerttest;

namespace {

// Keeps every call it receives so the progress that was reported can be checked afterwards: show
// records its text and starting fraction, update records each later fraction, and hide only
// counts.
struct RecordingView : QxLongWorkView {
    void show(const wxString& what, double done) override
    {
        shown.push_back(what);
        fractions.push_back(done);
    }
    void update(double done) override { fractions.push_back(done); }
    void hide() override { ++hidden; }
    std::vector<wxString> shown;
    std::vector<double> fractions;
    int hidden = 0;
};

} // namespace

TEST_F(AlertMgrTest, ALongReadOfTheAlertFileSaysHowFarItIs)
{
    std::vector<TickerSecurity*> securities;
    for (int i = 0; i < 10; ++i)
        securities.push_back(market->add("S" + std::to_string(i), {110, 120, 130}));
    // Some megabytes: several of the parser's blocks in each pass.
    std::string text = "<AlertSettings>\n";
    int settings = 0;
    // Settings are appended until the text reaches 3u << 20 = 3,145,728 bytes, and settings ends
    // as their count; each gets its own price (settings + 1), one of the ten securities (settings
    // % 10) and eight alerts.
    for (; text.size() < (3u << 20); ++settings) {
        text += "  <AlertSetting Type=\"9\" PriceOfInterest=\"" + std::to_string(settings + 1) +
                ".0000\">\n    <Security Name=\"Yahoo!|US Stocks|S" + std::to_string(settings % 10) +
                "\" LastEvaluationTime=\"20240110000000000\">\n";
        for (int a = 1; a <= 8; ++a)
            text += "      <Alert TimeStamp=\"2024010" + std::to_string(a) + "000000000\" Status=\"1\"/>\n";
        text += "    </Security>\n  </AlertSetting>\n";
    }
    writeAlertFile(wxString::FromUTF8(text + "</AlertSettings>\n"));

    RecordingView view;
    // The recording view and a zero show delay apply only while the manager starts; both earlier
    // values are put back right after, so later tests see them unchanged.
    QxLongWorkView* before = QxLongWork::setView(&view);
    const auto showAfter = QxLongWork::setShowAfter(std::chrono::milliseconds(0));
    QxAlertMgr* mgr = startManager();
    QxLongWork::setView(before);
    QxLongWork::setShowAfter(showAfter);

    // No two prices are equal, so no setting merges with another and the index holds one entry per
    // written setting.
    EXPECT_EQ(mgr->settingsIndex().size(), size_t(settings));
    EXPECT_EQ(mgr->numUnreadAlerts(), 8 * settings);
    ASSERT_EQ(view.shown, (std::vector<wxString>{"Reading the alert settings ..."}));
    EXPECT_EQ(view.hidden, 1);
    // At least three fractions are needed: the starting one, some in between, and the final 1.0.
    ASSERT_GE(view.fractions.size(), 3u);
    EXPECT_LE(view.fractions.front(), 0.5) << "from the first pass on";
    EXPECT_EQ(view.fractions.back(), 1.0) << "to the end of the second";
    for (size_t i = 1; i < view.fractions.size(); ++i)
        EXPECT_LE(view.fractions[i - 1], view.fractions[i]) << i;
}
