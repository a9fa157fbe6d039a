// The chart frame without a chart: its menus inserted into the shared menu
// bar, its docked toolbars, and the size, maximised state and toolbar layout
// that chart frames share through the global settings.
#include "app/QxGlobalVars.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartframe/QxAnnotationMenu.h"
#include "chartframe/QxChartFrame.h"
#include "chartframe/QxChartGeneralToolbar.h"
#include "chartframe/QxChartOperationsToolbar.h"
#include "chartframe/QxChartOptionsToolbar.h"
#include "chartframe/QxChartPeriodicityToolbar.h"
#include "chartframe/QxPatternRecognitionToolbar.h"
#include "chartframe/QxPortfolioToolbar.h"
#include "chartframe/QxProToolsToolbar.h"
#include "chartframe/QxZoomHorzToolbar.h"
#include "core/QxErrorCode.h"
#include "core/trading/QxAlertMgr.h"

#include "ChartFrameTestSupport.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <regex>

#include <wx/uiaction.h>

#include <algorithm>
#include <memory>

namespace {

// Destroys the frame and waits until it is gone, and fails the current test if that does not
// happen.
void closeFrame(wxFrame* frame) { EXPECT_TRUE(TestSupport::destroyAndWait(frame)); }

// Restores the shared chart-frame settings after each test.
class ChartFrameTest : public ::testing::Test {
protected:
    // The whole settings object is copied so that TearDown can restore the frame size, the
    // maximised flag, the layout, and the tooltip and legend flags that these tests set.
    void SetUp() override { m_saved = QxGlobalVars::get(); }
    void TearDown() override
    {
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = m_saved.chartFrameSize;
        g.isChartFrameMaximized = m_saved.isChartFrameMaximized;
        g.chartFramePerspective = m_saved.chartFramePerspective;
        g.showTooltip = m_saved.showTooltip;
        g.showLegends = m_saved.showLegends;
    }

private:
    QxGlobalVars m_saved;
};

// Ids of a toolbar's tools in order, separators as -1, with their kinds.
std::vector<std::pair<int, wxItemKind>> toolsOf(wxAuiToolBar* toolbar)
{
    std::vector<std::pair<int, wxItemKind>> out;
    for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
        // Tools are read by position, so the list follows the toolbar's display order.
        wxAuiToolBarItem* item = toolbar->FindToolByIndex(static_cast<int>(i));
        const wxItemKind kind = static_cast<wxItemKind>(item->GetKind());
        // Separators are stored with -1 in place of an id; their kind still marks them as
        // separators.
        out.emplace_back(kind == wxITEM_SEPARATOR ? -1 : item->GetId(), kind);
    }
    return out;
}

} // namespace

