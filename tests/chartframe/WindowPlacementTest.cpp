// New windows under a window manager on a desktop whose usable area is
// 1600 x 1000 pixels: every chart and point-and-figure frame opened from a
// chart, and every dialog its keys open, lies wholly within that area,
// opens in front with the keys, and a dialog stands centred on its chart.
#include "app/QxGatewayFrame.h"
#include "app/QxGlobalVars.h"
#include "core/QxIndicatorRegistry.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartExportDlg.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "configdlg/QxIndicatorSelectionDlg.h"
#include "core/platform/QxWindowPlacement.h"
#include "configdlg/QxIndicatorSelectionPanel.h"
#include "securities/QxSecurityListCtrl.h"
#include "securities/QxSymbolSelectionDlg.h"

#include "support/ChartFixtures.h"
#include "support/MarkPattern.h"
#include "support/DialogAnswers.h"
#include "support/DialogsLookedAt.h"
#include "support/FramesTestSupport.h"
#include "support/MemData.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/datectrl.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace TestSupport;

namespace {

// Centred on over, a few pixels either way (the window manager's frame is
// not always even), along each axis where that keeps it within area; where
// it does not, it touches area's edge instead.
bool standsOver(const wxRect& window, const wxRect& over, const wxRect& area)
{
    auto axis = [](int start, int length, int overStart, int overLength, int areaStart, int areaLength, int slack) {
        const int centred = overStart + (overLength - length) / 2;
        if (centred < areaStart)
            return start == areaStart;
        if (centred + length > areaStart + areaLength)
            return start + length == areaStart + areaLength;
        return std::abs(start - centred) <= slack;
    };
    return axis(window.x, window.width, over.x, over.width, area.x, area.width, 8) &&
           axis(window.y, window.height, over.y, over.height, area.y, area.height, 16);
}

using TestSupport::describe;

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        // The size a new user's charts have; point-and-figure frames last
        // left larger than this screen.
        g.chartFrameSize = wxSize(1000, 800);
        g.pnfFrameSize = wxSize(1300, 1150);
        g.isChartFrameMaximized = g.isPnfFrameMaximized = false;
        g.chartFramePerspective.clear();
        m_db = new MemDatabase();
        MemCategory* stocks = m_db->add("Stocks", "");
        MemSecurity::Options walker;
        walker.name = "Walker Mills";
        walker.ticker = "WLK";
        m_security = stocks->add(charttest::makeWalk(700), walker);
        m_app.app().changeDatabase(QxObjectSmartPtr<QxDatabase>(m_db.get()));
    }
    void TearDown() override
    {
        QxSymbolSelectionDlg::destroy();
        EXPECT_TRUE(destroyAndWait(QxIndicatorSelectionDlg::instance()));
        EXPECT_TRUE(destroyWindows([](wxWindow* w) {
            return dynamic_cast<QxChartFrame*>(w) || dynamic_cast<QxPointAndFigureFrame*>(w);
        }));
        m_app.app().changeDatabase(QxObjectSmartPtr<QxDatabase>());
        QxGlobalVars::get() = m_saved;
    }

    // Types a chord into the chart frame that holds the keys, and waits
    // for the new top-level window of kind T it opens, shown.
    template <class T>
    T* opened(const std::string& chord)
    {
        std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        EXPECT_TRUE(pressKeys({chord})) << chord;
        T* found = nullptr;
        pumpUntil(
            [&] {
                for (wxWindow* w : wxTopLevelWindows)
                    if (!before.count(w) && dynamic_cast<T*>(w) && w->IsShownOnScreen())
                        found = dynamic_cast<T*>(w);
                return found != nullptr;
            },
            10000);
        return found;
    }
    // In the selection dialog: the security chosen, then Return.
    void chooseTheSecurity(wxDialog* dialog)
    {
        auto* selection = dynamic_cast<QxSymbolSelectionDlg*>(dialog);
        ASSERT_NE(selection, nullptr) << dialog->GetTitle();
        ASSERT_TRUE(selection->selectCategory(m_security->category()));
        QxSecurityListCtrl* list = selection->securityList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->Select(row, list->securityAt(row) == m_security);
        xdotoolLater({"key", "Return"});
    }
    // A frame just opened: wholly in the usable area, in front with the keys.
    void expectOnTheScreenInFront(wxTopLevelWindow* frame, const char* what)
    {
        ASSERT_NE(frame, nullptr) << what;
        ASSERT_TRUE(waitUntilPlaced(frame)) << what;
        pumpEvents(300); // a window brought forward late would show now
        const wxRect outer = outerRectOnScreen(frame), area = workAreaOfTheScreen();
        EXPECT_TRUE(area.Contains(outer)) << what << " at " << describe(outer) << " in " << describe(area);
        EXPECT_TRUE(pumpUntil([&] { return isActiveInFront(frame) && frame->IsActive(); }, 3000))
            << what << " opens in front and takes the keys";
        EXPECT_TRUE(saveScreenShot(std::string(what) + ".png"));
    }

    framestest::ScopedApplication m_app;
    QxObjectSmartPtr<MemDatabase> m_db;
    MemSecurity* m_security = nullptr;
    QxGlobalVars m_saved;
};

} // namespace

