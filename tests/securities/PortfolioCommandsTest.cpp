// The portfolio manager's commands along a user's road: portfolios added,
// renamed and removed, a transaction entered through the dialog with its
// price fetched from a real history and mirrored in CONSOLIDATED, watch
// items, and the alert panel with its dialog, quick menu and removal; the
// tools enable as the selection allows, and the files hold what the screen
// showed once the frame is closed.
#include "app/FBCommonFrame.h"
#include "app/QxGlobalVars.h"
#include "core/QxIdleTaskQueue.h"
#include "core/portfolio/QxPortfolioNames.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "app/QxGatewayFrame.h"
#include "chartframe/QxChartFrame.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "securities/QxPortfolioView.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "securities/QxTransactionDlg.h"
#include "core/trading/QxAlertMgr.h"
#include "trading/QxAlertSettingsDlg.h"
#include "ui/QxMessages.h"

#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/WindowShot.h"
#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <sys/inotify.h>
#include <unistd.h>

using Ids = FBPortfolioMgrPanel;

namespace {

std::vector<wxString> names(wxListCtrl* list, int column = 0)
{
    std::vector<wxString> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, column));
    return texts;
}

long rowNamed(wxListCtrl* list, const wxString& name)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row) == name)
            return row;
    return -1;
}

bool toolOn(wxToolBar* tools, int id)
{
    tools->UpdateWindowUI();
    return tools->GetToolEnabled(id);
}

// A click on a tool: only an enabled tool sends its command.
bool clickTool(wxToolBar* tools, int id)
{
    if (!toolOn(tools, id))
        return false;
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(tools);
    tools->ProcessWindowEvent(event);
    TestSupport::settle();
    return true;
}

// Ends the label edit in progress with text, as Enter (or Escape) does;
// false when no edit is in progress.
bool endEdit(wxListCtrl* list, const wxString& text, bool enter)
{
    wxTextCtrl* edit = list->GetEditControl();
    if (!edit)
        return false;
    edit->ChangeValue(text);
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = enter ? WXK_RETURN : WXK_ESCAPE;
    key.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(key);
    TestSupport::settle();
    return true;
}

QxDetailsItem topRow(QxDetailsTree* tree, const wxString& name)
{
    for (QxDetailsItem row = tree->firstTop(); row.IsOk(); row = tree->nextSibling(row))
        if (tree->text(row, 0) == name)
            return row;
    return QxDetailsItem();
}

size_t countRows(QxDetailsTree* tree, QxDetailsItem parent)
{
    size_t n = 0;
    for (QxDetailsItem row = tree->firstChild(parent); row.IsOk(); row = tree->nextSibling(row))
        ++n;
    return n;
}

// As a click on a tree row does: selected (its position opened), and the
// list says so.
void selectTreeRow(QxDetailsTree* tree, QxDetailsItem row)
{
    tree->select(row);
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, tree->GetId());
    event.m_itemIndex = tree->rowOf(row);
    event.SetEventObject(tree);
    tree->ProcessWindowEvent(event);
}

// Counts what touches one file: each time it is opened (to be read back
// before a write, say), or another file is renamed over it or it is closed
// after writing (as the program writes its files).
class FileUses {
public:
    explicit FileUses(const wxString& path)
        : m_name(wxFileName(path).GetFullName().utf8_string()), m_fd(inotify_init1(IN_NONBLOCK))
    {
        const wxString folder = wxFileName(path).GetPath();
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_ok = m_fd >= 0 &&
               inotify_add_watch(m_fd, folder.utf8_str(), IN_OPEN | IN_CLOSE_WRITE | IN_MOVED_TO) >= 0;
    }
    ~FileUses()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileUses(const FileUses&) = delete;
    FileUses& operator=(const FileUses&) = delete;
    bool ok() const { return m_ok; }
    // What touched the file since the last call.
    int take()
    {
        int uses = 0;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && m_name == event->name)
                    ++uses;
                at += sizeof(inotify_event) + event->len;
            }
        return uses;
    }

private:
    std::string m_name;
    int m_fd;
    bool m_ok = false;
};

} // namespace

TEST(PortfolioNames, NewNamesCountUpAndRenamesNeedANameOfTheirOwn)
{
    EXPECT_EQ(qxUniqueName("Portfolio", {"CONSOLIDATED"}), "Portfolio1");
    EXPECT_EQ(qxUniqueName("Portfolio", {"portfolio2", "PORTFOLIO1", "CONSOLIDATED"}), "Portfolio3");
    EXPECT_EQ(qxUniqueName("Watchlist", {"Watchlist2"}), "Watchlist1");
    // Only names that are the base and a number written as here take it.
    EXPECT_EQ(qxUniqueName("Portfolio", {"Portfolio01", "Portfolio+1", "Portfolio 1", "Portfolio1x", "Portfolio"}),
              "Portfolio1");
    EXPECT_EQ(qxUniqueName("Portfolio", {"Portfolio3", "Portfolio1", "Portfolio99999999999999999999", "Portfolio2"}),
              "Portfolio4");
    const std::vector<wxString> others = {"Portfolio2", "CONSOLIDATED"};
    EXPECT_FALSE(qxMayRename("portfolio2", others));
    EXPECT_FALSE(qxMayRename("consolidated", others));
    EXPECT_FALSE(qxMayRename("", others));
    EXPECT_FALSE(qxMayRename("   ", others));
    EXPECT_TRUE(qxMayRename("Retirement", others));
    EXPECT_TRUE(qxMayRename("Portfolio1", others)) << "a row keeps its own name";
    // A doubled blank inside makes no other name; names stored so still count.
    const std::vector<wxString> stored = {"My  Copy", "Retirement"};
    EXPECT_FALSE(qxMayRename("My Copy", stored));
    EXPECT_FALSE(qxMayRename("my   copy", stored));
    EXPECT_FALSE(qxMayRename("Retire  ment", {"Retire ment"}));
    EXPECT_TRUE(qxMayRename("MyCopy", stored));
}

namespace {

class PortfolioCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = sectest::newDatabase("portfolio-commands");
        ASSERT_TRUE(db);
        scoped.app().changeDatabase(db);
        // A provider that is not loaded: prices are what is stored.
        QxObjectSmartPtr<QxCategory> category(db->createCategory("US.NASDAQ.STOCK", "Yahoo!"));
        nvda = category->addSecurity("NVDA", "Nvidia");
        orcl = category->addSecurity("ORCL", "Oracle");
        ASSERT_TRUE(nvda && orcl);
        history = TestSupport::fixtureHistory("nvda-1999-2014.csv", 300);
        ASSERT_EQ(nvda->saveHistory(history.get()), 0);
        ASSERT_EQ(orcl->saveHistory(TestSupport::fixtureHistory("orcl-1995-2014.csv", 50).get()), 0);
        for (const wxString& file : {qxPortfoliosFilePath(), qxWatchlistsFilePath()})
            if (wxFileExists(file))
                wxRemoveFile(file);
        // NVDA carries a price setting with two alerts, the latest on 18 March.
        sectest::writeFile(QxAlertMgr::filePath(),
                           "<AlertSettings><AlertSetting Type=\"9\" PriceOfInterest=\"15.0000\">"
                           "<Security Name=\"Yahoo!|US.NASDAQ.STOCK|NVDA\" LastEvaluationTime=\"20140320000000000\">"
                           "<Alert TimeStamp=\"20140318000000000\" Status=\"0\"/>"
                           "<Alert TimeStamp=\"20140310000000000\" Status=\"0\"/>"
                           "</Security></AlertSetting></AlertSettings>");
        QxAlertMgr::destroy();
        QxAlertMgr* alerts = QxAlertMgr::get();
        // 40 trading-system settings, all on ORCL and none on NVDA.
        for (int i = 1; i <= 40; ++i) {
            QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
            system->setName(QxAtom(wxString::Format("S%02d", i).ToStdString().c_str()));
            QxObjectSmartPtr<QxAlertSetting> setting(new QxAlertSetting(system.get(), 1));
            ASSERT_TRUE(alerts->addSetting(orcl.get(), setting.get(), timestampNow()));
        }
        script.each<QxSymbolSelectionDlg>([this](QxSymbolSelectionDlg* d) {
            if (pickerSteps)
                pickerSteps(d);
            sectest::pickSecurity(d, picked ? picked.get() : nvda.get());
        });
        script.each<QxTransactionDlg>([this](QxTransactionDlg* d) { transactionSteps(d); });
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestSupport::destroyAndWait(QxPortfolioManagerFrame::instance()));
        QxSymbolSelectionDlg::destroy();
        QxAlertMgr::destroy();
        QxTradingSystemMgr::destroy();
        QxIdleTaskQueue::instance()->clear();
        nvda = orcl = picked = nullptr;
        scoped.app().changeDatabase(QxObjectSmartPtr<QxDatabase>());
        db = nullptr;
    }

    framestest::ScopedApplication scoped;
    QxObjectSmartPtr<QxDatabase> db;
    QxObjectSmartPtr<QxSecurity> nvda, orcl;
    QxObjectSmartPtr<QxSecurity> picked; // what the selection dialog picks, NVDA when none
    QxObjectSmartPtr<QxPriceHistory> history;
    TestSupport::DialogAnswers script;
    std::function<void(QxTransactionDlg*)> transactionSteps;
    std::function<void(QxSymbolSelectionDlg*)> pickerSteps; // before the pick
};

} // namespace