TEST_F(ChartFrameTest, MenusAreInsertedIntoTheSharedMenuBar)
{
    // The frame is created without a chart and is never shown. Its menu bar is inspected exactly
    // as built.
    auto* frame = new QxChartFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    const char* titles[] = {"&Trendoria", "&Chart", "&Annotations", "&Data", "&Tools", "&Help"};
    // There must be exactly six menus, compared by label including the & mnemonic marks.
    ASSERT_EQ(bar->GetMenuCount(), WXSIZEOF(titles));
    for (size_t i = 0; i < WXSIZEOF(titles); ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

    // Save Chart and Save Chart As sit between the two new-chart items and
    // Open Saved Chart.
    wxMenu* program = bar->GetMenu(0);
    // Positions 1 to 4 hold, in order, the second new-chart item 30000, Save 5003, Save As 5004
    // and the open item 5000.
    EXPECT_EQ(program->FindItemByPosition(1)->GetId(), 30000);
    wxMenuItem* save = program->FindItemByPosition(2);
    EXPECT_EQ(save->GetId(), 5003);
    EXPECT_EQ(save->GetItemLabel(), "&Save Chart...\tCtrl+S");
    EXPECT_EQ(save->GetHelp(), "Save the chart being displayed.");
    wxMenuItem* saveAs = program->FindItemByPosition(3);
    EXPECT_EQ(saveAs->GetId(), 5004);
    EXPECT_EQ(saveAs->GetItemLabel(), "Save Chart &As...\tCtrl+Shift+S");
    EXPECT_EQ(program->FindItemByPosition(4)->GetId(), 5000);

    // The annotation menu with its advanced tools and the snap switch.
    wxMenu* annots = bar->GetMenu(2);
    // The third menu must be the very menu object the frame exposes, not a copy of it.
    EXPECT_EQ(annots, frame->annotationMenu());
    EXPECT_EQ(annots->FindItemByPosition(0)->GetItemLabel(), "Trend &Line");
    // 31012 and 31014 are among the tools missing from the menu built without advanced tools.
    // Finding them shows that the full version was used.
    EXPECT_TRUE(annots->FindItem(31012) && annots->FindItem(31014));
    // The last item, 31016, must be a check item.
    EXPECT_EQ(annots->FindItemByPosition(annots->GetMenuItemCount() - 1)->GetId(), 31016);
    EXPECT_EQ(annots->FindItem(31016)->GetKind(), wxITEM_CHECK);
    closeFrame(frame);
}

TEST_F(ChartFrameTest, ChartMenuItems)
{
    struct Item {
        int id;
        const char* label; // as built, with the accelerator
        const char* help;
        wxItemKind kind;
    };
    // Each row gives a command id with its label as built (the accelerator after a tab), its help
    // text and its kind. The same ids appear on the toolbars tested below.
    const Item items[] = {
        {1000, "&Candle", "Sets chart style to Candle", wxITEM_RADIO},
        {1001, "&Bar", "Sets chart style to Bar", wxITEM_RADIO},
        {1002, "&Line", "Sets chart style to Line", wxITEM_RADIO},
        {1003, "Lo&g scale", "Sets log scale in main zone", wxITEM_CHECK},
        {1004, "Show Volume Bars\tF6", "Show/Hide volume bars", wxITEM_CHECK},
        {1005, "&Daily\tCtrl+D", "Sets periodicity of current chart to Daily", wxITEM_RADIO},
        {1006, "&Weekly\tCtrl+W", "Sets periodicity of current chart to Weekly", wxITEM_RADIO},
        {1007, "&Monthly", "Sets periodicity of current chart to Monthly", wxITEM_RADIO},
        {1008, "&Quarterly", "Sets periodicity of current chart to Quarterly", wxITEM_RADIO},
        {1009, "&Yearly", "Sets periodicity of current chart to Yearly", wxITEM_RADIO},
        {1010, "&Add Indicator...\tCtrl+1", "Add indicator to the current chart.", wxITEM_NORMAL},
        {1011, "Add Indicator from &Template...\tCtrl+2", "Add indicators from template definition.", wxITEM_NORMAL},
        {1012, "&Save Indicators as Template...\tCtrl+3", "Save displayed indiactors as template.", wxITEM_NORMAL},
        {1013, "Add Buy/Sell Signal &Markers...\tCtrl+4", "Adds buy/sell arrows on chart.", wxITEM_NORMAL},
        {1014, "&Candlestick...\tCtrl+Shift+9", "You can detect various candlestick patters", wxITEM_NORMAL},
        {1015, "&ZigZag...\tCtrl+Shift+1", "", wxITEM_NORMAL},
        {1016, "&Double Top or Bottom\tCtrl+Shift+2", "", wxITEM_NORMAL},
        {1017, "&Head and Shoulders\tCtrl+Shift+3", "", wxITEM_NORMAL},
        {1018, "Zoom &In\tCtrl++", "Zooms in", wxITEM_NORMAL},
        {1019, "Zoom &Out\tCtrl+-", "Zooms out", wxITEM_NORMAL},
        {1020, "&Normal\tCtrl+0", "Reset zoom level to 100%", wxITEM_NORMAL},
        {1021, "Maximum Zoom Out\tCtrl+Shift+-", "Sets zoom level to maximum", wxITEM_NORMAL},
        {1022, "Maximum Zoom In\tCtrl+Shift++", "Sets zoom level to minimum", wxITEM_NORMAL},
        {1023, "Create &Copy\tCtrl+Shift+C", "Creates a copy of current chart", wxITEM_NORMAL},
        {1024, "Show T&ooltip\tF10", "Shows price field values and value of indicator as tooltip.", wxITEM_CHECK},
        {1025, "Show &Legends\tF9", "Show legends describing graphic objects displayed on chart.", wxITEM_CHECK},
        {1026, "E&xport Chart...\tF8", "Export chart as an image.", wxITEM_NORMAL},
        {1027, "Chart Confi&guration ...", "Opens chart configuration dialog", wxITEM_NORMAL},
    };
    // Tooltip off and legends on are opposite values, so the two check items' starting states can
    // be seen to come from the settings.
    QxGlobalVars::get().showTooltip = false;
    QxGlobalVars::get().showLegends = true;
    auto* frame = new QxChartFrame();
    wxMenu* chart = frame->chartMenu();
    // wxMenu::FindItem also searches submenus, so the items inside Options, Periodicity, Pattern
    // Detector and Zoom are all found from the chart menu.
    for (const Item& it : items) {
        wxMenuItem* item = chart->FindItem(it.id);
        ASSERT_NE(item, nullptr) << it.id;
        EXPECT_EQ(item->GetItemLabel(), it.label) << it.id;
        EXPECT_EQ(item->GetHelp(), it.help) << it.id;
        EXPECT_EQ(item->GetKind(), it.kind) << it.id;
        // GTK shows its own marks on check and radio items, never a bitmap.
        if (it.kind != wxITEM_NORMAL) {
            EXPECT_FALSE(item->GetBitmap().IsOk()) << it.id;
        }
    }
    // A normal item may carry a bitmap: Add Indicator has one, Normal zoom does not.
    EXPECT_TRUE(chart->FindItem(1010)->GetBitmap().IsOk());
    EXPECT_FALSE(chart->FindItem(1020)->GetBitmap().IsOk());

    // The submenus, by title, in order.
    const char* submenus[] = {"Chart &Options", "&Periodicity", "Add Pattern &Detector", "&Zoom"};
    // found counts the submenus matched in order. A submenu past the fourth is not compared, but
    // the final check still needs all four.
    size_t found = 0;
    for (wxMenuItem* item : chart->GetMenuItems())
        if (item->IsSubMenu() && found < WXSIZEOF(submenus)) {
            EXPECT_EQ(item->GetItemLabel(), submenus[found++]);
        }
    EXPECT_EQ(found, WXSIZEOF(submenus));

    // The two switches start as the shared settings say.
    EXPECT_FALSE(chart->IsChecked(1024));
    // Legends start checked because showLegends was set true before the frame was built.
    EXPECT_TRUE(chart->IsChecked(1025));
    closeFrame(frame);
}

TEST_F(ChartFrameTest, ToolbarsAreDockedAsNamedPanes)
{
    auto* frame = new QxChartFrame();
    wxAuiManager& mgr = frame->auiManager();
    struct Pane {
        const char* name;
        const char* caption;
        int direction;
    };
    // Each pane's name is its key in the manager, listed with its caption and the side it docks
    // to.
    const Pane panes[] = {
        {"Chart_general", "Open Save Charts", wxAUI_DOCK_TOP},
        {"Chart_Period", "Chart Period", wxAUI_DOCK_TOP},
        {"Chart_Options", "Chart Options", wxAUI_DOCK_TOP},
        {"Zoom_Width", "Zoom Width", wxAUI_DOCK_TOP},
        {"Chart Operations", "Chart Operations", wxAUI_DOCK_TOP},
        {"Chart Graphics", "Chart Graphics", wxAUI_DOCK_TOP},
        {"Annots", "Annotation Tools", wxAUI_DOCK_RIGHT},
        {"Pattern Recognition", "Pattern Recognition", wxAUI_DOCK_RIGHT},
        {"Pro Tools", "Pro Tools", wxAUI_DOCK_TOP},
    };
    for (const Pane& p : panes) {
        // GetPane returns an info that is not OK when no pane has that name. The assert stops
        // before the fields of a missing pane are read.
        wxAuiPaneInfo& info = mgr.GetPane(p.name);
        ASSERT_TRUE(info.IsOk()) << p.name;
        EXPECT_TRUE(info.IsToolbar()) << p.name;
        EXPECT_EQ(info.caption, p.caption) << p.name;
        EXPECT_EQ(info.dock_direction, p.direction) << p.name;
    }

    using T = std::vector<std::pair<int, wxItemKind>>;
    // Short names for the item kinds used in the expected lists.
    const auto R = wxITEM_RADIO, C = wxITEM_CHECK, N = wxITEM_NORMAL, S = wxITEM_SEPARATOR;
    // Each list is in display order, and {-1, S} marks a separator.
    EXPECT_EQ(toolsOf(frame->chartGeneralToolbar()), (T{{5002, N}, {30000, N}, {5000, N}, {5003, N}}));
    EXPECT_EQ(toolsOf(frame->optionsToolbar()),
              (T{{1000, R}, {1001, R}, {1002, R}, {-1, S}, {1003, C}, {-1, S}, {1004, C}}));
    EXPECT_EQ(toolsOf(frame->periodicityToolbar()), (T{{1005, R}, {1006, R}}));
    EXPECT_EQ(toolsOf(frame->zoomToolbar()), (T{{1019, N}, {1018, N}}));
    EXPECT_EQ(toolsOf(frame->operationsToolbar()),
              (T{{1010, N}, {1011, N}, {1012, N}, {1013, N}, {1023, N}, {1026, N}}));
    EXPECT_EQ(toolsOf(frame->patternToolbar()), (T{{1014, N}, {1015, N}, {1016, N}, {1017, N}}));
    EXPECT_EQ(toolsOf(frame->proToolsToolbar()), (T{{30008, N}, {30007, N}, {30009, N}}));
    const T annots = toolsOf(frame->annotationToolbar());
    // Only the size and the two ends of the annotation toolbar are fixed here: 21 items, starting
    // at 31000 and ending at 31016, both check tools.
    ASSERT_EQ(annots.size(), 21u);
    EXPECT_EQ(annots.front(), (std::pair<int, wxItemKind>{31000, C}));
    EXPECT_EQ(annots.back(), (std::pair<int, wxItemKind>{31016, C}));

    // Tools carry 16-pixel icons, labels and tooltips as their toolbar gives them.
    wxAuiToolBarItem* candle = frame->optionsToolbar()->FindTool(1000);
    EXPECT_EQ(candle->GetBitmap().GetSize(), wxSize(16, 16));
    EXPECT_EQ(candle->GetLabel(), "Candle");
    // The short help holds the tip, then the key on a second line.
    EXPECT_EQ(frame->optionsToolbar()->FindTool(1004)->GetShortHelp(), "Show/Hide volume bars below main zone\nF6");
    // Tools on the pattern toolbar carry no text label.
    EXPECT_EQ(frame->patternToolbar()->FindTool(1014)->GetLabel(), "");
    EXPECT_EQ(frame->annotationToolbar()->FindTool(31012)->GetShortHelp(), "Andrew's Pitch Fork");
    // Of the two zoom tools, only Zoom In has a drop-down arrow.
    EXPECT_TRUE(frame->zoomToolbar()->FindTool(1018)->HasDropDown());
    EXPECT_FALSE(frame->zoomToolbar()->FindTool(1019)->HasDropDown());
    closeFrame(frame);
}

TEST_F(ChartFrameTest, ZoomPresetMenu)
{
    // The unique_ptr owns the returned menu and deletes it at the end of the test.
    std::unique_ptr<wxMenu> menu(QxZoomHorzToolbar::createPresetMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 1020);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "Normal\tCtrl+0");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabel(), "Maximum Zoom Out\tCtrl+Shift+-");
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), 1022);
    // The four items are Normal, Maximum Zoom Out, 1022 (Maximum Zoom In) and a trailing
    // separator.
    EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());
}

