/*
 * Keeps one zone of a chart: the indicators it draws, its patterns, its annotations grouped by
 * period, and a value axis that owns the zone's vertical scale. The setters only mark the layout
 * as stale. setup then gathers the value range of every drawable over the visible bars, sets up
 * the axis over the full inner height, and shrinks it once more by the margins drawables and
 * patterns ask for; display must follow it, because it maps every tick and value through that
 * scale. Writing builds a Zone element for a tree or streams it to a writer. Reading feeds XML
 * events through QxZoneReader into a QxZoneContent, which take then applies to the zone.
 */
#include "chart/QxZone.h"

#include "chart/QxDcMetrics.h"
#include "chart/QxDrawable.h"
#include "chart/QxPrice.h"
#include "chartview/QxAnnot.h"
#include "chart/QxDrawingHelpers.h"
#include "chartview/QxPattern.h"
#include "chart/QxPixelTarget.h"
#include "chart/QxTextCache.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorLinks.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlRecord.h"
#include "core/QxXmlWriter.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <strings.h>

namespace {

// Every indicator added is cloned with its parameters, drawables and inputs, so the zone holds
// copies of its own and the caller keeps its object.
constexpr unsigned kCloneAll =
    QxIndicator::eCloneParams | QxIndicator::eCloneDrawables | QxIndicator::eCloneInputs;

// The role under which a drawable holds the series it plots; built once on first use.
const QxAtom& dataRole()
{
    static const QxAtom role("DATA");
    return role;
}

// Empty text fails before ToLong is tried, so an empty attribute never counts as a number.
bool parseInt(const wxString& text, long& out)
{
    return !text.empty() && text.ToLong(&out);
}

// Font descriptions written on another platform start with a version
// number and a semicolon; this platform's form never does.
bool isForeignFontDescription(const wxString& text)
{
    // Example: "1;Arial" has the head "1", which parses, so it is foreign; "Sans 10" has no
    // semicolon, and since BeforeFirst then returns the whole text, the Contains test is what
    // rejects it.
    wxString head = text.BeforeFirst(';');
    long number;
    return text.Contains(";") && head.Trim().Trim(false).ToLong(&number);
}

// Bars, candles and histograms are axis-aligned, and filled areas lie under
// smoothed curves: smoothing their edges costs about a third of a paint and
// blurs one-pixel candles.  Curves smooth themselves through a graphics
// context of their own; texts are drawn outside this guard.
class SharpEdges {
public:
    // A device context without a graphics context gives a null m_gc, and the guard then changes
    // nothing in either direction.
    explicit SharpEdges(wxDC& dc) : m_gc(dc.GetGraphicsContext())
    {
        if (m_gc) {
            m_mode = m_gc->GetAntialiasMode();
            m_gc->SetAntialiasMode(wxANTIALIAS_NONE);
        }
    }
    // Puts back the mode saved at construction; the default in m_mode is only kept when there is
    // no graphics context, and then nothing is restored.
    ~SharpEdges()
    {
        if (m_gc)
            m_gc->SetAntialiasMode(m_mode);
    }
    SharpEdges(const SharpEdges&) = delete;
    SharpEdges& operator=(const SharpEdges&) = delete;

private:
    wxGraphicsContext* m_gc;
    wxAntialiasMode m_mode = wxANTIALIAS_DEFAULT;
};
} // namespace

// The visible range starts out covering every bar, from 0 to the largest unsigned value, until
// setVisibleRange narrows it.
QxZone::QxZone(const QxZoneConfiguration& config, int height)
    : m_config(config), m_height(height), m_valueAxis(new QxValueAxis()),
      m_visible(0u, std::numeric_limits<unsigned>::max())
{
}

// Copying runs through the assignment operator, with a default-constructed QxObject base.
QxZone::QxZone(const QxZone& other) : QxObject()
{
    *this = other;
}

QxZone& QxZone::operator=(const QxZone& other)
{
    // Assigning a zone to itself returns at once, without touching any member.
    if (this == &other)
        return *this;
    m_config = other.m_config;
    m_logScale = other.m_logScale;
    m_origin = other.m_origin;
    m_height = other.m_height;
    m_width = other.m_width;
    m_titleTextHeight = other.m_titleTextHeight;
    m_titleGap = other.m_titleGap;
    m_title = other.m_title;
    m_axisLocation = other.m_axisLocation;
    m_dateAxis = other.m_dateAxis;
    m_valueAxis = other.m_valueAxis;
    m_indicators = other.m_indicators;
    m_visible = other.m_visible;
    m_gridPen = other.m_gridPen;
    m_deviceClass = other.m_deviceClass;
    m_layoutNeeded = other.m_layoutNeeded;
    m_patterns = other.m_patterns;
    m_annots = other.m_annots;
    m_currentPeriod = other.m_currentPeriod;
    return *this;
}

QxZone::~QxZone() = default;

// This setter and the ones after it only store the value and mark the layout as needed; nothing is
// recomputed until the next setup.
void QxZone::setConfig(const QxZoneConfiguration& config)
{
    m_config = config;
    m_layoutNeeded = true;
}

void QxZone::setTitle(const wxString& title)
{
    m_title = title;
    m_layoutNeeded = true;
}

void QxZone::setLogScale(bool logScale)
{
    m_logScale = logScale;
    m_layoutNeeded = true;
}

void QxZone::setOrigin(const wxPoint& origin)
{
    m_origin = origin;
    m_layoutNeeded = true;
}

void QxZone::setWidth(int width)
{
    m_width = width;
    m_layoutNeeded = true;
}

