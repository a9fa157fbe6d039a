// Point-and-figure charts opened on a real history database under the
// virtual display: the command of the home frame, the painted columns, the
// frame's menus, zoom and saved size, annotations, and the parameters
// dialog.
#include "app/QxGatewayFrame.h"
#include "app/QxGlobalVars.h"
#include "support/FramesTestSupport.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartframe/QxChartGeneralToolbar.h"
#include "chartframe/QxGraphicPropsToolbar.h"
#include "app/QxCommonFrame.h"
#include "chartview/QxAnnot.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxPointAndFigureConfigDlg.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "chartview/QxPointAndFigureView.h"
#include "support/Fixtures.h"
#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxPriceHistory.h"
#include "core/platform/wxConfigEx.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"
#include "support/Waits.h"

#include "RenderedView.h"
#include "support/ScratchDatabase.h"
#include "support/SecurityChoice.h"

#include <gtest/gtest.h>

#include <wx/clrpicker.h>
#include <wx/dcmemory.h>

#include <algorithm>

using TestSupport::ModalScript;

namespace {

// Builds a daily history of n bars starting on 3 January 1995 and skipping weekends; the callback
// fills high, low and close for bar i, open is set equal to close and volume is fixed at 1e6, so
// only the three callback values shape the chart.
QxPriceHistory* dailyBars(size_t n, const std::function<void(size_t, double&, double&, double&)>& bar)
{
    auto* h = new QxPriceHistory(Qx::eStock, Qx::eDaily);
    h->resize(unsigned(n));
    wxDateTime day(3, wxDateTime::Jan, 1995);
    for (size_t i = 0; i < n; ++i) {
        // Moves past Saturday and Sunday before each bar is stamped: after Friday 6 January the
        // step at the loop's end gives Saturday 7, and this loop advances to Monday 9.
        while (day.GetWeekDay() == wxDateTime::Sat || day.GetWeekDay() == wxDateTime::Sun)
            day += wxDateSpan::Day();
        // Zeroed first, so a callback that leaves a value unset gives a price of 0 rather than
        // garbage.
        double high = 0, low = 0, close = 0;
        bar(i, high, low, close);
        // wxDateTime months count from zero, hence the +1 for the timestamp's month.
        h->timestamp()[i] = makeTimestamp(day.GetDay(), day.GetMonth() + 1, day.GetYear());
        h->open()[i] = close;
        h->high()[i] = high;
        h->low()[i] = low;
        h->close()[i] = close;
        h->volume()[i] = 1e6;
        day += wxDateSpan::Day();
    }
    return h;
}

// One scratch database per suite holds four securities; each test starts from a known frame size,
// no stored point-and-figure settings and default current parameters, and ends by destroying any
// chart and home frames it left open.
struct PnfViewFixture : ::testing::Test {
    static void SetUpTestSuite()
    {
        scratch.open("pnfview");
        database = scratch.database;
        ASSERT_NE(database.get(), nullptr);
        // The first security's bars come from the OHLCV CSV fixture, high, low and close taken row
        // by row.
        const TestSupport::OhlcvFixture f = TestSupport::loadOhlcvFixture("orcl-1995-2014.csv");
        orclId = scratch.add("ORCL", "Oracle Corp", dailyBars(f.size(), [&](size_t i, double& h, double& l, double& c) {
            h = f.high[i];
            l = f.low[i];
            c = f.close[i];
        }));
        // One rising column from 10 to 600: far more levels than one
        // picture can be tall at the largest zoom.
        climbId = scratch.add("CLMB", "Steady Climb", dailyBars(600, [](size_t i, double& h, double& l, double& c) {
            // Closes step up by one per bar from 10 with a band of half a point each side, giving
            // a single rising column.
            c = 10.0 + double(i);
            h = c + 0.5;
            l = c - 0.5;
        }));
        // A rise from 10 to 219 in steps of 1.
        riseId = scratch.add("RISE", "Cent Rise", dailyBars(210, [](size_t i, double& h, double& l, double& c) {
            c = 10.0 + double(i);
            h = c + 0.5;
            // The low is clamped at 10, so the first bar's low is 10 rather than 9.5 and the
            // lowest level found later is 10.0; the last bar closes at 219, so the highest high is
            // 219.5.
            l = std::max(10.0, c - 0.5);
        }));
        // No history at all: the security that opens with the no-data text.
        emptyId = scratch.add("NIL", "Empty Holdings", nullptr);
        // An id of 0 from add fails the whole suite's setup.
        ASSERT_TRUE(orclId && climbId && emptyId && riseId);
        scratch.publish();
    }
    static void TearDownTestSuite()
    {
        // The suite's reference to the database is dropped before the scratch store is closed.
        database = nullptr;
        scratch.close();
    }
    void SetUp() override
    {
        ASSERT_NE(database.get(), nullptr);
        // A copy of the globals; only the frame size and maximised flag are put back in TearDown.
        saved = QxGlobalVars::get();
        // A fixed, unmaximised size so every chart lays out the same number of visible columns in
        // each test.
        QxGlobalVars::get().pnfFrameSize = wxSize(1000, 700);
        QxGlobalVars::get().isPnfFrameMaximized = false;
        // Both the stored settings group and the cached current parameters are cleared, so every
        // chart opens with default parameters.
        wxConfigEx::get().DeleteGroup("/preferences/pnf_config");
        QxPnf::currentParams() = QxPointAndFigureParam();
    }
    void TearDown() override
    {
        // Expects the helper to report that every point-and-figure and home frame was destroyed.
        EXPECT_TRUE(TestSupport::destroyWindows([](wxWindow* w) {
            return dynamic_cast<QxPointAndFigureFrame*>(w) || dynamic_cast<QxGatewayFrame*>(w);
        }));
        // Restores what the tests change: a frame resize writes the new size back into the
        // globals.
        QxGlobalVars::get().pnfFrameSize = saved.pnfFrameSize;
        QxGlobalVars::get().isPnfFrameMaximized = saved.isPnfFrameMaximized;
        wxConfigEx::get().DeleteGroup("/preferences/pnf_config");
        QxPnf::currentParams() = QxPointAndFigureParam();
    }

