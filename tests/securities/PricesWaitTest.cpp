// A price service that answers slowly holds no window: the system tester,
// the quote editor and the transaction dialog wait for a security's new bars
// beside the program, which keeps taking the user's clicks, show that they
// wait, let the user stop waiting, and go on with the bars once they are in.
#include "app/QxCommonFrame.h"
#include "app/QxDataSelectorDlg.h"
#include "core/QxDataReaderRepository.h"
#include "app/QxGatewayFrame.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "app/QxPluginLoader.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDataProvider.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxPriceHistory.h"
#include "core/platform/QxServiceAddress.h"
#include "securities/DlgPriceHistory.h"
#include "securities/DlgQuote.h"
#include "securities/QxTransactionDlg.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"
#include "core/trading/QxTradingSystem.h"
#include "ui/QxPricesWait.h"

#include "support/FramesTestSupport.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/SecurityChoice.h"
#include "support/ToolkitDesktop.h"
#include "support/WindowShot.h"
#include "support/TestSupport.h"
#include "support/WebProviderTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using TestSupport::ModalScript;
using wptest::daysAgo;

namespace {

template <class T>
std::vector<T*> windowsOf()
{
    std::vector<T*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && !t->IsBeingDeleted() && t->IsShown())
            out.push_back(t);
    return out;
}

// A real click at the middle of window (or of the part of it there, as
// the inner window of a list), which no other window may cover; the
// milliseconds until the handler saw it.
double clickMiddleOf(wxWindow* window)
{
    const wxPoint at = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    wxWindow* target = wxFindWindowAtPoint(at);
    bool inside = false;
    for (wxWindow* w = target; w && !inside; w = w->GetParent())
        inside = w == window;
    // What covers it, for whoever reads the failure.
    wxWindow* over = target ? wxGetTopLevelParent(target) : nullptr;
    EXPECT_TRUE(inside) << "covered by " << (over ? over->GetClassInfo()->GetClassName() : L"nothing") << " \""
                        << (over ? over->GetLabel() : wxString()) << "\"";
    return inside ? framestest::clickToHandlerMs(target, target->ScreenToClient(at)) : -1.0;
}

// The tester's dialog as a user fills it: a long-only system over the
// security's last month (or last days), then OK.
void testLastMonth(QxSimpleSystemTesterDlg* d, QxSecurity* security, int days = 30)
{
    d->system = new QxTradingSystem();
    d->system->setType(Qx::eLongOnly);
    d->security = security;
    d->startPicker()->SetValue(wptest::dayFromToday(-days));
    d->endPicker()->SetValue(wxDateTime::Today());
    TestSupport::pressButton(d, wxID_OK);
}

class PricesWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        QxServiceAddress::set("yahoo", server.baseUrl());
        ASSERT_EQ(loader.loadPlugin(wxString(TestSupport::binDir()) + "/barfetcher.trdx"), eNoError);
        scoped.app().changeDatabase(QxObjectSmartPtr<QxDatabase>(db.get()));
        category = db->add("US.NYSE.STOCK", "Yahoo!");
        // Stored up to four days ago: opening it asks the service for the rest.
        security = category->add("SLOW", "Slowly served");
        for (int d = 40; d >= 4; --d)
            security->putQuote(wptest::MemSecurity::flatBar(daysAgo(d), 100));
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestSupport::destroyWindows());
        scoped.app().changeDatabase(nullptr);
        QxDataProviderRepository::instance()->windupAll();
        loader.exitPlugins();
        server.stop();
        QxServiceAddress::set("yahoo", "");
    }

    framestest::ScopedApplication scoped;
    wptest::PriceServer server;
    QxPluginLoader loader;
    QxObjectSmartPtr<wptest::MemDatabase> db{new wptest::MemDatabase};
    wptest::MemCategory* category = nullptr;
    wptest::MemSecurity* security = nullptr;
};

} // namespace

