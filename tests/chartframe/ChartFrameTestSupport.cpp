#include "ChartFrameTestSupport.h"

#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "support/FramesTestSupport.h"

#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace cframetest {

namespace {
// The program's art for every test of this folder.
[[maybe_unused]] const bool g_art = framestest::useProgramArt();
} // namespace

std::set<QxChartFrame*> liveChartFrames()
{
    std::set<QxChartFrame*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<QxChartFrame*>(w); f && !wxPendingDelete.Member(f))
            out.insert(f);
    return out;
}

bool destroyChartFrames()
{
    return TestSupport::destroyWindows([](wxWindow* w) { return dynamic_cast<QxChartFrame*>(w) != nullptr; });
}

void command(wxWindow* frame, int id, bool checked)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    TestSupport::settle();
}

wxString tooltipAfterRest(QxChartView* view, const wxPoint& at)
{
    // The pointer's own motion from the warp starts the rest again: it is
    // handled first, then the motion that starts the rest here.
    view->WarpPointer(at.x, at.y);
    TestSupport::pumpUntil([&] { return wxGetMousePosition() == view->ClientToScreen(at); }, 5000);
    TestSupport::settle();
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(at);
    motion.SetEventObject(view);
    view->ProcessWindowEvent(motion);
    TestSupport::pumpUntil([&] { return !view->isTooltipTimerRunning(); }, 5000);
    TestSupport::settle();
    return view->GetToolTipText();
}

bool typeInto(wxSpinCtrlDouble* field, const wxString& text)
{
    field->SetFocus();
    field->SetSelection(-1, -1);
    if (!TestSupport::pumpUntil([&] { return wxWindow::FindFocus() == field; }, 5000))
        return false;
    TestSupport::settle();
    wxUIActionSimulator().Text(text.utf8_str());
    return TestSupport::pumpUntil([&] { return field->GetTextValue() == text; }, 5000);
}

} // namespace cframetest
