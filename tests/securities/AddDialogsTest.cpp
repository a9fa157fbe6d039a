// The add-security and add-category dialogs: the road a user takes from the
// selection dialog to a new category and security, its first quotes and
// its first chart; and what the dialogs say when the database refuses.
#include "app/QxCommonFrame.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "core/QxCalculator.h"
#include "core/QxCategory.h"
#include "core/QxCountryInfoTable.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxSecurity.h"
#include "securities/DlgPriceHistory.h"
#include "securities/DlgQuote.h"
#include "securities/QxAddCategoryDlg.h"
#include "securities/QxAddSymbolDlg.h"
#include "securities/QxSymbolSelectionDlg.h"

#include "support/SecuritiesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using framestest::DialogCatcher;
using framestest::ScopedDatabase;

namespace {

// A provider that has nothing to download.
class QuietProvider : public QxDataProvider {
public:
    QxAtom name() const override { return QxAtom("Test"); }
    void populateDatabase(QxDatabase*) override {}
    const wxBitmap* icon() const override { return nullptr; }
    void update(QxSecurity*, bool) override {}
    void windup() override {}
};

// Returns the index of the first country-table entry whose code matches exactly (strcmp, so case
// counts), or -1 when none does; the index is passed straight to the country control's
// SetSelection.
int countryRow(const char* code)
{
    for (unsigned i = 0; i < QxCountryInfoTable::getNumCountry(); ++i)
        if (std::strcmp(QxCountryInfoTable::getCountryInfoAt(i).code, code) == 0)
            return static_cast<int>(i);
    return -1;
}

// Compares whole texts in column 0 only and returns the first matching row, or -1 when the ticker
// is not listed.
long rowOf(wxListCtrl* list, const wxString& text)
{
    for (long r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r, 0) == text)
            return r;
    return -1;
}

// Leaves exactly one row selected, the ticker's, by clearing the selected state on every other
// row; if the ticker is absent no row stays selected. OK is then pressed with that selection.
void chooseSecurity(QxSymbolSelectionDlg* d, const wxString& ticker)
{
    QxSecurityListCtrl* list = d->securityList();
    for (long r = 0; r < list->GetItemCount(); ++r)
        list->SetItemState(r, r == rowOf(list, ticker) ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    TestSupport::pressButton(d, wxID_OK);
}

class AddDialogsTest : public ::testing::Test {
protected:
    // Each test gets a new database made current through the scoped holder, plus a provider named
    // "Test" for the add-category dialog to offer.
    void SetUp() override
    {
        db = sectest::newDatabase("road");
        ASSERT_TRUE(db);
        scoped.changeDatabase(db);
        QxDataProviderRepository::instance()->addObj(new QuietProvider);
    }
    // The first test creates the shared selection dialog through get(true); it is destroyed here,
    // before the database reference is dropped.
    void TearDown() override
    {
        QxSymbolSelectionDlg::destroy();
        db = nullptr;
    }

    ScopedDatabase scoped;
    QxObjectSmartPtr<QxDatabase> db;
    // Answers each modal dialog by its type with the registered steps and records the message
    // texts shown meanwhile, read back through messages().
    TestSupport::DialogAnswers script;
};

} // namespace

