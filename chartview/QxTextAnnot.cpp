#include "chartview/QxTextAnnot.h"

#include "chartview/QxTextLayout.h"
#include "core/QxErrorCode.h"

#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <unordered_map>
#include <cmath>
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

wxString QxTextAnnot::shownText() const
{
    if (m_text.length() <= kMaxShownChars)
        return m_text;
    return m_text.Left(kMaxShownChars) + wxString::FromUTF8("\xE2\x80\xA6");
}

namespace {

// The layouts the notes hold, by font, width and text: notes that write
// the same text in the same font share one, made once. Entries whose
// layout no note holds any more are swept out as the table grows.
struct SharedLayouts {
    std::unordered_map<std::string, std::weak_ptr<const QxTextLayout>> byKey;
    size_t sweepAt = 1024;

    std::shared_ptr<const QxTextLayout> get(const wxFont& font, const wxString& text, int boxWidth)
    {
        std::string key = std::to_string(boxWidth) + '|';
        key += font.IsOk() ? font.GetNativeFontInfoDesc().utf8_string() : std::string();
        key += '|';
        key += text.utf8_string();
        std::weak_ptr<const QxTextLayout>& slot = byKey[key];
        if (std::shared_ptr<const QxTextLayout> held = slot.lock())
            return held;
        auto made = std::make_shared<const QxTextLayout>(font, text, boxWidth);
        slot = made;
        if (byKey.size() >= sweepAt) {
            for (auto it = byKey.begin(); it != byKey.end();)
                it = it->second.expired() ? byKey.erase(it) : std::next(it);
            sweepAt = std::max<size_t>(1024, 2 * byKey.size());
        }
        return made;
    }
};

SharedLayouts& sharedLayouts()
{
    static SharedLayouts* layouts = new SharedLayouts; // notes may outlive static objects
    return *layouts;
}

} // namespace

const QxTextLayout& QxTextAnnot::layout(int boxWidth) const
{
    // Text and font change only with the stamp. The unwrapped layout the
    // width of a note without one is found from is kept beside the one it
    // is drawn with, so that neither is made anew for the other.
    const std::pair<int, uint64_t> key(boxWidth, editStamp());
    Layout& slot = boxWidth > 0 ? m_layout : m_unwrapped;
    if (!slot.made || key != slot.key) {
        slot.made = sharedLayouts().get(getFont(), shownText(), boxWidth);
        slot.key = key;
    }
    return *slot.made;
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
    if (right <= left)
        return std::min(layout(0).boxWidth(), kMaxBoxWidth);
    // Text and font change only with the stamp.
    if (m_wordWidth.second < 0 || m_wordWidth.first != editStamp())
        m_wordWidth = {editStamp(), QxTextLayout::wordBoxWidth(getFont(), shownText())};
    return std::max(right - left + 1, m_wordWidth.second);
}

