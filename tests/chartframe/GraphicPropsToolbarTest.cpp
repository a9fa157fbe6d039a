// The "Chart Graphics" toolbar on a chart of real prices: the analysis
// annotations drawn by clicks, the pickers editing the selected annotation
// or the default pen, the default pen kept in the store from one frame to
// the next, and the pane shown when a stored layout predates it.
#include "app/QxGlobalVars.h"
#include "support/ChartFixtures.h"
#include "chart/QxChartConfiguration.h"
#include "chart/QxChartist.h"
#include "chartframe/QxChartFrame.h"
#include "chartframe/QxGraphicPropsToolbar.h"
#include "support/ChartHand.h"
#include "chartview/QxAndrewsPitchFork.h"
#include "chartview/QxChartView.h"
#include "chartview/QxFibonacciRetracement.h"
#include "chartview/QxLinearRegressionChannel.h"
#include "chartview/QxTextAnnot.h"
#include "configdlg/wxPenPicker.h"
#include "core/QxCalculator.h"
#include "core/platform/wxConfigEx.h"

#include "ChartFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/clrpicker.h>

#include <algorithm>

using viewtest::Hand;

namespace {

const char* const kPenKey = "/preferences/annot_props/default_pen";

// The fallback wxNullPen fails IsOk(), which is how the persistence test tells that no pen has
// been written yet.
wxPen storedPen()
{
    return readConfigPen(wxConfigEx::get(), kPenKey, wxNullPen);
}

// Each test gets a 1000×700, unmaximized frame with no stored layout and no stored annotation
// preferences, over a security built from the ORCL fixture history; TearDown destroys the chart
// frames and restores the three globals it changed.
class GraphicsToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are copied before they are changed, so TearDown can put back the three
        // fields touched below.
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = wxSize(1000, 700);
        g.isChartFrameMaximized = false;
        // An empty perspective makes each new frame lay out its panes afresh rather than from a
        // layout left by an earlier test.
        g.chartFramePerspective.clear();
        // Without this a pen stored by an earlier run would replace the stock red default that
        // several tests expect.
        wxConfigEx::get().DeleteGroup("/preferences/annot_props");
        m_security = new charttest::MemSecurity(25, TestSupport::fixtureHistory("orcl-1995-2014.csv", 260).get(),
                                                "Oracle", "ORCL");
    }
    void TearDown() override
    {
        // Frames are destroyed first because closing a frame writes the default pen; deleting the
        // group afterwards removes that write too.
        EXPECT_TRUE(cframetest::destroyChartFrames());
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = m_saved.chartFrameSize;
        g.isChartFrameMaximized = m_saved.isChartFrameMaximized;
        g.chartFramePerspective = m_saved.chartFramePerspective;
        wxConfigEx::get().DeleteGroup("/preferences/annot_props");
    }

    // Waiting until the frame is shown lets clicks map to real device positions. Null is returned
    // if the view cannot be created, and each test asserts against that.
    QxChartView* openChart()
    {
        QxChartView* view = QxChartView::createChartView(m_security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
        if (view) {
            EXPECT_TRUE(TestSupport::waitShown(view->getFrame()));
        }
        return view;
    }
    // The command goes through the frame's own handlers as a menu choice would; the tests use it
    // to arm an annotation tool before the clicks that place its points.
    static void tool(QxChartView* view, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(view->getFrame());
        view->getFrame()->ProcessWindowEvent(event);
    }
    // Runs the update rules of every window of the frame, as idle time does.
    static void updateUi(QxChartFrame* frame)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }
    // SetSelection alone sends no event in wxWidgets, so the combobox event the toolbar listens
    // for is built and processed by hand.
    static void choosePen(QxGraphicPropsToolbar* bar, int entry)
    {
        bar->penPicker()->SetSelection(entry);
        wxCommandEvent event(wxEVT_COMBOBOX, bar->penPicker()->GetId());
        event.SetEventObject(bar->penPicker());
        event.SetInt(entry);
        bar->penPicker()->GetEventHandler()->ProcessEvent(event);
    }
    // As with the pen, SetColour does not emit a colour-changed event, so one carrying the new
    // colour is built and processed explicitly.
    static void chooseColour(QxGraphicPropsToolbar* bar, const wxColour& colour)
    {
        bar->colourPicker()->SetColour(colour);
        wxColourPickerEvent event(bar->colourPicker(), bar->colourPicker()->GetId(), colour);
        bar->colourPicker()->GetEventHandler()->ProcessEvent(event);
    }
    // The tests read lows, highs and closes from this series to aim clicks at exact prices.
    static QxPriceHistory* history(QxChartView* view) { return view->getCalc()->prices(Qx::eDaily, false); }

    QxObjectSmartPtr<QxSecurity> m_security;

