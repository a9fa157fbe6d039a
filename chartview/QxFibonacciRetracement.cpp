/*
 * Draws a Fibonacci retracement: six horizontal level lines between the price of the move's start
 * (p0, 100 %) and its end (p1, 0 %), each labelled with its percentage. setPoint keeps p2 at p1's
 * price and never left of p0 or p1, so only p2's bar matters. levelSegments turns the three points
 * into pixel segments that draw and hitTest both use. labelPlace keeps each label whole and
 * readable inside the plot area.
 */
#include "chartview/QxFibonacciRetracement.h"

#include "chart/QxScale.h"
#include "core/QxErrorCode.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include <algorithm>

QxAtom QxFibonacciRetracement::getName() const { return QxAtom("QxFibonacciRetracement"); }

wxString QxFibonacciRetracement::creationPrompt(unsigned index) const
{
    switch (index) {
    case 0:
        return _("Click the start of the move (the 100 % level).");
    case 1:
        return _("Click the end of the move (the 0 % level).");
    default:
        return _("Click where the level lines end, right of the move.");
    }
}

wxString QxFibonacciRetracement::refusalText(unsigned index) const
{
    return index == 2 ? _("The level lines must end right of the move: click further right.")
                      : _("The move cannot reach past the right end of the level lines.");
}

bool QxFibonacciRetracement::hasProperty(int property) const
{
    return property == ePropFont || property == ePropPen || property == ePropColour;
}

int QxFibonacciRetracement::setPoint(unsigned index, const QxPoint& point)
{
    // p2 is read before anything changes, so case 1 can keep its bar and case 2 can keep its
    // price.
    const QxPoint p2 = getPoint(2);
    switch (index) {
    case 0:
        // A start right of where the levels end is refused; while p2 is unset, any start is taken.
        if (isPointSet(2) && point.x > p2.x)
            return eNotAllParamsValid;
        return QxShapeAnnot::setPoint(0, point);
    case 1:
        if (!isPointSet(0) || (isPointSet(2) && point.x > p2.x))
            return eNotAllParamsValid;
        // Setting p1 also moves p2 to p1's price, so the point that only marks the right end stays
        // on the 0 % line: moving p1 to price 120 with p2 at bar 40 gives p2 (40, 120).
        QxShapeAnnot::setPoint(1, point);
        // Until p2 is placed the levels end at p1.
        if (isPointSet(2))
            QxShapeAnnot::setPoint(2, QxPoint{p2.x, point.y});
        else
            placePoint(2, point);
        return eNoError;
    case 2:
        // p2 may share a bar with p0 or p1 but may not lie left of either; its price is kept from
        // p2's old place and is not taken from the click.
        if (!isPointSet(0) || !isPointSet(1) || point.x < getPoint(0).x || point.x < getPoint(1).x)
            return eNotAllParamsValid;
        return QxShapeAnnot::setPoint(2, QxPoint{point.x, p2.y});
    default:
        return eInvalidIndex;
    }
}

double QxFibonacciRetracement::levelValue(double ratio) const
{
    const double start = getPoint(0).y, end = getPoint(1).y;
    // Ratio 0 gives the end and ratio 1 gives the start: for start 100 and end 120, ratio 0.382
    // gives 120 - 20 * 0.382 = 112.36.
    return end - (end - start) * ratio;
}

// Ratio 1.0 gives "100.00 %", the label draw measures as the widest.
wxString QxFibonacciRetracement::levelLabel(double ratio) { return wxString::Format("%3.2f %%", ratio * 100.0); }

std::vector<QxShapeAnnot::Segment> QxFibonacciRetracement::levelSegments(const QxScale& x, const QxScale& y) const
{
    const QxPoint p0 = getPoint(0), p1 = getPoint(1), p2 = getPoint(2);
    // The lines start at the leftmost of p0 and p1 and end at the rightmost of p0 and p2.
    const int left = x.map(std::min(p0.x, p1.x));
    const int right = x.map(std::max(p0.x, p2.x));
    std::vector<Segment> out;
    for (double ratio : kRatios) {
        const int row = y.map(levelValue(ratio));
        out.emplace_back(wxPoint(left, row), wxPoint(right, row));
    }
    return out;
}