    // Creates the view for a security id; create can return null, which callers assert on, and the
    // wait for the frame to show happens only when a view exists.
    static QxPointAndFigureView* open(unsigned id)
    {
        QxObjectSmartPtr<QxSecurity> security(database->getSecurity(id));
        QxPointAndFigureView* view = QxPointAndFigureView::create(security.get());
        if (view) {
            EXPECT_TRUE(TestSupport::waitShown(view->getFrame()));
        }
        return view;
    }

    static void command(wxWindow* frame, int id)
    {
        // A menu command is sent through the frame's own handler chain, as a menu pick would be,
        // without needing the menu to be opened.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    static bool enabled(wxWindow* frame, int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        // An item counts as enabled unless a handler explicitly disabled it; no handler at all
        // means enabled.
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    static bool checked(wxWindow* frame, int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        // Unlike enabled, an item counts as checked only when a handler explicitly set it checked.
        return event.GetSetChecked() && event.GetChecked();
    }

    // Pixels of exactly this colour in the picture.
    static int count(const wxImage& img, const wxColour& colour)
    {
        // Counts exact RGB matches only, so antialiased edge pixels of nearby shades are left out.
        int n = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                if (img.GetRed(x, y) == colour.Red() && img.GetGreen(x, y) == colour.Green() &&
                    img.GetBlue(x, y) == colour.Blue())
                    ++n;
        return n;
    }


    static void mouse(QxPointAndFigureView* view, wxEventType type, const wxPoint& at, bool leftDown)
    {
        // Synthetic mouse events carry the position and left-button state, and go straight to the
        // view's handlers.
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.SetLeftDown(leftDown);
        e.SetEventObject(view);
        view->ProcessWindowEvent(e);
    }
    static void click(QxPointAndFigureView* view, const wxPoint& at)
    {
        // Motion comes before the press so the view sees the pointer at the point before the
        // click, as with a real mouse.
        mouse(view, wxEVT_MOTION, at, false);
        mouse(view, wxEVT_LEFT_DOWN, at, true);
        mouse(view, wxEVT_LEFT_UP, at, false);
    }

    static ScratchDatabase scratch;
    static QxObjectSmartPtr<QxDatabase> database;
    static unsigned orclId, climbId, emptyId, riseId;
    QxGlobalVars saved;
};
ScratchDatabase PnfViewFixture::scratch;
QxObjectSmartPtr<QxDatabase> PnfViewFixture::database;
unsigned PnfViewFixture::orclId = 0;
unsigned PnfViewFixture::climbId = 0;
unsigned PnfViewFixture::emptyId = 0;
unsigned PnfViewFixture::riseId = 0;

// Colours of rising and falling columns as painted; counts compare pixels with these exactly.
const wxColour kRising(0, 127, 0);
const wxColour kFalling(127, 0, 0);

} // namespace

TEST_F(PnfViewFixture, TheHomeFramesCommandOpensTheChosenSecurity)
{
    auto* home = new QxGatewayFrame();
    // Runs the home frame's command, picking the first fixture security; the helper returns the id
    // that was opened, waiting at most 30000.
    EXPECT_EQ(runCommandChoosing(home, 30000, database.get(), orclId), orclId);
    QxPointAndFigureFrame* frame = nullptr;
    // The frame is found among top-level windows, skipping any already being deleted; the last
    // live match is kept.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<QxPointAndFigureFrame*>(w); f && !f->IsBeingDeleted())
            frame = f;
    ASSERT_NE(frame, nullptr);
    QxPointAndFigureView* view = frame->getView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(TestSupport::waitShown(frame));
    EXPECT_EQ(frame->GetTitle(), "Corvane Trendoria 2014 [Oracle Corp]");
    EXPECT_TRUE(frame->IsShown());

    QxPointAndFigure& pnf = view->getPointAndFigure();
    // Default parameters give a 3 box reversal chart, and there are more columns than fit the
    // window.
    EXPECT_EQ(pnf.titleText(), "Oracle Corp (3 box reversal P&F chart)");
    EXPECT_EQ(pnf.params(), QxPointAndFigureParam());
    ASSERT_GT(pnf.numColumns(), pnf.visibleColumns());
    // The chart opens scrolled to its end: with, say, 500 columns and 40 visible, columns 460 to
    // 499 show and the scroll position is at its maximum.
    EXPECT_EQ(view->getLastVisibleBar(), pnf.numColumns() - 1) << "the newest columns are shown";
    EXPECT_EQ(view->getFirstVisibleBar(), pnf.numColumns() - pnf.visibleColumns());
    EXPECT_EQ(view->horzPos(), view->scrollModel().hMax());
    // Virtual width is one box width per column plus the plot margin on both sides, e.g. 20 pixels
    // times 100 columns plus twice plotLeft.
    EXPECT_EQ(view->getVirtualSize().x, pnf.boxPixels() * int(pnf.numColumns()) + 2 * pnf.plotLeft());

    // X and O columns in their colours.
    const wxImage picture = view->getChartBitmap().ConvertToImage();
    EXPECT_GT(count(picture, kRising), 200);
    EXPECT_GT(count(picture, kFalling), 200);
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(TestSupport::artifactPath("pnf-orcl-picture.png")),
                                 wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(framestest::saveWindowShot(frame, "pnf-orcl-frame.png"));
    // The docked-toolbar check returns an empty list when every toolbar is docked as expected.
    EXPECT_EQ(framestest::dockedToolbarFaults(view), std::vector<std::string>());

    // The frame's menus: its own at 1, the basic annotation tools at 2.
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(1), "&Point and Figure");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Annotations");
    EXPECT_EQ(bar->GetMenu(1)->FindItemByPosition(0)->GetId(), 1000);
    EXPECT_EQ(frame->zoomMenu()->FindItem(1018)->GetItemLabel(), "Zoom &In\tCtrl++");
    EXPECT_EQ(frame->zoomMenu()->FindItem(1022)->GetHelp(), "Sets zoom level to minimum");
    EXPECT_TRUE(frame->annotationMenu()->FindItem(31015));
    EXPECT_FALSE(frame->annotationMenu()->FindItem(31012)) << "no advanced tools";
    EXPECT_FALSE(frame->annotationToolbar()->FindTool(31016)) << "no snap";
    // Each named pane must be registered with the frame's AUI manager.
    for (const char* pane :
         {"Chart_general", "Zoom_Width", "Chart Graphics", "Annots", "Pro Tools", "Point and Figure View"})
        EXPECT_TRUE(frame->auiManager().GetPane(pane).IsOk()) << pane;
    EXPECT_FALSE(frame->chartGeneralToolbar()->FindTool(5003)) << "no save tool";
    EXPECT_TRUE(frame->GetIcon().IsOk());
}