TEST_F(PortfolioCommandsTest, TheUserKeepsPortfoliosAWatchlistAndAlertsAndTheFilesFollow)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    frame->SetSize(wxSize(1100, 650));
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    wxListCtrl* portfolios = view->portfolioList();
    wxListCtrl* watchlists = view->watchlistList();
    wxToolBar* portfolioTools = view->portfolioToolBar();
    wxToolBar* details = view->detailsToolBar();
    QxIdleTaskQueue* idle = QxIdleTaskQueue::instance();

    // Only CONSOLIDATED: nothing to remove, rename or add a transaction to.
    EXPECT_FALSE(toolOn(portfolioTools, Ids::ID_REMOVE_PORTFOLIO));
    EXPECT_FALSE(toolOn(portfolioTools, Ids::ID_RENAME_PORTFOLIO));
    EXPECT_FALSE(toolOn(details, Ids::ID_ADD_TRANSACTION));
    EXPECT_FALSE(toolOn(view->watchlistToolBar(), Ids::ID_REMOVE_WATCHLIST));

    // Three new portfolios, each with its label edit begun once its row is there.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(clickTool(portfolioTools, Ids::ID_ADD_PORTFOLIO));
        idle->dispatch();
        EXPECT_TRUE(endEdit(portfolios, "ignored", false)) << "the new row's label is being edited";
    }
    EXPECT_EQ(names(portfolios), (std::vector<wxString>{"Portfolio1", "Portfolio2", "Portfolio3", "CONSOLIDATED"}));
    EXPECT_EQ(view->portfolio(view->currentPortfolioId())->name(), "Portfolio3");
    for (long row = 0; row < 3; ++row)
        EXPECT_EQ(portfolios->GetItemText(row, 1), "0.00") << "an empty portfolio's row is computed";

    // Renaming Portfolio1 to another row's name, to nothing or to blanks is
    // refused, saying why.
    sectest::selectRow(portfolios, 0);
    const wxString named = "There is a portfolio named \"%s\" already, and no two portfolios may have one name "
                           "(capitals or not). \"Portfolio1\" keeps its name.";
    const wxString blank = "A portfolio needs a name. \"Portfolio1\" keeps its name.";
    const struct {
        const char* typed;
        wxString told;
    } refusals[] = {
        {"portfolio2", wxString::Format(named, "Portfolio2")},
        {"consolidated", wxString::Format(named, "CONSOLIDATED")},
        {"", blank},
        {"   ", blank},
    };
    for (const auto& refused : refusals) {
        script.clear();
        ASSERT_TRUE(clickTool(portfolioTools, Ids::ID_RENAME_PORTFOLIO));
        EXPECT_TRUE(endEdit(portfolios, refused.typed, true)) << refused.typed;
        EXPECT_EQ(portfolios->GetItemText(0), "Portfolio1") << refused.typed;
        EXPECT_EQ(script.messages(), std::vector<wxString>{refused.told});
    }
    script.clear();
    EXPECT_EQ(view->portfolio(view->currentPortfolioId())->name(), "Portfolio1");
    // CONSOLIDATED's label is never edited.
    sectest::selectRow(portfolios, 3);
    EXPECT_FALSE(toolOn(portfolioTools, Ids::ID_RENAME_PORTFOLIO));
    EXPECT_EQ(portfolios->EditLabel(3), nullptr);
    ASSERT_FALSE(clickTool(portfolioTools, Ids::ID_REMOVE_PORTFOLIO));

    // A buy of 10 NVDA on 7 March 2014, its price left to the dialog, in
    // Portfolio1 and, the same again, in Portfolio2.
    const double close = sectest::closeOn(*history, makeTimestamp(7, 3, 2014));
    ASSERT_GT(close, 0);
    transactionSteps = [](QxTransactionDlg* d) {
        TestSupport::pressButton(d->selectButton());
        d->calendar()->SetDate(wxDateTime(7, wxDateTime::Mar, 2014));
        d->quantityCtrl()->ChangeValue("10");
        TestSupport::pressButton(d, wxID_OK);
    };
    for (long row : {0, 1}) {
        sectest::selectRow(portfolios, row);
        ASSERT_TRUE(clickTool(details, Ids::ID_ADD_TRANSACTION));
    }
    EXPECT_TRUE(script.messages().empty());
    // The dialog's price is the close as its field showed it.
    const double price = std::stod(wxString::Format("%lf", close).ToStdString());
    const wxString oneBuy = qxFixedText(10 * price, 2);
    const wxString twoBuys = qxFixedText(20 * price, 2);
    EXPECT_EQ(names(portfolios, 1), (std::vector<wxString>{oneBuy, oneBuy, "0.00", twoBuys}))
        << "both rows of each buy are recomputed";
    QxDetailsTree* consolidated = view->existingPortfolioTree(QxPortfolioView::kConsolidatedId);
    const QxDetailsItem consolidatedNvda = topRow(consolidated, "Nvidia");
    ASSERT_TRUE(consolidatedNvda.IsOk());
    EXPECT_EQ(consolidated->text(consolidatedNvda, 5), "20.0000");
    EXPECT_EQ(countRows(consolidated, consolidatedNvda), 2u);

    // Portfolio1's lot removed, asked first with the transaction named; No
    // keeps it. Yes takes it, and one of the two equal transactions leaves
    // CONSOLIDATED.
    sectest::selectRow(portfolios, 0);
    QxDetailsTree* first = view->shownTree();
    const QxDetailsItem firstNvda = topRow(first, "Nvidia");
    ASSERT_TRUE(firstNvda.IsOk());
    EXPECT_EQ(first->text(firstNvda, 4), qxFixedText(price, 4)) << "Buy Price";
    EXPECT_FALSE(toolOn(details, Ids::ID_REMOVE_TRANSACTION)) << "no lot selected";
    selectTreeRow(first, firstNvda);
    EXPECT_FALSE(toolOn(details, Ids::ID_REMOVE_TRANSACTION)) << "a position row is not a lot";
    EXPECT_TRUE(toolOn(details, Ids::ID_SET_NEW_ALERT));
    const wxString removeBuy = "Remove the transaction of " + formatTimestamp(makeTimestamp(7, 3, 2014), "%x") +
                               ": buy 10.0000 Nvidia at " + qxFixedText(price, 4) + "?\nThis cannot be undone.";
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        script.clear();
        script.setBoxAnswer(answer);
        selectTreeRow(first, first->firstChild(topRow(first, "Nvidia")));
        ASSERT_TRUE(clickTool(details, Ids::ID_REMOVE_TRANSACTION));
        EXPECT_EQ(script.messages(), std::vector<wxString>{removeBuy});
        EXPECT_EQ(topRow(first, "Nvidia").IsOk(), answer == wxID_NO);
        EXPECT_EQ(consolidated->text(topRow(consolidated, "Nvidia"), 5),
                  answer == wxID_NO ? "20.0000" : "10.0000");
    }
    script.setBoxAnswer(wxID_OK);
    EXPECT_EQ(names(portfolios, 1), (std::vector<wxString>{"0.00", oneBuy, "0.00", oneBuy}));

    // The buy once more in Portfolio1, then Portfolio1 removed: asked first,
    // as it holds a position; No keeps it. Yes takes it, and its
    // transactions leave CONSOLIDATED with it.
    view->addTransaction(nvda.get(), QxTransaction{price, makeTimestamp(7, 3, 2014), 10, 0});
    EXPECT_EQ(consolidated->text(topRow(consolidated, "Nvidia"), 5), "20.0000");
    const struct {
        int answer;
        std::vector<wxString> left;
    } answers[] = {
        {wxID_NO, {"Portfolio1", "Portfolio2", "Portfolio3", "CONSOLIDATED"}},
        {wxID_YES, {"Portfolio2", "Portfolio3", "CONSOLIDATED"}},
    };
    for (const auto& a : answers) {
        script.clear();
        script.setBoxAnswer(a.answer);
        ASSERT_TRUE(clickTool(portfolioTools, Ids::ID_REMOVE_PORTFOLIO));
        EXPECT_EQ(script.messages(), std::vector<wxString>{"The portfolio \"Portfolio1\" holds 1 position. Remove it "
                                                         "with its transactions?"});
        EXPECT_EQ(names(portfolios), a.left);
    }
    script.setBoxAnswer(wxID_OK);
    EXPECT_EQ(view->portfolio(view->currentPortfolioId())->name(), "Portfolio2") << "the next row is current";
    EXPECT_EQ(consolidated->text(topRow(consolidated, "Nvidia"), 5), "10.0000");
    EXPECT_EQ(names(portfolios, 1).back(), oneBuy);
    // A new, empty portfolio goes without a question: nothing of it is lost.
    script.clear();
    ASSERT_TRUE(clickTool(portfolioTools, Ids::ID_ADD_PORTFOLIO));
    idle->dispatch();
    EXPECT_TRUE(endEdit(portfolios, "ignored", false));
    EXPECT_EQ(view->portfolio(view->currentPortfolioId())->name(), "Portfolio1");
    ASSERT_TRUE(clickTool(portfolioTools, Ids::ID_REMOVE_PORTFOLIO));
    EXPECT_EQ(names(portfolios), (std::vector<wxString>{"Portfolio2", "Portfolio3", "CONSOLIDATED"}));
    EXPECT_TRUE(script.messages().empty());
    sectest::selectRow(portfolios, 0);

    // A watchlist: an item added, replaced and removed.
    ASSERT_TRUE(clickTool(view->watchlistToolBar(), Ids::ID_ADD_WATCHLIST));
    idle->dispatch();
    EXPECT_TRUE(endEdit(watchlists, "Chips", true));
    EXPECT_EQ(names(watchlists), std::vector<wxString>{"Chips"});
    EXPECT_EQ(view->watchlist(view->currentWatchlistId())->name(), "Chips");
    ASSERT_TRUE(view->watchlistMode());
    wxString startPrice = "";
    transactionSteps = [&startPrice](QxTransactionDlg* d) {
        EXPECT_EQ(d->GetTitle(), "Add Watch Item");
        TestSupport::pressButton(d->selectButton());
        d->calendar()->SetDate(wxDateTime(7, wxDateTime::Mar, 2014));
        d->priceCtrl()->ChangeValue(startPrice);
        TestSupport::pressButton(d, wxID_OK);
    };
    QxDetailsTree* chips = view->shownTree();
    for (const char* price : {"", "25"}) {
        startPrice = price;
        ASSERT_TRUE(clickTool(details, Ids::ID_ADD_TRANSACTION));
        ASSERT_EQ(chips->topCount(), 1u) << "one item per security";
    }
    EXPECT_EQ(chips->text(topRow(chips, "Nvidia"), 5), "25.0000") << "the second replaced the first";
    EXPECT_FALSE(toolOn(details, Ids::ID_REMOVE_TRANSACTION));
    // Removing the item asks first, naming it with its start as its row
    // shows it; No keeps it. One without a start price says so.
    const wxString since = "Remove the watch item of Nvidia: watched since " +
                           formatTimestamp(makeTimestamp(7, 3, 2014), "%x");
    const struct {
        const char* what;
        double price; // the item set afresh unless it is negative
        int answer;
        wxString question;
        bool kept;
    } itemRemovals[] = {
        {"No", -1, wxID_NO, since + ", start price 25.0000?\nThis cannot be undone.", true},
        {"Yes", -1, wxID_YES, since + ", start price 25.0000?\nThis cannot be undone.", false},
        {"no start price, Yes", 0, wxID_YES, since + ", without a start price?\nThis cannot be undone.", false},
    };
    for (const auto& r : itemRemovals) {
        SCOPED_TRACE(r.what);
        if (r.price >= 0)
            view->setWatchItem(nvda.get(), makeTimestamp(7, 3, 2014), r.price);
        script.clear();
        script.setBoxAnswer(r.answer);
        selectTreeRow(chips, topRow(chips, "Nvidia"));
        ASSERT_TRUE(clickTool(details, Ids::ID_REMOVE_TRANSACTION));
        EXPECT_EQ(script.messages(), std::vector<wxString>{r.question});
        EXPECT_EQ(chips->topCount(), r.kept ? 1u : 0u);
        EXPECT_EQ(view->watchlist(view->currentWatchlistId())->items().empty(), !r.kept);
    }
    script.setBoxAnswer(wxID_OK);
    view->setWatchItem(nvda.get(), makeTimestamp(7, 3, 2014), 18.5); // kept for the file

    // A second watchlist, last in the list, removed: empty, it goes without
    // a question; with an item it is asked for first, No keeping it. Once it
    // is gone none is current, and there is nothing to add an item to.
    const wxString holdsOne = "The watchlist \"Watchlist1\" holds 1 item. Remove it with its item?";
    const struct {
        const char* what;
        bool holding;
        int answer;
        std::vector<wxString> messages;
        std::vector<wxString> left;
    } removals[] = {
        {"empty", false, wxID_NO, {}, {"Chips"}},
        {"holding an item, No", true, wxID_NO, {holdsOne}, {"Chips", "Watchlist1"}},
        {"holding an item, Yes", true, wxID_YES, {holdsOne}, {"Chips"}},
    };
    for (const auto& r : removals) {
        SCOPED_TRACE(r.what);
        if (names(watchlists).size() == 1) {
            ASSERT_TRUE(clickTool(view->watchlistToolBar(), Ids::ID_ADD_WATCHLIST));
            idle->dispatch();
            EXPECT_TRUE(endEdit(watchlists, "", false));
            EXPECT_EQ(names(watchlists), (std::vector<wxString>{"Chips", "Watchlist1"}));
            if (!r.holding) {
                // Nor may two watchlists have one name, which is said.
                script.clear();
                ASSERT_TRUE(clickTool(view->watchlistToolBar(), Ids::ID_RENAME_WATCHLIST));
                EXPECT_TRUE(endEdit(watchlists, "CHIPS", true));
                EXPECT_EQ(names(watchlists), (std::vector<wxString>{"Chips", "Watchlist1"}));
                EXPECT_EQ(script.messages(),
                          std::vector<wxString>{"There is a watchlist named \"Chips\" already, and no two watchlists "
                                                "may have one name (capitals or not). \"Watchlist1\" keeps its name."});
            }
            if (r.holding)
                view->setWatchItem(orcl.get(), makeTimestamp(7, 3, 2014), 30);
        }
        script.clear();
        script.setBoxAnswer(r.answer);
        ASSERT_TRUE(clickTool(view->watchlistToolBar(), Ids::ID_REMOVE_WATCHLIST));
        EXPECT_EQ(script.messages(), r.messages);
        EXPECT_EQ(names(watchlists), r.left);
    }
    script.setBoxAnswer(wxID_OK);
    EXPECT_EQ(view->currentWatchlistId(), -1);
    EXPECT_FALSE(toolOn(details, Ids::ID_ADD_TRANSACTION));
    EXPECT_FALSE(toolOn(view->watchlistToolBar(), Ids::ID_REMOVE_WATCHLIST));

    // The alert panel of NVDA, chosen in Portfolio2: the loaded setting with
    // its latest alert's date.
    sectest::selectRow(portfolios, 0);
    QxDetailsTree* second = view->shownTree();
    selectTreeRow(second, topRow(second, "Nvidia"));
    EXPECT_EQ(view->alertsLabel()->GetLabel(), "Alert settings of NVDA");
    wxListCtrl* alerts = view->alertList();
    ASSERT_EQ(alerts->GetItemCount(), 1);
    EXPECT_EQ(alerts->GetItemText(0), "When price goes above 15.00");
    EXPECT_EQ(alerts->GetItemText(0, 1), formatTimestamp(makeTimestamp(18, 3, 2014), "%x")) << "the latest, not the first";

    // Set New Alert goes through the alert-setting dialog.
    script.each<QxAlertSettingsDlg>([](QxAlertSettingsDlg* d) {
        EXPECT_EQ(d->securityLink()->GetLabel(), "NVDA");
        d->priceText()->ChangeValue("12.5");
        TestSupport::pressButton(d, wxID_OK);
    });
    ASSERT_TRUE(clickTool(details, Ids::ID_SET_NEW_ALERT));
    EXPECT_EQ(names(alerts), (std::vector<wxString>{"When price goes above 12.50", "When price goes above 15.00"}));

    // The quick menu: 30 of the 40 system settings NVDA lacks, then "New Alert".
    std::unique_ptr<wxMenu> menu = view->alerts().quickMenu(view->selectedSecurity());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 32u);
    const wxMenuItemList& items = menu->GetMenuItems();
    EXPECT_EQ(items[0]->GetId(), QxPortfolioAlerts::kQuickAlertBase);
    EXPECT_EQ(items[0]->GetItemLabelText(), "When trading system 'S01' generates 'Long Entry' signal");
    EXPECT_EQ(items[29]->GetItemLabelText(), "When trading system 'S30' generates 'Long Entry' signal");
    EXPECT_TRUE(items[30]->IsSeparator());
    EXPECT_EQ(items[31]->GetId(), Ids::ID_SET_NEW_ALERT);
    EXPECT_EQ(items[31]->GetItemLabelText(), "New Alert");
    // The arrow of the tool opens the menu; the first item is chosen there.
    {
        TestSupport::KeysIntoMenu choose({"Down", "Return"});
        wxCommandEvent arrow(wxEVT_TOOL_DROPDOWN, Ids::ID_SET_NEW_ALERT);
        view->alertToolBar()->HandleWindowEvent(arrow); // as the toolbar sends it
        EXPECT_TRUE(choose.opened());
    }
    EXPECT_EQ(alerts->GetItemCount(), 3);
    EXPECT_EQ(view->alerts().quickMenu(view->selectedSecurity())->GetMenuItems()[0]->GetItemLabelText(),
              "When trading system 'S02' generates 'Long Entry' signal")
        << "a setting NVDA has leaves the menu";

    // Remove Setting: the 12.50 setting leaves the list and the manager.
    EXPECT_FALSE(toolOn(view->alertToolBar(), Ids::ID_REMOVE_ALERT_SETTING));
    alerts->SetItemState(rowNamed(alerts, "When price goes above 12.50"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_TRUE(clickTool(view->alertToolBar(), Ids::ID_REMOVE_ALERT_SETTING));
    EXPECT_EQ(rowNamed(alerts, "When price goes above 12.50"), -1);
    EXPECT_EQ(alerts->GetItemCount(), 2);
    EXPECT_EQ(QxAlertMgr::get()->securitiesIndex().at(QxSecurityPtr(nvda.get())).size(), 2u);

    // Changes made elsewhere (the alert manager's window) reach the panel:
    // the latest alert deleted leaves the one before it; a setting removed
    // leaves the list.
    QxAlertSetting* fifteen = nullptr;
    for (const QxAlertSettingPtr& setting : QxAlertMgr::get()->securitiesIndex().at(QxSecurityPtr(nvda.get())))
        if (setting->describe(false) == "When price goes above 15.00")
            fifteen = setting.get();
    ASSERT_NE(fifteen, nullptr);
    ASSERT_TRUE(QxAlertMgr::get()->removeAlert(makeTimestamp(18, 3, 2014), nvda.get(), fifteen));
    EXPECT_EQ(alerts->GetItemText(rowNamed(alerts, "When price goes above 15.00"), 1),
              formatTimestamp(makeTimestamp(10, 3, 2014), "%x"));
    EXPECT_TRUE(framestest::saveWindowShot(frame, "portfolio_commands.png"));
    const wxString systemRow = "When trading system 'S01' generates 'Long Entry' signal";
    for (const QxAlertSettingPtr& setting : QxAlertMgr::get()->securitiesIndex().at(QxSecurityPtr(nvda.get())))
        if (setting->describe(false) == systemRow) {
            QxAlertSettingPtr held = setting;
            QxAlertMgr::get()->removeSetting(nvda.get(), held.get());
            break;
        }
    EXPECT_EQ(names(alerts), std::vector<wxString>{"When price goes above 15.00"});

    // Closing writes what the screen showed.
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    const std::string written = sectest::readFile(qxPortfoliosFilePath());
    EXPECT_NE(written.find("name=\"Portfolio2\""), std::string::npos) << written;
    EXPECT_NE(written.find("name=\"Portfolio3\""), std::string::npos) << written;
    EXPECT_EQ(written.find("Portfolio1"), std::string::npos) << written;
    EXPECT_NE(written.find("time=\"20140307000000000\" quantity=\"10.0000\""), std::string::npos) << written;
    const std::string watched = sectest::readFile(qxWatchlistsFilePath());
    EXPECT_NE(watched.find("name=\"Chips\""), std::string::npos) << watched;
    EXPECT_NE(watched.find("price=\"18.5"), std::string::npos) << watched;
}

// Every transaction of a position is a row of its portfolio's tree, sales
// and closed lots too, and any of them can be taken back: a sale typed with
// a zero too many, and one that closed the position.
TEST_F(PortfolioCommandsTest, EverySaleIsShownAndCanBeTakenBack)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
    QxIdleTaskQueue::instance()->dispatch();
    EXPECT_TRUE(endEdit(view->portfolioList(), "", false));
    const int64_t day = makeTimestamp(3, 3, 2014);
    view->addTransaction(nvda.get(), QxTransaction{10, day, 100, 0});
    view->addTransaction(nvda.get(), QxTransaction{11, day + 1000000000LL, -1000, 0}); // meant: -100
    view->addTransaction(orcl.get(), QxTransaction{30, day, 0.1, 0});
    view->addTransaction(orcl.get(), QxTransaction{30, day, 0.2, 0});
    view->addTransaction(orcl.get(), QxTransaction{31, day + 1000000000LL, -0.3, 0});

    QxDetailsTree* tree = view->shownTree();
    const QxDetailsItem nvdaRow = topRow(tree, "Nvidia");
    ASSERT_TRUE(nvdaRow.IsOk());
    EXPECT_EQ(tree->text(nvdaRow, 5), "-900.0000");
    ASSERT_EQ(countRows(tree, nvdaRow), 2u) << "the bought lot, closed, and the sale";
    const QxDetailsItem sale = tree->nextSibling(tree->firstChild(nvdaRow));
    EXPECT_EQ(tree->text(sale, 4), "11.0000");
    EXPECT_EQ(tree->text(sale, 5), "-900.0000") << "what the sale left open";
    EXPECT_EQ(tree->text(tree->firstChild(nvdaRow), 5), "100.0000") << "a closed lot as entered";
    EXPECT_EQ(tree->text(tree->firstChild(nvdaRow), 6), "") << "nothing of it is invested";

    // Fractions that close the position: its row and transactions stay to be
    // seen, with nothing shown as held; CONSOLIDATED has no row for it.
    const QxDetailsItem orclRow = topRow(tree, "Oracle");
    ASSERT_TRUE(orclRow.IsOk());
    EXPECT_EQ(countRows(tree, orclRow), 3u);
    for (unsigned column = 4; column <= 9; ++column)
        EXPECT_EQ(tree->text(orclRow, column), "") << "column " << column;
    QxDetailsTree* consolidated = view->portfolioTree(QxPortfolioView::kConsolidatedId);
    EXPECT_FALSE(topRow(consolidated, "Oracle").IsOk());
    EXPECT_EQ(view->portfolioList()->GetItemText(0, 1), "-9900.00") << "the short NVDA lot; ORCL adds nothing";

    // The mistyped sale taken back, once the user said Yes to the question
    // that names it: the 100 are open again, here and in CONSOLIDATED.
    script.setBoxAnswer(wxID_YES);
    selectTreeRow(tree, sale);
    ASSERT_TRUE(clickTool(view->detailsToolBar(), Ids::ID_REMOVE_TRANSACTION));
    const wxString date = formatTimestamp(day + 1000000000LL, "%x");
    EXPECT_EQ(script.messages(), std::vector<wxString>{"Remove the transaction of " + date +
                                                     ": sell 1000.0000 Nvidia at 11.0000?\nThis cannot be undone."});
    EXPECT_EQ(tree->text(topRow(tree, "Nvidia"), 5), "100.0000");
    EXPECT_EQ(countRows(tree, topRow(tree, "Nvidia")), 1u);
    EXPECT_EQ(consolidated->text(topRow(consolidated, "Nvidia"), 5), "100.0000");
    EXPECT_EQ(view->portfolioList()->GetItemText(0, 1), "1000.00");

    // The sale that closed ORCL taken back: what it closed is open again.
    selectTreeRow(tree, tree->nextSibling(tree->nextSibling(tree->firstChild(topRow(tree, "Oracle")))));
    ASSERT_TRUE(clickTool(view->detailsToolBar(), Ids::ID_REMOVE_TRANSACTION));
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[1], "Remove the transaction of " + date + ": sell 0.3000 Oracle at 31.0000?\n"
                                                                        "This cannot be undone.");
    EXPECT_EQ(tree->text(topRow(tree, "Oracle"), 5), qxFixedText(0.1 + 0.2, 4));
    EXPECT_TRUE(topRow(consolidated, "Oracle").IsOk());

    // CONSOLIDATED is never changed directly: its lots cannot be removed.
    sectest::selectRow(view->portfolioList(), view->portfolioList()->GetItemCount() - 1);
    selectTreeRow(consolidated, consolidated->firstChild(topRow(consolidated, "Nvidia")));
    EXPECT_FALSE(toolOn(view->detailsToolBar(), Ids::ID_REMOVE_TRANSACTION));
}