// The service answers 20 s after it is asked. The tester asks and waits;
// meanwhile the home window takes a click at once, the quote editor opens
// over the stored bars with editing waiting (a click in it is handled at
// once, and Cancel of its wait starts editing over the stored bars), and
// OK of the transaction dialog with a blank price waits with the dialog
// answering. When the answer comes, the dialog ends with the new day's
// price and the tester's report opens, all from the one request.
TEST_F(PricesWaitTest, ASlowServiceLeavesEveryWindowAnsweringWhileTheTesterTheQuoteEditorAndTheTransactionWait)
{
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 20000;
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return home->IsShownOnScreen(); }, 5000));
    home->Move(1600 - home->GetSize().x, 0);
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    std::vector<double> latencies;

    // The tester: its dialog answered, the run waits for the bars.
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem());
    system->setType(Qx::eLongOnly);
    {
        ModalScript user;
        user.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) {
            d->system = system;
            d->security = security;
            d->startPicker()->SetValue(wptest::dayFromToday(-30));
            d->endPicker()->SetValue(wxDateTime::Today());
            ModalScript::press(d, wxID_OK);
        });
        EXPECT_TRUE(runSimpleSystemTest()) << "the report is to open once the bars are in";
        EXPECT_EQ(user.pending(), 0u);
    }
    ASSERT_EQ(windowsOf<QxPricesWait>().size(), 1u);
    EXPECT_TRUE(windowsOf<QxSimpleSystemTestReportView>().empty());
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return server.requestCount() == 1; }, 5000));
    QxPricesWait* testerWait = windowsOf<QxPricesWait>().front();
    testerWait->Move(0, 0); // beside the home window, as a window manager might place it
    ASSERT_TRUE(TestSupport::waitUntilPlaced(testerWait));
    EXPECT_TRUE(framestest::saveWindowShot(testerWait, "prices_wait_tester.png"));

    const wxRect client = home->GetClientRect();
    const wxPoint corner = home->ClientToScreen(wxPoint(client.GetRight() - 4, client.GetBottom() - 4));
    wxWindow* homeTarget = wxFindWindowAtPoint(corner);
    ASSERT_NE(homeTarget, nullptr);
    ASSERT_EQ(wxGetTopLevelParent(homeTarget), home);
    latencies.push_back(framestest::clickToHandlerMs(homeTarget, homeTarget->ScreenToClient(corner)));

    // The quote editor: open at once over the stored bars, editing waiting.
    {
        ModalScript user(40000);
        user.when<DlgPriceHistory>([&](DlgPriceHistory* editor) {
            QxPricesWait* wait = editor->pricesWait();
            ASSERT_NE(wait, nullptr);
            ASSERT_NE(editor->shownHistory(), nullptr);
            EXPECT_EQ(editor->shownHistory()->numBars(), 37u);
            EXPECT_FALSE(editor->addButton()->IsEnabled());
            EXPECT_FALSE(editor->splitButton()->IsEnabled());
            wait->Move(editor->GetScreenPosition() + wxPoint(0, editor->GetSize().y + 10));
            EXPECT_TRUE(TestSupport::waitUntilPlaced(wait));
            EXPECT_TRUE(framestest::saveWindowShot(editor, "prices_wait_quote_editor.png"));
            latencies.push_back(clickMiddleOf(editor->list()));
            // Cancel of the wait, clicked: editing starts over the stored bars.
            latencies.push_back(clickMiddleOf(wait->cancelButton()));
            EXPECT_TRUE(TestSupport::pumpUntil([&] { return editor->pricesWait() == nullptr; }, 5000));
            EXPECT_TRUE(editor->addButton()->IsEnabled());
            EXPECT_TRUE(editor->splitButton()->IsEnabled());
            EXPECT_EQ(editor->shownHistory()->numBars(), 37u);
            ModalScript::press(editor, wxID_CANCEL);
        });
        EXPECT_EQ(DlgPriceHistory::showFor(security->id(), home), wxID_CANCEL);
        EXPECT_EQ(user.pending(), 0u);
    }
    EXPECT_EQ(windowsOf<QxPricesWait>().size(), 1u) << "the tester still waits";

    // The transaction dialog: OK with the price blank waits for it, the
    // dialog answering; it ends by itself once the price is in.
    {
        ModalScript user(60000);
        user.when<QxTransactionDlg>([&](QxTransactionDlg* dialog) {
            dialog->setSecurity(security);
            dialog->quantityCtrl()->ChangeValue("10");
            ModalScript::press(dialog, wxID_OK);
            QxPricesWait* wait = dialog->pricesWait();
            ASSERT_NE(wait, nullptr);
            EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
            EXPECT_FALSE(dialog->getPriceButton()->IsEnabled());
            wait->Move(dialog->GetScreenPosition() + wxPoint(0, dialog->GetSize().y + 10));
            EXPECT_TRUE(TestSupport::waitUntilPlaced(wait));
            EXPECT_TRUE(framestest::saveWindowShot(dialog, "prices_wait_transaction.png"));
            EXPECT_TRUE(framestest::saveWindowShot(wait, "prices_wait_transaction_wait.png"));
            latencies.push_back(clickMiddleOf(dialog->sellButton()));
            EXPECT_TRUE(TestSupport::pumpUntil([&] { return dialog->sellButton()->GetValue(); }, 2000));
        });
        QxTransactionDlg dialog(home, false);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(user.pending(), 0u);
        EXPECT_EQ(dialog.getTransaction().price, wptest::serverClose(wxDateTime::Today()));
        EXPECT_EQ(dialog.getTransaction().quantity, -10.0);
        EXPECT_EQ(dialog.pricesWait(), nullptr);
    }

    // The tester's wait ended with the same answer: its report is open.
    EXPECT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxSimpleSystemTestReportView>().size() == 1; }, 5000));
    EXPECT_TRUE(windowsOf<QxPricesWait>().empty());
    EXPECT_EQ(server.requestCount(), 1);

    // Generous for a loaded machine: a click
    // is handled within 200 ms wherever it lands while something waits.
    ASSERT_EQ(latencies.size(), 4u);
    for (size_t k = 0; k < latencies.size(); ++k) {
        RecordProperty("click_to_handler_ms_" + std::to_string(k), std::to_string(latencies[k]));
        EXPECT_GE(latencies[k], 0.0) << k << ": the click was not handled";
        EXPECT_LT(latencies[k], 200.0) << k;
        std::printf("click %zu handled after %.1f ms\n", k, latencies[k]);
    }
}

// Cancelling the tester's wait opens no report; a security without a
// provider, or with its bars up to date, waits for nothing.
TEST_F(PricesWaitTest, CancellingTheWaitOpensNothingAndNothingToDownloadWaitsForNothing)
{
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 20000;
    int ran = 0, ready = 0;
    auto done = [&](const QxPricesWait::Result& r) {
        ++ran;
        ready += r.ready ? 1 : 0;
        EXPECT_FALSE(r.download.failed());
    };
    QxPricesWait* wait = QxPricesWait::start(security, nullptr, done);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(ran, 0);
    ModalScript::press(wait, wxID_CANCEL);
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return ran == 1; }, 5000));
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(windowsOf<QxPricesWait>().empty());

    wptest::MemCategory* plain = db->add("Plain", "");
    wptest::MemSecurity* local = plain->add("LOCAL", "No provider");
    local->putQuote(wptest::MemSecurity::flatBar(daysAgo(9), 50));
    wptest::MemSecurity* current = category->add("NOW", "Up to date");
    current->putQuote(wptest::MemSecurity::flatBar(daysAgo(0), 50));
    for (QxSecurity* s : {static_cast<QxSecurity*>(local), static_cast<QxSecurity*>(current)}) {
        EXPECT_EQ(QxPricesWait::start(s, nullptr, done), nullptr) << s->ticker();
        EXPECT_EQ(ran, ready + 1) << "done ran before start returned, ready";
    }
    EXPECT_EQ(ran, 3);
    // The cancelled wait's request may reach the server only now: these two
    // asked for none of their own.
    const std::vector<std::string> asked = server.tickers();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "LOCAL"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "NOW"), 0);
}

