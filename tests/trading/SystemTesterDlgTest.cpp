// The tester dialog as a user meets it, modal: the checks of OK in their
// order with their messages, the search for a system with a long side, the
// security from the selection dialog, and the stops it remembers.
#include "SystemTesterTestSupport.h"

#include "core/platform/wxConfigEx.h"
#include "trading/QxPeriodicityChoice.h"
#include "trading/QxSimpleSystemTesterDlg.h"

#include <gtest/gtest.h>

using namespace systemtestertest;
using TestSupport::ModalScript;

// The table pins down parseStopPercent. A success writes the number; a failure leaves the output
// untouched. Spaces around the number are accepted, but trailing letters, zero, negatives, an
// empty string, inf and nan are refused. There is no upper bound: 150 passes. Exponent notation
// also passes, so 1e-3 gives 0.001.
TEST(SystemTesterDlg, StopsAreFiniteNumbersAboveZero)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"7", true, 7},     {" 12.5 ", true, 12.5}, {"150", true, 150}, {"0", false, 0},
                 {"-1", false, 0},   {"abc", false, 0},      {"", false, 0},     {"7abc", false, 0},
                 {"inf", false, 0},  {"nan", false, 0},      {"1e-3", true, 0.001}};
    for (const Case& c : cases) {
        // -99 is a sentinel, so a failed parse that still wrote to value would fail the second
        // check.
        double value = -99;
        EXPECT_EQ(parseStopPercent(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << c.text;
    }
}

TEST_F(SystemTesterTest, OkChecksInOrderAndTheStopsAreKept)
{
    TestSupport::MessageBoxes boxes;
    // This returns an empty wxString while no box has been shown yet, so the check never reads
    // back() of an empty list.
    auto lastMessage = [&boxes] { return boxes.texts().empty() ? wxString() : boxes.texts().back(); };
    QxSimpleSystemTesterDlg dlg(nullptr);
    int okPresses = 0;
    // Each press is counted for the total of message boxes checked at the end. IsModal() being
    // true afterwards means OK was refused and the dialog is still open. False means it closed.
    auto pressOk = [&](QxSimpleSystemTesterDlg* d) {
        ModalScript::press(d, wxID_OK);
        ++okPresses;
        return d->IsModal();
    };
    const wxDateTime today = wxDateTime::Today();
    // The steps are written in the order the modal windows are expected to appear. pending() being
    // zero after ShowModal confirms that every step ran.
    ModalScript script;
    script
        .when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) {
            EXPECT_EQ(d->GetTitle(), "Simple System Tester");
            EXPECT_EQ(d->stopLossField()->GetValue(), "7.00");
            EXPECT_EQ(d->stopErosionField()->GetValue(), "20.00");
            // The defaults are a ten-year range ending today, the daily period, and stops of 7 and
            // 20 percent, shown with two decimals.
            EXPECT_EQ(d->startPicker()->GetValue(), today - wxDateSpan::Years(10));
            EXPECT_EQ(d->endPicker()->GetValue(), today);
            EXPECT_EQ(d->periodChoice()->GetStringSelection(), "Daily");
            EXPECT_EQ(d->GetDefaultItem(), d->FindWindow(wxID_OK));
            EXPECT_TRUE(TestSupport::saveWindowShot(d, "system_tester_dialog.png"));
            EXPECT_TRUE(pressOk(d));
            EXPECT_EQ(lastMessage(), "Please select a system.");
            // The press is queued with CallAfter, so the system manager opens only after this step
            // has returned.
            d->CallAfter([d] { ModalScript::press(d, d->selectSystemButton()->GetId()); });
        })
        .when<DlgSystemManager>([&](DlgSystemManager* m) { chooseSystem(m, "Shorts Only"); })
        .when<DlgSystemManager>([&](DlgSystemManager* m) {
            // Asked again after the message; the user gives up.
            EXPECT_EQ(lastMessage(), "Selected Trading System does not support Long position.");
            ModalScript::press(m, wxID_CANCEL);
        })
        .when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) {
            EXPECT_FALSE(d->system) << "a short-only system is never kept";
            EXPECT_EQ(d->systemField()->GetValue(), "");
            EXPECT_TRUE(pressOk(d));
            EXPECT_EQ(lastMessage(), "Please select a system.");
            d->CallAfter([d] { ModalScript::press(d, d->selectSystemButton()->GetId()); });
        })
        .when<DlgSystemManager>([&](DlgSystemManager* m) { chooseSystem(m, "Close Over SMA 20"); })
        .when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) {
            EXPECT_EQ(d->systemField()->GetValue(), "Close Over SMA 20");
            EXPECT_TRUE(pressOk(d));
            EXPECT_EQ(lastMessage(), "Please select a symbol.");
            d->CallAfter([d] { ModalScript::press(d, d->selectSymbolButton()->GetId()); });
        })
        .when<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* s) { chooseSecurity(s, "NVDA"); })
        .when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) {
            EXPECT_EQ(d->securityField()->GetValue(), "NVIDIA Corporation");
            // Loss is checked before erosion, so every erosion case uses a valid loss of 150. Each
            // refusal moves focus to the field at fault.
            struct Case {
                const char* loss;
                const char* erosion;
                const char* message;
                wxWindow* focus;
            } cases[] = {
                {"0", "20", "Invalid 'stop loss' value.", d->stopLossField()},
                {"-1", "20", "Invalid 'stop loss' value.", d->stopLossField()},
                {"abc", "20", "Invalid 'stop loss' value.", d->stopLossField()},
                {"150", "0", "Invalid 'stop profit erosion' value.", d->stopErosionField()},
                {"150", "abc", "Invalid 'stop profit erosion' value.", d->stopErosionField()},
            };
            for (const Case& c : cases) {
                d->stopLossField()->ChangeValue(c.loss);
                d->stopErosionField()->ChangeValue(c.erosion);
                EXPECT_TRUE(pressOk(d)) << c.loss << " " << c.erosion;
                EXPECT_EQ(lastMessage(), c.message);
                EXPECT_EQ(wxWindow::FindFocus(), c.focus) << c.message;
            }
            // The loss field still holds "150" from the last case. The dates are then put one day
            // out of order to reach the date check.
            d->stopErosionField()->ChangeValue("12.5");
            d->startPicker()->SetValue(wxDateTime(2, wxDateTime::Mar, 2010));
            d->endPicker()->SetValue(wxDateTime(1, wxDateTime::Mar, 2010));
            EXPECT_TRUE(pressOk(d));
            EXPECT_EQ(lastMessage(), "'Start Date' should always be less than 'End Date'.");
            EXPECT_EQ(wxWindow::FindFocus(), d->startPicker());
            // Dates without a stored bar, where no download can bring one
            // (the security has no provider here): told over the dialog,
            // which stays open with the start date in hand.
            const struct {
                wxDateTime from, to;
                int period; // the choice's row
            } bare[] = {
                {wxDateTime(1, wxDateTime::Jun, 2020), wxDateTime(31, wxDateTime::Dec, 2020), 0}, // after the last bar
                {wxDateTime(1, wxDateTime::Jan, 1990), wxDateTime(31, wxDateTime::Dec, 1990), 2}, // before the first
                {wxDateTime(6, wxDateTime::Mar, 2010), wxDateTime(7, wxDateTime::Mar, 2010), 1},  // a weekend
            };
            // Each range passes the stop and date checks but covers no stored bar. The message
            // names the ticker and formats both dates with %x from their timestamps.
            for (const auto& b : bare) {
                d->startPicker()->SetValue(b.from);
                d->endPicker()->SetValue(b.to);
                d->periodChoice()->SetSelection(b.period);
                EXPECT_TRUE(pressOk(d)) << b.from.FormatISODate();
                EXPECT_EQ(lastMessage(), "There are no prices of NVDA from " +
                                             formatTimestamp(timestampFromDateTime(b.from), "%x") + " to " +
                                             formatTimestamp(timestampFromDateTime(b.to), "%x") +
                                             ". Please choose other dates.");
                EXPECT_EQ(boxes.seen().back().parent, d) << "it stands above the dialog";
                EXPECT_EQ(wxWindow::FindFocus(), d->startPicker());
            }
            // Row 1 is the weekly period, as the final check of dlg.period shows. The start is set
            // before the end, so the two dates are equal when OK is pressed.
            d->startPicker()->SetValue(wxDateTime(2, wxDateTime::Mar, 2010));
            d->periodChoice()->SetSelection(1);
            d->endPicker()->SetValue(wxDateTime(2, wxDateTime::Mar, 2010));
            EXPECT_FALSE(pressOk(d)) << "equal dates are accepted";
        });
    // ShowModal returns only once the last step's accepted OK has closed the dialog.
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(script.pending(), 0u);
    // One message per refused OK, and the long-side message.
    EXPECT_EQ(boxes.texts().size(), static_cast<size_t>(okPresses));
    ASSERT_TRUE(dlg.system);
    EXPECT_EQ(dlg.system->getName(), QxAtom("Close Over SMA 20"));
    ASSERT_TRUE(dlg.security);
    EXPECT_STREQ(dlg.security->ticker(), "NVDA");
    // The stops are kept as fractions of the percent typed: 150 becomes 1.5 and 12.5 becomes
    // 0.125.
    EXPECT_DOUBLE_EQ(dlg.stopLoss, 1.5);
    EXPECT_DOUBLE_EQ(dlg.stopErosion, 0.125);
    // makeTimestamp takes day, month and year in that order, so this is 2 March 2010.
    EXPECT_EQ(dlg.startDate, makeTimestamp(2, 3, 2010));
    EXPECT_EQ(dlg.endDate, dlg.startDate);
    EXPECT_EQ(dlg.period, Qx::eWeekly);

    // The stops entered, in percent, are the next dialog's.
    EXPECT_DOUBLE_EQ(wxConfigEx::get().ReadDouble("dlg/simple-system-tester/stop-loss", 0), 150);
    EXPECT_DOUBLE_EQ(wxConfigEx::get().ReadDouble("dlg/simple-system-tester/stop-erosion", 0), 12.5);
    QxSimpleSystemTesterDlg next(nullptr);
    EXPECT_EQ(next.stopLossField()->GetValue(), "150.00");
    EXPECT_EQ(next.stopErosionField()->GetValue(), "12.50");
}
