// A user's work on new charts under a window manager, with real keys and
// clicks: a Fibonacci retracement drawn by press, drag and release waits
// dashed for its third click with the status bar saying so, then the new
// chart is asked about before Alt+F4 takes it (Cancel keeps it, Yes saves
// it with the retracement); two new charts with indicators are asked about
// once by Ctrl+Q, which Cancel keeps running and No ends. A chart file is
// open in one window at most, Open Saved Chart of it from any window brings
// that window to the front with the keys, and the exit question tells
// charts of one security apart.
#include "app/QxGatewayFrame.h"
#include "app/QxGlobalVars.h"
#include "core/QxIndicatorRegistry.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxAnnot.h"
#include "chartview/QxChartAnnotHandler.h"
#include "chartview/QxChartView.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "chartview/QxPointAndFigureView.h"
#include "core/platform/QxWindowPlacement.h"
#include "support/ChartFixtures.h"
#include "support/CompositeChart.h"
#include "support/DialogsLookedAt.h"
#include "support/Fixtures.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/ScratchDatabase.h"
#include "support/SecurityChoice.h"
#include "support/WindowShot.h"

#include "ChartFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filedlg.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace TestSupport;

namespace {

using cframetest::liveChartFrames;

class UsersWorkPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = wxSize(1000, 680);
        g.isChartFrameMaximized = false;
        g.chartFramePerspective.clear();
        m_scratch.open("users-work");
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        m_orcl = m_scratch.add("ORCL", "Oracle Corporation", fixtureHistory("orcl-1995-2014.csv", 400).get());
        m_nvda = m_scratch.add("NVDA", "NVIDIA Corporation", fixtureHistory("nvda-1999-2014.csv", 400).get());
        m_yhoo = m_scratch.add("YHOO", "Yahoo! Inc.", fixtureHistory("yhoo-1996-2014.csv", 400).get());
        ASSERT_TRUE(m_orcl && m_nvda && m_yhoo);
        m_scratch.publish();
        m_dir = wxString::FromUTF8(makeTempDir("users-work-charts"));
    }
    void TearDown() override
    {
        EXPECT_TRUE(destroyWindows([](wxWindow* w) {
            return dynamic_cast<QxChartFrame*>(w) != nullptr || dynamic_cast<QxPointAndFigureFrame*>(w) != nullptr ||
                   w == QxGatewayFrame::instance();
        }));
        QxSymbolSelectionDlg::destroy();
        m_scratch.close();
        QxGlobalVars::get() = m_saved;
    }

    // New Chart typed in the home frame, the security chosen in its dialog:
    // the new chart's frame, placed by the window manager, with the keys.
    QxChartFrame* newChart(unsigned securityId)
    {
        const std::set<QxChartFrame*> before = liveChartFrames();
        {
            SecurityChoice choice(m_scratch.database.get(), securityId);
            EXPECT_TRUE(focusFrame(QxGatewayFrame::instance()));
            EXPECT_TRUE(pressKeys({"ctrl+n"}));
            EXPECT_TRUE(pumpUntil([&] { return choice.chosen() != 0 && liveChartFrames().size() > before.size(); },
                                  10000));
        }
        for (QxChartFrame* f : liveChartFrames())
            if (!before.count(f)) {
                EXPECT_TRUE(waitUntilPlaced(f));
                EXPECT_TRUE(focusFrame(f, f->getChartView()));
                return f;
            }
        return nullptr;
    }
    // A key chord into the frame, pressed again (up to three times) when the
    // window manager let it go by, until a question was asked.
    static bool askedAfter(QxChartFrame* frame, const std::string& chord, const MessageBoxes& boxes)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (focusFrame(frame, frame->getChartView()) && pressKeys({chord}) &&
                pumpUntil([&] { return !boxes.texts().empty(); }, 5000))
                return true;
        }
        return false;
    }
    // A device point at fractions of the main zone's plotting area.
    static wxPoint at(QxChartView* view, double u, double v)
    {
        const wxRect plot = view->getZoneInnerRect(0);
        return wxPoint(plot.x + int(u * plot.width), plot.y + int(v * plot.height) - view->vertPos());
    }
    static std::string coord(int c) { return std::to_string(c); }
    // Runs the program's main loop until the program ends it; false when it
    // had not by the deadline. Past it the loops running then are left, the
    // dialogs up first (each with Cancel), again every half second until the
    // main loop itself is: a dialog the deadline found would otherwise hold
    // the test forever.
    bool runMainLoopUntilTheProgramEnds(int deadlineMs)
    {
        bool timedOut = false;
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!timedOut) {
                timedOut = true;
                guard.Start(500);
            }
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            m_scratch.scoped->app().ExitMainLoop();
        });
        guard.StartOnce(deadlineMs);
        m_scratch.scoped->app().MainLoop();
        guard.Stop();
        return !timedOut;
    }

    ScratchDatabase m_scratch;
    unsigned m_orcl = 0, m_nvda = 0, m_yhoo = 0;
    wxString m_dir;

