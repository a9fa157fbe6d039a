// The price-history editor on a real history database holding a fixture
// history: edits stay in the editor's copy until Save, Save leaves exactly
// the edited bars (or, refused, nothing changed), splits are applied and
// detected, charts re-read, and read-only databases allow no edits.
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "core/QxCalculator.h"
#include "core/QxCategory.h"
#include "core/QxSecurity.h"
#include "securities/DlgPriceHistory.h"
#include "securities/DlgQuote.h"
#include "securities/DlgSplit.h"
#include "securities/DlgSplitDetails.h"

#include "support/DialogsLookedAt.h"
#include "support/FullDisk.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/SecuritiesTestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <ostream>

using framestest::DialogCatcher;
using framestest::ScopedDatabase;

namespace {

// Exact text of the question the editor asks when it would close with unsaved edits. The tests
// compare the recorded messages against it character for character, so any change to the editor's
// wording has to be made here too.
const wxString kCloseQuestion =
    "Changes have not been saved.\nSave them before the editor closes?\n\nNo closes it and you lose the changes.";

// One row of a price history copied into plain values, so that whole histories can be compared
// with EXPECT_EQ and printed when a comparison fails.
struct Bar {
    int64_t time;
    double open, high, low, close, volume;
    // Every field is compared with exact double equality. Tests that expect arithmetic on prices,
    // such as splits, compare field by field with EXPECT_NEAR instead.
    bool operator==(const Bar& o) const
    {
        return time == o.time && open == o.open && high == o.high && low == o.low && close == o.close &&
               volume == o.volume;
    }
};

// Lets gtest print a Bar in a failed expectation, as time, then open/high/low/close, then volume.
std::ostream& operator<<(std::ostream& os, const Bar& b)
{
    return os << b.time << " " << b.open << "/" << b.high << "/" << b.low << "/" << b.close << " " << b.volume;
}

// Copies the history's bars in their stored index order. The editor's list shows that order
// reversed, so bars(...).back() is the list's row 0. A null history gives an empty vector, because
// the loop tests h before each bar.
std::vector<Bar> bars(const QxPriceHistory* h)
{
    std::vector<Bar> out;
    for (unsigned i = 0; h && i < h->numBars(); ++i)
        out.push_back({h->timestamp()[i], h->open()[i], h->high()[i], h->low()[i], h->close()[i], h->volume()[i]});
    return out;
}

// Reads the daily history back from the database, not from the editor's copy. This is how the
// tests tell what a Save actually stored.
std::vector<Bar> storedBars(QxSecurity* security)
{
    int64_t from = 0, to = 0;
    // A null history from getHistory, as for a security with no prices, yields an empty vector
    // through bars().
    QxObjectSmartPtr<QxPriceHistory> h(security->getHistory(Qx::eDaily, from, to));
    return bars(h.get());
}

// Replaces the list's selection with exactly the given rows. An empty vector leaves nothing
// selected, which the tests use to provoke the no-selection message.
void selectRows(wxListCtrl* list, const std::vector<long>& rows)
{
    // Starting from -1 searches from the first item. Each later search starts after the row just
    // cleared, so clearing during the walk skips no selected row.
    for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r != -1;
         r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
    // Rows are selected in the order given. The list reports them back in index order, so {10, 11,
    // 12} and {12, 10, 11} select the same set.
    for (long r : rows)
        list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// The picker takes a wxDateTime, so the timestamp is converted before it is set.
void setDate(wxDatePickerCtrl* picker, int64_t ts) { picker->SetValue(dateTimeFromTimestamp(ts)); }

// A database that will not be written, over a real one.
class ReadOnlyView : public QxDatabase {
public:
    // Keeps the real database alive through its smart pointer for as long as the view exists.
    // Every read below is forwarded to it unchanged.
    explicit ReadOnlyView(QxDatabase* db) : m_db(db) {}
    QxAtom readerId() const override { return m_db->readerId(); }
    const char* path() const override { return m_db->path(); }
    int getCategories(std::vector<QxObjectSmartPtr<QxCategory>>& out, const char* p) override
    {
        return m_db->getCategories(out, p);
    }
    QxCategory* findCategory(const char* n, const char* p) override { return m_db->findCategory(n, p); }
    QxCategory* getCategory(unsigned id) override { return m_db->getCategory(id); }
    QxSecurity* getSecurity(unsigned id) override { return m_db->getSecurity(id); }
    // This is the only override that differs from the wrapped database. It lets the read-only test
    // see the fixture's 400 bars while the editor must refuse every change.
    bool isReadOnly() const override { return true; }

private:
    QxObjectSmartPtr<QxDatabase> m_db;
};

// Every test gets a fresh database with one security holding 400 fixture bars. Dialogs are
// answered through the script, and the member functions below let a test change an answer while
// the editor is running.
class PriceEditorTest : public ::testing::Test {
protected:
    // The order matters. The disk hook comes before the database is opened, and changeDatabase
    // makes that database current so that showFor finds the security by id. The saved 400 bars are
    // then what storedBars reads until a test saves.
    void SetUp() override
    {
        // Opened over files whose disk a test can fill.
        TestSupport::FullDisk::install();
        // The database's name argument is "editor"; each test starts from a new one.
        db = sectest::newDatabase("editor");
        ASSERT_TRUE(db);
        scoped.changeDatabase(db);
        category = db->createCategory("US.NASDAQ.STOCK", "");
        ASSERT_TRUE(category);
        security = category->addSecurity("NVDA", "Nvidia");
        ASSERT_TRUE(security);
        // Reads the first 400 bars of the fixture file. The ASSERT below stops the test if the
        // file gave fewer.
        original = TestSupport::fixtureHistory("nvda-1999-2014.csv", 400);
        ASSERT_EQ(original->numBars(), 400u);
        // saveHistory returns 0 on success here. Every later test compares against these stored
        // bars.
        ASSERT_EQ(security->saveHistory(original.get()), 0);
        // The lambda calls whatever quoteAnswer holds when a quote dialog appears, not the value
        // it held at SetUp. Assigning quoteAnswer inside an editor step therefore changes the next
        // dialog's answer.
        script.each<DlgQuote>([this](DlgQuote* d) { quoteAnswer(d); });
        script.each<DlgSplit>([this](DlgSplit* d) { splitAnswer(d); });
    }
    // Releases the security, category and database references in the reverse of the order SetUp
    // took them.
    void TearDown() override
    {
        security = nullptr;
        category = nullptr;
        db = nullptr;
    }

    // Runs the editor of the security modally with steps inside its loop.
    int runEditor(const std::function<void(DlgPriceHistory*)>& steps)
    {
        // The steps are registered for the editor before showFor opens it modally. They run inside
        // its modal loop, and showFor returns the button that ended it.
        script.each<DlgPriceHistory>(steps);
        return DlgPriceHistory::showFor(security->id(), nullptr);
    }

    // The quote dialog's answer: a new quote's date, then the values.
    void answerQuote(int64_t date, const wxString& close, const wxString& volume = "5000")
    {
        // Captures by value, so the answer outlives this call's arguments. A date of 0 leaves the
        // dialog's own date, which is how Modify is answered while the row's date is kept.
        quoteAnswer = [=](DlgQuote* d) {
            if (date)
                setDate(d->dateCtrl(), date);
            d->openCtrl()->ChangeValue("20");
            d->highCtrl()->ChangeValue("22");
            d->lowCtrl()->ChangeValue("19");
            d->closeCtrl()->ChangeValue(close);
            d->volumeCtrl()->ChangeValue(volume);
            // OK is pressed last, after every field is filled, so the dialog validates the values
            // typed above.
            TestSupport::pressButton(d, wxID_OK);
        };
    }

    ScopedDatabase scoped;
    QxObjectSmartPtr<QxDatabase> db;
    QxObjectSmartPtr<QxCategory> category;
    QxObjectSmartPtr<QxSecurity> security;
    QxObjectSmartPtr<QxPriceHistory> original;
    TestSupport::DialogAnswers script;
    // Until a test sets an answer, a quote or split dialog is cancelled, so a dialog the test did
    // not expect changes nothing.
    std::function<void(DlgQuote*)> quoteAnswer = [](DlgQuote* d) { TestSupport::pressButton(d, wxID_CANCEL); };
    std::function<void(DlgSplit*)> splitAnswer = [](DlgSplit* d) { TestSupport::pressButton(d, wxID_CANCEL); };
};

} // namespace

TEST_F(PriceEditorTest, AddReplaceModifyDeleteAndSaveLeaveExactlyTheEditedBars)
{
    // The 400 fixture bars, oldest first. The list shows them newest first, so list row r holds
    // before[399 - r] until something is added on top.
    const std::vector<Bar> before = bars(original.get());
    // The first argument is the day: later tests build days 5 to 9 this way and expect them on
    // consecutive dates. This date lies after the fixture's last bar, so the new quote becomes row
    // 0.
    const int64_t newDate = makeTimestamp(5, 1, 2015);
    std::vector<Bar> edited;
    int result = runEditor([&](DlgPriceHistory* ed) {
        framestest::saveWindowShot(ed, "price_history_editor.png");
        WndHistListCtrl* list = ed->list();
        EXPECT_EQ(ed->GetTitle(), "NVDA");
        ASSERT_EQ(list->GetItemCount(), 400);
        // Row 0 is the newest bar. Column 0 holds the date in the locale's format, and column 4
        // holds the close with four decimals, as "%4.4lf" gives.
        EXPECT_EQ(list->GetItemText(0, 0), formatTimestamp(before.back().time, "%x")) << "newest first";
        EXPECT_EQ(list->GetItemText(0, 4), wxString::Format("%4.4lf", before.back().close));
        // A freshly opened editor has nothing to save.
        EXPECT_FALSE(ed->saveButton()->IsEnabled());

        // A new date goes on top. The same date again asks first: No (the
        // default) goes back to the quote typed, its date to change, and
        // Cancel there keeps the stored one; Yes replaces it.
        answerQuote(newDate, "21");
        TestSupport::pressButton(ed->addButton());
        // 400 stored bars plus the new date give 401 rows.
        ASSERT_EQ(list->GetItemCount(), 401);
        EXPECT_EQ(list->GetItemText(0, 0), formatTimestamp(newDate, "%x"));
        // Drops what was recorded so far, so that the message list and the count of seen dialogs
        // below cover only the replace attempts.
        script.clear();
        wxString backWith;
        answerQuote(newDate, "21.5");
        // Copies the plain answer before quoteAnswer is reassigned, so the outer lambda can still
        // call it.
        const auto typeOnce = quoteAnswer;
        // This is a two-stage answer. The first quote dialog types 21.5 on the same date; after
        // No, the editor reopens the dialog, and that second one records its date and close and
        // cancels. [&] makes the inner assignment change the fixture member itself.
        quoteAnswer = [&](DlgQuote* d) {
            typeOnce(d);
            quoteAnswer = [&](DlgQuote* again) {
                EXPECT_TRUE(again->dateCtrl()->IsEnabled()) << "its date can be changed";
                // Records the reopened dialog's date and close as one string, so a single
                // comparison below checks both came back as typed.
                backWith = formatTimestamp(timestampFromDateTime(again->dateCtrl()->GetValue()), "%x") + " " +
                           again->closeCtrl()->GetValue();
                TestSupport::pressButton(again, wxID_CANCEL);
            };
        };
        // The replace question is answered No, the test's choice of answer.
        script.setBoxAnswer(wxID_NO);
        TestSupport::pressButton(ed->addButton());
        // The reopened dialog still held the typed date and 21.5000, so No went back to the user's
        // quote rather than to the stored one.
        EXPECT_EQ(backWith, formatTimestamp(newDate, "%x") + " 21.5000");
        EXPECT_EQ(list->GetItemText(0, 4), "21.0000") << "No keeps the stored quote";
        answerQuote(newDate, "21.5");
        // A second attempt, answered Yes, replaces the stored quote without adding a row, so the
        // count stays 401.
        script.setBoxAnswer(wxID_YES);
        TestSupport::pressButton(ed->addButton());
        // Resets the box answer to OK, so that later boxes are not answered Yes by accident.
        script.setBoxAnswer(wxID_OK);
        EXPECT_EQ(list->GetItemCount(), 401);
        EXPECT_EQ(list->GetItemText(0, 4), "21.5000");
        EXPECT_TRUE(ed->saveButton()->IsEnabled());
        const wxString replace = "There is a quote of " + formatTimestamp(newDate, "%x") +
                                 " already (close 21.0000).\nReplace it with the quote you typed?\n\n"
                                 "No goes back to your quote, to change its date.";
        // The text embeds the stored close, 21.0000, and appears once for each attempt.
        EXPECT_EQ(script.messages(), (std::vector<wxString>{replace, replace}));
        // Five dialogs were seen: quote, box (No), reopened quote, quote, box (Yes). Index 1 is
        // the first box.
        ASSERT_EQ(script.seen().size(), 5u);
        EXPECT_TRUE(script.seen()[1].style & wxNO_DEFAULT) << "No is the default";
        script.clear();

        // Modify asks for exactly one row.
        selectRows(list, {});
        TestSupport::pressButton(ed->modifyButton());
        selectRows(list, {3, 4});
        TestSupport::pressButton(ed->modifyButton());
        selectRows(list, {5});
        answerQuote(0, "99");
        TestSupport::pressButton(ed->modifyButton());
        EXPECT_EQ(list->GetItemText(5, 4), "99.0000");
        // With the new quote on top, row r for r of 1 or more holds before[400 - r]. Row 5 is
        // therefore before[395].
        EXPECT_EQ(list->GetItemText(5, 0), formatTimestamp(before[400 - 5].time, "%x")) << "its date kept";

        // Three rows: one question; No keeps them, Yes deletes them.
        const int64_t middle = before[400 - 11].time; // row 11 once the new quote is on top
        selectRows(list, {10, 11, 12});
        // No to the delete question must leave all 401 rows.
        script.setBoxAnswer(wxID_NO);
        TestSupport::pressButton(ed->deleteButton());
        EXPECT_EQ(list->GetItemCount(), 401);
        script.setBoxAnswer(wxID_YES);
        TestSupport::pressButton(ed->deleteButton());
        script.setBoxAnswer(wxID_OK);
        // Yes removes rows 10, 11 and 12: 401 - 3 = 398.
        EXPECT_EQ(list->GetItemCount(), 398);
        // The editor keeps the deleted days to apply at Save. The list is expected in ascending
        // order.
        EXPECT_EQ(ed->deletedDates().size(), 3u);
        EXPECT_TRUE(std::is_sorted(ed->deletedDates().begin(), ed->deletedDates().end()));
        // Added again: no longer to be deleted, and back in its place.
        answerQuote(middle, "30");
        TestSupport::pressButton(ed->addButton());
        EXPECT_EQ(ed->deletedDates().size(), 2u);
        // Rows 10 to 12 went; the date returns as row 10, among the newest-first rows.
        EXPECT_EQ(list->GetItemText(10, 0), formatTimestamp(middle, "%x"));
        EXPECT_EQ(list->GetItemText(10, 4), "30.0000");
        EXPECT_EQ(list->GetItemText(11, 0), formatTimestamp(before[400 - 13].time, "%x"));

        // Every edit so far lives only in the editor's copy.
        EXPECT_EQ(storedBars(security.get()), before) << "nothing stored before Save";
        TestSupport::pressButton(ed, wxID_SAVE);
        // After a successful Save nothing is pending, so the Save button is off.
        EXPECT_FALSE(ed->saveButton()->IsEnabled());
        // Taken after Save, so it is the history that Save just wrote.
        edited = bars(ed->shownHistory());
        // Nothing is unsaved, so Cancel closes without asking.
        TestSupport::pressButton(ed, wxID_CANCEL); // nothing unsaved: no question
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(script.messages(), (std::vector<wxString>{
                                   "No quote is selected.\nPlease select the quote you want to modify.",
                                   "More than one quote is selected.\nYou can modify only one record at a time.",
                                   "More than one quote is selected.\nAre you sure you want to delete each of them?",
                                   "More than one quote is selected.\nAre you sure you want to delete each of them?"}));
    // 400 + 1 added - 3 deleted + 1 re-added = 399.
    ASSERT_EQ(edited.size(), 399u);
    EXPECT_EQ(storedBars(security.get()), edited) << "read back: exactly the edited bars";
    // bars() is oldest first, so the last bar is the new date, holding the close that Yes
    // replaced.
    EXPECT_EQ(edited.back().time, newDate);
    EXPECT_EQ(edited.back().close, 21.5);
}

TEST_F(PriceEditorTest, SplitsAreAppliedBeforeTheirDateAndDetectedGapsProposed)
{
    // Planted: a 2-for-1 split at bar 100 (prices halve) and a 1-for-2
    // reverse split at bar 300 (prices double).
    const std::vector<Bar> plain = bars(original.get());
    // Bar indexes into the oldest-first fixture: d1 is the 101st bar and d2 the 301st.
    const int64_t d1 = plain[100].time, d2 = plain[300].time;
    // The split is planted on a clone, so `original` keeps the plain prices to compare against.
    QxObjectSmartPtr<QxPriceHistory> planted(original->clone());
    planted->updateForSplit(d2, 1, 2);
    planted->updateForSplit(d1, 2, 1);
    ASSERT_EQ(security->saveHistory(planted.get()), 0);
    // What the database holds until a Save. Closing without Save must leave exactly this.
    const std::vector<Bar> stored = bars(planted.get());

    std::vector<wxString> proposed;
    long selectedAfterShow = -1;
    size_t rowsAfterSecondDetect = 0;
    std::vector<Bar> afterApplyAll, afterSplit;
    runEditor([&](DlgPriceHistory* ed) {
        // Detect Splits opens the Split Details window, which the editor exposes as
        // splitDetails().
        TestSupport::pressButton(ed->detectSplitsButton());
        DlgSplitDetails* details = ed->splitDetails();
        ASSERT_TRUE(details && details->IsShown());
        wxListView* rows = details->list();
        for (long r = 0; r < rows->GetItemCount(); ++r)
            proposed.push_back(rows->GetItemText(r, 0) + " " + rows->GetItemText(r, 1));
        framestest::saveWindowShot(details, "split_details.png");

        // Selecting a proposal shows its quote in the editor.
        rows->Select(0);
        // A selection event for row 0 is built and processed on the details list. The editor's
        // reaction to it is read on the next line.
        wxListEvent picked(wxEVT_LIST_ITEM_SELECTED, rows->GetId());
        picked.m_itemIndex = 0;
        picked.SetEventObject(rows);
        rows->ProcessWindowEvent(picked);
        selectedAfterShow = ed->list()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);

        // Apply takes the selected proposal off the list: 2 proposals become 1.
        TestSupport::pressButton(details->applyButton());
        EXPECT_EQ(rows->GetItemCount(), 1);
        // With the window already shown, the count must stay 1. The removed proposal is not
        // proposed again.
        TestSupport::pressButton(ed->detectSplitsButton()); // shown: only brought to the front
        rowsAfterSecondDetect = static_cast<size_t>(rows->GetItemCount());
        // Apply All applies the remaining proposal and empties the list.
        TestSupport::pressButton(details->applyAllButton());
        EXPECT_EQ(rows->GetItemCount(), 0);
        // Both proposals undone in the editor's copy give closes and volumes back within rounding
        // of the unplanted fixture.
        afterApplyAll = bars(ed->shownHistory());
        EXPECT_TRUE(ed->saveButton()->IsEnabled());

        // A 1:2 split through the split dialog.
        splitAnswer = [&](DlgSplit* d) {
            setDate(d->dateCtrl(), d2);
            d->oldSharesCtrl()->ChangeValue("1");
            d->newSharesCtrl()->ChangeValue("2");
            TestSupport::pressButton(d, wxID_OK);
        };
        TestSupport::pressButton(ed->splitButton());
        afterSplit = bars(ed->shownHistory());

        // Unsaved: Cancel asks; Cancel stays, No leaves without storing.
        script.setBoxAnswer(wxID_CANCEL);
        TestSupport::pressButton(ed, wxID_CANCEL);
        EXPECT_TRUE(ed->IsModal());
        script.setBoxAnswer(wxID_NO);
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    const std::vector<wxString> expectedProposals = {formatTimestamp(d1, "%x") + " 1:2",
                                                     formatTimestamp(d2, "%x") + " 2:1"};
    EXPECT_EQ(proposed, expectedProposals);
    EXPECT_EQ(selectedAfterShow, 400 - 1 - 100) << "the proposal's quote is selected in the editor";
    EXPECT_EQ(rowsAfterSecondDetect, 1u) << "not detected again while shown";
    ASSERT_EQ(afterApplyAll.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(afterApplyAll[i].close, plain[i].close, 1e-9);
        EXPECT_NEAR(afterApplyAll[i].volume, plain[i].volume, 1e-6);
    }
    ASSERT_EQ(afterSplit.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Bars before index 300, the day d2, get factor 0.5. Bar 299's open becomes half its value
        // after Apply All and its volume doubles, while bar 300 and later are unchanged.
        const double factor = i < 300 ? 0.5 : 1.0;
        EXPECT_NEAR(afterSplit[i].open, afterApplyAll[i].open * factor, 1e-9) << i;
        EXPECT_NEAR(afterSplit[i].low, afterApplyAll[i].low * factor, 1e-9) << i;
        EXPECT_NEAR(afterSplit[i].volume, afterApplyAll[i].volume / factor, 1e-6) << i;
    }
    // One close question was answered Cancel and the next No, so the same text appears twice.
    EXPECT_EQ(script.messages(), std::vector<wxString>(2, kCloseQuestion));
    // The editor was closed without Save, so the database still holds the planted split.
    EXPECT_EQ(storedBars(security.get()), stored) << "closed without Save: nothing stored";
}

// A split entered on its effective day before that day's quote is typed:
// the split dialog's own date (today) lies after the last quote, and every
// quote is adjusted. A Save on a full disk says so and keeps the edits;
// with room again the next Save stores them.
TEST_F(PriceEditorTest, ASplitDatedAfterTheLastQuoteAdjustsEveryQuoteAndAFullDiskIsNamed)
{
    const std::vector<Bar> plain = bars(original.get());
    // The split dialog's default date must lie after every stored quote for "every quote is
    // adjusted" to hold.
    ASSERT_LT(plain.back().time, todayTimestamp());
    splitAnswer = [](DlgSplit* d) {
        d->oldSharesCtrl()->ChangeValue("1"); // the date left as the dialog shows it
        d->newSharesCtrl()->ChangeValue("2");
        TestSupport::pressButton(d, wxID_OK);
    };
    std::vector<Bar> edited, storedWhileFull;
    // Each flag starts at the value the test must not see. If the steps never ran, the
    // expectations below fail instead of passing.
    bool pendingWhileFull = false, pendingAfterRoom = true;
    runEditor([&](DlgPriceHistory* ed) {
        TestSupport::pressButton(ed->splitButton());
        edited = bars(ed->shownHistory());
        EXPECT_TRUE(ed->saveButton()->IsEnabled());
        {
            // The full disk lasts only to the end of this block, so it covers the one Save inside
            // it.
            TestSupport::FullDisk full;
            TestSupport::pressButton(ed, wxID_SAVE);
        }
        // A Save refused by the full disk must leave the edits pending.
        pendingWhileFull = ed->saveButton()->IsEnabled();
        storedWhileFull = storedBars(security.get());
        // The disk has room again here, so this Save stores the edits and turns the button off.
        TestSupport::pressButton(ed, wxID_SAVE);
        pendingAfterRoom = ed->saveButton()->IsEnabled();
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    ASSERT_EQ(edited.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edited[i].time, plain[i].time);
        // With the split after the last quote, every bar's prices halve and its volume doubles,
        // while each date stays the same.
        EXPECT_NEAR(edited[i].open, plain[i].open / 2, 1e-9);
        EXPECT_NEAR(edited[i].close, plain[i].close / 2, 1e-9);
        EXPECT_NEAR(edited[i].volume, plain[i].volume * 2, 1e-6);
    }
    // Only the full-disk Save produced a message. The second Save and the Cancel after it asked
    // nothing.
    EXPECT_EQ(script.messages(), std::vector<wxString>{"The changes could not be saved to the database. The disk is "
                                                       "full.\nThe stored prices are unchanged."});
    EXPECT_TRUE(pendingWhileFull) << "the edits wait for another Save";
    // The refused Save wrote nothing, not even part of the edits.
    EXPECT_EQ(storedWhileFull, plain);
    EXPECT_FALSE(pendingAfterRoom);
    EXPECT_EQ(storedBars(security.get()), edited);
}

// Closing with unsaved edits offers to save them, and saving is the default
// answer: Yes to the close box saves and closes. Modify stores the fields
// the user left alone exactly as they were (not as rounded for the
// screen), and a volume of 0 is a quote while a price of 0 is refused.
TEST_F(PriceEditorTest, TheCloseQuestionSavesByDefaultAndModifyKeepsWhatWasNotTouched)
{
    // The newest day as a service stores it: more decimals than are shown.
    QxObjectSmartPtr<QxPriceHistory> precise(original->clone());
    // The newest bar is replaced with values carrying more decimals than the four the list shows.
    // A Modify that read the screen text would round them.
    QxQuote newest;
    ASSERT_EQ(precise->getQuote(precise->numBars() - 1, newest), 0);
    newest.open = 22.7749995;
    newest.high = 23.123456789;
    newest.low = 21.00004999;
    newest.close = 22.5;
    newest.volume = 1234567.6;
    // A quote with an existing bar's time replaces that bar, so the history keeps 400 bars.
    precise->insertOrReplaceQuote(newest);
    ASSERT_EQ(security->saveHistory(precise.get()), 0);
    const int64_t indexDay = makeTimestamp(5, 1, 2015);
    std::vector<wxString> refusedFields;
    std::vector<long> closeStyles;
    bool keptOpenByCancel = false;
    const int result = runEditor([&](DlgPriceHistory* ed) {
        // Row 0 is the newest bar, the one just made precise.
        selectRows(ed->list(), {0});
        // Only the close is retyped. The other fields keep what the dialog was given.
        quoteAnswer = [](DlgQuote* d) {
            d->closeCtrl()->ChangeValue("23");
            TestSupport::pressButton(d, wxID_OK);
        };
        TestSupport::pressButton(ed->modifyButton());
        // An index's day: no volume of its own. A price of 0 and a negative
        // volume are refused first, each field focused.
        quoteAnswer = [&](DlgQuote* d) {
            setDate(d->dateCtrl(), indexDay);
            for (const char* open : {"0", "20"}) {
                d->openCtrl()->ChangeValue(open);
                d->highCtrl()->ChangeValue("22");
                d->lowCtrl()->ChangeValue("19");
                d->closeCtrl()->ChangeValue("21");
                // open is a const char*, so it is compared by content through std::string, not by
                // pointer.
                d->volumeCtrl()->ChangeValue(open == std::string("0") ? "0" : "-1");
                TestSupport::pressButton(d, wxID_OK);
                // Records which field holds focus after each refusal: "open" for the zero price,
                // "volume" for the negative volume.
                refusedFields.push_back(sectest::focused(d->openCtrl()) ? "open"
                                        : sectest::focused(d->volumeCtrl()) ? "volume"
                                                                            : "?");
            }
            d->volumeCtrl()->ChangeValue("0");
            TestSupport::pressButton(d, wxID_OK);
        };
        TestSupport::pressButton(ed->addButton());
        // Cancel to the close question keeps the editor; Yes saves and closes.
        script.setBoxAnswer(wxID_CANCEL);
        TestSupport::pressButton(ed, wxID_CANCEL);
        // True only if the editor is still modal and the edits are still pending after Cancel to
        // the close question.
        keptOpenByCancel = ed->IsModal() && ed->saveButton()->IsEnabled();
        script.setBoxAnswer(wxID_YES);
        // A close event that may be vetoed, as a window's close box sends, reaches the editor
        // through the close-question path rather than the Cancel button.
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, ed->GetId());
        close.SetEventObject(ed);
        close.SetCanVeto(true);
        ed->ProcessWindowEvent(close);
    });
    // Picks the styles of the close questions out of every dialog seen, so the button flags can be
    // checked.
    for (const TestSupport::SeenDialog& seen : script.seen())
        if (seen.message == kCloseQuestion)
            closeStyles.push_back(seen.style);
    // Yes saved and closed, yet the modal result is Cancel.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(refusedFields, (std::vector<wxString>{"open", "volume"}));
    EXPECT_EQ(script.messages(),
              (std::vector<wxString>{"Invalid data in quote price",
                                     "Invalid volume: the volume must be a number, 0 or more.", kCloseQuestion,
                                     kCloseQuestion}));
    ASSERT_EQ(closeStyles.size(), 2u);
    for (long style : closeStyles) {
        // Both Yes/No and Cancel must be offered.
        EXPECT_EQ(style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
        EXPECT_FALSE(style & wxNO_DEFAULT) << "Yes, which saves, is the default";
    }
    EXPECT_TRUE(keptOpenByCancel);
    const std::vector<Bar> stored = storedBars(security.get());
    // 400 bars plus the index day give 401.
    ASSERT_EQ(stored.size(), 401u) << "Yes saved the edits";
    // The index day is later than every fixture bar, so the modified bar is second to last.
    const Bar modified = stored[399];
    // Every field but the close equals the precise stored value, not the four-decimal text shown
    // in the list.
    EXPECT_EQ(modified, (Bar{newest.time, 22.7749995, 23.123456789, 21.00004999, 23, 1234567.6}))
        << "only the close was touched";
    // A volume of 0 is accepted as a quote and stored as 0.
    EXPECT_EQ(stored.back(), (Bar{indexDay, 20, 22, 19, 21, 0}));
}


// The user's hands on the X server, not events sent to the windows: a
// window that keeps the toolkit's input grab shows here. Detect Splits opens
// Split Details beside the modal editor; both take clicks while it is open;
// Apply, then Close; the editor's Save and Cancel work after it, and so does
// the window the editor was opened from.
TEST_F(PriceEditorTest, AfterSplitDetailsEveryWindowTakesClicksAgain)
{
    const std::vector<Bar> plain = bars(original.get());
    // Bar 200 of the oldest-first fixture receives the one planted split, so Detect Splits
    // proposes exactly one row.
    const int64_t splitDay = plain[200].time;
    QxObjectSmartPtr<QxPriceHistory> planted(original->clone());
    planted->updateForSplit(splitDay, 2, 1);
    ASSERT_EQ(security->saveHistory(planted.get()), 0);

    // A desktop's window manager, as the user has one.
    TestSupport::Desktop manager;
    ASSERT_TRUE(manager.ok());
    // The window the editor is opened from, with a button of its own.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Home", wxPoint(0, 0), wxSize(300, 200));
    auto* homeButton = new wxButton(frame, wxID_ANY, "Press", wxPoint(20, 20), wxSize(120, 40));
    int homePresses = 0;
    // Counts the button's clicks, so that each click can be waited for by its count.
    homeButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++homePresses; });
    frame->Show();
    ASSERT_TRUE(TestSupport::waitUntilPlaced(frame));
    // A click is handled when the program has read it, which on a loaded
    // machine can be after xdotool has ended: each check waits for its sign.
    ASSERT_TRUE(TestSupport::clickAt(homeButton, wxPoint(60, 20)));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return homePresses == 1; }, 5000))
        << "the home window takes a click before the editor";

