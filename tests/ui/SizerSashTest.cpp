// The sash a window draws between two sizers, and the columns of report
// lists fitted to the lists' widths.
#include "ui/QxColumnFit.h"
#include "ui/QxSizerSash.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void sendMouse(wxWindow* window, wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = type != wxEVT_LEFT_UP;
    window->ProcessWindowEvent(event);
}

} // namespace

// One drag as the user makes it: the cursor over the gap and away from it,
// a press, a move that widens the left side by what the mouse moved, a
// release; then a move the right side has no room for, and a capture the
// window loses in the middle of a drag.
TEST(SizerSash, TheGapFollowsTheMouseWhileDraggedAndNothingElse)
{
    std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "sash", wxDefaultPosition, wxSize(600, 300)));
    auto* panel = new wxPanel(frame.get());
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* leftChild = new wxPanel(panel);
    auto* rightChild = new wxPanel(panel);
    left->Add(leftChild, 1, wxEXPAND);
    right->Add(rightChild, 1, wxEXPAND);
    left->SetMinSize(wxSize(200, -1));
    top->Add(left, 0, wxEXPAND | wxRIGHT, 3);
    top->Add(right, 1, wxEXPAND | wxLEFT, 3);
    panel->SetSizer(top);

    std::vector<std::string> cursor;
    bool sizing = false;
    QxSizerSash sash(panel, left, right,
                     QxSizerSash::Cursor{[&] {
                                             cursor.push_back("sizing");
                                             sizing = true;
                                         },
                                         [&] {
                                             cursor.push_back("reset");
                                             sizing = false;
                                         },
                                         [&] { return sizing; }});
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame.get()));
    panel->Layout();

    const wxRect gap = sash.rect();
    EXPECT_EQ(gap.x, 200);
    EXPECT_EQ(gap.width, 6) << "the borders of both sides";
    const int mid = gap.x + gap.width / 2;
    const int y = gap.y + 50;

    sendMouse(panel, wxEVT_MOTION, mid, y);
    sendMouse(panel, wxEVT_MOTION, 20, y);
    sendMouse(panel, wxEVT_MOTION, 30, y);
    EXPECT_EQ(cursor, (std::vector<std::string>{"sizing", "reset"})) << "reset once, when it was on";
    EXPECT_FALSE(sash.dragging());
    EXPECT_FALSE(sash.moved());

    sendMouse(panel, wxEVT_LEFT_DOWN, mid, y);
    EXPECT_TRUE(sash.dragging());
    EXPECT_TRUE(panel->HasCapture());
    sendMouse(panel, wxEVT_MOTION, mid + 40, y);
    sendMouse(panel, wxEVT_LEFT_UP, mid + 40, y);
    EXPECT_FALSE(sash.dragging());
    EXPECT_FALSE(panel->HasCapture());
    EXPECT_TRUE(sash.moved());
    EXPECT_EQ(leftChild->GetSize().x, 240);
    EXPECT_EQ(sash.rect().x, 240) << "the gap moved with the mouse";
    const int rightWidth = rightChild->GetSize().x;

    // The right side would be left with less than nothing: the sash stays.
    sendMouse(panel, wxEVT_LEFT_DOWN, mid + 40, y);
    sendMouse(panel, wxEVT_MOTION, panel->GetClientSize().x + 50, y);
    EXPECT_EQ(leftChild->GetSize().x, 240);
    EXPECT_EQ(rightChild->GetSize().x, rightWidth);

    // Losing the mouse ends the drag: later moves leave the sash alone.
    wxMouseCaptureLostEvent lost(panel->GetId());
    lost.SetEventObject(panel);
    panel->ProcessWindowEvent(lost);
    EXPECT_FALSE(sash.dragging());
    EXPECT_FALSE(sizing);
    if (panel->HasCapture())
        panel->ReleaseMouse();
    sendMouse(panel, wxEVT_MOTION, mid + 100, y);
    EXPECT_EQ(leftChild->GetSize().x, 240);

    // A press away from the gap starts nothing.
    sendMouse(panel, wxEVT_LEFT_DOWN, 20, y);
    EXPECT_FALSE(sash.dragging());
    EXPECT_FALSE(panel->HasCapture());
}

// A list is fitted when its width is new, not when a fit's own layout sizes
// it again to the width it was fitted to; each column gets what it needs,
// the first one taking two shares of what is left; with onlyWhenCut a list
// whose columns all show their texts whole keeps its widths.
TEST(ColumnFitter, ListsAreFittedOncePerWidthAndOnlyWhenCutWhenAsked)
{
    std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "fit", wxDefaultPosition, wxSize(500, 300)));
    auto* list = new wxListCtrl(frame.get(), wxID_ANY, wxDefaultPosition, wxSize(400, 200), wxLC_REPORT);
    for (const char* title : {"Name", "Value", "Gain"})
        list->AppendColumn(title);
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame.get()));

    int asked = 0;
    QxColumnFitter fitter([&asked] { ++asked; });
    fitter.sized(list);
    EXPECT_EQ(asked, 1) << "never fitted";

    const std::vector<int> needed = {80, 60, 40};
    fitter.fit(list, needed, false);
    const int width = list->GetClientSize().x;
    const int share = (width - 180) / 4;
    EXPECT_EQ(list->GetColumnWidth(0), 80 + 2 * share);
    EXPECT_EQ(list->GetColumnWidth(1), 60 + (width - 180 - 2 * share) / 2);
    EXPECT_TRUE(qxColumnsReadable(list, needed));
    fitter.sized(list);
    EXPECT_EQ(asked, 1) << "the width it was fitted to";

    list->SetColumnWidth(1, 200);
    list->SetColumnWidth(2, 30);
    EXPECT_FALSE(qxColumnsReadable(list, needed));
    fitter.fit(list, {80, 60, 20}, true);
    EXPECT_EQ(list->GetColumnWidth(1), 200) << "every column shows its texts whole";
    fitter.fit(list, needed, true);
    EXPECT_EQ(list->GetColumnWidth(0), 80 + 2 * share) << "a cut column: all of them fitted anew";
    EXPECT_EQ(list->GetColumnWidth(1), 60 + (width - 180 - 2 * share) / 2);

    list->SetSize(wxSize(300, 200));
    fitter.sized(list);
    EXPECT_EQ(asked, 2) << "a new width";
    fitter.forget(list);
    list->SetSize(wxSize(300, 200));
    fitter.sized(list);
    EXPECT_EQ(asked, 3) << "a list forgotten is fitted anew";

    // A round of fits within a round does nothing.
    QxColumnFitter::Round outer(fitter);
    EXPECT_TRUE(static_cast<bool>(outer));
    {
        QxColumnFitter::Round inner(fitter);
        EXPECT_FALSE(static_cast<bool>(inner));
    }
    QxColumnFitter::Round still(fitter);
    EXPECT_FALSE(static_cast<bool>(still)) << "the outer round is still on";
}