// The quote editor's wait is cancelled at once; the download goes on and
// stores its bars while the editor is open. They join what the editor
// shows, whether nothing was edited yet or a day was modified before they
// came, and Add over one of their days asks before it replaces the stored
// quote: No, the default, goes back to the quote typed, whose Cancel leaves
// the day as the service stored it.
TEST_F(PricesWaitTest, BarsStoredAfterTheEditorsWaitWasCancelledAreShownAndNeverReplacedUnasked)
{
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 1500;
    const int64_t yesterday = daysAgo(1);
    const double served = wptest::serverClose(wptest::dayFromToday(-1));
    const wxString asked = "There is a quote of " + formatTimestamp(yesterday, "%x") + " already (close " +
                           wxString::Format("%4.4lf", served) +
                           ").\nReplace it with the quote you typed?\n\nNo goes back to your quote, to change its date.";
    for (const bool modifyFirst : {false, true}) {
        SCOPED_TRACE(modifyFirst ? "a day modified before the bars came" : "nothing edited");
        wptest::MemSecurity* s = security;
        if (modifyFirst) {
            s = category->add("SLOW2", "Slowly served too");
            for (int d = 40; d >= 4; --d)
                s->putQuote(wptest::MemSecurity::flatBar(daysAgo(d), 100));
        }
        QxDataProvider* provider = QxDataProviderRepository::instance()->providerOf(s);
        ASSERT_NE(provider, nullptr);
        TestSupport::DialogAnswers user(wxID_NO, TestSupport::DialogAnswers::Others::Show, 40000);
        int quotes = 0;
        bool added = false;
        user.each<DlgQuote>([&](DlgQuote* d) {
            ++quotes;
            const bool adding = d->dateCtrl()->IsEnabled();
            if (adding && added) {
                ModalScript::press(d, wxID_CANCEL); // back with the quote typed: not added after all
                return;
            }
            if (adding) {
                added = true;
                d->dateCtrl()->SetValue(dateTimeFromTimestamp(yesterday));
            }
            for (wxTextCtrl* field : {d->openCtrl(), d->highCtrl(), d->lowCtrl(), d->closeCtrl()})
                field->ChangeValue("77");
            d->volumeCtrl()->ChangeValue("1000");
            ModalScript::press(d, wxID_OK);
        });
        std::vector<int64_t> shownDays;
        user.when<DlgPriceHistory>([&](DlgPriceHistory* editor) {
            QxPricesWait* wait = editor->pricesWait();
            ASSERT_NE(wait, nullptr);
            TestSupport::pressButton(wait->cancelButton());
            ASSERT_TRUE(TestSupport::pumpUntil([&] { return editor->pricesWait() == nullptr; }, 5000));
            ASSERT_EQ(editor->shownHistory()->numBars(), 37u);
            ASSERT_TRUE(provider->isUpdating(s)) << "the service has not answered yet";
            if (modifyFirst) {
                editor->list()->SetItemState(36, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); // the oldest
                TestSupport::pressButton(editor->modifyButton());
            }
            ASSERT_TRUE(TestSupport::pumpUntil([&] { return !provider->isUpdating(s); }, 20000));
            ASSERT_TRUE(TestSupport::settle());
            for (unsigned i = 0; i < editor->shownHistory()->numBars(); ++i)
                shownDays.push_back(editor->shownHistory()->timestamp()[i]);
            TestSupport::pressButton(editor->addButton());
            TestSupport::pressButton(editor, wxID_SAVE);
            TestSupport::pressButton(editor, wxID_CANCEL);
        });
        EXPECT_EQ(DlgPriceHistory::showFor(s->id(), nullptr), wxID_CANCEL);
        EXPECT_EQ(user.pending(), 0u);
        EXPECT_EQ(quotes, modifyFirst ? 3 : 2);
        EXPECT_EQ(user.messages(), std::vector<wxString>{asked});
        for (const TestSupport::SeenDialog& seen : user.seen())
            if (seen.message == asked) {
                EXPECT_TRUE(seen.style & wxNO_DEFAULT) << "No is the default";
            }
        std::vector<int64_t> storedDays;
        for (unsigned i = 0; i < s->numBars(); ++i)
            storedDays.push_back(s->bar(i).time);
        EXPECT_GT(storedDays.size(), 37u) << "the download stored its bars";
        EXPECT_EQ(shownDays, storedDays) << "the editor shows every stored day";
        ASSERT_EQ(s->lastTime() >= yesterday, true);
        for (unsigned i = 0; i < s->numBars(); ++i)
            if (s->bar(i).time == yesterday) {
                EXPECT_EQ(s->bar(i).close, served) << "the stored day is as the service sent it";
            }
        EXPECT_EQ(s->bar(0).close, modifyFirst ? 77 : 100) << "the modified day is saved";
    }
}