private:
    QxGlobalVars m_saved;
};

// Counts the annotations of zone 0, giving zero when the view has no list for that zone yet.
size_t annotCount(QxChartView* view) { return view->getAnnots(0) ? view->getAnnots(0)->size() : 0; }
// Calling back() on an empty list is undefined, so callers assert annotCount first.
QxAnnot* lastAnnot(QxChartView* view) { return view->getAnnots(0)->back().get(); }

} // namespace

// A retracement, a pitchfork and a regression channel are each placed by clicks, checking price
// snapping, the refused point positions and what is drawn.
TEST_F(GraphicsToolbarTest, AnalysisAnnotationsAreDrawnByClicksOnAChart)
{
    QxChartView* view = openChart();
    ASSERT_NE(view, nullptr);
    QxChartFrame* frame = view->getFrame();
    const Hand hand{view};
    QxPriceHistory* h = history(view);
    const unsigned first = view->getFirstVisibleBar(), last = view->getLastVisibleBar();
    // More than 60 visible bars keep the fractions passed to bar() on distinct bars.
    ASSERT_GT(last, first + 60);
    const double span = last - first;
    // bar() truncates a fraction of the visible span to a bar index; for example, with first 200
    // and last 300, bar(0.5) is 250 and bar(0.85) is 285.
    auto bar = [&](double fraction) { return first + static_cast<unsigned>(span * fraction); };

    // A retracement from the lowest low of the first half of the visible
    // bars to the highest high after it.
    unsigned low = first;
    // The strict comparison keeps the earliest bar when several share the lowest low.
    for (unsigned i = first; i <= bar(0.5); ++i)
        if (h->low()[i] < h->low()[low])
            low = i;
    // The search for the high starts one bar after the low, so the move always runs left to right
    // and ends no later than bar(0.75).
    unsigned high = low + 1;
    for (unsigned i = high; i <= bar(0.75); ++i)
        if (h->high()[i] > h->high()[high])
            high = i;
    tool(view, 31014);
    hand.click(hand.device({double(low), h->low()[low]}));
    hand.click(hand.device({double(high), h->high()[high]}));
    // The right end may not lie left of the move.
    hand.move(hand.device({double(low) - 3, h->high()[high]}));
    EXPECT_FALSE(static_cast<QxShapeAnnot*>(view->getActiveAnnot())->isPointSet(2));
    // This third click is accepted; it completes the annotation and returns the tool to 0.
    hand.click(hand.device({double(bar(0.85)), h->high()[high]}));
    ASSERT_EQ(annotCount(view), 1u);
    auto* fib = dynamic_cast<QxFibonacciRetracement*>(lastAnnot(view));
    ASSERT_NE(fib, nullptr);
    EXPECT_TRUE(fib->isPointSet(2));
    EXPECT_EQ(fib->getPoint(2).x, double(bar(0.85)));
    // Clicks within a few pixels of a price snap to it.
    EXPECT_EQ(fib->getPoint(0).y, h->low()[low]);
    EXPECT_EQ(fib->getPoint(1).y, h->high()[high]);
    // The high is labelled 0 %, the low 100 %.
    EXPECT_EQ(fib->levelValue(QxFibonacciRetracement::kRatios[0]), h->high()[high]);
    EXPECT_EQ(QxFibonacciRetracement::levelLabel(QxFibonacciRetracement::kRatios[0]), "0.00 %");
    // kRatios[5] is the level that falls on the low.
    EXPECT_EQ(fib->levelValue(QxFibonacciRetracement::kRatios[5]), h->low()[low]);
    EXPECT_EQ(QxFibonacciRetracement::levelLabel(QxFibonacciRetracement::kRatios[5]), "100.00 %");
    EXPECT_EQ(view->getAnnotTool(), 0);
    // A new annotation takes the frame's default pen, which is still the stock red here.
    EXPECT_EQ(fib->getPen(), frame->getDefaultPen());
    view->annotHandler().setActiveAnnot(nullptr);
    TestSupport::settle();
    // The label stands left of the level line, in the pen's colour.
    const wxPoint highAt = hand.device({double(low), h->high()[high]});
    const wxImage shown = view->getChartBitmap().ConvertToImage();
    // This counts strongly red pixels (red over 150, green under 100) in a 13-row band up to 60 px
    // left of the high's level. Bitmap rows are offset by vertPos().
    int labelPixels = 0;
    for (int y = highAt.y - 6; y <= highAt.y + 6; ++y)
        for (int x = std::max(0, highAt.x - 60); x < highAt.x - 2; ++x)
            labelPixels += shown.GetRed(x, y + view->vertPos()) > 150 && shown.GetGreen(x, y + view->vertPos()) < 100;
    EXPECT_GT(labelPixels, 10);
    EXPECT_TRUE(cframetest::saveWindowShot(frame, "annot_fibonacci.png"));

    // With its right end on the bar of the move's end, the retracement
    // still moves whole to the right.
    const QxPoint end = fib->getPoint(1);
    // Clicking at the third point selects the retracement; the drag then sets that point onto the
    // second point's bar, the case the whole move must still handle.
    hand.click(hand.device({double(bar(0.85)), end.y}));
    ASSERT_EQ(view->getActiveAnnot(), fib);
    hand.drag(hand.device({double(bar(0.85)), end.y}), hand.device({end.x, end.y}));
    ASSERT_EQ(fib->getPoint(2).x, end.x);
    const double start = fib->getPoint(0).x;
    const int barPixels = view->scrollModel().barPixels();
    // The grip lies midway between the end bars at the 50 % level, on the body rather than on any
    // end point. A drag of 4 × barPixels therefore shifts all three points by exactly 4 bars.
    const wxPoint grip = hand.device({(start + end.x) / 2, fib->levelValue(0.5)});
    hand.drag(grip, grip + wxPoint(4 * barPixels, 0));
    EXPECT_EQ(fib->getPoint(0).x, start + 4);
    EXPECT_EQ(fib->getPoint(1).x, end.x + 4);
    EXPECT_EQ(fib->getPoint(2).x, end.x + 4);
    // Removing the retracement lets annotCount fall back to 0, so the pitchfork's count check sees
    // only it.
    view->removeAnnot(0, fib);

    // A pitchfork: two reaction points in the second half, the pivot left of them.
    const unsigned r0 = bar(0.75), r1 = bar(0.88), pivot = bar(0.55);
    tool(view, 31012);
    hand.click(hand.device({double(r0), h->high()[r0]}));
    hand.click(hand.device({double(r1), h->low()[r1]}));
    // A pivot right of both reaction points is refused while the mouse is there.
    hand.move(hand.device({double(last - 1), h->close()[last - 1]}));
    ASSERT_NE(view->getActiveAnnot(), nullptr);
    EXPECT_FALSE(static_cast<QxShapeAnnot*>(view->getActiveAnnot())->isPointSet(2));
    hand.click(hand.device({double(pivot), h->low()[pivot]}));
    ASSERT_EQ(annotCount(view), 1u);
    auto* fork = dynamic_cast<QxAndrewsPitchFork*>(lastAnnot(view));
    ASSERT_NE(fork, nullptr);
    EXPECT_EQ(fork->getPoint(2).x, double(pivot));
    EXPECT_EQ(fork->getPoint(0).y, h->high()[r0]);
    EXPECT_TRUE(fork->isSelected());
    EXPECT_TRUE(cframetest::saveWindowShot(frame, "annot_pitchfork.png"));
    // The pitchfork is deselected before removal so no active annotation points at a removed
    // object.
    view->annotHandler().setActiveAnnot(nullptr);
    view->removeAnnot(0, fork);

    // A channel over the last third, its width from a third click below.
    const unsigned c0 = bar(0.6), c1 = bar(0.97);
    tool(view, 31013);
    hand.click(hand.device({double(c0), h->close()[c0]}));
    hand.click(hand.device({double(c1), h->close()[c1]}));
    double fit0 = 0, fit1 = 0;
    // This fits the closes between c0 and c1 and yields the line's values at both ends; the
    // channel must replace the clicked closes with them.
    ASSERT_TRUE(fitRegressionLine(h->close(), h->numBars(), c0, c1, fit0, fit1));
    auto* channel = dynamic_cast<QxLinearRegressionChannel*>(view->getActiveAnnot());
    ASSERT_NE(channel, nullptr);
    EXPECT_DOUBLE_EQ(channel->getPoint(0).y, fit0) << "the fit of the closes replaces the clicked values";
    EXPECT_DOUBLE_EQ(channel->getPoint(1).y, fit1);
    const unsigned c2 = bar(0.9);
    // The fitted value at c2 is found by interpolation, then three ranges of bar c0 are subtracted
    // to put the click well under the line. For example, with c0 260, c1 297 and c2 290, fit0 10
    // and fit1 12 give 10 + 2 × 30/37 ≈ 11.62, less 3 × range.
    const double below = fit0 + (fit1 - fit0) * (c2 - c0) / (c1 - c0) - (h->high()[c0] - h->low()[c0]) * 3;
    hand.click(hand.device({double(c2), below}));
    ASSERT_EQ(annotCount(view), 1u);
    EXPECT_EQ(lastAnnot(view), channel);
    EXPECT_TRUE(channel->isPointSet(2));
    const auto lines = channel->channelLines();
    EXPECT_GT(lines[2].first.y, lines[0].first.y) << "a channel with width";
    EXPECT_TRUE(cframetest::saveWindowShot(frame, "annot_channel.png"));
}

