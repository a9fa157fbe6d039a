// The chart frame's ZigZag command on a live chart: Ctrl+Shift+1 offers the
// stored settings (5 % and a black dashed line with nothing stored), typed
// filters out of range are refused while the dialog stays, and OK adds a
// zig-zag to the main zone that is drawn through the turning points and
// nowhere else.
#include "app/QxGlobalVars.h"
#include "support/ChartFixtures.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "chartview/QxZigZagPattern.h"
#include "chartview/QxZigZagTurningPoints.h"
#include "configdlg/QxZiagzagConfigDlg.h"
#include "configdlg/wxPenPicker.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/platform/wxConfigEx.h"

#include "ChartFrameTestSupport.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

using TestSupport::ModalScript;

namespace {

// Each test gets a fresh daily candle chart of a 400-bar walk in its own frame, and the stored
// pattern settings are removed before and after the test, so the dialog starts from what it offers
// with nothing stored.
class ZigZagCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this delete, settings saved by an earlier run would be offered instead of the
        // defaults checked below.
        wxConfigEx::get().DeleteGroup("/preferences/pattern_configs");
        // The globals are copied whole so that TearDown can undo the frame size, maximized flag
        // and perspective forced here.
        m_saved = QxGlobalVars::get();
        QxGlobalVars::get().chartFrameSize = wxSize(1000, 700);
        QxGlobalVars::get().isChartFrameMaximized = false;
        QxGlobalVars::get().chartFramePerspective.clear();
        // m_security holds the new security for the life of the fixture, and the view is built
        // from its raw pointer.
        m_security = new charttest::MemSecurity(17, charttest::makeWalk(400, 99), "Walker Mills", "WLK");
        m_view = QxChartView::createChartView(m_security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
        // A fatal failure in SetUp keeps the test body from running with a null view.
        ASSERT_NE(m_view, nullptr);
        m_frame = m_view->getFrame();
        m_frame->Move(0, 0);
        ASSERT_TRUE(TestSupport::waitShown(m_frame));
    }
    void TearDown() override
    {
        // The globals are restored only after the frame is gone, so anything the frame writes to
        // them while closing is overwritten by the saved copy.
        EXPECT_TRUE(TestSupport::destroyAndWait(m_frame));
        QxGlobalVars::get() = m_saved;
        // The OK pressed in a test may store settings, so they are removed again to keep them out
        // of the next test.
        wxConfigEx::get().DeleteGroup("/preferences/pattern_configs");
    }

    QxChart* chart() const { return m_view->getChartist()->getChart(); }
    // Returns null both for an index past the end and for a pattern that is not a zig-zag; with
    // one pattern, zigzag(1) is null.
    QxZigZagPattern* zigzag(size_t i = 0) const
    {
        const auto& patterns = chart()->getMainZone()->getPatterns();
        return i < patterns.size() ? dynamic_cast<QxZigZagPattern*>(patterns[i].get()) : nullptr;
    }
    void command(int id) { cframetest::command(m_frame, id); }

    QxObjectSmartPtr<QxSecurity> m_security;
    QxChartView* m_view = nullptr;
    QxChartFrame* m_frame = nullptr;
    QxGlobalVars m_saved;
};

} // namespace

// Typed as a user types: the spin control would report 150 as 100.
TEST_F(ZigZagCommandTest, CtrlShiftOneOffersTheDefaultsAndRefusesTypedFiltersOutOfRange)
{
    // The simulated keystroke goes to the focused window, so the frame and view must have focus
    // first.
    ASSERT_TRUE(TestSupport::focusFrame(m_frame, m_view));

    wxString offeredText;
    wxPen offeredPen;
    TestSupport::MessageBoxes boxes;
    ModalScript script;
    // Each call builds a step that types the given text into the filter field and names that text
    // if the typing fails.
    auto typeFilter = [](const char* text) {
        return [text](QxZiagzagConfigDlg* d) { EXPECT_TRUE(cframetest::typeInto(d->filterField(), text)) << text; };
    };
    auto pressOk = [](QxZiagzagConfigDlg* d) { ModalScript::press(d, wxID_OK); };
    // The first step only reads what the dialog offers, before anything is typed.
    script.when<QxZiagzagConfigDlg>([&](QxZiagzagConfigDlg* d) {
        offeredText = d->filterField()->GetTextValue();
        offeredPen = d->penPicker()->getPen();
    });
    // Steps run in order on the same dialog: 150 and then 0 are refused while the dialog stays
    // open, and 2.5 is accepted and closes it.
    script.when<QxZiagzagConfigDlg>(typeFilter("150")).when<QxZiagzagConfigDlg>(pressOk);
    script.when<QxZiagzagConfigDlg>(typeFilter("0")).when<QxZiagzagConfigDlg>(pressOk);
    script.when<QxZiagzagConfigDlg>(typeFilter("2.5")).when<QxZiagzagConfigDlg>(pressOk);
    wxUIActionSimulator().Char('1', wxMOD_CONTROL | wxMOD_SHIFT);
    // The dialog's own loop runs inside this wait; it ends when the command has.
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return script.pending() == 0; }));
    // Lets the events left after the dialog closes run before the checks.
    TestSupport::settle();

    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(offeredText, "5.0");
    EXPECT_EQ(offeredPen.GetColour(), *wxBLACK);
    EXPECT_EQ(offeredPen.GetStyle(), wxBLACK_DASHED_PEN->GetStyle());
    // The two refusals, for 150 and for 0, give one box each; 2.5 gives none.
    EXPECT_EQ(boxes.texts(), std::vector<wxString>(2, "Please provide valid value for noise filter."));
    ASSERT_EQ(chart()->getMainZone()->getPatterns().size(), 1u);
    ASSERT_NE(zigzag(), nullptr);
    EXPECT_EQ(zigzag()->filter, 2.5);
    // The filter is shown with two decimals, so 2.5 appears as 2.50%.
    EXPECT_EQ(zigzag()->getDisplayText(), "ZigZag (filter:2.50%)");
}