// A security with nothing stored and a slow service: the wait is cancelled,
// quotes are typed for yesterday and the day before, and the day before is
// deleted again; then the late answer stores both days. Save asks about
// each before it replaces or deletes what the editor never showed: Cancel
// saves nothing and keeps the editor; No keeps the stored quotes (the
// editor shows them); Yes saves the typed quote and the deletion.
TEST_F(PricesWaitTest, SaveAsksBeforeItReplacesOrDeletesADayStoredAfterItWasTyped)
{
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 1500;
    const int64_t yesterday = daysAgo(1), dayBefore = daysAgo(2);
    auto close = [](int64_t day) {
        return wxString::Format("%4.4lf", wptest::serverClose(dateTimeFromTimestamp(day)));
    };
    const wxString replace = "A quote of " + formatTimestamp(yesterday, "%x") +
                             " was stored after you typed yours (close " + close(yesterday) +
                             ").\nReplace it with the quote you typed?\n\nNo keeps the stored quote; Cancel goes "
                             "back to the editor without saving.";
    const wxString remove = "A quote of " + formatTimestamp(dayBefore, "%x") +
                            " was stored after you deleted that day (close " + close(dayBefore) +
                            ").\nDelete it too?\n\nNo keeps the stored quote; Cancel goes back to the editor "
                            "without saving.";
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        wptest::MemSecurity* s = category->add(answer == wxID_NO ? "NEWA" : "NEWB", "Nothing stored");
        QxDataProvider* provider = QxDataProviderRepository::instance()->providerOf(s);
        ASSERT_NE(provider, nullptr);
        TestSupport::DialogAnswers user(wxID_CANCEL, TestSupport::DialogAnswers::Others::Show, 40000);
        int typed = 0;
        user.each<DlgQuote>([&](DlgQuote* d) {
            d->dateCtrl()->SetValue(dateTimeFromTimestamp(typed++ == 0 ? yesterday : dayBefore));
            for (wxTextCtrl* field : {d->openCtrl(), d->highCtrl(), d->lowCtrl(), d->closeCtrl()})
                field->ChangeValue("77");
            d->volumeCtrl()->ChangeValue("1000");
            ModalScript::press(d, wxID_OK);
        });
        std::vector<wxString> askedOnCancel;
        double shownAfterNo = 0;
        bool saveEnabledAfterCancel = false, saveEnabledAfterAnswer = true;
        user.when<DlgPriceHistory>([&](DlgPriceHistory* editor) {
            QxPricesWait* wait = editor->pricesWait();
            ASSERT_NE(wait, nullptr);
            TestSupport::pressButton(wait->cancelButton());
            ASSERT_TRUE(TestSupport::pumpUntil([&] { return editor->pricesWait() == nullptr; }, 5000));
            TestSupport::pressButton(editor->addButton());
            TestSupport::pressButton(editor->addButton());
            ASSERT_EQ(editor->shownHistory()->numBars(), 2u);
            editor->list()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); // the day before
            TestSupport::pressButton(editor->deleteButton());
            ASSERT_TRUE(provider->isUpdating(s)) << "the service has not answered yet";
            ASSERT_TRUE(TestSupport::pumpUntil([&] { return !provider->isUpdating(s); }, 20000));
            ASSERT_TRUE(TestSupport::settle());
            ASSERT_GT(s->numBars(), 2u) << "the late answer stored its bars";

            TestSupport::pressButton(editor, wxID_SAVE); // answered Cancel
            askedOnCancel = user.messages();
            saveEnabledAfterCancel = editor->saveButton()->IsEnabled();
            user.clear();
            user.setBoxAnswer(answer);
            TestSupport::pressButton(editor, wxID_SAVE);
            saveEnabledAfterAnswer = editor->saveButton()->IsEnabled();
            const QxPriceHistory* shown = editor->shownHistory();
            for (unsigned i = 0; i < shown->numBars(); ++i)
                if (shown->timestamp()[i] == yesterday)
                    shownAfterNo = shown->close()[i];
            TestSupport::pressButton(editor, wxID_CANCEL);
        });
        EXPECT_EQ(DlgPriceHistory::showFor(s->id(), nullptr), wxID_CANCEL);
        EXPECT_EQ(user.pending(), 0u);
        EXPECT_EQ(typed, 2);
        EXPECT_EQ(askedOnCancel, std::vector<wxString>{remove}) << "Cancel ends the questions";
        EXPECT_TRUE(saveEnabledAfterCancel) << "nothing was saved";
        EXPECT_EQ(user.messages(), (std::vector<wxString>{remove, replace}));
        for (const TestSupport::SeenDialog& seen : user.seen())
            if (seen.message == remove || seen.message == replace) {
                EXPECT_TRUE(seen.style & wxNO_DEFAULT) << "No is the default";
            }
        EXPECT_FALSE(saveEnabledAfterAnswer) << "saved";
        std::map<int64_t, double> stored;
        for (unsigned i = 0; i < s->numBars(); ++i)
            stored[s->bar(i).time] = s->bar(i).close;
        if (answer == wxID_NO) {
            EXPECT_EQ(stored[yesterday], wptest::serverClose(dateTimeFromTimestamp(yesterday)));
            EXPECT_EQ(stored[dayBefore], wptest::serverClose(dateTimeFromTimestamp(dayBefore)));
            EXPECT_EQ(shownAfterNo, stored[yesterday]) << "the editor shows the quote kept";
        } else {
            EXPECT_EQ(stored[yesterday], 77);
            EXPECT_EQ(stored.count(dayBefore), 0u);
        }
    }
}

