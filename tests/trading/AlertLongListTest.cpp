// The Alert Manager over fifty-one thousand alerts: listed at once in ticker
// order, saying how far the listing is while the other windows wait, and
// keeping the user's selection on its alert when new alerts come in above.
#include "AlertTestSupport.h"

#include "support/WindowShot.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxAlertMgrPanel.h"
#include "ui/QxLongWorkDialog.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>

#include <chrono>
#include <string>
#include <vector>

using namespace alerttest;

namespace {

// The program's progress window, watched: what it showed, and whether the
// other windows took no input meanwhile.
struct WatchedProgress : QxLongWorkView {
    explicit WatchedProgress(wxWindow* other) : other(other) {}
    void show(const wxString& what, double done) override
    {
        dialog.show(what, done);
        shown.push_back(what);
        otherDisabled = !other->IsEnabled() && dialog.window() && dialog.window()->IsShown();
    }
    void update(double done) override { dialog.update(done); }
    void hide() override
    {
        dialog.hide();
        ++hidden;
    }
    QxLongWorkDialog dialog;
    wxWindow* other;
    std::vector<wxString> shown;
    bool otherDisabled = false;
    int hidden = 0;
};

} // namespace

TEST_F(AlertMgrTest, FiftyOneThousandAlertsAreListedAtOnceSayingHowFarAndTheSelectionStaysOnItsAlert)
{
    // Ten securities under a hundred settings, 51 alerts each pair; no
    // close reaches a price, so nothing fires on its own.
    std::vector<TickerSecurity*> securities;
    for (int i = 0; i < 10; ++i)
        securities.push_back(market->add("S" + std::to_string(i), {110, 120, 130}));
    std::string text = "<AlertSettings>";
    for (int s = 0; s < 100; ++s) {
        text += "<AlertSetting Type=\"9\" PriceOfInterest=\"" + std::to_string(200 + s) + ".0000\">";
        for (int i = 0; i < 10; ++i) {
            text += "<Security Name=\"Yahoo!|US Stocks|S" + std::to_string(i) +
                    "\" LastEvaluationTime=\"20240301000000000\">";
            for (int day = 1; day <= 51; ++day) // 1 January to 20 February 2024
                text += "<Alert TimeStamp=\"" + std::to_string(makeTimestamp(day > 31 ? day - 31 : day, day > 31 ? 2 : 1, 2024)) +
                        "\" Status=\"1\"/>";
            text += "</Security>";
        }
        text += "</AlertSetting>";
    }
    writeAlertFile(wxString::FromUTF8(text + "</AlertSettings>"));
    QxAlertMgr* mgr = startManager();
    ASSERT_EQ(mgr->numUnreadAlerts(), 51000);

    auto* home = new wxFrame(nullptr, wxID_ANY, "home");
    home->Show();
    ASSERT_TRUE(TestSupport::waitShown(home));
    WatchedProgress progress(home);
    QxLongWorkView* before = QxLongWork::setView(&progress);
    const auto showAfter = QxLongWork::setShowAfter(std::chrono::milliseconds(0));
    const auto started = std::chrono::steady_clock::now();
    QxAlertMgrFrame* frame = QxAlertMgrFrame::showFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QxLongWork::setShowAfter(showAfter);
    QxLongWork::setView(before);
    std::printf("The Alert Manager listed 51,000 alerts in %.2f s\n", seconds);

    EXPECT_EQ(progress.shown, (std::vector<wxString>{"Listing the alerts ..."}));
    EXPECT_TRUE(progress.otherDisabled) << "the home window waited";
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_EQ(progress.dialog.window(), nullptr);
    EXPECT_TRUE(home->IsEnabled()) << "and takes input again";

    QxAlertMgrPanel* panel = frame->panel();
    wxListCtrl* alerts = panel->alertsList();
    wxListCtrl* settings = panel->settingsList();
    ASSERT_EQ(alerts->GetItemCount(), 51000);
    ASSERT_EQ(settings->GetItemCount(), 1000);
    // In ticker order; a security's rows as the manager holds them: by
    // setting, then oldest first.
    for (long row = 5100; row < 51000; row += 5100)
        EXPECT_EQ(alerts->GetItemText(row - 1, 0) + " " + alerts->GetItemText(row, 0),
                  wxString::Format("S%ld S%ld", row / 5100 - 1, row / 5100));
    EXPECT_EQ(alerts->GetItemText(0, 1), "Price went above 200.00");
    EXPECT_EQ(alerts->GetItemText(0, 2), formatTimestamp(makeTimestamp(1, 1, 2024), "%x"));
    const wxString lastDay = formatTimestamp(makeTimestamp(20, 2, 2024), "%x");
    EXPECT_EQ(alerts->GetItemText(50, 2), lastDay) << "the pair's 51st";
    EXPECT_EQ(alerts->GetItemText(51, 1), "Price went above 201.00");
    EXPECT_EQ(settings->GetItemText(999, 0) + ": " + settings->GetItemText(999, 1) + ", " + settings->GetItemText(999, 2),
              "S9: When price goes above 299.00, " + lastDay);
    EXPECT_TRUE(TestSupport::saveWindowShot(frame, "alert_manager_51000.png"));

    // The user reads the last alert, marks it unread again and keeps it
    // selected; three alerts of S0 fire, listed above it.
    const long last = 50999;
    alerts->SetItemState(last, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ASSERT_EQ(mgr->numReadAlerts(), 1);
    panel->markSelectedUnread();
    ASSERT_EQ(mgr->numUnreadAlerts(), 51000);
    const wxString lastAlert = alerts->GetItemText(last, 0) + alerts->GetItemText(last, 1) + alerts->GetItemText(last, 2);
    ASSERT_TRUE(mgr->addSetting(securities[0], priceSetting(9, 100).get(), market->barTime(0)));
    runIdle(1000000000);
    ASSERT_EQ(mgr->numNewAlerts(), 3);
    ASSERT_EQ(alerts->GetItemCount(), 51003);
    EXPECT_EQ(alerts->GetItemText(5100, 1), "Price went above 100.00") << "after S0's others";
    EXPECT_EQ(alerts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), last + 3);
    EXPECT_EQ(alerts->GetNextItem(last + 3, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1) << "and no other";
    EXPECT_EQ(alerts->GetItemText(last + 3, 0) + alerts->GetItemText(last + 3, 1) + alerts->GetItemText(last + 3, 2),
              lastAlert);
    EXPECT_EQ(alerts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), last + 3);
    EXPECT_EQ(mgr->numUnreadAlerts(), 51000) << "it stays unread as its row moves";

    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
}

// What the progress window looks like, for a person to look at.
TEST_F(AlertMgrTest, TheProgressWindowSaysWhatIsDoneAndHowFar)
{
    QxLongWorkDialog dialog;
    dialog.show("Listing the alerts ...", 0.4);
    ASSERT_NE(dialog.window(), nullptr);
    EXPECT_TRUE(TestSupport::saveWindowShot(dialog.window(), "long_work_progress.png"));
    dialog.hide();
    EXPECT_EQ(dialog.window(), nullptr);
}