TEST_F(PnfViewFixture, ZoomPresetsStepsAndTheLimitsOfThePicture)
{
    QxPointAndFigureView* view = open(orclId);
    ASSERT_NE(view, nullptr);
    QxPointAndFigureFrame* frame = view->getFrame();
    QxPointAndFigure& pnf = view->getPointAndFigure();
    // 20 pixels per box is the normal zoom the chart opens with.
    EXPECT_EQ(pnf.boxPixels(), 20);
    // Each step sends a command and gives the box size and the state of 1019 expected after it: 2
    // after maximum zoom out, unchanged by 1019 while that item is disabled, 4 after one zoom in,
    // 80 at maximum zoom in, 82 past it, 80 back, 20 at Normal.
    const struct {
        int command;
        int pixels;
        bool zoomOut;
    } steps[] = {
        {1021, 2, false}, // Maximum Zoom Out
        {1019, 2, false}, // a key press past the disabled item changes nothing
        {1018, 4, true},
        {1022, 80, true}, // Maximum Zoom In
        {1018, 82, true}, // no upper limit while the picture fits
        {1019, 80, true},
        {1020, 20, true}, // Normal
    };
    for (const auto& s : steps) {
        command(frame, s.command);
        if (s.command == 1021) {
            EXPECT_TRUE(framestest::saveWindowShot(frame, "pnf-orcl-zoomed-out.png"));
        }
        EXPECT_EQ(pnf.boxPixels(), s.pixels) << s.command;
        EXPECT_EQ(enabled(frame, 1019), s.zoomOut) << s.command;
        // Zoom in stays enabled at every step for this chart, since its picture fits at each size
        // reached.
        EXPECT_TRUE(enabled(frame, 1018));
    }

    // A picture taller than any bitmap takes every zoom: the bitmap holds
    // what the window shows and the rest is painted as it comes into view.
    QxPointAndFigureView* tall = open(climbId);
    ASSERT_NE(tall, nullptr);
    QxPointAndFigure& climb = tall->getPointAndFigure();
    // The climbing security builds one column only, so its height, not its width, limits zooming.
    ASSERT_EQ(climb.numColumns(), 1u);
    EXPECT_EQ(climb.boxPixels(), 20);
    command(tall->getFrame(), 1022);
    EXPECT_EQ(climb.boxPixels(), 80);
    command(tall->getFrame(), 1018);
    EXPECT_EQ(climb.boxPixels(), 82) << "Zoom In zooms";
    // At 82 pixels a box the picture is taller than 32767, the largest signed 16-bit coordinate.
    EXPECT_GT(climb.virtualHeight(), 32767);
    ASSERT_TRUE(TestSupport::settle()) << "the zoomed chart painted";
    // The bitmap is only the size of the client area, not the whole picture.
    EXPECT_EQ(tall->getChartBitmap().GetSize(), tall->GetClientSize());
    // Zoom In goes only as far as a column fits the plot and the picture's
    // height can be scrolled.
    const int largest = climb.chartWidth() - 2 * climb.plotLeft();
    ASSERT_GT(largest, 82);
    // The limit is exact to the 2-pixel zoom step: the widest box can be shown, two more cannot.
    ASSERT_TRUE(tall->canShowBoxPixels(largest));
    ASSERT_FALSE(tall->canShowBoxPixels(largest + 2));
    // The limit is set directly rather than reached through hundreds of zoom-in commands.
    climb.setBoxPixels(largest);
    tall->refreshChart();
    ASSERT_TRUE(TestSupport::settle());
    // At the limit zoom in is disabled and the command leaves the box size as it was, while zoom
    // out stays available.
    EXPECT_FALSE(enabled(tall->getFrame(), 1018)) << "no zoom beyond what can be shown";
    command(tall->getFrame(), 1018);
    EXPECT_EQ(climb.boxPixels(), largest);
    EXPECT_TRUE(enabled(tall->getFrame(), 1019));
}