// New Chart from the home window's command, with the service answering
// after 20 s (and having no bar of today, as on a weekend): the wait shows
// over the home window, a real click on another window is handled within
// 200 ms, a click on Cancel ends the wait and nothing opens, not even when
// the answer comes. The bars it brought are not asked for again today: the
// next New Chart opens at once, without a request.
TEST_F(PricesWaitTest, NewChartWaitsBesideTheProgramAndItsCancelOpensNothing)
{
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 20000;
    server.daysBehind = 1;
    wptest::MemCategory* plain = db->add("Plain", "");
    wptest::MemSecurity* local = plain->add("LOCAL", "Local Holdings");
    for (int d = 60; d >= 1; --d)
        local->putQuote(wptest::MemSecurity::flatBar(daysAgo(d), 50 + d % 7));
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return home->IsShownOnScreen(); }, 5000));
    home->Move(1600 - home->GetSize().x, 0);
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    // Another window open meanwhile: a chart of a security of no service
    // opens at once.
    QxChartView* other = QxChartView::createChartView(local, Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_NE(other, nullptr);
    other->getFrame()->SetSize(0, 0, 700, 500);
    ASSERT_TRUE(TestSupport::waitUntilPlaced(other->getFrame()));
    const unsigned framesBefore = QxChartFrame::openFrameCount();
    ASSERT_TRUE(TestSupport::settle()); // the chart's activation has come
    scoped.app().setActiveFrame(home); // where the user gives the command

    EXPECT_EQ(runCommandChoosing(home, 5002, db.get(), security->id()), security->id());
    ASSERT_EQ(windowsOf<QxPricesWait>().size(), 1u);
    QxPricesWait* wait = windowsOf<QxPricesWait>().front();
    EXPECT_EQ(wait->blocked(), home);
    EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore) << "no chart before the bars";
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return server.requestCount() == 1; }, 5000));
    ASSERT_TRUE(TestSupport::waitUntilPlaced(wait));
    EXPECT_FALSE(wait->GetScreenRect().Intersects(other->getFrame()->GetScreenRect()));
    EXPECT_TRUE(framestest::saveWindowShot(wait, "prices_wait_new_chart.png"));

    const double latency = clickMiddleOf(other);
    RecordProperty("new_chart_wait_click_to_handler_ms", std::to_string(latency));
    std::printf("click on another window during New Chart's wait handled after %.1f ms\n", latency);
    EXPECT_GE(latency, 0.0) << "the click was not handled";
    EXPECT_LT(latency, 200.0);

    clickMiddleOf(wait->cancelButton());
    ASSERT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxPricesWait>().empty(); }, 5000));
    // The answer comes all the same and stores its bars; nothing opens.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return security->lastTime() == daysAgo(1); }, 40000));
    ASSERT_TRUE(TestSupport::settle());
    EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore) << "a cancelled New Chart opens nothing";

    EXPECT_EQ(runCommandChoosing(home, 5002, db.get(), security->id()), security->id());
    EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore + 1) << "opened before the command returned";
    EXPECT_TRUE(windowsOf<QxPricesWait>().empty());
    EXPECT_EQ(server.requestCount(), 1) << "the bars brought today are not asked for again";
}

// With a service that answers a web page, every window that waited says
// what happened and what it shows now: a chart opens over the stored bars,
// a security with none opens nothing, the quote editor edits the stored
// bars, the tester reports over them. Each asks the service again: a failure
// is not taken for bars brought.
TEST_F(PricesWaitTest, AFailedDownloadIsToldWithWhatEachWindowShowsNow)
{
    server.mode = wptest::PriceServer::Mode::Garbage;
    wptest::MemSecurity* none = category->add("NONE", "Nothing stored");
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return home->IsShownOnScreen(); }, 5000));
    const auto failed = [](const char* ticker) {
        return wxString::Format("Trendoria could not get the prices of %s: the service's answer is not a price "
                                "list.\n",
                                ticker);
    };
    const wxString upTo = formatTimestamp(daysAgo(4), "%x");
    TestSupport::DialogAnswers answers;
    const unsigned framesBefore = QxChartFrame::openFrameCount();

    EXPECT_EQ(runCommandChoosing(home, 5002, db.get(), security->id()), security->id());
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return answers.messages().size() == 1; }, 10000));
    EXPECT_EQ(answers.messages()[0], failed("SLOW") + "The chart shows the prices stored up to " + upTo + ".");
    EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore + 1);

    EXPECT_EQ(runCommandChoosing(home, 5002, db.get(), none->id()), none->id());
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return answers.messages().size() == 2; }, 10000));
    EXPECT_EQ(answers.messages()[1], failed("NONE") + "No prices of it are stored: no chart opens.");
    EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore + 1);

    unsigned editorBars = 0;
    answers.when<DlgPriceHistory>([&](DlgPriceHistory* editor) {
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return answers.messages().size() == 3; }, 10000));
        EXPECT_EQ(editor->pricesWait(), nullptr);
        EXPECT_TRUE(editor->addButton()->IsEnabled());
        editorBars = editor->shownHistory() ? editor->shownHistory()->numBars() : 0;
        TestSupport::pressButton(editor, wxID_CANCEL);
    });
    EXPECT_EQ(DlgPriceHistory::showFor(security->id(), home), wxID_CANCEL);
    ASSERT_EQ(answers.messages().size(), 3u);
    EXPECT_EQ(answers.messages()[2], failed("SLOW") + "The editor shows the prices stored up to " + upTo + ".");
    EXPECT_EQ(editorBars, 37u);

    answers.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) { testLastMonth(d, security); });
    EXPECT_TRUE(runSimpleSystemTest());
    ASSERT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxSimpleSystemTestReportView>().size() == 1; }, 10000));
    ASSERT_EQ(answers.messages().size(), 4u);
    EXPECT_EQ(answers.messages()[3], failed("SLOW") + "The test runs over the prices stored up to " + upTo + ".");

    // Get Price for today: the stored bars end before it.
    wxString priceAfter = "unset";
    answers.when<QxTransactionDlg>([&](QxTransactionDlg* dialog) {
        dialog->setSecurity(security);
        TestSupport::pressButton(dialog->getPriceButton());
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return answers.messages().size() == 5; }, 10000));
        priceAfter = dialog->priceCtrl()->GetValue();
        TestSupport::pressButton(dialog, wxID_CANCEL);
    });
    QxTransactionDlg dialog(home, false);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(answers.messages().size(), 5u);
    EXPECT_EQ(answers.messages()[4], failed("SLOW") + "The prices stored end on " + upTo +
                                         ", before the chosen day: no price is filled in.");
    EXPECT_EQ(priceAfter, "");

    // The tester over the days after the last stored bar waits for them;
    // none come, so there is nothing to test, and that is said too.
    answers.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) { testLastMonth(d, security, 3); });
    EXPECT_TRUE(runSimpleSystemTest());
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return answers.messages().size() == 6; }, 10000));
    EXPECT_EQ(answers.messages()[5], failed("SLOW") + "There are no prices of SLOW from " +
                                         formatTimestamp(daysAgo(3), "%x") + " to " +
                                         formatTimestamp(daysAgo(0), "%x") + ": no report opens.");
    ASSERT_TRUE(TestSupport::settle());
    EXPECT_EQ(windowsOf<QxSimpleSystemTestReportView>().size(), 1u) << "only the first test's report";
    EXPECT_EQ(server.requestCount(), 6) << "each window asked again";
}

