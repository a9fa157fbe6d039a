// The security selection dialog over a real history database: categories
// and preferences, selection results, the delete and remove commands with
// their refusals, and following the database's additions and removals.
#include "app/QxCommonFrame.h"
#include "app/QxGatewayFrame.h"
#include "chartframe/QxChartFrame.h"
#include "core/QxCalculator.h"
#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxUserNotice.h"
#include "core/platform/QxWindowManagerNews.h"
#include "core/platform/QxWindowPlacement.h"
#include "core/platform/wxConfigEx.h"
#include "securities/DlgPriceHistory.h"
#include "securities/QxDatabaseInfoDlg.h"
#include "securities/QxSymbolSelectionDlg.h"

#include "support/DialogsLookedAt.h"
#include "support/FramesTestSupport.h"
#include "support/RealInput.h"
#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"
#include "support/ToolkitDesktop.h"
#include "ui/QxMessages.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

using framestest::ScopedApplication;

namespace {

using sectest::historyReader;

// One category for buildDatabase to create: the provider and name passed to createCategory, how
// many securities to add to it, and the text every ticker in it starts with.
struct CategoryPlan {
    const char* provider; // "" for none
    const char* name;
    // Zero gives an empty category, as US.AMEX.STOCK is in kStandard; the removal test depends on
    // that to delete a category without refusal.
    int securities;
    const char* prefix;
};

// The categories most tests work with: a few hundred securities in all.
const std::vector<CategoryPlan> kStandard = {
    {"Yahoo!", "US.NASDAQ.STOCK", 300, "N"},
    {"Yahoo!", "US.NASDAQ.INDEX", 5, "^IX"},
    {"Google", "US.NYSE.STOCK", 40, "G"},
    {"", "IN.NSE.STOCK", 12, "IN"},
    {"", "US.AMEX.STOCK", 0, ""},
};

// Builds the ticker as the prefix plus a three-digit index, so prefix "N" with i 7 gives "N007"
// and "^IX" with 2 gives "^IX002". Below 1000 the padded form sorts as text in numeric order,
// which is what expectations such as N000 at row 0 and N299 at row 299 depend on.
std::string ticker(const CategoryPlan& plan, int i)
{
    // snprintf cuts a result longer than 31 characters rather than writing past the buffer; the
    // prefixes used here stay far below that.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%03d", plan.prefix, i);
    return buffer;
}

// Opens a new history file in a temporary directory through the history reader, then creates every
// planned category with its securities inside one transaction. It returns an empty pointer when
// the reader is missing or the file fails to open, and useDatabase asserts on that.
QxObjectSmartPtr<QxDatabase> buildDatabase(const std::vector<CategoryPlan>& plans)
{
    QxObjectSmartPtr<QxDatabase> db;
    QxDataReader* reader = historyReader();
    if (!reader)
        return db;
    int error = 0;
    // error receives the reader's code, but only the returned pointer is checked.
    db = reader->openDatabase(wxString::FromUTF8(TestSupport::makeTempDir("symsel") + "/hist.trddb"), wxString(),
                              &error);
    if (!db)
        return db;
    // The token from beginTransaction is handed back to commit, so every category and security
    // insert goes into the file together.
    const int token = db->beginTransaction();
    for (const CategoryPlan& plan : plans) {
        QxObjectSmartPtr<QxCategory> category(db->createCategory(plan.name, plan.provider));
        // A category that cannot be created is skipped without failing, so a later assertion on
        // counts or rows is what shows it.
        if (!category)
            continue;
        // Added in reverse so that the list's order comes from the database.
        for (int i = plan.securities - 1; i >= 0; --i)
            QxObjectSmartPtr<QxSecurity>(category->addSecurity(ticker(plan, i).c_str(), "Some name"));
    }
    db->commit(token);
    return db;
}

// Returns an empty pointer when no such category exists, which the removal test checks. Tests pass
// nullptr as provider to find the categories built with "".
QxObjectSmartPtr<QxCategory> findCategory(QxDatabase* db, const char* name, const char* provider)
{
    return QxObjectSmartPtr<QxCategory>(db->findCategory(name, provider));
}

// Collects the text in one column for every row in list order, so comparing it with a vector
// checks order and count at once.
std::vector<wxString> rowLabels(wxListCtrl* list, int column = 0)
{
    std::vector<wxString> labels;
    for (long row = 0; row < list->GetItemCount(); ++row)
        labels.push_back(list->GetItemText(row, column));
    return labels;
}

// Walks the selection from GetFirstSelected through GetNextSelected until -1, so the rows come out
// in ascending order whatever order they were selected in.
std::vector<long> selectedRows(wxListView* list)
{
    std::vector<long> rows;
    for (long row = list->GetFirstSelected(); row != -1; row = list->GetNextSelected(row))
        rows.push_back(row);
    return rows;
}

// Leaves exactly the given rows selected; an empty vector clears the selection. The order given
// does not matter, as {250, 3, 7} comes back from getSelectedIds in list order.
void selectOnly(QxSecurityListCtrl* list, const std::vector<long>& rows)
{
    // The selected rows are copied into a vector before any is deselected, so deselecting does not
    // disturb the walk over the selection.
    for (long row : selectedRows(list))
        list->Select(row, false);
    for (long row : rows)
        list->Select(row, true);
}

// Sends a synthetic key-down through the window's own handlers, with Ctrl as given, so key
// behaviour such as Ctrl+A or Enter is tested without a real keyboard.
void pressKey(wxWindow* window, int key, bool control)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.m_controlDown = control;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// Every test starts with no stored dialog settings and a fresh kStandard database made current in
// the application; TearDown destroys the single dialog before the database reference is dropped.
class SymbolSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(historyReader(), nullptr) << "trddb.trdx did not load";
        // With no stored group the dialog falls back to its first-run choice of category, which
        // the first listing test checks.
        wxConfigEx::get().DeleteGroup("/dlg/symbol_selection");
        useDatabase(buildDatabase(kStandard));
    }
    void TearDown() override
    {
        // The dialog goes first: destroy is what writes its settings, as the preferences test
        // shows, and it still sees the fixture's database while doing so.
        QxSymbolSelectionDlg::destroy();
        db = nullptr;
    }

    // Destroys any existing dialog before switching, so the next get builds one over the new
    // database. A failed ASSERT here only returns from this helper, and the calling test carries
    // on.
    void useDatabase(QxObjectSmartPtr<QxDatabase> database)
    {
        QxSymbolSelectionDlg::destroy();
        db = database;
        ASSERT_TRUE(db);
        scoped.app().changeDatabase(db);
    }

    // Runs the dialog modally with steps inside its loop; message boxes go
    // to the fixture's answers.
    static int runModal(QxSymbolSelectionDlg* dlg, const std::function<void(QxSymbolSelectionDlg*)>& steps)
    {
        TestSupport::DialogAnswers run(wxID_NONE);
        run.each<QxSymbolSelectionDlg>(steps);
        // The result is whatever code ended the loop, whether a button, Enter, EndModal or a
        // destroy made from the steps.
        return dlg->ShowModal();
    }

    // The application under test for the fixture's lifetime; its app() gives changeDatabase and
    // getConfig.
    ScopedApplication scoped;
    QxObjectSmartPtr<QxDatabase> db;
    // Message boxes are answered OK and their texts kept; other dialogs are
    // cancelled.
    TestSupport::DialogAnswers answers;
};

} // namespace

