// The texts annotations put on ORCL's daily chart are drawn whole or not at
// all: a Fibonacci label the plot would cut stands beside its line inside the
// plot, and a text note keeps inside the plot where its box allows, as wide
// as its text, with its bars, and off the other notes. Each text's ink in the
// chart picture is compared with the ink it leaves drawn alone.
#include "AnnotScales.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxDateAxis.h"
#include "chart/QxZone.h"
#include "chartview/QxChartAnnotHandler.h"
#include "chartview/QxFibonacciRetracement.h"
#include "chartview/QxTextAnnot.h"
#include "chartview/QxTextLayout.h"
#include "core/QxErrorCode.h"
#include "support/ChartFixtures.h"
#include "support/ReferencePicture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include <cmath>
#include <string>
#include <vector>

// For failure messages (wxRect lives in the global namespace).
static std::ostream& operator<<(std::ostream& os, const wxRect& r)
{
    return os << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
}

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;
const wxColour kInk(200, 0, 200);

// The bounds of the pixels where two pictures of one size differ, among
// those keep accepts.
template <class Keep>
wxRect changedBounds(const wxImage& before, const wxImage& after, Keep&& keep)
{
    wxRect bounds;
    for (int y = 0; y < after.GetHeight(); ++y)
        for (int x = 0; x < after.GetWidth(); ++x) {
            if (before.GetRed(x, y) == after.GetRed(x, y) && before.GetGreen(x, y) == after.GetGreen(x, y) &&
                before.GetBlue(x, y) == after.GetBlue(x, y))
                continue;
            if (!keep(wxPoint(x, y)))
                continue;
            bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
        }
    return bounds;
}

// The bounds of the ink a drawing leaves on white.
template <class Draw>
wxRect inkDrawn(Draw&& draw)
{
    wxBitmap bitmap(600, 400, 24);
    wxImage blank, drawn;
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SelectObject(wxNullBitmap);
        blank = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        draw(dc);
    }
    drawn = bitmap.ConvertToImage();
    return changedBounds(blank, drawn, [](const wxPoint&) { return true; });
}

// The size of the ink a line of text leaves drawn whole on white.
wxSize inkOf(const wxString& text, const wxFont& font)
{
    return inkDrawn([&](wxDC& dc) {
               dc.SetFont(font);
               dc.SetTextForeground(kInk);
               dc.DrawText(text, 20, 20);
           })
        .GetSize();
}

// ORCL's daily chart, 900 pixels wide, at its newest bars.
struct OrclChart : ::testing::Test {
    TestSupport::BuiltInLook look;
    QxObjectSmartPtr<QxSecurity> security{
        new charttest::MemSecurity(21, TestSupport::fixtureHistory("orcl-1995-2014.csv").get(), "Oracle", "ORCL")};
    QxObjectSmartPtr<QxChartist> chartist{new QxChartist(security.get(), Qx::eDaily, nullptr)};
    wxBitmap bitmap{kWidth, kHeight, 24};

    void SetUp() override
    {
        chartist->getChart()->setChartWidth(kWidth);
        wxMemoryDC dc(bitmap);
        ASSERT_EQ(chartist->setup(dc), eNoError);
    }
    QxZone* zone() const { return chartist->getChart()->getMainZone(); }
    const QxScale& x() const { return zone()->getDateAxis()->scale(); }
    const QxScale& y() const { return zone()->getValueScale(); }
    QxPoint chartPoint(const wxPoint& pixel) const { return QxPoint{x().unmap(pixel.x), y().unmap(pixel.y)}; }

    wxImage paint()
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        EXPECT_EQ(chartist->display(dc), eNoError);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
};

} // namespace

