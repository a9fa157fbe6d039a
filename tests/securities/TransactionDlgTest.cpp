// The transaction dialog: its checks as plain functions, then run for real
// inside the modal hook in both modes, over a history database holding a
// stretch of a real daily history, and the chosen day's close in two time
// zones.
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "securities/QxTransactionDlg.h"

#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using framestest::DialogCatcher;
using framestest::ScopedDatabase;

namespace {

// The month argument is 1-based, as people write dates, and wxDateTime::Month counts from zero,
// hence month - 1; dateOf(7, 3, 2014) gives 7 March 2014.
wxDateTime dateOf(int day, int month, int year)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
}

// As a click on a day of the calendar does.
void chooseDay(wxGenericCalendarCtrl* calendar, const wxDateTime& day)
{
    // SetDate only moves the control's selection and does not send a selection event, so the event
    // is built and processed here to let the dialog's own handler run as it would after a click.
    calendar->SetDate(day);
    wxCalendarEvent event(calendar, day, wxEVT_CALENDAR_SEL_CHANGED);
    calendar->ProcessWindowEvent(event);
}

// Each test gets a fresh database holding one NASDAQ stock with a stored daily history, plus an
// answer script that drives any modal dialog opened during the test.
class TransactionDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = sectest::newDatabase("transactions");
        ASSERT_TRUE(db);
        // Makes the new database the current one, so the dialogs' symbol lookups and price reads
        // see the security stored below.
        scoped.changeDatabase(db);
        // No provider: the foreground price request reads what is stored.
        QxObjectSmartPtr<QxCategory> category(db->createCategory("US.NASDAQ.STOCK", ""));
        ASSERT_TRUE(category);
        security = category->addSecurity("NVDA", "Nvidia");
        ASSERT_TRUE(security);
        history = TestSupport::fixtureHistory("nvda-1999-2014.csv", 300);
        // saveHistory returns 0 on success; without the stored bars every price lookup in the
        // tests would find nothing.
        ASSERT_EQ(security->saveHistory(history.get()), 0);
        // Every symbol selection dialog opened through the transaction dialog's Select button
        // picks this same security, so pressing Select twice chooses it twice.
        script.each<QxSymbolSelectionDlg>([this](QxSymbolSelectionDlg* d) { sectest::pickSecurity(d, security.get()); });
    }
    void TearDown() override
    {
        // The shared selection dialog is destroyed and the security is released before the
        // database it came from.
        QxSymbolSelectionDlg::destroy();
        security = nullptr;
        db = nullptr;
    }

    // The close of the newest stored bar, which a watch item takes when the chosen day lies after
    // the history ends.
    double lastClose() const { return history->close()[history->numBars() - 1]; }

    ScopedDatabase scoped;
    QxObjectSmartPtr<QxDatabase> db;
    QxObjectSmartPtr<QxSecurity> security;
    QxObjectSmartPtr<QxPriceHistory> history;
    TestSupport::DialogAnswers script;
};

} // namespace

