// A price service that answers slowly holds no window: the system tester,
// the quote editor and the transaction dialog wait for a security's new bars
// beside the program, which keeps taking the user's clicks, show that they
// wait, let the user stop waiting, and go on with the bars once they are in.
#include "app/QxGatewayFrame.h"
#include "app/QxPluginLoader.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxPriceHistory.h"
#include "core/platform/QxServiceAddress.h"
#include "securities/DlgPriceHistory.h"
#include "securities/QxTransactionDlg.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"
#include "core/trading/QxTradingSystem.h"
#include "ui/QxPricesWait.h"

#include "support/FramesTestSupport.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WebProviderTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <cstdio>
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
    EXPECT_TRUE(inside) << "covered";
    return inside ? framestest::clickToHandlerMs(target, target->ScreenToClient(at)) : -1.0;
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

    // The bound the issue asks for, generous for a loaded machine: a click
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
    auto done = [&](bool r) {
        ++ran;
        ready += r ? 1 : 0;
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