TEST_F(OrclChart, FibonacciLabelsAreWholeBesideTheirLines)
{
    const wxFont font = *wxNORMAL_FONT; // a retracement without a font of its own
    wxMemoryDC measure;
    measure.SetFont(font);
    const int h = measure.GetTextExtent("100 %").y;
    const struct {
        const char* what;
        int startOffset; // pixels from the plot's left edge to the move's start
        bool leftOfLines; // where the labels stand
    } cases[] = {
        // Left of their lines the plot would cut the labels ("100.00 %"
        // would read "0.00 %"): they stand over their lines instead.
        {"from near the left edge", 50, false},
        {"from well inside", 250, true},
    };
    const wxRect plot = zone()->getInnerRect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zone()->getAnnots(Qx::eDaily).clear();
        const wxImage before = paint();
        auto* fib = new QxFibonacciRetracement;
        fib->setPen(wxPen(kInk, 1));
        const double start = std::round(x().unmap(plot.x + c.startOffset));
        ASSERT_EQ(fib->setPoint(0, QxPoint{start, y().unmap(plot.GetBottom() - 40)}), eNoError);
        ASSERT_EQ(fib->setPoint(1, QxPoint{start + 40, y().unmap(plot.y + 40)}), eNoError);
        ASSERT_EQ(fib->setPoint(2, QxPoint{start + 80, 0.0}), eNoError);
        zone()->addAnnot(fib, Qx::eDaily);
        const wxImage after = paint();
        EXPECT_TRUE(after.SaveFile(TestSupport::artifactPath(std::string("fibonacci-labels-") +
                                                             (c.leftOfLines ? "inside" : "left-edge") + ".png"),
                                   wxBITMAP_TYPE_PNG));

        const auto levels = fib->levelSegments(x(), y());
        auto onALine = [&](const wxPoint& p) {
            for (const auto& level : levels)
                if (p.x >= level.first.x && p.x <= level.second.x && std::abs(p.y - level.first.y) <= 1)
                    return true;
            return false;
        };
        auto nearest = [&](const wxPoint& p) {
            size_t best = 0;
            for (size_t i = 1; i < levels.size(); ++i)
                if (std::abs(p.y - levels[i].first.y) < std::abs(p.y - levels[best].first.y))
                    best = i;
            return best;
        };
        for (size_t i = 0; i < levels.size(); ++i) {
            const wxString label = QxFibonacciRetracement::levelLabel(QxFibonacciRetracement::kRatios[i]);
            SCOPED_TRACE(label.ToStdString());
            const wxRect ink =
                changedBounds(before, after, [&](const wxPoint& p) { return !onALine(p) && nearest(p) == i; });
            const wxSize whole = inkOf(label, font);
            ASSERT_FALSE(ink.IsEmpty());
            EXPECT_TRUE(plot.Contains(ink)) << ink << " in " << plot;
            EXPECT_NEAR(ink.width, whole.x, 2) << "cut";
            EXPECT_NEAR(ink.height, whole.y, 2) << "cut";
            const wxPoint lineStart = levels[i].first;
            if (c.leftOfLines) {
                // A quarter of its height before the line, centred on it.
                EXPECT_LT(ink.GetRight(), lineStart.x);
                EXPECT_GE(ink.GetRight(), lineStart.x - h / 4 - 3);
                EXPECT_NEAR(ink.y + ink.height / 2, lineStart.y, 3);
            } else {
                // On the line's side of the edge, just over the line.
                EXPECT_GE(ink.x, lineStart.x);
                EXPECT_LT(ink.GetBottom(), lineStart.y);
                EXPECT_GE(ink.GetBottom(), lineStart.y - h / 2);
            }
        }
    }
}

