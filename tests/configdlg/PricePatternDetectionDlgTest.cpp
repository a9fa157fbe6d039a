// The price-pattern detection dialog: a detector's own usable settings are
// shown instead of the stored ones, a colour picker recolours only its own
// pen, and Cancel stores nothing. The defaults with nothing stored and the
// shared filter are shown in the chart frame's command test.
#include "configdlg/QxPricePatternDetectionDlg.h"
#include "configdlg/wxPenPicker.h"
#include "core/platform/wxConfigEx.h"
#include "support/DialogsLookedAt.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/clrpicker.h>

using TestSupport::ModalScript;

namespace {

struct PricePatternDlgTest : ::testing::Test {
    // The stored pattern settings are deleted before and after each test, so every dialog starts
    // with nothing stored and leaves nothing behind.
    void SetUp() override { wxConfigEx::get().DeleteGroup("/preferences/pattern_configs"); }
    void TearDown() override { wxConfigEx::get().DeleteGroup("/preferences/pattern_configs"); }
};

} // namespace

TEST_F(PricePatternDlgTest, OwnSettingsAreShownAndUnusableOnesGiveTheStoredOnes)
{
    // The fields are the filter, the top pen and the bottom pen: filter 3, a blue dotted top pen
    // of width 3 and a cyan bottom pen.
    const QxPricePatternConfig own{3, wxPen(*wxBLUE, 3, wxPENSTYLE_DOT), wxPen(*wxCYAN, 1)};
    QxPricePatternDetectionDlg dlg(nullptr, own);
    EXPECT_EQ(dlg.GetTitle(), "Price pattern detection configuration");
    EXPECT_GE(dlg.GetSize().x, 415);
    EXPECT_GE(dlg.GetSize().y, 203);
    // The dialog is at least as large as its sizer needs to show every control.
    EXPECT_GE(dlg.GetSize().y, dlg.GetSizer()->ComputeFittingWindowSize(&dlg).y) << "grown to fit";
    // Fills the controls from the dialog's filter and pens.
    dlg.TransferDataToWindow();
    EXPECT_EQ(dlg.filterField()->GetValue(), 3.0);
    EXPECT_EQ(dlg.topPenPicker()->getPen().GetStyle(), wxPENSTYLE_DOT);
    EXPECT_EQ(dlg.bottomColourPicker()->GetColour(), *wxCYAN);

    // A filter of 100 or 0, or a default-constructed bottom pen, makes the whole configuration
    // unusable; with nothing stored, each gives filter 2.5 and the dark red and green pens.
    for (QxPricePatternConfig bad : {QxPricePatternConfig{100, own.topPen, own.bottomPen},
                                     QxPricePatternConfig{0, own.topPen, own.bottomPen},
                                     QxPricePatternConfig{3, own.topPen, wxPen()}}) {
        QxPricePatternDetectionDlg d(nullptr, bad);
        EXPECT_EQ(d.filter, 2.5);
        EXPECT_EQ(d.topPen.GetColour(), wxColour(117, 0, 0));
        EXPECT_EQ(d.bottomPen.GetColour(), wxColour(0, 127, 0));
    }
}

TEST_F(PricePatternDlgTest, AColourPickerRecoloursOnlyItsPenAndCancelStoresNothing)
{
    QxPricePatternDetectionDlg dlg(nullptr, QxPricePatternConfig());
    wxPen top, bottom;
    ModalScript script;
    script.when<QxPricePatternDetectionDlg>([&](QxPricePatternDetectionDlg* d) {
        // The pen picker first gets width 3 and a short dash, so the check afterwards shows that
        // the colour event changes only the colour.
        d->bottomPenPicker()->setPen(wxPen(*wxBLACK, 3, wxPENSTYLE_SHORT_DASH));
        d->bottomColourPicker()->SetColour(*wxBLUE);
        // SetColour sends no event, so the picker's change event is sent by hand.
        wxColourPickerEvent changed(d->bottomColourPicker(), d->bottomColourPicker()->GetId(), *wxBLUE);
        d->bottomColourPicker()->GetEventHandler()->ProcessEvent(changed);
        top = d->topPenPicker()->getPen();
        bottom = d->bottomPenPicker()->getPen();
        // A changed filter followed by Cancel must leave both the shared zigzag filter and the
        // pattern's pens unstored.
        d->filterField()->SetValue(7.0);
        ModalScript::press(d, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(bottom.GetColour(), *wxBLUE);
    EXPECT_EQ(bottom.GetWidth(), 3);
    EXPECT_EQ(bottom.GetStyle(), wxPENSTYLE_SHORT_DASH);
    EXPECT_EQ(top.GetColour(), wxColour(117, 0, 0)) << "the other pen keeps its colour";
    EXPECT_FALSE(wxConfigEx::get().HasEntry("/preferences/pattern_configs/zigzag/filter"));
    EXPECT_FALSE(wxConfigEx::get().HasGroup("/preferences/pattern_configs/price_pattern/top_pen"));
}

// Under a window manager, as the first window of the program it frames:
// every row of the dialog shows whole, the last one as the others.
TEST_F(PricePatternDlgTest, UnderAWindowManagerEveryRowShowsWhole)
{
    TestSupport::Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    QxPricePatternDetectionDlg dlg(nullptr, QxPricePatternConfig());
    dlg.SetTitle("Double Top detection configuration");
    dlg.setMessage("Please provide configuration parameters for detecting\ndouble top patterns in price movement.");
    int top = 0, bottom = 0;
    wxSize client, needed;
    // Measured while the dialog is shown modally; the Escape key then ends it, so ShowModal
    // returns.
    TestSupport::DialogsLookedAt looked([&](wxDialog*) {
        top = dlg.topColourPicker()->GetSize().y;
        bottom = dlg.bottomColourPicker()->GetSize().y;
        client = dlg.GetClientSize();
        needed = dlg.GetSizer()->GetMinSize();
        TestSupport::xdotoolLater({"key", "Escape"});
    }, "price-pattern-");
    dlg.ShowModal();
    // Both colour pickers are compared because the last row is the one that could be cut short.
    EXPECT_EQ(bottom, top) << "the down-trend row as high as the uptrend row";
    // The client area must hold the sizer's minimum size in both directions, or a row is clipped.
    EXPECT_GE(client.y, needed.y);
    EXPECT_GE(client.x, needed.x);
}