// Change Database while the tester and New Chart wait: both waits end at
// once, and when the old database's answer comes nothing opens over the new
// database.
TEST_F(PricesWaitTest, AWaitEndsWhenTheProgramLeavesItsDatabase)
{
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 3000;
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return home->IsShownOnScreen(); }, 5000));
    TestSupport::DialogAnswers answers;
    answers.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) { testLastMonth(d, security); });
    EXPECT_TRUE(runSimpleSystemTest());
    EXPECT_EQ(runCommandChoosing(home, 5002, db.get(), security->id()), security->id());
    ASSERT_EQ(windowsOf<QxPricesWait>().size(), 2u);
    const unsigned framesBefore = QxChartFrame::openFrameCount();

    QxObjectSmartPtr<wptest::MemDatabase> next(new wptest::MemDatabase);
    ASSERT_TRUE(QxCommonFrame::replaceDatabase(QxObjectSmartPtr<QxDatabase>(next.get())));
    EXPECT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxPricesWait>().empty(); }, 2000));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return qxCurrentDatabase() == next.get(); }, 5000));
    // The old database's bars come; nothing opens over the new one.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return security->lastTime() == daysAgo(0); }, 20000));
    ASSERT_TRUE(TestSupport::settle());
    EXPECT_TRUE(windowsOf<QxSimpleSystemTestReportView>().empty());
    EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore);
    EXPECT_TRUE(answers.messages().empty());
}

// Under a window manager the wait stands in front of the window it blocks:
// a click into the quote editor, or into the transaction dialog, leaves the
// wait above it with its Cancel at hand; a real click on Cancel ends the
// wait and the window goes on over the stored bars.
TEST_F(PricesWaitTest, UnderAWindowManagerTheWaitStaysInFrontOfTheWindowItBlocks)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 20000;
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    auto centre = [](wxWindow* w) { return wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2); };
    // A click at a point of a window the wait does not cover; the wait is
    // in front of the window it blocks again.
    auto clickBesideTheWait = [](wxWindow* window, const wxPoint& at, QxPricesWait* wait) {
        const wxPoint onScreen = window->ClientToScreen(at);
        EXPECT_FALSE(wait->GetScreenRect().Contains(onScreen)) << "the click would land on the wait";
        EXPECT_TRUE(TestSupport::clickAt(window, at));
        TestSupport::settle();
        auto* blocked = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return TestSupport::standsAbove(wait, blocked); }, 3000))
            << "a click into the window that waits leaves the wait in front";
    };
    // The picture of the window with the wait over it, then a real click on
    // Cancel ends the wait.
    auto shotThenCancel = [&](wxTopLevelWindow* blocked, QxPricesWait* wait, const std::string& shot,
                              const std::function<bool()>& ended) {
        EXPECT_TRUE(TestSupport::saveScreenShot(shot, blocked->GetScreenRect()));
        EXPECT_TRUE(TestSupport::clickAt(wait->cancelButton(), centre(wait->cancelButton())));
        EXPECT_TRUE(TestSupport::pumpUntil(ended, 5000));
    };

    TestSupport::DialogAnswers answers;
    bool editorDone = false, dialogDone = false;
    answers.when<DlgPriceHistory>([&](DlgPriceHistory* editor) {
        ASSERT_TRUE(TestSupport::waitUntilPlaced(editor));
        QxPricesWait* wait = editor->pricesWait();
        ASSERT_NE(wait, nullptr);
        ASSERT_TRUE(TestSupport::waitUntilPlaced(wait));
        EXPECT_TRUE(editor->GetScreenRect().Contains(wait->GetScreenRect())) << "shown over what it blocks";
        EXPECT_TRUE(TestSupport::standsAbove(wait, editor));
        // Two clicks: the first makes the editor the active window, the
        // second comes to it active.
        for (long item : {1L, 2L}) {
            wxRect row;
            ASSERT_TRUE(editor->list()->GetItemRect(item, row));
            clickBesideTheWait(editor->list(), row.GetPosition() + wxPoint(10, row.height / 2), wait);
            EXPECT_TRUE(editor->list()->GetItemState(item, wxLIST_STATE_SELECTED) != 0) << "the editor took the click";
        }
        shotThenCancel(editor, wait, "prices_wait_in_front_of_editor.png", [&] { return !editor->pricesWait(); });
        EXPECT_TRUE(editor->addButton()->IsEnabled());
        editorDone = true;
        TestSupport::pressButton(editor, wxID_CANCEL);
    });
    EXPECT_EQ(DlgPriceHistory::showFor(security->id(), home), wxID_CANCEL);
    EXPECT_TRUE(editorDone);

    answers.when<QxTransactionDlg>([&](QxTransactionDlg* dialog) {
        ASSERT_TRUE(TestSupport::waitUntilPlaced(dialog));
        dialog->setSecurity(security);
        ASSERT_TRUE(TestSupport::clickAt(dialog->getPriceButton(), centre(dialog->getPriceButton())));
        QxPricesWait* wait = dialog->pricesWait();
        ASSERT_NE(wait, nullptr);
        ASSERT_TRUE(TestSupport::waitUntilPlaced(wait));
        EXPECT_TRUE(TestSupport::standsAbove(wait, dialog));
        // A field of the dialog the wait leaves free.
        wxWindow* field = nullptr;
        for (wxWindow* w : {static_cast<wxWindow*>(dialog->quantityCtrl()), static_cast<wxWindow*>(dialog->commissionCtrl()),
                            static_cast<wxWindow*>(dialog->priceCtrl()), static_cast<wxWindow*>(dialog->symbolCtrl())})
            if (!field && !wait->GetScreenRect().Intersects(w->GetScreenRect()))
                field = w;
        ASSERT_NE(field, nullptr);
        clickBesideTheWait(field, centre(field), wait);
        EXPECT_EQ(wxWindow::FindFocus(), field) << "the dialog took the click, and keeps the keyboard";
        shotThenCancel(dialog, wait, "prices_wait_in_front_of_transaction.png", [&] { return !dialog->pricesWait(); });
        EXPECT_TRUE(dialog->getPriceButton()->IsEnabled());
        dialogDone = true;
        TestSupport::pressButton(dialog, wxID_CANCEL);
    });
    QxTransactionDlg dialog(home, false);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(dialogDone);
    EXPECT_TRUE(answers.messages().empty());
}