// Boxes of a cent over a rise from 10 to 219: each price has its level,
// the picture is far taller than a bitmap, and its lowest boxes are drawn
// when the window is scrolled down to them.
TEST_F(PnfViewFixture, BoxesOfACentDrawEveryColumnDownToTheLowest)
{
    QxPointAndFigureView* view = open(riseId);
    ASSERT_NE(view, nullptr);
    QxPointAndFigure& pnf = view->getPointAndFigure();
    // One-cent boxes, no percentage change and a 3 box reversal: every cent from 10 to 219.5 is a
    // level, about 20951 of them, in one rising column.
    QxPointAndFigureParam cents;
    cents.minAbsBoxSize = 0.01;
    cents.minPercChange = 0.0;
    cents.nBoxReversal = 3;
    pnf.setParams(cents);
    view->refreshChart();
    ASSERT_TRUE(TestSupport::settle());
    ASSERT_EQ(pnf.numColumns(), 1u);
    // So many levels do not make the chart refuse to draw.
    EXPECT_FALSE(pnf.tooManyLevels());
    ASSERT_GT(pnf.levelY().size(), 20000u) << "a level for every cent from 10 to 219";
    // levelY maps each level's price to its y in the picture; its first and last keys are the
    // lowest and highest prices.
    EXPECT_NEAR(pnf.levelY().begin()->first, 10.0, 0.011);
    EXPECT_NEAR(pnf.levelY().rbegin()->first, 219.5, 0.011);
    EXPECT_GT(pnf.virtualHeight(), 32767);
    // The box size stays at the normal 20 pixels, though the picture then exceeds the 16-bit
    // height.
    EXPECT_EQ(pnf.boxPixels(), 20) << "no zoom forced on the user";

    // Renders the view through its scrolled DC into a client-sized bitmap, so the image is what
    // the window shows; the inner scope releases the DC before the bitmap is converted.
    auto shown = [&] {
        EXPECT_TRUE(TestSupport::settle()) << "painted";
        wxBitmap screen(view->GetClientSize());
        {
            wxMemoryDC dc(screen);
            view->PrepareDC(dc);
            view->render(dc);
        }
        return screen.ConvertToImage();
    };
    const wxImage top = shown();
    EXPECT_GT(count(top, kRising), 100);
    EXPECT_TRUE(framestest::saveWindowShot(view->getFrame(), "pnf-cents-top.png"));
    // The lowest box, 10.00, at the foot of the picture.
    view->Scroll(-1, view->getVirtualSize().y);
    ASSERT_TRUE(TestSupport::settle());
    // Scrolled past the 16-bit limit, the bitmap's top follows the scroll position so the bitmap
    // covers the visible slice.
    ASSERT_GT(view->vertPos(), 32767);
    EXPECT_EQ(view->bitmapTop(), view->vertPos());
    const wxImage bottom = shown();
    EXPECT_GT(count(bottom, kRising), 100) << "the lowest rows are drawn";
    // The lowest level's picture y minus the scroll offset is its row in the window, which must
    // lie inside the client area.
    const int lowestRow = pnf.levelY().begin()->second - view->vertPos();
    EXPECT_GT(lowestRow, 0);
    EXPECT_LE(lowestRow, view->GetClientSize().y);
    EXPECT_TRUE(framestest::saveWindowShot(view->getFrame(), "pnf-cents-bottom.png"));
    EXPECT_TRUE(bottom.SaveFile(wxString::FromUTF8(TestSupport::artifactPath("pnf-cents-bottom-picture.png")),
                                wxBITMAP_TYPE_PNG));
}