namespace {

// A click with the pointer on the middle of a row's name.
void clickRow(wxListCtrl* list, long row)
{
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect, wxLIST_RECT_LABEL));
    ASSERT_TRUE(TestSupport::clickAt(list, wxPoint(rect.x + 10, rect.y + rect.height / 2)));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; }));
    TestSupport::settle();
}

// The rows that look chosen: selected, or painted as if they were.
std::vector<wxString> chosenRows(wxListCtrl* list)
{
    std::vector<wxString> chosen;
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemState(row, wxLIST_STATE_SELECTED) || list->GetItemBackgroundColour(row) == highlight)
            chosen.push_back(list->GetItemText(row));
    return chosen;
}

} // namespace

// A new portfolio whose name sorts after the one chosen, a transaction
// added to it and another portfolio removed by a click: every command acts
// on the one row that shows as chosen, and the file says the same as soon
// as the command is done.
// A buy of which 60 were sold: the question before it goes says that the
// sale then stands short, and No is its default. No keeps all; Yes leaves
// the short, as said, here and in CONSOLIDATED.
TEST_F(PortfolioCommandsTest, RemovingABuyWhoseSharesWereSoldSaysTheSaleThenStandsShort)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
    QxIdleTaskQueue::instance()->dispatch();
    EXPECT_TRUE(endEdit(view->portfolioList(), "Alpha", true));
    const int64_t bought = makeTimestamp(1, 12, 2026), sold = makeTimestamp(3, 12, 2026);
    view->addTransaction(orcl.get(), QxTransaction{40, bought, 100, 0});
    view->addTransaction(orcl.get(), QxTransaction{45, sold, -60, 0});
    QxDetailsTree* alpha = view->shownTree();
    QxDetailsTree* consolidated = view->portfolioTree(QxPortfolioView::kConsolidatedId);
    ASSERT_EQ(alpha->text(topRow(alpha, "Oracle"), 5), "40.0000");

    std::vector<QxMessage> asked;
    QxAnswer answer = QxAnswer::No;
    const QxMessageSink previous = qxSetMessageSink([&](const QxMessage& m) {
        asked.push_back(m);
        return answer;
    });
    const wxString question = "Remove the transaction of " + formatTimestamp(bought, "%x") +
                              ": buy 100.0000 Oracle at 40.0000?\nThe sale of 60.0000 at 45.0000 on " +
                              formatTimestamp(sold, "%x") +
                              " then stands as a short position.\nThis cannot be undone.";
    for (const QxAnswer given : {QxAnswer::No, QxAnswer::Yes}) {
        SCOPED_TRACE(given == QxAnswer::No ? "No" : "Yes");
        answer = given;
        asked.clear();
        selectTreeRow(alpha, alpha->firstChild(topRow(alpha, "Oracle")));
        ASSERT_TRUE(clickTool(view->detailsToolBar(), Ids::ID_REMOVE_TRANSACTION));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, question);
        EXPECT_EQ(asked[0].buttons, QxMessageButtons::YesNo);
        EXPECT_TRUE(asked[0].noDefault) << "a hurried Enter keeps the buy";
        const wxString open = given == QxAnswer::No ? "40.0000" : "-60.0000";
        EXPECT_EQ(alpha->text(topRow(alpha, "Oracle"), 5), open);
        EXPECT_EQ(consolidated->text(topRow(consolidated, "Oracle"), 5), open);
    }
    // Taking back the sale instead leaves nothing short: the question says no more.
    view->addTransaction(orcl.get(), QxTransaction{40, bought, 100, 0});
    asked.clear();
    selectTreeRow(alpha, alpha->nextSibling(alpha->firstChild(topRow(alpha, "Oracle"))));
    ASSERT_TRUE(clickTool(view->detailsToolBar(), Ids::ID_REMOVE_TRANSACTION));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Remove the transaction of " + formatTimestamp(sold, "%x") +
                                 ": sell 60.0000 Oracle at 45.0000?\nThis cannot be undone.");
    EXPECT_EQ(alpha->text(topRow(alpha, "Oracle"), 5), "100.0000");
    qxSetMessageSink(previous);
}