// total covers the title strip as well. Example: a total of 300 with a title height of 20 keeps
// 280. A total of 10 gives |10 − 20| = 10, never a negative height, and the result never exceeds
// kMaxHeight. The title height used here is whatever the last setup measured.
void QxZone::setHeight(int total)
{
    // Worked out wide: a height read from a file may be any int.
    const int64_t inner = std::llabs(static_cast<int64_t>(total) - getTitleHeight());
    m_height = static_cast<int>(std::min<int64_t>(inner, kMaxHeight));
    m_layoutNeeded = true;
}

// The gap below the title counts only while the zone has a title strip.
int QxZone::getTitleHeight() const
{
    return m_config.hasTitleStrip ? m_titleTextHeight + m_titleGap : 0;
}

// The plotting area lies below the title strip and is m_height pixels tall.
wxRect QxZone::getInnerRect() const
{
    return wxRect(m_origin.x, m_origin.y + getTitleHeight(), m_width, m_height);
}

const QxScale& QxZone::getValueScale() const
{
    return m_valueAxis->scale();
}

void QxZone::setVisibleRange(const QxRange<unsigned>& range)
{
    // Setting the same range again leaves the layout in place, so repeated calls cost nothing.
    if (range != m_visible) {
        m_visible = range;
        m_layoutNeeded = true;
    }
}

int QxZone::addIndicator(const QxIndicator* indicator)
{
    // A null indicator returns eInvalidObject and changes nothing.
    if (!indicator)
        return eInvalidObject;
    m_indicators.emplace_back(indicator->clone(kCloneAll));
    m_layoutNeeded = true;
    return eNoError;
}

int QxZone::removeIndicator(const QxIndicator* indicator)
{
    // Matching is by pointer against the held clones. The pointer handed to addIndicator is never
    // among them, so only a pointer obtained from indicatorAt can be removed.
    const auto it = std::find_if(m_indicators.begin(), m_indicators.end(),
                                 [indicator](const auto& held) { return held.get() == indicator; });
    if (it == m_indicators.end())
        return eObjectNotFound;
    m_indicators.erase(it);
    m_layoutNeeded = true;
    return eNoError;
}

int QxZone::removeIndicatorAt(unsigned index)
{
    // An index at or past the end returns eInvalidIndex.
    if (index >= m_indicators.size())
        return eInvalidIndex;
    m_indicators.erase(m_indicators.begin() + index);
    m_layoutNeeded = true;
    return eNoError;
}

QxIndicator* QxZone::indicatorAt(unsigned index) const
{
    return index < m_indicators.size() ? m_indicators[index].get() : nullptr;
}

const QxPrice* QxZone::findIndicator(unsigned from) const
{
    // Returns the first QxPrice at index from or later; nullptr when there is none or when from
    // lies past the end.
    for (size_t i = from; i < m_indicators.size(); ++i)
        if (const auto* price = dynamic_cast<const QxPrice*>(m_indicators[i].get()))
            return price;
    return nullptr;
}

void QxZone::addPattern(QxPattern* pattern)
{
    // The pattern is stored as given, not cloned; a null pointer is ignored.
    if (pattern)
        m_patterns.emplace_back(pattern);
}

void QxZone::addAnnot(QxAnnot* annot, Qx::QxPeriod period)
{
    // A null annotation is ignored; otherwise the list for its period is created if needed and the
    // annotation goes on its end.
    if (annot)
        m_annots[period].emplace_back(annot);
}

QxZone::AnnotList& QxZone::getAnnots(Qx::QxPeriod period)
{
    // operator[] here creates an empty list for a period not met before; the const overload
    // instead hands out a shared empty list and inserts nothing.
    return m_annots[period];
}

const QxZone::AnnotList& QxZone::getAnnots(Qx::QxPeriod period) const
{
    static const AnnotList none;
    const auto it = m_annots.find(period);
    return it == m_annots.end() ? none : it->second;
}

std::vector<Qx::QxPeriod> QxZone::annotPeriods() const
{
    std::vector<Qx::QxPeriod> periods;
    // Periods come in the map's order, and only those whose list holds at least one annotation.
    for (const auto& [period, list] : m_annots)
        if (!list.empty())
            periods.push_back(period);
    return periods;
}

size_t QxZone::numAnnots() const
{
    size_t n = 0;
    for (const auto& [period, list] : m_annots)
        n += list.size();
    return n;
}

int QxZone::copyObjectsFrom(const QxZone* other)
{
    if (!other)
        return eInvalidInputObject;
    // Copies first: the other zone may be this one.
    const IndicatorList indicators = other->m_indicators;
    const PatternList patterns = other->m_patterns;
    const auto annots = other->m_annots;
    // addIndicator clones each indicator once more, and patterns are cloned here, so the two zones
    // share no drawing objects. Annotations of every period are copied, not just those of the
    // current period.
    for (const auto& indicator : indicators)
        addIndicator(indicator.get());
    for (const auto& pattern : patterns)
        m_patterns.emplace_back(pattern->clone());
    for (const auto& [period, list] : annots)
        for (const auto& annot : list) {
            // Selection belongs to the view showing the original: a copy
            // selected there would be left out of the copy's picture.
            QxAnnot* copy = annot->clone();
            copy->setSelected(false);
            addAnnot(copy, period);
        }
    return eNoError;
}