TEST_F(PnfViewFixture, ATrendLineIsDrawnAndNewParametersRemoveIt)
{
    QxPointAndFigureView* view = open(orclId);
    ASSERT_NE(view, nullptr);
    QxPointAndFigureFrame* frame = view->getFrame();
    QxPointAndFigure& pnf = view->getPointAndFigure();
    const unsigned columns = pnf.numColumns();

    // The tool from the menu, checked there; two clicks draw the line.
    command(frame, 31000);
    EXPECT_EQ(view->getAnnotTool(), 31000);
    EXPECT_TRUE(checked(frame, 31000));
    EXPECT_FALSE(checked(frame, 31001));
    // The plot area in picture coordinates, below the title.
    const wxRect plot(pnf.plotLeft(), pnf.titleHeight(), pnf.plotWidth(), pnf.plotHeight());
    // The two clicks fall at one fifth and three fifths across, one quarter and three quarters
    // down the plot.
    const wxPoint a(plot.x + plot.width / 5, plot.y + plot.height / 4);
    const wxPoint b(plot.x + plot.width * 3 / 5, plot.y + plot.height * 3 / 4);
    // Picture points become window points by taking off the vertical scroll offset.
    click(view, a - wxPoint(0, view->vertPos()));
    click(view, b - wxPoint(0, view->vertPos()));
    // The two clicks make exactly one line annotation that uses the view's calculator.
    ASSERT_EQ(pnf.annotations().size(), 1u);
    QxAnnot* line = pnf.annotations()[0].get();
    EXPECT_EQ(line->getName(), "QxLineAnnot");
    EXPECT_EQ(line->getCalculator(), view->getCalc());
    // Its points are columns and prices: they come back where they were put.
    const QxPoint p0 = line->getPoint(0);
    EXPECT_GE(p0.x, view->getFirstVisibleBar());
    EXPECT_LE(line->getPoint(1).x, view->getLastVisibleBar());
    // A point snaps to a column, so its x comes back within half a box plus one pixel; its price
    // keeps y within 2 pixels.
    EXPECT_NEAR(view->chartToDevice(0, p0).x, a.x, pnf.boxPixels() / 2 + 1);
    EXPECT_NEAR(view->chartToDevice(0, p0).y, a.y, 2);

    EXPECT_EQ(line->getPen(), frame->getDefaultPen()) << "the chart-graphics toolbar's pen";
    // The toolbar's colour picker recolours the selected line.
    QxGraphicPropsToolbar* bar = frame->graphicsToolbar();
    const wxColour blue(0, 0, 255);
    // SetColour alone sends no event, so the picker's change event is processed by hand as a user
    // pick would send it.
    bar->colourPicker()->SetColour(blue);
    wxColourPickerEvent picked(bar->colourPicker(), bar->colourPicker()->GetId(), blue);
    bar->colourPicker()->GetEventHandler()->ProcessEvent(picked);
    EXPECT_EQ(line->getPen().GetColour(), blue);

    // Once deselected it is part of the picture.
    view->annotHandler().setActiveAnnot(nullptr);
    ASSERT_TRUE(TestSupport::settle());
    const wxImage shown = renderedView(view);
    // The midpoint between the line's two ends lies on the line.
    const wxPoint mid = (view->chartToDevice(0, line->getPoint(0)) + view->chartToDevice(0, line->getPoint(1))) / 2;
    bool drawn = false;
    // A 3 by 3 square around the midpoint allows a pixel of rounding; strongly blue with little
    // red or green means the recoloured line is drawn there.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = mid.x + dx, y = mid.y - view->vertPos() + dy;
            drawn |= shown.GetBlue(x, y) > 200 && shown.GetGreen(x, y) < 80 && shown.GetRed(x, y) < 80;
        }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(shown.SaveFile(wxString::FromUTF8(TestSupport::artifactPath("pnf-orcl-trendline-view.png")),
                               wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(framestest::saveWindowShot(frame, "pnf-orcl-trendline.png"));

    // Scrolled back to older columns.
    view->scrollHorzTo(0);
    EXPECT_LT(view->getLastVisibleBar(), columns - 1);

    // The dialog: a refused value keeps it open with its message, Cancel
    // changes nothing.
    {
        TestSupport::MessageBoxes boxes;
        ModalScript script;
        // The dialog shows the default parameters; the percentage field shows 0.75 for a stored
        // fraction of 0.0075, and a reversal of 0 is refused with a message while the dialog stays
        // open.
        script.when<QxPointAndFigureConfigDlg>([](QxPointAndFigureConfigDlg* dlg) {
                  EXPECT_EQ(dlg->GetTitle(), "Point and Figure Configuration");
                  EXPECT_EQ(dlg->field(ePnfMinBox)->GetValue(), "0.2500");
                  EXPECT_EQ(dlg->field(ePnfPercent)->GetValue(), "0.7500");
                  EXPECT_EQ(dlg->field(ePnfReversal)->GetValue(), "3");
                  EXPECT_EQ(dlg->field(ePnfFactor)->GetValue(), "0.0000");
                  EXPECT_FALSE(dlg->defaultCheckBox()->GetValue());
                  dlg->field(ePnfReversal)->SetValue("0");
                  ModalScript::press(dlg, wxID_OK);
                  EXPECT_TRUE(dlg->IsModal()) << "still open";
              })
            .when<QxPointAndFigureConfigDlg>([](QxPointAndFigureConfigDlg* dlg) {
                EXPECT_TRUE(framestest::saveWindowShot(dlg, "pnf-config-dialog.png"));
                dlg->EndModal(wxID_CANCEL);
            });
        // Command 1000 opens the dialog; both script steps must have run, and exactly one message,
        // the refusal, was shown.
        command(frame, 1000);
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0],
                  "Please provide valid value for minimum number of box for considering price reversal");
    }
    // Cancel leaves the line and the 3 box reversal in place.
    EXPECT_EQ(pnf.annotations().size(), 1u);
    EXPECT_EQ(pnf.nBoxReversal, 3);

    // New parameters made the default, Yes said to the question: the line
    // goes, the newest columns come back, and the stored keys are what the
    // next chart starts from.
    {
        TestSupport::MessageBoxes boxes(wxID_YES);
        ModalScript script;
        script.when<QxPointAndFigureConfigDlg>([](QxPointAndFigureConfigDlg* dlg) {
            // Typed values: box 0.5, percentage 1 (stored as 0.01), reversal 2, factor 0.25, and
            // the default box ticked.
            dlg->field(ePnfMinBox)->SetValue("0.5");
            dlg->field(ePnfPercent)->SetValue("1");
            dlg->field(ePnfReversal)->SetValue("2");
            dlg->field(ePnfFactor)->SetValue("0.25");
            dlg->defaultCheckBox()->SetValue(true);
            ModalScript::press(dlg, wxID_OK);
        });
        command(frame, 1000);
        EXPECT_EQ(script.pending(), 0u);
        // The one message is the question about the drawn line, answered Yes.
        EXPECT_EQ(boxes.texts().size(), 1u);
    }
    // Fields in the order minimum box, percentage fraction, box-size factor, reversal, as the
    // stored keys below show.
    const QxPointAndFigureParam chosen{0.5, 0.01, 0.25, 2};
    EXPECT_EQ(pnf.params(), chosen);
    EXPECT_TRUE(pnf.annotations().empty());
    EXPECT_EQ(view->getLastVisibleBar(), pnf.numColumns() - 1);
    EXPECT_EQ(pnf.titleText(), "Oracle Corp (2 box reversal P&F chart)");
    wxConfigEx& store = wxConfigEx::get();
    EXPECT_EQ(store.ReadDouble("/preferences/pnf_config/minAbsBoxSize", 0), 0.5);
    EXPECT_EQ(store.ReadDouble("/preferences/pnf_config/minPercChange", 0), 0.01);
    EXPECT_EQ(store.ReadDouble("/preferences/pnf_config/boxSizeFactor", 0), 0.25);
    EXPECT_EQ(store.ReadLong("/preferences/pnf_config/nBoxReversal", 0), 2);
    // Clearing the cached parameters makes the next chart read them back from the store.
    QxPnf::currentParams() = QxPointAndFigureParam(); // read again from the store
    QxPointAndFigureView* next = open(orclId);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getPointAndFigure().params(), chosen);
}

