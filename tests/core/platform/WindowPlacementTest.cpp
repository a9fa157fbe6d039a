// Where a new window goes: fitted into the screen's usable area, centred on
// the window it belongs to, cascaded from the frame it came from.
#include "core/platform/QxWindowPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Renders a rectangle as "x,y widthxheight", e.g. "600,200 1000x800", so a failing case prints
// what it got beside its name.
std::string describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

} // namespace

TEST(WindowPlacement, RectanglesFitTheAreaAndStandOverTheirWindow)
{
    // A 1600 by 1000 usable area at the origin; one case passes its own area, placed at 1600,24.
    const wxRect area(0, 0, 1600, 1000);
    struct Case {
        const char* what;
        wxRect got, want;
    };
    // Expected values by hand: 240+800 passes 1000, so y becomes 200; 900+1000 passes 1600, so x
    // becomes 600 and -30 becomes 0; a height of 1100 is cut to 1000. Centring 400x200 on 100,100
    // 1000x800 gives 100+(1000-400)/2 = 400 each way; centring 1096x822 near the edge would give
    // 552,189 and is pushed back to 1600-1096 = 504 and 1000-822 = 178. Cascading steps 32 right
    // and down; 232+800 passes 1000, so it starts again at 0,0.
    const Case cases[] = {
        {"fits: stays", qxFitInto(wxRect(100, 50, 800, 600), area), wxRect(100, 50, 800, 600)},
        {"below the bottom: up", qxFitInto(wxRect(600, 240, 1000, 800), area), wxRect(600, 200, 1000, 800)},
        {"past the right and above: in", qxFitInto(wxRect(900, -30, 1000, 300), area), wxRect(600, 0, 1000, 300)},
        {"taller than the area: shrunk", qxFitInto(wxRect(300, 100, 1096, 1100), area), wxRect(300, 0, 1096, 1000)},
        {"area not at the origin", qxFitInto(wxRect(0, 0, 200, 100), wxRect(1600, 24, 1280, 1000)),
         wxRect(1600, 24, 200, 100)},
        {"centred", qxCentredOn(wxSize(400, 200), wxRect(100, 100, 1000, 800), area), wxRect(400, 400, 400, 200)},
        {"centred over a window near the edge", qxCentredOn(wxSize(1096, 822), wxRect(600, 200, 1000, 800), area),
         wxRect(504, 178, 1096, 822)},
        {"cascaded", qxCascadedFrom(wxSize(1000, 800), wxRect(0, 0, 1000, 800), area), wxRect(32, 32, 1000, 800)},
        {"cascaded past the bottom: again from the top left",
         qxCascadedFrom(wxSize(1000, 800), wxRect(300, 200, 1000, 800), area), wxRect(0, 0, 1000, 800)},
        {"cascaded, larger than the area", qxCascadedFrom(wxSize(1300, 1150), wxRect(64, 64, 1000, 800), area),
         wxRect(0, 0, 1300, 1000)},
    };
    // Every placement was computed when the array was built; the loop only compares.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what << ": " << describe(c.got);
}