// The commands of an open chart read its prices only once its new bars are
// in: after a failed download the chart shows the stored bars (and says
// so); Export then waits over the chart, and its Cancel runs nothing, not
// even when the bars come; the bars in, Double Top asks for nothing and
// opens its dialog at once. New Point and Figure Chart waits the same way
// and opens when the bars are in.
TEST_F(PricesWaitTest, ChartCommandsAndPointAndFigureWaitForTheNewBars)
{
    server.mode = wptest::PriceServer::Mode::Garbage;
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return home->IsShownOnScreen(); }, 5000));
    TestSupport::DialogAnswers answers;
    auto dialogsTitled = [&](const wxString& title) {
        return std::count_if(answers.seen().begin(), answers.seen().end(),
                             [&](const TestSupport::SeenDialog& d) { return d.title == title; });
    };
    QxChartFrame* frame = nullptr;
    QxChartView::createChartView(security, Qx::eDaily, Qx::ePriceCandles, nullptr,
                                 [&](QxChartView* view) { frame = view->getFrame(); }, home);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return frame != nullptr; }, 10000));
    ASSERT_EQ(answers.messages().size(), 1u) << "the failure is told";
    QxCalculator* calc = frame->getChartView()->getCalc();
    EXPECT_EQ(calc->prices(Qx::eDaily, false)->numBars(), 37u);

    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 3000;
    auto command = [](wxWindow* window, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
    command(frame, QxID_EXPORT_CHART);
    ASSERT_EQ(windowsOf<QxPricesWait>().size(), 1u);
    QxPricesWait* wait = windowsOf<QxPricesWait>().front();
    EXPECT_EQ(wait->blocked(), frame);
    TestSupport::pressButton(wait->cancelButton());
    ASSERT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxPricesWait>().empty(); }, 5000));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return security->lastTime() == daysAgo(0); }, 10000));
    ASSERT_TRUE(TestSupport::settle());
    EXPECT_EQ(dialogsTitled("Export Chart as Image"), 0) << "a cancelled wait runs nothing";
    EXPECT_EQ(calc->prices(Qx::eDaily, false)->numBars(), 41u) << "the chart has the new bars";

    const int requests = server.requestCount();
    command(frame, QxID_DOUBLE_TOP);
    EXPECT_TRUE(windowsOf<QxPricesWait>().empty());
    EXPECT_EQ(dialogsTitled("Double Top detection configuration"), 1) << "opened before the command returned";
    EXPECT_EQ(server.requestCount(), requests);

    wptest::MemSecurity* pnf = category->add("PNF", "Figures");
    for (int d = 40; d >= 2; --d)
        pnf->putQuote(wptest::MemSecurity::flatBar(daysAgo(d), 100 + d % 9));
    auto pnfFrames = [] { return windowsOf<QxPointAndFigureFrame>().size(); };
    EXPECT_EQ(runCommandChoosing(home, 30000, db.get(), pnf->id()), pnf->id());
    EXPECT_EQ(windowsOf<QxPricesWait>().size(), 1u);
    EXPECT_EQ(pnfFrames(), 0u) << "no chart before the bars";
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return pnfFrames() == 1u; }, 10000));
    EXPECT_EQ(pnf->lastTime(), daysAgo(0));
    EXPECT_EQ(answers.messages().size(), 1u);
}

