// The idea finder's dialog as a user meets it, and the private copies its
// worker computes with.
#include "support/TradingFakes.h"

#include "app/QxGatewayFrame.h"
#include "core/QxCalcCache.h"
#include "core/QxPriceHistory.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "core/trading/QxIdeaScan.h"
#include "core/trading/QxSignal.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "trading/QxStockIdeaFinderDlg.h"
#include "core/QxDataReader.h"
#include "core/QxUserNotice.h"
#include "securities/QxSecurityListCtrl.h"
#include "securities/QxSymbolSelectionDlg.h"

#include "support/WebProviderTestSupport.h"
#include "support/DialogsLookedAt.h"
#include "support/FramesTestSupport.h"
#include "support/RealInput.h"
#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"
#include "support/ToolkitDesktop.h"
#include "ui/QxMessages.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <fstream>

using framestest::DialogCatcher;
using tradingtest::closeId;
using tradingtest::closeMean;
using tradingtest::makeCondition;

namespace {

// The copy evaluates as the original does over the shared cache, yet shares
// no signal, condition or indicator with it, and reaches no cache entry.
TEST(IdeaScanPrivateCopy, EvaluatesLikeTheOriginalAndSharesNothing)
{
    // The closes rise, fall and rise again, so they cross a short mean of themselves in both
    // directions, and some bars give a signal for the scan to find.
    const std::vector<double> closes = {10, 11, 12, 11, 10, 9, 10, 12, 14, 13, 12, 11, 12, 13};
    tradingtest::FakeMarket market(closes);

    // The mean is held as a series id whose indicator the copy must clone, not share.
    const QxSeriesId mean = closeMean(3);
    QxObjectSmartPtr<QxSignal> up(new QxSignal());
    up->addCondition(makeCondition("CrossOverUp", closeId(), mean).get());
    QxObjectSmartPtr<QxSignal> down(new QxSignal());
    down->addCondition(makeCondition("CrossOverDown", closeId(), mean).get());
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem());
    system->setLongEntrySignal(up.get());
    // One signal object in two slots, to see that the copy keeps that aliasing instead of cloning
    // the signal twice.
    system->setShortExitSignal(up.get()); // one signal in two slots
    system->setLongExitSignal(down.get());

    QxObjectSmartPtr<QxTradingSystem> copy = privateSystemCopy(*system);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), system->getType());
    // The copy has a signal object of its own, but its long entry and short exit are still one
    // object, and the empty short entry slot stays empty.
    EXPECT_NE(copy->getLongEntrySignal(), up.get());
    EXPECT_EQ(copy->getLongEntrySignal(), copy->getShortExitSignal());
    EXPECT_EQ(copy->getShortEntrySignal(), nullptr);
    const QxCondition* original = up->getConditionAt(0);
    const QxCondition* own = copy->getLongEntrySignal()->getConditionAt(0);
    ASSERT_TRUE(own);
    EXPECT_NE(own, original);
    // The indicator is compared by identity and by isEquivalent: a new object with the same
    // settings as the original mean.
    ASSERT_TRUE(own->getSecondSeries().indicator());
    EXPECT_NE(own->getSecondSeries().indicator(), mean.indicator());
    EXPECT_TRUE(own->getSecondSeries().indicator()->isEquivalent(mean.indicator()));
    // The conditions of both signals use the same mean, so the copy maps that one indicator to one
    // clone, not one per condition.
    EXPECT_EQ(own->getSecondSeries().indicator(),
              copy->getLongExitSignal()->getConditionAt(0)->getSecondSeries().indicator())
        << "one clone per indicator";

    // The scan works on a clone of the prices that market.calc() holds, not on the calculator's
    // own history.
    QxObjectSmartPtr<QxPriceHistory> history(market.calc()->prices(false)->clone());
    // The cache count before the scan; an entry the scan added would show as a larger size
    // afterwards.
    const size_t cached = QxCalcCache::size();
    // 15 sets the four bits 1, 2, 4 and 8 that lookFor gives the long entry, long exit, short
    // entry and short exit boxes, so every signal is asked for; the bounds 0 and INT64_MAX are as
    // wide as the type allows.
    const std::vector<QxIdeaHit> hits =
        evaluateIdeaScan(*copy, 15, runBarsOfDates(history.get(), Qx::eDaily, 0, INT64_MAX));
    EXPECT_EQ(QxCalcCache::size(), cached) << "no cache entry of its own";
    std::vector<QxIdeaHit> expected;
    // The expectation comes from the original system, evaluated bar by bar over the shared
    // calculator, keeping only bars whose mask is non-zero, as the hits do.
    for (unsigned bar = 0; bar < closes.size(); ++bar)
        if (const unsigned mask = system->evaluate(15, market.calc(), bar))
            expected.push_back({bar, mask});
    // With no signalling bar the comparison below would pass on two empty lists.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(hits.size(), expected.size());
    // Hits must agree in order as well as in count, bar and mask alike.
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].bar, expected[i].bar);
        EXPECT_EQ(hits[i].mask, expected[i].mask);
    }

    // A calculator of its own knows only its history's period.
    QxObjectSmartPtr<QxCalculator> calculator(new QxCalculator(history.get()));
    // A calculator built on one history answers for that history's period only: daily gives back
    // the same object, weekly gives none.
    EXPECT_EQ(calculator->prices(Qx::eDaily, false), history.get());
    EXPECT_EQ(calculator->prices(Qx::eWeekly, false), nullptr);
    QxSeries close;
    // The close read through it holds the history's own close values.
    ASSERT_EQ(calculator->getDataSeries(closeId(), close), eNoError);
    EXPECT_EQ(close.values, history->close());
    // Only price data is served: even a constant, which needs no prices, is refused with
    // eInvalidSeriesId.
    EXPECT_EQ(calculator->getDataSeries(QxSeriesId::constant(1), close), eInvalidSeriesId);
}

