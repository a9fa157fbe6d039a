// Frames that keep their size and maximised state in the global settings,
// under a window manager as on a desktop: maximised, restored, resized and
// closed, each kind opens again as the user left the last one.
#include "app/QxGlobalVars.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "core/platform/QxRememberedSize.h"
#include "core/platform/QxWindowPlacement.h"
#include "securities/QxPortfolioManagerFrame.h"
#include "trading/QxAlertMgrFrame.h"
#include "trading/QxIdeaFinderReportFrame.h"
#include "trading/QxSimpleSystemTestReportView.h"

#include "ChartFrameTestSupport.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"

#include <gtest/gtest.h>

#include <wx/display.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using TestSupport::pumpUntil;

namespace {

struct FrameKind {
    const char* name;
    std::function<wxTopLevelWindow*()> open; // shown
    wxSize QxGlobalVars::*size;
    bool QxGlobalVars::*maximized;
};

const FrameKind kKinds[] = {
    {"chart",
     [] {
         auto* f = new QxChartFrame();
         f->Show();
         return f;
     },
     &QxGlobalVars::chartFrameSize, &QxGlobalVars::isChartFrameMaximized},
    {"point-and-figure",
     [] {
         auto* f = new QxPointAndFigureFrame();
         f->Show();
         return f;
     },
     &QxGlobalVars::pnfFrameSize, &QxGlobalVars::isPnfFrameMaximized},
    {"idea report",
     [] {
         auto* f = new QxIdeaFinderReportFrame();
         f->Show();
         return f;
     },
     &QxGlobalVars::stockIdeaFinderFrameSize, &QxGlobalVars::stockIdeaFinderFrameMaximized},
    {"system test report",
     [] {
         QxSimpleSystemTestReportView::setWebViewEnabled(false);
         auto* f = new QxSimpleSystemTestReportView(0, Qx::eDaily, "<html><body>report</body></html>");
         f->Show();
         return f;
     },
     &QxGlobalVars::simpleSystemTestReportFrameSize, &QxGlobalVars::simpleSystemTestReportFrameIsMaximized},
};

class FramePlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QxGlobalVars::get();
        m_before.assign(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    }
    void TearDown() override
    {
        // A test stopped half way leaves its frame behind.
        EXPECT_TRUE(TestSupport::destroyWindows([this](wxWindow* w) {
            return std::find(m_before.begin(), m_before.end(), w) == m_before.end();
        }));
        QxSimpleSystemTestReportView::setWebViewEnabled(true);
        QxGlobalVars::get() = m_saved;
    }
    static void close(wxTopLevelWindow* frame) { EXPECT_TRUE(TestSupport::destroyAndWait(frame)); }
    // The window manager has mapped the frame, framed and placed it.
    static bool shown(wxTopLevelWindow* frame) { return TestSupport::waitUntilPlaced(frame) && TestSupport::settle(); }
    // The frame shows the state and the size that go with it (maximised:
    // wider than it was; restored: the normal size again); the window
    // manager tells the size and the state apart, in either order. Then
    // what follows them has been handled.
    static bool reachesState(wxTopLevelWindow* frame, bool maximized, const wxSize& normal)
    {
        const bool reached = pumpUntil(
            [&] {
                return frame->IsMaximized() == maximized &&
                       (maximized ? frame->GetSize().x > normal.x : frame->GetSize() == normal);
            },
            5000);
        return TestSupport::settle() && reached;
    }

private:
    QxGlobalVars m_saved;
    std::vector<wxWindow*> m_before;
};

} // namespace