private:
    QxGlobalVars m_saved;
};

} // namespace

TEST_F(UsersWorkPath, NewChartsAndAWaitingRetracementAreNotLostByAltF4OrCtrlQ)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    auto* home = new QxGatewayFrame();
    home->Show();
    ASSERT_TRUE(waitUntilPlaced(home));

    // New Chart of ORCL; the retracement tool, pressed, dragged and released.
    QxChartFrame* orcl = newChart(m_orcl);
    ASSERT_NE(orcl, nullptr);
    QxChartView* view = orcl->getChartView();
    QxAnnotToolBar* tools = orcl->annotationToolbar();
    const wxRect tool = tools->GetToolRect(31014);
    ASSERT_FALSE(tool.IsEmpty());
    ASSERT_TRUE(clickAt(tools, wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2)));
    ASSERT_EQ(view->getAnnotTool(), 31014);
    const wxPoint from = view->ClientToScreen(at(view, 0.3, 0.8)), to = view->ClientToScreen(at(view, 0.5, 0.2));
    const wxPoint middle = (from + to) / 2;
    ASSERT_TRUE(xdotool({"mousemove", coord(from.x), coord(from.y), "sleep", "0.1", "mousedown", "1", "sleep", "0.1",
                         "mousemove", coord(middle.x), coord(middle.y), "sleep", "0.1", "mousemove", coord(to.x),
                         coord(to.y), "sleep", "0.1", "mouseup", "1"}));
    settle();
    QxChartAnnotHandler& handler = view->annotHandler();
    wxStatusBar* status = orcl->GetStatusBar();
    const wxString next = "Click where the level lines end, right of the move. Escape cancels.";
    EXPECT_EQ(handler.getState(), QxChartAnnotHandler::eCreating) << "the third point is to come";
    ASSERT_NE(view->getActiveAnnot(), nullptr);
    EXPECT_TRUE(view->getActiveAnnot()->isUnfinished()) << "drawn dashed";
    EXPECT_EQ(status->GetStatusText(0), next);
    const wxPoint end = at(view, 0.8, 0.5);
    ASSERT_TRUE(moveMouseTo(view, end));
    EXPECT_EQ(status->GetStatusText(0), next) << "the pointer's values do not take its place";
    EXPECT_TRUE(saveWindowShot(orcl, "users-work-retracement-waiting.png"));
    ASSERT_TRUE(clickAt(view, end));
    const auto& annots = view->getAnnots(0);
    ASSERT_NE(annots, nullptr);
    ASSERT_EQ(annots->size(), 1u) << "stored by the third click";
    QxObjectSmartPtr<QxAnnot> retracement((*annots)[0]);
    EXPECT_FALSE(retracement->isUnfinished());
    EXPECT_NE(status->GetStatusText(0), next);
    EXPECT_TRUE(saveWindowShot(orcl, "users-work-retracement-drawn.png"));

    // Alt+F4 asks: Cancel keeps the chart, Yes saves it where the user says.
    const wxString question = "The chart of Oracle Corporation has never been saved.\nSave the new chart?";
    {
        MessageBoxes cancel(wxID_CANCEL);
        ASSERT_TRUE(askedAfter(orcl, "alt+F4", cancel));
        EXPECT_EQ(cancel.texts()[0], question);
    }
    settle();
    ASSERT_TRUE(liveChartFrames().count(orcl)) << "Cancel keeps the chart";
    const wxString file = m_dir + "/orcl.trdc";
    std::vector<wxString> proposed;
    {
        MessageBoxes yes(wxID_YES);
        yes.files([&](wxFileDialog& dialog) {
            proposed.push_back(dialog.GetFilename());
            return file;
        });
        ASSERT_TRUE(closeWithAltF4([&]() -> wxTopLevelWindow* { return liveChartFrames().count(orcl) ? orcl : nullptr; }));
        EXPECT_EQ(yes.texts(), std::vector<wxString>{question});
    }
    EXPECT_EQ(proposed, std::vector<wxString>{"ORCL.trdc"});
    ASSERT_TRUE(wxFileExists(file));
    // Opened again, the retracement is there, all three points placed.
    const std::set<QxChartFrame*> before = liveChartFrames();
    {
        DialogAnswers chosen;
        chosen.files([&](wxFileDialog&) { return file; });
        QxChartFrame::openChartFile();
    }
    QxChartFrame* reopened = nullptr;
    for (QxChartFrame* f : liveChartFrames())
        if (!before.count(f))
            reopened = f;
    ASSERT_NE(reopened, nullptr);
    const auto& back = reopened->getChartView()->getChartist()->getChart()->getMainZone()->getAnnots(Qx::eDaily);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->getName(), "QxFibonacciRetracement");
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(back[0]->getPoint(i).x, std::trunc(retracement->getPoint(i).x)) << "point " << i;
    ASSERT_TRUE(destroyAndWait(reopened));

    // Two new charts with indicators; Ctrl+Q asks once about both.
    QxChartFrame* nvda = newChart(m_nvda);
    QxChartFrame* yhoo = newChart(m_yhoo);
    ASSERT_TRUE(nvda && yhoo);
    for (QxChartFrame* f : {nvda, yhoo}) {
        for (const char* name : {"RSI", "MACD"})
            ASSERT_EQ(f->getChartView()->getChartist()->addIndicator(charttest::catalogueIndicator(name).get()),
                      eNoError);
        f->getChartView()->refreshChart();
    }
    EXPECT_TRUE(saveWindowShot(yhoo, "users-work-new-chart-with-indicators.png"));
    const wxString both = "2 windows have changes that are not saved:\n\n"
                          "    Chart NVIDIA Corporation (never saved)\n"
                          "    Chart Yahoo! Inc. (never saved)\n\nSave them?";
    {
        // Without a main loop to leave, an exit here would end the test.
        MessageBoxes cancel(wxID_CANCEL);
        ASSERT_TRUE(askedAfter(yhoo, "ctrl+q", cancel));
        settle();
        EXPECT_EQ(cancel.texts(), std::vector<wxString>{both});
    }
    EXPECT_EQ(liveChartFrames(), (std::set<QxChartFrame*>{nvda, yhoo}));

    // No: the program ends, its main loop left.
    MessageBoxes no(wxID_NO);
    m_scratch.scoped->app().CallAfter([&] { EXPECT_TRUE(askedAfter(yhoo, "ctrl+q", no)); });
    // A deadline only: the program ends as soon as it is through, which
    // takes a sanitizer build beside other busy programs a while.
    EXPECT_TRUE(runMainLoopUntilTheProgramEnds(120000)) << "Ctrl+Q answered No ends the program";
    EXPECT_EQ(no.texts(), std::vector<wxString>{both});
}