// What is drawn on a point-and-figure chart cannot be saved: closing the
// window, or Exit, asks before it goes (No, the default, keeps the window).
// A chart with nothing drawn goes without a question.
TEST_F(PnfViewFixture, ClosingAChartWithDrawingsAsksFirst)
{
    // The question gives the count of drawings, here one, and the security's name.
    const wxString question = "1 annotation is drawn on the point-and-figure chart of Oracle Corp. It cannot be "
                              "saved and goes when the chart closes.\nClose the chart?";
    const struct {
        const char* what;
        bool drawn;
        bool exit; // asked by Exit rather than by closing the window
        int answer;
        bool goes;
    } cases[] = {
        {"nothing drawn, closed", false, false, wxID_NO, true},
        {"drawn, closed, No", true, false, wxID_NO, false},
        {"drawn, closed, Yes", true, false, wxID_YES, true},
        {"drawn, Exit, No", true, true, wxID_NO, false},
        {"drawn, Exit, Yes", true, true, wxID_YES, true},
    };
    // Each case opens a fresh chart, so a case never sees another's drawings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QxPointAndFigureView* view = open(orclId);
        ASSERT_NE(view, nullptr);
        QxPointAndFigureFrame* frame = view->getFrame();
        if (c.drawn) {
            // The line is added directly in chart coordinates, column and price, without the
            // mouse.
            auto* line = new QxLineAnnot(QxLineAnnot::eTrendLine);
            line->setPoint(0, QxPoint{10, 20});
            line->setPoint(1, QxPoint{30, 40});
            view->addAnnot(0, line);
        }
        TestSupport::MessageBoxes boxes(c.answer);
        if (c.exit) {
            // mayCloseAll only asks whether the frames may close and returns the answer; it closes
            // nothing.
            EXPECT_EQ(QxCommonFrame::mayCloseAll({frame}, frame), c.goes);
        } else {
            // Close returns false when the close is refused.
            EXPECT_EQ(frame->Close(), c.goes);
        }
        // A question is shown only when something is drawn.
        EXPECT_EQ(boxes.texts(), c.drawn ? std::vector<wxString>{question} : std::vector<wxString>{});
        ASSERT_TRUE(TestSupport::settle()) << "a closed frame is gone";
        // The frame is still open while it is in the top-level windows list after events settle.
        const bool shown = std::count(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) == 1;
        EXPECT_EQ(shown, c.exit || !c.goes) << "Exit's question closes nothing itself";
        // A frame that stays keeps its drawing and is destroyed here so the next case starts
        // clean.
        if (shown) {
            EXPECT_EQ(view->getPointAndFigure().annotations().size(), 1u) << "what was drawn stays";
            EXPECT_TRUE(TestSupport::destroyAndWait(frame));
        }
    }
}