// From a chart: a second and a third chart, a point-and-figure chart, the
// pattern dialogs, a file dialog and the configuration of an indicator
// dropped on the chart, each opened with the keys as a user does.
TEST_F(WindowPlacementTest, NewWindowsLieOnTheScreenInFrontAndDialogsOverTheirChart)
{
    Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    const wxRect area = workAreaOfTheScreen();
    ASSERT_EQ(area.GetSize(), wxSize(1600, 1000));

    QxChartView* view = QxChartView::createChartView(m_security, Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_NE(view, nullptr);
    QxChartFrame* first = view->getFrame();
    expectOnTheScreenInFront(first, "first-chart");
    ASSERT_TRUE(focusFrame(first, view));

    // Two more charts, each from the last one, through the selection dialog.
    std::vector<wxString> selectionTitles;
    QxChartFrame* chart = first;
    for (const char* name : {"second-chart", "third-chart"}) {
        DialogsLookedAt dialogs([this](wxDialog* d) { chooseTheSecurity(d); });
        QxChartFrame* next = opened<QxChartFrame>("ctrl+n");
        ASSERT_EQ(dialogs.seen.size(), 1u);
        const DialogsLookedAt::Seen& selection = dialogs.seen.front();
        EXPECT_TRUE(area.Contains(selection.outer)) << describe(selection.outer);
        EXPECT_TRUE(standsOver(selection.outer, outerRectOnScreen(chart), area))
            << describe(selection.outer) << " over " << describe(outerRectOnScreen(chart));
        EXPECT_TRUE(selection.active);
        expectOnTheScreenInFront(next, name);
        EXPECT_EQ(outerRectOnScreen(next).GetTopLeft(), outerRectOnScreen(chart).GetTopLeft() + wxPoint(32, 32))
            << name << " stands a title bar down and right of the chart it came from, at "
            << describe(outerRectOnScreen(next)) << ", that chart at " << describe(outerRectOnScreen(chart));
        chart = next;
    }
    QxChartView* chartView = chart->getChartView();
    ASSERT_TRUE(focusFrame(chart, chartView));
    {
        DialogsLookedAt dialogs([this](wxDialog* d) { chooseTheSecurity(d); });
        QxPointAndFigureFrame* pnf = opened<QxPointAndFigureFrame>("ctrl+shift+n");
        expectOnTheScreenInFront(pnf, "point-and-figure");
        EXPECT_EQ(outerRectOnScreen(pnf).height, area.height) << "shrunk to the screen";
    }

    // Dialogs over the chart they come from, closed with Escape.
    ASSERT_TRUE(focusFrame(chart, chartView));
    const wxRect over = outerRectOnScreen(chart);
    {
        DialogsLookedAt dialogs([](wxDialog*) { xdotoolLater({"key", "Escape"}); });
        for (const char* chord : {"ctrl+shift+1", "ctrl+shift+2", "ctrl+shift+3", "ctrl+shift+9", "ctrl+4", "ctrl+2",
                                  "ctrl+k"}) {
            const size_t before = dialogs.seen.size();
            ASSERT_TRUE(pressKeys({chord}));
            ASSERT_TRUE(waitForInput());
            ASSERT_TRUE(pumpUntil([&] { return dialogs.seen.size() > before; }, 10000)) << chord;
            ASSERT_TRUE(focusFrame(chart, chartView));
        }
        for (const DialogsLookedAt::Seen& seen : dialogs.seen) {
            SCOPED_TRACE(seen.title.utf8_string() + " at " + describe(seen.outer));
            EXPECT_TRUE(area.Contains(seen.outer)) << "on the screen";
            EXPECT_TRUE(seen.active) << "holds the keys";
            EXPECT_TRUE(standsOver(seen.outer, over, area)) << "over " << describe(over);
        }
    }

    // An indicator dragged out of the selection dialog and dropped on the
    // chart is configured in a dialog over the chart.
    {
        const wxRect target = chartView->GetScreenRect();
        DialogsLookedAt dialogs([&target](wxDialog* d) {
            if (auto* selection = dynamic_cast<QxIndicatorSelectionDlg*>(d)) {
                wxListCtrl* list = selection->page(0)->list();
                list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                wxRect row;
                list->GetItemRect(0, row);
                const wxPoint from = list->ClientToScreen(row.GetPosition() + wxPoint(20, row.height / 2));
                const wxPoint to(target.x + target.width / 2, target.y + target.height / 2);
                // The list takes a few moves with the button held for a drag.
                std::vector<std::string> drag{"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown",
                                              "1"};
                for (int step = 0; step < 8; ++step)
                    drag.insert(drag.end(), {"mousemove_relative", "--", "6", "4", "sleep", "0.05"});
                drag.insert(drag.end(), {"sleep", "0.5", "mousemove", std::to_string(to.x), std::to_string(to.y), "sleep",
                                         "0.3", "mouseup", "1"});
                xdotoolLater(drag);
            } else {
                xdotoolLater({"key", "Escape"});
            }
        });
        ASSERT_TRUE(pressKeys({"ctrl+1"}));
        ASSERT_TRUE(pumpUntil([&] { return dialogs.seen.size() >= 2; }, 15000)) << "the configuration opened";
        ASSERT_TRUE(waitForInput());
        const DialogsLookedAt::Seen& configuration = dialogs.seen.back();
        SCOPED_TRACE(configuration.title.utf8_string() + " at " + describe(configuration.outer));
        EXPECT_TRUE(area.Contains(configuration.outer));
        EXPECT_TRUE(standsOver(configuration.outer, over, area)) << "over " << describe(over);
        EXPECT_TRUE(standsOver(dialogs.seen.front().outer, over, area)) << "the selection dialog too";
    }
}

namespace {

// The toolkit's tooltip windows on the screen now.
int tooltipsShown()
{
    using List = void* (*)();
    using Next = void* (*)(void*);
    using Visible = int (*)(void*);
    using TypeName = const char* (*)(unsigned long);
    static const auto toplevels = reinterpret_cast<List>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    static const auto visible = reinterpret_cast<Visible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    static const auto typeName = reinterpret_cast<TypeName>(dlsym(RTLD_DEFAULT, "g_type_name"));
    static const auto freeList = reinterpret_cast<Next>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!toplevels || !visible || !typeName || !freeList)
        return -1;
    struct Link {
        void* data;
        Link* next;
        Link* prev;
    };
    auto* list = static_cast<Link*>(toplevels());
    int shown = 0;
    for (Link* l = list; l; l = l->next) {
        // A GObject's first field points at its class, whose first is its type.
        const unsigned long type = **static_cast<unsigned long**>(l->data);
        if (visible(l->data) && std::string(typeName(type)) == "GtkTooltipWindow")
            ++shown;
    }
    freeList(list);
    return shown;
}

} // namespace

