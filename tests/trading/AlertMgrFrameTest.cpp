// The alert manager frame and its panel as the user works with them: the
// menu command opens it, the lists follow the manager, and the tools and
// double clicks do their work.
#include "AlertTestSupport.h"

#include "app/QxCommonFrame.h"
#include "app/QxGlobalVars.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "core/QxIndicatorRegistry.h"
#include "chart/QxTemplate.h"
#include "chart/QxZone.h"
#include "chartview/QxChartView.h"
#include "core/QxCalculator.h"
#include "core/QxSecurity.h"
#include "core/platform/QxWindowPlacement.h"
#include "chartframe/QxChartFrame.h"
#include "chartframe/QxPortfolioToolbar.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxAlertMgrPanel.h"
#include "trading/QxAlertSettingsDlg.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <algorithm>

using namespace alerttest;

namespace {

// Collects one column's text for every row, top to bottom, so a whole column can be checked
// against a vector in one assertion; an empty list gives an empty vector.
std::vector<wxString> column(wxListCtrl* list, int col)
{
    std::vector<wxString> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, col));
    return texts;
}

// Scans every row for one whose column 0 holds the ticker and column 1 the description; gives -1
// when none matches, which callers compare against or hand to selectOnly.
long rowOf(wxListCtrl* list, const wxString& ticker, const wxString& text)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == ticker && list->GetItemText(row, 1) == text)
            return row;
    return -1;
}

// Clears the selected state on every row first, so a selection left by an earlier step does not
// linger, then selects just the given rows.
void selectOnly(wxListCtrl* list, std::initializer_list<long> rows)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    for (long row : rows)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Settling lets the panel's selection handlers run before the caller checks counts and fonts,
    // since selecting a new alert is what marks it read.
    TestSupport::settle();
}

// Asks the toolbar the way the toolkit does before drawing: an update-UI event for the tool id
// goes through the window's handlers, and the enabled flag they leave on it is returned.
bool toolEnabled(int id, wxToolBar* tools)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(tools);
    tools->ProcessWindowEvent(event);
    return event.GetEnabled();
}

// Skips frames already being deleted: Destroy only queues a top-level window for deletion, and it
// stays in wxTopLevelWindows until the next idle time.
int chartFrames()
{
    int n = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<QxChartFrame*>(w) && !w->IsBeingDeleted())
            ++n;
    return n;
}

} // namespace