// Funds have no close: the report's price columns show the net asset value.
TEST(IdeaScanPrices, FundsShowTheNetAssetValueOthersTheClose)
{
    // Stocks, futures and funds each get a two-bar daily history with only bar 1 set, in the
    // column that type keeps.
    for (Qx::QxSecurityType type : {Qx::eStock, Qx::eFuture, Qx::eFund}) {
        QxObjectSmartPtr<QxPriceHistory> h(new QxPriceHistory(type, Qx::eDaily));
        h->resize(2);
        // Each type keeps only its own columns.
        (type == Qx::eFund ? h->nav() : h->close())[1] = type == Qx::eFund ? 34 : 12;
        // A fund must be read from its nav (34), the others from the close (12); the two numbers
        // differ so the check shows which column was read.
        EXPECT_EQ(ideaScanPrices(*h)[1], type == Qx::eFund ? 34 : 12) << type;
    }
}

// Every descendant of type T, depth first in child order, unlike childOf, which looks at direct
// children only; the order of the fixture's boxes comes from this walk.
template <class T>
std::vector<T*> childrenOf(wxWindow* window)
{
    std::vector<T*> out;
    // std::function lets the lambda call itself; it holds both out and itself by reference, so it
    // must not outlive this call.
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (auto* t = dynamic_cast<T*>(child))
                out.push_back(t);
            walk(child);
        }
    };
    walk(window);
    return out;
}

class IdeaFinderDialog : public ::testing::Test {
protected:
    // Each test starts from a reset trading system store, an in-memory database with MSFT and AAPL
    // in one NYSE category, no remembered dialog settings and no last finding.
    void SetUp() override
    {
        tradingtest::resetStore(TestSupport::binDir());
        scoped.app().changeDatabase(QxObjectSmartPtr<QxDatabase>(db.get()));
        wptest::MemCategory* nyse = db->add("US.NYSE.STOCK", "Yahoo!");
        msft = nyse->add("MSFT", "Microsoft")->id();
        aapl = nyse->add("AAPL", "Apple")->id();
        // Deleting the dialog's config group leaves no stored range, so a new dialog opens on the
        // default three days back.
        scoped.app().getConfig().DeleteGroup("/dlg/stock_idea_finder");
        // The list the finder's last report left outlives dialogs; it is cleared so Add Symbols
        // From Last Finding first finds nothing.
        lastFindingSecurityIds().clear();
    }
    void TearDown() override
    {
        // The database is detached before the fixture's members are destroyed, and the store
        // singleton goes so the next test builds it again after resetStore.
        scoped.app().changeDatabase(nullptr);
        QxTradingSystemMgr::destroy();
    }

    // Builds a dialog and names its controls.
    std::unique_ptr<QxStockIdeaFinderDlg> makeDialog()
    {
        // The dialog has no parent; the fields set below point into the newest dialog only and are
        // replaced on each call.
        std::unique_ptr<QxStockIdeaFinderDlg> dlg(new QxStockIdeaFinderDlg(nullptr));
        boxes = childrenOf<wxCheckBox>(dlg.get());
        dates = childrenOf<wxDatePickerCtrl>(dlg.get());
        // at(0) throws when the dialog has no list control, failing the test instead of leaving
        // list null.
        list = childrenOf<wxListCtrl>(dlg.get()).at(0);
        return dlg;
    }
    // Tickers from the first column in displayed order, which the tests use to see the list's
    // sorting.
    std::vector<wxString> tickers() const
    {
        std::vector<wxString> out;
        for (long r = 0; r < list->GetItemCount(); ++r)
            out.push_back(list->GetItemText(r));
        return out;
    }
    // The message of the last dialog the catcher saw, or an empty string when it saw none; tests
    // clear the catcher when earlier messages must not count.
    wxString lastMessage() const { return catcher.seen().empty() ? wxString() : catcher.seen().back().message; }

    framestest::ScopedApplication scoped;
    // The in-memory database SetUp makes the application's own.
    QxObjectSmartPtr<wptest::MemDatabase> db{new wptest::MemDatabase};
    unsigned msft = 0;
    unsigned aapl = 0;
    // Takes every dialog shown during a test, so messages are recorded instead of waiting for a
    // user.
    DialogCatcher catcher;
    std::vector<wxCheckBox*> boxes; // long entry, long exit, short entry, short exit
    std::vector<wxDatePickerCtrl*> dates;
    wxListCtrl* list = nullptr;
};

