/*
 * Base behaviour shared by every annotation kind, plus the helpers the kinds draw, hit-test and
 * store with. Each annotation takes a fresh number from a file-wide counter when it is made,
 * copied or edited, so the stamp tells whether its stored form changed. Pixel helpers map chart
 * points through the two scales and test clicks with a square tolerance, while drawingPen and
 * drawHandles style a drawing by its unfinished state. toXml and fromXml write and read the font,
 * the pen or the colour, and the creation points. createAnnotFromXml picks the kind by element
 * name and then calls fromXml.
 */
#include "chartview/QxAnnot.h"

#include "chart/QxChartConfiguration.h"
#include "chart/QxScale.h"
#include "chartview/QxAndrewsPitchFork.h"
#include "chartview/QxFibonacciRetracement.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxLinearRegressionChannel.h"
#include "chartview/QxOvalAnnot.h"
#include "chartview/QxRectAnnot.h"
#include "chartview/QxTextAnnot.h"
#include "chartview/QxTriangleAnnot.h"
#include "core/QxCalculator.h"
#include "core/QxXmlAppender.h"

#include <strings.h>

#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// No kind has more points; an index beyond is never set, so a file cannot
// make the reader hold more.
constexpr long kMaxPointIndex = 64;

// Empty text gives false before ToLong is tried.
bool parseLong(const wxString& text, long& value) { return !text.empty() && text.ToLong(&value, 10); }

// A number of the pen text: digits with an optional sign, at most what a
// 64-bit integer holds.
bool scanNumber(const char*& s, long long& value, bool allowSign)
{
    // On a sign with no digit after it, s goes back to start, so the caller sees nothing read.
    const char* start = s;
    bool negative = false;
    if (allowSign && (*s == '-' || *s == '+'))
        negative = *s++ == '-';
    if (*s < '0' || *s > '9') {
        s = start;
        return false;
    }
    unsigned long long v = 0;
    while (*s >= '0' && *s <= '9') {
        // Stops before v * 10 + 9 could pass ULLONG_MAX; such a run of digits fails the whole
        // scan.
        if (v > (ULLONG_MAX - 9) / 10)
            return false; // longer than any field can be
        v = v * 10 + static_cast<unsigned>(*s++ - '0');
    }
    // Magnitudes above LLONG_MAX are refused for both signs: "-5" gives -5, but the most negative
    // 64-bit value does not read.
    if (v > static_cast<unsigned long long>(LLONG_MAX))
        return false;
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

bool scanLiteral(const char*& s, const char* literal)
{
    const size_t n = std::strlen(literal);
    // Advances s past the literal only on an exact, case-sensitive match.
    if (std::strncmp(s, literal, n) != 0)
        return false;
    s += n;
    return true;
}

} // namespace

namespace {

// Stamps are taken on the GUI thread only.
uint64_t g_lastEditStamp = 0;

} // namespace

// Every new annotation takes the next stamp, starting from 1, and a red pen until setPen is
// called.
QxAnnot::QxAnnot() : m_pen(*wxRED_PEN), m_editStamp(++g_lastEditStamp) {}

// A copy gets its own stamp rather than the source's, and m_unfinished is not copied, so a clone
// starts out finished.
QxAnnot::QxAnnot(const QxAnnot& other)
    : QxObject(), m_calculator(other.m_calculator), m_font(other.m_font), m_pen(other.m_pen),
      m_plotArea(other.m_plotArea), m_selected(other.m_selected), m_editStamp(++g_lastEditStamp)
{
}

void QxAnnot::edited() { m_editStamp = ++g_lastEditStamp; }

bool QxAnnot::surelyOffPlot(const QxScale&, const QxScale&) const { return false; }

void QxAnnot::setPen(const wxPen& pen)
{
    // Setting an equal pen keeps the stamp, so a change that changes nothing does not count as an
    // edit; setFont does the same.
    if (pen == m_pen)
        return;
    m_pen = pen;
    edited();
}

void QxAnnot::setFont(const wxFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    edited();
}

QxAnnot::~QxAnnot() = default;

QxAnnotBox QxAnnot::getTextBox() const { return QxAnnotBox(); }

void QxAnnot::setCalculator(QxCalculator* calculator) { m_calculator = calculator; }