void QxZone::setup(wxDC& dc, QxCalculator* calculator)
{
    // A different kind of device context, for example a printer after the screen, measures fonts
    // and millimetres differently, so a change of kind forces a new layout.
    wxClassInfo* deviceClass = dc.GetImpl() ? dc.GetImpl()->GetClassInfo() : dc.GetClassInfo();
    if (deviceClass != m_deviceClass) {
        m_deviceClass = deviceClass;
        m_layoutNeeded = true;
    }
    // With no layout needed, the call returns here, and a calculator passed in is not consulted at
    // all.
    if (!m_layoutNeeded)
        return;

    if (calculator)
        m_currentPeriod = calculator->currentTimeframe();

    // About 0.2 mm below the title text.
    const double pxPerMm = std::max(dcPixelsPerMmX(dc), dcPixelsPerMmY(dc));
    // Example: at 4 pixels per millimetre, 4 / 5 + 0.5 = 1.3 gives a gap of 1; at 20 it gives 4;
    // the gap is never below 1.
    m_titleGap = std::max(1, static_cast<int>(pxPerMm / 5.0 + 0.5));
    if (m_config.titleFont.IsOk()) {
        // The title font is set only to measure it, and the previous font is put back so the
        // caller's context is unchanged.
        const wxFont previous = dc.GetFont();
        dc.SetFont(m_config.titleFont);
        m_titleTextHeight = QxTextCache::charHeight(dc);
        dc.SetFont(previous);
    } else {
        // Without a usable title font the strip is switched off in the configuration itself, so
        // getTitleHeight returns 0 from then on.
        m_config.hasTitleStrip = false;
        m_titleTextHeight = 0;
        m_titleGap = 0;
    }

    // The drawables take their series from the calculator as it is now: a
    // change of prices or period discards what they held before.
    QxRange<double> range(1e100, -1e100);
    for (const auto& indicator : m_indicators) {
        if (calculator)
            indicator->setupDrawables(calculator);
        for (const auto& drawable : indicator->drawables(true)) {
            if (!drawable)
                continue;
            QxRange<double> r = drawable->getDataRange(m_visible.lower, m_visible.upper);
            // Example: a volume histogram spanning 200 to 900 widens to 0 to 900, so its bars rise
            // from a zero line.
            if (!r.isEmpty() && drawable->rangeIncludesZero()) {
                r.lower = std::min(r.lower, 0.0);
                r.upper = std::max(r.upper, 0.0);
            }
            if (range.isEmpty()) {
                range = r;
            } else if (!r.isEmpty()) {
                range.lower = std::min(range.lower, r.lower);
                range.upper = std::max(range.upper, r.upper);
            }
        }
    }

    for (const auto& pattern : m_patterns)
        pattern->setCalculator(calculator);
    // Only the annotations of the current period get the calculator and the plot area; those of
    // other periods keep what they had.
    if (const auto it = m_annots.find(m_currentPeriod); it != m_annots.end())
        for (const auto& annot : it->second) {
            annot->setCalculator(calculator);
            annot->setPlotArea(getInnerRect());
        }

    const int top = m_origin.y + getTitleHeight();
    m_valueAxis->setLogScale(m_logScale);
    // firstPixel is the bottom of the plot and secondPixel its top, so larger values map to
    // smaller y.
    m_valueAxis->setup(dc, range, top + m_height, top);
    m_layoutNeeded = false;
    // The margins are asked for in pixels through the value scale just set up, so this second pass
    // needs the first one to have run.
    adjustVertically(dc);
}

void QxZone::adjustVertically(wxDC& dc)
{
    int topMargin = 0, bottomMargin = 0;
    // Without a date axis the drawables receive a default scale rather than nothing.
    static const QxUniformScale noScale;
    const QxScale& dateScale = m_dateAxis ? m_dateAxis->scale() : noScale;
    const QxScale& valueScale = m_valueAxis->scale();
    auto take = [&](int rc, const wxPoint& top, const wxPoint& bottom) {
        // Margins come only from calls that succeed; a drawable or pattern returning an error adds
        // none. Each side keeps the largest margin asked for.
        if (rc == eNoError) {
            topMargin = std::max(topMargin, top.y);
            bottomMargin = std::max(bottomMargin, bottom.y);
        }
    };
    for (const auto& indicator : m_indicators) {
        for (const auto& drawable : indicator->drawables(true)) {
            if (!drawable)
                continue;
            wxPoint top(0, 0), bottom(0, 0);
            take(drawable->getMargins(m_visible.lower, m_visible.upper, dateScale, valueScale, top, bottom), top,
                 bottom);
        }
    }
    for (const auto& pattern : m_patterns) {
        wxPoint top(0, 0), bottom(0, 0);
        take(pattern->getMargins(m_visible.lower, m_visible.upper, dateScale, valueScale, top, bottom), top,
             bottom);
    }

    // Three percent of the height, rounded: a height of 200 gives (600 + 50) / 100 = 6 pixels at
    // top and bottom.
    const int spacing = (3 * m_height + 50) / 100;
    const int top = m_origin.y + getTitleHeight();
    const QxUniformScale& scale = m_valueAxis->uniformScale();
    // The range is taken back from the scale, so a degenerate range the axis widened in the first
    // pass stays widened; only the pixel ends move inward.
    m_valueAxis->setup(dc, QxRange<double>(scale.lower(), scale.upper()),
                       top + m_height - (bottomMargin + spacing), top + topMargin + spacing);
}

void QxZone::drawTitle(wxDC& dc, const wxRect& rect) const
{
    // Font, colour and background mode are left changed here; display restores them once it is
    // done.
    dc.SetFont(m_config.titleFont);
    dc.SetTextForeground(m_config.titleTextColor);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // A narrow chart (a picture of a few bars) has less room than its
    // title: beyond its strip or its plot the title would run over the
    // value axes' labels, so it is cut to the room inside the strip's
    // outline, and a watermark taller than its plot is left out.
    const wxRect room = wxRect(rect).Deflate(1, 0);
    // room is two pixels narrower than the strip, one on each side, so the text stays inside the
    // outline. fitted returns an empty string when not even the "…" fits, and nothing is drawn
    // then.
    const wxString title = QxTextCache::fitted(dc, m_title, room.width);
    if (title.empty() || QxTextCache::extent(dc, title).y > rect.height)
        return;
    QxTextCache::drawLabel(dc, title, room, m_config.titleAlignment);
}

