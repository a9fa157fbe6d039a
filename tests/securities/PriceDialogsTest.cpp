// The quote and split dialogs run for real inside the modal hook: each
// refused field with its message and focus, values that are stored only
// once every field is valid, and the ratio kept in lowest terms.
#include "securities/DlgQuote.h"
#include "securities/DlgSplit.h"

#include "support/SecuritiesTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using framestest::DialogCatcher;
using framestest::ScopedDatabase;

namespace {

// Turns the 1-based month into wxDateTime's 0-based Month enum, so setDate(picker, 3, 2, 2014)
// sets 3 February 2014, the same day, month, year order makeTimestamp takes below.
void setDate(wxDatePickerCtrl* picker, int day, int month, int year)
{
    picker->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1),
                                year));
}

} // namespace

// The dialog stays modal through the whole script, so one ShowModal call sees five refused
// attempts followed by one that succeeds.
TEST(PriceDialogs, EachQuoteFieldIsRefusedWithItsFocusAndACorrectedDateIsStored)
{
    ScopedDatabase scoped;
    TestSupport::DialogAnswers script;
    // Captured inside the handler, because whether the dialog stayed open and where the focus sits
    // can only be read while it is still modal.
    struct Refusal {
        const char* field;
        wxString text;
        bool stayedOpen;
        bool focusHere;
    };
    std::vector<Refusal> refusals;
    QxQuote stored;
    script.each<DlgQuote>([&](DlgQuote* d) {
        EXPECT_TRUE(d->dateCtrl()->IsEnabled()) << "a new quote's date can be chosen";
        EXPECT_FALSE(d->navCtrl()->IsShown());
        EXPECT_FALSE(d->openInterestCtrl()->IsShown());
        // The order here must match bad[] below, since attempt k breaks only fields[k].
        const std::pair<const char*, wxTextCtrl*> fields[] = {{"open", d->openCtrl()},
                                                               {"high", d->highCtrl()},
                                                               {"low", d->lowCtrl()},
                                                               {"close", d->closeCtrl()},
                                                               {"volume", d->volumeCtrl()}};
        // Each bad text pairs with the field of the same index: empty open, "abc" high, "0" low,
        // "nan" close, "-1" volume.
        const wxString bad[] = {"", "abc", "0", "nan", "-1"};
        setDate(d->dateCtrl(), 3, 2, 2014); // the first attempt's date
        // Every field is reset to 12.5 before each attempt, so the only invalid field is the one
        // under test, and the refusal, its message and its focus can belong only to it.
        for (size_t k = 0; k < 5; ++k) {
            for (const auto& f : fields)
                f.second->ChangeValue("12.5");
            fields[k].second->ChangeValue(bad[k]);
            TestSupport::pressButton(d, wxID_OK);
            // GetStringSelection equals the whole bad text only if the refused field's full text
            // was selected, and IsModal still being true shows that OK did not close the dialog.
            refusals.push_back({fields[k].first, fields[k].second->GetStringSelection(), d->IsModal(),
                                sectest::focused(fields[k].second)});
        }
        // Corrected: every field valid and another date.
        d->volumeCtrl()->ChangeValue("1500");
        // The date moves from 3 to 5 February so the stored time proves it came from the accepted
        // attempt, not from the first one.
        setDate(d->dateCtrl(), 5, 2, 2014);
        TestSupport::pressButton(d, wxID_OK);
    });
    {
        // The dialog is scoped so it is destroyed before the checks; its quote is copied out
        // first.
        DlgQuote dialog(nullptr);
        dialog.quote.securityType = Qx::eStock;
        ASSERT_EQ(dialog.ShowModal(), wxID_OK);
        stored = dialog.quote;
    }
    ASSERT_EQ(refusals.size(), 5u);
    const wxString expectedSelection[] = {"", "abc", "0", "nan", "-1"};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(refusals[k].field);
        EXPECT_TRUE(refusals[k].stayedOpen);
        EXPECT_TRUE(refusals[k].focusHere);
        EXPECT_EQ(refusals[k].text, expectedSelection[k]) << "all its text selected";
    }
    // Each refusal names its cause: a price, or the volume.
    std::vector<wxString> told(4, "Invalid data in quote price");
    told.push_back("Invalid volume: the volume must be a number, 0 or more.");
    EXPECT_EQ(script.messages(), told);
    EXPECT_EQ(stored.time, makeTimestamp(5, 2, 2014)) << "the date of the attempt that succeeded";
    EXPECT_EQ(stored.open, 12.5);
    EXPECT_EQ(stored.volume, 1500);
}