TEST_F(PortfolioCommandsTest, EveryCommandActsOnTheOnePortfolioShownChosen)
{
    const std::string nvdaKey = "Yahoo!|US.NASDAQ.STOCK|NVDA";
    sectest::writeFile(qxPortfoliosFilePath(),
                       "<portfolios><portfolio name=\"Beta\"/><portfolio name=\"Tech\"><position security=\"" +
                           nvdaKey +
                           "\"><transaction price=\"10\" time=\"20140303000000000\" quantity=\"5\" load=\"0\"/>"
                           "</position></portfolio><portfolio name=\"Temp\"/><portfolio name=\"Zeta\"/></portfolios>");
    picked = orcl;
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    frame->SetSize(wxSize(1100, 650));
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    wxListCtrl* portfolios = view->portfolioList();
    auto current = [view] { return view->portfolio(view->currentPortfolioId())->name(); };
    ASSERT_EQ(names(portfolios), (std::vector<wxString>{"Beta", "Tech", "Temp", "Zeta", "CONSOLIDATED"}));

    clickRow(portfolios, rowNamed(portfolios, "Temp"));
    EXPECT_EQ(current(), "Temp");
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
    QxIdleTaskQueue::instance()->dispatch();
    ASSERT_TRUE(endEdit(portfolios, "Yankee", true));
    EXPECT_EQ(names(portfolios), (std::vector<wxString>{"Beta", "Tech", "Temp", "Yankee", "Zeta", "CONSOLIDATED"}));
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{"Yankee"});
    EXPECT_EQ(current(), "Yankee");

    // ORCL x 1 at 10, typed into the dialog.
    transactionSteps = [](QxTransactionDlg* d) {
        TestSupport::pressButton(d->selectButton());
        d->calendar()->SetDate(wxDateTime(7, wxDateTime::Mar, 2014));
        d->quantityCtrl()->ChangeValue("1");
        d->priceCtrl()->ChangeValue("10");
        TestSupport::pressButton(d, wxID_OK);
    };
    ASSERT_TRUE(clickTool(view->detailsToolBar(), Ids::ID_ADD_TRANSACTION));
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{"Yankee"});
    EXPECT_EQ(portfolios->GetItemText(rowNamed(portfolios, "Yankee"), 1), "10.00") << "booked where it was chosen";
    EXPECT_EQ(portfolios->GetItemText(rowNamed(portfolios, "Temp"), 1), "0.00");

    clickRow(portfolios, rowNamed(portfolios, "Zeta"));
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{"Zeta"});
    EXPECT_EQ(current(), "Zeta");
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_REMOVE_PORTFOLIO));
    EXPECT_EQ(names(portfolios), (std::vector<wxString>{"Beta", "Tech", "Temp", "Yankee", "CONSOLIDATED"}));
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{"CONSOLIDATED"}) << "the next row";
    EXPECT_EQ(current(), "CONSOLIDATED");

    // The file says the same at once, before the window closes.
    const std::string written = sectest::readFile(qxPortfoliosFilePath());
    EXPECT_EQ(written.find("Zeta"), std::string::npos) << written;
    EXPECT_NE(written.find("<portfolio name=\"Tech\">\n    <position security=\"" + nvdaKey + "\">"), std::string::npos)
        << written;
    EXPECT_NE(written.find("<portfolio name=\"Yankee\">\n    <position security=\"Yahoo!|US.NASDAQ.STOCK|ORCL\">"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("<portfolio name=\"Temp\"/>"), std::string::npos) << written;
}