// A stored value is split on ';' into entries and each entry is cut at its first ':' into provider
// and category, so "a:b:c" gives provider "a" and category "b:c". An entry without a colon has no
// provider, empty entries are skipped, and an empty value yields the defaults, Yahoo!'s INDEX and
// then STOCK.
TEST(SymbolSelectionPrefs, StoredValuesAreCutIntoProviderAndCategory)
{
    using P = QxPreferredCategory;
    const struct {
        const char* stored;
        std::vector<P> expected;
    } cases[] = {
        {"", {{"Yahoo!", "US.NASDAQ.INDEX"}, {"Yahoo!", "US.NASDAQ.STOCK"}}},
        {"Google:US.NYSE.STOCK;", {{"Google", "US.NYSE.STOCK"}}},
        {"US.FUND", {{"", "US.FUND"}}},
        {":IN.NSE.STOCK;", {{"", "IN.NSE.STOCK"}}},
        {"a:b:c;;Yahoo!:X.Y", {{"a", "b:c"}, {"Yahoo!", "X.Y"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QxSymbolSelectionDlg::parsePreferredCategories(c.stored), c.expected) << c.stored;
}

// Divides the total width between two columns in their old ratio with rounding: 600 with 100 and
// 200 gives 600 × 100 / 300 = 200. With both old widths zero the test expects 100 of 300.
TEST(SymbolSelectionPrefs, ColumnsKeepTheirProportion)
{
    EXPECT_EQ(QxSymbolSelectionDlg::proportionalFirstWidth(600, 100, 200), 200);
    EXPECT_EQ(QxSymbolSelectionDlg::proportionalFirstWidth(100, 1, 2), 33);  // 33.3 + 0.5 truncated
    EXPECT_EQ(QxSymbolSelectionDlg::proportionalFirstWidth(101, 1, 1), 51);  // 50.5 + 0.5
    EXPECT_EQ(QxSymbolSelectionDlg::proportionalFirstWidth(300, 0, 0), 100); // nothing to keep
}

TEST_F(SymbolSelectionTest, ListsCategoriesSortedAndRestoresTheFirstRunChoice)
{
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
    // get(false) after get(true) hands back the same object; the argument only switches between
    // single and multiple selection.
    EXPECT_EQ(dlg, QxSymbolSelectionDlg::get(false)) << "one dialog per run";
    const std::vector<wxString> expected = {"IN.NSE.STOCK", "US.AMEX.STOCK", "US.NASDAQ.INDEX", "US.NASDAQ.STOCK",
                                            "US.NYSE.STOCK"};
    // Categories are listed sorted by name, not in the order buildDatabase created them.
    EXPECT_EQ(rowLabels(dlg->categoryList()), expected);
    // No stored value: the default names INDEX, then STOCK; the last found wins.
    ASSERT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{3});
    QxSecurityListCtrl* list = dlg->securityList();
    // The 300 securities of Yahoo!'s US.NASDAQ.STOCK come out ascending although buildDatabase
    // added them from N299 down.
    ASSERT_EQ(list->GetItemCount(), 300);
    EXPECT_EQ(list->GetItemText(0, 0), "N000");
    EXPECT_EQ(list->GetItemText(299, 0), "N299");
    EXPECT_EQ(list->GetItemText(5, 1), "Some name");
    EXPECT_TRUE(dlg->addSecurityButton()->IsEnabled());

    // Without STOCK the index category is chosen; without either, nothing.
    QxSymbolSelectionDlg::destroy();
    wxConfigEx::get().DeleteGroup("/dlg/symbol_selection"); // what it stored
    // With only INDEX among the defaults present, row 0 holds it and its 5 securities are listed.
    useDatabase(buildDatabase({{"Yahoo!", "US.NASDAQ.INDEX", 5, "^IX"}, {"Google", "US.NYSE.STOCK", 4, "G"}}));
    dlg = QxSymbolSelectionDlg::get(true);
    EXPECT_EQ(rowLabels(dlg->categoryList()), (std::vector<wxString>{"US.NASDAQ.INDEX", "US.NYSE.STOCK"}));
    EXPECT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{0});
    EXPECT_EQ(dlg->securityList()->GetItemCount(), 5);

    QxSymbolSelectionDlg::destroy();
    wxConfigEx::get().DeleteGroup("/dlg/symbol_selection");
    // The single category has the default's name but the provider Google, so neither default
    // matches and nothing is selected.
    useDatabase(buildDatabase({{"Google", "US.NASDAQ.STOCK", 4, "G"}}));
    dlg = QxSymbolSelectionDlg::get(true);
    EXPECT_TRUE(selectedRows(dlg->categoryList()).empty()) << "a Google category is not Yahoo!'s";
    EXPECT_EQ(dlg->securityList()->GetItemCount(), 0);
}

TEST_F(SymbolSelectionTest, PreferencesPersistAcrossRuns)
{
    wxConfigBase& config = wxConfigEx::get();
    // Kept to check that saving the dialog's absolute keys leaves the store's current path as it
    // found it.
    const wxString path = config.GetPath();
    {
        // Shown, sized and moved, then hidden until the end of the run.
        QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
        ASSERT_TRUE(dlg->selectCategory(findCategory(db.get(), "US.NYSE.STOCK", "Google").get()));
        dlg->Show();
        dlg->SetSize(720, 480);
        dlg->Move(40, 30);
        // The move is waited for, for up to 5 s, before hiding, so that the position destroy saves
        // is the one the dialog reached.
        ASSERT_TRUE(TestSupport::pumpUntil([dlg] { return dlg->GetScreenPosition() == wxPoint(40, 30); }, 5000));
        dlg->Hide();
        QxSymbolSelectionDlg::destroy();
        // destroy clears the single instance, so the get below builds a new dialog that reads the
        // stored settings.
        EXPECT_EQ(QxSymbolSelectionDlg::instance(), nullptr);
        // Made again (a database changed, say) and gone without being
        // shown: where the user left it is kept, not the corner.
        QxSymbolSelectionDlg::get(true);
        QxSymbolSelectionDlg::destroy();
    }
    // Stored as "provider:category;", the same form parsePreferredCategories cuts apart.
    EXPECT_EQ(config.Read("/dlg/symbol_selection/preferred_categories", "?"), "Google:US.NYSE.STOCK;");
    EXPECT_EQ(config.Read("/dlg/symbol_selection/size_x", 0L), 720);
    EXPECT_EQ(config.Read("/dlg/symbol_selection/size_y", 0L), 480);
    EXPECT_EQ(config.Read("/dlg/symbol_selection/pos_x", 0L), 40);
    EXPECT_EQ(config.Read("/dlg/symbol_selection/pos_y", 0L), 30);
    EXPECT_EQ(config.GetPath(), path) << "the store's path is given back";
    // Flush writes the store to its file, which the application built next reads afresh.
    config.Flush();

    {
        // The next run: a new application reads the settings file afresh.
        ScopedApplication next;
        // The second application is pointed at the same database, so the stored choice can be
        // found in it.
        next.app().changeDatabase(db);
        QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
        const long row = dlg->findCategoryRow(findCategory(db.get(), "US.NYSE.STOCK", "Google").get());
        EXPECT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{row});
        EXPECT_EQ(dlg->securityList()->GetItemCount(), 40);
        // Size comes back from the stored values. Position is not checked here, since the window
        // manager may place the window differently.
        EXPECT_EQ(dlg->GetSize(), wxSize(720, 480));
        QxSymbolSelectionDlg::destroy();
    }

    // A category without provider, and a damaged size, on the next run.
    wxConfigBase& store = wxConfigEx::get(); // the store the program has now
    // The first entry has no provider and matches IN.NSE.STOCK at row 0; the second names a
    // category this database lacks and is passed over.
    store.Write("/dlg/symbol_selection/preferred_categories", "IN.NSE.STOCK;Nobody:XX.YY.ZZ");
    // A negative stored width is not applied, and the dialog keeps a usable width over 100.
    store.Write("/dlg/symbol_selection/size_x", -5L);
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
    EXPECT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{0});
    EXPECT_EQ(dlg->securityList()->GetItemCount(), 12);
    EXPECT_GT(dlg->GetSize().x, 100);
    QxSymbolSelectionDlg::destroy(); // saves into that store
    // The next run's application gave the store back to the one still running.
    EXPECT_EQ(&store, &scoped.app().getConfig());
}

