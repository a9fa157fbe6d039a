/*
 * Helpers for frame tests: a click timed from the press to the target's handler, the program's art
 * installed once for every test, a QxApplication swapped in and out as the running application,
 * and a catcher that cancels dialogs. It also checks where docked toolbars lie around a centre
 * window.
 */
#include "support/FramesTestSupport.h"

#include "core/ArtProvider.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <chrono>


namespace framestest {

double clickToHandlerMs(wxWindow* target, const wxPoint& client)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point landed{};
    // landed stays at its zero value until the handler runs; Skip lets the target's own handlers
    // still get the press.
    auto seen = [&landed](wxMouseEvent& event) {
        landed = Clock::now();
        event.Skip();
    };
    target->Bind(wxEVT_LEFT_DOWN, seen);
    // The click may close what it lands on (a Cancel button of a window
    // that goes with it) while the loop below still runs.
    wxWeakRef<wxWindow> alive(target);
    wxUIActionSimulator mouse;
    const wxPoint at = target->ClientToScreen(client);
    mouse.MouseMove(at);
    // The press waits until the pointer has arrived and events are settled, so the time measured
    // starts at the press alone.
    TestSupport::pumpUntil([at] { return wxGetMousePosition() == at; });
    TestSupport::settle();
    const Clock::time_point clicked = Clock::now();
    mouse.MouseDown();
    mouse.MouseUp();
    const bool handled = TestSupport::loopUntil([&] { return landed != Clock::time_point{}; }, 30);
    // Unbinding is skipped when the click destroyed the target.
    if (alive)
        target->Unbind(wxEVT_LEFT_DOWN, seen);
    return handled ? std::chrono::duration<double, std::milli>(landed - clicked).count() : -1.0;
}

namespace {

// The program's art, from beside the program.
class ArtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The provider goes on top of wxWidgets' art stack, so it is asked before the providers
        // below it; TearDown deletes it from the stack.
        m_provider = new ArtProvider(wxString::FromUTF8(TestSupport::binDir() + "/artworks"));
        wxArtProvider::Push(m_provider);
    }
    void TearDown() override { wxArtProvider::Delete(m_provider); }

private:
    ArtProvider* m_provider = nullptr;
};

} // namespace

bool useProgramArt()
{
    // The static makes registration happen once; gtest owns the environment, and a non-null result
    // gives true.
    static const bool added = ::testing::AddGlobalTestEnvironment(new ArtEnvironment) != nullptr;
    return added;
}

namespace {
// Every program of frame tests shows the program's art.
[[maybe_unused]] const bool g_art = useProgramArt();
} // namespace

ScopedApplication::ScopedApplication()
    : m_previous(wxApp::GetInstance()), m_previousAssertHandler(wxSetAssertHandler(nullptr))
{
    wxSetAssertHandler(m_previousAssertHandler);
    m_app = new QxApplication; // becomes wxTheApp
}

ScopedApplication::~ScopedApplication()
{
    // The application is deleted before the previous instance is restored.
    delete m_app;
    wxApp::SetInstance(m_previous);
    // A window the previous application held as its top window may have
    // gone while it was not the running one, which would have let go of it.
    if (auto* previous = dynamic_cast<wxApp*>(m_previous);
        previous && previous->GetTopWindow() && !wxTopLevelWindows.Find(previous->GetTopWindow()))
        previous->SetTopWindow(nullptr);
    // Idle events go back to every window, since the idle mode is shared by the whole process.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
    wxSetAssertHandler(m_previousAssertHandler);
}

DialogCatcher::DialogCatcher(Handler handler) : DialogAnswers(wxID_CANCEL, Others::Cancel)
{
    answer<wxDialog>(handler ? std::move(handler) : Handler([](wxDialog*) { return static_cast<int>(wxID_CANCEL); }));
}

std::vector<std::string> dockedToolbarFaults(wxWindow* centre)
{
    std::vector<std::string> faults;
    // A null centre, or one with no manager, gives a single fault line.
    wxAuiManager* manager = centre ? wxAuiManager::GetManager(centre) : nullptr;
    if (!manager) {
        faults.push_back("the window has no toolbar manager");
        return faults;
    }
    const wxRect c = centre->GetRect();
    auto describe = [](const wxRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    const wxAuiPaneInfoArray& panes = manager->GetAllPanes();
    for (size_t i = 0; i < panes.size(); ++i) {
        const wxAuiPaneInfo& pane = panes[i];
        // Only docked, shown toolbars are checked; hidden or floating panes and other windows are
        // skipped.
        if (!pane.IsShown() || !pane.IsDocked() || !dynamic_cast<wxAuiToolBar*>(pane.window))
            continue;
        const wxRect t = pane.window->GetRect();
        const std::string what = pane.name.ToStdString() + " at " + describe(t) + ", centre at " + describe(c);
        if (t.Intersects(c))
            faults.push_back(what + ": over the centre");
        switch (pane.dock_direction) {
        case wxAUI_DOCK_TOP:
            // GetBottom is y+height-1: a top bar at 0,0 800x30 with the centre at y 30 has bottom
            // 29 and passes; at height 31 it fails.
            if (t.GetBottom() >= c.GetTop() || t.width <= t.height)
                faults.push_back(what + ": not lying above the centre");
            break;
        case wxAUI_DOCK_RIGHT:
            if (t.GetLeft() <= c.GetRight() || t.height <= t.width)
                faults.push_back(what + ": not upright right of the centre");
            break;
        case wxAUI_DOCK_LEFT:
            if (t.GetRight() >= c.GetLeft() || t.height <= t.width)
                faults.push_back(what + ": not upright left of the centre");
            break;
        // Other directions, the bottom among them, get only the overlap check.
        default:
            break;
        }
    }
    return faults;
}

} // namespace framestest