TEST_F(AddDialogsTest, FromTheSelectionDialogToANewSecurityItsQuotesAndItsChart)
{
    wxString categoryShown, categoryRow;
    bool listed = false;
    // Held in a std::function captured by reference below, so reassigning it later changes what
    // the selection dialog does without registering a new handler.
    std::function<void(QxSymbolSelectionDlg*)> selectionSteps = [&](QxSymbolSelectionDlg* d) {
        // The add-security press opens the add-symbol dialog, answered by the script below; only
        // after it closes are the selected category and the security list read.
        TestSupport::pressButton(d->addSecurityButton());
        const long row = d->categoryList()->GetFirstSelected();
        categoryRow = row >= 0 ? d->categoryList()->GetItemText(row) : wxString();
        listed = rowOf(d->securityList(), "ROAD") >= 0;
        TestSupport::pressButton(d, wxID_CANCEL);
    };
    script.each<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* d) { selectionSteps(d); });
    script.each<QxAddSymbolDlg>([&](QxAddSymbolDlg* d) {
        // Each OK before the last is refused with a message: no category, then empty symbol, "RO
        // AD" with a space, and a missing name; the add-category press in between runs the
        // category dialog below.
        EXPECT_EQ(d->categoryCtrl()->GetCount(), 0u) << "a new database has no categories";
        TestSupport::pressButton(d, wxID_OK);
        TestSupport::pressButton(d->addCategoryButton());
        categoryShown = d->categoryCtrl()->GetStringSelection();
        framestest::saveWindowShot(d, "add_security_dialog.png");
        TestSupport::pressButton(d, wxID_OK);
        d->symbolCtrl()->ChangeValue("RO AD");
        TestSupport::pressButton(d, wxID_OK);
        d->symbolCtrl()->ChangeValue("ROAD");
        TestSupport::pressButton(d, wxID_OK);
        d->nameCtrl()->ChangeValue("Road Works Inc");
        TestSupport::pressButton(d, wxID_OK);
    });
    script.each<QxAddCategoryDlg>([&](QxAddCategoryDlg* d) {
        // The OK presses walk the category checks in order: no country, no exchange, "nas.daq"
        // with a dot, and no type; the fifth OK, with stock ticked, creates the category.
        EXPECT_EQ(d->countryCtrl()->GetCount(), 240u);
        EXPECT_EQ(d->providerCtrl()->GetStringSelection(), "Test");
        TestSupport::pressButton(d, wxID_OK);
        d->countryCtrl()->SetSelection(countryRow("US"));
        TestSupport::pressButton(d, wxID_OK);
        d->exchangeCtrl()->ChangeValue("nas.daq");
        TestSupport::pressButton(d, wxID_OK);
        d->exchangeCtrl()->ChangeValue("nasdaq");
        TestSupport::pressButton(d, wxID_OK);
        d->stockCtrl()->SetValue(true);
        framestest::saveWindowShot(d, "add_category_dialog.png");
        TestSupport::pressButton(d, wxID_OK);
    });
    {
        // Showing the selection dialog runs the whole script; every nested dialog is answered
        // before this call returns.
        QxSymbolSelectionDlg::get(true)->ShowModal();
    }
    // One category message comes first, then the four from the nested category dialog, then the
    // three symbol messages, matching the press order above.
    EXPECT_EQ(script.messages(), (std::vector<wxString>{
                                   "Please select a category where you want to add security.",
                                   "Please select country.",
                                   "Please provide short name of exchange.",
                                   "Exchange name should contain only alphabets.",
                                   "Please select type.",
                                   "Please provider symbol of security.",
                                   "Symbol of security must not contain any space or tab character.",
                                   "Please provider name of security.",
                               }));
    // Shown as provider, colon, category name; the exchange keeps the lower case it was typed in.
    EXPECT_EQ(categoryShown, "Test:US.nasdaq.STOCK") << "the new category, selected, its exchange as typed";
    EXPECT_EQ(categoryRow, "US.nasdaq.STOCK");
    EXPECT_TRUE(listed) << "the new security is listed in the selection dialog";
    QxObjectSmartPtr<QxCategory> category(db->findCategory("US.nasdaq.STOCK", "Test"));
    ASSERT_TRUE(category);
    QxObjectSmartPtr<QxSecurity> road(category->findSecurity("ROAD"));
    ASSERT_TRUE(road);
    EXPECT_STREQ(road->name(), "Road Works Inc");

    // The quote editor on it: three quotes, Save.
    script.clear();
    selectionSteps = [](QxSymbolSelectionDlg* d) { chooseSecurity(d, "ROAD"); };
    // Incremented after each date is set, so the quotes fall on January 6, 7 and 8, 2014; the
    // parity then sees 7, 8, 9, giving open/close 10/12, 12/10, 10/12.
    int day = 6;
    script.each<DlgQuote>([&](DlgQuote* d) {
        d->dateCtrl()->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day++), wxDateTime::Jan, 2014));
        d->openCtrl()->ChangeValue(day % 2 ? "10" : "12");
        d->highCtrl()->ChangeValue("13");
        d->lowCtrl()->ChangeValue("9");
        d->closeCtrl()->ChangeValue(day % 2 ? "12" : "10");
        d->volumeCtrl()->ChangeValue("1000");
        TestSupport::pressButton(d, wxID_OK);
    });
    int rows = 0;
    script.each<DlgPriceHistory>([&](DlgPriceHistory* ed) {
        // Each Add press opens the quote dialog answered above, so three presses give three rows
        // before Save and Cancel.
        for (int i = 0; i < 3; ++i)
            TestSupport::pressButton(ed->addButton());
        rows = ed->list()->GetItemCount();
        framestest::saveWindowShot(ed, "price_history_new_security.png");
        TestSupport::pressButton(ed, wxID_SAVE);
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    // The commands are processed directly, so their handlers run before the checks below; a
    // selection dialog they show picks ROAD through the reassigned steps.
    auto* frame = new QxCommonFrame(nullptr, wxID_ANY, "road");
    {
        wxCommandEvent quoteEditor(wxEVT_MENU, 30004);
        frame->ProcessWindowEvent(quoteEditor);
        wxCommandEvent newChart(wxEVT_MENU, 5002);
        frame->ProcessWindowEvent(newChart);
    }
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(rows, 3);
    QxChartFrame* chart = nullptr;
    // The last chart frame not already being deleted is taken as the one just opened.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<QxChartFrame*>(w); f && !f->IsBeingDeleted())
            chart = f;
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetTitle(), "Corvane Trendoria 2014 [Road Works Inc]");
    // Reading the daily prices back confirms that the three saved quotes, and nothing else,
    // reached the security.
    QxCalculator calc(road.get(), Qx::eDaily);
    ASSERT_NE(calc.prices(Qx::eDaily, false), nullptr);
    EXPECT_EQ(calc.prices(Qx::eDaily, false)->numBars(), 3u) << "three candles";
    EXPECT_TRUE(framestest::saveWindowShot(chart, "chart_of_new_security.png"));
    EXPECT_TRUE(TestSupport::destroyAndWait(chart));
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
}