// Pickers edit the selected annotation when there is one and the default pen otherwise. A text
// disables the pen picker, and an open pen list is not overwritten.
TEST_F(GraphicsToolbarTest, PickersEditTheSelectedAnnotationOrTheDefaultPen)
{
    QxChartView* view = openChart();
    ASSERT_NE(view, nullptr);
    QxChartFrame* frame = view->getFrame();
    QxGraphicPropsToolbar* bar = frame->graphicPropsToolbar();
    ASSERT_NE(bar, nullptr);
    const Hand hand{view};

    // First run: nothing stored, the stock red pen.
    updateUi(frame);
    EXPECT_EQ(bar->defaultPen(), *wxRED_PEN);
    EXPECT_EQ(bar->colourPicker()->GetColour(), *wxRED);
    EXPECT_EQ(bar->penPicker()->GetSelection(), 0);
    EXPECT_TRUE(bar->penPicker()->IsEnabled());
    EXPECT_TRUE(bar->colourPicker()->IsEnabled());

    // A line drawn and still selected: the pickers change it alone.
    tool(view, 31000);
    hand.click(hand.at(0.2, 0.3));
    hand.click(hand.at(0.5, 0.6));
    QxAnnot* line = view->getActiveAnnot();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPen().GetColour(), *wxRED);
    choosePen(bar, 12); // width 3, long dash
    EXPECT_EQ(line->getPen().GetWidth(), 3);
    EXPECT_EQ(line->getPen().GetStyle(), wxPENSTYLE_LONG_DASH);
    chooseColour(bar, *wxBLUE);
    EXPECT_EQ(line->getPen().GetColour(), *wxBLUE);
    EXPECT_EQ(line->getPen().GetWidth(), 3);
    // The message above already says the default pen stays; the preceding colour and pen choices
    // went only to the selected line.
    EXPECT_EQ(bar->defaultPen(), *wxRED_PEN) << "the default pen stays";
    updateUi(frame);
    EXPECT_EQ(bar->penPicker()->getPen().GetColour(), *wxBLUE);

    // Deselected, the pickers show the default pen again and set it.
    hand.key(WXK_ESCAPE);
    ASSERT_EQ(view->getActiveAnnot(), nullptr);
    updateUi(frame);
    EXPECT_EQ(bar->colourPicker()->GetColour(), *wxRED);
    EXPECT_EQ(bar->penPicker()->GetSelection(), 0);
    EXPECT_EQ(bar->penPicker()->getPen().GetColour(), *wxRED);
    choosePen(bar, 6); // width 2, dotted
    chooseColour(bar, wxColour(0, 128, 0));
    updateUi(frame);
    // With nothing selected, the width and style come from the pen picker and the colour from the
    // colour picker, and together they form the default pen.
    EXPECT_EQ(bar->defaultPen().GetWidth(), 2);
    EXPECT_EQ(bar->defaultPen().GetStyle(), wxPENSTYLE_DOT);
    EXPECT_EQ(bar->defaultPen().GetColour(), wxColour(0, 128, 0));
    EXPECT_EQ(line->getPen().GetColour(), *wxBLUE) << "the line keeps its pen";
    // The frame hands this same pen to each new annotation.
    const wxPen drawWith = frame->getDefaultPen();
    EXPECT_EQ(drawWith.GetWidth(), 2);
    EXPECT_EQ(drawWith.GetColour(), wxColour(0, 128, 0));

    // A new retracement gets that pen; selected, both pickers serve it.
    tool(view, 31014);
    hand.click(hand.at(0.55, 0.7));
    hand.click(hand.at(0.65, 0.2));
    // Three clicks are needed because a retracement has three points.
    hand.click(hand.at(0.8, 0.2));
    QxAnnot* fib = view->getActiveAnnot();
    ASSERT_NE(fib, nullptr);
    EXPECT_EQ(fib->getName(), "QxFibonacciRetracement");
    EXPECT_EQ(fib->getPen().GetWidth(), 2);
    EXPECT_EQ(fib->getPen().GetColour(), wxColour(0, 128, 0));
    updateUi(frame);
    EXPECT_TRUE(bar->penPicker()->IsEnabled());
    EXPECT_TRUE(bar->colourPicker()->IsEnabled());
    EXPECT_TRUE(cframetest::saveWindowShot(frame, "graphics_toolbar_selected_fibonacci.png"));

    // A text has no pen: its colour only.
    QxObjectSmartPtr<QxTextAnnot> text(new QxTextAnnot("note"));
    text->setPoint(0, hand.chart(hand.at(0.1, 0.8)));
    text->setPoint(1, hand.chart(hand.at(0.2, 0.9)));
    view->addAnnot(0, text.get());
    view->annotHandler().setActiveAnnot(text.get());
    updateUi(frame);
    EXPECT_FALSE(bar->penPicker()->IsEnabled());
    EXPECT_TRUE(bar->colourPicker()->IsEnabled());
    chooseColour(bar, *wxBLUE);
    EXPECT_EQ(text->getPen().GetColour(), *wxBLUE);
    // The colour went to the text alone; the default pen keeps its green.
    EXPECT_EQ(bar->defaultPen().GetColour(), wxColour(0, 128, 0));

    view->annotHandler().setActiveAnnot(nullptr);
    updateUi(frame);
    EXPECT_TRUE(bar->penPicker()->IsEnabled());
    // Deselected, the pen picker shows the default pen's entry again.
    EXPECT_EQ(bar->penPicker()->GetSelection(), 6);

    // While its list is open the picker is left alone.
    bar->penPicker()->ShowPopup();
    // The popup appears asynchronously, so the test pumps events until it is reported shown.
    ASSERT_TRUE(TestSupport::pumpUntil([bar] { return bar->penPicker()->IsPopupShown(); }));
    ASSERT_TRUE(TestSupport::waitShown(bar->penPicker()->GetPopupWindow()));
    view->annotHandler().setActiveAnnot(line);
    updateUi(frame);
    EXPECT_EQ(bar->penPicker()->GetSelection(), 6);
    EXPECT_TRUE(cframetest::saveWindowShot(bar->penPicker()->GetPopupWindow(), "pen_picker_list.png"));
    bar->penPicker()->HidePopup();
    ASSERT_TRUE(TestSupport::pumpUntil([bar] { return !bar->penPicker()->IsPopupShown(); }));
    updateUi(frame);
    EXPECT_EQ(bar->penPicker()->GetSelection(), 12) << "then it shows the selected line's pen";
}

