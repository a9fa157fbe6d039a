// The Portfolio & Watchlist window over many portfolios and a long
// watchlist: it shows at once with every name, takes the values in from idle
// time, sorts, follows new prices and then rests, its columns wide enough
// for every text and no work left waiting.
#include "core/QxIdleTaskQueue.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "securities/QxPortfolioView.h"
#include "core/trading/QxAlertMgr.h"

#include "support/FramesTestSupport.h"
#include "support/MemData.h"
#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSecurities = 1200; // each on the watchlist
constexpr int kPortfolios = 1500; // each holding one of the first 20 securities
constexpr int kHeld = 20;

std::string ticker(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", i);
    return text;
}

// Runs the loop, the idle-task queue with it, until done holds.
bool idleUntil(const std::function<bool()>& done, int ms = 60000)
{
    return TestSupport::pumpUntil(
        [&] {
            QxIdleTaskQueue::instance()->dispatch();
            return done();
        },
        ms);
}

std::vector<wxString> column(wxListCtrl* list, int c)
{
    std::vector<wxString> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, c));
    return texts;
}

} // namespace

TEST(PortfolioManyRows, ThousandsOfRowsShowAtOnceFillFromIdleTimeAndThenRest)
{
    framestest::ScopedDatabase scoped;
    QxAlertMgr::destroy();
    QxObjectSmartPtr<TestSupport::MemDatabase> db(new TestSupport::MemDatabase);
    TestSupport::MemCategory* nyse = db->add("US.NYSE.STOCK", "");
    std::vector<TestSupport::MemSecurity*> securities;
    for (int i = 0; i < kSecurities; ++i) {
        securities.push_back(nyse->add(ticker(i), "Security " + ticker(i)));
        securities.back()->put(20240102000000000LL, 100);
        securities.back()->put(20240103000000000LL, 100 + i % 7);
    }
    scoped.changeDatabase(QxObjectSmartPtr<QxDatabase>(db.get()));
    std::ostringstream portfolios;
    portfolios << "<portfolios>";
    double investment = 0, value = 0;
    for (int i = 0; i < kPortfolios; ++i) {
        const int held = i % kHeld;
        const int quantity = 1 + i % 9;
        portfolios << "<portfolio name=\"Portfolio " << 10000 + i << "\"><position security=\"|US.NYSE.STOCK|"
                   << ticker(held) << "\"><transaction price=\"90\" time=\"20240102000000000\" quantity=\""
                   << quantity << "\" load=\"0\"/></position></portfolio>";
        investment += 90.0 * quantity;
        value += (100 + held % 7) * double(quantity);
    }
    portfolios << "</portfolios>";
    sectest::writeFile(qxPortfoliosFilePath(), portfolios.str());
    std::ostringstream watchlists;
    watchlists << "<watchlists><watchlist name=\"Everything\">";
    for (int i = 0; i < kSecurities; ++i)
        watchlists << "<watchitem security=\"|US.NYSE.STOCK|" << ticker(i)
                   << "\" time=\"20240102000000000\" price=\"50\"/>";
    watchlists << "</watchlist></watchlists>";
    sectest::writeFile(qxWatchlistsFilePath(), watchlists.str());

    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    QxPortfolioView* view = frame->view();
    EXPECT_TRUE(view->filling()) << "more rows than are computed at once";
    ASSERT_TRUE(TestSupport::waitShown(frame));
    wxListCtrl* list = view->portfolioList();

    // Every name at once, sorted, CONSOLIDATED last; the values come in
    // from idle time.
    ASSERT_EQ(list->GetItemCount(), kPortfolios + 1);
    EXPECT_EQ(list->GetItemText(0), "Portfolio 10000");
    EXPECT_EQ(list->GetItemText(kPortfolios - 1), wxString::Format("Portfolio %d", 10000 + kPortfolios - 1));
    EXPECT_EQ(list->GetItemText(kPortfolios), "CONSOLIDATED");
    ASSERT_TRUE(idleUntil([&] { return !view->filling(); }));
    for (const wxString& text : column(list, 2))
        ASSERT_FALSE(text.empty()) << "every row has its value";
    EXPECT_EQ(list->GetItemText(kPortfolios, 1), qxFixedText(investment, 2));
    EXPECT_EQ(list->GetItemText(kPortfolios, 2), qxFixedText(value, 2));
    QxDetailsTree* consolidated = view->shownTree();
    ASSERT_EQ(consolidated, view->existingPortfolioTree(QxPortfolioView::kConsolidatedId));
    EXPECT_EQ(consolidated->topCount(), size_t(kHeld));
    EXPECT_EQ(consolidated->childCount(consolidated->findTop("|US.NYSE.STOCK|" + ticker(3))),
              size_t(kPortfolios / kHeld));

    // By %Gain, the largest last, CONSOLIDATED still after every row.
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.m_col = 3;
    click.SetEventObject(list);
    list->ProcessWindowEvent(click);
    const std::vector<wxString> gains = column(list, 3);
    for (size_t row = 1; row + 1 < gains.size(); ++row)
        ASSERT_LE(qxLeadingNumber(gains[row - 1]), qxLeadingNumber(gains[row])) << row;
    EXPECT_EQ(list->GetItemText(kPortfolios), "CONSOLIDATED");

    // The watchlist: a row per security, the values from idle time.
    sectest::selectRow(view->watchlistList(), 0);
    QxDetailsTree* everything = view->shownTree();
    ASSERT_TRUE(view->watchlistMode());
    EXPECT_EQ(everything->topCount(), size_t(kSecurities));
    ASSERT_TRUE(idleUntil([&] { return !view->filling(); }));
    for (QxDetailsItem row = everything->firstTop(); row.IsOk(); row = everything->nextSibling(row))
        ASSERT_FALSE(everything->text(row, 1).empty()) << everything->text(row, 0);
    const QxDetailsItem first = everything->findTop("|US.NYSE.STOCK|" + ticker(1));
    EXPECT_EQ(everything->text(first, 1), "101.0000");

    // New prices of a held security reach its watch row and the totals of
    // the portfolios that hold it.
    QxObjectSmartPtr<QxPriceHistory> bar(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    bar->insertOrReplaceQuote(TestSupport::MemSecurity::flatBar(20240104000000000LL, 111));
    ASSERT_EQ(securities[1]->saveHistory(bar.get()), 0);
    EXPECT_TRUE(idleUntil([&] { return everything->text(first, 1) == "111.0000"; }));
    const double newValue = value + (111 - 101) * [] {
        double held = 0;
        for (int i = 1; i < kPortfolios; i += kHeld)
            held += 1 + i % 9;
        return held;
    }();
    EXPECT_EQ(list->GetItemText(kPortfolios, 2), qxFixedText(newValue, 2));

    // At rest: every text fits its column, and no work is left waiting
    // (fitting the columns does not ask for another fit).
    ASSERT_TRUE(idleUntil([] { return QxIdleTaskQueue::instance()->isEmpty(); }, 20000));
    TestSupport::settle();
    QxIdleTaskQueue::instance()->dispatch();
    TestSupport::settle();
    EXPECT_TRUE(QxIdleTaskQueue::instance()->isEmpty());
    for (wxListCtrl* control : {list, static_cast<wxListCtrl*>(everything)})
        for (int c = 1; c < control->GetColumnCount(); ++c) {
            int widest = 0;
            for (long row = 0; row < control->GetItemCount(); ++row)
                widest = std::max(widest, control->GetTextExtent(control->GetItemText(row, c)).x);
            EXPECT_GE(control->GetColumnWidth(c), widest + 8) << "column " << c;
        }
    EXPECT_TRUE(framestest::saveWindowShot(frame, "portfolio_many_rows.png"));

    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    QxIdleTaskQueue::instance()->clear();
    scoped.changeDatabase(QxObjectSmartPtr<QxDatabase>());
}
