// The chart configuration dialog run from the frame's command on a live
// chart: Apply reaching the picture and staying after Cancel, Reset All
// showing the defaults without touching the chart, Help, indicator zones
// sharing one look, and OK with or without storing the look for new charts.
#include "app/QxGlobalVars.h"
#include "support/ChartFixtures.h"
#include "chart/QxChart.h"
#include "chart/QxChartConfiguration.h"
#include "chart/QxChartist.h"
#include "chart/QxPriceObj.h"
#include "chart/QxUniColorScheme.h"
#include "chart/QxValueAxis.h"
#include "chart/QxVolume.h"
#include "chart/QxVolumeObj.h"
#include "chart/QxZone.h"
#include "chartframe/FBChartFrame.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "configdlg/ChartConfigurationPanels.h"
#include "configdlg/DlgChartConfiguration.h"
#include "core/QxUtils.h"
#include "core/platform/QxHelpBook.h"
#include "core/platform/wxConfigEx.h"

#include "ChartFrameTestSupport.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/html/helpfrm.h>
#include <wx/timer.h>
#include <wx/app.h>
#include <wx/image.h>

using TestSupport::ModalScript;

namespace {

const char* const kStoreGroup = "/preferences/chart_all_config";

class ChartConfigDlgTest : public ::testing::Test {
protected:
    // Keeps a whole copy of the globals, sets a fixed, unmaximized frame size with an empty
    // perspective, and deletes the stored group so each test starts from the default look;
    // TearDown restores only the three frame fields it changed here.
    void SetUp() override
    {
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = wxSize(900, 650);
        g.isChartFrameMaximized = false;
        g.chartFramePerspective.clear();
        wxConfigEx::get().DeleteGroup(kStoreGroup);
        releaseChartConfigs();
        // A security of 400 walk bars, owned by m_security and shared by every chart a test opens.
        m_security = new charttest::MemSecurity(7, charttest::makeWalk(400), "Walker Mills", "WLK");
    }
    void TearDown() override
    {
        // The frames close first, and must close cleanly, before the globals and the stored group
        // are put back.
        EXPECT_TRUE(cframetest::destroyChartFrames());
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = m_saved.chartFrameSize;
        g.isChartFrameMaximized = m_saved.isChartFrameMaximized;
        g.chartFramePerspective = m_saved.chartFramePerspective;
        wxConfigEx::get().DeleteGroup(kStoreGroup);
        releaseChartConfigs();
    }

    // Opens a daily candle chart in its own frame and waits until the frame is shown, so the
    // dialog has a live frame to open over; returns nullptr when no view is made, which each
    // caller asserts against.
    QxChartView* openChart()
    {
        QxChartView* view = QxChartView::createChartView(m_security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
        if (view) {
            EXPECT_TRUE(TestSupport::waitShown(view->getFrame()));
        }
        return view;
    }
    static QxChart* chartOf(QxChartView* view) { return view->getChartist()->getChart(); }
    static QxVolumeObj* volumeGraphicOf(QxChart* chart)
    {
        // The volume graphic is the first indicator of the volume zone; the cast yields nullptr
        // when that indicator is no QxVolume.
        auto* volume = dynamic_cast<QxVolume*>(chart->getVolumeZone()->indicatorAt(0));
        return volume ? volume->volumeObj() : nullptr;
    }
    static QxChartAllConfiguration storedConfig()
    {
        // Starts from the defaults and reads the stored group over them, so keys that are absent
        // keep their default values; with the group deleted this equals defaultChartConfig().
        QxChartAllConfiguration stored = defaultChartConfig();
        readChartConfig(wxConfigEx::get(), stored);
        return stored;
    }
    // Sends the frame's configure command; the dialog is modal, so this returns only once the
    // script has closed it.
    static void configure(QxChartView* view) { cframetest::command(view->getFrame(), QxID_CHART_CONFIG); }
    // Pixels of the view's picture in this colour, once it is painted.
    static int pixelsOf(QxChartView* view, const wxColour& colour)
    {
        // Refresh, Update and settle before the bitmap is taken, so the count sees the look just
        // applied and not the previous paint.
        view->Refresh();
        view->Update();
        TestSupport::settle();
        const wxImage image = view->getChartBitmap().ConvertToImage();
        const unsigned char* p = image.GetData();
        int count = 0;
        // wxImage data is packed RGB without alpha, three bytes a pixel; a pixel counts only when
        // all three channels equal the colour exactly.
        for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i, p += 3)
            count += p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue();
        return count;
    }

    QxObjectSmartPtr<QxSecurity> m_security;

private:
    QxGlobalVars m_saved;
};

} // namespace