TEST_F(IdeaFinderDialog, ValidatesInOrderKeepsTheListSortedAndRemembersTheDayRange)
{
    // Every date below is an offset from this one value.
    const wxDateTime today = wxDateTime::Today();
    QxObjectSmartPtr<QxTradingSystem> longOnly(new QxTradingSystem());
    longOnly->setType(Qx::eLongOnly);
    {
        auto dlg = makeDialog();
        // Four signal boxes and two date pickers, from and till, in the order the dialog made
        // them.
        ASSERT_EQ(boxes.size(), 4u);
        ASSERT_EQ(dates.size(), 2u);
        EXPECT_EQ(dates[0]->GetValue(), today - wxDateSpan::Days(3)) << "three days without a stored range";
        EXPECT_EQ(dates[1]->GetValue(), today);
        // The dialog grows to fit its contents but is never smaller than 651 by 520.
        EXPECT_TRUE(dlg->GetSize().x >= 651 && dlg->GetSize().y >= 520) << "grown to fit, never below";

        // Validation reports only the first thing missing: signals, then the system, then symbols,
        // then the date range, each with its own message.
        EXPECT_FALSE(dlg->validate());
        EXPECT_EQ(lastMessage(), "You need to specify what signals you are looking for.");
        // SetValue sends no event, so the boxes change state only.
        for (wxCheckBox* box : boxes)
            box->SetValue(true);
        EXPECT_FALSE(dlg->validate());
        EXPECT_EQ(lastMessage(), "Please specify what systems you want to use.");

        // A long-only system unchecks and disables the short boxes.
        dlg->setSystem(longOnly.get());
        // A long-only type clears and disables boxes 2 and 3, short entry and short exit, and
        // leaves the long ones as they were.
        EXPECT_FALSE(boxes[2]->IsChecked() || boxes[3]->IsChecked());
        EXPECT_FALSE(boxes[2]->IsEnabled() || boxes[3]->IsEnabled());
        EXPECT_TRUE(boxes[0]->IsChecked() && boxes[0]->IsEnabled());
        EXPECT_FALSE(dlg->validate());
        EXPECT_EQ(lastMessage(), "Please specify symbols to look for ideas.");

        // Each security once, whichever way it comes again.
        dlg->addSecurity(msft);
        // An id already listed, a repeat within the call and 4242, which names no security, all
        // end in one row per existing security.
        dlg->addSecurities({aapl, msft, 4242 /* no such security */, aapl});
        dlg->addSecurity(msft);
        // The list is sorted by ticker: AAPL comes first although MSFT was added first.
        EXPECT_EQ(tickers(), (std::vector<wxString>{"AAPL", "MSFT"}));
        EXPECT_EQ(list->GetItemText(0, 1), "Apple");
        // A from date ten days back makes the range valid, so validate passes.
        dates[0]->SetValue(today - wxDateSpan::Days(10));
        ASSERT_TRUE(dlg->validate());
        // Boxes 0 and 1 are still checked and 2 and 3 cleared, so lookFor is 1 + 2 = 3, one bit
        // per box.
        EXPECT_EQ(dlg->lookFor(), 3u);
        EXPECT_EQ(dlg->from(), today - wxDateSpan::Days(10));
        EXPECT_EQ(dlg->periodicity(), Qx::eDaily);
        // The ids come out in the list's sorted order, AAPL first.
        std::vector<unsigned> ids;
        dlg->getSecurityIds(ids);
        EXPECT_EQ(ids, (std::vector<unsigned>{aapl, msft}));

        // A type 3 system enables the short boxes again, unchecked.
        dlg->setSystem(new QxTradingSystem());
        // The short boxes are only enabled again; the earlier uncheck stays.
        EXPECT_TRUE(boxes[2]->IsEnabled() && !boxes[2]->IsChecked());

        // A from date after the till date, today, must be refused as an invalid range.
        dates[0]->SetValue(today + wxDateSpan::Days(1));
        catcher.clear();
        EXPECT_FALSE(dlg->validate());
        EXPECT_EQ(lastMessage(), "Invalid date range.");
        // Set back before the dialog closes at the end of this scope, so the range it leaves is
        // ten days back.
        dates[0]->SetValue(today - wxDateSpan::Days(10));
    }
    {
        // A new dialog opens on the range the last one closed with, counted back from today.
        auto dlg = makeDialog();
        EXPECT_EQ(dates[0]->GetValue(), today - wxDateSpan::Days(10)) << "the last range, back from today";
        // A reversed range is left in place on close, to see that it is remembered as well.
        dates[0]->SetValue(today + wxDateSpan::Days(2));
    }
    auto dlg = makeDialog();
    EXPECT_EQ(dates[0]->GetValue(), today + wxDateSpan::Days(2)) << "a reversed range is kept too";

    // Symbols from the last finding: a message while there is none, then
    // each security of the last report once, also when asked again.
    catcher.clear();
    // One event is reused for each click; it carries no id, only the button as its object.
    wxCommandEvent click(wxEVT_BUTTON);
    auto* fromLast = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel("Add Symbols From Last &Finding", dlg.get()));
    ASSERT_TRUE(fromLast);
    click.SetEventObject(fromLast);
    fromLast->ProcessWindowEvent(click);
    // With no last finding there is a message and nothing is added.
    EXPECT_EQ(lastMessage(), "There is no data from last report.");
    // Repeats and the unknown id 4242 in the last finding.
    lastFindingSecurityIds() = {msft, msft, aapl, msft, 4242, aapl};
    fromLast->ProcessWindowEvent(click);
    EXPECT_EQ(tickers(), (std::vector<wxString>{"AAPL", "MSFT"}));
    // A second click adds nothing already listed.
    fromLast->ProcessWindowEvent(click);
    EXPECT_EQ(tickers(), (std::vector<wxString>{"AAPL", "MSFT"}));

    // "Remove Symbol(s)" follows the rows selected now: after the selected
    // rows are removed nothing is, and the button is off.
    auto* remove = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel("&Remove Symbol(s)", dlg.get()));
    ASSERT_TRUE(remove);
    // No row is selected yet, so Remove starts disabled.
    EXPECT_FALSE(remove->IsEnabled());
    // Selecting a row by SetItemState alone turns Remove on, so the button follows the list's
    // selection.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(remove->IsEnabled());
    wxCommandEvent removeClick(wxEVT_BUTTON, remove->GetId());
    removeClick.SetEventObject(remove);
    // Row 0 is AAPL, which leaves MSFT.
    remove->ProcessWindowEvent(removeClick);
    EXPECT_EQ(tickers(), (std::vector<wxString>{"MSFT"}));
    EXPECT_FALSE(remove->IsEnabled()) << "no row is selected after Remove";
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(remove->IsEnabled());

    // Shown only for the screenshot; nothing after reads from it.
    dlg->Show();
    TestSupport::saveWindowShot(dlg.get(), "idea_finder_dialog.png");
}