// A user's own category and a web provider's of the same name: the one
// chosen comes back on the next run, whichever the database lists first.
TEST_F(SymbolSelectionTest, TheChosenCategoryComesBackByItsProviderAndName)
{
    // Two categories of the same name, one from Yahoo! and one with no provider, so only the
    // provider tells them apart.
    useDatabase(buildDatabase({{"Yahoo!", "US.NYSE.STOCK", 3, "Y"}, {"", "US.NYSE.STOCK", 7, "OWN"}}));
    ASSERT_TRUE(db);
    wxConfigBase& config = wxConfigEx::get();
    const struct {
        const char* provider; // null: the user's own
        const char* stored;
        int securities;
    } cases[] = {{nullptr, ":US.NYSE.STOCK;", 7}, {"Yahoo!", "Yahoo!:US.NYSE.STOCK;", 3}, {nullptr, ":US.NYSE.STOCK;", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QxObjectSmartPtr<QxCategory> chosen;
        {
            std::vector<QxObjectSmartPtr<QxCategory>> categories;
            db->getCategories(categories, nullptr);
            // Picks the category whose provider is empty exactly when c.provider is null; of these
            // two categories only one matches each time.
            for (const auto& category : categories)
                if ((c.provider == nullptr) == (category->dataProvider() == nullptr || !*category->dataProvider()))
                    chosen = category;
        }
        ASSERT_TRUE(chosen);
        QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
        ASSERT_TRUE(dlg->selectCategory(chosen.get()));
        QxSymbolSelectionDlg::destroy();
        // A leading ':' with nothing before it is how a category without provider is stored.
        EXPECT_EQ(config.Read("/dlg/symbol_selection/preferred_categories", "?"), c.stored);

        dlg = QxSymbolSelectionDlg::get(true);
        // After a rebuild the same category is selected again, found by provider and name,
        // whichever row the database lists first.
        EXPECT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{dlg->findCategoryRow(chosen.get())});
        ASSERT_EQ(dlg->securityList()->GetItemCount(), c.securities);
        EXPECT_EQ(dlg->securityList()->GetItemText(0, 0), c.provider ? "Y000" : "OWN000");
        QxSymbolSelectionDlg::destroy();
    }
    // A user's own category that is gone is not replaced by a provider's.
    config.Write("/dlg/symbol_selection/preferred_categories", ":US.NYSE.STOCK;");
    useDatabase(buildDatabase({{"Yahoo!", "US.NYSE.STOCK", 3, "Y"}}));
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
    // The stored entry has no provider and so matches nothing here; the Yahoo! category of the
    // same name stays unselected.
    EXPECT_TRUE(selectedRows(dlg->categoryList()).empty());
}