// Closing a frame stores its default pen, and the next frame starts with that stored pen.
TEST_F(GraphicsToolbarTest, TheDefaultPenOutlivesItsFrame)
{
    QxChartView* view = openChart();
    ASSERT_NE(view, nullptr);
    QxGraphicPropsToolbar* bar = view->getFrame()->graphicPropsToolbar();
    choosePen(bar, 19); // width 4, dot-dash
    chooseColour(bar, wxColour(10, 20, 200));
    EXPECT_FALSE(storedPen().IsOk()) << "written when the frame closes";
    // The stored pen exists only after this destruction completes, as the check before it shows.
    ASSERT_TRUE(TestSupport::destroyAndWait(view->getFrame()));
    const wxPen stored = storedPen();
    ASSERT_TRUE(stored.IsOk());
    EXPECT_EQ(stored.GetWidth(), 4);
    EXPECT_EQ(stored.GetStyle(), wxPENSTYLE_DOT_DASH);
    EXPECT_EQ(stored.GetColour(), wxColour(10, 20, 200));

    QxChartView* next = openChart();
    ASSERT_NE(next, nullptr);
    QxChartFrame* frame = next->getFrame();
    // The toolbar shows the stored pen only after the update-UI rules have run.
    updateUi(frame);
    EXPECT_EQ(frame->graphicPropsToolbar()->defaultPen(), stored);
    EXPECT_EQ(frame->graphicPropsToolbar()->colourPicker()->GetColour(), wxColour(10, 20, 200));
    const wxPen pen = frame->getDefaultPen();
    EXPECT_EQ(pen.GetWidth(), 4);
    EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_DOT_DASH);
    EXPECT_EQ(pen.GetColour(), wxColour(10, 20, 200));
    EXPECT_TRUE(cframetest::saveWindowShot(frame, "graphics_toolbar_stored_pen.png"));
}