TEST_F(AddDialogsTest, WhatTheDatabaseRefusesIsReportedAndTheDialogStaysOpen)
{
    // An existing category and security give the dialogs names that the database will refuse.
    QxObjectSmartPtr<QxCategory> category(db->createCategory("US.NASDAQ.STOCK", "Test"));
    ASSERT_TRUE(category);
    ASSERT_TRUE(QxObjectSmartPtr<QxSecurity>(category->addSecurity("TAKEN", "First")));

    bool symbolStayed = false, categoryStayed = false;
    script.each<QxAddSymbolDlg>([&](QxAddSymbolDlg* d) {
        EXPECT_EQ(d->categoryCtrl()->GetCount(), 1u);
        d->categoryCtrl()->SetSelection(0);
        d->symbolCtrl()->ChangeValue("taken"); // differs only in case: refused by the database
        d->nameCtrl()->ChangeValue("Second");
        TestSupport::pressButton(d, wxID_OK);
        // Checked right after OK: the refusal must leave the dialog modal, and Cancel then ends
        // it, so ShowModal returns wxID_CANCEL.
        symbolStayed = d->IsModal();
        TestSupport::pressButton(d, wxID_CANCEL);
    });
    script.each<QxAddCategoryDlg>([&](QxAddCategoryDlg* d) {
        d->countryCtrl()->SetSelection(countryRow("US"));
        d->exchangeCtrl()->ChangeValue("nasdaq"); // the same tables as US.NASDAQ.STOCK
        d->stockCtrl()->SetValue(true);
        TestSupport::pressButton(d, wxID_OK);
        categoryStayed = d->IsModal();
        TestSupport::pressButton(d, wxID_CANCEL);
    });
    {
        // Built without a parent or selection dialog, so the add-symbol dialog lists only the
        // category created above.
        QxAddSymbolDlg dialog(nullptr);
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
    {
        QxAddCategoryDlg dialog(nullptr);
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
    EXPECT_TRUE(symbolStayed);
    EXPECT_TRUE(categoryStayed);
    EXPECT_EQ(script.messages(), (std::vector<wxString>{"The security could not be added to the database.",
                                                       "The category could not be added to the database."}));
    // The name is country, exchange as given and type joined by dots, with INDEX when the stock
    // flag is false; digits fail the alphabetic check.
    EXPECT_EQ(QxAddCategoryDlg::categoryName("IN", "nse", false), "IN.nse.INDEX");
    EXPECT_FALSE(QxAddCategoryDlg::isAlphabetic("nyse1"));
    EXPECT_TRUE(QxAddCategoryDlg::isAlphabetic("Xetra"));
}