// "Modify chart parameter" with OK: values as they were keep the drawings
// and the scroll position (also when the fields show the values rounded,
// and when they are made the default); new values, which build new
// columns under the drawings, ask first with their number, No keeping the
// chart, its drawings and the stored default as they were.
TEST_F(PnfViewFixture, NewParametersAskBeforeTheDrawingsGo)
{
    const QxPointAndFigureParam standard;
    // More decimals than the fields show: the texts read back give other values.
    const QxPointAndFigureParam fine{0.25, 0.0123456, 0.0, 3};
    const QxPointAndFigureParam twoBoxes{0.25, 0.0075, 0.0, 2};
    const wxString two = "2 annotations are drawn on the point-and-figure chart of Oracle Corp. New parameters "
                         "build new columns, and they go with the old ones.\nApply the new parameters?";
    const wxString one = "1 annotation is drawn on the point-and-figure chart of Oracle Corp. New parameters "
                         "build new columns, and it goes with the old ones.\nApply the new parameters?";
    using Typed = std::vector<std::pair<QxPnfField, wxString>>;
    // Each case gives starting parameters, the number of lines drawn, field texts typed, whether
    // the default box is ticked, the answer to any question, the questions expected and the
    // parameters expected after.
    const struct {
        const char* what;
        QxPointAndFigureParam start;
        size_t drawn;
        Typed typed;
        bool setDefault;
        int answer;
        std::vector<wxString> asked;
        QxPointAndFigureParam after;
    } cases[] = {
        {"as they were", standard, 2, {}, false, wxID_YES, {}, standard},
        {"as they were, made the default", standard, 2, {}, true, wxID_YES, {}, standard},
        {"shown rounded, untouched", fine, 1, {}, false, wxID_YES, {}, fine},
        {"the same values typed otherwise", standard, 1, {{ePnfReversal, " 3"}, {ePnfMinBox, "0.25"}}, false,
         wxID_YES, {}, standard},
        {"new values, No", standard, 2, {{ePnfReversal, "2"}}, true, wxID_NO, {two}, standard},
        {"new values, Yes", standard, 1, {{ePnfReversal, "2"}}, true, wxID_YES, {one}, twoBoxes},
        {"new values, nothing drawn", standard, 0, {{ePnfReversal, "2"}}, false, wxID_NO, {}, twoBoxes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is cleared per case, since a case that ticks the default box may write it.
        wxConfigEx::get().DeleteGroup("/preferences/pnf_config");
        QxPointAndFigureView* view = open(orclId);
        ASSERT_NE(view, nullptr);
        QxPointAndFigureFrame* frame = view->getFrame();
        QxPointAndFigure& pnf = view->getPointAndFigure();
        // Parameters are changed and the chart rebuilt only when the case starts from other than
        // the defaults.
        if (c.start != pnf.params()) {
            pnf.setParams(c.start);
            view->refreshChart();
        }
        for (size_t i = 0; i < c.drawn; ++i) {
            auto* line = new QxLineAnnot(QxLineAnnot::eTrendLine);
            line->setPoint(0, QxPoint{10, 20});
            // The second point differs per line so each drawing is distinct.
            line->setPoint(1, QxPoint{30, 40 + double(i)});
            view->addAnnot(0, line);
        }
        // Scrolled away from the newest columns, to show whether the OK keeps or resets the
        // position.
        view->scrollHorzTo(0);
        const unsigned scrolled = view->getLastVisibleBar();
        ASSERT_LT(scrolled, pnf.numColumns() - 1);

        TestSupport::MessageBoxes boxes(c.answer);
        ModalScript script;
        script.when<QxPointAndFigureConfigDlg>([&c](QxPointAndFigureConfigDlg* dlg) {
            for (const auto& [field, text] : c.typed)
                dlg->field(field)->SetValue(text);
            dlg->defaultCheckBox()->SetValue(c.setDefault);
            ModalScript::press(dlg, wxID_OK);
        });
        command(frame, 1000);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(boxes.texts(), c.asked);

        EXPECT_EQ(pnf.params(), c.after);
        // New parameters were applied whenever the parameters after differ from those at the
        // start.
        const bool applied = c.after != c.start;
        EXPECT_EQ(pnf.annotations().size(), applied ? 0u : c.drawn);
        EXPECT_EQ(view->getLastVisibleBar(), applied ? pnf.numColumns() - 1 : scrolled)
            << "new columns show the newest; the same ones stay where they were";
        // The default is stored when its box was ticked and the values were either applied or
        // unchanged (no question asked); for new values answered No nothing is stored.
        const bool stored = c.setDefault && (applied || c.asked.empty());
        EXPECT_EQ(wxConfigEx::get().HasEntry("/preferences/pnf_config/nBoxReversal"), stored);
        if (stored) {
            EXPECT_EQ(wxConfigEx::get().ReadLong("/preferences/pnf_config/nBoxReversal", 0), c.after.nBoxReversal);
            EXPECT_EQ(QxPnf::currentParams(), c.after);
        }
        // Cached parameters are reset and the frame destroyed so each case starts as the first.
        QxPnf::currentParams() = QxPointAndFigureParam();
        EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    }
}

TEST_F(PnfViewFixture, ASecurityWithoutPricesShowsTheNoDataText)
{
    QxPointAndFigureView* view = open(emptyId);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPointAndFigure().numColumns(), 0u);
    // With no columns the last visible column is kNotPlaced rather than a column index.
    EXPECT_EQ(view->getLastVisibleBar(), QxPointAndFigure::kNotPlaced);
    const wxImage picture = view->getChartBitmap().ConvertToImage();
    // The no-data text is drawn in pure red; no rising column appears.
    EXPECT_GT(count(picture, *wxRED), 20) << "the red no-data text";
    EXPECT_EQ(count(picture, kRising), 0);
}