// Rows hold the securities they were made with: after another database has
// become the current one, new prices of a held security still reach its
// rows and the list totals, and nothing is looked up in the other database.
TEST_F(PortfolioCommandsTest, NewPricesReachTheRowsOfTheSecuritiesHeldWhateverDatabaseIsCurrent)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
    QxIdleTaskQueue::instance()->dispatch();
    EXPECT_TRUE(endEdit(view->portfolioList(), "", false));
    view->addTransaction(nvda.get(), QxTransaction{1, makeTimestamp(3, 3, 2014), 10, 0});
    QxDetailsTree* tree = view->shownTree();
    const unsigned n = history->numBars();
    ASSERT_EQ(tree->text(topRow(tree, "Nvidia"), 1), qxFixedText(history->close()[n - 1], 4));

    // Another database, whose securities have the same ids, becomes current.
    QxObjectSmartPtr<QxDatabase> other = sectest::newDatabase("portfolio-other");
    ASSERT_TRUE(other);
    QxObjectSmartPtr<QxCategory> category(other->createCategory("US.NYSE.STOCK", "Yahoo!"));
    QxObjectSmartPtr<QxSecurity> stranger(category->addSecurity("ZZZ", "Stranger"));
    ASSERT_TRUE(stranger);
    scoped.app().changeDatabase(other);

    // A new bar for NVDA in the database it came from.
    QxObjectSmartPtr<QxPriceHistory> longer(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    longer->resize(n + 1);
    for (unsigned i = 0; i < n; ++i) {
        longer->timestamp()[i] = history->timestamp()[i];
        longer->open()[i] = history->open()[i];
        longer->high()[i] = history->high()[i];
        longer->low()[i] = history->low()[i];
        longer->close()[i] = history->close()[i];
        longer->volume()[i] = history->volume()[i];
    }
    longer->timestamp()[n] = makeTimestamp(5, 1, 2015);
    longer->open()[n] = longer->high()[n] = longer->low()[n] = longer->close()[n] = 123.45;
    longer->volume()[n] = 1000;
    ASSERT_EQ(nvda->saveHistory(longer.get()), 0);
    TestSupport::settle();
    EXPECT_EQ(tree->text(topRow(tree, "Nvidia"), 1), "123.4500");
    EXPECT_EQ(view->portfolioList()->GetItemText(0, 2), "1234.50") << "the list total follows the new close";
    QxDetailsTree* consolidated = view->portfolioTree(QxPortfolioView::kConsolidatedId);
    EXPECT_EQ(consolidated->text(topRow(consolidated, "Nvidia"), 1), "123.4500");
    EXPECT_EQ(view->portfolioList()->GetItemText(1, 2), "1234.50");
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    scoped.app().changeDatabase(db);
}