bool QxTextAnnot::surelyOffPlot(const QxScale& x, const QxScale& y) const
{
    const wxRect& plot = getPlotArea();
    if (plot.IsEmpty() || m_editing)
        return false;
    const int left = toPixel(m_p0, x, y).x;
    return left > plot.GetRight() || (m_boxWidth > 0 && left + m_boxWidth <= plot.x);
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

const QxTextAnnot::Settled* QxTextAnnot::settledOn(const QxScale& x, const QxScale& y) const
{
    return m_settled && m_settled->plot == getPlotArea() && m_settled->anchored == anchoredBox(x, y) ? &*m_settled
                                                                                                      : nullptr;
}

wxRect QxTextAnnot::pixelBox(const QxScale& x, const QxScale& y) const
{
    if (const Settled* settled = settledOn(x, y))
        return settled->shown;
    return heldInside(anchoredBox(x, y), getPlotArea());
}

bool QxTextAnnot::isLeftOut(const QxScale& x, const QxScale& y) const
{
    const Settled* settled = settledOn(x, y);
    return settled && settled->leftOut;
}

unsigned QxTextAnnot::leftOutMark(const QxScale& x, const QxScale& y, wxRect* box) const
{
    const Settled* settled = settledOn(x, y);
    if (!settled || !settled->leftOut || settled->marked == 0)
        return 0;
    if (box)
        *box = settled->mark;
    return settled->marked;
}

wxString QxTextAnnot::leftOutText(unsigned count) { return wxString::Format(_("+%u"), count); }

namespace {

// The stretch (as fractions from a to b) of the segment from a to b inside
// the rectangle; false when none of it is.
bool segmentInside(const wxPoint& a, const wxPoint& b, const wxRect& r, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {double(a.x) - r.x, double(r.GetRight()) - a.x, double(a.y) - r.y,
                        double(r.GetBottom()) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

wxPoint along(const wxPoint& a, const wxPoint& b, double t)
{
    return wxPoint(int(std::lround(a.x + t * (double(b.x) - a.x))), int(std::lround(a.y + t * (double(b.y) - a.y))));
}

} // namespace

QxTextAnnot::HeldSign QxTextAnnot::heldSign(const wxRect& box, const wxPoint& anchor, const wxRect& plot,
                                            const std::vector<wxRect>& texts)
{
    HeldSign sign;
    sign.anchor = anchor;
    const bool shows = plot.IsEmpty() || plot.Contains(anchor);
    const wxRect dot(anchor - wxPoint(2, 2), wxSize(5, 5));
    sign.dot = shows && std::none_of(texts.begin(), texts.end(), [&](const wxRect& t) { return t.Intersects(dot); });
    // From the side of the box nearest that place, as far as the plot goes.
    const wxPoint from(std::clamp(anchor.x, box.x, box.GetRight()), std::clamp(anchor.y, box.y, box.GetBottom()));
    double start = 0.0, end = 1.0;
    if (from == anchor || (!plot.IsEmpty() && !segmentInside(from, anchor, plot, start, end)))
        return sign;
    const double length = std::hypot(double(anchor.x) - from.x, double(anchor.y) - from.y);
    if (!shows) {
        // Bars out of sight: a small head on the box's side points on
        // towards them, inside the box's own margin.
        const double ux = (double(anchor.x) - from.x) / length, uy = (double(anchor.y) - from.y) / length;
        const auto back = [&](double side) {
            return wxPoint(int(std::lround(from.x - 5.0 * ux - side * uy)),
                           int(std::lround(from.y - 5.0 * uy + side * ux)));
        };
        sign.arrow = {from, back(2.0), back(-2.0)};
    }
    // Left out where it would cross a text, with a pixel to spare.
    std::vector<std::pair<double, double>> crossed;
    for (const wxRect& text : texts) {
        double t0 = 0.0, t1 = 0.0;
        if (segmentInside(from, anchor, wxRect(text).Inflate(1), t0, t1))
            crossed.emplace_back(t0, t1);
    }
    std::sort(crossed.begin(), crossed.end());
    for (const auto& [t0, t1] : crossed) {
        if (t0 > start && (t0 - start) * length >= 2.0)
            sign.leader.emplace_back(along(from, anchor, start), along(from, anchor, t0));
        start = std::max(start, t1);
    }
    if (end > start && (end - start) * length >= 1.0)
        sign.leader.emplace_back(along(from, anchor, start), along(from, anchor, end));
    return sign;
}

void QxTextAnnot::drawHeldSign(wxDC& dc, const HeldSign& sign) const
{
    const wxColour colour = getPen().IsOk() ? getPen().GetColour() : *wxRED;
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
    for (const auto& [from, to] : sign.leader)
        dc.DrawLine(from, to);
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(wxBrush(colour));
    if (sign.dot)
        dc.DrawCircle(sign.anchor, 2);
    if (!sign.arrow.empty())
        dc.DrawPolygon(int(sign.arrow.size()), sign.arrow.data());
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

namespace {

// The size of a mark that counts up to count notes, in a note's font.
wxSize markSize(const wxFont& font, size_t count)
{
    const QxTextLayout widest(font, "+" + wxString('8', wxString::Format("%zu", count).length()), 0);
    return wxSize(widest.boxWidth(), widest.boxHeight());
}

} // namespace

void layOutTogether(const std::vector<QxObjectSmartPtr<QxAnnot>>& annots, const QxScale& x, const QxScale& y)
{
    struct Note {
        const QxTextAnnot* note;
        wxRect anchored;
        wxRect shown;
        bool leftOut = false;
        bool pushed = false; // by the pile being laid
        int against = -1;    // what it was pushed against last: a note, or -2 - a mark
    };
    struct Mark {
        size_t carrier; // the first note it counts, which draws it
        wxRect box;
        unsigned count;
    };
    std::vector<Note> notes;
    std::vector<Mark> marks;
    for (const auto& annot : annots)
        if (const auto* note = dynamic_cast<const QxTextAnnot*>(annot.get())) {
            const wxRect anchored = note->anchoredBox(x, y);
            notes.push_back({note, anchored, heldInside(anchored, note->getPlotArea())});
        }
    const auto intersectsShown = [&](const wxRect& box, const std::vector<size_t>& placed) {
        return std::any_of(placed.begin(), placed.end(), [&](size_t j) { return notes[j].shown.Intersects(box); }) ||
               std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.box.Intersects(box); });
    };
    // A note pushed past the far edge cannot stand whole: it is left out, and
    // a mark counts it where it would have stood, beside the last note shown
    // (in a row of its own, what it was pushed against counts it). Where the
    // mark finds no room there, the notes shown before it make room, one by
    // one; where none would, the note goes uncounted rather than printed
    // over another.
    const auto leaveOut = [&](size_t i, bool fromRight, std::vector<size_t>& placed) {
        notes[i].leftOut = true;
        if (notes[i].against <= -2) {
            ++marks[size_t(-2 - notes[i].against)].count;
            return;
        }
        const wxSize size = markSize(notes[i].note->getFont(), notes.size());
        const wxRect& plot = notes[i].note->getPlotArea();
        std::vector<size_t> dropped{i};
        wxRect slot = notes[i].shown;
        for (int next = notes[i].against;;) {
            const wxRect box(fromRight ? slot.GetRight() - size.x + 1 : slot.x, slot.y, size.x, size.y);
            if (plot.Contains(box) && !intersectsShown(box, placed)) {
                marks.push_back({i, box, unsigned(dropped.size())});
                return;
            }
            if (next <= -2) {
                marks[size_t(-2 - next)].count += unsigned(dropped.size());
                return;
            }
            if (next < 0)
                break;
            Note& room = notes[size_t(next)];
            room.leftOut = true;
            placed.erase(std::remove(placed.begin(), placed.end(), size_t(next)), placed.end());
            dropped.push_back(size_t(next));
            slot = room.shown;
            next = room.against;
        }
        for (size_t k = 1; k < dropped.size(); ++k) {
            notes[dropped[k]].leftOut = false;
            placed.push_back(dropped[k]);
        }
    };
    // Notes held in from an edge pile up against it in the order of their
    // bars: where one held in and another meet, the one anchored further
    // from that edge goes on past the other, so holding never prints a note
    // over one placed elsewhere. A note held in from above or below makes
    // room as one held in from the left does. Notes that do not show, and
    // notes that meet where they hang, stay as they are.
    const auto pile = [&](bool fromRight) {
        const auto active = [fromRight](const Note& n) {
            return n.pushed || (fromRight ? n.shown.x < n.anchored.x
                                          : n.shown.x > n.anchored.x || n.shown.y != n.anchored.y);
        };
        std::vector<size_t> order;
        for (size_t i = 0; i < notes.size(); ++i)
            if (!notes[i].leftOut && notes[i].anchored.Intersects(notes[i].note->getPlotArea()))
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return fromRight ? notes[a].anchored.x > notes[b].anchored.x : notes[a].anchored.x < notes[b].anchored.x;
        });
        std::vector<size_t> placed;
        for (const size_t i : order) {
            Note& note = notes[i];
            note.pushed = false;
            note.against = -1;
            const auto pushPast = [&](const wxRect& other, int against) {
                note.shown.x = fromRight ? other.x - note.shown.width : other.GetRight() + 1;
                note.pushed = true;
                note.against = against;
            };
            for (bool pushed = true; pushed;) {
                pushed = false;
                for (const size_t j : placed)
                    if (notes[j].shown.Intersects(note.shown) && (active(notes[j]) || active(note))) {
                        pushPast(notes[j].shown, int(j));
                        pushed = true;
                    }
                for (size_t m = 0; m < marks.size(); ++m)
                    if (marks[m].box.Intersects(note.shown)) {
                        pushPast(marks[m].box, -2 - int(m));
                        pushed = true;
                    }
            }
            const wxRect& plot = note.note->getPlotArea();
            if (note.pushed && (fromRight ? note.shown.x < plot.x : note.shown.GetRight() > plot.GetRight()))
                leaveOut(i, fromRight, placed);
            else
                placed.push_back(i);
        }
    };
    pile(true);
    pile(false);
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        QxTextAnnot::Settled settled;
        settled.anchored = n.anchored;
        settled.plot = n.note->getPlotArea();
        settled.shown = n.shown;
        settled.leftOut = n.leftOut;
        if (!n.leftOut && n.shown != n.anchored) {
            // Around the texts of the other notes shown and the marks.
            std::vector<wxRect> texts;
            for (size_t j = 0; j < notes.size(); ++j)
                if (j != i && !notes[j].leftOut && notes[j].anchored.Intersects(notes[j].note->getPlotArea()))
                    texts.push_back(wxRect(notes[j].shown).Deflate(QxTextLayout::kMargin));
            for (const Mark& m : marks)
                texts.push_back(m.box);
            settled.sign = QxTextAnnot::heldSign(n.shown, n.anchored.GetTopLeft(), settled.plot, texts);
        }
        n.note->m_settled = std::move(settled);
    }
    for (const Mark& m : marks) {
        notes[m.carrier].note->m_settled->mark = m.box;
        notes[m.carrier].note->m_settled->marked = m.count;
    }
}

