// The Portfolio & Watchlist frame as the user meets it: opened from the menu
// over files written here, its lists and trees, prices downloaded from a
// server on 127.0.0.1, sorting, the sash, a chart on a double click, and the
// files written back when it closes.
#include "app/QxCommonFrame.h"
#include "core/QxIdleTaskQueue.h"
#include "app/QxPluginLoader.h"
#include "chartframe/QxChartFrame.h"
#include "core/QxDataProvider.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxErrorCode.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "securities/QxPortfolioView.h"
#include "core/trading/QxAlertMgr.h"

#include "support/WebProviderTestSupport.h"
#include "support/DialogAnswers.h"
#include "support/FramesTestSupport.h"
#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using sectest::readFile;
using sectest::writeFile;

using TestSupport::loopUntil;
using wptest::daysAgo;

// Ten stored bars closing at 100, the last one 4 days ago.
void seed(wptest::MemSecurity* s)
{
    for (int k = 13; k >= 4; --k) {
        QxQuote q;
        q.securityType = Qx::eStock;
        q.time = daysAgo(k);
        q.open = q.high = q.low = q.close = 100;
        q.volume = 10;
        s->putQuote(q);
    }
}

std::string transaction(double price, int64_t time, double quantity)
{
    std::ostringstream text;
    text << "<transaction price=\"" << price << "\" time=\"" << time << "\" quantity=\"" << quantity
         << "\" load=\"0\"/>";
    return text.str();
}

std::vector<wxString> listColumn(wxListCtrl* list, int column)
{
    std::vector<wxString> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, column));
    return texts;
}

// The top rows, in the order the tree shows them.
std::vector<wxString> topRows(QxDetailsTree* tree, unsigned column = 0)
{
    std::vector<wxString> texts;
    for (QxDetailsItem row = tree->firstTop(); row.IsOk(); row = tree->nextSibling(row))
        texts.push_back(tree->text(row, column));
    return texts;
}

QxDetailsItem topRow(QxDetailsTree* tree, const wxString& name)
{
    for (QxDetailsItem row = tree->firstTop(); row.IsOk(); row = tree->nextSibling(row))
        if (tree->text(row, 0) == name)
            return row;
    return QxDetailsItem();
}

std::vector<wxString> childRows(QxDetailsTree* tree, QxDetailsItem row, unsigned column)
{
    std::vector<wxString> texts;
    for (QxDetailsItem child = tree->firstChild(row); child.IsOk(); child = tree->nextSibling(child))
        texts.push_back(tree->text(child, column));
    return texts;
}

void sendMouse(wxWindow* window, wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = type != wxEVT_LEFT_UP;
    window->ProcessWindowEvent(event);
}

int openChartFrames()
{
    int n = 0;
    for (wxWindow* w : wxTopLevelWindows)
        n += dynamic_cast<QxChartFrame*>(w) && !w->IsBeingDeleted();
    return n;
}

} // namespace

