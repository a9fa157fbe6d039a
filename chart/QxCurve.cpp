/*
 * Draws one indicator series as a line and builds its legend picture. The series is found under a
 * single data role, which the parameter list, the painting and the legend all share. display()
 * clips the requested bars to the series and paints either segments coloured bar by bar or one
 * polyline. getMargins() tells how far the pen's width reaches past the scale. getLegend() draws a
 * sample stroke beside the series' name and keeps the picture until any of its inputs changes.
 */
#include "chart/QxCurve.h"

#include "chart/QxColorScheme.h"
#include "chart/QxScale.h"
#include "chart/QxDrawingHelpers.h"
#include "core/QxErrorCode.h"
#include "core/QxSeriesText.h"

#include <wx/dcmemory.h>
#include <wx/intl.h>

#include <algorithm>
#include <memory>

namespace {
// A function-local static, so the role is built on first use and every method looks up the same
// one.
const QxAtom& dataRole()
{
    static const QxAtom role("DATA");
    return role;
}

// Butt caps and mitred joins keep the stroke from running past its end points.
wxPen linePen(const wxColour& colour, int width, int style)
{
    wxPen pen(colour, width, static_cast<wxPenStyle>(style));
    pen.SetCap(wxCAP_BUTT);
    pen.SetJoin(wxJOIN_MITER);
    return pen;
}
} // namespace

QxCurve::QxCurve(int penStyle, int width) : m_penStyle(penStyle), m_width(width) {}

const std::vector<QxDataInfo>& QxCurve::getParamInfos() const
{
    static const std::vector<QxDataInfo> roles{QxDataInfo(dataRole(), _("Data"), QxSeriesId::eSeriesIndicator)};
    return roles;
}

int QxCurve::display(wxDC& dc, unsigned first, unsigned last, const QxScale& xScale, const QxScale& yScale,
                     bool highlight) const
{
    QxSeries series;
    if (getDataSeries(dataRole(), series) != eNoError)
        return eSeriesNotAvailable;
    if (series.empty())
        return eInvalidData;
    // Bars outside the series are dropped: asking for 0..200 of a series over 14..150 draws
    // 14..150, and a window that misses the series fails. The bounds are compared as 64-bit values
    // so the unsigned indices don't wrap.
    const int64_t lo = std::max<int64_t>(first, series.first);
    const int64_t hi = std::min<int64_t>(last, series.last);
    if (lo > hi)
        return eInvalidIndex;

    // When no graphics context can be made, painting falls back to the given device. The caller's
    // pen is saved here and put back at the end.
    std::unique_ptr<wxDC> graphics(createGraphicsDC(dc));
    wxDC& target = graphics ? *graphics : dc;
    const wxPen oldPen = target.GetPen();
    auto point = [&](int64_t i) {
        return wxPoint(xScale.map(static_cast<double>(i)), yScale.map(*series.at(static_cast<int32_t>(i))));
    };

    if (const QxColorScheme* scheme = perBarScheme()) {
        // Each segment takes the colour of its right-hand bar; the pen is
        // only changed where the colour changes.
        wxPen pen = linePen(scheme->colorAt(static_cast<unsigned>(lo)), m_width, m_penStyle);
        target.SetPen(pen);
        wxPoint previous = point(lo);
        for (int64_t i = lo + 1; i <= hi; ++i) {
            const wxColour& c = scheme->colorAt(static_cast<unsigned>(i));
            if (c != pen.GetColour()) {
                pen.SetColour(c);
                target.SetPen(pen);
            }
            const wxPoint current = point(i);
            target.DrawLine(previous, current);
            previous = current;
        }
    } else {
        const wxColour colour = uniformColour(*wxBLACK);
        const wxPen pen = linePen(colour, m_width, m_penStyle);
        std::vector<wxPoint> points;
        points.reserve(static_cast<size_t>(hi - lo + 1));
        for (int64_t i = lo; i <= hi; ++i)
            points.push_back(point(i));
        target.SetPen(pen);
        target.DrawLines(static_cast<int>(points.size()), points.data());
        // The highlight adds a thin dashed line width+1 pixels above and below the curve: for a
        // 2-pixel pen, 3 pixels either way.
        if (highlight) {
            const int shift = m_width + 1;
            target.SetPen(linePen(blendColour(colour, 0.05), 1, wxPENSTYLE_SHORT_DASH));
            target.DrawLines(static_cast<int>(points.size()), points.data(), 0, shift);
            target.DrawLines(static_cast<int>(points.size()), points.data(), 0, -shift);
            target.SetPen(pen);
        }
    }
    target.SetPen(oldPen);
    return eNoError;
}