namespace {

// Whether every header and text of a list's columns shows whole: each column
// at least as wide as its widest text, with a few pixels to spare, and all of
// them inside the list, with no scrolling.
void expectReadable(wxListCtrl* list, const char* what)
{
    SCOPED_TRACE(what);
    int right = 0;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(list->GetColumn(c, column));
        const int width = list->GetColumnWidth(c);
        EXPECT_GE(width, list->GetTextExtent(column.GetText()).x + 8) << "header " << column.GetText();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const wxString text = list->GetItemText(row, c);
            EXPECT_GE(width, list->GetTextExtent(text).x + 8) << text;
        }
        right += width;
    }
    EXPECT_LE(right, list->GetClientSize().x) << "every column inside the list";
}

void expectReadable(QxDetailsTree* tree, const char* what)
{
    SCOPED_TRACE(what);
    int right = 0;
    for (int c = 0; c < tree->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(tree->GetColumn(c, column));
        const int width = tree->GetColumnWidth(c);
        // The header keeps room for its sort arrow.
        EXPECT_GE(width, tree->GetTextExtent(column.GetText()).x + 24) << "header " << column.GetText();
        for (long row = 0; row < tree->GetItemCount(); ++row) {
            // As the row shows it: a position's triangle before its name.
            const wxString text = tree->GetItemText(row, c);
            // The first column holds the icon before the name.
            EXPECT_GE(width, tree->GetTextExtent(text).x + (c == 0 ? 24 : 8)) << text;
        }
        right += width;
    }
    EXPECT_LE(right, tree->GetClientSize().x) << "every column inside the tree";
}

// Whether a toolbar shows all its tools: none in an overflow menu.
void expectWhole(wxToolBar* tools, const char* what)
{
    EXPECT_GE(tools->GetSize().x, tools->GetBestSize().x) << what;
}

} // namespace

// The frame as it first opens, at its default size, with two portfolios,
// one of them with a sale, and CONSOLIDATED: every header and value of the
// list and of the trees reads whole, every tool is on its toolbar, and the
// alert panel's tools say what they do.
TEST_F(PortfolioCommandsTest, AtItsDefaultSizeTheFrameShowsEveryTextAndToolWhole)
{
    const std::string nvdaKey = "Yahoo!|US.NASDAQ.STOCK|NVDA";
    const std::string orclKey = "Yahoo!|US.NASDAQ.STOCK|ORCL";
    auto transaction = [](const char* price, const char* time, const char* quantity) {
        return std::string("<transaction price=\"") + price + "\" time=\"" + time + "\" quantity=\"" + quantity +
               "\" load=\"0\"/>";
    };
    sectest::writeFile(qxPortfoliosFilePath(),
                       "<portfolios><portfolio name=\"Retirement Savings\"><position security=\"" + nvdaKey + "\">" +
                           transaction("10.5000", "20140303000000000", "400.0000") +
                           transaction("12.2500", "20140304000000000", "250.0000") +
                           transaction("15.7500", "20140310000000000", "-520.0000") + "</position></portfolio>"
                           "<portfolio name=\"Growth\"><position security=\"" + orclKey + "\">" +
                           transaction("37.1200", "20140305000000000", "1200.0000") +
                           "</position><position security=\"" + nvdaKey + "\">" +
                           transaction("18.0000", "20140306000000000", "-75.5000") +
                           "</position></portfolio></portfolios>");
    QxGlobalVars::get().portfolioMgrFrameSize = QxGlobalVars().portfolioMgrFrameSize; // a first opening
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxIdleTaskQueue::instance()->dispatch();
    TestSupport::settle();
    QxPortfolioView* view = frame->view();
    wxListCtrl* portfolios = view->portfolioList();
    ASSERT_EQ(names(portfolios), (std::vector<wxString>{"Growth", "Retirement Savings", "CONSOLIDATED"}));
    expectReadable(portfolios, "the portfolio list");
    expectReadable(view->watchlistList(), "the watchlist list");

    // Retirement Savings, its position open with every transaction shown.
    sectest::selectRow(portfolios, 1);
    QxDetailsTree* retirement = view->shownTree();
    const QxDetailsItem nvdaRow = topRow(retirement, "Nvidia");
    ASSERT_TRUE(nvdaRow.IsOk());
    retirement->expand(nvdaRow);
    EXPECT_EQ(countRows(retirement, nvdaRow), 3u) << "two buys and the sale";
    QxIdleTaskQueue::instance()->dispatch();
    TestSupport::settle();
    expectReadable(retirement, "a portfolio with a sale");

    // CONSOLIDATED: the open lots of both.
    sectest::selectRow(portfolios, 2);
    QxDetailsTree* consolidated = view->shownTree();
    ASSERT_EQ(consolidated, view->existingPortfolioTree(QxPortfolioView::kConsolidatedId));
    for (const char* name : {"Nvidia", "Oracle"}) {
        ASSERT_TRUE(topRow(consolidated, name).IsOk()) << name;
        consolidated->expand(topRow(consolidated, name));
    }
    consolidated->select(consolidated->firstChild(topRow(consolidated, "Nvidia")));
    QxIdleTaskQueue::instance()->dispatch();
    TestSupport::settle();
    expectReadable(consolidated, "CONSOLIDATED");
    expectReadable(portfolios, "the portfolio list, with its values");

    for (wxToolBar* tools : {view->portfolioToolBar(), view->watchlistToolBar(), view->detailsToolBar(),
                             view->alertToolBar()})
        expectWhole(tools, tools == view->detailsToolBar() ? "details tools" : "list or alert tools");
    const wxToolBarToolBase* remove = view->alertToolBar()->FindById(Ids::ID_REMOVE_ALERT_SETTING);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetLabel(), "Remove Setting");
    EXPECT_EQ(remove->GetShortHelp(), "Remove the selected alert-setting");
    EXPECT_TRUE(framestest::saveWindowShot(frame, "portfolio_default_size.png"));
}