// Table-driven: an empty message means the text is accepted and its value must be written, while a
// refused text must leave the preset -99 untouched.
TEST(TransactionChecks, FieldsAreReadAsWholeFiniteNumbersWithinTheirRanges)
{
    const wxString quantityMessage = "Please provide valid quantity.";
    const wxString priceMessage = "Please provide valid transaction price.";
    const wxString commissionMessage = "Please provide valid commission value for transaction.";
    const struct {
        wxString (*check)(const wxString&, double*);
        const char* text;
        wxString message; // empty: accepted
        double value;
    } cases[] = {
        {qxCheckQuantity, "10", "", 10},         {qxCheckQuantity, " 2.5 ", "", 2.5},
        {qxCheckQuantity, "0", quantityMessage, 0}, {qxCheckQuantity, "-1", quantityMessage, 0},
        {qxCheckQuantity, "x", quantityMessage, 0}, {qxCheckQuantity, "10x", quantityMessage, 0},
        {qxCheckQuantity, "inf", quantityMessage, 0}, {qxCheckQuantity, "", quantityMessage, 0},
        {qxCheckPrice, "0", "", 0},              {qxCheckPrice, "12.5", "", 12.5},
        {qxCheckPrice, "-0.01", priceMessage, 0}, {qxCheckPrice, "nan", priceMessage, 0},
        {qxCheckCommission, "", "", 0},          {qxCheckCommission, "  ", "", 0},
        {qxCheckCommission, "1.5", "", 1.5},     {qxCheckCommission, "-1", commissionMessage, 0},
        {qxCheckCommission, "free", commissionMessage, 0},
        // Figures the portfolio manager could not show are refused with why.
        {qxCheckQuantity, "999999999999", "", 999999999999},
        {qxCheckQuantity, "1e15", quantityMessage + "\nA quantity of 1000000000000 or more cannot be shown.", 0},
        {qxCheckQuantity, "1000000000000", quantityMessage + "\nA quantity of 1000000000000 or more cannot be shown.",
         0},
        {qxCheckPrice, "1e300", priceMessage + "\nA price of 1000000000000 or more cannot be shown.", 0},
        {qxCheckPrice, "1e308", priceMessage + "\nA price of 1000000000000 or more cannot be shown.", 0},
        {qxCheckPrice, "1e309", priceMessage, 0}, // no number at all: "inf"
        {qxCheckCommission, "5e12", commissionMessage + "\nA commission of 1000000000000 or more cannot be shown.", 0},
    };
    // The limit is strict at 1e12: "999999999999" passes, and "1000000000000" and "1e15" are
    // refused with the extra line. "1e309" overflows to infinity, so it gets only the plain
    // message, like "nan" or "inf".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -99;
        EXPECT_EQ(c.check(c.text, &value), c.message);
        EXPECT_EQ(value, c.message.empty() ? c.value : -99) << "a refused field sets nothing";
    }
    // And the amount the transaction moves, told at the price.
    const wxString amountMessage = priceMessage + "\nThe transaction's amount (quantity times price) must be less "
                                                  "than 1000000000000 to be shown.";
    // The amount check multiplies quantity by price: 1e6 × 999999 = 9.99999e11 passes, 1e6 × 1e6 =
    // 1e12 reaches the limit and is refused, and 5 × 0 = 0 passes.
    EXPECT_EQ(qxCheckAmount(1e6, 999999), "");
    EXPECT_EQ(qxCheckAmount(1e6, 1e6), amountMessage);
    EXPECT_EQ(qxCheckAmount(1e11, 1e11), amountMessage);
    EXPECT_EQ(qxCheckAmount(5, 0), "");
}

TEST(TransactionChecks, TheDayPriceIsTheCloseOfTheFirstBarFromThatDay)
{
    QxPriceHistory stock(Qx::eStock, Qx::eDaily);
    // Bars on 3, 4 and 7 March, each closing at its own day number, so the price returned shows
    // which bar was taken.
    for (int day : {3, 4, 7}) {
        QxQuote q;
        q.securityType = Qx::eStock;
        q.time = makeTimestamp(static_cast<uint8_t>(day), 3, 2014);
        q.open = q.high = q.low = 1;
        q.close = day;
        q.volume = 1;
        stock.insertOrReplaceQuote(q);
    }
    const struct {
        int day;
        bool lastIfAfter;
        QxDayPrice result;
        double price;
    } cases[] = {
        {1, false, QxDayPrice::eFound, 3}, {4, false, QxDayPrice::eFound, 4},
        {5, false, QxDayPrice::eFound, 7}, {8, false, QxDayPrice::eAfterLastBar, -1},
        {8, true, QxDayPrice::eFound, 7},
    };
    // Day 1 takes the first bar from that day on, the 3rd, giving 3. Day 5 skips ahead to the 7th,
    // giving 7. Day 8 is after the last bar, so the price stays -1 unless lastIfAfter asks for the
    // last close.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        double price = -1;
        EXPECT_EQ(qxPriceOfDay(&stock, makeTimestamp(static_cast<uint8_t>(c.day), 3, 2014), c.lastIfAfter, &price),
                  c.result);
        EXPECT_EQ(price, c.price);
    }
    double price = -1;
    QxPriceHistory empty(Qx::eStock, Qx::eDaily);
    // An empty history and a null history both report eNoPrices, whatever lastIfAfter says.
    EXPECT_EQ(qxPriceOfDay(&empty, makeTimestamp(1, 3, 2014), true, &price), QxDayPrice::eNoPrices);
    EXPECT_EQ(qxPriceOfDay(nullptr, makeTimestamp(1, 3, 2014), true, &price), QxDayPrice::eNoPrices);

    // A fund has no close: its net asset value is its price.
    QxPriceHistory fund(Qx::eFund, Qx::eDaily);
    QxQuote q;
    q.securityType = Qx::eFund;
    q.time = makeTimestamp(3, 3, 2014);
    q.nav = 23.75;
    fund.insertOrReplaceQuote(q);
    EXPECT_EQ(qxPriceOfDay(&fund, makeTimestamp(3, 3, 2014), false, &price), QxDayPrice::eFound);
    EXPECT_EQ(price, 23.75);
}