bool QxFibonacciRetracement::labelPlace(const Segment& level, const wxSize& text, int widest, int h,
                                        wxRect& place) const
{
    // Its right edge a quarter of its height before the line starts,
    // centred on the level.
    const int row = level.first.y;
    // The right edge lies at level.first.x - h / 4, and the top lies h - h / 2 above the row: for
    // h 13 the label's top is 7 pixels above its line.
    place = wxRect(level.first.x - h / 4 - text.x + 1, row - h + h / 2, text.x, text.y);
    const wxRect& plot = getPlotArea();
    // With no plot area known, the label is drawn where it was placed.
    if (plot.IsEmpty())
        return true;
    // A label without its line would be read against another one.
    if (row < plot.y || row > plot.GetBottom() || level.second.x < plot.x || level.first.x > plot.GetRight())
        return false;
    // The test uses the widest label, not this one, and all levels share one left end, so all six
    // labels take the same branch.
    if (level.first.x - h / 4 - widest + 1 < plot.x) {
        // Cut by the plot's left edge a label would read another number
        // ("0.00 %" for "100.00 %"): the labels stand over their lines
        // where the lines show, all alike, or under them at the plot's top.
        place.x = std::max(level.first.x, plot.x) + h / 4;
        place.y = row - text.y - 1;
        if (place.y < plot.y)
            place.y = row + 2;
    } else if (text.y <= plot.height) {
        // Otherwise a label near the top or bottom is moved to stay inside the plot; a label
        // taller than the plot keeps its place and fails the final test.
        place.y = std::clamp(place.y, plot.y, plot.GetBottom() + 1 - text.y);
    }
    return plot.Contains(place);
}

int QxFibonacciRetracement::draw(wxDC& dc, unsigned, unsigned, const QxScale& x, const QxScale& y) const
{
    // Two points are enough: setting p1 already puts p2 at p1, so the lines then end at p1.
    if (!pointsSet(2))
        return eNotAllParamsValid;
    const wxPen oldPen = dc.GetPen();
    const wxFont oldFont = dc.GetFont();
    const wxColour oldText = dc.GetTextForeground();
    dc.SetPen(drawingPen());
    // Labels use the annotation's font when it is valid, otherwise the normal font, and they take
    // the pen's colour.
    dc.SetFont(getFont().IsOk() ? getFont() : *wxNORMAL_FONT);
    dc.SetTextForeground(getPen().GetColour());

    // h places every label; widest is the pixel width of "100.00 %".
    const int h = dc.GetTextExtent("100 %").y;
    const int widest = dc.GetTextExtent(levelLabel(1.0)).x;
    const std::vector<Segment> levels = levelSegments(x, y);
    for (size_t i = 0; i < levels.size(); ++i) {
        const Segment& level = levels[i];
        dc.DrawLine(level.first, level.second);
        const wxString label = levelLabel(kRatios[i]);
        wxRect place;
        // A label that cannot be shown whole inside the plot is left out, while its line is still
        // drawn.
        if (labelPlace(level, dc.GetTextExtent(label), widest, h, place))
            dc.DrawText(label, place.GetTopLeft());
    }
    if (isSelected())
        drawHandles(dc, pixels(x, y));

    dc.SetPen(oldPen);
    dc.SetFont(oldFont);
    dc.SetTextForeground(oldText);
    return eNoError;
}

int QxFibonacciRetracement::hitTest(const wxPoint& p, const QxScale& x, const QxScale& y, unsigned* pointIndex,
                                    int tolerance) const
{
    // A hit needs all three points, although drawing needs only two; handles are tried before the
    // level lines.
    if (!pointsSet(3))
        return eHitNone;
    return hitPointsThenSegments(p, pixels(x, y), levelSegments(x, y), pointIndex, tolerance);
}