namespace {

// The mark that counts the notes left out beside those shown.
void drawLeftOutMark(wxDC& dc, const wxRect& box, unsigned count, const wxFont& font, const wxColour& colour)
{
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    const wxFont oldFont = dc.GetFont();
    const wxColour oldColour = dc.GetTextForeground();
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(box, 3);
    if (font.IsOk())
        dc.SetFont(font);
    dc.SetTextForeground(colour);
    const wxString text = QxTextAnnot::leftOutText(count);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, box.x + (box.width - extent.x) / 2, box.y + (box.height - extent.y) / 2);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
    dc.SetFont(oldFont);
    dc.SetTextForeground(oldColour);
}

} // namespace

std::vector<QxObjectSmartPtr<QxAnnot>> annotsToDraw(const std::vector<QxObjectSmartPtr<QxAnnot>>& annots,
                                                    const QxScale& x, const QxScale& y, size_t& notShown,
                                                    const QxAnnot*& example)
{
    std::vector<QxObjectSmartPtr<QxAnnot>> shown;
    size_t notes = 0;
    for (const auto& annot : annots)
        if (!annot->surelyOffPlot(x, y)) {
            shown.push_back(annot);
            notes += dynamic_cast<const QxTextAnnot*>(annot.get()) != nullptr;
        }
    notShown = notes > QxTextAnnot::kMaxNotesShown ? notes - QxTextAnnot::kMaxNotesShown : 0;
    example = nullptr;
    if (notShown == 0)
        return shown;
    std::vector<QxObjectSmartPtr<QxAnnot>> kept;
    size_t passed = 0;
    for (const auto& annot : shown) {
        if (passed < notShown && dynamic_cast<const QxTextAnnot*>(annot.get())) {
            if (!example)
                example = annot.get();
            ++passed;
            continue;
        }
        kept.push_back(annot);
    }
    return kept;
}