    // The middle of a window's client area, in its own coordinates. For the 120x40 home button
    // this gives (60, 20), the point clicked below.
    auto centre = [](wxWindow* w) { return wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2); };
    bool detailsShown = false, editorRowTaken = false, detailsRowTaken = false, applied = false;
    bool hiddenAfterClose = false, saveEnabledAfterApply = false, savedByClick = false, questionInFront = false;
    int64_t deletedDay = 0;
    std::vector<Bar> shownAfterApply;
    script.each<DlgPriceHistory>([&](DlgPriceHistory* ed) {
        ed->Move(0, 0);
        ASSERT_TRUE(TestSupport::waitUntilPlaced(ed));
        ASSERT_TRUE(TestSupport::clickAt(ed->detectSplitsButton(), centre(ed->detectSplitsButton())));
        DlgSplitDetails* details = ed->splitDetails();
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return details && details->IsShownOnScreen(); }, 5000));
        detailsShown = true;
        // Beside the editor, so that a click meant for one never lands on the other.
        details->Move(ed->GetRect().GetRight() + 20, 0);
        ASSERT_TRUE(TestSupport::waitUntilPlaced(details));
        framestest::saveWindowShot(details, "split_details_beside_editor.png");

        // While Split Details is open the editor answers a click in its list.
        WndHistListCtrl* list = ed->list();
        // The selection is cleared first, so row 3 being selected afterwards can only come from
        // the click.
        selectRows(list, {});
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(3, rect));
        // The click lands 20 pixels into row 3 at half its height, inside the row.
        ASSERT_TRUE(TestSupport::clickAt(list, rect.GetPosition() + wxPoint(20, rect.height / 2)));
        editorRowTaken =
            TestSupport::pumpUntil([&] { return list->GetItemState(3, wxLIST_STATE_SELECTED) != 0; }, 5000);

        // The proposal's row, then Apply.
        wxListView* rows = details->list();
        ASSERT_EQ(rows->GetItemCount(), 1);
        ASSERT_TRUE(rows->GetItemRect(0, rect));
        ASSERT_TRUE(TestSupport::clickAt(rows, rect.GetPosition() + wxPoint(20, rect.height / 2)));
        detailsRowTaken = TestSupport::pumpUntil([&] { return rows->GetFirstSelected() == 0; }, 5000);
        ASSERT_TRUE(TestSupport::clickAt(details->applyButton(), centre(details->applyButton())));
        // The applied proposal leaves the list, so an empty list is the sign that Apply was
        // handled.
        applied = TestSupport::pumpUntil([&] { return rows->GetItemCount() == 0; }, 5000);
        saveEnabledAfterApply = ed->saveButton()->IsEnabled();
        shownAfterApply = bars(ed->shownHistory());

        // The details window's close button is found by its wxID_CANCEL id.
        wxWindow* close = details->FindWindow(wxID_CANCEL);
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(TestSupport::clickAt(close, centre(close)));
        hiddenAfterClose = TestSupport::pumpUntil([&] { return !details->IsShown(); }, 3000);
        TestSupport::settle();

        // The editor takes clicks again: Save, then a row deleted and
        // Cancel. The question comes in front, and Return, as a hurried
        // user presses it, keeps the deletion: saved, and the editor closes.
        ASSERT_TRUE(TestSupport::clickAt(ed->saveButton(), centre(ed->saveButton())));
        // A successful Save turns its button off. That is the sign the click was handled.
        savedByClick = TestSupport::pumpUntil([&] { return !ed->saveButton()->IsEnabled(); }, 5000);
        selectRows(list, {});
        // GetTopItem() is the first visible row, so two below it is on screen whatever the scroll
        // position.
        ASSERT_TRUE(list->GetItemRect(list->GetTopItem() + 2, rect)); // a row in view
        ASSERT_TRUE(TestSupport::clickAt(list, rect.GetPosition() + wxPoint(20, rect.height / 2)));
        // The delete button is waited for as the sign that the click's selection reached the
        // editor.
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return ed->deleteButton()->IsEnabled(); }, 3000));
        ASSERT_TRUE(TestSupport::clickAt(ed->deleteButton(), centre(ed->deleteButton())));
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return ed->saveButton()->IsEnabled(); }, 3000));
        // The front of the deleted list, or 0 if nothing was deleted. The later ASSERT_NE refuses
        // 0.
        deletedDay = ed->deletedDates().empty() ? 0 : ed->deletedDates().front();
        // From here the message boxes are really shown rather than answered by the script, so that
        // the key press decides the answer.
        script.setBoxAnswer(TestSupport::DialogAnswers::kShowBoxes);
        TestSupport::DialogsLookedAt boxes(
            [&](wxDialog* box) {
                // The box must become the active window in front before the Return key is sent to
                // it.
                questionInFront = TestSupport::pumpUntil([box] { return TestSupport::isActiveInFront(box); }, 5000);
                TestSupport::xdotoolLater({"key", "Return"});
            },
            "editor-close-");
        wxWindow* cancel = ed->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(TestSupport::clickAt(cancel, centre(cancel)));
        // The result of this wait is not asserted. A still-open editor shows up as the wrong
        // result and stored bars checked below.
        TestSupport::pumpUntil([&] { return !ed->IsModal(); }, 10000);
        // Later boxes are answered by the script again.
        script.setBoxAnswer(wxID_OK);
    });
    const int result = DlgPriceHistory::showFor(security->id(), frame);

    EXPECT_TRUE(detailsShown);
    EXPECT_TRUE(editorRowTaken) << "the editor answers while Split Details is open";
    EXPECT_TRUE(detailsRowTaken);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(saveEnabledAfterApply);
    EXPECT_TRUE(hiddenAfterClose);
    EXPECT_TRUE(savedByClick) << "Save after Close";
    EXPECT_EQ(result, wxID_CANCEL) << "Cancel after Close ends the editor";
    EXPECT_EQ(script.messages(), std::vector<wxString>{kCloseQuestion});
    EXPECT_TRUE(questionInFront);
    ASSERT_EQ(shownAfterApply.size(), plain.size());
    const std::vector<Bar> stored = storedBars(security.get());
    // Return took the default answer, Yes, so the deletion was saved: 400 - 1 = 399.
    ASSERT_EQ(stored.size(), plain.size() - 1) << "Return saved the deletion";
    ASSERT_NE(deletedDay, 0);
    // j advances only over kept bars, so stored[j] lines up with plain[i] once the deleted day is
    // skipped.
    for (size_t i = 0, j = 0; i < plain.size(); ++i) {
        if (plain[i].time == deletedDay)
            continue;
        ASSERT_EQ(stored[j].time, plain[i].time);
        // The applied split undoes the planted one, so each stored close equals the plain fixture
        // close within 1e-9.
        ASSERT_NEAR(stored[j++].close, plain[i].close, 1e-9) << "the applied split is saved, bar " << i;
    }

    // The home window takes clicks again and closes.
    TestSupport::settle();
    EXPECT_TRUE(TestSupport::clickAt(homeButton, wxPoint(60, 20)));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return homePresses == 2; }, 5000))
        << "the home window takes a click after the editor (" << homePresses << " presses)";
    // Alt+F4 through the window manager closes it.
    wxWeakRef<wxFrame> home(frame);
    EXPECT_TRUE(TestSupport::closeWithAltF4(
        [&]() -> wxTopLevelWindow* { return !home || home->IsBeingDeleted() ? nullptr : home.get(); }))
        << "the home window closes";
    EXPECT_TRUE(TestSupport::destroyAndWait(home.get()));
}