// Half of the width plus 5, rounded down: a 1-pixel pen gives 3, a 4-pixel pen 4, and a pen that
// is not ok 2.
int QxAnnot::defaultTolerance() const { return (m_pen.IsOk() ? m_pen.GetWidth() + 5 : 5) / 2; }

wxPoint QxAnnot::toPixel(const QxPoint& point, const QxScale& x, const QxScale& y)
{
    return wxPoint(x.map(point.x), y.map(point.y));
}

bool QxAnnot::nearPixel(const wxPoint& pixel, const wxPoint& p, int tolerance)
{
    // A square test rather than a circle: both axes must be within tolerance, with the difference
    // taken in long.
    return std::abs(static_cast<long>(pixel.x) - p.x) <= tolerance &&
           std::abs(static_cast<long>(pixel.y) - p.y) <= tolerance;
}

bool QxAnnot::hitPixels(const std::vector<wxPoint>& pixels, const wxPoint& p, int tolerance, unsigned* index)
{
    // The first hit in pixel order wins, so where points overlap the lower index is reported.
    for (size_t i = 0; i < pixels.size(); ++i)
        if (nearPixel(pixels[i], p, tolerance)) {
            if (index)
                *index = static_cast<unsigned>(i);
            return true;
        }
    return false;
}

wxString QxAnnot::creationPrompt(unsigned index) const
{
    // index is zero-based and the prompt one-based: index 0 of a 3-point kind reads "point 1 of
    // 3".
    return wxString::Format(_("Click to place point %u of %u."), index + 1, numPoints());
}

wxString QxAnnot::refusalText(unsigned) const { return _("That place was refused: click another one."); }

wxPen QxAnnot::drawingPen() const
{
    // A finished annotation, or one whose pen is not ok, draws with its own pen unchanged.
    if (!m_unfinished || !m_pen.IsOk())
        return m_pen;
    wxPen dashed(m_pen);
    // A pen already dashed is dotted instead, so the difference shows.
    dashed.SetStyle(m_pen.GetStyle() == wxPENSTYLE_SHORT_DASH ? wxPENSTYLE_DOT : wxPENSTYLE_SHORT_DASH);
    return dashed;
}

void QxAnnot::drawHandles(wxDC& dc, const std::vector<wxPoint>& pixels) const
{
    if (m_unfinished)
        return;
    const int width = m_pen.IsOk() ? m_pen.GetWidth() : 1;
    // An even side near width + 5: width 1 gives 6, width 2 also 6, width 4 gives 8.
    const int side = (width + 5) & ~1;
    const wxColour colour = m_pen.IsOk() ? m_pen.GetColour() : *wxRED;
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    // Each square is centred on its pixel, with a 1-pixel outline in the fill colour.
    for (const wxPoint& p : pixels)
        dc.DrawRectangle(p.x - side / 2, p.y - side / 2, side, side);
    // The dc's pen and brush are put back, so the kind's drawing that follows is unaffected.
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

wxXmlNode* QxAnnot::toXml(wxXmlNode* parent) const
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, getName().string());
    if (parent)
        parent->AddChild(element);
    if (hasProperty(ePropFont) && m_font.IsOk())
        element->AddAttribute("Font", m_font.GetNativeFontInfoDesc());
    // The pen wins over the colour: a kind with ePropPen writes no Color attribute.
    if (hasProperty(ePropPen))
        element->AddAttribute("Pen", formatPenSpec(m_pen));
    else if (hasProperty(ePropColour))
        element->AddAttribute("Color", colourToConfigString(m_pen.GetColour()));
    const unsigned n = numPoints();
    // A kind without points writes no CreationPoints element.
    if (n == 0)
        return element;
    auto* points = new wxXmlNode(wxXML_ELEMENT_NODE, "CreationPoints");
    element->AddChild(points);
    QxXmlAppender pointList(points);
    for (unsigned i = 0; i < n; ++i) {
        const QxPoint p = getPoint(i);
        // A whole bar position; points moved left of the first bar write 0
        // rather than a wrapped-around number.
        const double x = std::trunc(p.x);
        // Example: 12.7 writes 12, -0.5 and NaN write 0, and anything at or past UINT_MAX writes
        // UINT_MAX.
        const unsigned bar = !(x > 0.0) ? 0u : x >= double(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(x);
        wxXmlNode* point = pointList.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Point"));
        point->AddAttribute("Index", wxString::Format("%u", i));
        point->AddAttribute("x", wxString::Format("%u", bar));
        // FromCDouble writes six decimals with a point as the separator, whatever the locale.
        point->AddAttribute("y", wxString::FromCDouble(p.y, 6));
    }
    return element;
}

