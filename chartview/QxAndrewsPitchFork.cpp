/*
 * Andrews' pitchfork annotation. setPoint enforces the point order before passing a point on to
 * QxShapeAnnot::setPoint: reaction points come first, and the pivot comes last, left of one of
 * them. pitchforkDevicePoints turns the three points into pixels and extends the median to one bar
 * past the visible range. forkSegments builds the two tines by shifting that median to each
 * reaction point, and draw and hitTest both work from those same segments.
 */
#include "chartview/QxAndrewsPitchFork.h"

#include "chart/QxScale.h"
#include "core/QxErrorCode.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

QxAtom QxAndrewsPitchFork::getName() const { return QxAtom("QxAndrewsPitchFork"); }

wxString QxAndrewsPitchFork::creationPrompt(unsigned index) const
{
    switch (index) {
    case 0:
        return _("Click the first reaction point.");
    case 1:
        return _("Click the second reaction point.");
    default:
        return _("Click the pivot of the fork, left of at least one reaction point.");
    }
}

wxString QxAndrewsPitchFork::refusalText(unsigned index) const
{
    return index == 2 ? _("The pivot must lie left of at least one reaction point: click further left.")
                      : _("A reaction point must lie right of the pivot.");
}

int QxAndrewsPitchFork::setPoint(unsigned index, const QxPoint& point)
{
    // Read before the switch even while the pivot is unset; each case checks isPointSet(2) before
    // comparing with it.
    const double pivot = getPoint(2).x;
    switch (index) {
    case 0:
        // Written as !(x > pivot), so a NaN x is refused as well.
        if (isPointSet(2) && !(point.x > pivot))
            return eNotAllParamsValid;
        break;
    case 1:
        if (!isPointSet(0) || (isPointSet(2) && !(point.x > pivot)))
            return eNotAllParamsValid;
        break;
    case 2:
        // Refused when at or right of both reaction points: with p0.x 10 and p1.x 20, a pivot at
        // 15 passes and one at 20 is refused.
        if (!isPointSet(0) || !isPointSet(1) || (point.x >= getPoint(0).x && point.x >= getPoint(1).x))
            return eNotAllParamsValid;
        break;
    default:
        return eInvalidIndex;
    }
    return QxShapeAnnot::setPoint(index, point);
}

QxAndrewsPitchFork::DevicePoints QxAndrewsPitchFork::pitchforkDevicePoints(const QxScale& x, const QxScale& y) const
{
    const std::vector<wxPoint> px = pixels(x, y);
    DevicePoints d{px[0], px[1], px[2], px[2]};
    if (!isPointSet(2))
        return d;
    const QxPoint p0 = getPoint(0), p1 = getPoint(1), p2 = getPoint(2);
    // Example: p0 (10,100), p1 (20,120) and pivot (5,90) give m (15,110); with x.max() 40, xe is
    // 41 and ye is 90 + 36 * 20 / 10 = 162.
    const QxPoint m{(p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5};
    // One bar beyond the visible range, as a whole bar.
    const double xe = std::trunc(std::max(0.0, std::min(x.max() + 1.0, double(UINT_MAX))));
    // A median straight up or down rises without bound; the scale saturates it.
    const double ye = m.x == p2.x ? DBL_MAX : p2.y + (xe - p2.x) * (m.y - p2.y) / (m.x - p2.x);
    d.end = wxPoint(x.map(xe), y.map(ye));
    return d;
}

std::vector<QxShapeAnnot::Segment> QxAndrewsPitchFork::forkSegments(const DevicePoints& d) const
{
    if (!isPointSet(2))
        return {};
    // The tines are the median's pixel vector moved to start at p0 and p1, so all three are
    // parallel and equally long on screen.
    const wxPoint offset = d.end - d.p2;
    return {{d.p0, d.p0 + offset}, {d.p1, d.p1 + offset}, {d.p2, d.end}};
}

int QxAndrewsPitchFork::draw(wxDC& dc, unsigned, unsigned, const QxScale& x, const QxScale& y) const
{
    const DevicePoints d = pitchforkDevicePoints(x, y);
    const std::vector<Segment> fork = forkSegments(d);
    // Handles only once the fork is complete.
    const std::vector<wxPoint> handles = fork.empty() ? std::vector<wxPoint>{} : std::vector<wxPoint>{d.p0, d.p1, d.p2};
    // The line p0-p1 is drawn from the first two points on; the fork only once forkSegments
    // returns it.
    return drawOutline(dc, 2, handles, [&](wxDC& dc, const std::vector<wxPoint>&) {
        dc.DrawLine(d.p0, d.p1);
        for (const Segment& s : fork)
            dc.DrawLine(s.first, s.second);
    });
}

int QxAndrewsPitchFork::hitTest(const wxPoint& p, const QxScale& x, const QxScale& y, unsigned* pointIndex,
                                int tolerance) const
{
    // Nothing can be hit until all three points are set.
    if (!pointsSet(3))
        return eHitNone;
    const DevicePoints d = pitchforkDevicePoints(x, y);
    std::vector<Segment> segments{{d.p0, d.p1}};
    for (const Segment& s : forkSegments(d))
        segments.push_back(s);
    // The three points are passed ahead of the segments, in point index order.
    return hitPointsThenSegments(p, {d.p0, d.p1, d.p2}, segments, pointIndex, tolerance);
}
