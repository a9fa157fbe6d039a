// The manual and modal dialogs under a window manager, with real keys and a
// real pointer: F1 opens the manual over the window it was pressed in, in
// front, and the toolkit says nothing of it nor of any frame dragged to its
// smallest; a modal dialog stays above the windows it blocks when one of
// them is clicked, and its Help opens the manual over it.
#include "app/QxGatewayFrame.h"
#include "app/QxGlobalVars.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "chartview/QxPointAndFigureView.h"
#include "core/QxIndicatorRegistry.h"
#include "core/QxUtils.h"
#include "core/platform/QxHelpBook.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxIdeaFinderReportFrame.h"
#include "trading/QxIdeaFinderReportView.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"
#include "support/Fixtures.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/ScratchDatabase.h"
#include "support/ToolkitComplaints.h"
#include "support/ToolkitDesktop.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/html/helpctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace TestSupport;

namespace {

class ManualAndModal : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = wxSize(900, 640);
        g.isChartFrameMaximized = false;
        g.chartFramePerspective.clear();
        m_scratch.open("manual-modal");
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        m_orcl = m_scratch.add("ORCL", "Oracle Corporation", fixtureHistory("orcl-1995-2014.csv", 400).get());
        ASSERT_NE(m_orcl, 0u);
        m_scratch.publish();
        m_before.assign(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        QxUtils::setHelpFolder(wxString::FromUTF8(binDir() + "/help"));
    }
    void TearDown() override
    {
        QxUtils::closeHelp();
        QxUtils::setHelpFolder(wxString());
        EXPECT_TRUE(destroyWindows([this](wxWindow* w) {
            return std::find(m_before.begin(), m_before.end(), w) == m_before.end();
        }));
        m_scratch.close();
        QxGlobalVars::get() = m_saved;
    }

    // The manual's window while it is open, else null.
    static wxTopLevelWindow* manual()
    {
        wxHtmlHelpController* controller = QxUtils::manualBook().controller();
        wxFrame* frame = controller ? controller->GetFrameParameters() : nullptr;
        return frame && frame->IsShown() ? frame : nullptr;
    }
    // Whether the manual stands over the window, covering its middle.
    static bool manualOver(wxTopLevelWindow* window)
    {
        const wxRect under = outerRectOnScreen(window);
        return manual() && outerRectOnScreen(manual()).Contains(under.GetPosition() + under.GetSize() / 2);
    }
    static wxPoint middle(wxWindow* w) { return wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2); }

    QxChartFrame* openChart()
    {
        QxChartView* view = QxChartView::createChartView(m_orcl, Qx::eDaily, Qx::ePriceCandles, nullptr);
        QxChartFrame* frame = view ? view->getFrame() : nullptr;
        EXPECT_TRUE(frame && waitUntilPlaced(frame));
        return frame;
    }

    ScratchDatabase m_scratch;
    unsigned m_orcl = 0;

private:
    QxGlobalVars m_saved;
    std::vector<wxWindow*> m_before;
};

// Drags the window's lower right corner with the pointer, as a user does,
// up and left until the window is as small as it goes, from a size with
// room to shrink in.
bool dragToItsSmallest(wxTopLevelWindow* window)
{
    window->SetSize(wxRect(300, 150, 1000, 800));
    if (!waitUntilPlaced(window) || !focusFrame(window))
        return false;
    const wxRect outer = outerRectOnScreen(window);
    // The grip at the right end of the window manager's frame below the window.
    wxPoint at(outer.GetRight() - 3, outer.GetBottom() - 1);
    bool ok = xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}) && xdotool({"mousedown", "1"});
    for (int step = 0; ok && step < 30 && at.x > outer.x + 40 && at.y > outer.y + 40; ++step) {
        at -= wxPoint(std::min(40, at.x - outer.x - 40), std::min(30, at.y - outer.y - 40));
        ok = xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
    }
    ok = xdotool({"mouseup", "1"}) && ok;
    return ok && settle() && outerRectOnScreen(window).height < outer.height;
}

} // namespace

