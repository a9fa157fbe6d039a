// The home frame: three toolbar columns, its size rules and saved height,
// and "Goto gateway".
#include "app/QxGatewayFrame.h"
#include "app/QxGlobalVars.h"
#include "chartframe/QxChartGeneralToolbar.h"
#include "chartframe/QxPortfolioToolbar.h"
#include "chartframe/QxProToolsToolbar.h"

#include "support/FramesTestSupport.h"

#include <gtest/gtest.h>

using framestest::ScopedApplication;

namespace {

// Every test starts from a gateway height of 400, with the width given as -1 and left to the
// frame. TearDown destroys whatever gateway instance remains, then restores all the saved global
// settings.
struct GatewayTest : ::testing::Test {
    void SetUp() override
    {
        saved = QxGlobalVars::get();
        QxGlobalVars::get().gatewayFrameSize = wxSize(-1, 400);
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestSupport::destroyAndWait(QxGatewayFrame::instance()));
        QxGlobalVars::get() = saved;
    }
    QxGlobalVars saved;
};

} // namespace

TEST_F(GatewayTest, OpensWithThreeColumnsOfLargeTools)
{
    ScopedApplication scoped;
    auto* gateway = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::waitShown(gateway));
    EXPECT_EQ(QxGatewayFrame::instance(), gateway);
    EXPECT_EQ(scoped.app().numLiveFrame(), 1u);
    EXPECT_TRUE(gateway->IsShown());
    EXPECT_EQ(gateway->GetTitle(), "Corvane Trendoria 2014");
    EXPECT_FALSE(gateway->GetStatusBar()->IsShown());
    // The gateway disables its own "Goto gateway" item.
    EXPECT_FALSE(gateway->GetMenuBar()->IsEnabled(30003)) << "no Goto gateway in the gateway";

    QxChartGeneralToolbar* chart = gateway->chartGeneralToolbar();
    QxPortfolioToolbar* portfolio = gateway->portfolioToolbar();
    QxProToolsToolbar* tools = gateway->proToolsToolbar();
    ASSERT_TRUE(chart && portfolio && tools);
    std::vector<int> ids;
    // The gateway uses 32x32 icons, where ordinary frames' toolbars use 16x16.
    EXPECT_EQ(chart->bitmapSize(), wxSize(32, 32));
    EXPECT_EQ(portfolio->bitmapSize(), wxSize(32, 32));
    EXPECT_EQ(tools->bitmapSize(), wxSize(32, 32));
    for (wxAuiToolBar* bar : std::vector<wxAuiToolBar*>{chart, portfolio, tools}) {
        EXPECT_TRUE(bar->HasFlag(wxAUI_TB_TEXT) && bar->HasFlag(wxAUI_TB_HORZ_LAYOUT));
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            ids.push_back(tool->GetId());
            EXPECT_EQ(tool->GetBitmap().GetSize(), wxSize(32, 32)) << tool->GetId();
        }
    }
    // Tool ids column after column. No 5003 save tool appears in the gateway.
    EXPECT_EQ(ids, (std::vector<int>{5002, 30000, 5000, 30001, 30002, 30008, 30007, 30009}));

    // Three left-docked rows side by side, each one column wide.
    wxAuiManager& mgr = gateway->auiManager();
    // The column width is that of the widest tool as the toolbars were built;
    // every tool still fits once the columns are docked.
    const int column = mgr.GetPane(chart).min_size.x;
    EXPECT_GT(column, 32 + 40) << "icons with text beside them";
    EXPECT_LE(QxGatewayFrame::widestTool({chart, portfolio, tools}), column);
    {
        // The three toolbars are rebuilt in a throwaway frame with the same icon size and styles,
        // and realized. Their widest tool must equal the column, so the column was measured from
        // the toolbars as built, before docking. The probe's destructor deletes them with it.
        wxFrame probe(nullptr, wxID_ANY, "probe");
        const wxSize icons(32, 32);
        auto* c = new QxChartGeneralToolbar(&probe, wxID_ANY, wxDefaultPosition, icons, wxAUI_TB_HORZ_TEXT);
        auto* p = new QxPortfolioToolbar(&probe, wxID_ANY, wxDefaultPosition, icons, 0);
        auto* t = new QxProToolsToolbar(&probe, wxID_ANY, wxDefaultPosition, icons, wxAUI_TB_HORZ_TEXT);
        for (wxAuiToolBar* bar : std::vector<wxAuiToolBar*>{c, p, t})
            bar->Realize();
        EXPECT_EQ(QxGatewayFrame::widestTool({c, p, t}), column);
    }
    int row = 0;
    for (wxAuiToolBar* bar : std::vector<wxAuiToolBar*>{chart, portfolio, tools}) {
        const wxAuiPaneInfo& pane = mgr.GetPane(bar);
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT);
        EXPECT_TRUE(pane.IsToolbar());
        EXPECT_FALSE(pane.HasGripper());
        // Rows are 0, 2 and 3: the second toolbar goes to row 2, not row 1.
        EXPECT_EQ(pane.dock_row, row == 0 ? 0 : row + 1);
        // Only the width is fixed; a height of 0 leaves the height free.
        EXPECT_EQ(pane.min_size, wxSize(column, 0));
        ++row;
    }
    EXPECT_LT(chart->GetScreenPosition().x, portfolio->GetScreenPosition().x);
    EXPECT_LT(portfolio->GetScreenPosition().x, tools->GetScreenPosition().x);

    // 400 high by default, exactly three columns wide, never narrower.
    EXPECT_EQ(gateway->GetSize().y, 400);
    EXPECT_EQ(gateway->GetClientSize().x, QxGatewayFrame::clientWidthForColumns(column));
    const int width = gateway->GetSize().x;
    // Minimum width equals the current width, so the width cannot shrink.
    EXPECT_EQ(gateway->GetMinSize().x, width);
    // Asking for half the width is undone; only the width is checked afterwards.
    gateway->SetSize(wxSize(width / 2, 300));
    TestSupport::settle();
    EXPECT_EQ(gateway->GetSize().x, width);

    EXPECT_TRUE(framestest::saveWindowShot(gateway, "home_frame.png"));
}

