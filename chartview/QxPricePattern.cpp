/*
 * Finds double-top and head-and-shoulders shapes among the zigzag turning points of a security's
 * closing prices and draws each found shape as a polyline over the chart. A detector takes the bar
 * indices of consecutive turning points plus the close array and returns, for each match, the
 * index of the shape's last point. findShapes builds that index list for the visible bar range,
 * calls the subclass's detect and maps each match to pixels. draw paints the matches with the top
 * or bottom pen. The filter and both pens are saved to and read from XML and edited through a
 * modal dialog.
 */
#include "chartview/QxPricePattern.h"

#include "ui/QxAppContext.h"
#include "chart/QxScale.h"
#include "chartview/QxAnnot.h"
#include "chart/QxDrawingHelpers.h"
#include "chartview/QxZigZagTurningPoints.h"
#include "configdlg/QxPricePatternDetectionDlg.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"

#include <wx/dc.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Five consecutive turning points are tested at a time, and s is the direction of the first leg.
// For a top, completed means c4 <= c2: the last leg falls to or below the middle trough. The fall
// and the rise may differ by up to half their sum (10 and 4 pass: 6 <= 7). b2 must lie in the
// middle half between b1 and b3 (b1=10 and b3=30 allow 15..25).
std::vector<unsigned> detectDoubleTops(const std::vector<unsigned>& t, const double* c)
{
    std::vector<unsigned> found;
    for (size_t k = 4; k < t.size(); ++k) {
        const double c0 = c[t[k - 4]], c1 = c[t[k - 3]], c2 = c[t[k - 2]], c3 = c[t[k - 1]], c4 = c[t[k]];
        const double b1 = t[k - 3], b2 = t[k - 2], b3 = t[k - 1];
        const double s = c1 > c0 ? 1.0 : -1.0;
        const bool top = s > 0;
        const bool completed = s * (c3 - c2) <= -s * (c4 - c3);
        const double fall = std::fabs(c2 - c1), rise = std::fabs(c3 - c2);
        const bool similarLegs = std::fabs(fall - rise) <= 0.5 * (fall + rise);
        const bool centred = (3 * b1 + b3) / 4 <= b2 && b2 <= (b1 + 3 * b3) / 4;
        const bool height = top ? (c0 <= c2 || c1 <= c3) : (c2 <= c0 || c3 <= c1);
        if (completed && similarLegs && centred && height)
            found.push_back(static_cast<unsigned>(k));
    }
    return found;
}

namespace {

// The bar at which the line through (b0, c0) and (b1, c1) reaches level;
// bar 0 for a level line.
double crossing(double b0, double c0, double b1, double c1, double level)
{
    // Linear interpolation: with b0=0, c0=10, b1=4, c1=20 and level 15, the result is bar 2.
    return c1 == c0 ? 0.0 : b0 + (level - c0) * (b1 - b0) / (c1 - c0);
}

bool within(double value, double reference)
{
    // True when value is between 0.4 and 2.5 times reference; a reference of 10 accepts 4..25.
    return 0.4 * reference <= value && value <= reference / 0.4;
}

} // namespace

// Slides a window of seven turning points along t. The first leg falling marks an inverse pattern,
// with troughs in place of peaks. The head must reach at least as far as both shoulders, and its
// drop back must be at least half its rise. The left shoulder, head and right shoulder widths are
// measured where the outer legs cross the trough levels, and each pair must be within a ratio of
// 2.5. The match is recorded when the last leg crosses the neckline through points 2 and 4, that
// is, when points 5 and 6 lie on opposite sides of it.
std::vector<unsigned> detectHeadAndShoulders(const std::vector<unsigned>& t, const double* c)
{
    std::vector<unsigned> found;
    for (size_t u = 0; u + 7 <= t.size(); ++u) {
        double b[7], v[7];
        for (int i = 0; i < 7; ++i) {
            b[i] = t[u + i];
            v[i] = c[t[u + i]];
        }
        const bool inverse = v[0] > v[1];
        const auto above = [inverse](double x, double y) { return inverse ? x < y : x > y; };
        const bool shape = (v[3] == v[1] || above(v[3], v[1])) && (v[3] == v[5] || above(v[3], v[5])) &&
                           (v[4] == v[1] || above(v[1], v[4])) && (v[5] == v[2] || above(v[5], v[2])) &&
                           0.5 * std::fabs(v[3] - v[2]) <= std::fabs(v[4] - v[3]);
        if (!shape)
            continue;
        const double left = b[2] - crossing(b[0], v[0], b[1], v[1], v[2]);
        const double head = b[4] - b[2];
        const double right = crossing(b[5], v[5], b[6], v[6], v[4]) - b[4];
        if (!within(left, head) || !within(right, head) || !within(left, right))
            continue;
        const auto side = [&](double x, double y) {
            return (v[4] - v[2]) * x + (b[2] - b[4]) * y - b[2] * (v[4] - v[2]) - v[2] * (b[2] - b[4]);
        };
        if (side(b[5], v[5]) * side(b[6], v[6]) < 0)
            found.push_back(static_cast<unsigned>(u + 6));
    }
    return found;
}

QxPricePattern::QxPricePattern(const QxPricePatternConfig& config) : QxPricePatternConfig(config) {}

QxPricePattern::QxPricePattern(const QxPricePattern& other) = default;

QxPricePattern::~QxPricePattern() = default;

wxXmlNode* QxPricePattern::toXml(wxXmlNode* parent) const
{
    auto* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, getName().string());
    element->AddAttribute("Filter", wxString::FromCDouble(filter, 6));
    element->AddAttribute("BullReversalPen", formatPenSpec(topPen));
    element->AddAttribute("BearReversalPen", formatPenSpec(bottomPen));
    return element;
}