TEST_F(SymbolSelectionTest, SingleAndMultipleSelectionReturnTheChosenIds)
{
    // get(false) builds the dialog for multiple selection, and the prompt asks for several
    // securities.
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(false);
    EXPECT_EQ(dlg->promptText(), "Please select securities.");
    QxSecurityListCtrl* list = dlg->securityList();
    ASSERT_EQ(list->GetItemCount(), 300);
    // Ids are read before the modal run, so they can be compared with what getSelectedIds returns
    // afterwards.
    const unsigned id3 = list->securityAt(3)->id();
    const unsigned id7 = list->securityAt(7)->id();
    const unsigned id250 = list->securityAt(250)->id();

    int result = runModal(dlg, [&](QxSymbolSelectionDlg* d) {
        selectOnly(d->securityList(), {250, 3, 7});
        TestSupport::pressButton(d, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    // The ids follow list order, 3, 7, 250, not the order {250, 3, 7} in which the rows were
    // selected.
    EXPECT_EQ(dlg->getSelectedIds(), (std::vector<unsigned>{id3, id7, id250})) << "in list order";
    EXPECT_TRUE(answers.messages().empty());

    // Back in single mode: the several rows give way to row 0 alone.
    EXPECT_EQ(QxSymbolSelectionDlg::get(true), dlg);
    EXPECT_EQ(dlg->promptText(), "Please select a security.");
    // Moving to single mode drops the three selected rows and leaves only row 0 selected.
    EXPECT_EQ(selectedRows(list), std::vector<long>{0});
    EXPECT_TRUE(list->isSingleSelection());
    // In single mode Ctrl+A must not add rows to the selection.
    pressKey(list, 'A', true);
    EXPECT_EQ(list->GetSelectedItemCount(), 1) << "Ctrl+A selects nothing extra in single mode";

    // Enter confirms the one selected row.
    result = runModal(dlg, [&](QxSymbolSelectionDlg* d) {
        selectOnly(d->securityList(), {7});
        pressKey(d->securityList(), WXK_RETURN, false);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dlg->getSelectedIds(), std::vector<unsigned>{id7});

    // Nothing selected: Enter does nothing, OK complains and stays open.
    result = runModal(dlg, [&](QxSymbolSelectionDlg* d) {
        selectOnly(d->securityList(), {});
        pressKey(d->securityList(), WXK_RETURN, false);
        // These checks run inside the modal loop, after Enter and before OK, so they show that
        // Enter on an empty selection neither ends the loop nor shows a box.
        EXPECT_TRUE(answers.messages().empty());
        EXPECT_TRUE(d->IsModal());
        TestSupport::pressButton(d, wxID_OK);
        // OK with nothing selected records a message and leaves the loop running; only the Cancel
        // press ends it.
        EXPECT_TRUE(d->IsModal());
        TestSupport::pressButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Exactly one message, the one from OK; Enter added none.
    EXPECT_EQ(answers.messages(), std::vector<wxString>{"Please select at-least one symbol."});

    // Back in multiple mode the list object kept from before still belongs to the dialog, so
    // Ctrl+A on it selects all 300 rows.
    QxSymbolSelectionDlg::get(false);
    pressKey(list, 'A', true);
    EXPECT_EQ(list->GetSelectedItemCount(), 300);
}

TEST_F(SymbolSelectionTest, RemovingACategoryIsRefusedUnlessItIsEmpty)
{
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
    const long full = dlg->findCategoryRow(findCategory(db.get(), "IN.NSE.STOCK", nullptr).get());
    // A category that still holds securities is refused with a notice naming it, without a
    // question, and the row and the category both stay.
    dlg->removeCategoryAt(full);
    EXPECT_EQ(answers.messages(), std::vector<wxString>{"IN.NSE.STOCK is not empty."});
    EXPECT_EQ(dlg->categoryList()->GetItemCount(), 5);
    EXPECT_TRUE(findCategory(db.get(), "IN.NSE.STOCK", nullptr));

    answers.clear();
    // The empty category is removed without any box, and the remaining rows keep their sorted
    // order.
    dlg->removeCategoryAt(dlg->findCategoryRow(findCategory(db.get(), "US.AMEX.STOCK", nullptr).get()));
    EXPECT_TRUE(answers.messages().empty()) << "an empty category goes without a question";
    EXPECT_EQ(rowLabels(dlg->categoryList()),
              (std::vector<wxString>{"IN.NSE.STOCK", "US.NASDAQ.INDEX", "US.NASDAQ.STOCK", "US.NYSE.STOCK"}));
    EXPECT_FALSE(findCategory(db.get(), "US.AMEX.STOCK", nullptr));
}

TEST_F(SymbolSelectionTest, SecuritiesInUseAreNeitherRemovedNorEmptied)
{
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(false);
    QxSecurityListCtrl* list = dlg->securityList();
    QxObjectSmartPtr<QxSecurity> busy(list->securityAt(1));
    QxObjectSmartPtr<QxSecurity> idle(list->securityAt(2));
    // Each of the two gets one daily quote saved, so both have a history to delete.
    for (QxSecurity* s : {busy.get(), idle.get()}) {
        QxObjectSmartPtr<QxPriceHistory> h(new QxPriceHistory(Qx::eStock, Qx::eDaily));
        // Value-initialised, so fields that are not set below are zero.
        QxQuote q{};
        q.securityType = Qx::eStock;
        q.time = 20140102000000000LL;
        q.open = q.high = q.low = q.close = 10;
        q.volume = 100;
        h->insertOrReplaceQuote(q);
        ASSERT_EQ(s->saveHistory(h.get()), 0);
    }
    // A calculator over busy's daily history stays alive until the test ends; hasCacheForSecurity
    // then reports it, and the dialog treats busy as in use.
    QxObjectSmartPtr<QxCalculator> chart(new QxCalculator(busy.get(), Qx::eDaily)); // as an open chart holds it
    ASSERT_TRUE(QxCalculator::hasCacheForSecurity(busy->id()));
    const unsigned busyId = busy->id();
    const unsigned idleId = idle->id();

    // Message boxes are answered Yes from here on, so the confirmation questions are accepted.
    answers.setBoxAnswer(wxID_YES);
    selectOnly(list, {1, 2});
    dlg->deletePriceHistoryOfSelected();
    // One question for the whole command, then one refusal for each selected security that is in
    // use; the idle one's history is deleted.
    EXPECT_EQ(answers.messages(), (std::vector<wxString>{
                            "Are you sure you want to delete the price history of selected securities?",
                            "Security 'N001' is in use, and it's price history cannot be deleted."}));
    QxQuote last{};
    int64_t since = 0;
    // lastQuote returns 0, and last still holds the single quote saved above.
    EXPECT_EQ(busy->lastQuote(since, last), 0);
    EXPECT_EQ(last.time, 20140102000000000LL) << "history of the security in use is kept";
    // since and last are reset so the second lookup starts as the first did.
    since = 0;
    last = QxQuote{};
    // The return code is not checked; last.time staying 0 is what shows that no quote was found.
    idle->lastQuote(since, last);
    EXPECT_EQ(last.time, 0) << "the other's history is gone";

    answers.clear();
    selectOnly(list, {1, 2, 4});
    const unsigned id4 = list->securityAt(4)->id();
    // Rows 1, 2 and 4 are N001, N002 and N004; N002 and N004 go and N001 stays, being in use.
    dlg->removeSelectedSecurities();
    EXPECT_EQ(answers.messages(), (std::vector<wxString>{"Are you sure you want to delete selected securities?",
                                                 "Security 'N001' is in use, and it cannot be deleted."}));
    EXPECT_NE(QxObjectSmartPtr<QxSecurity>(db->getSecurity(busyId)), nullptr);
    EXPECT_EQ(QxObjectSmartPtr<QxSecurity>(db->getSecurity(idleId)), nullptr);
    EXPECT_EQ(QxObjectSmartPtr<QxSecurity>(db->getSecurity(id4)), nullptr);
    // 300 less the two removed gives 298, and rows close up: row 2 is now N003 and row 3 is N005.
    ASSERT_EQ(list->GetItemCount(), 298);
    EXPECT_EQ(list->GetItemText(1, 0), "N001");
    EXPECT_EQ(list->GetItemText(2, 0), "N003");
    EXPECT_EQ(list->GetItemText(3, 0), "N005");
    EXPECT_EQ(selectedRows(list), std::vector<long>{1}) << "the kept security stays selected, alone";

    // Nothing selected: both commands ask, then change nothing.
    answers.clear();
    selectOnly(list, {});
    dlg->deletePriceHistoryOfSelected();
    dlg->removeSelectedSecurities();
    // Each command still asks its one question; with nothing selected there is no refusal to add.
    EXPECT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(list->GetItemCount(), 298);

    // A No keeps everything.
    answers.setBoxAnswer(wxID_NO);
    selectOnly(list, {0});
    dlg->removeSelectedSecurities();
    EXPECT_EQ(list->GetItemCount(), 298);
}

TEST_F(SymbolSelectionTest, AdditionsAndRemovalsThroughTheDatabaseShowAtOnce)
{
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
    QxSecurityListCtrl* list = dlg->securityList();
    ASSERT_EQ(list->GetItemCount(), 300);

    QxObjectSmartPtr<QxCategory> nasdaq = findCategory(db.get(), "US.NASDAQ.STOCK", "Yahoo!");
    // Added through the category object and not the dialog; the list follows the database at once.
    QxObjectSmartPtr<QxSecurity> added(nasdaq->addSecurity("N150A", "Inserted"));
    ASSERT_TRUE(added);
    ASSERT_EQ(list->GetItemCount(), 301);
    // N150A sorts right after N150, which sits at row 150, so it takes row 151 and pushes N151 to
    // row 152.
    EXPECT_EQ(list->GetItemText(151, 0), "N150A");
    EXPECT_EQ(list->GetItemText(152, 0), "N151");

    // Removed through other objects than the dialog's own.
    QxObjectSmartPtr<QxSecurity> other(nasdaq->findSecurity("N010"));
    // deleteSecurity returns 0 on success; with N010 gone row 10 holds N011, and the count drops
    // back to 300.
    ASSERT_EQ(other->deleteSecurity(), 0);
    EXPECT_EQ(list->GetItemCount(), 300);
    EXPECT_EQ(list->GetItemText(10, 0), "N011");

    // A category never shown: its row is selected and its securities are
    // listed once, the new one among them.
    QxObjectSmartPtr<QxCategory> nyse = findCategory(db.get(), "US.NYSE.STOCK", "Google");
    // No list has been built for this category yet, so its securities are loaded just once, the
    // new one among them.
    EXPECT_EQ(list->cachedList(nyse.get()), nullptr);
    QxObjectSmartPtr<QxSecurity> g(nyse->addSecurity("G000A", "New"));
    ASSERT_TRUE(g);
    // An addition to a category that is not shown switches the dialog's selection to that
    // category.
    EXPECT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{dlg->findCategoryRow(nyse.get())});
    ASSERT_EQ(list->GetItemCount(), 41);
    // G000A sorts between G000 and G001, making 40 + 1 = 41 rows.
    EXPECT_EQ(list->GetItemText(1, 0), "G000A");
    EXPECT_EQ(list->GetItemText(2, 0), "G001");

    // A new category gets its sorted row and is selected.
    QxObjectSmartPtr<QxCategory> fresh(db->createCategory("DE.XETRA.STOCK", "Yahoo!"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(dlg->categoryList()->GetItemText(0), "DE.XETRA.STOCK");
    EXPECT_EQ(selectedRows(dlg->categoryList()), std::vector<long>{0});
    EXPECT_EQ(list->GetItemCount(), 0);

    // Another database's events are not this dialog's.
    QxObjectSmartPtr<QxDatabase> elsewhere = buildDatabase({{"Yahoo!", "FR.PAR.STOCK", 2, "F"}});
    EXPECT_EQ(dlg->categoryList()->GetItemCount(), 6);
}

// Ctrl+A selects rows, not a state that spreads to whatever is shown next:
// a security added later, another category, the single selection after it.
TEST_F(SymbolSelectionTest, RowsSelectedAllAtOnceStayWithTheirSecurities)
{
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(false);
    QxSecurityListCtrl* list = dlg->securityList();
    ASSERT_EQ(list->GetItemCount(), 300);
    pressKey(list, 'A', true);
    ASSERT_EQ(selectedRows(list).size(), 300u);

    QxObjectSmartPtr<QxCategory> nasdaq = findCategory(db.get(), "US.NASDAQ.STOCK", "Yahoo!");
    QxObjectSmartPtr<QxSecurity> added(nasdaq->addSecurity("N150A", "Inserted"));
    ASSERT_TRUE(added);
    ASSERT_EQ(list->GetItemText(151, 0), "N150A");
    // Still 300 selected of now 301 rows; the inserted row 151 was never part of the selection.
    EXPECT_EQ(selectedRows(list).size(), 300u);
    EXPECT_FALSE(list->IsSelected(151)) << "the new row was not there when all were selected";

    QxObjectSmartPtr<QxCategory> nyse = findCategory(db.get(), "US.NYSE.STOCK", "Google");
    ASSERT_TRUE(dlg->selectCategory(nyse.get()));
    ASSERT_EQ(list->GetItemCount(), 40);
    // Switching category leaves nothing selected in the new list.
    EXPECT_EQ(selectedRows(list), std::vector<long>{}) << "another category's rows are not chosen";

    pressKey(list, 'A', true);
    ASSERT_EQ(selectedRows(list).size(), 40u);
    // Moving to single mode cuts the selection down to row 0.
    QxSymbolSelectionDlg::get(true);
    EXPECT_EQ(selectedRows(list), std::vector<long>{0});
    // In single mode selecting row 7 replaces row 0, and confirmSelection accepts that one row.
    list->Select(7, true);
    EXPECT_EQ(selectedRows(list), std::vector<long>{7});
    EXPECT_TRUE(dlg->confirmSelection());
    EXPECT_EQ(dlg->getSelectedIds(), std::vector<unsigned>{list->securityAt(7)->id()});
}

TEST_F(SymbolSelectionTest, ChangingTheDatabaseBuildsANewDialog)
{
    QxSymbolSelectionDlg* first = QxSymbolSelectionDlg::get(true);
    ASSERT_EQ(first->categoryList()->GetItemCount(), 5);
    useDatabase(buildDatabase({{"Yahoo!", "US.NASDAQ.STOCK", 3, "X"}}));
    // useDatabase destroyed the dialog, and nothing builds a new one until the next get.
    EXPECT_EQ(QxSymbolSelectionDlg::instance(), nullptr);
    QxSymbolSelectionDlg* second = QxSymbolSelectionDlg::get(true);
    EXPECT_EQ(rowLabels(second->categoryList()), std::vector<wxString>{"US.NASDAQ.STOCK"});
    EXPECT_EQ(rowLabels(second->securityList()), (std::vector<wxString>{"X000", "X001", "X002"}));

    // Left while it is up (a security selected in it): it ends cancelled,
    // choosing nothing, and goes once its loop has returned; the next
    // dialog is built anew.
    const int code = runModal(second, [&](QxSymbolSelectionDlg* up) {
        selectOnly(up->securityList(), {1});
        QxSymbolSelectionDlg::destroy();
        EXPECT_EQ(QxSymbolSelectionDlg::instance(), nullptr);
    });
    EXPECT_EQ(code, wxID_CANCEL);
    EXPECT_TRUE(second->getSelectedIds().empty()) << "nothing is chosen in a dialog left";
    // Waits up to 5 s for second to leave wxWidgets' pending-delete list, that is, for it to be
    // deleted.
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !wxPendingDelete.Member(second); }, 5000)) << "it goes";
    QxSymbolSelectionDlg* third = QxSymbolSelectionDlg::get(true);
    EXPECT_EQ(rowLabels(third->categoryList()), std::vector<wxString>{"US.NASDAQ.STOCK"});
}

// The window manager maps the dialog while the program is busy, and the
// program closes it before it reads that news: it stays closed, and the
// next command shows it on the screen (were it taken for shown, that
// command would wait on a dialog nobody sees, every window closed to input).
TEST_F(SymbolSelectionTest, ClosedBeforeItsMappingIsReadItStaysClosedAndOpensAgain)
{
    qxFollowWindowManager(); // as the program's first frame does
    // A real window manager is needed for the mapping news this test is about; without one the
    // test stops here.
    TestSupport::ScopedWindowManager manager;
    ASSERT_TRUE(manager.ok());
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(true);
    // Shown once, so that its next showing is not held for the frame's extents.
    EXPECT_EQ(runModal(dlg, [](QxSymbolSelectionDlg* up) { up->EndModal(wxID_CANCEL); }), wxID_CANCEL);
    // Lets the first show and hide finish before the timed part begins.
    TestSupport::settle();

    dlg->Show();
    // Pushes the show request out to the display before the program blocks, so the mapping can
    // happen while it sleeps.
    TestSupport::flushDisplay();
    ::usleep(500 * 1000); // busy: the window manager maps it meanwhile
    dlg->Hide();
    // Pumping here delivers the mapping news only after Hide, which is the order under test.
    TestSupport::pumpEvents(500);
    EXPECT_FALSE(dlg->IsShown()) << "closed stays closed";

    bool seen = false;
    EXPECT_EQ(runModal(dlg,
                       [&](QxSymbolSelectionDlg* up) {
                           // Waits up to 5 s, inside the modal loop, for the dialog to become
                           // active and stand in front.
                           seen = TestSupport::pumpUntil([up] { return TestSupport::isActiveInFront(up); }, 5000);
                           up->EndModal(wxID_CANCEL);
                       }),
              wxID_CANCEL);
    EXPECT_TRUE(seen) << "the next opening is on the screen, in front";
}

TEST_F(SymbolSelectionTest, ScreenshotOfTheDialog)
{
    QxSymbolSelectionDlg* dlg = QxSymbolSelectionDlg::get(false);
    // Multiple mode with three rows selected, so the shot shows a selection in the list.
    selectOnly(dlg->securityList(), {2, 4, 5});
    dlg->Show();
    EXPECT_TRUE(framestest::saveWindowShot(dlg, "symbol_selection_dialog.png"));
    dlg->Hide();
}

TEST_F(SymbolSelectionTest, DatabaseInfoNamesTheFormatAndLocation)
{
    // With the history reader registered, the format shown is that reader's display name.
    QxDataReaderRepository::instance()->addObj(historyReader());
    {
        QxDatabaseInfoDlg info(nullptr);
        EXPECT_EQ(info.formatText(), historyReader()->displayName());
        EXPECT_FALSE(info.formatText().empty());
        EXPECT_EQ(info.locationText(), wxString::FromUTF8(db->path()));
        EXPECT_TRUE(info.locationText().EndsWith("/hist.trddb"));
    }
    // Unregistered, the format is empty while the location still names the database file.
    QxDataReaderRepository::instance()->delObj(historyReader());
    {
        QxDatabaseInfoDlg info(nullptr);
        EXPECT_TRUE(info.formatText().empty()) << "no registered reader, no format";
        EXPECT_EQ(info.locationText(), wxString::FromUTF8(db->path()));
    }
    // With no database current, both texts are empty.
    scoped.app().changeDatabase(nullptr);
    QxDatabaseInfoDlg none(nullptr);
    EXPECT_TRUE(none.formatText().empty());
    EXPECT_TRUE(none.locationText().empty());
}

TEST_F(SymbolSelectionTest, QuoteEditorCommandAsksForTheSecurityFirst)
{
    // Allocated with new and destroyed through destroyAndWait at the end of the test.
    auto* frame = new QxCommonFrame(nullptr, wxID_ANY, "commands");
    bool confirm = false;
    unsigned chosen = 0;
    std::vector<wxString> editorTitles;
    // Each editor shown is initialised so its title is set, the title is recorded, and it is
    // cancelled.
    answers.answer<DlgPriceHistory>([&](DlgPriceHistory* editor) {
        editor->InitDialog();
        editorTitles.push_back(editor->GetTitle());
        return static_cast<int>(wxID_CANCEL);
    });
    answers.answer<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* selection) {
        // The first command is cancelled at the picker, so no editor may follow.
        if (!confirm)
            return static_cast<int>(wxID_CANCEL);
        EXPECT_TRUE(selection->securityList()->isSingleSelection());
        // The picker must be in single mode; row 4 is chosen and its id kept.
        selectOnly(selection->securityList(), {4});
        chosen = selection->securityList()->securityAt(4)->id();
        // OK is returned only when confirmSelection accepts the selection.
        return selection->confirmSelection() ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    });
    // The same command event is processed twice, first with the picker cancelled and then
    // confirmed.
    wxCommandEvent command(wxEVT_MENU, 30004);
    frame->ProcessWindowEvent(command);
    EXPECT_TRUE(editorTitles.empty()) << "cancelled: nothing follows";
    confirm = true;
    frame->ProcessWindowEvent(command);
    EXPECT_TRUE(answers.messages().empty());
    // The editor's title is the ticker of row 4, N004.
    EXPECT_EQ(editorTitles, std::vector<wxString>{"N004"}) << "the editor of the chosen security";
    EXPECT_NE(chosen, 0u);
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
}

// The road a new user takes: New Chart on the home frame, a category and a
// security chosen in the dialog, Enter, and the chart opens in its frame.
TEST_F(SymbolSelectionTest, NewChartOpensTheChosenSecurity)
{
    QxObjectSmartPtr<QxCategory> nyse = findCategory(db.get(), "US.NYSE.STOCK", "Google");
    QxObjectSmartPtr<QxSecurity> walker(nyse->addSecurity("WALK", "Walker Mills"));
    ASSERT_TRUE(walker);
    QxObjectSmartPtr<QxPriceHistory> history(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    // 250 quotes. makeTimestamp's first argument cycles from 1 to 28 and its second grows by one
    // every 28 quotes, reaching 1 + 249 / 28 = 9, so i 0 gives (1, 1, 2013) and i 249 gives (26,
    // 9, 2013).
    for (int i = 0; i < 250; ++i) {
        QxQuote q;
        q.securityType = Qx::eStock;
        q.time = makeTimestamp(1 + i % 28, 1 + i / 28, 2013);
        q.open = 40 + (i % 7);
        q.close = 40 + (i % 5);
        q.high = 48;
        q.low = 38;
        q.volume = 1e6 + i;
        history->insertOrReplaceQuote(q);
    }
    ASSERT_EQ(walker->saveHistory(history.get()), 0);

    // Counts only top-level chart frames that are not being deleted, so a frame waiting for
    // deletion is not taken for one still open.
    auto chartFrames = [] {
        std::vector<QxChartFrame*> frames;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* f = dynamic_cast<QxChartFrame*>(w); f && !f->IsBeingDeleted())
                frames.push_back(f);
        return frames;
    };
    auto* home = new QxGatewayFrame();
    // Installs the steps for pickers shown during this one command, then dispatches the command as
    // the home frame's own.
    auto newChart = [&](const std::function<void(QxSymbolSelectionDlg*)>& steps) {
        TestSupport::DialogAnswers run(wxID_NONE);
        run.each<QxSymbolSelectionDlg>(steps);
        wxCommandEvent command(wxEVT_MENU, 5002);
        command.SetEventObject(home);
        home->ProcessWindowEvent(command);
    };

    // Cancelled: nothing opens.
    newChart([](QxSymbolSelectionDlg* d) { TestSupport::pressButton(d, wxID_CANCEL); });
    EXPECT_TRUE(chartFrames().empty());

    newChart([&](QxSymbolSelectionDlg* d) {
        // The user picks the category, then the security, and presses Enter.
        const long row = d->findCategoryRow(nyse.get());
        // The item-selected event is sent by hand, in the way a click would send one, so the
        // dialog fills the security list from it.
        d->categoryList()->Select(row, true);
        wxListEvent picked(wxEVT_LIST_ITEM_SELECTED, d->categoryList()->GetId());
        picked.m_itemIndex = row;
        picked.SetEventObject(d->categoryList());
        d->categoryList()->ProcessWindowEvent(picked);
        QxSecurityListCtrl* list = d->securityList();
        long at = -1;
        // Keeps the last row whose ticker is WALK, or -1 if there is none.
        for (long r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemText(r, 0) == "WALK")
                at = r;
        selectOnly(list, {at});
        pressKey(list, WXK_RETURN, false);
    });
    EXPECT_TRUE(answers.messages().empty());
    const std::vector<QxChartFrame*> frames = chartFrames();
    ASSERT_EQ(frames.size(), 1u);
    // The frame's title ends with the chosen security's name in brackets.
    EXPECT_EQ(frames[0]->GetTitle(), "Corvane Trendoria 2014 [Walker Mills]");
    EXPECT_TRUE(framestest::saveWindowShot(frames[0], "new_chart_from_selection.png"));
    EXPECT_TRUE(TestSupport::destroyAndWait(frames[0]));
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
}

// A database made by another program numbers securities of two categories
// beyond what a security id holds. The reader tells the user of them the
// first time it lists such a category, which is while the picker is up. As
// a user meets it under a window manager: New Chart (Ctrl+N) on the home
// frame, a click on each of those categories in the picker. Each notice
// stands above the picker, in front with the keys, and Return closes it;
// the picker then lists the category and a click on its Cancel closes it.
TEST_F(SymbolSelectionTest, ANoticeRaisedWhileThePickerIsUpStandsInFrontAndThePickerAnswersAfterIt)
{
    // A category whose file table gets extra rows; listed is the row count the picker shows once
    // the notice for it is closed.
    struct Beyond {
        const char* name;
        const char* provider;
        const char* table;
        int listed; // what the picker lists of it
    };
    const std::vector<Beyond> categories = {
        {"US.NYSE.STOCK", "Google", "security_list_for_Google:STOCK_NYSE_US", 40},
        {"IN.NSE.STOCK", "", "security_list_for_:STOCK_NSE_IN", 12},
    };
    const std::string file = db->path();
    for (const Beyond& b : categories) {
        QxObjectSmartPtr<QxCategory> category = findCategory(db.get(), b.name, b.provider);
        ASSERT_TRUE(category);
        // Rows are written straight into the category's table in the file, numbered past what a
        // security id holds, beside the rows already there.
        ASSERT_NO_FATAL_FAILURE(sectest::insertSecurityRows(file, b.table, sectest::rowsPastTheIds(category->id())));
    }
    int error = 0;
    // The file is opened again so the reader sees the rows written behind its back; useDatabase
    // also drops the dialog built over the old handle.
    useDatabase(QxObjectSmartPtr<QxDatabase>(historyReader()->openDatabase(wxString::FromUTF8(file), "", &error)));

    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    // As in the program: the picker's parent is the hidden window of
    // application-modal dialogs, and a notice goes to the frame the user
    // worked in last.
    wxWeakRef<wxWindow> modalParent(scoped.app().makeAppModalParent());
    auto* home = new QxGatewayFrame();
    ASSERT_TRUE(TestSupport::waitUntilPlaced(home));
    // Notices from the reader become warnings parented to the home frame.
    qxSetUserNoticeSink([home](const wxString& text) { qxShowWarning(text, home); });

    struct Notice {
        wxString text;
        bool aboveThePicker = false;
        bool activeInFront = false;
    };
    std::vector<Notice> notices;
    QxSymbolSelectionDlg* picker = nullptr;
    TestSupport::DialogAnswers shown(TestSupport::DialogAnswers::kShowBoxes, TestSupport::DialogAnswers::Others::Show);
    // Called for each dialog that is shown; only message boxes are recorded.
    TestSupport::DialogsLookedAt boxes(
        [&](wxDialog* box) {
            if (!dynamic_cast<wxMessageDialog*>(box))
                return;
            Notice notice{static_cast<wxMessageDialog*>(box)->GetMessage()};
            // Placement and focus are taken while the box is up, and then Return is sent through
            // xdotool to close it as a user would.
            notice.aboveThePicker = picker && TestSupport::standsAbove(box, picker);
            notice.activeInFront =
                TestSupport::pumpUntil([box] { return TestSupport::isActiveInFront(box); }, 3000);
            notices.push_back(notice);
            TestSupport::xdotoolLater({"key", "Return"});
        },
        "notice-over-picker-");
    std::vector<int> listed;
    bool cancelled = false;
    shown.each<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* d) {
        picker = d;
        ASSERT_TRUE(TestSupport::waitUntilPlaced(d));
        wxListView* list = d->categoryList();
        for (const Beyond& b : categories) {
            QxObjectSmartPtr<QxCategory> category = findCategory(db.get(), b.name, b.provider);
            const long row = d->findCategoryRow(category.get());
            wxRect rect;
            ASSERT_TRUE(list->GetItemRect(row, rect)) << b.name;
            const size_t before = notices.size();
            // Clicks 20 pixels in from the row's left edge, halfway down, as a user's click on the
            // category.
            ASSERT_TRUE(TestSupport::clickAt(list, rect.GetPosition() + wxPoint(20, rect.height / 2)));
            // Waits up to 10 s for this category's notice; the row count is read only after the
            // box is closed and input returns to the picker.
            EXPECT_TRUE(TestSupport::pumpUntil([&] { return notices.size() > before; }, 10000)) << b.name;
            EXPECT_TRUE(TestSupport::waitForInput());
            TestSupport::settle();
            listed.push_back(d->securityList()->GetItemCount());
        }
        wxWindow* cancel = d->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        // Clicks the centre of Cancel, and the picker must leave its modal loop within 5 s.
        ASSERT_TRUE(TestSupport::clickAt(cancel, wxPoint(cancel->GetSize().x / 2, cancel->GetSize().y / 2)));
        cancelled = TestSupport::pumpUntil([d] { return !d->IsModal(); }, 5000);
    });
    ASSERT_TRUE(TestSupport::focusFrame(home));
    // Ctrl+N on the focused home frame opens the picker, and the steps above run once it is shown.
    ASSERT_TRUE(TestSupport::pressKeys({"ctrl+n"}));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return cancelled; }, 30000)) << "the picker's Cancel closes it";
    // The sink is cleared so later notices are not sent to a frame that is about to be destroyed.
    qxSetUserNoticeSink(nullptr);

    ASSERT_EQ(notices.size(), categories.size());
    for (size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(categories[i].name);
        // Each notice counts two securities left out and names its category, in the order the
        // categories were clicked.
        EXPECT_TRUE(notices[i].text.Contains(wxString("2 securities of the category \"") + categories[i].name +
                                             "\" are left out"))
            << notices[i].text;
        EXPECT_TRUE(notices[i].aboveThePicker) << "the notice stands above the picker";
        EXPECT_TRUE(notices[i].activeInFront) << "the notice holds the keys";
    }
    std::vector<int> expected;
    for (const Beyond& b : categories)
        expected.push_back(b.listed);
    // Each category lists only its readable securities, 40 and 12, once its notice is closed.
    EXPECT_EQ(listed, expected) << "the picker lists each category once its notice is closed";
    QxSymbolSelectionDlg::destroy();
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
    // The hidden parent made by makeAppModalParent is destroyed last, after the picker and the
    // home frame.
    EXPECT_TRUE(TestSupport::destroyAndWait(modalParent.get()));
}