// A database made by another program numbers two securities of a category
// beyond what a security id holds. Add Symbols over the whole category
// takes the three the picker lists, each the security it names, and says
// what it left out; the reader told the user of them once, and the
// category, not empty, cannot be removed from the picker.
TEST(IdeaFinderAddSymbols, ACategoryWithRowsNoIdNamesAddsWhatItListsAndSaysWhatItLeftOut)
{
    framestest::ScopedApplication scoped;
    tradingtest::resetStore(TestSupport::binDir());
    QxDataReader* reader = TestSupport::historyReader();
    ASSERT_NE(reader, nullptr);
    // A fresh directory holds the database file the reader makes.
    const std::string file = TestSupport::makeTempDir("idea-rows") + "/hist.trddb";
    {
        int error = 0;
        QxObjectSmartPtr<QxDatabase> made(reader->openDatabase(wxString::FromUTF8(file), "", &error));
        ASSERT_TRUE(made) << error;
        // The category and its first security, A1, are made through the reader the usual way.
        QxObjectSmartPtr<QxCategory> category(made->createCategory("US.NYSE.STOCK", ""));
        ASSERT_TRUE(category);
        QxObjectSmartPtr<QxSecurity> first(category->addSecurity("A1", "First"));
        ASSERT_TRUE(first);
    }
    // B1 and B2's ids' lower 16 bits are 0 and 1, A1's row.
    std::vector<sectest::SecurityRow> rows = {{2, 1, "A2", "Second"}, {3, 1, "A3", "Third"}};
    // The rows past the ids follow A2 and A3 in the same category.
    for (const sectest::SecurityRow& beyond : sectest::rowsPastTheIds(1))
        rows.push_back(beyond);
    // The rows are written into the file's table directly; ASSERT_NO_FATAL_FAILURE stops the test
    // when one of the helper's own assertions failed.
    ASSERT_NO_FATAL_FAILURE(sectest::insertSecurityRows(file, "security_list_for_:STOCK_NYSE_US", rows));
    int error = 0;
    // Opened again so the reader sees the rows written behind it.
    QxObjectSmartPtr<QxDatabase> db(reader->openDatabase(wxString::FromUTF8(file), "", &error));
    ASSERT_TRUE(db) << error;
    scoped.app().changeDatabase(db);
    // The picker lives on between uses; destroying it makes the next Add Symbols build one over
    // this database.
    QxSymbolSelectionDlg::destroy();
    std::vector<wxString> told;
    // Notices the reader gives the user are collected here instead of shown, so they can be
    // counted.
    qxSetUserNoticeSink([&told](const wxString& text) { told.push_back(text); });

    // The picker: the category, then the whole list (or its first row), OK.
    bool wholeList = true;
    size_t listed = 0;
    TestSupport::DialogAnswers answers;
    answers.answer<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* picker) {
        QxObjectSmartPtr<QxCategory> category(db->findCategory("US.NYSE.STOCK", ""));
        EXPECT_TRUE(picker->selectCategory(category.get()));
        QxSecurityListCtrl* list = picker->securityList();
        listed = static_cast<size_t>(list->GetItemCount());
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->Select(row, wholeList || row == 0);
        if (wholeList) {
            // Not empty, though all it lists were gone: it stays.
            picker->removeCategoryAt(picker->findCategoryRow(category.get()));
            EXPECT_NE(picker->findCategoryRow(category.get()), -1);
        }
        // The result follows confirmSelection, so a refused selection acts as Cancel.
        return picker->confirmSelection() ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    });
    std::unique_ptr<QxStockIdeaFinderDlg> dlg(new QxStockIdeaFinderDlg(nullptr));
    auto* add = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel("Add Sy&mbols...", dlg.get()));
    ASSERT_TRUE(add);
    TestSupport::pressButton(add);
    // Only A1, A2 and A3 are listed; the two rows past the ids are not.
    EXPECT_EQ(listed, 3u);
    std::vector<unsigned> ids;
    dlg->getSecurityIds(ids);
    std::vector<std::string> named;
    // Each id must name the security of its ticker; "none" stands for an id that names none.
    for (unsigned id : ids) {
        QxObjectSmartPtr<QxSecurity> security(db->getSecurity(id));
        named.push_back(security ? security->ticker() : "none");
    }
    EXPECT_EQ(named, (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(told, std::vector<wxString>{"2 securities of the category \"US.NYSE.STOCK\" are left out of its "
                                          "list: Trendoria knows a category's securities by numbers up to 65535, and "
                                          "the database numbers these beyond."});
    // First the refused remove, then the count chosen with the two left out.
    EXPECT_EQ(answers.messages(),
              (std::vector<wxString>{"US.NYSE.STOCK is not empty.",
                                     "3 securities were chosen. 2 more securities of the category \"US.NYSE.STOCK\" "
                                     "are not among them: the category's list leaves them out, as the database "
                                     "numbers them beyond what Trendoria can name."}));

    // A row of it chosen: nothing is left out of that, and nothing is told again.
    answers.clear();
    wholeList = false;
    TestSupport::pressButton(add);
    // With only part of the list chosen nothing is said of the rows left out; front() is read only
    // when the check fails, so never on an empty list.
    EXPECT_TRUE(answers.messages().empty()) << answers.messages().front();
    // The reader has told of the category already, so the count stays one.
    EXPECT_EQ(told.size(), 1u);
    // The sink is reset before told goes out of scope, since the lambda holds it by reference.
    qxSetUserNoticeSink(nullptr);
    dlg.reset();
    QxSymbolSelectionDlg::destroy();
    scoped.app().changeDatabase(nullptr);
    QxTradingSystemMgr::destroy();
}

// The same database as a user meets it under a window manager: Find Stock
// Ideas (Ctrl+F) on the home frame, a click on Add Symbols, and in the
// picker over the finder a click on the category. The notice of the rows
// left out stands above the picker, in front with the keys; once Return has
// closed it the picker lists the category and a click on its Cancel closes
// it, and a click on the finder's Cancel closes the finder.
TEST(IdeaFinderAddSymbols, UnderAWindowManagerTheNoticeOfRowsLeftOutStandsAboveThePickerOverTheFinder)
{
    framestest::ScopedApplication scoped;
    tradingtest::resetStore(TestSupport::binDir());
    QxDataReader* reader = TestSupport::historyReader();
    ASSERT_NE(reader, nullptr);
    const std::string file = TestSupport::makeTempDir("idea-notice") + "/hist.trddb";
    // Set inside the block to the NYSE category's id, which the rows past the ids are made from.
    long long nyseId = 0;
    {
        int error = 0;
        QxObjectSmartPtr<QxDatabase> made(reader->openDatabase(wxString::FromUTF8(file), "", &error));
        ASSERT_TRUE(made) << error;
        // The picker opens on this one.
        QxObjectSmartPtr<QxCategory> nasdaq(made->createCategory("US.NASDAQ.STOCK", "Yahoo!"));
        ASSERT_TRUE(nasdaq && QxObjectSmartPtr<QxSecurity>(nasdaq->addSecurity("N1", "Nasdaq One")));
        QxObjectSmartPtr<QxCategory> nyse(made->createCategory("US.NYSE.STOCK", ""));
        ASSERT_TRUE(nyse && QxObjectSmartPtr<QxSecurity>(nyse->addSecurity("A1", "First")));
        nyseId = nyse->id();
    }
    ASSERT_NO_FATAL_FAILURE(
        sectest::insertSecurityRows(file, "security_list_for_:STOCK_NYSE_US", sectest::rowsPastTheIds(nyseId)));
    int error = 0;
    // Opened again after the direct write.
    QxObjectSmartPtr<QxDatabase> db(reader->openDatabase(wxString::FromUTF8(file), "", &error));
    ASSERT_TRUE(db) << error;
    scoped.app().changeDatabase(db);
    QxSymbolSelectionDlg::destroy();

    // A real desktop under a window manager; the test stops when none could be had.
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    // As in the program: both dialogs' parent is the hidden window of
    // application-modal dialogs, and a notice goes to the frame the user
    // worked in last.
    wxWeakRef<wxWindow> modalParent(scoped.app().makeAppModalParent());
    auto* home = new QxGatewayFrame();
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    // Notices are shown as warnings over the home frame, the frame the user worked in.
    qxSetUserNoticeSink([home](const wxString& text) { qxShowWarning(text, home); });

    // The middle of a window in its own coordinates, where the clicks below land.
    auto centre = [](wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); };
    std::vector<wxString> notices;
    // Set from inside the message-box callback and checked once the finder is closed.
    bool aboveThePicker = false, aboveTheFinder = false, activeInFront = false;
    wxDialog* picker = nullptr;
    wxDialog* finder = nullptr;
    // Here dialogs, message boxes included, are really shown instead of answered from a script.
    TestSupport::DialogAnswers shown(TestSupport::DialogAnswers::kShowBoxes, TestSupport::DialogAnswers::Others::Show);
    // For each message box: its text, whether it stands above the picker and the finder, and
    // whether it becomes active in front within 3000 ms; then Return is queued to close it.
    TestSupport::DialogsLookedAt boxes(
        [&](wxDialog* box) {
            auto* message = dynamic_cast<wxMessageDialog*>(box);
            if (!message)
                return;
            notices.push_back(message->GetMessage());
            aboveThePicker = picker && TestSupport::standsAbove(box, picker);
            aboveTheFinder = finder && TestSupport::standsAbove(box, finder);
            activeInFront = TestSupport::pumpUntil([box] { return TestSupport::isActiveInFront(box); }, 3000);
            TestSupport::xdotoolLater({"key", "Return"});
        },
        "idea-notice-");
    int listed = -1;
    bool pickerClosed = false, finderClosed = false;
    shown.each<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* d) {
        picker = d;
        ASSERT_TRUE(TestSupport::waitUntilPlaced(d));
        QxObjectSmartPtr<QxCategory> nyse(db->findCategory("US.NYSE.STOCK", ""));
        wxRect row;
        ASSERT_TRUE(d->categoryList()->GetItemRect(d->findCategoryRow(nyse.get()), row));
        // The click lands 20 pixels into the NYSE row at half its height, which makes the picker
        // load that category and the reader give its notice.
        ASSERT_TRUE(TestSupport::clickAt(d->categoryList(), row.GetPosition() + wxPoint(20, row.height / 2)));
        // The notice must come within ten seconds of the click; the Return queued by the callback
        // closes it.
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return !notices.empty(); }, 10000));
        // The picker must take input again before its list is read and its Cancel clicked.
        EXPECT_TRUE(TestSupport::waitForInput());
        TestSupport::settle();
        listed = d->securityList()->GetItemCount();
        wxWindow* cancel = d->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(TestSupport::clickAt(cancel, centre(cancel)));
        // The picker counts as closed once it is no longer modal, within five seconds.
        pickerClosed = TestSupport::pumpUntil([d] { return !d->IsModal(); }, 5000);
    });
    // Runs when Ctrl+F opens the finder; the picker's script runs while this one waits.
    shown.each<QxStockIdeaFinderDlg>([&](QxStockIdeaFinderDlg* d) {
        finder = d;
        ASSERT_TRUE(TestSupport::waitUntilPlaced(d));
        auto* add = wxWindow::FindWindowByLabel("Add Sy&mbols...", d);
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(TestSupport::clickAt(add, centre(add)));
        // Twenty seconds cover the click, the notice, its Return and the picker's Cancel.
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return pickerClosed; }, 20000)) << "the picker's Cancel closes it";
        EXPECT_TRUE(TestSupport::waitForInput());
        wxWindow* cancel = d->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(TestSupport::clickAt(cancel, centre(cancel)));
        finderClosed = TestSupport::pumpUntil([d] { return !d->IsModal(); }, 5000);
    });
    // Keys go to the focused window, so the home frame is focused before Ctrl+F.
    ASSERT_TRUE(TestSupport::focusFrame(home));
    ASSERT_TRUE(TestSupport::pressKeys({"ctrl+f"}));
    // Everything above happens inside this wait: the finder, the picker, the notice and both
    // Cancels, up to 40 seconds.
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return finderClosed; }, 40000)) << "the finder's Cancel closes it";
    qxSetUserNoticeSink(nullptr);

    // One notice only, for the two rows past the ids.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].StartsWith("2 securities of the category \"US.NYSE.STOCK\" are left out")) << notices[0];
    EXPECT_TRUE(aboveThePicker) << "the notice stands above the picker";
    EXPECT_TRUE(aboveTheFinder) << "and above the finder";
    EXPECT_TRUE(activeInFront) << "the notice holds the keys";
    // The category's one listable security, A1.
    EXPECT_EQ(listed, 1) << "the picker lists the category once the notice is closed";
    QxSymbolSelectionDlg::destroy();
    // The frame and the hidden modal parent go before the database is detached.
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
    EXPECT_TRUE(TestSupport::destroyAndWait(modalParent.get()));
    scoped.app().changeDatabase(nullptr);
    QxTradingSystemMgr::destroy();
}