int QxPricePattern::fromXml(const wxXmlNode* element)
{
    // With no element, the current settings stay and the call still succeeds.
    if (!element)
        return eNoError;
    const wxString text = element->GetAttribute("Filter", wxString());
    double value = 0.0;
    // A C-locale number is tried first, then the current locale. An unreadable or non-finite value
    // sets the filter to 0.
    filter = (text.ToCDouble(&value) || text.ToDouble(&value)) && std::isfinite(value) ? value : 0.0;
    parsePenSpec(element->GetAttribute("BullReversalPen", wxString()), topPen);
    parsePenSpec(element->GetAttribute("BearReversalPen", wxString()), bottomPen);
    return eNoError;
}

// The turning points must be ascending for lower_bound. hi is the first turning point at or after
// last and is left out of the window, and last itself is appended in its place as the final, still
// open point. Fails when no turning point lies at or after first or at or after last.
int QxPricePattern::findShapes(unsigned first, unsigned last, const QxScale& x, const QxScale& y,
                               std::vector<Shape>& shapes) const
{
    shapes.clear();
    QxCalculator* calc = getCalculator();
    QxPriceHistory* history = calc ? calc->prices(false) : nullptr;
    if (!history || first > last || last >= history->numBars())
        return eUnknownError;
    const QxArrayT<unsigned> tps = computeZigZagTurningPoints(calc, filter);
    const unsigned* begin = tps.data();
    const unsigned* end = begin + tps.size();
    const unsigned* lo = std::lower_bound(begin, end, first);
    const unsigned* hi = std::lower_bound(begin, end, last);
    if (lo == end || hi == end)
        return eUnknownError;
    // Steps back one turning point so that a shape can begin left of the visible range.
    if (*lo > first && lo != begin)
        --lo;
    const size_t before = shapeSize() - 1;
    // Reaches back shapeSize() - 1 more turning points, or to the start of the list, so that a
    // shape whose last point is near first can still be matched.
    const unsigned* start = size_t(lo - begin) < before ? begin : lo - before;
    std::vector<unsigned> window(start, hi);
    window.push_back(last);

    const double* c = history->close();
    for (unsigned k : detect(window, c)) {
        const unsigned* p = window.data() + k + 1 - shapeSize();
        Shape shape;
        shape.top = isTop(c[p[0]], c[p[1]]);
        const int shift = shape.top ? -2 : 2;
        for (unsigned i = 0; i < shapeSize(); ++i)
            shape.points.emplace_back(x.map(double(p[i])), y.map(c[p[i]]) + shift);
        if (p[0] < first) {
            // Cut at the left edge, on the line from the first point to the second.
            const double at = p[1] == p[0] ? c[p[0]]
                                           : c[p[0]] + (c[p[1]] - c[p[0]]) * double(first - p[0]) / double(p[1] - p[0]);
            shape.points[0] = wxPoint(x.map(double(first)), y.map(at));
        }
        shapes.push_back(std::move(shape));
    }
    return eNoError;
}

int QxPricePattern::draw(wxDC& dc, unsigned first, unsigned last, const QxScale& x, const QxScale& y) const
{
    std::vector<Shape> shapes;
    const int rc = findShapes(first, last, x, y, shapes);
    // An empty result returns eNoError without drawing anything.
    if (rc != eNoError || shapes.empty())
        return rc;
    // Draws through a graphics DC when one can be made, otherwise on dc, and restores the target's
    // pen afterwards.
    std::unique_ptr<wxDC> graphics(createGraphicsDC(dc));
    wxDC& target = graphics ? *graphics : dc;
    const wxPen saved = target.GetPen();
    for (const Shape& shape : shapes) {
        target.SetPen(shape.top ? topPen : bottomPen);
        target.DrawLines(static_cast<int>(shape.points.size()), shape.points.data());
    }
    target.SetPen(saved);
    return eNoError;
}

void QxPricePattern::display(wxDC& dc, unsigned first, unsigned last, const QxScale& x, const QxScale& y) const
{
    draw(dc, first, last, x, y);
}

bool QxPricePattern::configureWith(const wxString& title, const wxString& message)
{
    QxPricePatternDetectionDlg dialog(qxActiveFrame(), *this);
    dialog.SetTitle(title);
    dialog.setMessage(message);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Only the configuration part of this object takes the dialog's values. Cancel leaves
    // everything unchanged and returns false.
    static_cast<QxPricePatternConfig&>(*this) = dialog;
    return true;
}

QxDoubleTop::QxDoubleTop(const QxPricePatternConfig& config) : QxPricePattern(config) {}

QxAtom QxDoubleTop::getName() const
{
    // This name is also the XML element name that toXml writes.
    return QxAtom("QxDoubleTop");
}

wxString QxDoubleTop::getDisplayText() const
{
    return wxString::Format("Double Top detector (filter:%2.2f%%)", filter);
}

bool QxDoubleTop::configure()
{
    return configureWith(_("Double Top detection configuration"),
                         _("Please provide configuration parameters for detecting\ndouble top patterns in price "
                           "movement."));
}

QxHeadAndShoulder::QxHeadAndShoulder(const QxPricePatternConfig& config) : QxPricePattern(config) {}

QxAtom QxHeadAndShoulder::getName() const
{
    return QxAtom("QxHeadAndShoulder");
}

wxString QxHeadAndShoulder::getDisplayText() const
{
    return wxString::Format("Head and Shoulder detector (filter:%2.2f%%)", filter);
}

bool QxHeadAndShoulder::configure()
{
    return configureWith(_("Head and Shoulders detection configuration"),
                         _("Please provide configuration parameters for detecting\n'head and shoulders' patterns in "
                           "price movement."));
}