// Open Saved Chart from a chart with a pattern's tooltip showing: a file it
// cannot open is told in a box centred on that chart, and the tooltip has
// gone before the box shows, so nothing covers its text.
TEST_F(WindowPlacementTest, OpenSavedChartTellsWhyOverItsChartWithNoTooltipLeft)
{
    Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    const wxRect area = workAreaOfTheScreen();
    // The program's home frame first, as at a start.
    auto* home = new QxGatewayFrame();
    ASSERT_TRUE(waitUntilPlaced(home));
    QxChartView* view = QxChartView::createChartView(m_security, Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_NE(view, nullptr);
    QxChartFrame* frame = view->getFrame();
    expectOnTheScreenInFront(frame, "chart-with-a-mark");
    const wxString dir = wxString::FromUTF8(makeTempDir("open-saved-chart"));
    const wxString saved = dir + "/walker.trdc";
    {
        DialogAnswers answers;
        answers.files([&](wxFileDialog&) { return saved; });
        ASSERT_TRUE(frame->saveChartAs());
    }
    // The chart's window holds its file: another copy of it is what is opened.
    const wxString elsewhere = dir + "/walker-copy.trdc";
    ASSERT_TRUE(wxCopyFile(saved, elsewhere));
    const wxString corrupt = dir + "/corrupt.trdc";
    {
        wxFile file(corrupt, wxFile::write);
        ASSERT_TRUE(file.Write("not a chart"));
    }
    const unsigned bar = view->getLastVisibleBar() - 30;
    view->getChartist()->getChart()->getMainZone()->addPattern(new charttest::MarkPattern(bar, "A mark"));
    view->refreshChart();
    settle();
    // Another database, without the category the saved chart names.
    QxObjectSmartPtr<MemDatabase> other(new MemDatabase());
    other->add("Funds", "");

    const struct {
        const char* what;
        wxString path;
        wxString told;
        bool otherDatabase;
        bool typed; // into the toolkit's file dialog, else answered without it
    } cases[] = {
        {"corrupt", corrupt,
         "Could not open because file supplied appears to be corrupt.\nIt is no chart file, or a damaged one: its "
         "archive could not be read.",
         false, true},
        {"category-gone", elsewhere, "Category Stocks could not be found.", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherDatabase)
            m_app.app().changeDatabase(QxObjectSmartPtr<QxDatabase>(other.get()));
        ASSERT_TRUE(focusFrame(frame, view));
        // The pointer rests on the marked bar until the tooltip shows.
        const wxPoint at(view->getXMap(0).map(double(bar)), view->getZoneInnerRect(0).y + 60);
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
            shown = moveMouseTo(view, at + wxPoint(20, 0)) && moveMouseTo(view, at) &&
                    pumpUntil([&] { return tooltipsShown() > 0; }, 5000);
        ASSERT_TRUE(shown) << "the tooltip shows";
        EXPECT_TRUE(saveScreenShot(std::string("open-saved-chart-tooltip-") + c.what + ".png"));

        // The box is answered with Return.
        DialogAnswers answers(DialogAnswers::kShowBoxes, DialogAnswers::Others::Show);
        if (!c.typed)
            answers.files([&](wxFileDialog&) { return c.path; });
        int tooltipsWithTheBox = -1;
        DialogsLookedAt dialogs([&](wxDialog* d) {
            if (auto* files = dynamic_cast<wxFileDialog*>(d)) {
                EXPECT_TRUE(chooseFileInFileDialog(files, c.path.utf8_string(), c.what));
                return;
            }
            tooltipsWithTheBox = tooltipsShown();
            xdotoolLater({"key", "Return"});
        });
        ASSERT_TRUE(pressKeys({"ctrl+o"}));
        const size_t dialogsShown = c.typed ? 2 : 1;
        ASSERT_TRUE(pumpUntil([&] { return dialogs.seen.size() == dialogsShown; }, 20000));
        ASSERT_TRUE(waitForInput());
        EXPECT_EQ(answers.messages(), std::vector<wxString>{c.told});
        // The toolkit centres a box on its parent's inside, below the
        // title bar.
        const wxRect box = dialogs.seen.back().outer, over = outerRectOnScreen(frame);
        const wxRect centred = qxCentredOn(box.GetSize(), over, area);
        EXPECT_LE(std::abs(box.x - centred.x), 8) << describe(box) << " over " << describe(over);
        EXPECT_LE(std::abs(box.y - centred.y), 32) << describe(box) << " over " << describe(over);
        EXPECT_TRUE(dialogs.seen.back().active) << "the box holds the keys";
        EXPECT_EQ(tooltipsWithTheBox, 0) << "no tooltip over the box";
    }
    m_app.app().changeDatabase(QxObjectSmartPtr<QxDatabase>(m_db.get()));
    EXPECT_TRUE(destroyAndWait(home));
}

// The export dialog over a chart the user dragged elsewhere: it shrinks
// around a picture of a week of bars and grows back for a year's, and
// through both it stays centred on its chart, not on its left edge.
TEST_F(WindowPlacementTest, TheExportDialogStaysCentredOnItsChartAsItShrinksAndGrowsBack)
{
    Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    const wxRect area = workAreaOfTheScreen();
    QxChartView* view = QxChartView::createChartView(m_security, Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_NE(view, nullptr);
    QxChartFrame* frame = view->getFrame();
    expectOnTheScreenInFront(frame, "chart-to-export");
    // Moved by its title bar, as a user does.
    const wxRect before = outerRectOnScreen(frame);
    const wxPoint grip = before.GetTopLeft() + wxPoint(before.width / 2, 8);
    auto text = [](int v) { return std::to_string(v); };
    ASSERT_TRUE(xdotool({"mousemove", text(grip.x), text(grip.y), "sleep", "0.1", "mousedown", "1", "sleep", "0.1",
                         "mousemove", text(grip.x + 150), text(grip.y + 50), "sleep", "0.1", "mousemove",
                         text(grip.x + 300), text(grip.y + 100), "sleep", "0.2", "mouseup", "1", "sleep", "0.2"}));
    ASSERT_TRUE(waitUntilPlaced(frame));
    const wxRect chart = outerRectOnScreen(frame);
    ASSERT_EQ(chart.GetTopLeft(), before.GetTopLeft() + wxPoint(300, 100)) << describe(chart);
    ASSERT_TRUE(focusFrame(frame, view));

    // The dialog's rectangle once the window manager has it and it has held
    // still for a moment.
    auto settled = [](wxTopLevelWindow* window) {
        wxStopWatch watch;
        wxRect last = outerRectOnScreen(window);
        long since = 0;
        pumpUntil(
            [&] {
                const wxRect now = outerRectOnScreen(window);
                if (now != last) {
                    last = now;
                    since = watch.Time();
                }
                return watch.Time() - since >= 300;
            },
            5000);
        return last;
    };
    struct Shown {
        const char* what;
        wxRect outer;
    };
    std::vector<Shown> shown;
    DialogsLookedAt dialogs([&](wxDialog* d) {
        auto* dialog = dynamic_cast<QxChartExportDlg*>(d);
        if (!dialog) {
            xdotoolLater({"key", "Escape"});
            return;
        }
        shown.push_back({"a year, as opened", settled(dialog)});
        const wxDateTime end = dialog->endPicker()->GetValue();
        const struct {
            const char* what;
            wxDateSpan span;
        } ranges[] = {
            {"a week", wxDateSpan::Days(10)}, {"a year", wxDateSpan::Years(1)}, {"a week again", wxDateSpan::Days(10)}};
        for (const auto& range : ranges) {
            dialog->startPicker()->SetValue(end - range.span);
            dialog->renderPreview();
            shown.push_back({range.what, settled(dialog)});
            std::string shot = std::string("export-centred-") + range.what + ".png";
            std::replace(shot.begin(), shot.end(), ' ', '-');
            EXPECT_TRUE(saveScreenShot(shot));
        }
        xdotoolLater({"key", "Escape"});
    });
    ASSERT_TRUE(pressKeys({"F8"}));
    ASSERT_TRUE(pumpUntil([&] { return dialogs.seen.size() == 1; }, 20000));
    ASSERT_TRUE(waitForInput());
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_LT(shown[1].outer.width, shown[0].outer.width - 40) << "shrunk around a week of bars";
    EXPECT_EQ(shown[2].outer.GetSize(), shown[0].outer.GetSize()) << "grown back for a year";
    for (const Shown& s : shown)
        EXPECT_TRUE(standsOver(s.outer, chart, area))
            << s.what << ": the dialog at " << describe(s.outer) << " over the chart at " << describe(chart);
}
