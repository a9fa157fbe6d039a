/*
 * Draws a linear regression channel: a least-squares line fitted to the closes from p0's bar up
 * to, but not including, p1's bar, with two parallel lines as far above and below it as p2 is from
 * it. setPoint refits p0 and p1 onto the line whenever either of them moves, so their prices are
 * computed, not clicked. channelLines derives the three lines in chart values, and toPixels maps
 * them for both draw and hitTest.
 */
#include "chartview/QxLinearRegressionChannel.h"

#include "chart/QxScale.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

bool fitRegressionLine(const double* closes, unsigned count, double x0, double x1, double& y0, double& y1)
{
    // Nothing is fitted without closes, bars or finite ends; y0 and y1 are then left untouched.
    if (!closes || count == 0 || !std::isfinite(x0) || !std::isfinite(x1))
        return false;
    // Points dragged past either end of the history (or read from a file of
    // another period) fit the bars there are.
    const double first = std::max(0.0, std::trunc(x0));
    // The bar of x1 itself is left out, and at least two bars must remain.
    const double last = std::min(double(count) - 1.0, std::trunc(x1) - 1.0);
    if (last - first + 1.0 < 2.0)
        return false;
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    const unsigned s = static_cast<unsigned>(first), e = static_cast<unsigned>(last);
    for (unsigned i = s; i <= e; ++i) {
        const double x = i;
        sx += x;
        sy += closes[i];
        sxy += closes[i] * x;
        sxx += x * x;
    }
    const double n = e - s + 1;
    // Least squares over bars s to e: x0 2, x1 5 and closes 10, 11, 12 at bars 2 to 4 give slope
    // (303 - 297) / (87 - 81) = 1 and intercept 8, so y0 is 10 and y1 is 13.
    const double slope = (n * sxy - sy * sx) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    // The line is evaluated at the unclamped x0 and x1, so ends dragged past the history still lie
    // on the fitted line.
    y0 = intercept + slope * x0;
    y1 = intercept + slope * x1;
    return true;
}

QxAtom QxLinearRegressionChannel::getName() const { return QxAtom("QxLinearRegressionChannel"); }

wxString QxLinearRegressionChannel::creationPrompt(unsigned index) const
{
    switch (index) {
    case 0:
        return _("Click the first bar of the fit.");
    case 1:
        return _("Click the last bar of the fit, right of the first.");
    default:
        return _("Click to set the width of the channel.");
    }
}

wxString QxLinearRegressionChannel::refusalText(unsigned index) const
{
    return index == 1 ? _("The fit must end right of its first bar: click further right.")
                      : _("The fit must start left of its last bar.");
}

int QxLinearRegressionChannel::setPoint(unsigned index, const QxPoint& point)
{
    switch (index) {
    case 0:
        // p0 must stay strictly left of p1, and p1 cannot be set before p0 or at or left of it.
        if (isPointSet(1) && !(point.x < getPoint(1).x))
            return eNotAllParamsValid;
        break;
    case 1:
        if (!isPointSet(0) || !(point.x > getPoint(0).x))
            return eNotAllParamsValid;
        break;
    case 2:
        if (!isPointSet(1))
            return eNotAllParamsValid;
        // p2 only sets the channel's width and causes no refit.
        return QxShapeAnnot::setPoint(2, point);
    default:
        return eInvalidIndex;
    }
    // After the point is stored, refit replaces the prices of p0 and p1 with those of the fitted
    // line.
    QxShapeAnnot::setPoint(index, point);
    refit();
    return eNoError;
}

void QxLinearRegressionChannel::refit()
{
    QxCalculator* calc = getCalculator();
    if (!calc)
        return; // read from a file: the stored values stand
    QxPriceHistory* history = calc->prices(false);
    if (!history)
        return;
    QxPoint p0 = getPoint(0), p1 = getPoint(1);
    // When the fit fails, for example with fewer than two bars inside the history, p0 and p1 keep
    // the prices they were given.
    if (!fitRegressionLine(history->close(), history->numBars(), p0.x, p1.x, p0.y, p1.y))
        return;
    placePoint(0, p0);
    placePoint(1, p1);
}

std::array<std::pair<QxPoint, QxPoint>, 3> QxLinearRegressionChannel::channelLines() const
{
    const QxPoint p0 = getPoint(0), p1 = getPoint(1);
    // Until p2 is set it stands at p1, which makes d zero and all three lines coincide.
    const QxPoint p2 = isPointSet(2) ? getPoint(2) : p1;
    // The lines end at p2's bar when it lies right of p1.
    const double xEnd = std::max(p1.x, p2.x);
    // A line of no width in bars stands for a vertical one; the scales
    // saturate the largest double.
    auto centre = [&](double x) {
        return p0.x == p1.x ? DBL_MAX : p0.y + (x - p0.x) * (p1.y - p0.y) / (p1.x - p0.x);
    };
    const double yEnd = centre(xEnd);
    // d is p2's vertical offset from the centre line: p0 (0,10), p1 (10,20) and p2 (12,19) give
    // centre 22 at bar 12 and d 3, so the centre, lower and upper lines end at 22, 19 and 25.
    const double d = centre(p2.x) - p2.y;
    return {{{{p0.x, p0.y}, {xEnd, yEnd}}, {{p0.x, p0.y - d}, {xEnd, yEnd - d}}, {{p0.x, p0.y + d}, {xEnd, yEnd + d}}}};
}

namespace {
std::vector<QxShapeAnnot::Segment> toPixels(const std::array<std::pair<QxPoint, QxPoint>, 3>& lines,
                                            const QxScale& x, const QxScale& y)
{
    std::vector<QxShapeAnnot::Segment> out;
    for (const auto& l : lines)
        out.emplace_back(wxPoint(x.map(l.first.x), y.map(l.first.y)), wxPoint(x.map(l.second.x), y.map(l.second.y)));
    return out;
}
} // namespace

int QxLinearRegressionChannel::draw(wxDC& dc, unsigned, unsigned, const QxScale& x, const QxScale& y) const
{
    const std::vector<Segment> segments = toPixels(channelLines(), x, y);
    std::vector<wxPoint> handles = pixels(x, y);
    // The third handle shows at p1 until p2 is set.
    if (!isPointSet(2))
        handles[2] = handles[1];
    return drawOutline(dc, 2, handles, [&](wxDC& dc, const std::vector<wxPoint>&) {
        for (const Segment& s : segments)
            dc.DrawLine(s.first, s.second);
    });
}

int QxLinearRegressionChannel::hitTest(const wxPoint& p, const QxScale& x, const QxScale& y, unsigned* pointIndex,
                                       int tolerance) const
{
    // Only a channel with all three points can be hit; handles are tried before the lines.
    if (!pointsSet(3))
        return eHitNone;
    return hitPointsThenSegments(p, pixels(x, y), toPixels(channelLines(), x, y), pointIndex, tolerance);
}