// Ctrl+Q with two new charts changed and a point-and-figure chart drawn on,
// the last chart in front: one question lists all three; Yes opens each
// chart's save dialog in front, over that chart, naming it, the file typed
// there as a user does; the drawings of the point-and-figure chart, which
// cannot be saved, are not asked about again, and the program ends.
TEST_F(UsersWorkPath, CtrlQSavesEachChangedChartInADialogOverItNamingIt)
{
    Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    const wxRect area = workAreaOfTheScreen();
    auto* home = new QxGatewayFrame();
    home->Show();
    ASSERT_TRUE(waitUntilPlaced(home));

    // ORCL with a trend line drawn by two clicks; YHOO, in front, with RSI.
    QxChartFrame* orcl = newChart(m_orcl);
    ASSERT_NE(orcl, nullptr);
    QxChartView* orclView = orcl->getChartView();
    // The tool clicked once the frame is laid out and takes clicks (again
    // when a loaded machine let the first click go by).
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        settle();
        const wxRect tool = orcl->annotationToolbar()->GetToolRect(31000);
        chosen = clickAt(orcl->annotationToolbar(), wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2)) &&
                 pumpUntil([&] { return orclView->getAnnotTool() == 31000; }, 3000);
    }
    ASSERT_TRUE(chosen) << "the trend line tool is chosen";
    ASSERT_TRUE(clickAt(orclView, at(orclView, 0.3, 0.7)));
    ASSERT_TRUE(clickAt(orclView, at(orclView, 0.7, 0.3)));
    ASSERT_TRUE(pumpUntil([&] { return orclView->getAnnots(0)->size() == 1; }, 5000)) << "the line is drawn";
    // A point-and-figure chart of NVDA with a line on it.
    QxPointAndFigureFrame* pnf = nullptr;
    {
        SecurityChoice choice(m_scratch.database.get(), m_nvda);
        ASSERT_TRUE(focusFrame(home));
        ASSERT_TRUE(pressKeys({"ctrl+shift+n"}));
        ASSERT_TRUE(pumpUntil(
            [&] {
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* f = dynamic_cast<QxPointAndFigureFrame*>(w); f && f->IsShownOnScreen())
                        pnf = f;
                return pnf != nullptr;
            },
            10000));
    }
    ASSERT_TRUE(waitUntilPlaced(pnf));
    auto* line = new QxLineAnnot(QxLineAnnot::eTrendLine);
    line->setPoint(0, QxPoint{1, 1});
    line->setPoint(1, QxPoint{5, 5});
    pnf->getView()->addAnnot(0, line);
    QxChartFrame* yhoo = newChart(m_yhoo);
    ASSERT_NE(yhoo, nullptr);
    ASSERT_EQ(yhoo->getChartView()->getChartist()->addIndicator(charttest::catalogueIndicator("RSI").get()), eNoError);
    yhoo->getChartView()->refreshChart();
    ASSERT_TRUE(focusFrame(yhoo, yhoo->getChartView()));

    // The question, then each save dialog, as they come; the files typed.
    const wxString orclFile = m_dir + "/oracle.trdc", yhooFile = m_dir + "/yahoo.trdc";
    DialogAnswers shown(DialogAnswers::kShowBoxes, DialogAnswers::Others::Show);
    std::vector<wxRect> overWhat;
    std::vector<bool> inFront;
    DialogsLookedAt dialogs(
        [&](wxDialog* d) {
            auto* files = dynamic_cast<wxFileDialog*>(d);
            if (!files) {
                overWhat.push_back(outerRectOnScreen(yhoo));
                inFront.push_back(pumpUntil([d] { return isActiveInFront(d); }, 5000));
                xdotoolLater({"key", "Return"}); // Yes, the default
                return;
            }
            const bool first = overWhat.size() == 1;
            overWhat.push_back(outerRectOnScreen(first ? orcl : yhoo));
            // In front with the keys, the window manager given its moment.
            inFront.push_back(pumpUntil([d] { return isActiveInFront(d); }, 5000));
            // The name field holds the proposed name: typed over.
            EXPECT_TRUE(chooseFileInFileDialog(files, (first ? orclFile : yhooFile).utf8_string(),
                                               first ? "oracle" : "yahoo"));
        },
        "exit-");
    m_scratch.scoped->app().CallAfter([&] { EXPECT_TRUE(pressKeys({"ctrl+q"})); });
    // A deadline only, for the question and both save dialogs, each looked
    // at once the window manager has placed it and typed into as a user
    // does: on a loaded machine a sanitizer build takes its time.
    const bool ended = runMainLoopUntilTheProgramEnds(180000);
    ASSERT_TRUE(waitForInput());
    EXPECT_TRUE(ended) << "the program ended";

    EXPECT_EQ(shown.messages(),
              std::vector<wxString>{"3 windows have changes that are not saved:\n\n"
                                    "    Chart Oracle Corporation (never saved)\n"
                                    "    Point-and-figure chart NVIDIA Corporation (1 annotation, which cannot be saved)\n"
                                    "    Chart Yahoo! Inc. (never saved)\n\nSave them?"});
    ASSERT_EQ(dialogs.seen.size(), 3u);
    ASSERT_EQ(overWhat.size(), 3u);
    ASSERT_EQ(inFront.size(), 3u);
    EXPECT_EQ(dialogs.seen[1].message, "Save the chart of Oracle Corporation as");
    EXPECT_EQ(dialogs.seen[2].message, "Save the chart of Yahoo! Inc. as");
    for (size_t i = 0; i < dialogs.seen.size(); ++i) {
        SCOPED_TRACE(dialogs.seen[i].message.utf8_string());
        const wxRect& dialog = dialogs.seen[i].outer;
        const wxRect centred = qxCentredOn(dialog.GetSize(), overWhat[i], area);
        EXPECT_TRUE(inFront[i]) << "in front, with the keys";
        EXPECT_LE(std::abs(dialog.x - centred.x), 8) << "over its chart";
        EXPECT_LE(std::abs(dialog.y - centred.y), 32) << "over its chart";
    }
    EXPECT_TRUE(wxFileExists(orclFile));
    EXPECT_TRUE(wxFileExists(yhooFile));
}