TEST_F(AlertMgrTest, TheAlertManagerFrameFollowsTheManagerAndRunsItsTools)
{
    // Each security has three closes, and the settings below watch ZED below 50 and ABC above 100.
    auto* zed = market->add("ZED", {40, 45, 60});
    auto* abc = market->add("ABC", {90, 110, 120});
    QxAlertMgr* mgr = startManager();
    auto* home = new QxCommonFrame(nullptr, wxID_ANY, "home");
    auto* portfolioTools = new QxPortfolioToolbar(home, wxID_ANY, wxDefaultPosition, wxSize(16, 16), 0);
    portfolioTools->Realize();
    // Starting from bar 0's time makes the evaluation test every bar of both securities.
    ASSERT_TRUE(mgr->addSetting(zed, priceSetting(10, 50).get(), market->barTime(0)));
    ASSERT_TRUE(mgr->addSetting(abc, priceSetting(9, 100).get(), market->barTime(0)));
    // The art id checks the toolbar's alert button: the plain alert art while no alert exists,
    // another once new ones arrive.
    EXPECT_STREQ(portfolioTools->currentAlertArtId(), "QxART_alert");
    runIdle(1000); // the evaluations fire at idle time
    // ZED's closes 40 and 45 are below 50 and ABC's 110 and 120 are above 100, so two alerts each,
    // four in all.
    ASSERT_EQ(mgr->numNewAlerts(), 4);
    EXPECT_STREQ(portfolioTools->currentAlertArtId(), "QxART_alert_of_alerts");

    // The alerts command opens the one frame.
    for (int twice = 0; twice < 2; ++twice) {
        // The command is sent twice so the second one must reuse the open frame; the count below
        // proves only one was made.
        wxCommandEvent command(wxEVT_MENU, 30002);
        command.SetEventObject(home);
        home->ProcessWindowEvent(command);
    }
    QxAlertMgrFrame* frame = QxAlertMgrFrame::instance();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Corvane Trendoria 2014 [Alert Manager]");
    int opened = 0;
    for (wxWindow* w : wxTopLevelWindows)
        opened += dynamic_cast<QxAlertMgrFrame*>(w) && !w->IsBeingDeleted();
    EXPECT_EQ(opened, 1);
    // Settling lets the panel fill its lists before they are read.
    TestSupport::settle();
    QxAlertMgrPanel* panel = frame->panel();
    wxListCtrl* alerts = panel->alertsList();
    wxListCtrl* settings = panel->settingsList();

    // Rows in ticker order, new ones bold italic, with the latest date.
    EXPECT_EQ(column(alerts, 0), (std::vector<wxString>{"ABC", "ABC", "ZED", "ZED"}));
    // Column 1 holds the setting's description, and the rows follow the ticker order, ABC before
    // ZED.
    EXPECT_EQ(column(settings, 1), (std::vector<wxString>{"When price goes above 100.00", "When price goes below 50.00"}));
    // The third column shows the date of the setting's latest alert, in the locale's date format;
    // ABC's latest is at bar 2.
    EXPECT_EQ(settings->GetItemText(0, 2), formatTimestamp(market->barTime(2), "%x"));
    EXPECT_EQ(alerts->GetItemText(0, 1), "Price went above 100.00");
    // Alerts still new are drawn in the bold italic font.
    EXPECT_EQ(alerts->GetItemFont(0), QxAlertMgrPanel::boldItalicListFont());
    EXPECT_TRUE(framestest::saveWindowShot(frame, "alert_manager.png"));

    // A double click opens a daily chart of the row's security, with the
    // default template's indicators as every other new chart.
    {
        // The built-in indicators are registered first so the RSI lookup finds one; the template
        // holding its clone becomes the default template that new charts take.
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        QxObjectSmartPtr<QxTemplate> standard(new QxTemplate());
        EXPECT_EQ(standard->addIndicator(QxIndicatorRegistry::instance()->getIndicator(QxAtom("RSI"))->clone(7), 0), eNoError);
        QxGlobalVars::get().defaultTemplate = standard;
    }
    // Row 0 of the settings list is ABC's, as ABC sorts first.
    selectOnly(settings, {0});
    const int chartsBefore = chartFrames();
    // The activation event is built by hand with the row index a double click would carry, and
    // processed on the list itself so the panel's handler receives it.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, settings->GetId());
    activated.SetEventObject(settings);
    activated.m_itemIndex = 0;
    settings->ProcessWindowEvent(activated);
    EXPECT_EQ(chartFrames(), chartsBefore + 1);
    // The default template is cleared at once so later charts and tests do not take it.
    QxGlobalVars::get().defaultTemplate = nullptr;
    // Every chart frame found must show ABC and carry a zone whose title starts with RSI; each is
    // destroyed after the check.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* chartFrame = dynamic_cast<QxChartFrame*>(w)) {
            QxChart* chart = chartFrame->getChartView()->getChartist()->getChart();
            EXPECT_STREQ(chart->getCalc()->getSecurity()->ticker(), "ABC");
            std::vector<wxString> titles;
            for (unsigned z = 0; z < chart->numZones(); ++z)
                titles.push_back(chart->zoneAt(z)->getTitle());
            EXPECT_NE(std::find_if(titles.begin(), titles.end(), [](const wxString& t) { return t.StartsWith("RSI"); }),
                      titles.end())
                << "the default template's RSI zone";
            w->Destroy();
        }
    // Settling lets the destroyed chart frames go before the test goes on.
    TestSupport::settle();

    // Columns split a fifth, the rest, a fifth.
    int widths[3];
    // With 503 pixels the outer columns take a fifth each, 503 / 5 = 100 in integer division, and
    // the middle takes the rest, 503 - 200 = 303.
    QxAlertMgrPanel::columnWidths(503, widths);
    EXPECT_EQ(std::vector<int>(widths, widths + 3), (std::vector<int>{100, 303, 100}));
    // The live list follows the same split of its client width.
    QxAlertMgrPanel::columnWidths(alerts->GetClientSize().x, widths);
    EXPECT_EQ(alerts->GetColumnWidth(1), widths[1]);

    // Selecting a new alert marks it read.
    wxToolBar* alertTools = dynamic_cast<wxToolBar*>(alerts->GetParent()->GetChildren().front());
    ASSERT_NE(alertTools, nullptr);
    // The alert rows are ABC, ABC, ZED, ZED, so row 1 is the second of ABC's two rows.
    const long abcLatest = 1;
    selectOnly(alerts, {abcLatest});
    // Selecting the row moved its alert from new to read, 4 to 3, and it now has the normal font.
    EXPECT_EQ(mgr->numNewAlerts(), 3);
    EXPECT_EQ(alerts->GetItemFont(abcLatest), QxAlertMgrPanel::normalListFont());
    // The tool with id 1000 is enabled while a read alert is selected and disabled once the
    // selection holds only unread ones.
    EXPECT_TRUE(toolEnabled(1000, alertTools));
    // Marking it unread makes the unread count 1 and draws the row bold but not italic.
    panel->markSelectedUnread();
    EXPECT_EQ(mgr->numUnreadAlerts(), 1);
    EXPECT_EQ(alerts->GetItemFont(abcLatest), QxAlertMgrPanel::boldListFont());
    EXPECT_FALSE(toolEnabled(1000, alertTools)) << "only unread alerts selected";

    // Deleting two alerts; the settings row shows the remaining one's date.
    selectOnly(alerts, {2, 3});
    // The lambda reads the manager's three counts on every call, so before and after can be
    // compared.
    auto total = [mgr] { return mgr->numNewAlerts() + mgr->numUnreadAlerts() + mgr->numReadAlerts(); };
    const int before = total();
    // Rows 2 and 3 are ZED's two alerts, so the total drops by two and only ABC's rows stay.
    panel->deleteSelectedAlerts();
    EXPECT_EQ(total(), before - 2);
    EXPECT_EQ(column(alerts, 0), (std::vector<wxString>{"ABC", "ABC"}));
    // ZED's settings row is row 1, after ABC's; with no alert left its date cell is empty.
    EXPECT_EQ(settings->GetItemText(1, 2), "") << "ZED has no alert left";

    // Set Alert: a bad price is refused in the dialog, a duplicate by the panel.
    std::vector<wxString> messages;
    // The catcher lambda captures prices and answer by reference, so each setAlert call below runs
    // with whatever they hold at that moment.
    std::vector<const char*> prices;
    int answer = wxID_NO;
    // Every modal dialog the panel shows comes here: message boxes are recorded and answered, the
    // settings dialog is driven through the prices, and any other dialog is cancelled.
    framestest::DialogCatcher catcher([&](wxDialog* d) {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
            messages.push_back(box->GetMessage());
            return (box->GetMessageDialogStyle() & wxYES_NO) ? answer : static_cast<int>(wxID_OK);
        }
        auto* dlg = dynamic_cast<QxAlertSettingsDlg*>(d);
        if (!dlg)
            return static_cast<int>(wxID_CANCEL);
        dlg->setSecurity(abc); // as the link's selection dialog would
        // Each price is tried in turn; a refused one shows its message box, recorded above, and
        // the next is tried; if all are refused the dialog is cancelled.
        for (const char* price : prices) {
            dlg->priceText()->ChangeValue(price);
            if (dlg->accept())
                return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    });
    // "0" and "abc" are each refused with a message, and "12.5" is accepted, so ABC gains a
    // setting above 12.50.
    prices = {"0", "abc", "12.5"};
    panel->setAlert();
    EXPECT_EQ(messages, (std::vector<wxString>{"Invalid price value.", "Invalid price value."}));
    EXPECT_NE(rowOf(settings, "ABC", "When price goes above 12.50"), -1);
    messages.clear();
    // The same price again passes the dialog but the panel refuses it as a duplicate, so the list
    // keeps three rows.
    prices = {"12.5"};
    panel->setAlert();
    EXPECT_EQ(messages,
              (std::vector<wxString>{"New alert setting that you wanted to add already exists for the security."}));
    EXPECT_EQ(settings->GetItemCount(), 3);

    // Removing two settings asks first; one setting with its alerts, not.
    messages.clear();
    // Two settings are selected, so the panel asks before removing them.
    selectOnly(settings, {rowOf(settings, "ABC", "When price goes above 12.50"),
                          rowOf(settings, "ZED", "When price goes below 50.00")});
    panel->removeSettings();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "You have selected multiple alert-settings.\nDo you really want to delete all of them?");
    // The catcher answered No, so nothing was removed.
    EXPECT_EQ(settings->GetItemCount(), 3) << "answered No";
    // With Yes both settings go; ZED's alerts were already deleted, so the alert list keeps ABC's
    // two.
    answer = wxID_YES;
    panel->removeSettings();
    EXPECT_EQ(column(settings, 1), (std::vector<wxString>{"When price goes above 100.00"}));
    EXPECT_EQ(alerts->GetItemCount(), 2);
    messages.clear();
    // A single setting goes without a question even though it still has alerts; ABC's two alerts
    // go with it and both lists end empty.
    selectOnly(settings, {0});
    panel->removeSettings();
    // The streamed message is evaluated only when the assertion fails, so front() is never called
    // on an empty vector here.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(alerts->GetItemCount(), 0);
    EXPECT_EQ(settings->GetItemCount(), 0);
    EXPECT_EQ(total(), 0);
    // A setting is added back so the lists hold a row while the manager saves and the frames
    // close.
    ASSERT_TRUE(mgr->addSetting(zed, priceSetting(10, 50).get(), market->barTime(0)));

    // Rows outlive the manager emptying itself at exit.
    EXPECT_TRUE(mgr->save());
    EXPECT_EQ(column(settings, 0), (std::vector<wxString>{"ZED"}));
    // The alert frame is destroyed before its home frame; afterwards the frame's single instance
    // pointer is cleared.
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
    EXPECT_EQ(QxAlertMgrFrame::instance(), nullptr);
    // Once the frame is gone the panel no longer reacts to setting changes; only the fixture's
    // reactor stays registered.
    EXPECT_EQ(mgr->numAlertSettingReactors(), 1u) << "only the test's reactor is left";
}