TEST_F(IdeaFinderDialog, ParameterFilesLoadBackAndTellWhatTheyLack)
{
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
    // A system the store holds after resetStore; parameter files name it.
    QxObjectSmartPtr<QxTradingSystem> stored = store->getSystem(QxAtom("RSI 30-70"));
    ASSERT_TRUE(stored) << "a shipped system";
    const wxString dir = TestSupport::makeTempDir("ideadlg");
    const wxDateTime today = wxDateTime::Today();
    {
        auto dlg = makeDialog();
        dlg->setSystem(stored.get());
        // Boxes 1 and 3, long exit and short exit, so lookFor will be 2 + 8.
        boxes[1]->SetValue(true);
        boxes[3]->SetValue(true);
        dates[0]->SetValue(today - wxDateSpan::Days(20));
        dates[1]->SetValue(today - wxDateSpan::Days(5));
        // The first periodicity choice in the dialog is its only one used here.
        childrenOf<QxPeriodicityChoice>(dlg.get()).at(0)->setPeriodChoice(Qx::eWeekly);
        dlg->addSecurity(msft);
        dlg->addSecurity(aapl);
        ASSERT_TRUE(dlg->validate());
        ASSERT_TRUE(dlg->saveTo(dir + "/ideas.xml"));
    }
    auto dlg = makeDialog();
    // A file the dialog wrote loads back without a message.
    dlg->loadFrom(dir + "/ideas.xml");
    EXPECT_TRUE(catcher.seen().empty());
    ASSERT_TRUE(dlg->validate());
    // The system comes back as the very object the store holds, found by name.
    EXPECT_EQ(dlg->system(), stored.get());
    EXPECT_EQ(dlg->lookFor(), 2u | 8u);
    EXPECT_EQ(dlg->from(), today - wxDateSpan::Days(20));
    EXPECT_EQ(dlg->till(), today - wxDateSpan::Days(5));
    EXPECT_EQ(dlg->periodicity(), Qx::eWeekly);
    EXPECT_EQ(tickers(), (std::vector<wxString>{"AAPL", "MSFT"}));

    // A symbol named twice is listed once, and the symbols this database
    // does not hold (of a category it holds or not) are left out and
    // counted.
    const auto writeOther = [&](const char* system) {
        std::ofstream(std::string(dir.utf8_str()) + "/other.xml")
            << "<TrendoriaIdeaFinder Version=\"1\"><Data System=\"" << system
            << "\" LookFor=\"4\" From=\"1\" Till=\"0\" Periodicity=\"2629800\"><Symbols>"
               "<Symbol Category=\"US.NYSE.STOCK\" DataProvider=\"Yahoo!\" Symbol=\"MSFT\"/>"
               "<Symbol Category=\"US.NYSE.STOCK\" DataProvider=\"Yahoo!\" Symbol=\"GONE\"/>"
               "<Symbol Category=\"US.NYSE.STOCK\" DataProvider=\"Yahoo!\" Symbol=\"MSFT\"/>"
               "<Symbol Category=\"Elsewhere\" DataProvider=\"Yahoo!\" Symbol=\"AAPL\"/>"
               "</Symbols></Data></TrendoriaIdeaFinder>";
    };
    // A file naming a system that does not exist (or none) cannot be used:
    // it is refused whole, with its reason, and changes nothing.
    const wxString other = dir + "/other.xml";
    // Both refusals share this text, followed by their own reason.
    const wxString refused = "Error reading details of idea finding parameters.\n\nThe file \"" + other +
                             "\" cannot be used. ";
    // Each case rewrites the file and loads it; the dialog must keep the system, list, boxes,
    // dates and periodicity it had.
    for (const auto& [system, why] :
         {std::pair<const char*, const char*>{"Gone", "It names the trading system \"Gone\", which does not exist."},
          {"", "It names no trading system."}}) {
        SCOPED_TRACE(system);
        writeOther(system);
        catcher.clear();
        dlg->loadFrom(other);
        EXPECT_EQ(lastMessage(), refused + why);
        // One message, not one per problem found.
        EXPECT_EQ(catcher.seen().size(), 1u) << "said once";
        EXPECT_EQ(dlg->system(), stored.get());
        EXPECT_EQ(tickers(), (std::vector<wxString>{"AAPL", "MSFT"}));
        EXPECT_FALSE(boxes[2]->IsChecked());
        EXPECT_EQ(dates[0]->GetValue(), today - wxDateSpan::Days(20));
        EXPECT_EQ(childrenOf<QxPeriodicityChoice>(dlg.get()).at(0)->getPeriodFromChoice(), Qx::eWeekly);
    }
    // Letter case and a double space differ from the stored name, yet the file loads with that
    // system.
    writeOther("rsi  30-70"); // reads like the stored system's name, so names it
    catcher.clear();
    dlg->loadFrom(other);
    EXPECT_EQ(catcher.seen().size(), 1u);
    // One security, MSFT once; the two others are GONE and the AAPL of Elsewhere, while the
    // repeated MSFT is not counted.
    EXPECT_EQ(lastMessage(), "1 security was loaded. 2 more securities of the file are not among them: the database "
                             "holds no securities of their categories and tickers.");
    EXPECT_EQ(dlg->system(), stored.get());
    EXPECT_TRUE(boxes[2]->IsChecked()) << "checked even where the system's type disabled it";
    EXPECT_EQ(tickers(), (std::vector<wxString>{"MSFT"}));
    // From is a count of days before today, so 1 gives yesterday.
    EXPECT_EQ(dates[0]->GetValue(), today - wxDateSpan::Days(1));
    EXPECT_EQ(childrenOf<QxPeriodicityChoice>(dlg.get()).at(0)->getPeriodFromChoice(), Qx::eMonthly);

    // A file without "Data" says so and changes nothing.
    std::ofstream(std::string(dir.utf8_str()) + "/nodata.xml") << "<TrendoriaIdeaFinder Version=\"1\"/>";
    dlg->loadFrom(dir + "/nodata.xml");
    EXPECT_EQ(lastMessage(), "Error reading details of idea finding parameters.\n\nThe file \"" + dir +
                                 "/nodata.xml\" cannot be used. It holds no idea finding parameters (no \"Data\" "
                                 "element).");
    // The list still holds MSFT from the last good load.
    EXPECT_EQ(tickers(), (std::vector<wxString>{"MSFT"}));

    // Day counts no date can hold say which and change nothing either;
    // a far one that is a date shows as that date.
    auto writeDays = [&](const char* days) {
        std::ofstream(std::string(dir.utf8_str()) + "/days.xml")
            << "<TrendoriaIdeaFinder Version=\"1\"><Data System=\"RSI 30-70\" LookFor=\"1\" " << days
            << " Periodicity=\"86400\"><Symbols><Symbol Category=\"US.NYSE.STOCK\" DataProvider=\"Yahoo!\" "
               "Symbol=\"AAPL\"/></Symbols></Data></TrendoriaIdeaFinder>";
    };
    const wxString daysRefused = "Error reading details of idea finding parameters.\n\nThe file \"" + dir +
                                 "/days.xml\" cannot be used. ";
    // 2147483647 days is about 5.9 million years and 10000000 days about 27 thousand, both outside
    // 1000 to 9999; the last count passes any 64-bit integer and is quoted as written.
    const std::pair<const char*, const char*> outOfRange[] = {
        {"From=\"2147483647\" Till=\"0\"", "Its start date, 2147483647 days before today, lies outside the years "
                                             "1000 to 9999 that a date range may take."},
        {"From=\"1\" Till=\"-2147483648\"", "Its end date, 2147483648 days after today, lies outside the years "
                                              "1000 to 9999 that a date range may take."},
        {"From=\"1\" Till=\"-10000000\"", "Its end date, 10000000 days after today, lies outside the years 1000 "
                                            "to 9999 that a date range may take."},
        {"From=\"99999999999999999999\" Till=\"0\"", "Its start date, 99999999999999999999 days before today, lies "
                                                     "outside the years 1000 to 9999 that a date range may take."},
    };
    // Each is refused whole: one message, with the list and the from date unchanged.
    for (const auto& [days, why] : outOfRange) {
        writeDays(days);
        catcher.clear();
        dlg->loadFrom(dir + "/days.xml");
        ASSERT_EQ(catcher.seen().size(), 1u) << days;
        EXPECT_EQ(lastMessage(), daysRefused + why);
        EXPECT_EQ(tickers(), (std::vector<wxString>{"MSFT"})) << days;
        EXPECT_EQ(dates[0]->GetValue(), today - wxDateSpan::Days(1)) << days;
    }
    // A million days ahead, about 2738 years, is still a date inside the range, so this file
    // loads.
    writeDays("From=\"1\" Till=\"-1000000\"");
    dlg->loadFrom(dir + "/days.xml");
    EXPECT_EQ(tickers(), (std::vector<wxString>{"AAPL"}));
    // ideaFinderDaysBefore counts the till date back from today, giving the negative count the
    // file held.
    EXPECT_EQ(ideaFinderDaysBefore(today, dates[1]->GetValue()), -1000000);
    EXPECT_GT(dates[1]->GetValue().GetYear(), 4700);
}