// One chart file is open in one window at most. YHOO's chart saved by
// Ctrl+S as comp.trdc; Open Saved Chart of that file (Ctrl+O in the home
// window) brings that chart to the front and opens no second one. A second
// new chart of YHOO saved as comp.trdc (Ctrl+Shift+S) is refused by a
// message over it naming the window that holds the file, which keeps what
// it held. With the saved chart changed and a third chart of YHOO, Ctrl+Q
// names each of the three so that they can be told apart.
TEST_F(UsersWorkPath, AChartFileIsOpenInOneWindowAndEachChartIsNamedAtExit)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    auto* home = new QxGatewayFrame();
    home->Show();
    ASSERT_TRUE(waitUntilPlaced(home));
    const wxString file = m_dir + "/comp.trdc";
    auto fileText = [&file] {
        std::ifstream in(file.utf8_string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    QxChartFrame* saved = newChart(m_yhoo);
    ASSERT_NE(saved, nullptr);
    {
        MessageBoxes boxes;
        boxes.files([&](wxFileDialog&) { return file; });
        ASSERT_TRUE(focusFrame(saved, saved->getChartView()));
        ASSERT_TRUE(pressKeys({"ctrl+s"}));
        ASSERT_TRUE(pumpUntil([&] { return saved->chartFile() == file; }, 10000));
    }
    const std::string written = fileText();
    ASSERT_FALSE(written.empty());

    // Open Saved Chart of the same file, from the home window.
    ASSERT_TRUE(focusFrame(home));
    int asked = 0;
    {
        MessageBoxes boxes;
        boxes.files([&](wxFileDialog&) {
            ++asked;
            return file;
        });
        ASSERT_TRUE(pressKeys({"ctrl+o"}));
        ASSERT_TRUE(pumpUntil([&] { return asked == 1; }, 10000));
        settle();
        EXPECT_TRUE(boxes.texts().empty());
    }
    EXPECT_EQ(liveChartFrames(), std::set<QxChartFrame*>{saved}) << "no second window of the file";
    EXPECT_TRUE(pumpUntil([&] { return isActiveInFront(saved); }, 5000)) << "its window is brought to the front";

    // A second chart of YHOO, with an indicator, saved as the same file.
    QxChartFrame* second = newChart(m_yhoo);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getChartView()->getChartist()->addIndicator(charttest::catalogueIndicator("RSI").get()),
              eNoError);
    second->getChartView()->refreshChart();
    const wxString refusal = "\"comp.trdc\" is open in another window: Chart Yahoo! Inc. (comp.trdc).\n"
                             "This chart is not saved there. Save it under another name, or close that window first.";
    {
        DialogAnswers shown(DialogAnswers::kShowBoxes, DialogAnswers::Others::Show);
        // The file of the first window, then, with the dialog back after
        // the refusal, Cancel.
        int offered = 0;
        shown.files([&](wxFileDialog&) { return ++offered == 1 ? file : wxString(); });
        std::vector<bool> overSecond;
        DialogsLookedAt dialogs(
            [&](wxDialog* d) {
                overSecond.push_back(outerRectOnScreen(d).Intersects(outerRectOnScreen(second)) &&
                                     pumpUntil([d] { return isActiveInFront(d); }, 5000));
                xdotoolLater({"key", "Return"});
            },
            "one-file-");
        ASSERT_TRUE(focusFrame(second, second->getChartView()));
        ASSERT_TRUE(pressKeys({"ctrl+shift+s"}));
        ASSERT_TRUE(pumpUntil([&] { return !overSecond.empty(); }, 10000))
            << "Save As onto the file of another window is refused";
        settle();
        EXPECT_EQ(shown.messages(), std::vector<wxString>{refusal});
        EXPECT_EQ(overSecond, std::vector<bool>{true}) << "the message stands over the chart it is about, in front";
        EXPECT_EQ(offered, 2) << "the dialog comes back for another name";
    }
    EXPECT_EQ(fileText(), written) << "the file keeps the first window's chart";
    EXPECT_TRUE(second->chartFile().empty());
    EXPECT_TRUE(second->hasUnsavedChanges());

    // The saved chart changed, a third chart of YHOO: Ctrl+Q names each.
    ASSERT_EQ(saved->getChartView()->getChartist()->addIndicator(charttest::catalogueIndicator("MACD").get()),
              eNoError);
    saved->getChartView()->refreshChart();
    QxChartFrame* third = newChart(m_yhoo);
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(third->getChartView()->getChartist()->addIndicator(charttest::catalogueIndicator("MACD").get()),
              eNoError);
    third->getChartView()->refreshChart();
    EXPECT_TRUE(saveWindowShot(third, "one-file-third-chart.png"));
    MessageBoxes cancel(wxID_CANCEL);
    ASSERT_TRUE(askedAfter(third, "ctrl+q", cancel));
    settle();
    EXPECT_EQ(cancel.texts(), std::vector<wxString>{"3 windows have changes that are not saved:\n\n"
                                                    "    Chart Yahoo! Inc. (comp.trdc)\n"
                                                    "    Chart Yahoo! Inc. (new chart 1, never saved)\n"
                                                    "    Chart Yahoo! Inc. (new chart 2, never saved)\n\n"
                                                    "Save them?"});
    EXPECT_EQ(liveChartFrames(), (std::set<QxChartFrame*>{saved, second, third})) << "Cancel keeps them all";
    EXPECT_EQ(fileText(), written);
}

