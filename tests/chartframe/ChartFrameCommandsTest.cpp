// Chart commands run from the frame on a live chart: price style, weekly and
// back, zoom to its limit, volume, a copy in a second frame; and the shared
// frame settings carried through the configuration store to the next frame.
#include "app/QxGlobalVars.h"
#include "support/ChartFixtures.h"
#include "support/CompositeChart.h"
#include "support/ChartTestSupport.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxPriceObj.h"
#include "chart/QxTemplate.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "chartview/QxLineAnnot.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxIndicatorRegistry.h"

#include "ChartFrameTestSupport.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

class ChartCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole settings object is copied here so that TearDown can put back each field that
        // the tests or the frames change.
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        // A fixed unmaximised size and an empty layout make the new frame open the same way,
        // whatever earlier tests or stored settings left behind.
        g.chartFrameSize = wxSize(900, 650);
        g.isChartFrameMaximized = false;
        g.chartFramePerspective.clear();
        // The smart pointer keeps the generated security alive for every chart view made from it,
        // including the second view that the store test creates.
        m_security = new charttest::MemSecurity(7, charttest::makeWalk(600), "Walker Mills", "WLK");
        // Creating the view also creates its chart frame, which the fixture then reaches through
        // getFrame.
        m_view = QxChartView::createChartView(m_security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
        ASSERT_NE(m_view, nullptr);
        m_frame = m_view->getFrame();
        ASSERT_NE(m_frame, nullptr);
        // An ASSERT that fails in SetUp stops the test body from running, so no command is ever
        // sent to a frame that never appeared.
        ASSERT_TRUE(TestSupport::waitShown(m_frame));
    }
    void TearDown() override
    {
        // Every chart frame, the copies included, is destroyed before the settings are restored.
        // Whatever a closing frame writes into the shared settings is then overwritten by the
        // saved values.
        EXPECT_TRUE(cframetest::destroyChartFrames());
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = m_saved.chartFrameSize;
        g.isChartFrameMaximized = m_saved.isChartFrameMaximized;
        g.chartFramePerspective = m_saved.chartFramePerspective;
        // showLegends is restored because the legend test flips it through the frame's command.
        g.showLegends = m_saved.showLegends;
    }

    // Sends the menu command with this id to the fixture's frame. The checked argument carries the
    // new state for check items such as the volume switch.
    void command(int id, bool checked = false) { cframetest::command(m_frame, id, checked); }
    // What the frame's update rule says of an item: (enabled, checked).
    std::pair<bool, bool> rule(int id)
    {
        // A handler that never calls Enable leaves the item enabled, so enabled is true unless the
        // handler set it false. Checked counts only when the handler set it, so an item the
        // handler ignores reads as (true, false).
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        return {!event.GetSetEnabled() || event.GetEnabled(), event.GetSetChecked() && event.GetChecked()};
    }
    // The chart is fetched through the view on each call, so after a command it reflects the
    // chart's current state.
    QxChart* chart() const { return m_view->getChartist()->getChart(); }
    // The result is the type of the chart's price graphic: candles, bars, line or none.
    int priceType() const { return QxChartFrame::priceGraphicOf(chart())->getType(); }

    QxObjectSmartPtr<QxSecurity> m_security;
    QxChartView* m_view = nullptr;
    // The store test points this at the new frame, so that the helpers and TearDown act on that
    // frame.
    QxChartFrame* m_frame = nullptr;

private:
    QxGlobalVars m_saved;
};

} // namespace

TEST_F(ChartCommandsTest, PriceStyleTogglesAndTheRulesFollow)
{
    // SetUp built the chart with candles, so item 1000, Candle, starts checked.
    ASSERT_EQ(priceType(), Qx::ePriceCandles);
    EXPECT_TRUE(rule(1000).second);
    // 1001 is Bar. A different style replaces candles and moves the check mark from 1000 to 1001.
    command(1001);
    EXPECT_EQ(priceType(), Qx::ePriceBars);
    EXPECT_TRUE(rule(1001).second);
    EXPECT_FALSE(rule(1000).second);
    // Choosing the style in force hides the price; choosing it again shows it.
    command(1001);
    // With no price shown, none of the three style radio items reports checked.
    EXPECT_EQ(priceType(), Qx::ePriceNone);
    for (int id : {1000, 1001, 1002})
        EXPECT_FALSE(rule(id).second) << id;
    command(1001);
    EXPECT_EQ(priceType(), Qx::ePriceBars);
    command(1002);
    EXPECT_EQ(priceType(), Qx::ePriceLine);
    // The window is captured while the line style is shown.
    EXPECT_TRUE(cframetest::saveWindowShot(m_frame, "chart_frame_line.png"));
    command(1000);
    EXPECT_EQ(priceType(), Qx::ePriceCandles);
}

