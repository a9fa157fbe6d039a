/*
 * Keeps a shape annotation's points together with a flag per point saying whether it has been set,
 * and notifies through edited() only on a real change. Drawing and hit testing work on the points
 * mapped to pixels. drawOutline draws only once the required leading points are all set.
 */
#include "chartview/QxShapeAnnot.h"

#include "core/QxErrorCode.h"

#include <wx/dc.h>

int QxShapeAnnot::setPoint(unsigned index, const QxPoint& point)
{
    if (index >= m_points.size())
        return eInvalidIndex;
    // edited() fires when the point is set for the first time or when its value changes.
    if (!m_set[index] || !(m_points[index] == point))
        edited();
    m_points[index] = point;
    m_set[index] = true;
    return eNoError;
}

QxPoint QxShapeAnnot::getPoint(unsigned index) const
{
    return index < m_points.size() ? m_points[index] : QxPoint();
}

// Moves a point without marking it set; an out-of-range index is ignored.
void QxShapeAnnot::placePoint(unsigned index, const QxPoint& point)
{
    if (index < m_points.size() && !(m_points[index] == point)) {
        m_points[index] = point;
        edited();
    }
}

bool QxShapeAnnot::pointsSet(unsigned count) const
{
    // Checks only the first count points; a count of 0 gives true.
    for (unsigned i = 0; i < count; ++i)
        if (!isPointSet(i))
            return false;
    return true;
}

std::vector<wxPoint> QxShapeAnnot::pixels(const QxScale& x, const QxScale& y) const
{
    std::vector<wxPoint> out;
    out.reserve(m_points.size());
    // Maps every point, set or not, so each index in the result matches its point.
    for (const QxPoint& p : m_points)
        out.push_back(toPixel(p, x, y));
    return out;
}

int QxShapeAnnot::drawOutline(wxDC& dc, unsigned needed, const std::vector<wxPoint>& pixels,
                              const Outline& outline) const
{
    if (!pointsSet(needed))
        return eNotAllParamsValid;
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(drawingPen());
    // The brush is transparent so that the outline is never filled. The old pen and brush are
    // restored afterwards.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    outline(dc, pixels);
    if (isSelected())
        drawHandles(dc, pixels);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
    return eNoError;
}

int QxShapeAnnot::hitPointsThenSegments(const wxPoint& p, const std::vector<wxPoint>& points,
                                        const std::vector<Segment>& segments, unsigned* pointIndex,
                                        int tolerance) const
{
    // A negative tolerance means the default. A point hit is checked only when pointIndex is given
    // and wins over segments. Otherwise the first segment within tolerance counts as a body hit.
    const int t = tolerance < 0 ? defaultTolerance() : tolerance;
    if (pointIndex && hitPixels(points, p, t, pointIndex))
        return eHitPoint;
    for (const Segment& s : segments)
        if (segmentNearPoint(s.first, s.second, p, t))
            return eHitBody;
    return eHitNone;
}