TEST_F(ChartFrameTest, AnnotationMenuWithoutAdvancedTools)
{
    // false builds the menu without the advanced tools.
    std::unique_ptr<wxMenu> basic(createAnnotationMenu(false));
    for (int id : {31012, 31013, 31014, 31016})
        EXPECT_EQ(basic->FindItem(id), nullptr) << id;
    EXPECT_EQ(basic->GetMenuItemCount(), 15u); // 13 tools and 2 separators
    // The last position, 14, holds the Text tool.
    EXPECT_EQ(basic->FindItemByPosition(14)->GetItemLabel(), "&Text");
}

TEST_F(ChartFrameTest, OperationsToolsAreEnabledOnlyInAChartFrame)
{
    // Runs the toolbar's update rule for one tool. The rule must set the enabled state explicitly,
    // and the lambda returns that state.
    auto state = [](wxAuiToolBar* toolbar, int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(toolbar);
        toolbar->ProcessWindowEvent(event);
        EXPECT_TRUE(event.GetSetEnabled()) << id;
        return event.GetEnabled();
    };
    // A plain frame that is not a chart frame hosts a second operations toolbar.
    auto* other = new QxCommonFrame(nullptr, wxID_ANY, "other");
    auto* foreign = new QxChartOperationsToolbar(other);
    auto* frame = new QxChartFrame();
    // Every operations tool is disabled on the toolbar in the plain frame and enabled on the chart
    // frame's own toolbar.
    for (int id : {1010, 1011, 1012, 1013, 1023, 1026}) {
        EXPECT_FALSE(state(foreign, id)) << id;
        EXPECT_TRUE(state(frame->operationsToolbar(), id)) << id;
    }
    closeFrame(frame);
    closeFrame(other);
}