TEST_F(FramePlacementTest, EveryKindOpensAsTheUserLeftTheLast)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    QxGlobalVars& g = QxGlobalVars::get();
    const wxSize normal(760, 520), resized(700, 480);
    for (const FrameKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        g.*kind.size = normal;
        g.*kind.maximized = false;

        wxTopLevelWindow* frame = kind.open();
        ASSERT_TRUE(shown(frame));
        EXPECT_EQ(frame->GetSize(), normal);
        // Maximised by the window manager, as the title bar's button does:
        // its new size arrives before its new state.
        frame->Maximize(true);
        ASSERT_TRUE(reachesState(frame, true, normal)) << frame->GetSize().x;
        EXPECT_TRUE(g.*kind.maximized);
        EXPECT_EQ(g.*kind.size, normal) << "the size to restore to, not the screen's";
        if (kind.name == kKinds[0].name) {
            EXPECT_TRUE(cframetest::saveWindowShot(frame, "chart-frame-maximised-under-openbox.png"));
        }
        close(frame);
        EXPECT_TRUE(g.*kind.maximized);

        // The next one opens maximised, and restores to the size left.
        frame = kind.open();
        ASSERT_TRUE(shown(frame));
        EXPECT_TRUE(reachesState(frame, true, normal)) << "reopened maximised";
        EXPECT_TRUE(g.*kind.maximized);
        EXPECT_EQ(g.*kind.size, normal);
        frame->Maximize(false);
        ASSERT_TRUE(reachesState(frame, false, normal)) << frame->GetSize().x;
        EXPECT_FALSE(g.*kind.maximized);
        EXPECT_EQ(g.*kind.size, normal);

        // Resized, closed and opened again: the new size, not maximised.
        frame->SetSize(resized);
        EXPECT_TRUE(pumpUntil([&] { return g.*kind.size == resized; }, 3000)) << (g.*kind.size).x;
        close(frame);
        frame = kind.open();
        ASSERT_TRUE(shown(frame));
        EXPECT_FALSE(frame->IsMaximized());
        EXPECT_EQ(frame->GetSize(), resized);
        EXPECT_FALSE(g.*kind.maximized);
        close(frame);
    }
}

// Opened at a large size, each kind is made smaller by a pointer drag of its
// lower right corner through the window manager, to the size the user
// drags it to: the size it opened at is no minimum. The size is kept.
TEST_F(FramePlacementTest, EveryKindNarrowsByAPointerDragWhateverSizeItOpenedAt)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    QxGlobalVars& g = QxGlobalVars::get();
    const wxSize opened(1400, 900), dragged(700, 480);
    std::vector<FrameKind> kinds(std::begin(kKinds), std::end(kKinds));
    // Kept without a maximised state.
    kinds.push_back({"portfolio manager",
                     [] { return static_cast<wxTopLevelWindow*>(QxPortfolioManagerFrame::showFrame()); },
                     &QxGlobalVars::portfolioMgrFrameSize, nullptr});
    kinds.push_back({"alert manager", [] { return static_cast<wxTopLevelWindow*>(QxAlertMgrFrame::showFrame()); },
                     &QxGlobalVars::alertMgrFrameSize, nullptr});
    for (const FrameKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        g.*kind.size = opened;
        if (kind.maximized)
            g.*kind.maximized = false;
        wxTopLevelWindow* frame = kind.open();
        ASSERT_TRUE(shown(frame));
        const wxRect outer = TestSupport::outerRectOnScreen(frame);
        ASSERT_EQ(outer.GetSize(), opened);
        const wxPoint from = outer.GetBottomRight() - wxPoint(1, 1);
        const wxPoint to = outer.GetTopLeft() + dragged - wxSize(2, 2);
        const wxPoint middle = (from + to) / 2;
        auto text = [](int v) { return std::to_string(v); };
        ASSERT_TRUE(TestSupport::xdotool({"mousemove", text(from.x), text(from.y), "sleep", "0.1", "mousedown", "1",
                                          "sleep", "0.1", "mousemove", text(middle.x), text(middle.y), "sleep", "0.1",
                                          "mousemove", text(to.x), text(to.y), "sleep", "0.2", "mouseup", "1"}));
        EXPECT_TRUE(pumpUntil([&] { return g.*kind.size == dragged; }, 3000))
            << (g.*kind.size).x << "x" << (g.*kind.size).y;
        EXPECT_EQ(TestSupport::outerRectOnScreen(frame).GetSize(), dragged);
        close(frame);
    }
}

namespace {

// A frame whose size and state the test sets, in whichever order a
// window manager might tell them.
class Told : public wxFrame {
public:
    Told() : wxFrame(nullptr, wxID_ANY, "told") {}
    bool IsMaximized() const override { return m_max; }
    void tell(const wxSize& size, bool maximized, QxRememberedSize& placement)
    {
        m_size = size;
        m_max = maximized;
        placement.sized(size);
    }
    void state(bool maximized)
    {
        m_max = maximized;
        wxIdleEvent idle;
        ProcessWindowEvent(idle);
    }
    void settle()
    {
        wxIdleEvent idle;
        ProcessWindowEvent(idle);
    }

protected:
    void DoGetSize(int* w, int* h) const override
    {
        if (m_size == wxDefaultSize) {
            wxFrame::DoGetSize(w, h);
            return;
        }
        if (w)
            *w = m_size.x;
        if (h)
            *h = m_size.y;
    }

private:
    wxSize m_size = wxDefaultSize;
    bool m_max = false;
};

} // namespace