// F1 in a chart opens the manual over the chart, in front with the keys; the
// toolkit says nothing of the manual, nor of any kind of frame dragged by
// its corner to its smallest size.
TEST_F(ManualAndModal, TheManualOpensOverItsWindowAndNoFrameAtItsSmallestMakesTheToolkitComplain)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    StderrKept said;
    auto* home = new QxGatewayFrame();
    home->Show();
    ASSERT_TRUE(waitUntilPlaced(home));
    QxChartFrame* chart = openChart();
    ASSERT_NE(chart, nullptr);
    // Away from the home frame, so that room beside it is no reason to be
    // over it.
    chart->SetSize(wxRect(700, 400, 800, 600));
    ASSERT_TRUE(waitUntilPlaced(chart));

    ASSERT_TRUE(focusFrame(chart, chart->getChartView()));
    ASSERT_TRUE(pressKeys({"F1"}));
    ASSERT_TRUE(pumpUntil([] { return manual() != nullptr; }, 10000)) << "F1 opens the manual";
    ASSERT_TRUE(waitUntilPlaced(manual()));
    EXPECT_TRUE(manualOver(chart)) << "over the chart it was asked from";
    EXPECT_TRUE(pumpUntil([] { return isActiveInFront(manual()); }, 5000)) << "in front, with the keys";
    EXPECT_TRUE(saveScreenShot("manual-over-chart.png"));
    EXPECT_EQ(said.complaints(), std::vector<std::string>{}) << "the manual opens without a complaint";

    // Every kind of frame, and the manual itself, at its smallest.
    QxPointAndFigureView* pnf = QxPointAndFigureView::create(m_scratch.database->getSecurity(m_orcl), chart);
    ASSERT_NE(pnf, nullptr);
    auto* ideas = new QxIdeaFinderReportFrame();
    auto* ideaList = new QxIdeaFinderReportView();
    ideaList->setFrame(ideas);
    ASSERT_EQ(ideaList->create(), 0);
    ideas->setView(ideaList);
    ideas->Show();
    auto* report = new QxSimpleSystemTestReportView(m_orcl, Qx::eDaily, "<html><body>Report</body></html>");
    report->Show();
    const std::vector<std::pair<const char*, wxTopLevelWindow*>> windows = {
        {"manual", manual()},
        {"home", home},
        {"chart", chart},
        {"point-and-figure", pnf->getFrame()},
        {"portfolios", QxPortfolioManagerFrame::showFrame()},
        {"alerts", QxAlertMgrFrame::showFrame()},
        {"idea report", ideas},
        {"test report", report},
    };
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        const size_t before = said.complaints().size();
        EXPECT_TRUE(dragToItsSmallest(window)) << "the window took the drag";
        EXPECT_TRUE(saveScreenShot(std::string("smallest-") + name + ".png", outerRectOnScreen(window)));
        const std::vector<std::string> now = said.complaints();
        EXPECT_EQ(std::vector<std::string>(now.begin() + long(before), now.end()), std::vector<std::string>{});
    }
}

// The tester's dialog over its report: a real click on the Portfolio &
// Watchlist window leaves the dialog above it, in front; its Help opens the
// manual over it, in front of it, and once the manual is closed the dialog
// is still above the window clicked.
TEST_F(ManualAndModal, AModalDialogStaysAboveTheWindowsItBlocksAndItsManualComesOverIt)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    StderrKept said;
    auto* report = new QxSimpleSystemTestReportView(m_orcl, Qx::eDaily, "<html><body>Report</body></html>");
    report->Show();
    ASSERT_TRUE(waitUntilPlaced(report));
    QxPortfolioManagerFrame* portfolios = QxPortfolioManagerFrame::showFrame();
    ASSERT_TRUE(waitUntilPlaced(portfolios));
    // Side by side, so that a click on the portfolios lands on them.
    report->SetSize(wxRect(0, 0, 760, 600));
    portfolios->SetSize(wxRect(800, 0, 760, 600));
    ASSERT_TRUE(waitUntilPlaced(report));
    ASSERT_TRUE(waitUntilPlaced(portfolios));

    bool looked = false;
    ModalScript script(120000);
    script.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* dialog) {
        ASSERT_TRUE(waitUntilPlaced(dialog));
        EXPECT_TRUE(pumpUntil([&] { return isActiveInFront(dialog); }, 5000));
        EXPECT_TRUE(clickAt(portfolios, middle(portfolios)));
        // The window manager has taken the click once it raised the window.
        EXPECT_TRUE(pumpUntil([&] { return standsAbove(portfolios, report); }, 5000));
        EXPECT_TRUE(pumpUntil([&] { return standsAbove(dialog, portfolios) && isActiveInFront(dialog); }, 5000))
            << "the dialog stays above the window clicked, with the keys";
        EXPECT_TRUE(saveScreenShot("modal-above-clicked.png"));

        wxWindow* help = dialog->FindWindow(wxID_HELP);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(clickAt(help, middle(help)));
        ASSERT_TRUE(pumpUntil([] { return manual() != nullptr; }, 10000)) << "Help opens the manual";
        ASSERT_TRUE(waitUntilPlaced(manual()));
        EXPECT_TRUE(manualOver(dialog)) << "over the dialog";
        EXPECT_TRUE(pumpUntil([&] { return isActiveInFront(manual()); }, 5000)) << "in front of it";
        EXPECT_TRUE(saveScreenShot("modal-manual-over-dialog.png"));
        EXPECT_TRUE(closeWithAltF4([] { return manual(); })) << "the manual closes beside the dialog";
        EXPECT_TRUE(pumpUntil([&] { return isActiveInFront(dialog) && standsAbove(dialog, portfolios); }, 5000));
        looked = true;
        ModalScript::press(dialog, wxID_CANCEL);
    });
    ASSERT_TRUE(focusFrame(report));
    ASSERT_TRUE(pressKeys({"ctrl+t"}));
    EXPECT_TRUE(pumpUntil([&] { return looked && script.seen().size() == 1; }, 120000));
    EXPECT_EQ(said.complaints(), std::vector<std::string>{});
}