TEST_F(ChartFrameTest, OpenFramesAreCounted)
{
    // The count covers all chart frames, so it is measured from its value at the start and frames
    // left by other tests do not matter.
    const unsigned before = QxChartFrame::openFrameCount();
    auto* a = new QxChartFrame();
    auto* b = new QxChartFrame();
    EXPECT_EQ(QxChartFrame::openFrameCount(), before + 2);
    // Each destroyed frame lowers the count by one.
    closeFrame(a);
    EXPECT_EQ(QxChartFrame::openFrameCount(), before + 1);
    closeFrame(b);
    EXPECT_EQ(QxChartFrame::openFrameCount(), before);
}

TEST_F(ChartFrameTest, OpensWithTheSizeOfTheLastFrameResized)
{
    QxGlobalVars& g = QxGlobalVars::get();
    g.chartFrameSize = wxSize(820, 610);
    g.isChartFrameMaximized = false;
    auto* frame = new QxChartFrame();
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    // A shown, unmaximised frame takes the stored size.
    EXPECT_EQ(frame->GetSize(), wxSize(820, 610));

    // The frame writes its new size into the settings through the event loop, so the test pumps
    // events until the value changes. The streamed text prints the last value if it never does.
    frame->SetSize(700, 520);
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return g.chartFrameSize == wxSize(700, 520); }))
        << g.chartFrameSize.x << "x" << g.chartFrameSize.y;
    // Resizing an unmaximised frame leaves the maximised flag false.
    EXPECT_FALSE(g.isChartFrameMaximized);
    closeFrame(frame);

    auto* next = new QxChartFrame();
    // The next frame opens at the last size recorded, even before it is shown.
    EXPECT_EQ(next->GetSize(), wxSize(700, 520));
    closeFrame(next);
}

