#include "chartview/QxTextAnnot.h"

#include "chartview/QxTextLayout.h"
#include "core/QxErrorCode.h"

#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>

QxTextAnnot::QxTextAnnot(const wxString& text) : m_text(text)
{
    wxFont font = *wxNORMAL_FONT;
    font.SetPointSize(12);
    setFont(font);
}

QxAtom QxTextAnnot::getName() const { return QxAtom("QxTextAnnot"); }

wxString QxTextAnnot::placeholder() { return _("Start typing to add text"); }

int QxTextAnnot::setPoint(unsigned index, const QxPoint& point)
{
    if (index > 1)
        return eInvalidIndex;
    QxPoint& held = index == 0 ? m_p0 : m_p1;
    if (!(held == point)) {
        held = point;
        edited();
    }
    return eNoError;
}

wxXmlNode* QxTextAnnot::toXml(wxXmlNode* parent) const
{
    wxXmlNode* element = QxAnnot::toXml(parent);
    element->AddAttribute("Text", m_text);
    if (m_boxWidth > 0)
        element->AddAttribute("BoxWidth", wxString::Format("%d", m_boxWidth));
    return element;
}

void QxTextAnnot::setBoxWidth(int width)
{
    const int kept = width >= 1 && width <= kMaxBoxWidth ? width : 0;
    if (kept != m_boxWidth) {
        m_boxWidth = kept;
        edited();
    }
}

void QxTextAnnot::setText(const wxString& text)
{
    if (text != m_text) {
        m_text = text;
        edited();
    }
}

const QxTextLayout& QxTextAnnot::layout(int boxWidth) const
{
    const wxString key =
        wxString::Format("%d|", boxWidth) + (getFont().IsOk() ? getFont().GetNativeFontInfoDesc() : wxString()) +
        "|" + m_text;
    if (!m_layout || key != m_layoutKey) {
        m_layout = std::make_shared<const QxTextLayout>(getFont(), m_text, boxWidth);
        m_layoutKey = key;
    }
    return *m_layout;
}

namespace {

// Where a span of length starting at start begins once moved inside the
// room from..from + room - 1: at the room's start when it is longer.
int keptInside(int start, int length, int from, int room)
{
    return length >= room ? from : std::clamp(start, from, from + room - length);
}

// A note the plot would cut would read as another text ("B" for "Breakout
// ahead"): it shows whole inside the plot instead.
wxRect heldInside(wxRect box, const wxRect& plot)
{
    if (!plot.IsEmpty() && box.Intersects(plot)) {
        box.x = keptInside(box.x, box.width, plot.x, plot.width);
        box.y = keptInside(box.y, box.height, plot.y, plot.height);
    }
    return box;
}

} // namespace

int QxTextAnnot::wrapWidth(const QxScale& x, const QxScale& y) const
{
    if (m_boxWidth > 0)
        return m_boxWidth;
    // Across the corners at this zoom, but no word broken; a second corner
    // left of the first (never placed) leaves the text unwrapped.
    const int left = toPixel(m_p0, x, y).x;
    const int right = toPixel(m_p1, x, y).x;
    return right > left ? std::max(right - left + 1, QxTextLayout::wordBoxWidth(getFont(), m_text))
                        : std::min(layout(0).boxWidth(), kMaxBoxWidth);
}

wxRect QxTextAnnot::anchoredBox(const QxScale& x, const QxScale& y) const
{
    const int wrap = wrapWidth(x, y);
    const QxTextLayout& lines = layout(wrap);
    // As wide as the text, so that it covers no more of the chart than it
    // writes on. The open editor takes the width the lines break at, and so
    // does a text standing right-aligned in it.
    const int width = m_editing || lines.textLeft() > 0 ? wrap : std::min(wrap, lines.boxWidth());
    return wxRect(toPixel(m_p0, x, y), wxSize(width, lines.boxHeight()));
}

wxRect QxTextAnnot::pixelBox(const QxScale& x, const QxScale& y) const
{
    const wxRect anchored = anchoredBox(x, y);
    if (m_settled && m_settled->anchored == anchored && m_settled->plot == getPlotArea())
        return m_settled->shown;
    return heldInside(anchored, getPlotArea());
}