TEST_F(PriceEditorTest, ARefusedSaveChangesNothingAndAnOpenChartRedrawsAfterSave)
{
    // The chart reads the same security's daily prices. Its bar count shows whether it re-read
    // them after each Save.
    QxChartView* view = QxChartView::createChartView(security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_NE(view, nullptr);
    auto chartBars = [&] { return view->getCalc()->prices(Qx::eDaily, false)->numBars(); };
    ASSERT_EQ(chartBars(), 400u);

    // Every insert into the price table is refused from now on.
    sqlite3* raw = nullptr;
    // A second connection to the same database file, used only to plant and remove a trigger.
    ASSERT_EQ(sqlite3_open(db->path(), &raw), SQLITE_OK);
    auto exec = [&](const std::string& sql) { return sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); };
    std::string table;
    // Finds the price table by its name prefix; in LIKE, the underscore also matches any single
    // character. The callback stores the first column of each row, so the last match wins.
    sqlite3_exec(
        raw, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'price_hist_of_%';",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &table, nullptr);
    // An empty name would make the trigger below refer to no table.
    ASSERT_FALSE(table.empty());

    const std::vector<Bar> before = bars(original.get());
    bool enabledAfterRefusal = false;
    std::vector<Bar> storedAfterRefusal, edited;
    unsigned chartAfterRefusal = 0;
    runEditor([&](DlgPriceHistory* ed) {
        // Three newest rows are deleted (Yes), then one new day is added: 400 - 3 + 1 = 398 rows
        // in the editor.
        selectRows(ed->list(), {0, 1, 2});
        script.setBoxAnswer(wxID_YES);
        TestSupport::pressButton(ed->deleteButton());
        script.setBoxAnswer(wxID_OK);
        answerQuote(makeTimestamp(5, 1, 2015), "25");
        TestSupport::pressButton(ed->addButton());
        // Created only after the edits, so only the Save sees it: every insert into the price
        // table aborts.
        ASSERT_EQ(exec("CREATE TRIGGER refuse BEFORE INSERT ON \"" + table +
                       "\" BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                  SQLITE_OK);
        TestSupport::pressButton(ed, wxID_SAVE);
        // The refused Save must keep the edits pending.
        enabledAfterRefusal = ed->saveButton()->IsEnabled();
        storedAfterRefusal = storedBars(security.get());
        chartAfterRefusal = chartBars();

        // With the trigger dropped, the same edits are saved again.
        ASSERT_EQ(exec("DROP TRIGGER refuse;"), SQLITE_OK);
        TestSupport::pressButton(ed, wxID_SAVE);
        EXPECT_FALSE(ed->saveButton()->IsEnabled());
        edited = bars(ed->shownHistory());
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    sqlite3_close(raw);
    EXPECT_EQ(script.messages(), (std::vector<wxString>{
                                   "More than one quote is selected.\nAre you sure you want to delete each of them?",
                                   "The changes could not be saved to the database. The database refused the "
                                   "change, as it conflicts with what is stored.\nThe stored prices are unchanged."}));
    EXPECT_TRUE(enabledAfterRefusal) << "the edits wait for another Save";
    // The Save's deletions were undone together with its refused inserts.
    EXPECT_EQ(storedAfterRefusal, before) << "the deletions were rolled back with the refused save";
    EXPECT_EQ(chartAfterRefusal, 400u) << "the chart re-read the unchanged prices";
    ASSERT_EQ(edited.size(), 398u);
    EXPECT_EQ(storedBars(security.get()), edited);
    // The chart shows the saved 398 bars without being asked to reload.
    EXPECT_EQ(chartBars(), 398u) << "the open chart shows the saved prices";
    // The view's parent window is destroyed here, and the test waits for it.
    EXPECT_TRUE(TestSupport::destroyAndWait(view->GetParent()));
}

TEST_F(PriceEditorTest, OnAReadOnlyDatabaseNothingCanBeEdited)
{
    // The view forwards reads to the test's database and reports itself read-only.
    QxObjectSmartPtr<QxDatabase> readOnly(new ReadOnlyView(db.get()));
    scoped.changeDatabase(readOnly);
    // Reset inside the steps. If the editor never opened, the expectations below fail.
    bool anyEnabled = true, modifyAfterSelect = true;
    int rows = 0;
    const int result = runEditor([&](DlgPriceHistory* ed) {
        rows = ed->list()->GetItemCount();
        anyEnabled = false;
        // All six editing buttons, Save included, must be disabled.
        for (wxButton* b : {ed->addButton(), ed->modifyButton(), ed->deleteButton(), ed->detectSplitsButton(),
                            ed->splitButton(), ed->saveButton()})
            anyEnabled = anyEnabled || b->IsEnabled();
        selectRows(ed->list(), {2});
        // A row selection, which in a writable editor enables Modify, must leave Modify disabled
        // here.
        wxListEvent picked(wxEVT_LIST_ITEM_SELECTED, ed->list()->GetId());
        picked.m_itemIndex = 2;
        picked.SetEventObject(ed->list());
        ed->list()->ProcessWindowEvent(picked);
        modifyAfterSelect = ed->modifyButton()->IsEnabled();
        // Called directly rather than through a button, so the editor itself has to refuse the
        // split.
        ed->applySplit(makeTimestamp(1, 1, 2014), 1, 2); // a caller that tries anyway
        EXPECT_FALSE(ed->saveButton()->IsEnabled());
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(rows, 400);
    EXPECT_FALSE(anyEnabled);
    EXPECT_FALSE(modifyAfterSelect);
    // Nothing could be edited, so Cancel closes without a close question.
    EXPECT_TRUE(script.messages().empty()) << "closing never asks";
}

TEST_F(PriceEditorTest, AnUnknownIdOpensNothingAndAFundStartsWithItsOwnType)
{
    {
        // No security with this id was created in this test's database, so the editor does not
        // open and returns Cancel after one message.
        EXPECT_EQ(DlgPriceHistory::showFor(0xFFFFFFu, nullptr), wxID_CANCEL);
    }
    EXPECT_EQ(script.messages(), std::vector<wxString>{"The security could not be found in the current database."});

    QxObjectSmartPtr<QxCategory> funds(db->createCategory("US.FUND", ""));
    ASSERT_TRUE(funds);
    // Replaces the fixture's security, so runEditor opens the new fund, which has no prices.
    security = funds->addSecurity("FND", "A fund");
    ASSERT_TRUE(security);
    std::vector<wxString> firstRow;
    script.clear();
    runEditor([&](DlgPriceHistory* ed) {
        EXPECT_EQ(ed->list()->GetItemCount(), 0);
        TestSupport::pressButton(ed->detectSplitsButton()); // no prices: nothing happens
        TestSupport::pressButton(ed->splitButton());
        quoteAnswer = [](DlgQuote* d) {
            setDate(d->dateCtrl(), makeTimestamp(2, 1, 2014));
            // Only the date and the nav field are filled.
            d->navCtrl()->ChangeValue("17.25");
            TestSupport::pressButton(d, wxID_OK);
        };
        TestSupport::pressButton(ed->addButton());
        // The first six columns of the only row are recorded.
        for (long c = 0; c < 6; ++c)
            firstRow.push_back(ed->list()->GetItemText(0, c));
        TestSupport::pressButton(ed, wxID_SAVE);
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    EXPECT_TRUE(script.messages().empty());
    // Only the date and column 4 are filled, with the nav formatted to four decimals. The open,
    // high, low and volume columns are empty.
    EXPECT_EQ(firstRow, (std::vector<wxString>{formatTimestamp(makeTimestamp(2, 1, 2014), "%x"), "", "", "",
                                                "17.2500", ""}));
    int64_t from = 0, to = 0;
    QxObjectSmartPtr<QxPriceHistory> stored(security->getHistory(Qx::eDaily, from, to));
    ASSERT_TRUE(stored);
    // The stored history takes the fund type from the security's category.
    EXPECT_EQ(stored->getSecurityType(), Qx::eFund);
    ASSERT_EQ(stored->numBars(), 1u);
    EXPECT_EQ(stored->nav()[0], 17.25);
}

TEST_F(PriceEditorTest, ANewSecuritysTypedQuotesAreSavedAfterOneOfThemIsDeleted)
{
    // A second security with no stored history, so the editor opens empty.
    security = category->addSecurity("AMD", "Advanced Micro Devices");
    ASSERT_TRUE(security);
    std::vector<int64_t> dates;
    // Days 5 to 9 of the same month, oldest first.
    for (int day = 5; day <= 9; ++day)
        dates.push_back(makeTimestamp(day, 1, 2015));
    std::vector<Bar> edited;
    bool savePending = true;
    runEditor([&](DlgPriceHistory* ed) {
        EXPECT_EQ(ed->list()->GetItemCount(), 0);
        for (size_t i = 0; i < dates.size(); ++i) {
            // Closes 20 to 24, one per day.
            answerQuote(dates[i], wxString::Format("%d", int(20 + i)));
            TestSupport::pressButton(ed->addButton());
        }
        ASSERT_EQ(ed->list()->GetItemCount(), 5);
        // Newest first, the rows are days 9, 8, 7, 6 and 5, so row 1 is dates[3].
        selectRows(ed->list(), {1}); // the 8th, newest first
        TestSupport::pressButton(ed->deleteButton());
        ASSERT_EQ(ed->list()->GetItemCount(), 4);
        TestSupport::pressButton(ed, wxID_SAVE);
        savePending = ed->saveButton()->IsEnabled();
        edited = bars(ed->shownHistory());
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    EXPECT_TRUE(script.messages().empty()) << "saved at the first attempt, without a question";
    EXPECT_FALSE(savePending);
    ASSERT_EQ(edited.size(), 4u);
    EXPECT_EQ(storedBars(security.get()), edited);
    std::vector<int64_t> storedDates;
    for (const Bar& b : storedBars(security.get()))
        storedDates.push_back(b.time);
    // Of the five days, dates[3] is missing from the stored history.
    EXPECT_EQ(storedDates, (std::vector<int64_t>{dates[0], dates[1], dates[2], dates[4]}));
}

// Two newer days are stored while the editor is open: they are shown at
// once, the rows the user had selected stay on their days, and Delete takes
// exactly those.
TEST_F(PriceEditorTest, DeleteTakesTheSelectedQuotesWhenADownloadRefreshedThePricesMeanwhile)
{
    const std::vector<Bar> before = bars(original.get());
    QxObjectSmartPtr<QxPriceHistory> downloaded(original->clone());
    // Two days after the fixture's last bar, saved while the editor is open.
    for (int day = 5; day <= 6; ++day) {
        QxQuote quote;
        quote.securityType = Qx::eStock;
        quote.time = makeTimestamp(day, 1, 2015);
        quote.open = quote.high = quote.low = quote.close = 30 + day;
        quote.volume = 1000;
        downloaded->insertOrReplaceQuote(quote);
    }
    // Rows 3 and 7 of the newest-first list are before[396] and before[392].
    const std::vector<int64_t> selectedDays = {before[400 - 1 - 3].time, before[400 - 1 - 7].time};
    std::vector<long> selectedAfter;
    std::vector<int64_t> deleted;
    std::vector<Bar> edited;
    runEditor([&](DlgPriceHistory* ed) {
        WndHistListCtrl* list = ed->list();
        ASSERT_EQ(list->GetItemCount(), 400);
        selectRows(list, {3, 7});
        // Stored straight to the database while the editor shows the old 400 rows with rows 3 and
        // 7 selected.
        ASSERT_EQ(security->saveHistory(downloaded.get()), 0);
        TestSupport::settle(); // whatever the new prices set off has run
        // 400 + 2 new days = 402 rows, with the newest new day on top.
        EXPECT_EQ(list->GetItemCount(), 402) << "the new days are shown";
        EXPECT_EQ(list->GetItemText(0, 0), formatTimestamp(makeTimestamp(6, 1, 2015), "%x"));
        // Reads back the selected rows in index order.
        for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r != -1;
             r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            selectedAfter.push_back(r);
        script.setBoxAnswer(wxID_YES);
        // Yes to the delete question for the two selected rows.
        TestSupport::pressButton(ed->deleteButton());
        script.setBoxAnswer(wxID_OK);
        deleted = ed->deletedDates();
        edited = bars(ed->shownHistory());
        TestSupport::pressButton(ed, wxID_SAVE);
        TestSupport::pressButton(ed, wxID_CANCEL);
    });
    // Two new rows above push each selected day down by two: 3 becomes 5, 7 becomes 9.
    EXPECT_EQ(selectedAfter, (std::vector<long>{5, 9})) << "the selection moved down with its days";
    // The deleted days are kept in ascending order, so the older day, row 9's, comes first.
    EXPECT_EQ(deleted, (std::vector<int64_t>{selectedDays[1], selectedDays[0]})) << "exactly the selected quotes";
    std::vector<Bar> expected = bars(downloaded.get());
    // The downloaded 402 bars minus the two selected days leave 400.
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&](const Bar& b) { return b.time == selectedDays[0] || b.time == selectedDays[1]; }),
                   expected.end());
    ASSERT_EQ(expected.size(), 400u);
    // The editor's copy keeps both downloaded days and loses exactly the two selected quotes.
    EXPECT_EQ(edited, expected) << "the downloaded days kept, the two selected quotes gone";
    EXPECT_EQ(storedBars(security.get()), expected);
}