TEST(PriceDialogs, AModifiedQuoteKeepsItsDateAndAFundEditsItsNetAssetValue)
{
    ScopedDatabase scoped;
    TestSupport::DialogAnswers script;
    bool dateEnabled = true;
    wxString shownOpen, shownVolume;
    script.each<DlgQuote>([&](DlgQuote* d) {
        dateEnabled = d->dateCtrl()->IsEnabled();
        shownOpen = d->openCtrl()->GetValue();
        shownVolume = d->volumeCtrl()->GetValue();
        // A disabled picker still takes SetValue, so this checks that the dialog ignores the date
        // when it modifies an existing quote.
        setDate(d->dateCtrl(), 1, 1, 2000); // cannot happen through the disabled picker
        d->closeCtrl()->ChangeValue("11");
        TestSupport::pressButton(d, wxID_OK);
    });
    {
        DlgQuote modify(nullptr);
        // The open of 10.25 is expected back as "10.2500", four decimals, and the volume 123456 as
        // a plain integer.
        modify.quote = QxQuote{Qx::eStock, makeTimestamp(7, 3, 2014), 10.25, 12, 9, 10, 123456, 0, 0};
        ASSERT_EQ(modify.ShowModal(), wxID_OK);
        EXPECT_FALSE(dateEnabled);
        EXPECT_EQ(shownOpen, "10.2500");
        EXPECT_EQ(shownVolume, "123456");
        EXPECT_EQ(modify.quote.time, makeTimestamp(7, 3, 2014));
        EXPECT_EQ(modify.quote.close, 11);
    }

    // A fund shows its net asset value only.
    TestSupport::DialogAnswers fundScript;
    bool layoutOfFund = false;
    // A fund hides open and volume and shows only the net asset value; "0" there is refused with
    // the price message, then 23.75 is accepted.
    fundScript.each<DlgQuote>([&](DlgQuote* d) {
        layoutOfFund = d->navCtrl()->IsShown() && !d->openCtrl()->IsShown() && !d->volumeCtrl()->IsShown();
        framestest::saveWindowShot(d, "quote_dialog_fund.png");
        d->navCtrl()->ChangeValue("0");
        TestSupport::pressButton(d, wxID_OK);
        d->navCtrl()->ChangeValue("23.75");
        TestSupport::pressButton(d, wxID_OK);
    });
    DlgQuote fund(nullptr);
    fund.quote.securityType = Qx::eFund;
    ASSERT_EQ(fund.ShowModal(), wxID_OK);
    EXPECT_TRUE(layoutOfFund);
    EXPECT_EQ(fundScript.messages(), std::vector<wxString>{"Invalid data in quote price"});
    EXPECT_EQ(fund.quote.nav, 23.75);
    // No date was set, so the new quote keeps today's timestamp.
    EXPECT_EQ(fund.quote.time, todayTimestamp());
}

TEST(PriceDialogs, SplitSharesAreCheckedAndKeptInLowestTerms)
{
    ScopedDatabase scoped;
    TestSupport::DialogAnswers script;
    wxString startOld, startNew;
    bool startsToday = false, oldFocused = false, newFocused = false;
    script.each<DlgSplit>([&](DlgSplit* d) {
        framestest::saveWindowShot(d, "split_dialog.png");
        startOld = d->oldSharesCtrl()->GetValue();
        startNew = d->newSharesCtrl()->GetValue();
        startsToday = timestampFromDateTime(d->dateCtrl()->GetValue()) == todayTimestamp();
        // Old shares start at "0", so this first OK is refused and the focus goes to the
        // old-shares field.
        TestSupport::pressButton(d, wxID_OK); // old shares still 0
        oldFocused = sectest::focused(d->oldSharesCtrl());
        // 3000000000 is above the int maximum of 2147483647, so it is refused with the same
        // message as 0.
        d->oldSharesCtrl()->ChangeValue("3000000000"); // beyond the int range of a ratio
        TestSupport::pressButton(d, wxID_OK);
        d->oldSharesCtrl()->ChangeValue("3");
        d->newSharesCtrl()->ChangeValue("x");
        TestSupport::pressButton(d, wxID_OK);
        newFocused = sectest::focused(d->newSharesCtrl());
        // Old 3 and new 3 are equal and refused with the fourth message.
        d->newSharesCtrl()->ChangeValue("3");
        TestSupport::pressButton(d, wxID_OK);
        // 2 old for 4 new is stored as boost::rational<int>(1, 2), which reduces 2/4 to lowest
        // terms.
        d->oldSharesCtrl()->ChangeValue("2");
        d->newSharesCtrl()->ChangeValue("4");
        setDate(d->dateCtrl(), 2, 6, 2014);
        TestSupport::pressButton(d, wxID_OK);
    });
    // Declared outside the scope so that its split can be read after ShowModal and reused for the
    // reopened dialog.
    DlgSplit dialog(nullptr);
    {
        ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(startOld, "0");
    EXPECT_EQ(startNew, "1");
    EXPECT_TRUE(startsToday);
    EXPECT_TRUE(oldFocused);
    EXPECT_TRUE(newFocused);
    EXPECT_EQ(script.messages(), (std::vector<wxString>{"Invalid value of 'Old number of shares'",
                                                       "Invalid value of 'Old number of shares'",
                                                       "Invalid value of 'New number of shares'",
                                                       "'New number of shares' can not be same as 'Old number of shares'"}));
    EXPECT_EQ(dialog.split.ratio, boost::rational<int>(1, 2));
    EXPECT_EQ(dialog.split.date, makeTimestamp(2, 6, 2014));

    // Reopened with the record: 1 and 2, the date fixed.
    TestSupport::DialogAnswers again;
    wxString shownOld, shownNew;
    bool dateEnabled = true;
    again.each<DlgSplit>([&](DlgSplit* d) {
        shownOld = d->oldSharesCtrl()->GetValue();
        shownNew = d->newSharesCtrl()->GetValue();
        dateEnabled = d->dateCtrl()->IsEnabled();
        TestSupport::pressButton(d, wxID_CANCEL);
    });
    DlgSplit reopened(nullptr);
    // The reopened dialog shows the reduced 1 and 2, not the 2 and 4 typed in, and locks the date
    // as a modified quote does.
    reopened.split = dialog.split;
    EXPECT_EQ(reopened.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(shownOld, "1");
    EXPECT_EQ(shownNew, "2");
    EXPECT_FALSE(dateEnabled);
}