TEST_F(ZigZagCommandTest, OkDrawsTheLineThroughTheTurningPointsInTheMainZone)
{
    const wxColour blue(0, 0, 255);
    ModalScript script;
    script.when<QxZiagzagConfigDlg>([&](QxZiagzagConfigDlg* d) {
        d->filterField()->SetValue(3.0);
        d->penPicker()->setPen(wxPen(blue, 3, wxPENSTYLE_SOLID));
        ModalScript::press(d, wxID_OK);
    });
    // The same dialog is opened by command id, without a keystroke or focus.
    command(1015);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_NE(zigzag(), nullptr);
    EXPECT_EQ(zigzag()->filter, 3.0);
    // Redraws the chart so that the bitmap holds the new line before the screenshot and the pixel
    // checks.
    m_view->refreshChart();
    EXPECT_TRUE(cframetest::saveWindowShot(m_frame, "zigzag_on_chart.png"));

    // A cancelled dialog adds nothing.
    ModalScript cancel;
    cancel.when<QxZiagzagConfigDlg>([](QxZiagzagConfigDlg* d) { ModalScript::press(d, wxID_CANCEL); });
    command(1015);
    EXPECT_EQ(chart()->getMainZone()->getPatterns().size(), 1u);

    const wxImage image = m_view->getChartBitmap().ConvertToImage();
    QxZone* main = chart()->getMainZone();
    const QxScale& x = m_view->getXMap(0);
    const QxScale& y = m_view->getYMap(0);
    const QxPriceHistory* h = chart()->getCalc()->prices(false);
    // The turning points are worked out separately with the same 3.0 filter; more than four leave
    // several inner legs to check.
    const QxArrayT<unsigned> tps = computeZigZagTurningPoints(chart()->getCalc(), 3.0);
    ASSERT_GT(tps.size(), 4u);
    const unsigned first = chart()->firstVisibleBar(), last = chart()->lastVisibleBar();
    // Counts the pixels near blue in a 5x5 square centred on p; for p = (100, 50) the square
    // covers x 98..102 and y 48..52.
    auto blueAround = [&](wxPoint p) { return charttest::countNear(image, wxRect(p.x - 2, p.y - 2, 5, 5), blue, 60); };
    auto at = [&](double bar, double value) { return wxPoint(x.map(bar), y.map(value)); };
    int checked = 0;
    // The first and last turning points are skipped, and so is any leg that does not lie between
    // the first and last visible bars.
    for (size_t i = 1; i + 1 < tps.size(); ++i) {
        const unsigned t = tps[i], next = tps[i + 1];
        if (t < first || next >= last)
            continue;
        EXPECT_GT(blueAround(at(t, h->close()[t])), 0) << "turning point " << t;
        // Halfway along the leg to the next turning point.
        const wxPoint a = at(t, h->close()[t]), b = at(next, h->close()[next]);
        // A point on a straight leg halfway between its ends must also be blue.
        EXPECT_GT(blueAround((a + b) / 2), 0) << "leg from " << t;
        ++checked;
    }
    // Requiring at least two checked legs keeps the loop from passing by skipping them all.
    EXPECT_GE(checked, 2);
    // The line ends on the last visible close.
    EXPECT_GT(blueAround(at(last, h->close()[last])), 0);
    // Nothing of it outside the main zone: the volume zone below stays free of it.
    const wxRect volume = chart()->getVolumeZone()->getInnerRect();
    // No blue in the volume zone shows that the line is kept inside the main zone.
    EXPECT_EQ(charttest::countNear(image, volume, blue, 60), 0);
    EXPECT_GT(main->getInnerRect().GetHeight(), 0);
}