TEST_F(ChartConfigDlgTest, ApplyStaysAfterCancelAndResetWaitsForApply)
{
    QxChartView* view = openChart();
    ASSERT_NE(view, nullptr);
    QxChart* chart = chartOf(view);
    // Two indicator zones that look different before the dialog.
    QxZone* third = chart->addZone();
    QxZone* fourth = chart->addZone();
    QxZoneConfiguration odd = third->getConfig();
    odd.hasTitleStrip = false;
    odd.titleBgColor = wxColour(1, 1, 1);
    third->setConfig(odd);
    odd.hasTitleStrip = true;
    odd.titleBgColor = wxColour(2, 2, 2);
    odd.titleAlignment = 1536;
    fourth->setConfig(odd);
    view->refreshChart();

    const wxColour green(10, 200, 30);
    const wxColour stripColour(250, 120, 0);
    const QxChartAllConfiguration defaults = defaultChartConfig();
    // If green were the default background, the green pixel counts below would prove nothing.
    ASSERT_NE(defaults.chartConfig.bg, green);
    EXPECT_EQ(pixelsOf(view, green), 0);
    const QxZoneConfiguration mainBefore = chart->getMainZone()->getConfig();

    // The help folder must be set for the Help button to open a viewer; both it and the viewer are
    // cleared at the end, so later tests do not see them.
    QxUtils::setHelpFolder(wxString::FromUTF8(TestSupport::binDir() + "/help"));
    // Every message box is answered No unless setBoxAnswer changes that; each box's text and style
    // is recorded for the checks after the dialog closes.
    TestSupport::MessageBoxes boxes(wxID_NO);
    bool ran = false, helpShown = false;
    ModalScript script;
    DlgChartConfiguration* dialog = nullptr;
    script.when<DlgChartConfiguration>([&](DlgChartConfiguration* d) {
        ran = true;
        dialog = d;
        // The indicator-zone group is the third zone's.
        EXPECT_FALSE(d->record().indicZoneConfig.hasTitleStrip);
        EXPECT_EQ(d->record().indicZoneConfig.titleBgColor, wxColour(1, 1, 1));
        // Saves a shot of each of the four pages, selecting them in order.
        const char* shots[4] = {"chartconfig_general.png", "chartconfig_price.png", "chartconfig_zones.png",
                                "chartconfig_axis.png"};
        for (size_t i = 0; i < 4; ++i) {
            d->m_pages->SetSelection(i);
            EXPECT_TRUE(cframetest::saveWindowShot(d, shots[i]));
        }

        d->generalPage()->m_background->SetColour(green);
        // Entry 2 of the zone page holds the indicator-zone controls; after Apply its strip and
        // colour must appear on both the third and the fourth zone.
        FBZoneTitleControls& indic = d->zonePage()->m_zones[2];
        indic.strip->SetValue(true);
        indic.background->SetColour(stripColour);
        ModalScript::press(d, wxID_APPLY);
        EXPECT_EQ(chart->getConfig().bg, green);
        for (QxZone* zone : {third, fourth}) {
            EXPECT_TRUE(zone->getConfig().hasTitleStrip);
            EXPECT_EQ(zone->getConfig().titleBgColor, stripColour);
            EXPECT_EQ(zone->valueAxis()->getConfig(), d->record().axisConfig);
        }

        // No keeps the page as it is; Yes shows the defaults, chart untouched.
        boxes.setBoxAnswer(wxID_NO);
        // Reset All asks first: No leaves the page green, while Yes puts the defaults in the
        // dialog's record but not on the chart, which stays green.
        wxButton* reset = d->m_resetAll;
        ModalScript::press(d, reset->GetId());
        EXPECT_EQ(d->generalPage()->m_background->GetColour(), green);
        boxes.setBoxAnswer(wxID_YES);
        ModalScript::press(d, reset->GetId());
        EXPECT_EQ(d->generalPage()->m_background->GetColour(), defaults.chartConfig.bg);
        EXPECT_EQ(d->record(), defaults);
        EXPECT_EQ(chart->getConfig().bg, green);

        // Help, clicked from the queue as the user would.
        auto* click = new wxCommandEvent(wxEVT_BUTTON, wxID_HELP);
        click->SetEventObject(d->m_help);
        d->m_help->GetEventHandler()->QueueEvent(click);
    });
    // The viewer opens beside the dialog: it is closed, then the dialog cancelled.
    wxTimer helpCloser;
    // Polls every 50 ms for a shown help frame; helpShown makes it act once. It checks the opened
    // page, closes the viewer, and then cancels the dialog through CallAfter, so the cancel runs
    // outside this timer handler.
    helpCloser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(w); frame && frame->IsShown() && !helpShown) {
                helpShown = true;
                EXPECT_TRUE(QxUtils::manualBook().openedPage().EndsWith("topics/customize_chart.htm"))
                    << QxUtils::manualBook().openedPage();
                frame->Close(true);
                // Then the user cancels the configuration dialog.
                wxTheApp->CallAfter([&dialog] { ModalScript::press(dialog, wxID_CANCEL); });
            }
    });
    helpCloser.Start(50);
    configure(view);
    // Stopped only after configure returns, that is, after the dialog has been cancelled.
    helpCloser.Stop();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(script.pending(), 0u);

    // Two boxes, one for each Reset All press; the style checked is the last box's.
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[0], "It will change all configuration parameters to default values.\nDo you want to reset all?");
    const long style = boxes.seen().back().style;
    EXPECT_TRUE(style & wxYES_NO);
    EXPECT_TRUE(style & wxICON_QUESTION);

    // Cancel after Apply keeps the applied look; Reset All never reached it.
    EXPECT_EQ(chart->getConfig().bg, green);
    EXPECT_EQ(chart->getMainZone()->getConfig(), mainBefore);
    // More than 10,000 green pixels shows the applied background was painted, not merely stored in
    // the config.
    EXPECT_GT(pixelsOf(view, green), 10000);
    EXPECT_GT(pixelsOf(view, stripColour), 0);
    EXPECT_TRUE(cframetest::saveWindowShot(view->getFrame(), "chartconfig_applied.png"));
    // Apply followed by Cancel does not store the look for new charts.
    EXPECT_EQ(storedConfig(), defaults);

    QxUtils::closeHelp();
    QxUtils::setHelpFolder(wxString());
}