// A second Trendoria on the same home: the other one wrote the portfolios
// since this window read them. Every change made here is told as not
// saved; Exit asks before anything is lost and Cancel keeps all; closing
// the window asks the same, and Yes saves the changes with the other
// program's file kept beside them, as it was.
TEST_F(PortfolioCommandsTest, ChangesASecondProgramCouldNotSaveAreToldAndAskedAboutBeforeTheyGo)
{
    sectest::writeFile(qxPortfoliosFilePath(), "<portfolios><portfolio name=\"Shared\"/></portfolios>");
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    const std::string theirs = "<portfolios><portfolio name=\"Theirs\"/></portfolios>";
    sectest::writeFile(qxPortfoliosFilePath(), theirs);

    std::vector<wxString> told;
    qxSetUserNoticeSink([&](const wxString& text) { told.push_back(text); });
    std::vector<QxMessage> asked;
    QxAnswer answer = QxAnswer::Cancel;
    const QxMessageSink previous = qxSetMessageSink([&](const QxMessage& m) {
        asked.push_back(m);
        return answer;
    });
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
        QxIdleTaskQueue::instance()->dispatch();
        ASSERT_TRUE(endEdit(view->portfolioList(), wxString::Format("Mine%d", i), true));
    }
    EXPECT_EQ(told.size(), 2u) << "two portfolios added, each with a name typed: each told, once";
    for (const wxString& text : told)
        EXPECT_TRUE(text.Contains("was changed by another program")) << text;
    EXPECT_EQ(sectest::readFile(qxPortfoliosFilePath()), theirs);

    wxCommandEvent exitCommand(wxEVT_MENU, QxID_EXIT);
    exitCommand.SetEventObject(frame);
    frame->ProcessWindowEvent(exitCommand);
    ASSERT_EQ(asked.size(), 1u) << "Exit asks";
    EXPECT_EQ(asked[0].buttons, QxMessageButtons::YesNoCancel);
    EXPECT_TRUE(asked[0].text.Contains(qxPortfoliosFilePath())) << asked[0].text;
    EXPECT_TRUE(asked[0].text.Contains("another program changed the file")) << asked[0].text;
    EXPECT_EQ(QxPortfolioManagerFrame::instance(), frame) << "Cancel keeps the window and its changes";

    answer = QxAnswer::Yes;
    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(asked.size(), 2u);
    TestSupport::settle();
    const std::string written = sectest::readFile(qxPortfoliosFilePath());
    for (const char* name : {"Shared", "Mine1", "Mine2"})
        EXPECT_NE(written.find(std::string("name=\"") + name + "\""), std::string::npos) << written;
    wxArrayString aside;
    wxDir::GetAllFiles(wxFileName(qxPortfoliosFilePath()).GetPath(), &aside, "portfolios.xml.other-*", wxDIR_FILES);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(sectest::readFile(aside[0]), theirs);
    EXPECT_EQ(told.size(), 2u);
    // The question named the file the other program's version went to, and
    // the next start names it again, once.
    const wxString keptAs = wxFileName(aside[0]).GetFullName();
    EXPECT_TRUE(asked[1].text.Contains("What another program wrote to \"portfolios.xml\" is kept beside them, as "
                                       "it was, as \"" + keptAs + "\"."))
        << asked[1].text;
    qxTellFilesKeptAside();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_TRUE(told[2].Contains("\"" + qxPortfoliosFilePath() + "\" had been changed by another program"))
        << told[2];
    EXPECT_TRUE(told[2].Contains("is kept as \"" + aside[0] + "\"")) << told[2];
    qxTellFilesKeptAside();
    EXPECT_EQ(told.size(), 3u) << "told at one start only";
    qxSetMessageSink(previous);
    qxSetUserNoticeSink(nullptr);
}

// A portfolio added while its file cannot be written (a folder stands in
// its place) is told. Exit then goes straight to the question that names
// what would be lost and why, once; the failure is not told again before
// it. Cancel keeps the window, No lets the program end without more.
TEST_F(PortfolioCommandsTest, AfterAFailedWriteExitAsksOnceWhatWouldBeLost)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    ASSERT_TRUE(wxMkdir(qxPortfoliosFilePath()));
    // What the user sees, in order: notices (the program shows each in a
    // box) and questions.
    std::vector<wxString> seen;
    std::vector<QxMessage> asked;
    QxAnswer answer = QxAnswer::Cancel;
    struct Sinks {
        QxMessageSink previous;
        ~Sinks()
        {
            qxSetMessageSink(previous);
            qxSetUserNoticeSink(nullptr);
            wxRmdir(qxPortfoliosFilePath());
        }
    } sinks;
    qxSetUserNoticeSink([&](const wxString& text) { seen.push_back(text); });
    sinks.previous = qxSetMessageSink([&](const QxMessage& m) {
        seen.push_back(m.text);
        asked.push_back(m);
        return answer;
    });
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
    QxIdleTaskQueue::instance()->dispatch();
    ASSERT_TRUE(endEdit(view->portfolioList(), "Growth", true));
    TestSupport::settle();
    ASSERT_FALSE(seen.empty());
    for (const wxString& text : seen)
        EXPECT_TRUE(text.Contains("could not be saved")) << text;

    seen.clear();
    wxCommandEvent exitCommand(wxEVT_MENU, QxID_EXIT);
    exitCommand.SetEventObject(frame);
    frame->ProcessWindowEvent(exitCommand);
    ASSERT_EQ(seen.size(), 1u) << "the question alone, not the failure again first: " << seen.front();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, QxMessageButtons::YesNoCancel);
    EXPECT_TRUE(asked[0].text.Contains("The portfolios, to \"" + qxPortfoliosFilePath() + "\": there is a folder "
                                       "of that name."))
        << asked[0].text;
    EXPECT_EQ(QxPortfolioManagerFrame::instance(), frame) << "Cancel keeps the window and its changes";

    seen.clear();
    answer = QxAnswer::No;
    EXPECT_TRUE(frame->mayEndProgram());
    EXPECT_EQ(seen.size(), 1u) << "asked once more, and nothing else";
}

// Add Portfolio, and Add Watchlist, while the list's file cannot be written
// (a folder stands in its place), with a name typed for the new row: the
// add and the name fail to be written for one reason, and that is told
// once, in one box. The window keeps the name.
TEST_F(PortfolioCommandsTest, AFailedAddWithANameTypedIsToldInOneBox)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    // What the user is shown: notices (the program shows each in a box) and
    // boxes.
    std::vector<wxString> shown;
    struct Sinks {
        QxMessageSink previous;
        ~Sinks()
        {
            qxSetMessageSink(previous);
            qxSetUserNoticeSink(nullptr);
        }
    } sinks;
    qxSetUserNoticeSink([&](const wxString& text) { shown.push_back(text); });
    sinks.previous = qxSetMessageSink([&](const QxMessage& m) {
        shown.push_back(m.text);
        return QxAnswer::Ok;
    });
    const struct {
        const char* what;
        wxListCtrl* list;
        wxToolBar* tools;
        int add;
        wxString path;
    } lists[] = {
        {"portfolio", view->portfolioList(), view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO, qxPortfoliosFilePath()},
        {"watchlist", view->watchlistList(), view->watchlistToolBar(), Ids::ID_ADD_WATCHLIST, qxWatchlistsFilePath()},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        ASSERT_TRUE(wxMkdir(l.path));
        shown.clear();
        ASSERT_TRUE(clickTool(l.tools, l.add));
        QxIdleTaskQueue::instance()->dispatch();
        ASSERT_TRUE(endEdit(l.list, "Growth", true));
        TestSupport::settle();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].Contains("could not be saved")) << shown[0];
        EXPECT_NE(rowNamed(l.list, "Growth"), -1);
        EXPECT_TRUE(wxRmdir(l.path));
    }
}