// Under a window manager, the tester's wait stands in front of the window
// it blocks only: Change Database then stands above it, whole, and takes
// the user's click and keys (Escape closes the question, the download goes
// on). While the question is asked the bars come in and nothing opens over
// it: the report opens once the user keeps the database, and never when the
// user leaves it for another.
TEST_F(PricesWaitTest, UnderAWindowManagerChangeDatabaseStandsAboveTheTestersWaitAndNoReportOfALeftDatabaseOpens)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ASSERT_EQ(loader.loadPlugin(wxString(TestSupport::binDir()) + "/trddb.trdx"), eNoError);
    server.mode = wptest::PriceServer::Mode::Slow;
    server.slowMs = 4000;
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    ASSERT_TRUE(TestSupport::focusFrame(home));
    const std::string dir = TestSupport::makeTempDir("leave-while-waiting");
    auto reports = [] { return windowsOf<QxSimpleSystemTestReportView>().size(); };

    // The tester waits for the bars of its security; Change Database asks
    // meanwhile, and the user answers with answer.
    auto testThenChange = [&](QxSecurity* tested, const std::function<void(QxDataSelectorDlg*)>& answer) {
        {
            ModalScript user;
            user.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) { testLastMonth(d, tested); });
            EXPECT_TRUE(runSimpleSystemTest());
        }
        ASSERT_EQ(windowsOf<QxPricesWait>().size(), 1u);
        QxPricesWait* wait = windowsOf<QxPricesWait>().front();
        ASSERT_TRUE(TestSupport::waitUntilPlaced(wait));
        EXPECT_EQ(wait->blocked(), home);
        TestSupport::DialogAnswers answers;
        answers.when<QxDataSelectorDlg>(answer);
        wxCommandEvent command(wxEVT_MENU, 30006);
        command.SetEventObject(home);
        home->ProcessWindowEvent(command);
    };

    // Kept: the question stands above the wait, the user's click where the
    // wait is lands on the question, and Escape closes the question, not
    // the wait; the bars then come, and the report opens after the question.
    bool asked = false;
    testThenChange(security, [&](QxDataSelectorDlg* dialog) {
        asked = true;
        ASSERT_TRUE(TestSupport::waitUntilPlaced(dialog));
        QxPricesWait* wait = windowsOf<QxPricesWait>().front();
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return TestSupport::standsAbove(dialog, wait); }, 3000))
            << "the question is in front of the wait";
        const wxRect where = wait->GetScreenRect().Intersect(dialog->GetScreenRect());
        ASSERT_FALSE(where.IsEmpty()) << "the question lies over the wait";
        EXPECT_TRUE(TestSupport::saveScreenShot("change_database_over_the_testers_wait.png",
                                                dialog->GetScreenRect().Union(wait->GetScreenRect())));
        const wxPoint at = dialog->ScreenToClient(wxPoint(where.x + where.width / 2, where.y + where.height / 2));
        EXPECT_TRUE(TestSupport::clickAt(dialog, at));
        TestSupport::settle();
        wxWindow* focus = wxWindow::FindFocus();
        EXPECT_FALSE(focus && wxGetTopLevelParent(focus) == wait) << "the click did not land on the wait";
        // Return goes to the question (whose OK is off): the download goes
        // on, and its report comes below.
        EXPECT_TRUE(TestSupport::pressKeys({"Return"}));
        TestSupport::settle();
        // The bars come while the question is asked; nothing opens over it.
        EXPECT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxPricesWait>().empty(); }, 15000));
        TestSupport::pumpUntil([] { return false; }, 500);
        EXPECT_EQ(reports(), 0u) << "no report over the question";
        EXPECT_TRUE(TestSupport::pressKeys({"Escape"}));
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return reports() == 1u; }, 10000)) << "the report of the database kept";
    EXPECT_EQ(qxCurrentDatabase(), db.get());
    for (QxSimpleSystemTestReportView* report : windowsOf<QxSimpleSystemTestReportView>())
        report->Destroy();
    TestSupport::settle();

    // Left: the user opens another database while the bars come in, and
    // the report of the database left never opens.
    wptest::MemSecurity* other = category->add("SLOWER", "Slower still");
    for (int d = 40; d >= 4; --d)
        other->putQuote(wptest::MemSecurity::flatBar(daysAgo(d), 100));
    asked = false;
    testThenChange(other, [&](QxDataSelectorDlg* dialog) {
        asked = true;
        ASSERT_TRUE(TestSupport::waitUntilPlaced(dialog));
        EXPECT_TRUE(TestSupport::pumpUntil([] { return windowsOf<QxPricesWait>().empty(); }, 15000));
        TestSupport::pumpUntil([] { return false; }, 500);
        EXPECT_EQ(reports(), 0u);
        std::function<wxTextCtrl*(wxWindow*)> textIn = [&](wxWindow* w) -> wxTextCtrl* {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                    return text;
                if (wxTextCtrl* text = textIn(child))
                    return text;
            }
            return nullptr;
        };
        wxTextCtrl* location = textIn(dialog); // Location, the one text field
        ASSERT_NE(location, nullptr);
        auto* format = static_cast<wxChoice*>(
            dialog->FindWindow(wxWindow::FindWindowByLabel("Data &Format:", dialog)->GetNextSibling()->GetId()));
        ASSERT_NE(format, nullptr);
        QxDataReader* reader =
            QxDataReaderRepository::instance()->getObj(QxAtom(QxDataSelectorDlg::kDefaultReaderId));
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(format->SetStringSelection(reader->displayName()));
        wxCommandEvent chosen(wxEVT_CHOICE, format->GetId());
        chosen.SetEventObject(format);
        format->ProcessWindowEvent(chosen);
        location->SetValue(wxString::FromUTF8(dir + "/other.trddb"));
        TestSupport::pressButton(dialog, wxID_OK);
    });
    EXPECT_TRUE(asked);
    EXPECT_NE(qxCurrentDatabase(), db.get()) << "another database is the program's";
    TestSupport::pumpUntil([] { return false; }, 1500);
    EXPECT_EQ(reports(), 0u) << "no report of the database left";
}