TEST_F(OrclChart, TextNotesKeepInsideThePlot)
{
    const wxString text = "Breakout ahead";
    const wxRect plot = zone()->getInnerRect();
    const struct {
        const char* what;
        wxPoint corner; // the first corner's pixel
        bool shown;
    } cases[] = {
        // Hung from its corner it would show "B".
        {"near the right edge", {plot.GetRight() - 30, plot.y + plot.height / 2}, true},
        {"its corner left of the plot", {plot.x - 40, plot.y + plot.height / 3}, true},
        {"hanging below the bottom", {plot.x + plot.width / 2, plot.GetBottom() - 8}, true},
        {"right of the plot", {plot.GetRight() + 20, plot.y + plot.height / 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zone()->getAnnots(Qx::eDaily).clear();
        const wxImage before = paint();
        auto* note = new QxTextAnnot(text);
        note->setPen(wxPen(kInk, 1));
        // On one line, as the editor's box for it would be.
        const QxTextLayout oneLine(note->getFont(), text, 0);
        const wxSize box(oneLine.boxWidth() + 4 * QxTextLayout::kMargin, oneLine.boxHeight());
        note->setBoxWidth(box.x);
        note->setPoint(0, chartPoint(c.corner));
        note->setPoint(1, chartPoint(c.corner + box - wxSize(1, 1)));
        const QxTextLayout& laid = note->layout(box.x);
        ASSERT_EQ(laid.lines().size(), 1u);
        zone()->addAnnot(note, Qx::eDaily);
        const wxImage after = paint();
        if (!c.shown) {
            EXPECT_TRUE(changedBounds(before, after, [](const wxPoint&) { return true; }).IsEmpty());
            continue;
        }
        EXPECT_TRUE(after.SaveFile(TestSupport::artifactPath(std::string("text-note-") + c.what + ".png"),
                                   wxBITMAP_TYPE_PNG));
        // The text inside its margins; outside them, the sign that the note
        // is held away from where it hangs.
        const wxRect shown = note->pixelBox(x(), y());
        const wxRect text = wxRect(shown).Deflate(QxTextLayout::kMargin);
        const wxRect ink = changedBounds(before, after, [&](const wxPoint& p) { return text.Contains(p); });
        const wxRect sign = changedBounds(before, after, [&](const wxPoint& p) { return !text.Contains(p); });
        EXPECT_NE(shown, note->anchoredBox(x(), y())) << "held";
        EXPECT_FALSE(sign.IsEmpty()) << "without a sign";
        EXPECT_TRUE(sign.Intersects(wxRect(shown).Inflate(3))) << "a sign away from the note: " << sign;
        const wxSize whole = inkOf(note->getText(), note->getFont());
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_NEAR(ink.width, whole.x, 2) << "cut: " << ink;
        EXPECT_NEAR(ink.height, whole.y, 2) << "cut: " << ink;
        // Picked where it shows.
        EXPECT_EQ(note->hitTest(wxPoint(ink.x + ink.width / 2, ink.y + ink.height / 2), x(), y(), nullptr, -1),
                  QxAnnot::eHitBody);
        EXPECT_TRUE(plot.Contains(note->pixelBox(x(), y())));
    }
}

// Two notes made with the text tool at one price, one at the left of the
// normal view and one towards its right edge, each left by its editor with
// the width of the box made for the placeholder. Each is as wide as its
// text; scrolled bar by bar the right one goes with its bar until the plot
// would cut it, and is held at the edge from then on; at the smallest zoom,
// where both bars crowd at the right edge, the two stay whole, apart and in
// their order.
TEST_F(OrclChart, TextNotesAreAsWideAsTheirTextsAndGoWithTheirBars)
{
    QxChart* chart = chartist->getChart();
    const wxRect plot = zone()->getInnerRect();
    const unsigned last = chart->lastVisibleBar();
    const double price = y().unmap(plot.y + plot.height / 2);
    const wxColour leftInk(200, 0, 200), rightInk(0, 160, 0);
    const auto make = [&](const wxString& text, unsigned bar, const wxColour& ink) {
        auto* note = new QxTextAnnot(text);
        note->setPen(wxPen(ink, 1));
        const wxRect editor =
            QxChartAnnotHandler::textEditRect(wxPoint(x().map(bar), y().map(price)), note->getFont());
        note->setPoint(0, QxPoint{double(bar), price});
        note->setPoint(1, chartPoint(editor.GetBottomRight()));
        note->setBoxWidth(editor.width);
        zone()->addAnnot(note, Qx::eDaily);
        return note;
    };
    // The right one's bar is closer to the edge than the editor's box is wide.
    const unsigned leftBar = chart->firstVisibleBar() + 2;
    const unsigned rightBar = static_cast<unsigned>(std::lround(x().unmap(plot.GetRight() - 90)));
    const QxObjectSmartPtr<QxTextAnnot> leftNote(make("Support holds here", leftBar, leftInk));
    const QxObjectSmartPtr<QxTextAnnot> rightNote(make("Top", rightBar, rightInk));
    QxTextAnnot* left = leftNote.get();
    QxTextAnnot* right = rightNote.get();
    const wxImage normal = paint();
    for (QxTextAnnot* note : {left, right}) {
        SCOPED_TRACE(note->getText().ToStdString());
        const int textWidth = QxTextLayout(note->getFont(), note->getText(), 0).boxWidth();
        ASSERT_LT(textWidth, note->boxWidth()) << "a text shorter than the placeholder";
        EXPECT_EQ(note->pixelBox(x(), y()), wxRect(x().map(note->getPoint(0).x), y().map(price), textWidth,
                                                   note->layout(note->boxWidth()).boxHeight()))
            << "hung from its bar, as wide as its text";
        // While its editor is open the box is the editor's.
        note->setEditing(true);
        EXPECT_EQ(note->pixelBox(x(), y()).width, note->boxWidth());
        note->setEditing(false);
    }
    const int rightWidth = right->pixelBox(x(), y()).width;
    EXPECT_TRUE(normal.SaveFile(TestSupport::artifactPath("text-notes-normal.png"), wxBITMAP_TYPE_PNG));

    // Older bars, one at a time: the note goes with its bar as long as it
    // shows whole there.
    int moved = 0, held = 0;
    for (unsigned back = 1;; ++back) {
        ASSERT_EQ(chart->setLastVisibleBar(last - back), eNoError);
        paint();
        const int anchor = x().map(rightBar);
        if (anchor > plot.GetRight())
            break; // its bar has left the plot
        const wxRect box = right->pixelBox(x(), y());
        SCOPED_TRACE("scrolled back " + std::to_string(back) + " bars, its bar at " + std::to_string(anchor));
        EXPECT_EQ(box.width, rightWidth);
        if (anchor + rightWidth <= plot.GetRight() + 1) {
            EXPECT_EQ(box.x, anchor) << "with its bar";
            ++moved;
        } else {
            EXPECT_EQ(box.GetRight(), plot.GetRight()) << "held whole at the edge";
            ++held;
        }
    }
    EXPECT_GE(moved, 3);
    EXPECT_GE(held, 1);

    ASSERT_EQ(chart->setLastVisibleBar(last), eNoError);
    ASSERT_EQ(chart->setZoomWidth(QxChart::eZoomOnePixel), eNoError);
    const wxImage before = [&] {
        zone()->getAnnots(Qx::eDaily).clear();
        return paint();
    }();
    zone()->addAnnot(left, Qx::eDaily);
    zone()->addAnnot(right, Qx::eDaily);
    const wxImage smallest = paint();
    EXPECT_TRUE(smallest.SaveFile(TestSupport::artifactPath("text-notes-smallest-zoom.png"), wxBITMAP_TYPE_PNG));
    ASSERT_LT(x().map(rightBar) - x().map(leftBar), left->pixelBox(x(), y()).width)
        << "the left note reaches past the right one's bar";
    const wxRect leftBox = left->pixelBox(x(), y()), rightBox = right->pixelBox(x(), y());
    EXPECT_TRUE(plot.Contains(leftBox)) << leftBox;
    EXPECT_TRUE(plot.Contains(rightBox)) << rightBox;
    EXPECT_FALSE(leftBox.Intersects(rightBox)) << leftBox << " over " << rightBox;
    EXPECT_LT(leftBox.x, rightBox.x) << "in their order";
    // Each text's ink is whole and apart from the other's.
    const auto inkIn = [&](const wxColour& ink) {
        return changedBounds(before, smallest, [&](const wxPoint& p) {
            return std::abs(smallest.GetRed(p.x, p.y) - ink.Red()) < 60 &&
                   std::abs(smallest.GetGreen(p.x, p.y) - ink.Green()) < 60 &&
                   std::abs(smallest.GetBlue(p.x, p.y) - ink.Blue()) < 60;
        });
    };
    const wxRect leftText = inkIn(leftInk), rightText = inkIn(rightInk);
    EXPECT_NEAR(leftText.width, inkOf(left->getText(), left->getFont()).x, 2) << "cut: " << leftText;
    EXPECT_NEAR(rightText.width, inkOf(right->getText(), right->getFont()).x, 2) << "cut: " << rightText;
    EXPECT_FALSE(leftText.Intersects(rightText)) << leftText << " over " << rightText;
}

// A note's box is as wide as its text, the lines broken where its editor
// broke them, and holds all its ink: a right-to-left text stands
// right-aligned in those lines, so its box keeps their width.
TEST(TextNoteBox, IsAsWideAsItsTextAndHoldsIt)
{
    const annottest::Scales s;
    const struct {
        const char* what;
        const char* text; // UTF-8
        bool narrower;    // than the editor's width
    } cases[] = {
        {"left to right", "Breakout ahead", true},
        {"two lines", "Breakout\nahead", true},
        {"right to left", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d", false},
    };
    const int editorWidth = 220;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QxObjectSmartPtr<QxTextAnnot> note(new QxTextAnnot(wxString::FromUTF8(c.text)));
        note->setPoint(0, {20, 80}); // pixel (200, 140)
        note->setBoxWidth(editorWidth);
        const wxRect box = note->pixelBox(s.x, s.y);
        EXPECT_EQ(box.GetTopLeft(), wxPoint(200, 140));
        EXPECT_EQ(box.width < editorWidth, c.narrower) << box.width;

        const wxRect ink = inkDrawn([&](wxDC& dc) { EXPECT_EQ(note->draw(dc, 0, 0, s.x, s.y), eNoError); });
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_TRUE(box.Contains(ink)) << ink << " in " << box;
        if (c.narrower) {
            EXPECT_LE(box.GetRight() - ink.GetRight(), QxTextLayout::kMargin + 3) << "no more than its text";
        }
    }
}