TEST_F(ChartCommandsTest, WeeklyAndBack)
{
    // The daily bar count is taken before switching, for comparison with the weekly history.
    const unsigned dailyBars = chart()->getCalc()->prices(Qx::eDaily, false)->numBars();
    // 1006 is Weekly. It switches the calculator's current timeframe, and the rule moves the check
    // away from Daily, 1005.
    command(1006);
    EXPECT_EQ(chart()->getCalc()->currentTimeframe(), Qx::eWeekly);
    EXPECT_TRUE(rule(1006).second);
    EXPECT_FALSE(rule(1005).second);
    QxPriceHistory* weekly = chart()->getCalc()->prices(Qx::eWeekly, false);
    ASSERT_NE(weekly, nullptr);
    // The bound only asks that each week groups more than four daily bars on average. For example,
    // 600 daily bars must give fewer than 150 weekly ones.
    EXPECT_LT(weekly->numBars(), dailyBars / 4);
    command(1005);
    EXPECT_EQ(chart()->getCalc()->currentTimeframe(), Qx::eDaily);
    EXPECT_TRUE(rule(1005).second);
    EXPECT_FALSE(rule(1006).second);
}

TEST_F(ChartCommandsTest, ZoomInUntilItRefusesAtTheLimit)
{
    // Zooming starts from a known width, so that the end can be compared with it.
    command(1020); // the base width
    const int base = chart()->candleWidth();
    int steps = 0;
    // The loop zooms in while the rule still enables 1018, Zoom In. The 500-step cap ends the loop
    // if the rule never disables, and the check after the loop reports that case.
    while (rule(1018).first && steps < 500) {
        const int before = chart()->candleWidth();
        command(1018);
        // Each step may keep the candle width or widen it, but must never narrow it.
        EXPECT_GE(chart()->candleWidth(), before);
        ++steps;
    }
    EXPECT_LT(steps, 500) << "zoom in never refused";
    EXPECT_GT(chart()->candleWidth(), base);
    // At the limit the rule and the chart's canZoomIn agree, and Zoom Out, 1019, becomes
    // available.
    EXPECT_FALSE(chart()->canZoomIn());
    EXPECT_TRUE(rule(1019).first);
    // At the limit a further Zoom In changes nothing.
    const int atLimit = chart()->candleWidth();
    command(1018);
    EXPECT_EQ(chart()->candleWidth(), atLimit);
    command(1021); // maximum zoom out: one-pixel candles
    // At one-pixel candles the opposite holds: Zoom Out is disabled and Zoom In is enabled again.
    EXPECT_FALSE(rule(1019).first);
    EXPECT_TRUE(rule(1018).first);
}

TEST_F(ChartCommandsTest, HideAndShowVolume)
{
    // SetUp's chart shows the volume zone, so 1004 starts out checked.
    ASSERT_TRUE(chart()->isVolZoneVisible());
    EXPECT_TRUE(rule(1004).second);
    // The checked argument gives the new state of the check item, so false hides the zone and true
    // shows it again.
    command(1004, false);
    EXPECT_FALSE(chart()->isVolZoneVisible());
    EXPECT_FALSE(rule(1004).second);
    command(1004, true);
    EXPECT_TRUE(chart()->isVolZoneVisible());
}

TEST_F(ChartCommandsTest, CopyChartOpensASecondEqualFrame)
{
    command(1006); // weekly, so the copy is seen to carry the period
    // 1002 sets the line style, a second property the copy must carry.
    command(1002);
    // The count is taken just before 1023, Create Copy, so exactly one new frame is expected.
    const unsigned before = QxChartFrame::openFrameCount();
    command(1023);
    ASSERT_EQ(QxChartFrame::openFrameCount(), before + 1);
    QxChartFrame* copy = nullptr;
    // The copy is the live frame that is not the fixture's own. TearDown destroys it along with
    // the rest.
    for (QxChartFrame* f : cframetest::liveChartFrames())
        if (f != m_frame)
            copy = f;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getChartView(), nullptr);
    QxChart* other = copy->getChartView()->getChartist()->getChart();
    // The copy holds a chart object of its own, not the original's.
    EXPECT_NE(other, chart());
    EXPECT_EQ(copy->GetTitle(), m_frame->GetTitle());
    EXPECT_EQ(other->numZones(), chart()->numZones());
    EXPECT_EQ(other->getCalc()->currentTimeframe(), Qx::eWeekly);
    EXPECT_EQ(QxChartFrame::priceGraphicOf(other)->getType(), Qx::ePriceLine);
    // The copy is independent: its style changes alone.
    wxCommandEvent candle(wxEVT_MENU, 1000);
    copy->ProcessWindowEvent(candle);
    EXPECT_EQ(QxChartFrame::priceGraphicOf(other)->getType(), Qx::ePriceCandles);
    // The original keeps the line style it had before the copy was made.
    EXPECT_EQ(priceType(), Qx::ePriceLine);
}