void layOutTogether(const std::vector<QxObjectSmartPtr<QxAnnot>>& annots, const QxScale& x, const QxScale& y)
{
    struct Note {
        const QxTextAnnot* note;
        wxRect anchored;
        wxRect shown;
    };
    std::vector<Note> notes;
    for (const auto& annot : annots)
        if (const auto* note = dynamic_cast<const QxTextAnnot*>(annot.get())) {
            const wxRect anchored = note->anchoredBox(x, y);
            notes.push_back({note, anchored, heldInside(anchored, note->getPlotArea())});
        }
    // Notes held in from an edge pile up against it in the order of their
    // bars: where one held in and another meet, the one anchored further
    // from that edge goes on past the other, so holding never prints a note
    // over one placed elsewhere. Notes that do not show, notes anchored at
    // one column and notes that meet where they hang stay as they are.
    const auto pile = [&notes](bool fromRight) {
        const auto heldIn = [fromRight](const Note& n) {
            return fromRight ? n.shown.x < n.anchored.x : n.shown.x > n.anchored.x;
        };
        std::vector<Note*> order;
        for (Note& n : notes)
            if (n.anchored.Intersects(n.note->getPlotArea()))
                order.push_back(&n);
        std::stable_sort(order.begin(), order.end(), [fromRight](const Note* a, const Note* b) {
            return fromRight ? a->anchored.x > b->anchored.x : a->anchored.x < b->anchored.x;
        });
        for (size_t k = 0; k < order.size(); ++k) {
            Note& note = *order[k];
            for (bool pushed = true; pushed;) {
                pushed = false;
                for (size_t p = 0; p < k; ++p) {
                    const Note& edgeward = *order[p];
                    if (edgeward.anchored.x == note.anchored.x || !edgeward.shown.Intersects(note.shown) ||
                        !(heldIn(edgeward) || heldIn(note)))
                        continue;
                    note.shown.x = fromRight ? edgeward.shown.x - note.shown.width : edgeward.shown.GetRight() + 1;
                    pushed = true;
                }
            }
            // Past the far edge the plot has no more room: whole at that edge.
            const wxRect& plot = note.note->getPlotArea();
            note.shown.x = keptInside(note.shown.x, note.shown.width, plot.x, plot.width);
        }
    };
    pile(true);
    pile(false);
    for (const Note& n : notes)
        n.note->m_settled = QxTextAnnot::Settled{n.anchored, n.note->getPlotArea(), n.shown};
}

int QxTextAnnot::draw(wxDC& dc, unsigned, unsigned, const QxScale& x, const QxScale& y) const
{
    const wxRect box = pixelBox(x, y);
    const QxTextLayout& lines = layout(wrapWidth(x, y));
    const wxColour colour = getPen().IsOk() ? getPen().GetColour() : *wxRED;
    if (!m_editing) {
        const wxFont oldFont = dc.GetFont();
        const wxColour oldColour = dc.GetTextForeground();
        if (getFont().IsOk())
            dc.SetFont(getFont());
        dc.SetTextForeground(colour);
        for (size_t i = 0; i < lines.lines().size(); ++i)
            dc.DrawText(lines.lineText(i), box.GetTopLeft() + lines.lines()[i].pos);
        dc.SetFont(oldFont);
        dc.SetTextForeground(oldColour);
    }
    if (isSelected()) {
        if (!m_editing) {
            const wxPen oldPen = dc.GetPen();
            dc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
            const wxPoint corners[] = {{box.x, box.y},
                                       {box.GetRight(), box.y},
                                       {box.GetRight(), box.GetBottom()},
                                       {box.x, box.GetBottom()},
                                       {box.x, box.y}};
            dc.DrawLines(5, corners);
            dc.SetPen(oldPen);
        }
        drawHandles(dc, {box.GetTopLeft(), box.GetBottomRight()});
    }
    return eNoError;
}

int QxTextAnnot::hitTest(const wxPoint& p, const QxScale& x, const QxScale& y, unsigned* pointIndex,
                         int tolerance) const
{
    const int t = tolerance < 0 ? 3 * (getPen().IsOk() ? getPen().GetWidth() : 1) : tolerance;
    const wxRect box = pixelBox(x, y);
    if (pointIndex && hitPixels({box.GetTopLeft(), box.GetBottomRight()}, p, t, pointIndex))
        return eHitPoint;
    // The whole box is the body: a text is picked anywhere on it.
    return wxRect(box).Inflate(t).Contains(p) ? eHitBody : eHitNone;
}