TEST_F(ChartFrameTest, OpensMaximisedWhenTheLastFrameWas)
{
    // Without a window manager (as under Xvfb) nothing is ever maximised, so
    // the request itself is what can be seen here.
    QxGlobalVars& g = QxGlobalVars::get();
    g.chartFrameSize = wxSize(640, 480);
    g.isChartFrameMaximized = true;
    auto* frame = new QxChartFrame();
    EXPECT_TRUE(frame->openedMaximized());
    // The stored size is applied even when maximising is requested.
    EXPECT_EQ(frame->GetSize(), wxSize(640, 480));
    closeFrame(frame);

    g.isChartFrameMaximized = false;
    auto* plain = new QxChartFrame();
    EXPECT_FALSE(plain->openedMaximized());
    closeFrame(plain);
}

TEST_F(ChartFrameTest, OnlyTheLastFrameClosedStoresTheToolbarLayout)
{
    QxGlobalVars& g = QxGlobalVars::get();
    g.chartFramePerspective.clear();
    // No chart frame may be open here, since only the last frame closed writes the layout.
    ASSERT_EQ(QxChartFrame::openFrameCount(), 0u);
    QxChartFrame* frames[] = {new QxChartFrame(), new QxChartFrame(), new QxChartFrame()};
    for (QxChartFrame* f : frames) {
        // All three frames hide the same pane, so whichever closes last has it hidden in its
        // layout.
        f->auiManager().GetPane("Pattern Recognition").Hide();
        f->auiManager().Update();
    }
    closeFrame(frames[0]);
    closeFrame(frames[1]);
    // Closing two of the three frames writes nothing, so the layout text is still empty.
    EXPECT_TRUE(g.chartFramePerspective.empty());
    closeFrame(frames[2]);
    // The last close writes a layout text that names the pane.
    EXPECT_TRUE(g.chartFramePerspective.Contains("name=Pattern Recognition"));

    auto* next = new QxChartFrame();
    EXPECT_FALSE(next->auiManager().GetPane("Pattern Recognition").IsShown());
    // Only the pane hidden in the stored layout opens hidden; the others stay shown.
    EXPECT_TRUE(next->auiManager().GetPane("Annots").IsShown());
    closeFrame(next);

    // A damaged layout text is ignored: every pane is shown.
    g.chartFramePerspective = "not a layout";
    auto* fresh = new QxChartFrame();
    EXPECT_TRUE(fresh->auiManager().GetPane("Pattern Recognition").IsShown());
    closeFrame(fresh);
}