TEST_F(ChartCommandsTest, LegendSwitchFollowsTheSharedSetting)
{
    // The shared setting and this chart's own flag start equal, both shown.
    QxGlobalVars::get().showLegends = true;
    m_view->getChartist()->showLegend(true);
    // 1025 is Show Legends. It flips the shared setting and applies the new value to this chart.
    command(1025);
    EXPECT_FALSE(QxGlobalVars::get().showLegends);
    EXPECT_FALSE(m_view->getChartist()->showLegend());
    EXPECT_FALSE(rule(1025).second);
    // A chart whose own flag differs takes the setting's new value.
    m_view->getChartist()->showLegend(true);
    // The toggle works from the shared setting, now false, not from the chart's flag. So the
    // setting becomes true, and the chart takes true as well.
    command(1025);
    EXPECT_TRUE(m_view->getChartist()->showLegend());
    EXPECT_TRUE(QxGlobalVars::get().showLegends);
}

TEST_F(ChartCommandsTest, SettingsReachTheNextFrameThroughTheStore)
{
    // The frame records its size in the shared settings through the event loop. The test pumps
    // events until the new value arrives.
    m_frame->SetSize(870, 640);
    ASSERT_TRUE(TestSupport::pumpUntil([] { return QxGlobalVars::get().chartFrameSize == wxSize(870, 640); }));
    // Hiding a pane and updating the manager changes the layout that the frame stores in the
    // settings when it closes.
    m_frame->auiManager().GetPane("Chart_Options").Hide();
    m_frame->auiManager().Update();
    // Closing the only frame writes its layout into the shared settings. The count confirms that
    // no chart frame is left.
    ASSERT_TRUE(cframetest::destroyChartFrames());
    ASSERT_EQ(QxChartFrame::openFrameCount(), 0u);

    // The store is a file in a fresh temporary directory, so nothing read back can come from an
    // earlier run.
    const wxString path = wxString::FromUTF8(TestSupport::makeTempDir("store")) + "/trendoria.cfg";
    {
        // With a local file and this path, wxFileConfig uses only that file. The scope destroys
        // the writer before a second object opens the same file to read.
        wxFileConfig store(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        QxGlobalVars::get().writeGlobal(store);
        store.Flush();
    }
    QxGlobalVars& g = QxGlobalVars::get();
    // These values differ from the stored ones, so the checks below show that readGlobal restored
    // each of them.
    g.chartFrameSize = wxSize(1, 1);
    g.chartFramePerspective.clear();
    g.isChartFrameMaximized = true;
    {
        wxFileConfig store(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        g.readGlobal(store);
    }
    EXPECT_EQ(g.chartFrameSize, wxSize(870, 640));
    EXPECT_FALSE(g.isChartFrameMaximized);
    // The stored layout text names the panes, so finding the hidden options pane in it shows that
    // the layout came through the store.
    EXPECT_TRUE(g.chartFramePerspective.Contains("name=Chart_Options"));

    // A new view from the same security opens a frame using the settings just read. m_frame is
    // pointed at it so that TearDown destroys it.
    QxChartView* next = QxChartView::createChartView(m_security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_NE(next, nullptr);
    m_frame = next->getFrame();
    ASSERT_TRUE(TestSupport::waitShown(m_frame));
    EXPECT_EQ(m_frame->GetSize(), wxSize(870, 640));
    EXPECT_FALSE(m_frame->auiManager().GetPane("Chart_Options").IsShown());
    // Only the pane hidden before saving is hidden; the chart pane stays shown.
    EXPECT_TRUE(m_frame->auiManager().GetPane("Chart View").IsShown());
}

namespace {

// Answers file dialogs with the given path and message boxes with OK,
// keeping the styles of the file dialogs and the texts of the boxes.
class FileDialogAnswer : public TestSupport::DialogAnswers {
public:
    // Each file dialog answered records its style, so a test can count the dialogs shown and check
    // flags such as the overwrite prompt. The message texts come from the base class.
    explicit FileDialogAnswer(const wxString& path)
    {
        files([this, path](wxFileDialog& dialog) {
            styles.push_back(dialog.GetWindowStyle());
            return path;
        });
    }
    // Holds one style per file dialog shown while this object lived, in the order they were shown.
    std::vector<long> styles;
};

} // namespace

TEST_F(ChartCommandsTest, IndicatorTemplatesSavedAndLoadedFromTheFrame)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("templates"));
    // This list is reused for every count, and the test clears it before each call.
    std::vector<QxObjectSmartPtr<QxIndicator>> shown;
    {
        // Nothing to save: the message, and no file dialog.
        FileDialogAnswer answer(dir + "/empty");
        // 1012, Save Indicators as Template, shows only a message when the chart has no indicator.
        // No file dialog opens, so no style is recorded.
        command(1012);
        EXPECT_EQ(answer.styles.size(), 0u);
        EXPECT_EQ(answer.messages(), std::vector<wxString>{"This chart does not contain any indicator."});
    }

    // The prototype is registered under the name the indicator carries, before its template is
    // saved and read back.
    charttest::ParamIndicator::registerPrototype("OVER");
    QxObjectSmartPtr<QxIndicator> over(new charttest::ParamIndicator("OVER"));
    ASSERT_EQ(m_view->getChartist()->addIndicator(over.get()), eNoError);
    {
        // Typed without an extension: saved with ".trdt", so the open
        // dialog's filter finds it.
        FileDialogAnswer answer(dir + "/mine");
        command(1012);
        ASSERT_EQ(answer.styles.size(), 1u);
        // The save dialog is built with the overwrite prompt, so it asks before replacing an
        // existing file.
        EXPECT_TRUE(answer.styles[0] & wxFD_OVERWRITE_PROMPT);
        EXPECT_TRUE(answer.messages().empty()) << (answer.messages().empty() ? wxString() : answer.messages()[0]);
        EXPECT_TRUE(wxFileExists(dir + "/mine.trdt"));
        // The file exists only under the extended name; nothing was written under the name as
        // typed.
        EXPECT_FALSE(wxFileExists(dir + "/mine"));
    }
    {
        // Loading the saved template through 1011 adds its one indicator on top of those already
        // shown.
        const unsigned before = m_view->getChartist()->getDisplayedIndicators(shown);
        shown.clear();
        FileDialogAnswer answer(dir + "/mine.trdt");
        command(1011);
        EXPECT_TRUE(answer.messages().empty()) << (answer.messages().empty() ? wxString() : answer.messages()[0]);
        EXPECT_EQ(m_view->getChartist()->getDisplayedIndicators(shown), before + 1);
    }
    // Files that give no template are refused, each with its cause in
    // words, and change nothing: a damaged file, well-formed XML that is
    // no template, a template whose indicators contradict each other.
    wxString saved;
    ASSERT_TRUE(wxFFile(dir + "/mine.trdt").ReadAll(&saved));
    // inner is the first position after the opening tag's closing bracket, and close is where the
    // closing tag starts. The text between them is the template's body.
    const size_t inner = saved.find('>', saved.find("<TrendoriaTemplate")) + 1;
    const size_t close = saved.rfind("</TrendoriaTemplate>");
    ASSERT_LT(inner, close) << saved;
    // A second copy of the body is inserted before the closing tag. The result is a file whose
    // indicators repeat, the case expected to be refused as contradictory.
    const wxString twice = saved.Left(close) + saved.Mid(inner, close - inner) + saved.Mid(close);
    const struct {
        wxString text;
        const char* cause;
    } bad[] = {
        {"not a template", "It is not well-formed XML (damaged or cut short)."},
        {"<AlertSettings><AlertSetting Type=\"9\"/></AlertSettings>", "It holds no indicator."},
        {twice, "Its contents contradict each other (it is damaged)."},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        // The same bad file is overwritten for each case. The temporary wxFFile closes at the end
        // of the statement, before the command reads the file.
        wxFFile(dir + "/bad.trdt", "w").Write(b.text);
        shown.clear();
        const unsigned before = m_view->getChartist()->getDisplayedIndicators(shown);
        FileDialogAnswer answer(dir + "/bad.trdt");
        command(1011);
        // Each refusal shows exactly one message: the open-failure heading, then the cause for
        // that case.
        EXPECT_EQ(answer.messages(),
                  std::vector<wxString>{wxString("Failed to open template\nError description: ") + b.cause});
        shown.clear();
        // A refused file leaves the number of displayed indicators as it was.
        EXPECT_EQ(m_view->getChartist()->getDisplayedIndicators(shown), before);
    }
}

// A chart holds at most a hundred indicators and patterns, and a hundred
// thousand drawings: a template of more gives a hundred, and applied to a
// chart adds what the chart has room for, saying what it left out; a full
// chart's menus add no indicator, pattern detector or signal marker, and
// its drawing tools draw nothing more, each saying why.
TEST_F(ChartCommandsTest, AChartTakesNoMoreThanItHolds)
{
    // The template below names SMA entries, so the built-in indicators are registered first.
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("limits"));
    // kMaxComputed caps the chart's indicators and patterns together.
    const unsigned most = QxChart::kMaxComputed;
    const wxString path = dir + "/averages.trdt";
    {
        wxString text = "<TrendoriaTemplate Version=\"2\">";
        // Writes 50 entries more than the cap, each with an Index of its own.
        for (unsigned i = 0; i < most + 50; ++i)
            text += wxString::Format("<SMA Index=\"%u\"/>", i);
        ASSERT_TRUE(wxFFile(path, "w").Write(text + "</TrendoriaTemplate>"));
    }
    QxObjectSmartPtr<QxTemplate> read(new QxTemplate);
    ASSERT_EQ(read->loadFromFile(wxFileName(path)), eNoError);
    // Reading keeps the cap's worth of entries and counts the 50 beyond it as left out.
    EXPECT_EQ(read->numIndics(), most);
    EXPECT_EQ(read->numLeftOut(), 50u);

    // The chart holds one indicator before the template is applied. With a cap of 100, the first
    // load therefore adds 99 of 150 and reports this.
    ASSERT_EQ(m_view->getChartist()->addIndicator(charttest::catalogueIndicator("RSI").get()), eNoError);
    const unsigned before = chart()->numComputed();
    ASSERT_EQ(before, 1u);
    // The chart is full after the first step, and every later step is refused. A row with empty
    // text expects the same message as the Add Indicator row, steps[1].
    const struct {
        const char* what;
        int id;
        wxString told;
    } steps[] = {
        {"a template of more than the chart has room for", 1011,
         wxString::Format("%u of the template's %u indicators were added: a chart holds at most %u indicators and "
                          "patterns, and this one held %u before.",
                          most - before, most + 50, most, before)},
        {"Add Indicator", 1010,
         wxString::Format("This chart holds %u indicators and patterns, as many as a chart can hold.\n"
                          "Remove one before adding another.",
                          most)},
        {"Add Buy/Sell Signal Markers", 1013, ""},
        {"Candlestick", 1014, ""},
        {"ZigZag", 1015, ""},
        {"Double Top or Bottom", 1016, ""},
        {"Head and Shoulders", 1017, ""},
        {"the template again", 1011,
         wxString::Format("0 of the template's %u indicators were added: a chart holds at most %u indicators and "
                          "patterns, and this one held %u before.",
                          most + 50, most, most)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The template path answers any file dialog a command opens. Commands that open no file
        // dialog leave it unused.
        FileDialogAnswer answer(path);
        command(step.id);
        const wxString told = step.told.empty() ? steps[1].told : step.told;
        EXPECT_EQ(answer.messages(), std::vector<wxString>{told});
        // After every step the count stays at the cap. Nothing already there is removed, and
        // nothing beyond the cap is added.
        EXPECT_EQ(chart()->numComputed(), most);
    }

    // Drawings: the tools stop at the chart's most.
    QxZone* main = chart()->getMainZone();
    // Trend lines are added starting from the chart's current drawing count, so the total reaches
    // exactly kMaxDrawings.
    for (size_t i = chart()->numDrawings(); i < QxChart::kMaxDrawings; ++i)
        main->addAnnot(new QxLineAnnot(QxLineAnnot::eTrendLine), Qx::eDaily);
    FileDialogAnswer answer(path);
    // At the cap, the first drawing tool returns null and shows a single message.
    EXPECT_EQ(m_view->createAnnotForTool(QxBaseChartView::kFirstAnnotTool), nullptr);
    EXPECT_EQ(answer.messages(),
              std::vector<wxString>{wxString::Format("This chart holds %u drawings, as many as a chart can hold.\n"
                                                     "Remove one before drawing another.",
                                                     QxChart::kMaxDrawings)});
    // Removing one drawing leaves room for exactly one. The tool then returns an annotation, which
    // the smart pointer holds.
    main->getAnnots(Qx::eDaily).pop_back();
    QxObjectSmartPtr<QxAnnot> one(m_view->createAnnotForTool(QxBaseChartView::kFirstAnnotTool));
    EXPECT_NE(one.get(), nullptr) << "with room for one more";
}