// The frame opens at the size the user left the last one, under a window
// manager; never below its minimum, whatever was stored; and maximising it
// keeps the size to restore to.
TEST_F(AlertMgrTest, TheAlertManagerFrameOpensAtTheSizeLeft)
{
    // The frame's panel reads the manager, so it is started before any frame opens.
    startManager();
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    QxGlobalVars& globals = QxGlobalVars::get();
    // The stored size is saved here and put back at the end, so other tests see the value they
    // started with.
    const wxSize saved = globals.alertMgrFrameSize;
    const wxSize minimum(660, 420);
    // A freshly constructed globals object, not the shared one, shows the default size.
    EXPECT_EQ(QxGlobalVars().alertMgrFrameSize, minimum) << "the default is the minimum";
    // Opened, and placed: taken in and framed by the window manager, which
    // on a busy desktop comes a while after the frame is shown.
    auto open = [] {
        QxAlertMgrFrame* frame = QxAlertMgrFrame::showFrame();
        EXPECT_TRUE(TestSupport::waitShown(frame));
        EXPECT_TRUE(TestSupport::pumpUntil([frame] { return !qxBeingPlaced(frame); }, 10000));
        return frame;
    };
    auto close = [](QxAlertMgrFrame* frame) {
        EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    };
    // Each dimension is raised to the minimum on its own: 500x350 opens at 660x420, 600x700 at
    // 660x700, and 800x560, above both, unchanged.
    struct Case {
        wxSize stored;
        wxSize opens;
    } cases[] = {{wxSize(500, 350), minimum}, {wxSize(600, 700), wxSize(660, 700)}, {wxSize(800, 560), wxSize(800, 560)}};
    for (const Case& c : cases) {
        // The trace names the stored size in any failure inside the loop.
        SCOPED_TRACE(std::to_string(c.stored.x) + "x" + std::to_string(c.stored.y));
        globals.alertMgrFrameSize = c.stored;
        QxAlertMgrFrame* frame = open();
        EXPECT_EQ(frame->GetSize(), c.opens);
        // The size is checked also on the screen, framed by the window manager, not only as the
        // toolkit reports it.
        EXPECT_EQ(TestSupport::outerRectOnScreen(frame).GetSize(), c.opens) << "on the screen";
        close(frame);
    }
    // Closing the last case stored its size.
    EXPECT_EQ(globals.alertMgrFrameSize, wxSize(800, 560)) << "the size left";

    QxAlertMgrFrame* frame = open();
    // The stored size follows the resize only once the size event arrives, so it is polled for up
    // to 3 seconds.
    frame->SetSize(wxSize(900, 600));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return globals.alertMgrFrameSize == wxSize(900, 600); }, 3000));
    // Maximising must leave the stored size alone, so it keeps the size the frame returns to when
    // restored.
    frame->Maximize(true);
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return frame->IsMaximized(); }, 5000));
    TestSupport::settle();
    EXPECT_EQ(globals.alertMgrFrameSize, wxSize(900, 600)) << "the size to restore to";
    close(frame);
    // A new frame opens at that restore size, not at the maximised one.
    frame = open();
    EXPECT_EQ(frame->GetSize(), wxSize(900, 600));
    close(frame);
    globals.alertMgrFrameSize = saved;
}