// Under a window manager, as the user meets the window. It opens with
// CONSOLIDATED's positions, and only CONSOLIDATED looks chosen; a click on
// the watchlist shows the watchlist and only its row looks chosen, and back.
// Add Portfolio while the file cannot be written: the new row's name
// editor comes first and takes the name typed, and the failed writes are
// told only after it, once. The security picker opened from the transaction
// dialog stays in front of the window after a click on the window, its OK
// in sight.
TEST_F(PortfolioCommandsTest, UnderAWindowManagerOneRowLooksChosenTheNameComesFirstAndThePickerStaysInFront)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    // As in the program: the picker's parent is the hidden window of
    // application-modal dialogs.
    wxWeakRef<wxWindow> modalParent(scoped.app().makeAppModalParent());
    sectest::writeFile(qxPortfoliosFilePath(),
                       "<portfolios><portfolio name=\"Beta\"><position security=\"Yahoo!|US.NASDAQ.STOCK|NVDA\">"
                       "<transaction price=\"10\" time=\"20140303000000000\" quantity=\"5\" load=\"0\"/>"
                       "</position></portfolio></portfolios>");
    sectest::writeFile(qxWatchlistsFilePath(),
                       "<watchlists><watchlist name=\"Seen\"><watchitem security=\"Yahoo!|US.NASDAQ.STOCK|ORCL\" "
                       "time=\"20140303000000000\" price=\"3.25\"/></watchlist></watchlists>");
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitUntilPlaced(frame));
    ASSERT_TRUE(TestSupport::settle());
    QxPortfolioView* view = frame->view();
    wxListCtrl* portfolios = view->portfolioList();
    wxListCtrl* watchlists = view->watchlistList();
    EXPECT_FALSE(view->watchlistMode());
    EXPECT_EQ(view->shownTree(), view->portfolioTree(QxPortfolioView::kConsolidatedId));
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{"CONSOLIDATED"});
    EXPECT_EQ(chosenRows(watchlists), std::vector<wxString>{}) << "the watchlist is not what shows";
    EXPECT_TRUE(TestSupport::saveScreenShot("portfolio-window-opened.png", TestSupport::outerRectOnScreen(frame)));

    clickRow(watchlists, 0);
    EXPECT_TRUE(view->watchlistMode());
    EXPECT_EQ(chosenRows(watchlists), std::vector<wxString>{"Seen"});
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{});
    clickRow(portfolios, rowNamed(portfolios, "Beta"));
    EXPECT_FALSE(view->watchlistMode());
    EXPECT_EQ(chosenRows(portfolios), std::vector<wxString>{"Beta"});
    EXPECT_EQ(chosenRows(watchlists), std::vector<wxString>{});
    EXPECT_TRUE(TestSupport::saveScreenShot("portfolio-window-beta.png", TestSupport::outerRectOnScreen(frame)));

    // A folder where the file was: every write fails.
    ASSERT_TRUE(wxRemoveFile(qxPortfoliosFilePath()));
    ASSERT_TRUE(wxMkdir(qxPortfoliosFilePath()));
    struct Told {
        wxString text;
        bool whileEditing;
    };
    std::vector<Told> told;
    qxSetUserNoticeSink([&](const wxString& text) { told.push_back({text, portfolios->GetEditControl() != nullptr}); });
    ASSERT_TRUE(clickTool(view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO));
    QxIdleTaskQueue::instance()->dispatch();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return portfolios->GetEditControl() != nullptr; }, 3000))
        << "the name editor shows";
    EXPECT_TRUE(told.empty()) << "nothing comes before the editor";
    wxTextCtrl* editor = portfolios->GetEditControl();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return wxWindow::FindFocus() == editor; }, 3000));
    ASSERT_TRUE(TestSupport::pressKeys({"ctrl+a"}));
    ASSERT_TRUE(TestSupport::xdotool({"type", "--delay", "20", "Growth"}));
    ASSERT_TRUE(TestSupport::pressKeys({"Return"}));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return !told.empty(); }, 5000));
    TestSupport::settle();
    EXPECT_EQ(names(portfolios), (std::vector<wxString>{"Beta", "Growth", "CONSOLIDATED"}));
    EXPECT_EQ(told.size(), 1u) << "the new portfolio and its name fail alike: told once";
    for (const Told& t : told) {
        EXPECT_FALSE(t.whileEditing) << "told after the editor";
        EXPECT_TRUE(t.text.Contains("could not be saved")) << t.text;
    }
    qxSetUserNoticeSink(nullptr);
    ASSERT_TRUE(wxRmdir(qxPortfoliosFilePath()));

    // New Chart (Ctrl+N) from the home window: a click on this window leaves
    // the picker, which blocks every window, in front of it.
    auto* home = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    bool pickerSeen = false;
    pickerSteps = [&](QxSymbolSelectionDlg* picker) {
        ASSERT_TRUE(TestSupport::waitUntilPlaced(picker));
        const wxRect pickerRect = TestSupport::outerRectOnScreen(picker);
        // A point of the window's lists that the picker leaves in sight.
        wxPoint at(-1, -1);
        for (int y = 10; y < portfolios->GetClientSize().y && at.x < 0; y += 10)
            for (int x = 10; x < portfolios->GetClientSize().x && at.x < 0; x += 10)
                if (!pickerRect.Contains(portfolios->ClientToScreen(wxPoint(x, y))))
                    at = wxPoint(x, y);
        ASSERT_GE(at.x, 0) << "no part of the window is in sight";
        EXPECT_TRUE(TestSupport::clickAt(portfolios, at));
        TestSupport::settle();
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return TestSupport::standsAbove(picker, frame); }, 3000))
            << "the picker stays in front of the window it blocks";
        EXPECT_TRUE(TestSupport::saveScreenShot("portfolio-window-picker-after-click.png"));
        pickerSeen = true;
    };
    ASSERT_TRUE(TestSupport::focusFrame(home));
    ASSERT_TRUE(TestSupport::pressKeys({"ctrl+n"}));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return pickerSeen; }, 10000));
    pickerSteps = nullptr;
    ASSERT_TRUE(TestSupport::settle());
    std::vector<QxChartFrame*> charts;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* chart = dynamic_cast<QxChartFrame*>(w))
            charts.push_back(chart);
    EXPECT_EQ(charts.size(), 1u) << "the chart of the security picked";
    for (QxChartFrame* chart : charts)
        EXPECT_TRUE(TestSupport::destroyAndWait(chart));
    QxSymbolSelectionDlg::destroy();
    EXPECT_TRUE(TestSupport::destroyAndWait(modalParent.get()));
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
}

// A portfolio or watchlist added and its name editor closed on the name it
// offers: its file is written once, at the add; closing the editor neither
// makes the file's text again nor reads the file back. A name typed there
// is a rename, written then.
TEST_F(PortfolioCommandsTest, AnAddedListIsWrittenOnceWithTheNameOffered)
{
    QxPortfolioManagerFrame* frame = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    QxPortfolioView* view = frame->view();
    FileUses portfolioUses(qxPortfoliosFilePath()), watchlistUses(qxWatchlistsFilePath());
    ASSERT_TRUE(portfolioUses.ok() && watchlistUses.ok());
    const struct {
        const char* what;
        wxListCtrl* list;
        wxToolBar* tools;
        int add;
        FileUses& uses;
        const char* offered;
    } lists[] = {
        {"portfolio", view->portfolioList(), view->portfolioToolBar(), Ids::ID_ADD_PORTFOLIO, portfolioUses,
         "Portfolio1"},
        {"watchlist", view->watchlistList(), view->watchlistToolBar(), Ids::ID_ADD_WATCHLIST, watchlistUses,
         "Watchlist1"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        // Twice: the first add makes the file, the second replaces it.
        for (int round = 0; round < 2; ++round) {
            const wxString offered = wxString::Format("%s%d", wxString(l.offered).RemoveLast(), round + 1);
            ASSERT_TRUE(clickTool(l.tools, l.add));
            QxIdleTaskQueue::instance()->dispatch();
            ASSERT_NE(l.list->GetEditControl(), nullptr) << "the new row's name is being edited";
            EXPECT_EQ(l.list->GetEditControl()->GetValue(), offered);
            EXPECT_GT(l.uses.take(), 0) << "the add is written at once";
            ASSERT_TRUE(endEdit(l.list, offered, true));
            EXPECT_EQ(l.uses.take(), 0) << "the name offered, accepted, changes nothing";
        }
        ASSERT_TRUE(clickTool(l.tools, l.add));
        QxIdleTaskQueue::instance()->dispatch();
        l.uses.take();
        ASSERT_TRUE(endEdit(l.list, "Pension", true));
        EXPECT_GT(l.uses.take(), 0) << "the name typed is written";
        EXPECT_NE(rowNamed(l.list, "Pension"), -1);
    }
    EXPECT_TRUE(script.messages().empty());
    for (const wxString& path : {qxPortfoliosFilePath(), qxWatchlistsFilePath()}) {
        const std::string text = sectest::readFile(path);
        const bool portfolios = path == qxPortfoliosFilePath();
        for (const char* name : {portfolios ? "Portfolio1" : "Watchlist1", portfolios ? "Portfolio2" : "Watchlist2",
                                 "Pension"})
            EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos) << name;
    }
}