// Resizing records the new size in the global settings. A new gateway reuses the saved height,
// 520, but recomputes its width from the columns, discarding the extra 150.
TEST_F(GatewayTest, HeightIsKeptAndWidthRecomputed)
{
    ScopedApplication scoped;
    auto* gateway = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::waitShown(gateway));
    const int width = gateway->GetSize().x;
    gateway->SetSize(wxSize(width + 150, 520));
    TestSupport::settle();
    EXPECT_EQ(QxGlobalVars::get().gatewayFrameSize, wxSize(width + 150, 520));
    EXPECT_TRUE(TestSupport::destroyAndWait(gateway));
    // Destroying the gateway clears the instance, so the next construction makes a fresh one.
    EXPECT_EQ(QxGatewayFrame::instance(), nullptr);

    gateway = new QxGatewayFrame;
    ASSERT_TRUE(TestSupport::waitShown(gateway));
    EXPECT_EQ(gateway->GetSize(), wxSize(width, 520));
}

TEST_F(GatewayTest, GotoGatewayBringsItBackFromAnyOtherFrame)
{
    ScopedApplication scoped;
    auto* gateway = new QxGatewayFrame;
    auto* other = new QxCommonFrame(nullptr, wxID_ANY, "other");
    // Menu state is refreshed so the check sees the enabling rule applied.
    other->DoMenuUpdates();
    EXPECT_TRUE(other->GetMenuBar()->IsEnabled(30003));

    // With the home frame open the command only brings it forward.
    wxCommandEvent go(wxEVT_MENU, 30003);
    // With a gateway open, the command creates no second one: the instance and the frame count
    // stay the same.
    other->ProcessWindowEvent(go);
    EXPECT_EQ(QxGatewayFrame::instance(), gateway);
    EXPECT_EQ(scoped.app().numLiveFrame(), 2u);

    // Closing the home frame leaves the other frame; the command makes a new one.
    gateway->Close();
    TestSupport::settle();
    EXPECT_EQ(QxGatewayFrame::instance(), nullptr);
    EXPECT_EQ(scoped.app().numLiveFrame(), 1u);
    // With no gateway open, the same command builds a new one.
    other->ProcessWindowEvent(go);
    ASSERT_NE(QxGatewayFrame::instance(), nullptr);
    EXPECT_EQ(scoped.app().numLiveFrame(), 2u);
    EXPECT_FALSE(QxGatewayFrame::instance()->GetMenuBar()->IsEnabled(30003));
    EXPECT_TRUE(TestSupport::destroyAndWait(other));
}