int QxAnnot::fromXml(const wxXmlNode* element)
{
    if (!element)
        return 0;
    wxString text;
    if (hasProperty(ePropFont) && element->GetAttribute("Font", &text) && !text.empty()) {
        wxFont font;
        // A font text that does not set, or yields a font that is not ok, leaves the current font
        // in place.
        if (font.SetNativeFontInfo(text) && font.IsOk())
            m_font = font;
    }
    if (hasProperty(ePropPen) && element->GetAttribute("Pen", &text) && !text.empty()) {
        parsePenSpec(text, m_pen); // a pen that does not read stays, and no "Color" either
    } else if (hasProperty(ePropColour) && element->GetAttribute("Color", &text) && !text.empty()) {
        wxColour colour;
        if (colour.Set(text))
            m_pen.SetColour(colour);
    }

    const wxXmlNode* points = findXmlChildNoCase(element, "CreationPoints");
    if (!points)
        return 0;
    // Points are gathered in a map keyed by index first. A repeated Index keeps the last one, and
    // setPoint then runs in ascending index order whatever the file's order; kinds that check
    // earlier points, such as the pitchfork refusing p1 before p0, rely on that.
    std::map<long, QxPoint> read;
    for (const wxXmlNode* child = points->GetChildren(); child; child = child->GetNext()) {
        long index = 0;
        if (child->GetType() != wxXML_ELEMENT_NODE || !parseLong(child->GetAttribute("Index", wxString()), index))
            continue;
        if (index < 0 || index >= kMaxPointIndex)
            continue;
        // Each entry starts from (0, 0), so a missing or unreadable x or y stays 0.
        QxPoint& p = read[index] = QxPoint();
        long x = 0;
        if (parseLong(child->GetAttribute("x", wxString()), x))
            p.x = static_cast<double>(x);
        double y = 0.0;
        const wxString yText = child->GetAttribute("y", wxString());
        // ToCDouble first, for the form toXml writes, then the locale's form; infinite and NaN
        // values are dropped.
        if ((yText.ToCDouble(&y) || yText.ToDouble(&y)) && std::isfinite(y))
            p.y = y;
    }
    for (const auto& [index, point] : read)
        setPoint(static_cast<unsigned>(index), point); // a refused point stays unset
    // Always 0, refused points included.
    return 0;
}

wxString formatPenSpec(const wxPen& pen)
{
    const wxColour c = pen.IsOk() ? pen.GetColour() : *wxRED;
    // Red sits in the low byte: pure red writes 255 and pure blue 16711680.
    const unsigned rgb = unsigned(c.Red()) | unsigned(c.Green()) << 8 | unsigned(c.Blue()) << 16;
    // A pen that is not ok writes red, width 1 and solid.
    return wxString::Format("Color:%u;Width:%d;Style:%d", rgb, pen.IsOk() ? pen.GetWidth() : 1,
                            pen.IsOk() ? static_cast<int>(pen.GetStyle()) : static_cast<int>(wxPENSTYLE_SOLID));
}

bool parsePenSpec(const wxString& text, wxPen& pen)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* s = utf8.data();
    long long rgb = 0, width = 0, style = 0;
    // The three fields must come in this order with these exact separators, and only width and
    // style may carry a sign. Text after the style number is not looked at.
    if (!scanLiteral(s, "Color:") || !scanNumber(s, rgb, false) || !scanLiteral(s, ";Width:") ||
        !scanNumber(s, width, true) || !scanLiteral(s, ";Style:") || !scanNumber(s, style, true))
        return false;
    // rgb above UINT_MAX is refused; below that, only the low 24 bits are used by the masks that
    // follow.
    if (rgb > UINT_MAX || width < 0 || width > 100 || !isUsablePenStyle(static_cast<long>(style)))
        return false;
    wxColour colour;
    colour.Set(static_cast<unsigned char>(rgb & 0xff), static_cast<unsigned char>((rgb >> 8) & 0xff),
               static_cast<unsigned char>((rgb >> 16) & 0xff));
    pen = wxPen(colour, static_cast<int>(width), static_cast<wxPenStyle>(style));
    return true;
}