// Walks one sell through every refusal in turn. Each refusal presses OK and records whether the
// dialog stayed modal and which field got the focus. The messages must then match the script's
// collected messages one for one, in order.
TEST_F(TransactionDlgTest, ASellIsCheckedFieldByFieldAndTakesTheCloseOfItsDay)
{
    struct Refusal {
        wxString field;
        bool stayedOpen;
        bool focusHere;
    };
    std::vector<Refusal> refusals;
    const QxCalculator* firstCalculator = nullptr;
    const QxCalculator* calculatorAfterSameChoice = nullptr;
    wxString title, symbol, fetched;
    int64_t dateAfterFuture = 0;
    const wxDateTime day = dateOf(7, 3, 2014);
    script.each<QxTransactionDlg>([&](QxTransactionDlg* d) {
        title = d->GetTitle();
        EXPECT_EQ(d->chosenDate(), todayTimestamp()) << "the calendar starts at today";
        EXPECT_TRUE(d->buyButton()->GetValue());
        // The focus is read right after OK is refused, before any later step can move it.
        auto refusedAt = [&](const char* name, wxWindow* field) {
            TestSupport::pressButton(d, wxID_OK);
            refusals.push_back({name, d->IsModal(), sectest::focused(field)});
        };
        refusedAt("symbol", d->symbolCtrl());

        TestSupport::pressButton(d->selectButton());
        symbol = d->symbolCtrl()->GetValue();
        firstCalculator = d->calculator();
        // Choosing the same security again must keep the first calculator object, which the
        // pointer comparison below checks.
        TestSupport::pressButton(d->selectButton()); // the same security again
        calculatorAfterSameChoice = d->calculator();

        for (const char* bad : {"0", "-1", "x"}) {
            d->quantityCtrl()->ChangeValue(bad);
            refusedAt("quantity", d->quantityCtrl());
        }
        d->quantityCtrl()->ChangeValue("1e15");
        refusedAt("quantity", d->quantityCtrl());
        d->quantityCtrl()->ChangeValue("10");
        d->sellButton()->SetValue(true);
        // With quantity 10, "2e11" is a valid price on its own, but 10 × 2e11 = 2e12 breaks the
        // amount limit, which gives the amount message rather than the price-limit one.
        for (const char* bad : {"-1", "1e300", "2e11"}) {
            d->priceCtrl()->ChangeValue(bad);
            refusedAt("price", d->priceCtrl());
        }
        // Today lies after the last stored bar.
        d->priceCtrl()->ChangeValue("");
        refusedAt("no quote", d->priceCtrl());

        // A day after today is refused with a message and the calendar goes back to today, which
        // the saved chosenDate shows.
        chooseDay(d->calendar(), wxDateTime::Today() + wxDateSpan::Days(1));
        dateAfterFuture = d->chosenDate();
        chooseDay(d->calendar(), day);
        TestSupport::pressButton(d->getPriceButton());
        fetched = d->priceCtrl()->GetValue();
        d->commissionCtrl()->ChangeValue("-2");
        refusedAt("commission", d->commissionCtrl());
        d->commissionCtrl()->ChangeValue("");
        // The fetched price is cleared, so the price is looked up again for 7 March when OK is
        // pressed.
        d->priceCtrl()->ChangeValue(""); // taken again at OK
        framestest::saveWindowShot(d, "transaction_dialog.png");
        TestSupport::pressButton(d, wxID_OK);
    });
    // The second argument false opens the dialog for a transaction; true, in the next test, opens
    // it for a watch item.
    QxTransactionDlg dialog(nullptr, false);
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);

    EXPECT_EQ(title, "Add Transaction");
    EXPECT_EQ(symbol, "NVDA");
    ASSERT_NE(firstCalculator, nullptr);
    EXPECT_EQ(calculatorAfterSameChoice, firstCalculator);
    EXPECT_EQ(script.messages(),
              (std::vector<wxString>{"Please provide symbol of security for which transaction is being added.",
                                     "Please provide valid quantity.", "Please provide valid quantity.",
                                     "Please provide valid quantity.",
                                     "Please provide valid quantity.\nA quantity of 1000000000000 or more cannot be "
                                     "shown.",
                                     "Please provide valid transaction price.",
                                     "Please provide valid transaction price.\nA price of 1000000000000 or more cannot "
                                     "be shown.",
                                     "Please provide valid transaction price.\nThe transaction's amount (quantity "
                                     "times price) must be less than 1000000000000 to be shown.",
                                     "No price quote available for selected transaction date.",
                                     "Transaction date cannot be greater than today",
                                     "Please provide valid commission value for transaction."}));
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.field);
        EXPECT_TRUE(r.stayedOpen);
        if (r.field != "no quote") {
            EXPECT_TRUE(r.focusHere);
        }
    }
    EXPECT_EQ(dateAfterFuture, todayTimestamp()) << "a future day puts the calendar back";
    const double close = sectest::closeOn(*history, makeTimestamp(7, 3, 2014));
    ASSERT_FALSE(std::isnan(close));
    // The price field holds the close formatted with "%lf", six decimals, so the comparison uses
    // the same formatting.
    EXPECT_EQ(fetched, wxString::Format("%lf", close));
    ASSERT_NE(dialog.getSecurity(), nullptr);
    EXPECT_EQ(dialog.getSecurity()->id(), security->id());
    const QxTransaction& t = dialog.getTransaction();
    // A sell stores its quantity as negative: 10 units sold gives -10.
    EXPECT_EQ(t.quantity, -10);
    EXPECT_DOUBLE_EQ(t.price, close);
    EXPECT_EQ(t.time, makeTimestamp(7, 3, 2014));
    EXPECT_EQ(t.load, 0);
}