// A setting removed elsewhere (the portfolio manager's alert panel) takes
// its rows out of both lists in one change: the rows the user selected
// stay selected, the focus stays on its row, and no row is marked read by
// being selected again.
TEST_F(AlertMgrTest, RowsRemovedElsewhereLeaveTheSelectionOnTheRowsThatStay)
{
    // Each of the three securities closes at 110 and 120, both above 100, so each setting gives
    // two alerts, six in all.
    std::vector<TickerSecurity*> securities;
    for (const char* ticker : {"AAA", "BBB", "CCC"})
        securities.push_back(market->add(ticker, {110, 120}));
    QxAlertMgr* mgr = startManager();
    for (TickerSecurity* security : securities)
        ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), market->barTime(0)));
    runIdle(2000);
    ASSERT_EQ(mgr->numNewAlerts(), 6);
    QxAlertMgrFrame* frame = QxAlertMgrFrame::showFrame();
    TestSupport::settle();
    wxListCtrl* alerts = frame->panel()->alertsList();
    ASSERT_EQ(column(alerts, 0), (std::vector<wxString>{"AAA", "AAA", "BBB", "BBB", "CCC", "CCC"}));
    // Rows 1 and 5 are the second rows of AAA and CCC; selecting them reads them, leaving four
    // new.
    selectOnly(alerts, {1, 5});
    // The focus is set on row 5 separately, since selecting does not move it.
    alerts->SetItemState(5, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    ASSERT_EQ(mgr->numNewAlerts(), 4) << "the two selected were read";

    // The notice count is taken first so the check below sees exactly one removal notice.
    const int removals = reactor.removalNotices;
    // The setting goes through the manager, not the panel, so the panel learns of it only through
    // its reaction to the change.
    mgr->removeSetting(securities[1], priceSetting(9, 100).get());
    EXPECT_EQ(reactor.removalNotices, removals + 1);
    // BBB's rows 2 and 3 go, so the rows below move up by two: old row 5 becomes row 3 and row 1
    // stays.
    EXPECT_EQ(column(alerts, 0), (std::vector<wxString>{"AAA", "AAA", "CCC", "CCC"}));
    EXPECT_EQ(column(frame->panel()->settingsList(), 0), (std::vector<wxString>{"AAA", "CCC"}));
    std::vector<long> selected;
    for (long row = alerts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = alerts->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(row);
    EXPECT_EQ(selected, (std::vector<long>{1, 3}));
    EXPECT_EQ(alerts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 3);
    // Six new alerts, less the two read by selection and BBB's two removed, leaves two.
    EXPECT_EQ(mgr->numNewAlerts(), 2) << "BBB's two went; no other was read";
    // AAA's first alert was never selected and is still new.
    EXPECT_EQ(alerts->GetItemFont(0), QxAlertMgrPanel::boldItalicListFont());
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
}