// A failed chart operation names its cause in words, once: never the
// code's own name, whatever the code (the database's among them).
TEST_F(ChartFrameTest, OperationFailedMessage)
{
    // With a heading, the text is the heading, a newline, then "Error description:" and the cause.
    EXPECT_EQ(operationFailedText(eInvalidInput, L"Failed to open template"),
              "Failed to open template\nError description: A value given is not valid.");
    // With no heading, "Operation Failed." stands in its place.
    EXPECT_EQ(operationFailedText(eNotImplemented, nullptr),
              "Operation Failed.\nError description: This version of Trendoria cannot do that.");
    // The pattern matches an enum-style name (e followed by a capital letter), UNKNOWN or No
    // Error. None of these may appear in any message.
    const std::regex codeName("\\be[A-Z][A-Za-z]+|UNKNOWN|No Error");
    // The loop covers negative codes, every code up to eUnknownError, and two past it.
    for (int code = -30; code <= eUnknownError + 2; ++code) {
        SCOPED_TRACE(code);
        const wxString text = operationFailedText(code, L"Failed to add template");
        EXPECT_FALSE(std::regex_search(text.ToStdString(), codeName)) << text;
        // The text has exactly one newline, the one between the heading and the cause.
        EXPECT_EQ(text.Freq('\n'), 1u) << text;
        // Whatever qxErrorCause gives for the code ends the text.
        EXPECT_TRUE(text.EndsWith(qxErrorCause(code))) << text;
    }

    // The catcher records the texts of the message boxes shown while it lives.
    TestSupport::MessageBoxes catcher;
    showOperationFailed(eInvalidInput, L"Failed to add template");
    ASSERT_EQ(catcher.texts().size(), 1u);
    // The box shown carries the same text that operationFailedText builds for the same code and
    // heading.
    EXPECT_EQ(catcher.texts()[0], operationFailedText(eInvalidInput, L"Failed to add template"));
}

TEST_F(ChartFrameTest, PortfolioToolbarWatchesTheAlertManager)
{
    QxAlertMgr* mgr = QxAlertMgr::get();
    // The count is measured from its value at the start, since other reactors may already be
    // registered.
    const size_t before = mgr->numAlertReactors();
    auto* frame = new QxCommonFrame(nullptr, wxID_ANY, "home", wxDefaultPosition, wxDefaultSize);
    auto* toolbar = new QxPortfolioToolbar(frame, wxID_ANY, wxDefaultPosition, wxSize(32, 32), 0);
    toolbar->Realize();
    // Creating the toolbar added exactly one reactor to the manager.
    EXPECT_EQ(mgr->numAlertReactors(), before + 1);
    // A single new alert gives the plain alert art.
    toolbar->onAlertsStatusChanged({QxPairAlert{nullptr, nullptr, QxAlert{}, QxAlert::eNew}});
    EXPECT_STREQ(toolbar->currentAlertArtId(), "QxART_alert");
    // The tool's bitmap follows the 32-pixel size passed to the toolbar's constructor.
    EXPECT_EQ(toolbar->FindTool(30002)->GetBitmap().GetSize(), wxSize(32, 32));
    EXPECT_EQ(QxPortfolioToolbar::alertArtId(1), std::string("QxART_alert_of_alerts"));
    // Destroying the host frame also destroys its toolbar, and the reactor count returns to its
    // starting value.
    closeFrame(frame);
    EXPECT_EQ(mgr->numAlertReactors(), before);
}

TEST_F(ChartFrameTest, Screenshot)
{
    // A fixed size and position, with maximising off, give a repeatable image.
    QxGlobalVars::get().chartFrameSize = wxSize(1000, 700);
    QxGlobalVars::get().isChartFrameMaximized = false;
    auto* frame = new QxChartFrame();
    frame->SetTitle("Corvane Trendoria 2014 [chart frame]");
    frame->Move(0, 0);
    frame->Show();
    EXPECT_TRUE(cframetest::saveWindowShot(frame, "chart_frame_empty.png"));
    closeFrame(frame);
}