TEST_F(PnfViewFixture, FramesOpenWithTheSizeAndStateOfTheLastOne)
{
    QxGlobalVars& g = QxGlobalVars::get();
    // A new frame takes its size from the globals.
    g.pnfFrameSize = wxSize(820, 610);
    auto* frame = new QxPointAndFigureFrame();
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    EXPECT_EQ(frame->GetSize(), wxSize(820, 610));
    // Resizing the frame writes the new size back into the globals once events settle.
    frame->SetSize(700, 520);
    ASSERT_TRUE(TestSupport::settle());
    EXPECT_EQ(g.pnfFrameSize, wxSize(700, 520));
    EXPECT_FALSE(g.isPnfFrameMaximized);
    // A frame without a view has nothing to zoom, so zoom out is disabled.
    EXPECT_FALSE(enabled(frame, 1019)) << "no view to zoom";
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));

    auto* next = new QxPointAndFigureFrame();
    // The next frame opens at the size the last one was left with.
    EXPECT_EQ(next->GetSize(), wxSize(700, 520));
    EXPECT_FALSE(next->openedMaximized());
    EXPECT_TRUE(TestSupport::destroyAndWait(next));

    // Without a window manager nothing is ever maximised: the request is
    // what can be seen.
    g.isPnfFrameMaximized = true;
    auto* maximised = new QxPointAndFigureFrame();
    EXPECT_TRUE(maximised->openedMaximized());
    EXPECT_TRUE(TestSupport::destroyAndWait(maximised));
}