void drawNotesNotShown(wxDC& dc, const wxRect& plot, size_t count, const QxAnnot& example)
{
    const unsigned n = static_cast<unsigned>(std::min<size_t>(count, UINT_MAX));
    const wxSize size = markSize(example.getFont(), n);
    drawLeftOutMark(dc, wxRect(plot.GetTopLeft() + wxPoint(2, 2), size), n, example.getFont(),
                    example.getPen().IsOk() ? example.getPen().GetColour() : *wxRED);
}

int QxTextAnnot::draw(wxDC& dc, unsigned, unsigned, const QxScale& x, const QxScale& y) const
{
    const wxColour colour = getPen().IsOk() ? getPen().GetColour() : *wxRED;
    const wxRect anchored = anchoredBox(x, y);
    if (const Settled* settled = settledOn(x, y); settled && settled->leftOut) {
        if (settled->marked > 0)
            drawLeftOutMark(dc, settled->mark, settled->marked, getFont(), colour);
        // Selected (dragged on, say), it still shows the place it hangs from.
        if (isSelected()) {
            HeldSign place;
            place.anchor = anchored.GetTopLeft();
            place.dot = getPlotArea().IsEmpty() || getPlotArea().Contains(place.anchor);
            drawHeldSign(dc, place);
        }
        return eNoError;
    }
    const wxRect box = pixelBox(x, y);
    const QxTextLayout& lines = layout(wrapWidth(x, y));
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
        if (box != anchored) {
            const Settled* settled = settledOn(x, y);
            drawHeldSign(dc, settled ? settled->sign : heldSign(box, anchored.GetTopLeft(), getPlotArea(), {}));
        }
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
    if (isLeftOut(x, y))
        return eHitNone;
    const int t = tolerance < 0 ? 3 * (getPen().IsOk() ? getPen().GetWidth() : 1) : tolerance;
    const wxRect box = pixelBox(x, y);
    if (pointIndex && hitPixels({box.GetTopLeft(), box.GetBottomRight()}, p, t, pointIndex))
        return eHitPoint;
    // The whole box is the body: a text is picked anywhere on it.
    return wxRect(box).Inflate(t).Contains(p) ? eHitBody : eHitNone;
}