// Add stops at what the parameter file holds: the rows past it are not
// added and the user is told why, and the list that is left saves.
TEST_F(IdeaFinderDialog, AddStopsWhereTheParameterFileIsFullAndSaysWhy)
{
    // Rows of a megabyte: a category of such a name holds sixteen at most.
    wptest::MemCategory* wide = db->add(std::string(1u << 20, 'C'), "Yahoo!");
    // Twenty securities in the category with the megabyte name.
    std::vector<unsigned> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(wide->add(wxString::Format("W%02d", i).ToStdString(), "Wide")->id());
    // How many wide rows the symbols part of a file holds: its capacity divided by the bytes of
    // one row carrying the megabyte category name.
    const size_t fit = ideaFinderSymbolsCapacity() / ideaFinderSymbolBytes({std::string(1u << 20, 'C'), "Yahoo!", "W00"});
    // More ids than fit, so some must be refused.
    ASSERT_LT(fit, ids.size());

    auto dlg = makeDialog();
    // MSFT is listed first, and its small row takes part of the room.
    dlg->addSecurity(msft);
    catcher.clear();
    dlg->addSecurities(ids);
    // listed is fit or fit + 1: the wide rows taken plus MSFT, however the small row's bytes fall.
    const size_t listed = tickers().size();
    EXPECT_GE(listed, fit) << "as many as the file holds";
    EXPECT_LE(listed, fit + 1);
    ASSERT_EQ(catcher.seen().size(), 1u);
    // MSFT counts among the candidates: with 20 ids and 16 listed, 20 + 1 - 16 = 5 were not added.
    EXPECT_EQ(lastMessage(), wxString::Format("%zu securities were not added: with it the list could not be saved, "
                                              "as its file would be more than the 16777216 bytes Trendoria reads "
                                              "back. The list holds %zu securities.",
                                              ids.size() + 1 - listed, listed));
    const wxString dir = TestSupport::makeTempDir("ideafull");
    wxString why;
    // The list left at the limit still saves; why holds the reason when it does not.
    EXPECT_TRUE(dlg->saveTo(dir + "/full.xml", &why)) << why;

    // A small row still fits where a wide one does not; a wide row
    // removed makes room for one more.
    catcher.clear();
    // AAPL's small row fits in what the wide rows left.
    dlg->addSecurity(aapl);
    EXPECT_TRUE(catcher.seen().empty()) << lastMessage();
    EXPECT_EQ(tickers().front(), "AAPL");
    // Row listed is the last one, a wide W row, since AAPL and MSFT sort first.
    list->SetItemState(static_cast<long>(listed), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    auto* remove = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel("&Remove Symbol(s)", dlg.get()));
    ASSERT_TRUE(remove);
    wxCommandEvent removeClick(wxEVT_BUTTON, remove->GetId());
    removeClick.SetEventObject(remove);
    remove->ProcessWindowEvent(removeClick);
    // AAPL in and one wide row out, so the count is back to listed.
    ASSERT_EQ(tickers().size(), listed);
    // The freed room takes exactly one more wide row; the rest are refused with the same message.
    dlg->addSecurities(ids);
    EXPECT_EQ(tickers().size(), listed + 1);
    EXPECT_TRUE(lastMessage().StartsWith(wxString::Format("%zu securities were not added: ", ids.size() + 1 - listed)))
        << lastMessage();
    EXPECT_TRUE(dlg->saveTo(dir + "/full.xml", &why)) << why;
}