// Whether the new size comes before the new state or after it, the
// settings end with the size to restore to and the state left.
TEST(FramePlacement, SizeAndStateInEitherOrder)
{
    const wxSize screen = wxDisplay(0u).GetClientArea().GetSize();
    const wxSize normal(640, 480);
    for (const bool sizeFirst : {true, false}) {
        SCOPED_TRACE(sizeFirst ? "size first" : "state first");
        wxSize size(640, 480);
        bool maximized = false;
        QxRememberedSize placement(size, &maximized);
        auto* frame = new Told();
        placement.attach(frame);
        frame->tell(normal, false, placement);

        // Maximised.
        if (sizeFirst) {
            frame->tell(screen, false, placement);
            frame->settle(); // the toolkit may go idle in between
            frame->state(true);
        } else {
            frame->state(true);
            frame->tell(screen, true, placement);
        }
        frame->settle();
        EXPECT_TRUE(maximized);
        EXPECT_EQ(size, normal);

        // Restored.
        if (sizeFirst) {
            frame->tell(normal, true, placement);
            frame->settle();
            frame->state(false);
        } else {
            frame->state(false);
            frame->tell(normal, false, placement);
        }
        frame->settle();
        EXPECT_FALSE(maximized);
        EXPECT_EQ(size, normal);
        // Deleted when idle, after the placement that watches it has gone.
        frame->Destroy();
    }
    EXPECT_TRUE(TestSupport::settle());
}

// The toolkit may settle a frame just placed at a size it passes through
// (its minimum counted without the frame, before the frame is known) and
// take the size it was given a moment later: neither is the user's, and a
// frame fitted onto a smaller screen keeps the size the user left. Sizes
// the program never gave stay the user's.
TEST(FramePlacement, ASizePassedThroughWhilePlacedLeavesTheGivenOneTheProgramsOwn)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "passed through", wxDefaultPosition, wxSize(500, 400));
    qxPlaceNewFrame(frame);
    const wxSize given = frame->GetSize();
    const wxSize passed = given + wxSize(2, 0);
    frame->Show();
    frame->SetSize(passed); // as the toolkit does: the program's record is not told
    ASSERT_TRUE(pumpUntil([frame] { return !qxBeingPlaced(frame); }, 10000));
    ASSERT_EQ(frame->GetSize(), passed);
    frame->SetSize(given);
    EXPECT_TRUE(pumpUntil([&] { return frame->GetSize() == given; }, 5000));
    EXPECT_FALSE(qxSizedByUser(frame, given));
    EXPECT_FALSE(qxSizedByUser(frame, passed));
    EXPECT_TRUE(qxSizedByUser(frame, given + wxSize(40, 30)));
    qxForgetGivenSize(frame);
    EXPECT_TRUE(qxSizedByUser(frame, given));
    frame->Destroy();
    EXPECT_TRUE(TestSupport::settle());
}

// Asking whether a size is the user's changes nothing: the size the program
// placed a frame at stays the program's however often the frame is asked
// about other sizes, until the program is told to forget it.
TEST(FramePlacement, AskingWhetherTheUserSizedAFrameChangesNothing)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "asked", wxDefaultPosition, wxSize(500, 400));
    qxPlaceNewFrame(frame);
    frame->Show();
    ASSERT_TRUE(pumpUntil([frame] { return !qxBeingPlaced(frame); }, 10000));
    const wxSize given = frame->GetSize();
    const wxSize dragged = given + wxSize(40, 30);
    ASSERT_TRUE(qxGivenByProgram(frame, given));
    struct Asked {
        const char* what;
        wxSize size;
        bool forgetFirst;
        bool usersSize;
    };
    const Asked asked[] = {
        {"a size the user dragged it to", dragged, false, true},
        {"the same again", dragged, false, true},
        {"the size the program placed it at", given, false, false},
        {"that size again", given, false, false},
        {"the program's size, once forgotten", given, true, true},
        {"the dragged size, once forgotten", dragged, false, true},
    };
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.what);
        if (a.forgetFirst)
            qxForgetGivenSize(frame);
        EXPECT_EQ(qxSizedByUser(frame, a.size), a.usersSize);
    }
    frame->Destroy();
    EXPECT_TRUE(TestSupport::settle());
}