TEST_F(ChartConfigDlgTest, OkChangesOneChartUnlessStoredForNewCharts)
{
    // Taken before any chart opens; later charts are compared with it.
    const QxChartAllConfiguration before = currentChartConfig();
    QxChartView* first = openChart();
    ASSERT_NE(first, nullptr);
    const wxColour up = before.volumeObjConfig.priceUpColor, down = before.volumeObjConfig.priceDownColor;
    // The two volume colours must differ so that setting down to up makes them equal, which should
    // switch the bars to a single-colour scheme.
    ASSERT_NE(up, down);

    // OK without the box: this chart only; equal volume colours give
    // one-colour bars.
    const wxColour candleUp(255, 240, 0);
    ModalScript script;
    script.when<DlgChartConfiguration>([&](DlgChartConfiguration* d) {
        d->pricePage()->m_volumeDown->SetColour(up);
        d->pricePage()->m_candleUp->SetColour(candleUp);
        d->pricePage()->m_tickWidth->SetValue(9);
        ModalScript::press(d, wxID_OK);
    });
    configure(first);
    EXPECT_EQ(script.pending(), 0u);
    const QxPriceObj* price = QxChartFrame::priceGraphicOf(chartOf(first));
    EXPECT_EQ(price->getConfig().candleUpColor, candleUp);
    EXPECT_EQ(price->getConfig().tickWidth, 9);
    const QxVolumeObj* volume = volumeGraphicOf(chartOf(first));
    EXPECT_EQ(volume->priceDownColor(), up);
    EXPECT_NE(dynamic_cast<QxUniColorScheme*>(volume->getColorScheme()), nullptr);
    EXPECT_GT(pixelsOf(first, candleUp), 0);
    EXPECT_TRUE(cframetest::saveWindowShot(first->getFrame(), "chartconfig_one_volume_colour.png"));
    // OK without Save as default changes only this chart: neither the stored look nor the current
    // one moves.
    EXPECT_EQ(storedConfig(), before);
    EXPECT_EQ(currentChartConfig(), before);

    QxChartView* second = openChart();
    ASSERT_NE(second, nullptr);
    // A chart opened afterwards still gets the old price look.
    EXPECT_EQ(QxChartFrame::priceGraphicOf(chartOf(second))->getConfig(), before.priceObjConfig);
    EXPECT_EQ(pixelsOf(second, candleUp), 0);

    // OK with the box: stored, and the next chart opens with this look.
    const wxColour bg(230, 230, 250);
    script.when<DlgChartConfiguration>([&](DlgChartConfiguration* d) {
        d->generalPage()->m_background->SetColour(bg);
        // With Save as default checked, OK also stores the look and makes it current.
        d->m_saveAsDefault->SetValue(true);
        ModalScript::press(d, wxID_OK);
    });
    configure(second);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(storedConfig().chartConfig.bg, bg);
    EXPECT_EQ(currentChartConfig().chartConfig.bg, bg);

    QxChartView* third = openChart();
    ASSERT_NE(third, nullptr);
    // The next chart opens with the stored background.
    EXPECT_EQ(chartOf(third)->getConfig().bg, bg);
    EXPECT_GT(pixelsOf(third, bg), 10000);
    // The first chart keeps its own look.
    EXPECT_NE(chartOf(first)->getConfig().bg, bg);
}
