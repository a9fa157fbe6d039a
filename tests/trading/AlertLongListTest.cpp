// The Alert Manager over fifty-one thousand alerts: listed at once in ticker
// order, saying how far the listing is while the other windows wait, and
// keeping the user's selection on its alert when new alerts come in above.
// Over a month of alerts, every one marked unread, then deleted, then every
// setting removed: each a change the manager tells once and writes once,
// the list painted after it, not row by row during it.
#include "AlertTestSupport.h"

#include "support/MonthOfAlerts.h"
#include "support/WindowShot.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxAlertMgrPanel.h"
#include "ui/QxLongWorkDialog.h"

#include <gtest/gtest.h>

#include "ui/QxMessages.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <tuple>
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

// Counts the paints of a window and of the windows inside it.
// Counts the events of one type that a window, or a window inside it, gets.
struct EventsOf : wxEventFilter {
    EventsOf(wxWindow* window, wxEventType type) : window(window), type(type) { wxEvtHandler::AddFilter(this); }
    ~EventsOf() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == type)
            for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w; w = w->GetParent())
                if (w == window) {
                    ++count;
                    break;
                }
        return Event_Skip;
    }
    wxWindow* window;
    wxEventType type;
    int count = 0;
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

// A month of alerts (15 price settings on each of 120 securities, 30
// alerts a pair), every one selected as a click on the first row and
// Shift+End select them (the list shown at its end): an alert that fires
// meanwhile is listed among them, the selection moving with its rows in a
// few steps; then Mark Unread, Delete, and Remove Setting on every setting.
// Each is one change: the reactors hear of it once, the file is written
// once, before the list paints any row, and a manager that reads the file
// again finds what the window shows.
TEST_F(AlertMgrTest, AMonthOfAlertsIsMarkedDeletedAndRemovedEachAsOneChangeWrittenOnce)
{
    const int settingsCount = 15, securitiesCount = 120, perPair = 30;
    const int total = settingsCount * securitiesCount * perPair;
    const int pairsCount = settingsCount * securitiesCount + 1; // with the one added below
    // One bar each, closing below every price: nothing fires on its own.
    std::vector<TickerSecurity*> securities;
    for (int i = 0; i < securitiesCount; ++i)
        securities.push_back(market->add(wxString::Format("T%03d", i).ToStdString(), {50}));
    writeAlertFile(wxString::FromUTF8(TestSupport::monthOfAlerts(
        settingsCount, securitiesCount, perPair, total,
        [](int i) { return wxString::Format("Yahoo!|US Stocks|T%03d", i).ToStdString(); })));
    QxAlertMgr* mgr = startManager();
    ASSERT_EQ(mgr->numReadAlerts(), total);

    QxAlertMgrFrame* frame = QxAlertMgrFrame::showFrame();
    TestSupport::settle();
    QxAlertMgrPanel* panel = frame->panel();
    QxVirtualListCtrl* alerts = panel->alertsList();
    QxVirtualListCtrl* settings = panel->settingsList();
    ASSERT_EQ(alerts->GetItemCount(), total);
    ASSERT_EQ(settings->GetItemCount(), pairsCount - 1);
    const auto selectAll = [](QxVirtualListCtrl* list) {
        const long last = list->GetItemCount() - 1;
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        list->SetItemState(last, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        list->EnsureVisible(last);
        TestSupport::settle();
    };
    // What a command did: the reactors' notices, the writes, and the paints
    // of its list while it ran and once it was done.
    struct Done {
        int notices, writes, paintsDuring, paintsAfter;
    };
    const auto run = [&](QxVirtualListCtrl* list, const std::function<void()>& command, const int& notices) {
        const int noticesBefore = notices;
        const unsigned long writesBefore = mgr->writesMade();
        EventsOf paints(list, wxEVT_PAINT);
        command();
        const int during = paints.count;
        TestSupport::settle();
        return Done{notices - noticesBefore, static_cast<int>(mgr->writesMade() - writesBefore), during,
                    paints.count - during};
    };
    const auto readBack = [] {
        QxAlertMgr::destroy();
        return QxAlertMgr::get();
    };

    selectAll(alerts);
    // An alert of T000 fires: listed after T000's others, not selected.
    {
        EventsOf selected(alerts, wxEVT_LIST_ITEM_SELECTED), deselected(alerts, wxEVT_LIST_ITEM_DESELECTED);
        ASSERT_TRUE(mgr->addSetting(securities[0], priceSetting(10, 60).get(), market->barTime(0)));
        while (mgr->pendingEvaluations() > 0)
            runIdle(1000000000);
        ASSERT_EQ(mgr->numNewAlerts(), 1);
        EXPECT_LE(selected.count + deselected.count, 4) << "the selection moved row by row";
    }
    const long fired = settingsCount * perPair;
    ASSERT_EQ(alerts->GetItemCount(), total + 1);
    EXPECT_EQ(alerts->GetItemText(fired, 1), "Price went below 60.00");
    EXPECT_EQ(alerts->GetItemState(fired, wxLIST_STATE_SELECTED), 0);
    for (long row : {0L, fired - 1, fired + 1, static_cast<long>(total)})
        EXPECT_EQ(alerts->GetItemState(row, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED) << row;
    EXPECT_EQ(alerts->GetSelectedItemCount(), total);
    EXPECT_EQ(alerts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), static_cast<long>(total));
    TestSupport::settle();

    Done done = run(alerts, [&] { panel->markSelectedUnread(); }, reactor.statusNotices);
    EXPECT_EQ(std::make_tuple(done.notices, done.writes, done.paintsDuring), std::make_tuple(1, 1, 0));
    EXPECT_GT(done.paintsAfter, 0) << "the rows are painted bold once it is done";
    EXPECT_EQ(reactor.statusChanges, total);
    EXPECT_EQ(mgr->numUnreadAlerts(), total);
    EXPECT_EQ(alerts->GetItemFont(alerts->GetItemCount() - 1), QxAlertMgrPanel::boldListFont());

    done = run(alerts, [&] { panel->deleteSelectedAlerts(); }, reactor.removalNotices);
    EXPECT_EQ(std::make_tuple(done.notices, done.writes, done.paintsDuring), std::make_tuple(1, 1, 0));
    EXPECT_EQ(reactor.removed, total);
    EXPECT_EQ(std::make_tuple(mgr->numUnreadAlerts(), mgr->numReadAlerts(), mgr->numNewAlerts()),
              std::make_tuple(0, 0, 1))
        << "the one not selected stays";
    ASSERT_EQ(alerts->GetItemCount(), 1);
    EXPECT_EQ(alerts->GetItemText(0, 1), "Price went below 60.00");
    EXPECT_EQ(alerts->GetSelectedItemCount(), 0);
    EXPECT_EQ(alerts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 0) << "the focus on the row left";
    EXPECT_EQ(settings->GetItemText(0, 2), "") << "no alert left to have occurred";
    EXPECT_TRUE(TestSupport::saveWindowShot(frame, "alert_manager_all_deleted.png"));

    // What the file holds now: the settings without an alert.
    const QxAlertMgr* again = readBack();
    EXPECT_EQ(std::make_tuple(again->numUnreadAlerts(), again->numReadAlerts(), again->numNewAlerts()),
              std::make_tuple(0, 0, 1));
    size_t pairs = 0;
    for (const auto& entry : again->settingsIndex())
        pairs += entry.second.size();
    EXPECT_EQ(pairs, static_cast<size_t>(pairsCount));
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));

    // Every setting removed, with the question answered Yes.
    mgr = startManager();
    frame = QxAlertMgrFrame::showFrame();
    TestSupport::settle();
    panel = frame->panel();
    settings = panel->settingsList();
    panel->notebook()->SetSelection(1);
    selectAll(settings);
    std::vector<wxString> asked;
    const QxMessageSink sink = qxSetMessageSink([&](const QxMessage& message) {
        asked.push_back(message.text);
        return QxAnswer::Yes;
    });
    done = run(settings, [&] { panel->removeSettings(); }, reactor.settingRemovalNotices);
    qxSetMessageSink(sink);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::make_tuple(done.notices, done.writes, done.paintsDuring), std::make_tuple(1, 1, 0));
    EXPECT_EQ(reactor.settingsRemoved, pairsCount);
    EXPECT_EQ(settings->GetItemCount(), 0);
    EXPECT_TRUE(mgr->settingsIndex().empty());
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    EXPECT_TRUE(readBack()->settingsIndex().empty()) << "the file holds no setting";
}
