/*
 * Draws the straight-line annotations from one or two chart points: rays, extended, vertical and
 * horizontal lines, arrows, and point-to-point lines for the other kinds. lineDeviceSegment turns
 * the points and the kind into the single pixel segment that both draw and hitTest use, stretching
 * rays and extended lines one bar past each visible edge. PixelLine and roundPixel keep those far
 * ends within QxUniformScale's pixel limit. Arrow kinds add filled heads whose length grows with
 * the pen width.
 */
#include "chartview/QxLineAnnot.h"

#include "chart/QxScale.h"
#include "chart/QxUniformScale.h"
#include "core/QxErrorCode.h"

#include <wx/dc.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLimit = QxUniformScale::kPixelLimit;

int roundPixel(double v)
{
    // Clamps to ±kLimit and rounds halves up: 2.5 gives 3 and -2.5 gives -2; a NaN fails v >
    // -kLimit and gives -kLimit.
    if (!(v > -kLimit))
        return static_cast<int>(-kLimit);
    if (v > kLimit)
        return static_cast<int>(kLimit);
    return static_cast<int>(std::floor(v + 0.5));
}

// The line through two pixels, A·y + B·x + C = 0 with A = a.x - b.x and
// B = b.y - a.y.
struct PixelLine {
    double A, B, C;

    // C makes the equation hold at a: for a (0,0) and b (10,5), A = -10, B = 5 and C = 0, and
    // atColumn(20) gives row (0 - 100) / -10 = 10.
    PixelLine(const wxPoint& a, const wxPoint& b)
        : A(double(a.x) - b.x), B(double(b.y) - a.y), C(-(B * a.x) - A * a.y)
    {
    }

    // The line's pixel at column x. Where the row would leave what drawing
    // coordinates hold (a steep line far out, or a vertical line, whose row
    // is unbounded), the line's pixel at the limiting row instead, so the
    // line keeps its direction on the screen.
    wxPoint atColumn(int x) const
    {
        // A is zero only when both pixels share a column; the row is then taken as the limit on
        // b's side, downward when b is lower.
        const double row = A != 0.0 ? (-C - B * x) / A : (B > 0 ? kLimit : -kLimit);
        if (std::fabs(row) <= kLimit)
            return wxPoint(x, roundPixel(row));
        const double limit = row > 0 ? kLimit : -kLimit;
        // Solves A·limit + B·x + C = 0 for the column x at the limiting row.
        return wxPoint(roundPixel((-C - A * limit) / B), static_cast<int>(limit));
    }

    double distance(const wxPoint& p) const
    {
        // Perpendicular distance from the infinite line; A and B are both zero when the two pixels
        // coincide, which hitTest checks before calling this.
        return std::fabs(B * p.x + A * p.y + C) / std::sqrt(A * A + B * B);
    }
};

} // namespace

QxLineAnnot::QxLineAnnot(Kind kind) : m_kind(kind) {}

QxAnnot* QxLineAnnot::clone() const
{
    auto* copy = new QxLineAnnot(*this);
    // The copy starts unselected.
    copy->setSelected(false);
    return copy;
}

QxAtom QxLineAnnot::getName() const { return QxAtom("QxLineAnnot"); }

// Vertical and horizontal lines need one point; every other kind needs two.
unsigned QxLineAnnot::numPoints() const { return m_kind == eVerticalLine || m_kind == eHorizontalLine ? 1 : 2; }

int QxLineAnnot::setPoint(unsigned index, const QxPoint& point)
{
    // Point 1 is kept for one-point kinds too: it is where the mouse is while
    // such a line is placed by dragging.
    if (index > 1)
        return eInvalidIndex;
    QxPoint& held = index == 0 ? m_p0 : m_p1;
    // edited() runs only on a real change, so setting the same point again marks nothing.
    if (!(held == point)) {
        held = point;
        edited();
    }
    return eNoError;
}

QxPoint QxLineAnnot::getPoint(unsigned index) const { return index == 0 ? m_p0 : m_p1; }

bool QxLineAnnot::hasProperty(int property) const { return property == ePropPen || property == ePropColour; }

wxXmlNode* QxLineAnnot::toXml(wxXmlNode* parent) const
{
    wxXmlNode* element = QxAnnot::toXml(parent);
    // The kind is written as its enum number in the Type attribute.
    element->AddAttribute("Type", wxString::Format("%u", static_cast<unsigned>(m_kind)));
    return element;
}