// Paints, in this order: the title strip, the grid, the value axes, then the indicators, patterns
// and annotations clipped to the plot, then the legends and a title without a strip. The pen,
// brush, background mode, font and text colour are restored before returning. Only eNoError is
// ever returned.
int QxZone::display(wxDC& dc, bool showLegends, const wxColour& background) const
{
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    const int oldMode = dc.GetBackgroundMode();
    const wxFont oldFont = dc.GetFont();
    const wxColour oldText = dc.GetTextForeground();

    if (m_config.hasTitleStrip) {
        // The strip is only as tall as the title text; the gap below it is left unpainted.
        const wxRect strip(m_origin.x, m_origin.y, m_width, m_titleTextHeight);
        dc.SetBrush(wxBrush(m_config.titleBgColor, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(blendColour(m_config.titleBgColor, 0.05), 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(strip);
        drawTitle(dc, strip);
    }

    const wxRect inner = getInnerRect();
    static const QxUniformScale noScale;
    const QxScale& dateScale = m_dateAxis ? m_dateAxis->scale() : noScale;
    const QxScale& valueScale = m_valueAxis->scale();

    if (m_gridPen.IsOk()) {
        // All lines of a direction have one length: each is a copy of one.
        const int height = inner.GetBottom() + 1 - inner.GetTop();
        const int width = inner.GetRight() + 1 - inner.GetLeft();
        std::vector<wxPoint> starts;
        if (m_dateAxis)
            for (unsigned bar : m_dateAxis->ticks())
                starts.emplace_back(dateScale.map(static_cast<double>(bar)), inner.GetTop());
        m_verticalGrid.draw(dc, m_gridPen, true, height, starts);
        starts.clear();
        for (double value : m_valueAxis->ticks())
            starts.emplace_back(inner.GetLeft(), valueScale.map(value));
        m_horizontalGrid.draw(dc, m_gridPen, false, width, starts);
    }

    dc.SetPen(oldPen);
    // Bit 1 places an axis on the left and bit 2 one on the right; both may be set. The left axis
    // starts its width before the zone so it ends at the zone's edge. Its y origin is 0 because
    // the value scale already maps to absolute pixels.
    if (m_axisLocation & 1)
        m_valueAxis->display(dc, wxPoint(m_origin.x - m_valueAxis->getWidth(), 0), Qx::eAxisLeft);
    if (m_axisLocation & 2)
        m_valueAxis->display(dc, wxPoint(m_origin.x + m_width, 0), Qx::eAxisRight);

    {
        // The clip and the sharp edges last only for this block, so legends and the title are
        // neither clipped to the plot nor kept from smoothing.
        wxDCClipper clip(dc, inner);
        // Last to first, so the first indicator ends up on top.
        const SharpEdges sharp(dc);
        bool stop = false;
        for (auto it = m_indicators.rbegin(); it != m_indicators.rend() && !stop; ++it) {
            for (const auto& drawable : (*it)->drawables(true)) {
                if (!drawable)
                    continue;
                const int rc = drawable->display(dc, m_visible.lower, m_visible.upper, dateScale, valueScale, false);
                // No data for these bars is nothing to draw, not a failure:
                // an overlay on a short history must not hide the prices.
                if (rc != eNoError && rc != eInvalidIndex && rc != eSeriesNotAvailable && rc != eInvalidData) {
                    stop = true;
                    break;
                }
            }
        }
        for (const auto& pattern : m_patterns)
            pattern->display(dc, m_visible.lower, m_visible.upper, dateScale, valueScale);
        // The selected annotation is drawn over the picture by its view,
        // where the others leave room for it. Those that surely do not show
        // are neither laid out nor drawn: a chart may hold tens of thousands
        // over all its bars.
        size_t notShown = 0;
        const QxAnnot* example = nullptr;
        // notShown and example are filled by annotsToDraw; the note about hidden annotations is
        // drawn only when at least one was left out and an example came back.
        const AnnotList annots = annotsToDraw(getAnnots(m_currentPeriod), dateScale, valueScale, notShown, example);
        layOutTogether(annots, dateScale, valueScale);
        for (const auto& annot : annots)
            if (!annot->isSelected())
                annot->draw(dc, m_visible.lower, m_visible.upper, dateScale, valueScale);
        if (notShown > 0 && example)
            drawNotesNotShown(dc, inner, notShown, *example);
    }

    if (showLegends)
        drawLegends(dc, background);
    // Without a strip, the title is drawn inside the plot, after everything else, so it lies over
    // the drawing.
    if (!m_config.hasTitleStrip && m_config.titleFont.IsOk())
        drawTitle(dc, inner);

    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
    dc.SetFont(oldFont);
    dc.SetTextForeground(oldText);
    dc.SetBackgroundMode(oldMode);
    return eNoError;
}

wxColour QxZone::contrastColour(const wxColour& background)
{
    const int r = background.Red(), g = background.Green(), b = background.Blue();
    // d is the mean distance of the channels from the middle, negative for light colours. White
    // gives −255 and so its inverse, black. (128,128,128) gives −1: too close to invert, and below
    // 1, so black; (127,127,127) gives 1, so white.
    const int d = ((255 - 2 * r) + (255 - 2 * g) + (255 - 2 * b)) / 3;
    if (std::abs(d) >= 7)
        return wxColour(255 - r, 255 - g, 255 - b);
    return d < 1 ? *wxBLACK : *wxWHITE;
}

// Takes its text colour from the background passed in and always uses the normal system font,
// whatever the zone's own fonts are.
void QxZone::drawLegends(wxDC& dc, const wxColour& background) const
{
    static const QxUniformScale noScale;
    const QxScale& dateScale = m_dateAxis ? m_dateAxis->scale() : noScale;
    const wxColour text = contrastColour(background);
    const wxFont font = *wxNORMAL_FONT;
    // The legends stand in columns inside the zone, from the top left of
    // its bars down, and a next column to the right of the widest legend of
    // the one before; a legend wider than the room left is cut with "…", and
    // where the zone holds no more, the last place says "…" for the rest.
    const wxRect inner = getInnerRect();
    const int right = inner.GetRight() + 1;
    const int bottom = inner.GetBottom() + 1;
    // The legends start at the first visible bar and the top of the value range, each clamped
    // inside the plot, so a scrolled-off start stays at the plot's edge.
    const wxPoint start(std::clamp(dateScale.map(static_cast<double>(m_visible.lower)), inner.x, right),
                        std::clamp(m_valueAxis->scale().map(m_valueAxis->uniformScale().upper()), inner.y, bottom));
    const int sampleLength = 20;
    const int gap = std::max(font.GetPointSize(), 4);
    QxPixelTarget pixels(dc);
    // Copies the legend straight into the pixels when the target allows it; otherwise draws it as
    // a bitmap without its mask.
    auto paint = [&](const wxBitmap& legend, int x, int y) {
        if (!pixels.drawOpaqueBitmap(legend, x, y))
            dc.DrawBitmap(legend, x, y, false);
    };
    const wxString ellipsis(wxUniChar(0x2026));
    dc.SetFont(font);
    // The least a cut legend takes: its sample and the "…".
    const int leastRoom = sampleLength + 3 * (font.GetPointSize() / 4) + dc.GetTextExtent(ellipsis).x;
    wxPoint at = start;
    int columnWidth = 0;
    bool columnEmpty = true;
    wxRect last;
    bool left = false; // a legend found no place
    // Indicators are walked last to first, the order in which they are drawn, and the first legend
    // that finds no place ends the walk over all of them.
    for (auto it = m_indicators.rbegin(); it != m_indicators.rend() && !left; ++it) {
        for (const auto& drawable : (*it)->drawables(true)) {
            if (!drawable)
                continue;
            if (right - at.x < leastRoom) {
                left = true;
                break;
            }
            // The legend is asked for at most the width left to the right of its place, which is
            // how a long one gets cut.
            wxBitmap legend = drawable->getLegend(font, text, background, sampleLength, right - at.x);
            if (!legend.IsOk())
                continue; // nothing to tell
            // A legend that would cross the plot's bottom starts a new column beside the widest
            // legend so far, and is built again because the room to the right has shrunk.
            if (at.y + legend.GetHeight() > bottom) {
                if (columnEmpty) {
                    left = true; // the zone is lower than one legend
                    break;
                }
                at = wxPoint(at.x + columnWidth + gap, start.y);
                columnWidth = 0;
                columnEmpty = true;
                if (right - at.x < leastRoom) {
                    left = true;
                    break;
                }
                legend = drawable->getLegend(font, text, background, sampleLength, right - at.x);
                if (!legend.IsOk())
                    continue;
            }
            paint(legend, at.x, at.y);
            last = wxRect(at, legend.GetSize());
            at.y += legend.GetHeight();
            columnWidth = std::max(columnWidth, legend.GetWidth());
            columnEmpty = false;
        }
    }
    // The last legend placed is painted over with a picture of the same size showing "…" where its
    // text would start; min keeps the "…" inside the picture when the legend is narrow.
    if (left && !last.IsEmpty()) {
        wxBitmap more(last.width, last.height, wxBITMAP_SCREEN_DEPTH);
        {
            wxMemoryDC mdc(more);
            mdc.SetBackground(wxBrush(background));
            mdc.Clear();
            mdc.SetFont(font);
            mdc.SetTextForeground(text);
            const wxSize extent = mdc.GetTextExtent(ellipsis);
            mdc.DrawText(ellipsis, std::min(sampleLength + 2 * (font.GetPointSize() / 4), last.width - extent.x),
                         (last.height - extent.y) / 2);
        }
        dc.DrawBitmap(more, last.GetPosition(), false);
    }
}

QxZoneHitTest QxZone::hitTest(const wxPoint& p, int t) const
{
    // The order of the tests decides overlaps: the title strip first, then the four corners
    // (within t in both directions), then the left and right edges, then the top and bottom edges.
    // Example: with t = 3, a point two pixels right of the left edge and within the zone's height
    // reads as the left edge.
    const int titleHeight = getTitleHeight();
    const int total = getHeight();
    auto near = [t](int dx, int dy) { return dx >= -t && dx <= t && dy >= -t && dy <= t; };
    if (wxRect(m_origin.x, m_origin.y, m_width, titleHeight).Contains(p))
        return eZoneHitTitle;
    if (near(p.x - m_origin.x, p.y - m_origin.y))
        return eZoneHitTopLeft;
    if (near(p.x - (m_origin.x + m_width), p.y - (m_origin.y + titleHeight)))
        return eZoneHitTopRight;
    if (near(p.x - (m_origin.x + m_width), p.y - (m_origin.y + titleHeight + m_height)))
        return eZoneHitBottomRight;
    if (near(p.x - m_origin.x, p.y - (m_origin.y + titleHeight + m_height)))
        return eZoneHitBottomLeft;
    const bool level = p.y >= m_origin.y && p.y <= m_origin.y + total;
    if (level) {
        if (std::abs(p.x - m_origin.x) <= t)
            return eZoneHitLeft;
        if (std::abs(p.x - m_origin.x - m_width) <= t)
            return eZoneHitRight;
    }
    // The top and bottom edges count only for points within the zone's width; left of it or right
    // of it is outside.
    if (p.x < m_origin.x || p.x > m_origin.x + m_width)
        return eZoneHitOutside;
    if (std::abs(p.y - m_origin.y) <= t)
        return eZoneHitTop;
    if (std::abs(p.y - m_origin.y - total) <= t)
        return eZoneHitBottom;
    return level ? eZoneHitInside : eZoneHitOutside;
}

QxDrawable* QxZone::getCurveAt(const wxPoint& point, int tolerance, unsigned* indicatorIndex) const
{
    if (!m_dateAxis)
        return nullptr;
    const double position = m_dateAxis->scale().unmap(point.x);
    // A NaN or negative position fails the first test, and one too large for an int32_t bar is
    // refused before the cast.
    if (!(position >= 0.0) || position > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    const int32_t bar = static_cast<int32_t>(position);
    for (unsigned i = 0; i < m_indicators.size(); ++i) {
        QxIndicator* indicator = m_indicators[i].get();
        for (const auto& drawable : indicator->drawables(false)) {
            if (!drawable)
                continue;
            const QxIndicator* bound = drawable->getSeries(dataRole()).indicator();
            // Only drawables whose data series comes from an indicator equivalent to their owner
            // are tested, so a drawable plotting another indicator's series is never picked.
            if (!bound || !indicator->isEquivalent(bound))
                continue;
            QxSeries series;
            if (drawable->getDataSeries(dataRole(), series) != eNoError || series.empty())
                continue;
            // Only bars the series holds can be under the pointer.
            if (bar < series.first || bar > series.last)
                continue;
            // Bars outside the series' first and last have been skipped above, so this lookup is
            // only made for bars the series holds.
            const double value = *series.at(bar);
            if (std::isnan(value))
                continue;
            const int y = m_valueAxis->scale().map(value);
            // The first match in indicator order wins, which is the indicator drawn on top.
            if (y >= point.y - tolerance && y <= point.y + tolerance) {
                if (indicatorIndex)
                    *indicatorIndex = i;
                return drawable.get();
            }
        }
    }
    return nullptr;
}

wxXmlNode* QxZone::toXML(wxXmlNode* parent, const QxIndicatorLinks* links) const
{
    return element(parent, links, true);
}

wxXmlNode* QxZone::element(wxXmlNode* parent, const QxIndicatorLinks* links, bool withAnnots) const
{
    // A node made with a parent is linked first under it, so children are created last to first:
    // the element ends with its indicators, then its patterns, then its annotation lists in the
    // map's order.
    auto* zone = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "Zone");
    zone->AddAttribute("HasTitleStrip", m_config.hasTitleStrip ? "True" : "False");
    zone->AddAttribute("Alignment", wxString::Format("%d", m_config.titleAlignment));
    zone->AddAttribute("TitleBgColor", colourToConfigString(m_config.titleBgColor));
    zone->AddAttribute("TitleFont", m_config.titleFont.IsOk() ? m_config.titleFont.GetNativeFontInfoDesc() : "");
    zone->AddAttribute("TitleTextColor", colourToConfigString(m_config.titleTextColor));
    zone->AddAttribute("Title", m_title);
    zone->AddAttribute("Height", wxString::Format("%d", getHeight()));

    // Each child is linked first under its parent: create in reverse.
    for (auto it = m_annots.rbegin(); withAnnots && it != m_annots.rend(); ++it) {
        if (it->second.empty())
            continue;
        auto* annots = new wxXmlNode(zone, wxXML_ELEMENT_NODE, "Annots");
        annots->AddAttribute("Periodicity", wxString::Format("%u", static_cast<unsigned>(it->first)));
        // Appended in list order.
        QxXmlAppender list(annots);
        for (const auto& annot : it->second)
            list.addChild(annot->toXml(nullptr));
    }
    if (!m_patterns.empty()) {
        auto* patterns = new wxXmlNode(zone, wxXML_ELEMENT_NODE, "Patterns");
        // Patterns are written in reverse, for the same reason, and each carries its position as
        // Index, by which reading restores the order.
        for (size_t i = m_patterns.size(); i-- > 0;)
            if (wxXmlNode* element = m_patterns[i]->toXml(patterns))
                element->AddAttribute("Index", wxString::Format("%d", static_cast<int>(i)));
    }
    if (!m_indicators.empty()) {
        auto* indicators = new wxXmlNode(zone, wxXML_ELEMENT_NODE, "Indicators");
        QxIndicator::toXml(m_indicators, indicators, links);
        // The built-in price and volume indicators write nothing.
        if (!indicators->GetChildren()) {
            zone->RemoveChild(indicators);
            delete indicators;
        }
    }
    return zone;
}

void QxZone::writeXML(QxXmlWriter& writer, const QxIndicatorLinks* links,
                      const std::vector<std::pair<const char*, wxString>>& extra, bool withAnnots) const
{
    // The zone's own element without its drawings, which may be many: each
    // is made, written and dropped in turn, as the element would hold them.
    const std::unique_ptr<wxXmlNode> zone(element(nullptr, links, false));
    // Two buffers because an attribute's name and value are both passed as views into them in the
    // same call; one buffer would overwrite the name.
    std::string a, b;
    auto utf8 = [&writer](const wxString& text, std::string& out) {
        // A text that cannot be converted marks the writer failed, and writing goes on with
        // whatever the buffer holds.
        if (!qxUtf8Of(text, out))
            writer.fail();
        return std::string_view(out);
    };
    writer.start("Zone");
    for (const wxXmlAttribute* attr = zone->GetAttributes(); attr; attr = attr->GetNext())
        writer.attribute(utf8(attr->GetName(), a), utf8(attr->GetValue(), b));
    for (const auto& [name, value] : extra)
        writer.attribute(name, utf8(value, b));
    // The indicators and patterns come first, as toXML links them.
    for (const wxXmlNode* child = zone->GetChildren(); child; child = child->GetNext())
        qxWriteXmlNode(writer, *child);
    // Annotation lists follow the element's children in map order, each annotation built, written
    // and freed before the next one.
    for (const auto& [period, list] : m_annots) {
        if (list.empty() || !withAnnots)
            continue;
        writer.start("Annots");
        writer.attribute("Periodicity", utf8(wxString::Format("%u", static_cast<unsigned>(period)), b));
        for (const auto& annot : list) {
            const std::unique_ptr<wxXmlNode> node(annot->toXml(nullptr));
            if (node)
                qxWriteXmlNode(writer, *node);
        }
        writer.end();
    }
    writer.end();
}

int QxZone::fromXML(const wxXmlNode* node, QxIndicatorLinks* links, QxLeftOut* leftOut)
{
    if (!node)
        return eInvalidInputObject;
    // One reader for a tree and for a file read as it comes.
    QxZoneContent content;
    // A null budget sets no limit on the patterns read.
    QxZoneReader reader(content, nullptr);
    qxXmlEventsOf(*node, reader);
    return take(content, links, leftOut);
}

int QxZone::take(QxZoneContent& content, QxIndicatorLinks* links, QxLeftOut* leftOut)
{
    // Attributes are searched in order and the first of a name wins; a missing one returns false
    // and leaves out untouched.
    auto attribute = [&content](const char* name, wxString& out) {
        for (const auto& [key, value] : content.attributes)
            if (key == name) {
                out = value;
                return true;
            }
        return false;
    };
    wxString text;
    long number;
    // Missing or unreadable attributes keep the zone's current settings, except the title, which
    // becomes empty when absent.
    if (attribute("HasTitleStrip", text))
        m_config.hasTitleStrip = text.IsSameAs("True", false);
    if (attribute("Alignment", text) && parseInt(text, number))
        m_config.titleAlignment = static_cast<int32_t>(number);
    if (attribute("TitleBgColor", text)) {
        wxColour colour;
        if (colour.Set(text))
            m_config.titleBgColor = colour;
    }
    if (attribute("TitleFont", text) && !isForeignFontDescription(text)) {
        wxFont font;
        if (font.SetNativeFontInfo(text) && font.IsOk())
            m_config.titleFont = font;
    }
    if (attribute("TitleTextColor", text)) {
        wxColour colour;
        if (colour.Set(text))
            m_config.titleTextColor = colour;
    }
    m_title = attribute("Title", text) ? text : wxString();
    // The height is first clamped to 0..kMaxHeight; setHeight then subtracts the title height
    // measured by the last setup.
    if (attribute("Height", text) && parseInt(text, number))
        setHeight(static_cast<int>(std::clamp<long>(number, 0, kMaxHeight)));
    m_layoutNeeded = true;

    QxLeftOut counted;
    // Counts go to the caller's record when there is one; otherwise to a local one that is dropped
    // afterwards.
    QxLeftOut& lost = leftOut ? *leftOut : counted;
    lost.add(content.leftOut);
    QxIndicatorLinks own;
    QxIndicatorLinks& joined = links ? *links : own;
    for (QxIndicatorListReader::Read& read : content.indicators) {
        addIndicator(read.indicator.get());
        // The link note must name the clone the zone now holds, not the object read, since
        // addIndicator stores a copy.
        joined.noteRead(std::move(read.note), m_indicators.back().get());
    }
    // Without links from the caller, inputs are joined among this zone's indicators only, and
    // those left unjoined are counted.
    if (!links)
        lost.inputs += own.join();
    // Read patterns are stored as they are, not cloned; annotations go through addAnnot under the
    // period they were read with.
    for (const auto& pattern : content.patterns)
        m_patterns.push_back(pattern);
    for (const auto& [period, annot] : content.annots)
        addAnnot(annot.get(), static_cast<Qx::QxPeriod>(period));
    const int result = content.result;
    // The result is saved before content is reset, which releases everything it still held.
    content = QxZoneContent();
    return result;
}

QxZoneContent::QxZoneContent() = default;
QxZoneContent::~QxZoneContent() = default;
QxZoneContent::QxZoneContent(QxZoneContent&&) noexcept = default;
QxZoneContent& QxZoneContent::operator=(QxZoneContent&&) noexcept = default;

// budget and drawings point at counts shared with the caller, one less for each pattern or
// annotation built; a null pointer means no limit.
QxZoneReader::QxZoneReader(QxZoneContent& into, size_t* budget, size_t* drawings)
    : m_into(into), m_budget(budget), m_drawings(drawings)
{
}

QxZoneReader::~QxZoneReader() = default;

QxXmlEventHandler* QxZoneReader::unit()
{
    // The indicator list reader gets every event inside its list, whatever the depth.
    if (m_list == List::eIndicators)
        return m_indicators.get();
    // Patterns and annotations go to the builder from their own element down, unless that element
    // is being skipped; everything else goes nowhere.
    if ((m_list == List::ePatterns || m_list == List::eAnnots) && m_depth >= 3 && !m_skippingUnit)
        return &m_builder;
    return nullptr;
}

void QxZoneReader::startElement(const char* name, const char** attributes)
{
    ++m_depth;
    // Depth 1 is the Zone element itself: its attributes are kept as UTF-8 text for take to read.
    if (m_depth == 1) {
        for (const char** a = attributes; *a; a += 2)
            m_into.attributes.emplace_back(wxString::FromUTF8(a[0]), wxString::FromUTF8(a[1]));
        return;
    }
    if (m_depth == 2) {
        // Only the first Indicators list and the first Patterns list are read, while every Annots
        // list is; anything else at this depth is skipped with all it holds.
        m_list = List::eSkipped;
        if (!m_seenIndicators && strcasecmp(name, "Indicators") == 0) {
            m_seenIndicators = true;
            m_list = List::eIndicators;
            m_indicators = std::make_unique<QxIndicatorListReader>(false, m_budget);
        } else if (!m_seenPatterns && strcasecmp(name, "Patterns") == 0) {
            m_seenPatterns = true;
            m_list = List::ePatterns;
        } else if (strcasecmp(name, "Annots") == 0) {
            m_list = List::eAnnots;
            const char* period = qxXmlAttribute(attributes, "Periodicity");
            // A missing or non-numeric Periodicity leaves m_periodOk false, and every annotation
            // of that list is then counted as left out.
            m_periodOk = period && parseInt(wxString::FromUTF8(period), m_period);
        }
        return;
    }
    if (m_list == List::eIndicators) {
        m_indicators->startElement(name, attributes);
        return;
    }
    if (m_depth == 3) {
        // An element of no kind the list holds is passed over unbuilt, and
        // so is one past its budget; an annotation of a list without a
        // usable period cannot be placed.
        m_skippingUnit = false;
        // Each test counts the element in exactly one left-out total, and the first test that
        // holds decides which.
        if (m_list == List::ePatterns && !isPatternElementName(wxString::FromUTF8(name))) {
            m_skippingUnit = true;
            ++m_into.leftOut.patterns;
        } else if (m_list == List::ePatterns && m_budget && *m_budget == 0) {
            m_skippingUnit = true;
            ++m_into.leftOut.pastLimit;
        } else if (m_list == List::eAnnots && (!m_periodOk || !isAnnotElementName(name))) {
            m_skippingUnit = true;
            ++m_into.leftOut.annots;
        } else if (m_list == List::eAnnots && m_drawings && *m_drawings == 0) {
            m_skippingUnit = true;
            ++m_into.leftOut.annotsPastLimit;
        }
    }
    if (QxXmlEventHandler* handler = unit())
        handler->startElement(name, attributes);
}

void QxZoneReader::endElement()
{
    if (m_depth == 0)
        return;
    // Patterns are handed over only when the Zone element closes, in the order of their Index
    // keys: indices 2, 0, 1 come out as 0, 1, 2.
    if (m_depth == 1) {
        m_depth = 0;
        m_done = true;
        for (auto& entry : m_patternsByIndex)
            m_into.patterns.push_back(entry.second);
        m_patternsByIndex.clear();
        return;
    }
    if (m_depth == 2) {
        if (m_list == List::eIndicators) {
            // The indicators are taken over whole when their list closes, along with the list
            // reader's counts and result.
            m_into.indicators = m_indicators->take();
            m_into.leftOut.indicators += m_indicators->leftOut();
            m_into.leftOut.pastLimit += m_indicators->pastLimit();
            m_into.result = m_indicators->result();
            m_indicators.reset();
        }
        m_list = List::eNone;
        --m_depth;
        return;
    }
    if (QxXmlEventHandler* handler = unit())
        handler->endElement();
    --m_depth;
    // Back at depth 2 a unit's element has closed, so a unit that was not skipped is built now.
    if (m_depth == 2 && m_list != List::eIndicators) {
        if (!m_skippingUnit)
            finishUnit();
        m_skippingUnit = false;
    }
}

void QxZoneReader::finishUnit()
{
    const std::unique_ptr<wxXmlNode> element = m_builder.take();
    // A skipped or empty unit leaves the builder with nothing, and nothing is counted here.
    if (!element)
        return;
    if (m_list == List::eAnnots) {
        if (QxAnnot* annot = createAnnotFromXml(element.get())) {
            m_into.annots.emplace_back(m_period, QxObjectSmartPtr<QxAnnot>(annot));
            if (m_drawings)
                --*m_drawings;
        } else {
            ++m_into.leftOut.annots;
        }
        return;
    }
    if (m_list != List::ePatterns)
        return;
    QxObjectSmartPtr<QxPattern> pattern(createPatternFromXml(element.get()));
    // The budget drops for every pattern built, also for one discarded below for want of a usable
    // index.
    if (pattern && m_budget)
        --*m_budget;
    // An index that is no integer counts as missing: read as 0 it would be
    // placed before the real first pattern. Two patterns under one index
    // are both kept, in document order.
    wxString text;
    long index = 0;
    if (!pattern || !element->GetAttribute("Index", &text) || !text.ToLong(&index, 10)) {
        ++m_into.leftOut.patterns;
        return;
    }
    m_patternsByIndex.emplace(index, pattern);
}

void QxZoneReader::text(std::string_view content)
{
    // Text below the top two levels goes to the current unit; at the Zone and list levels it is
    // ignored, and so are the comments and instructions handled below.
    if (QxXmlEventHandler* handler = m_depth >= 3 ? unit() : nullptr)
        handler->text(content);
}

void QxZoneReader::cdata(std::string_view content)
{
    if (QxXmlEventHandler* handler = m_depth >= 3 ? unit() : nullptr)
        handler->cdata(content);
}

void QxZoneReader::comment(const char* content)
{
    if (QxXmlEventHandler* handler = m_depth >= 3 ? unit() : nullptr)
        handler->comment(content);
}

void QxZoneReader::instruction(const char* target, const char* content)
{
    if (QxXmlEventHandler* handler = m_depth >= 3 ? unit() : nullptr)
        handler->instruction(target, content);
}