bool segmentNearPoint(const wxPoint& a, const wxPoint& b, const wxPoint& p, int tolerance)
{
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, px = p.x, py = p.y, t = tolerance;
    // Quick reject when p lies more than tolerance left or right of both ends.
    if (px + t < std::min(ax, bx) || px - t > std::max(ax, bx))
        return false;
    // The distance to the line through a and b is the cross product of (b - a) and (p - a) divided
    // by the length, here written with dx = ax - bx and dy = by - ay.
    const double dx = ax - bx, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) // both ends on one pixel: the distance to it
        return std::hypot(px - ax, py - ay) <= t;
    // Example: a (0,0), b (10,0), p (5,3), tolerance 2 give length 10 and distance 30 / 10 = 3, so
    // false.
    return std::fabs(dy * px + dx * py - dy * ax - dx * ay) / length <= t;
}

wxXmlNode* findXmlChildNoCase(const wxXmlNode* node, const wxString& name)
{
    if (!node)
        return nullptr;
    // Only direct children are searched, and only element nodes among them.
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(name, false))
            return child;
    return nullptr;
}

namespace {

// The element names of the kinds, in the order createAnnotFromXml tells them apart.
const char* const kAnnotKinds[] = {"QxLineAnnot",        "QxTextAnnot",   "QxAndrewsPitchFork",
                                   "QxLinearRegressionChannel", "QxFibonacciRetracement", "QxRectAnnot",
                                   "QxOvalAnnot",        "QxTriangleAnnot"};

int annotKind(const char* name)
{
    // A case-insensitive match; the index found is the case number createAnnotFromXml switches on,
    // and -1 means no kind.
    for (size_t i = 0; i < sizeof kAnnotKinds / sizeof *kAnnotKinds; ++i)
        if (strcasecmp(name, kAnnotKinds[i]) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool isAnnotElementName(const char* name) { return annotKind(name) >= 0; }

QxAnnot* createAnnotFromXml(const wxXmlNode* element)
{
    if (!element || element->GetType() != wxXML_ELEMENT_NODE)
        return nullptr;
    QxAnnot* annot = nullptr;
    switch (annotKind(element->GetName().utf8_str())) {
    case 0: {
        long type = 0;
        // A line needs a Type from eTrendLine to eTwoHeadedArrow; any other value, or no Type,
        // gives null.
        if (!parseLong(element->GetAttribute("Type", wxString()), type) || type < QxLineAnnot::eTrendLine ||
            type > QxLineAnnot::eTwoHeadedArrow)
            return nullptr;
        annot = new QxLineAnnot(static_cast<QxLineAnnot::Kind>(type));
        break;
    }
    case 1: {
        auto* text = new QxTextAnnot(element->GetAttribute("Text", wxString()));
        // The width the lines were broken at; files without it (or with a
        // width no box can have) lay the text out across the corners.
        long width = 0;
        if (parseLong(element->GetAttribute("BoxWidth", wxString()), width) && width >= 1 &&
            width <= QxTextAnnot::kMaxBoxWidth)
            text->setBoxWidth(static_cast<int>(width));
        annot = text;
        break;
    }
    case 2:
        annot = new QxAndrewsPitchFork;
        break;
    case 3:
        annot = new QxLinearRegressionChannel;
        break;
    case 4:
        annot = new QxFibonacciRetracement;
        break;
    case 5:
        annot = new QxRectAnnot;
        break;
    case 6:
        annot = new QxOvalAnnot;
        break;
    case 7:
        annot = new QxTriangleAnnot;
        break;
    default:
        return nullptr;
    }
    // Attributes and points are read only after the kind is built, so each point goes through the
    // kind's own setPoint checks; fromXml's result is not looked at.
    annot->fromXml(element);
    return annot;
}