// A frame with no chart view disables both pickers and ignores pen choices.
TEST_F(GraphicsToolbarTest, WithoutAViewThePickersAreDisabled)
{
    auto* frame = new QxChartFrame();
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    updateUi(frame);
    QxGraphicPropsToolbar* bar = frame->graphicPropsToolbar();
    EXPECT_FALSE(bar->penPicker()->IsEnabled());
    EXPECT_FALSE(bar->colourPicker()->IsEnabled());
    // choosePen processes the event directly, bypassing the disabled control, so this checks the
    // handler itself ignores it.
    choosePen(bar, 7);
    EXPECT_EQ(bar->defaultPen(), *wxRED_PEN) << "nothing to edit";
}

TEST_F(GraphicsToolbarTest, ALayoutStoredBeforeTheToolbarStillShowsIt)
{
    auto* first = new QxChartFrame();
    wxAuiManager& mgr = first->auiManager();
    // By default the pane is a toolbar docked at the top.
    ASSERT_TRUE(mgr.GetPane("Chart Graphics").IsOk());
    EXPECT_TRUE(mgr.GetPane("Chart Graphics").IsToolbar());
    EXPECT_EQ(mgr.GetPane("Chart Graphics").dock_direction, wxAUI_DOCK_TOP);
    // Hiding this pane gives a marker that shows later whether the stored layout was applied.
    mgr.GetPane("Pattern Recognition").Hide();
    mgr.Update();
    wxString layout = mgr.SavePerspective();
    ASSERT_TRUE(TestSupport::destroyAndWait(first));

    // The same layout as an older program stored it: no "Chart Graphics".
    const wxArrayString panes = wxSplit(layout, '|');
    wxString older;
    for (const wxString& pane : panes)
        if (!pane.Contains("name=Chart Graphics;"))
            older += pane + "|";
    ASSERT_FALSE(older.Contains("Chart Graphics"));
    // The next frame restores its layout from this global.
    QxGlobalVars::get().chartFramePerspective = older;
    auto* next = new QxChartFrame();
    // A pane absent from the stored layout is still shown.
    EXPECT_TRUE(next->auiManager().GetPane("Chart Graphics").IsShown());
    EXPECT_FALSE(next->auiManager().GetPane("Pattern Recognition").IsShown()) << "the stored layout still holds";
    EXPECT_TRUE(TestSupport::destroyAndWait(next));
}