TEST(PortfolioView, TheUserOpensTheManagerWatchesPricesArriveAndTheFilesAreWrittenBack)
{
    framestest::ScopedApplication scoped;
    QxAlertMgr::destroy();
    wptest::ScopedPriceService server;
    ASSERT_TRUE(server.started());
    server.mode = wptest::PriceServer::Mode::Error500;
    // No message box comes up for the failed updates of the window.
    auto boxes = std::make_unique<TestSupport::DialogAnswers>();
    {
        QxPluginLoader loader;
        for (const char* name : {"tickpuller", "barfetcher"})
            ASSERT_EQ(loader.loadPlugin(wxString(TestSupport::binDir()) + "/" + name + ".trdx"), eNoError) << name;
        QxObjectSmartPtr<wptest::MemDatabase> db(new wptest::MemDatabase);
        wptest::MemCategory* nyse = db->add("US.NYSE.STOCK", "Yahoo!");
        wptest::MemSecurity* aaa = nyse->add("AAA", "Alpha Corp");
        wptest::MemSecurity* bbb = nyse->add("BBB", "Beta Inc");
        seed(aaa);
        seed(bbb);
        scoped.app().changeDatabase(QxObjectSmartPtr<QxDatabase>(db.get()));

        const std::string aaaKey = "Yahoo!|US.NYSE.STOCK|AAA";
        const std::string gone = "<position security=\"Yahoo!|US.NYSE.STOCK|GONE\">" +
                                 transaction(1, daysAgo(30), 7) + "</position>";
        writeFile(qxPortfoliosFilePath(),
                  "<portfolios>"
                  "<portfolio name=\"Income\"><position security=\"" + aaaKey + "\">" +
                      transaction(90, daysAgo(20), 5) + "</position>" + gone + "</portfolio>"
                  "<portfolio name=\"Growth\"><position security=\"" + aaaKey + "\">" +
                      transaction(10, daysAgo(40), 100) + transaction(12, daysAgo(35), 50) +
                      transaction(15, daysAgo(30), -120) + "</position>"
                  "<position security=\"Yahoo!|US.NYSE.STOCK|BBB\">" + transaction(20, daysAgo(40), 10) +
                      "</position></portfolio>"
                  "</portfolios>");
        writeFile(qxWatchlistsFilePath(),
                  "<watchlists><watchlist name=\"Tech\"><watchitem security=\"" + aaaKey + "\" time=\"" +
                      std::to_string(daysAgo(50)) + "\" price=\"50\"/></watchlist></watchlists>");

        // The menu command opens the one frame, however often it is given.
        auto* home = new QxCommonFrame(nullptr, wxID_ANY, "home");
        for (int twice = 0; twice < 2; ++twice) {
            wxCommandEvent command(wxEVT_MENU, 30001);
            command.SetEventObject(home);
            home->ProcessWindowEvent(command);
        }
        QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::instance();
        ASSERT_NE(frame, nullptr);
        int frames = 0;
        for (wxWindow* w : wxTopLevelWindows)
            frames += dynamic_cast<QxPortfolioManagerFrame*>(w) && !w->IsBeingDeleted();
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(frame->GetTitle(), "Corvane Trendoria 2014 [Portfolio & Watchlist]");
        ASSERT_TRUE(TestSupport::waitShown(frame));
        QxPortfolioView* view = frame->view();
        wxListCtrl* portfolios = view->portfolioList();

        // Lists by name, CONSOLIDATED last and current.
        EXPECT_EQ(listColumn(portfolios, 0), (std::vector<wxString>{"Growth", "Income", "CONSOLIDATED"}));
        EXPECT_EQ(listColumn(view->watchlistList(), 0), (std::vector<wxString>{"Tech"}));
        EXPECT_EQ(view->currentPortfolioId(), QxPortfolioView::kConsolidatedId);
        EXPECT_FALSE(view->watchlistMode());
        EXPECT_EQ(QxAlertMgr::get()->numAlertReactors(), 1u) << "the view follows the alert manager";

        // CONSOLIDATED holds both portfolios: of AAA, 30 left of the second
        // Growth buy and Income's 5; closes of 100 stored.
        QxDetailsTree* consolidated = view->shownTree();
        ASSERT_EQ(consolidated, view->existingPortfolioTree(QxPortfolioView::kConsolidatedId));
        EXPECT_EQ(topRows(consolidated), (std::vector<wxString>{"Alpha Corp", "Beta Inc"}));
        const QxDetailsItem alpha = topRow(consolidated, "Alpha Corp");
        EXPECT_EQ(consolidated->text(alpha, 5), "35.0000");
        EXPECT_EQ(consolidated->text(alpha, 6), "810.00");
        EXPECT_EQ(childRows(consolidated, alpha, 5), (std::vector<wxString>{"30.0000", "5.0000"}));
        EXPECT_EQ(childRows(consolidated, alpha, 0),
                  (std::vector<wxString>{"    " + formatTimestamp(daysAgo(35), "%x"),
                                         "    " + formatTimestamp(daysAgo(20), "%x")}));
        EXPECT_EQ(consolidated->text(alpha, 1), "100.0000");
        EXPECT_EQ(listColumn(portfolios, 1), (std::vector<wxString>{"560.00", "450.00", "1010.00"}));
        EXPECT_EQ(listColumn(portfolios, 2), (std::vector<wxString>{"4000.00", "500.00", "4500.00"}));
        consolidated->expand(alpha);

        // The other portfolios' and the watchlist's trees, made as they are shown.
        sectest::selectRow(portfolios, 1);
        QxDetailsTree* income = view->existingPortfolioTree(view->currentPortfolioId());
        ASSERT_NE(income, nullptr);
        EXPECT_EQ(view->portfolio(view->currentPortfolioId())->name(), "Income");
        EXPECT_EQ(view->shownTree(), income);
        sectest::selectRow(view->watchlistList(), 0);
        EXPECT_TRUE(view->watchlistMode());
        QxDetailsTree* tech = view->shownTree();
        ASSERT_EQ(tech, view->existingWatchlistTree(view->currentWatchlistId()));
        EXPECT_EQ(topRows(tech, 5), (std::vector<wxString>{"50.0000"}));
        EXPECT_EQ(topRows(tech, 6), (std::vector<wxString>{"50.0000"}));
        // With the focus in the details, the list whose details show keeps
        // its row shown as chosen without a selection, and the other shows
        // none chosen; back in a list, its selection returns.
        tech->SetFocus();
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return sectest::focused(tech); }));
        TestSupport::settle();
        EXPECT_EQ(view->watchlistList()->GetSelectedItemCount(), 0);
        EXPECT_EQ(view->watchlistList()->GetItemBackgroundColour(0),
                  wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        for (long row = 0; row < portfolios->GetItemCount(); ++row)
            EXPECT_NE(portfolios->GetItemBackgroundColour(row), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        EXPECT_EQ(view->shownTree(), tech);
        portfolios->SetFocus();
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return wxWindow::FindFocus() == portfolios; }));
        TestSupport::settle();
        EXPECT_FALSE(view->watchlistMode());
        EXPECT_EQ(portfolios->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
        EXPECT_EQ(view->shownTree(), income);
        EXPECT_EQ(view->watchlistList()->GetSelectedItemCount(), 0) << "only what shows looks chosen";
        EXPECT_NE(view->watchlistList()->GetItemBackgroundColour(0),
                  wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        // A click into the empty part of the list leaves the row selected.
        portfolios->SetItemState(1, 0, wxLIST_STATE_SELECTED);
        TestSupport::settle();
        QxIdleTaskQueue::instance()->dispatch();
        EXPECT_EQ(portfolios->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
        sectest::selectRow(portfolios, 0);
        EXPECT_FALSE(view->watchlistMode());
        QxDetailsTree* growth = view->shownTree();
        ASSERT_NE(growth, income);
        const QxDetailsItem growthAlpha = topRow(growth, "Alpha Corp");
        EXPECT_EQ(childRows(growth, growthAlpha, 5), (std::vector<wxString>{"100.0000", "30.0000", "-120.0000"}))
            << "every transaction, the sale too; the open lot with what is open of it";
        EXPECT_EQ(childRows(growth, growthAlpha, 4), (std::vector<wxString>{"10.0000", "12.0000", "15.0000"}));
        EXPECT_EQ(childRows(growth, growthAlpha, 6), (std::vector<wxString>{"", "360.00", ""}));

        // A sort of one portfolio tree carries over to the others: a click
        // on Value's header, smallest first, puts Beta (1000) before Alpha
        // everywhere.
        EXPECT_EQ(topRows(consolidated), (std::vector<wxString>{"Alpha Corp", "Beta Inc"}));
        wxListEvent click(wxEVT_LIST_COL_CLICK, growth->GetId());
        click.m_col = 7;
        click.SetEventObject(growth);
        growth->ProcessWindowEvent(click);
        TestSupport::settle();
        EXPECT_EQ(topRows(growth, 7), (std::vector<wxString>{"1000.00", "3000.00"}));
        unsigned column = 0;
        bool ascending = false;
        income->getSortColumn(&column, &ascending);
        EXPECT_EQ(column, 7u);
        EXPECT_TRUE(ascending);

        // The server answers now: AAA's new bars reach every tree that holds
        // it, and the list totals with them.
        // The failed background downloads of the opening are over.
        auto downloading = [&] {
            QxDataProvider* provider = QxDataProviderRepository::instance()->providerOf(aaa);
            return provider && (provider->isUpdating(aaa) || provider->isUpdating(bbb));
        };
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return !downloading(); }));
        TestSupport::settle();
        EXPECT_EQ(consolidated->text(alpha, 1), "100.0000");
        // They are told in the window's status bar: the one that failed
        // last, and how many more.
        const wxString refused = ": the service refused the request (HTTP status 500).";
        const wxString more = " 1 more security could not be updated either.";
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return frame->downloadFailureLine().EndsWith(more); }))
            << frame->downloadFailureLine();
        wxStatusBar* status = frame->GetStatusBar();
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->IsShown());
        EXPECT_EQ(status->GetStatusText(), frame->downloadFailureLine());
        EXPECT_TRUE(frame->downloadFailureLine() == "Trendoria could not get the prices of AAA" + refused + more ||
                    frame->downloadFailureLine() == "Trendoria could not get the prices of BBB" + refused + more)
            << frame->downloadFailureLine();
        EXPECT_TRUE(boxes->seen().empty()) << boxes->seen().front().message;
        boxes.reset();
        server.mode = wptest::PriceServer::Mode::Normal;
        aaa->updateFromProvider(true);
        const wxString lastClose = qxFixedText(wptest::serverClose(wxDateTime::Today()), 4);
        EXPECT_TRUE(loopUntil([&] { return consolidated->text(alpha, 1) == lastClose; }, 15))
            << "CONSOLIDATED shows " << consolidated->text(alpha, 1);
        for (QxDetailsTree* tree : {growth, income, tech})
            EXPECT_EQ(tree->text(topRow(tree, "Alpha Corp"), 1), lastClose);
        EXPECT_EQ(childRows(consolidated, alpha, 1), (std::vector<wxString>{lastClose, lastClose}));
        EXPECT_EQ(consolidated->text(topRow(consolidated, "Beta Inc"), 1), "100.0000") << "BBB got nothing new";
        // AAA is up to date: what is left to tell is BBB's failure.
        EXPECT_TRUE(TestSupport::pumpUntil(
            [&] { return frame->downloadFailureLine() == "Trendoria could not get the prices of BBB" + refused; }))
            << frame->downloadFailureLine();
        EXPECT_EQ(status->GetStatusText(), frame->downloadFailureLine());
        const double close = wptest::serverClose(wxDateTime::Today());
        EXPECT_EQ(listColumn(portfolios, 2),
                  (std::vector<wxString>{qxFixedText(close * 30 + 100.0 * 10, 2), qxFixedText(close * 5, 2),
                                         qxFixedText(close * 35 + 100.0 * 10, 2)}));

        // Columns fit the tree at idle time, once the new size has reached
        // it: what a wider frame gives goes to the columns, the first one
        // taking two shares.
        auto widths = [growth] {
            std::vector<int> w;
            for (int c = 0; c < growth->GetColumnCount(); ++c)
                w.push_back(growth->GetColumnWidth(c));
            return w;
        };
        const std::vector<int> before = widths();
        const int clientBefore = growth->GetClientSize().x;
        frame->SetSize(frame->GetSize() + wxSize(220, 0));
        // The tree may take its new width in more than one step: the columns
        // have fitted once they fill it.
        auto total = [&] {
            int sum = 0;
            for (int w : widths())
                sum += w;
            return sum;
        };
        EXPECT_TRUE(loopUntil(
            [&] {
                QxIdleTaskQueue::instance()->dispatch();
                const int client = growth->GetClientSize().x;
                return client > clientBefore && widths() != before && std::abs(total() - client) <= 10;
            },
            10))
            << growth->GetClientSize().x << " after " << clientBefore << ", columns " << total();
        const std::vector<int> after = widths();
        for (size_t c = 0; c < after.size(); ++c)
            EXPECT_GE(after[c], before[c]) << "column " << c;
        EXPECT_NEAR(total(), growth->GetClientSize().x, 10) << "the columns fill the tree";
        EXPECT_NEAR(after[0] - before[0], 2 * (after[1] - before[1]), 2) << "two shares for the name";

        // The sash: the cursor changes over the gap, and a drag widens the lists.
        const wxRect gap = view->sashRect();
        const int mid = gap.x + gap.width / 2;
        const int listWidth = portfolios->GetSize().x;
        sendMouse(view, wxEVT_MOTION, mid, gap.y + 100);
        EXPECT_EQ(view->currentCursor(), QxCursorIds::eCursorSizeWE);
        sendMouse(view, wxEVT_LEFT_DOWN, mid, gap.y + 100);
        EXPECT_TRUE(view->sashDragging());
        EXPECT_TRUE(view->HasCapture());
        sendMouse(view, wxEVT_MOTION, mid + 60, gap.y + 100);
        sendMouse(view, wxEVT_LEFT_UP, mid + 60, gap.y + 100);
        EXPECT_FALSE(view->sashDragging());
        EXPECT_FALSE(view->HasCapture());
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return portfolios->GetSize().x == listWidth + 60; }))
            << portfolios->GetSize().x << " after " << listWidth;
        sendMouse(view, wxEVT_LEAVE_WINDOW, 0, 0);
        EXPECT_EQ(view->currentCursor(), QxCursorIds::eCursorDefault);

        // The screenshot, with CONSOLIDATED shown and Alpha open.
        sectest::selectRow(portfolios, 2);
        ASSERT_EQ(view->shownTree(), consolidated);
        TestSupport::settle();
        EXPECT_EQ(topRows(consolidated, 0), (std::vector<wxString>{"Beta Inc", "Alpha Corp"}))
            << "sorted by Value, as Growth was";
        QxIdleTaskQueue::instance()->dispatch(); // the columns fit the tree now shown
        EXPECT_TRUE(framestest::saveWindowShot(frame, "portfolio_manager.png"));

        // A double click on a lot row opens a chart of its security.
        consolidated->select(consolidated->firstChild(alpha));
        EXPECT_EQ(view->selectedSecurity(), aaa);
        const int charts = openChartFrames();
        view->openChartOfSelection();
        EXPECT_EQ(openChartFrames(), charts + 1);
        EXPECT_TRUE(TestSupport::destroyWindows([](wxWindow* w) { return dynamic_cast<QxChartFrame*>(w) != nullptr; }));

        // BBB's bars come too: nothing is left to tell, and the status bar goes.
        bbb->updateFromProvider(true);
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return frame->downloadFailureLine().empty(); }))
            << frame->downloadFailureLine();
        EXPECT_FALSE(status->IsShown());

        // Closing writes both files: what was read, the unresolved position
        // included, comes back.
        EXPECT_TRUE(TestSupport::destroyAndWait(frame));
        EXPECT_EQ(QxPortfolioManagerFrame::instance(), nullptr);
        const std::string written = readFile(qxPortfoliosFilePath());
        EXPECT_NE(written.find("name=\"Growth\""), std::string::npos) << written;
        EXPECT_NE(written.find("name=\"Income\""), std::string::npos) << written;
        EXPECT_EQ(written.find("CONSOLIDATED"), std::string::npos) << written;
        EXPECT_NE(written.find("Yahoo!|US.NYSE.STOCK|GONE"), std::string::npos) << written;
        EXPECT_NE(readFile(qxWatchlistsFilePath()).find("name=\"Tech\""), std::string::npos);
        EXPECT_EQ(QxAlertMgr::get()->numAlertReactors(), 0u);

        EXPECT_TRUE(TestSupport::destroyAndWait(home));
        QxAlertMgr::destroy();
        QxIdleTaskQueue::instance()->clear();
        scoped.app().changeDatabase(QxObjectSmartPtr<QxDatabase>());
        QxDataProviderRepository::instance()->windupAll();
        db.reset();
        loader.exitPlugins();
    }
}