QxLineAnnot::Segment QxLineAnnot::lineDeviceSegment(const QxScale& x, const QxScale& y) const
{
    const wxPoint a = toPixel(m_p0, x, y);
    const wxPoint b = toPixel(m_p1, x, y);
    const PixelLine line(a, b);
    // One bar beyond each visible edge, so a stretched line runs out of the plot instead of ending
    // on its border.
    const int left = x.map(std::trunc(x.min()) - 1.0);
    const int right = x.map(std::trunc(x.max()) + 1.0);
    // The rows of the value scale's minimum and maximum; vertical lines span from one to the
    // other.
    const int top = y.map(y.min());
    const int bottom = y.map(y.max());
    switch (m_kind) {
    case eRay:
        // A ray runs from p0 through p1 to the edge on p1's side; with both points in one column
        // it becomes a full-height vertical line.
        if (b.x > a.x)
            return {a, line.atColumn(right)};
        if (b.x < a.x)
            return {line.atColumn(left), a};
        return {wxPoint(a.x, top), wxPoint(a.x, bottom)};
    case eExtendedLine:
        if (a.x == b.x)
            return {wxPoint(a.x, top), wxPoint(a.x, bottom)};
        return {line.atColumn(left), line.atColumn(right)};
    case eVerticalLine:
        return {wxPoint(a.x, top), wxPoint(a.x, bottom)};
    case eHorizontalLine:
        return {wxPoint(left, a.y), wxPoint(right, a.y)};
    default:
        return {a, b};
    }
}

std::array<wxPoint, 3> QxLineAnnot::arrowHeadPoints(const wxPoint& tip, const wxPoint& tail, int length)
{
    // theta is the direction from tail to tip with y turned upward, since screen rows grow
    // downward. Each corner lies length pixels back from the tip at theta ± spread: tail (0,0),
    // tip (10,0) and length 16 give theta 0 and corners (-5,-4) and (-5,4).
    const double theta = std::atan2(double(tail.y) - tip.y, double(tip.x) - tail.x);
    const double spread = 0.2618; // 15 degrees either side
    auto corner = [&](double angle) {
        return wxPoint(roundPixel(tip.x - length * std::cos(angle)), roundPixel(tip.y + length * std::sin(angle)));
    };
    return {corner(theta - spread), tip, corner(theta + spread)};
}

int QxLineAnnot::draw(wxDC& dc, unsigned, unsigned, const QxScale& x, const QxScale& y) const
{
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen pen = drawingPen();
    dc.SetPen(pen);
    // The brush fills the arrowheads in the line's colour.
    dc.SetBrush(wxBrush(pen.GetColour(), wxBRUSHSTYLE_SOLID));
    const Segment s = lineDeviceSegment(x, y);
    dc.DrawLine(s.a, s.b);

    const wxPoint a = toPixel(m_p0, x, y);
    const wxPoint b = toPixel(m_p1, x, y);
    // Heads grow with the pen: 16 pixels for a pen of width 1.
    const int length = pen.GetWidth() + 15;
    auto head = [&](const wxPoint& tip, const wxPoint& tail) {
        const std::array<wxPoint, 3> points = arrowHeadPoints(tip, tail, length);
        dc.DrawPolygon(3, points.data());
    };
    // The first head points at p1; the two-headed kind adds a second one at p0.
    if (m_kind == eArrow || m_kind == eTwoHeadedArrow)
        head(b, a);
    if (m_kind == eTwoHeadedArrow)
        head(a, b);
    if (isSelected())
        drawHandles(dc, numPoints() == 1 ? std::vector<wxPoint>{a} : std::vector<wxPoint>{a, b});
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
    return eNoError;
}

int QxLineAnnot::hitTest(const wxPoint& p, const QxScale& x, const QxScale& y, unsigned* pointIndex,
                         int tolerance) const
{
    // A negative tolerance means the default tolerance.
    const int t = tolerance < 0 ? defaultTolerance() : tolerance;
    // Handles are tried only when the caller asks which point was hit.
    if (pointIndex) {
        std::vector<wxPoint> pixels{toPixel(m_p0, x, y)};
        if (numPoints() == 2)
            pixels.push_back(toPixel(m_p1, x, y));
        if (hitPixels(pixels, p, t, pointIndex))
            return eHitPoint;
    }
    const Segment s = lineDeviceSegment(x, y);
    // Points outside the segment's box, widened by the tolerance, miss at once; inside the box,
    // the distance to the line through the segment's ends decides.
    const wxRect span = wxRect(s.a, s.b).Inflate(t, t);
    if (!span.Contains(p))
        return eHitNone;
    if (s.a == s.b) // a line of no length is its one pixel
        return nearPixel(s.a, p, t) ? eHitBody : eHitNone;
    return PixelLine(s.a, s.b).distance(p) <= t ? eHitBody : eHitNone;
}