// Open Saved Chart of a file another chart holds, asked from a chart through
// the real Open dialog: no second window, and the chart holding the file
// comes to the front and keeps the keys, rather than the chart the command
// came from taking them back when the dialog goes.
TEST_F(UsersWorkPath, OpenSavedChartOfAFileOpenInAnotherChartBringsThatChartToTheFront)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    auto* home = new QxGatewayFrame();
    home->Show();
    ASSERT_TRUE(waitUntilPlaced(home));
    const wxString file = m_dir + "/held.trdc";

    QxChartFrame* holder = newChart(m_orcl);
    ASSERT_NE(holder, nullptr);
    {
        MessageBoxes boxes;
        boxes.files([&](wxFileDialog&) { return file; });
        ASSERT_TRUE(focusFrame(holder, holder->getChartView()));
        ASSERT_TRUE(pressKeys({"ctrl+s"}));
        ASSERT_TRUE(pumpUntil([&] { return holder->chartFile() == file; }, 10000));
    }
    QxChartFrame* asking = newChart(m_nvda);
    ASSERT_NE(asking, nullptr);

    int chosen = 0;
    {
        DialogsLookedAt dialogs(
            [&](wxDialog* d) {
                if (auto* files = dynamic_cast<wxFileDialog*>(d); files && files->GetWindowStyle() & wxFD_OPEN)
                    chosen += chooseFileInFileDialog(files, file.utf8_string(), "open-held") ? 1 : 0;
            },
            "front-");
        ASSERT_TRUE(focusFrame(asking, asking->getChartView()));
        ASSERT_TRUE(pressKeys({"ctrl+o"}));
        ASSERT_TRUE(pumpUntil(
            [&] {
                return chosen == 1 && std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                                                   [](wxWindow* w) { return dynamic_cast<wxDialog*>(w) && w->IsShown(); });
            },
            60000))
            << "the file was chosen in the Open dialog and the dialog went";
        ASSERT_TRUE(waitForInput());
    }
    EXPECT_EQ(liveChartFrames(), (std::set<QxChartFrame*>{holder, asking})) << "no second window of the file";
    EXPECT_TRUE(pumpUntil([&] { return isActiveInFront(holder); }, 5000)) << "the chart holding the file comes forward";
    // It must stay there: the chart the command came from would take the
    // front back a moment after the dialog went.
    pumpEvents(1000);
    EXPECT_TRUE(isActiveInFront(holder)) << "and stays in front";
    EXPECT_TRUE(saveScreenShot("front-held-chart.png"));
    // The keys are the chart's in front: Ctrl+W makes it weekly.
    ASSERT_TRUE(pressKeys({"ctrl+w"}));
    EXPECT_TRUE(pumpUntil([&] { return holder->getChartView()->getChartist()->getPeriod() == Qx::eWeekly; }, 5000));
    EXPECT_EQ(asking->getChartView()->getChartist()->getPeriod(), Qx::eDaily);
}
