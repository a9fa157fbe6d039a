// Files too large to read in a moment are read behind the open Portfolio &
// Watchlist window: the window is on the screen and answers (a command of
// the Data menu is handled) while the read goes on, says how far it is once
// it has taken half a second, takes no command on a book not yet there, and
// then shows everything the files hold, losing nothing of them.
#include "app/FBCommonFrame.h"
#include "core/QxIdleTaskQueue.h"
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "core/trading/QxAlertMgr.h"
#include "securities/QxDatabaseInfoDlg.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "securities/QxPortfolioView.h"

#include "support/DialogAnswers.h"
#include "support/FramesTestSupport.h"
#include "support/MemData.h"
#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

namespace {

constexpr int kSecurities = 300; // each on the watchlist
constexpr int kPortfolios = 60;  // each holding one of the first 10 securities
constexpr int kHeld = 10;
const char* const kElsewhere = "Yahoo!|US.NYSE.STOCK|ELSEWHERE";

std::string ticker(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", i);
    return text;
}

bool toolOn(wxToolBar* tools, int id)
{
    tools->UpdateWindowUI();
    return tools->GetToolEnabled(id);
}

std::string readFile(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Back to reading every file at once when the test ends.
struct BackgroundReads {
    explicit BackgroundReads(std::shared_future<void> held)
    {
        QxPortfolioView::setBackgroundReadFrom(1);
        QxPortfolioView::setBeforeBackgroundRead([held] { held.wait(); });
    }
    ~BackgroundReads()
    {
        QxPortfolioView::setBackgroundReadFrom(512 * 1024);
        QxPortfolioView::setBeforeBackgroundRead(nullptr);
    }
};

} // namespace

TEST(PortfolioLongRead, TheWindowAnswersAndSaysHowFarItIsWhileTheFilesAreRead)
{
    framestest::ScopedDatabase scoped;
    QxAlertMgr::destroy();
    QxObjectSmartPtr<TestSupport::MemDatabase> db(new TestSupport::MemDatabase);
    TestSupport::MemCategory* nyse = db->add("US.NYSE.STOCK", "");
    for (int i = 0; i < kSecurities; ++i) {
        TestSupport::MemSecurity* security = nyse->add(ticker(i), "Security " + ticker(i));
        security->put(20240102000000000LL, 100);
        security->put(20240103000000000LL, 100 + i % 7);
    }
    scoped.changeDatabase(QxObjectSmartPtr<QxDatabase>(db.get()));
    std::ostringstream portfolios;
    portfolios << "<portfolios>";
    double investment = 0;
    for (int i = 0; i < kPortfolios; ++i) {
        const int quantity = 1 + i % 9;
        portfolios << "<portfolio name=\"Portfolio " << 100 + i << "\"><position security=\"|US.NYSE.STOCK|"
                   << ticker(i % kHeld) << "\"><transaction price=\"90\" time=\"20240102000000000\" quantity=\""
                   << quantity << "\" load=\"0\"/></position></portfolio>";
        investment += 90.0 * quantity;
    }
    portfolios << "</portfolios>";
    sectest::writeFile(qxPortfoliosFilePath(), portfolios.str());
    // One item of a security of another database: kept through the read.
    std::ostringstream watchlists;
    watchlists << "<watchlists><watchlist name=\"Everything\"><watchitem security=\"" << kElsewhere
               << "\" time=\"20240102000000000\" price=\"7\"/>";
    for (int i = 0; i < kSecurities; ++i)
        watchlists << "<watchitem security=\"|US.NYSE.STOCK|" << ticker(i)
                   << "\" time=\"20240102000000000\" price=\"50\"/>";
    watchlists << "</watchlist></watchlists>";
    sectest::writeFile(qxWatchlistsFilePath(), watchlists.str());

    std::promise<void> release;
    BackgroundReads reads(release.get_future().share());
    TestSupport::DialogAnswers answers;
    bool infoShown = false;
    answers.each<QxDatabaseInfoDlg>([&](QxDatabaseInfoDlg* info) {
        infoShown = true;
        info->EndModal(wxID_OK);
    });

    // The window is up while the read is held: nothing listed, no command.
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    QxPortfolioView* view = frame->view();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    EXPECT_TRUE(view->loading());
    EXPECT_EQ(view->portfolioList()->GetItemCount(), 1) << "CONSOLIDATED alone";
    EXPECT_EQ(view->watchlistList()->GetItemCount(), 0);
    EXPECT_FALSE(toolOn(view->portfolioToolBar(), FBPortfolioMgrPanel::ID_ADD_PORTFOLIO));
    EXPECT_FALSE(toolOn(view->watchlistToolBar(), FBPortfolioMgrPanel::ID_ADD_WATCHLIST));
    view->addPortfolio();
    EXPECT_TRUE(view->book().portfolios().empty()) << "a command waits for the book";

    // Past half a second the status bar says what goes on.
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(TestSupport::pumpUntil(
        [&] { return status->IsShown() && status->GetStatusText() == "Reading the portfolios and watchlists..."; }))
        << status->GetStatusText();

    // A command of the Data menu is handled meanwhile.
    frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, QxID_DATABASE_INFO));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return infoShown; }));
    EXPECT_TRUE(view->loading());

    // The read ends: everything is listed, the status bar goes.
    release.set_value();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return !view->loading(); }, 60000));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !status->IsShown(); }));
    wxListCtrl* list = view->portfolioList();
    ASSERT_EQ(list->GetItemCount(), kPortfolios + 1);
    EXPECT_EQ(list->GetItemText(0), "Portfolio 100");
    EXPECT_EQ(list->GetItemText(kPortfolios), "CONSOLIDATED");
    ASSERT_EQ(view->watchlistList()->GetItemCount(), 1);
    EXPECT_EQ(view->watchlistList()->GetItemText(0), "Everything");
    ASSERT_TRUE(TestSupport::pumpUntil(
        [&] {
            QxIdleTaskQueue::instance()->dispatch();
            return !view->filling();
        },
        60000));
    EXPECT_EQ(list->GetItemText(kPortfolios, 1), qxFixedText(investment, 2));
    QxDetailsTree* consolidated = view->shownTree();
    ASSERT_EQ(consolidated, view->existingPortfolioTree(QxPortfolioView::kConsolidatedId));
    EXPECT_EQ(consolidated->topCount(), size_t(kHeld)) << "the securities were found after the read";
    EXPECT_TRUE(toolOn(view->portfolioToolBar(), FBPortfolioMgrPanel::ID_ADD_PORTFOLIO));

    // The watchlist shows every item of this database; a change writes the
    // file with the item of the other one still in it.
    sectest::selectRow(view->watchlistList(), 0);
    QxDetailsTree* everything = view->shownTree();
    ASSERT_TRUE(view->watchlistMode());
    EXPECT_EQ(everything->topCount(), size_t(kSecurities));
    TestSupport::MemSecurity* extra = nyse->add("EXTRA", "Extra");
    view->setWatchItem(extra, 20240103000000000LL, 12);
    EXPECT_EQ(everything->topCount(), size_t(kSecurities + 1));
    const std::string written = readFile(qxWatchlistsFilePath());
    EXPECT_NE(written.find(kElsewhere), std::string::npos) << "nothing of the file is lost";
    EXPECT_NE(written.find("|US.NYSE.STOCK|EXTRA"), std::string::npos);

    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    QxIdleTaskQueue::instance()->clear();
    scoped.changeDatabase(QxObjectSmartPtr<QxDatabase>());
}