int QxCurve::getMargins(unsigned first, unsigned last, const QxScale&, const QxScale& yScale, wxPoint& top,
                        wxPoint& bottom) const
{
    const QxRange<double> range = getDataRange(first, last);
    // With no data in the bars there is nothing to measure, and a scale with no range gives no
    // pixels.
    if (range.isEmpty())
        return eSetupNotCalled;
    const QxRange<double> scale = scaleRange(yScale);
    if (scale.isEmpty())
        return eInvalidInput;
    top.x = bottom.x = 0;
    // d is the pixel gap between the scale's lower end and the data's lowest value. When the pen
    // is wider than that gap, the excess becomes the bottom margin: a 3-pixel pen 1 pixel away
    // needs 2. The top is worked out the same way.
    int d = yScale.map(scale.lower) - yScale.map(range.lower);
    bottom.y = d < m_width ? m_width - d : 0;
    d = yScale.map(range.upper) - yScale.map(scale.upper);
    top.y = d < m_width ? m_width - d : 0;
    return eNoError;
}

wxBitmap QxCurve::getLegend(const wxFont& font, const wxColour& textColour, const wxColour& backgroundColour,
                            int sampleLength, int maxWidth) const
{
    const QxSeriesId& id = getSeries(dataRole());
    if (!id.isValid())
        return wxNullBitmap;
    wxString text;
    if (!seriesIdText(id, text) || text.empty())
        return wxNullBitmap;
    const wxFont& useFont = font.IsOk() ? font : *wxNORMAL_FONT;
    wxColour sample = *wxBLACK;
    // The sample stroke takes the scheme's first colour, or black when there is none.
    if (const QxColorScheme* scheme = getColorScheme()) {
        const std::vector<QxColorEntry>& entries = scheme->getColorParamInfos();
        if (!entries.empty())
            sample = entries.front().colour;
    }
    // The cached picture is reused only when the text, font, colours, sample and sizes are all
    // unchanged.
    if (m_legend.picture.IsOk() && m_legend.text == text && m_legend.font == useFont &&
        m_legend.textColour == textColour && m_legend.backgroundColour == backgroundColour &&
        m_legend.sample == sample && m_legend.sampleLength == sampleLength && m_legend.maxWidth == maxWidth)
        return m_legend.picture;

    // Sizes follow the font: q is a quarter of its point size and the height is one and a half
    // times it. At 12 points q is 3 and h is 18. With a 20-pixel sample and 50-pixel text the
    // picture is 79 wide: q, sample, q, text, q.
    const int p = useFont.GetPointSize();
    const int q = p / 4;
    const int h = p + p / 2;
    wxString shown = text;
    wxCoord tw = 0, th = 0;
    {
        wxBitmap probe(1, 1);
        wxMemoryDC measure(probe);
        measure.SetFont(useFont);
        measure.GetTextExtent(shown, &tw, &th);
        if (maxWidth > 0 && tw + 3 * q + sampleLength > maxWidth) {
            // Cut where the room ends, and say so.
            const int room = maxWidth - 3 * q - sampleLength;
            const wxString ellipsis(wxUniChar(0x2026));
            wxCoord ew = 0;
            measure.GetTextExtent(ellipsis, &ew, &th);
            if (room < ew)
                return wxNullBitmap;
            size_t keep = shown.length();
            // Characters are dropped from the end one at a time until the shortened text and its
            // ellipsis fit the room. If even the ellipsis alone is too wide, no legend is made.
            while (keep > 0 && tw > room) {
                --keep;
                measure.GetTextExtent(shown.Left(keep) + ellipsis, &tw, &th);
            }
            shown = shown.Left(keep) + ellipsis;
            measure.GetTextExtent(shown, &tw, &th);
        }
    }
    const int w = tw + 3 * q + sampleLength;
    if (w <= 0 || h <= 0)
        return wxNullBitmap;

    wxBitmap bitmap(w, h, wxBITMAP_SCREEN_DEPTH);
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(useFont);
        wxPen fillPen(backgroundColour, 1, wxPENSTYLE_SOLID);
        fillPen.SetCap(wxCAP_BUTT);
        dc.SetPen(fillPen);
        dc.SetBrush(wxBrush(backgroundColour, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(0, 0, w, h);

        dc.SetPen(linePen(sample, m_width, m_penStyle));
        // Centres the stroke vertically for its width.
        const int y = h / 2 - m_width / 2;
        dc.DrawLine(q, y, sampleLength + q, y);

        dc.SetTextForeground(textColour);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(shown, sampleLength + 2 * q, h / 2 - th / 2);
        dc.SelectObject(wxNullBitmap);
    }
    m_legend = Legend{text, useFont, textColour, backgroundColour, sample, sampleLength, maxWidth, bitmap};
    return bitmap;
}