// A file the reader refuses (bad markup, nesting deeper than any parameter
// file, a document type, more bytes than one can hold, or no file at all)
// is told with the reason, and the dialog keeps what it had.
TEST_F(IdeaFinderDialog, RefusedParameterFilesAreToldAndChangeNothing)
{
    const wxString dir = TestSupport::makeTempDir("ideadlgbad");
    const std::string base = std::string(dir.utf8_str());
    std::string deep;
    // Forty nested Data elements, deeper than any parameter file.
    for (int i = 0; i < 40; ++i)
        deep += "<Data>";
    // Each case has a file name, its text, and a word the reason must contain; 17 MiB of spaces
    // passes the 16777216 bytes a file may hold.
    const struct {
        const char* name;
        std::string text; // empty: no file is written
        const char* reason;
    } cases[] = {
        {"broken.xml", "<TrendoriaIdeaFinder Version=\"1\"><Data System=\"RSI 30-70\"", "not well-formed"},
        {"deep.xml", "<TrendoriaIdeaFinder>" + deep, "nested deeper"},
        {"doctype.xml", "<!DOCTYPE x [<!ENTITY a \"b\">]><TrendoriaIdeaFinder/>", "document type"},
        {"large.xml", "<TrendoriaIdeaFinder>" + std::string(17u << 20, ' ') + "</TrendoriaIdeaFinder>", "larger"},
        {"absent.xml", "", "There is no such file."},
    };
    auto dlg = makeDialog();
    dlg->addSecurity(msft);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = dir + "/" + c.name;
        // An empty text writes nothing, which gives the absent file.
        if (!c.text.empty())
            std::ofstream(base + "/" + c.name, std::ios::binary) << c.text;
        catcher.clear();
        dlg->loadFrom(path);
        // Each refusal is said once, with the path and the reason.
        ASSERT_EQ(catcher.seen().size(), 1u) << "told, not dropped without a word";
        const wxString told = lastMessage();
        EXPECT_TRUE(told.StartsWith("Error reading details of idea finding parameters.\n\nThe file \"" + path +
                                    "\" could not be read."))
            << told;
        EXPECT_TRUE(told.Contains(c.reason)) << told;
        EXPECT_EQ(tickers(), (std::vector<wxString>{"MSFT"}));
        // Loading neither removes a refused file nor makes the absent one.
        EXPECT_EQ(c.text.empty(), !wxFileName::FileExists(path)) << "the user's file stays where it is";
    }
}

} // namespace