TEST_F(TransactionDlgTest, AWatchItemAsksForNoQuantityAndTakesTheLastCloseAfterTheLastBar)
{
    wxString title, box;
    bool noQuantityRows = false;
    // The watch dialog has no quantity, commission or buy/sell controls, so each accessor must
    // return null.
    script.each<QxTransactionDlg>([&](QxTransactionDlg* d) {
        title = d->GetTitle();
        box = d->dateBox()->GetLabel();
        noQuantityRows = !d->quantityCtrl() && !d->commissionCtrl() && !d->buyButton() && !d->sellButton();
        framestest::saveWindowShot(d, "watch_item_dialog.png");
        TestSupport::pressButton(d->selectButton());
        // No price has been typed and the calendar is on today, after the last bar; unlike a sell,
        // this takes the last close without any message.
        TestSupport::pressButton(d, wxID_OK); // blank price, today: after the last bar
    });
    {
        QxTransactionDlg dialog(nullptr, true);
        ASSERT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(script.messages().empty()) << script.messages().front();
        // The stored price went through the text field with six decimals, so the expected value is
        // the last close rounded the same way.
        EXPECT_DOUBLE_EQ(dialog.getTransaction().price, std::stod(wxString::Format("%lf", lastClose()).ToStdString()));
        EXPECT_EQ(dialog.getTransaction().time, todayTimestamp());
        EXPECT_EQ(dialog.getTransaction().quantity, 0) << "a watch item has no quantity";
    }
    EXPECT_EQ(title, "Add Watch Item");
    EXPECT_EQ(box, "Watch Start Date");
    EXPECT_TRUE(noQuantityRows);

    // A start price of 0 is a price.
    TestSupport::DialogAnswers zero;
    zero.each<QxSymbolSelectionDlg>([this](QxSymbolSelectionDlg* d) { sectest::pickSecurity(d, security.get()); });
    zero.each<QxTransactionDlg>([&](QxTransactionDlg* d) {
        TestSupport::pressButton(d->selectButton());
        d->priceCtrl()->ChangeValue("0");
        TestSupport::pressButton(d, wxID_OK);
    });
    QxTransactionDlg dialog(nullptr, true);
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(zero.messages().empty());
    // A typed price of 0 is accepted as a price and is not treated as blank, so no lookup replaces
    // it.
    EXPECT_EQ(dialog.getTransaction().price, 0);
}

// The calendar's day is packed into a timestamp under two time zones on opposite sides of UTC; a
// conversion that shifted the day would give the wrong packed date or a neighbouring day's close.
TEST_F(TransactionDlgTest, TheChosenDayIsTheSameDayInEveryTimeZone)
{
    for (const char* zone : {"America/New_York", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        TestSupport::ScopedTimeZone tz(zone);
        QxTransactionDlg dialog(nullptr, false);
        dialog.setSecurity(security.get());
        // Three days of different closes: a neighbour's close would show.
        for (int day : {6, 7, 10}) {
            // SetDate is used without the selection event here, so fetchPrice must read the
            // calendar's current date itself.
            dialog.calendar()->SetDate(dateOf(day, 3, 2014));
            const int64_t packed = makeTimestamp(static_cast<uint8_t>(day), 3, 2014);
            EXPECT_EQ(dialog.chosenDate(), packed);
            ASSERT_TRUE(dialog.fetchPrice());
            EXPECT_EQ(dialog.priceCtrl()->GetValue(), wxString::Format("%lf", sectest::closeOn(*history, packed))) << day;
        }
    }
}
