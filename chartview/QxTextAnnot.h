#pragma once
// A block of free text on a chart zone. Its first point is the top left of
// the text box in chart coordinates, where the note was made: the box hangs
// from it and moves with the chart. The width its lines break at is kept in
// pixels, like its font, so the text shows the editor's line breaks at every
// zoom; the box is as wide as the text those lines make (the editor's while
// it is open), as tall as its lines. Where the plot would cut the box it
// shows inside the plot instead, without covering the zone's other notes,
// and a sign leads from it to the bars it hangs from. Where it is shown is
// never stored: only the bars and values it hangs from are.
// The text's colour is the pen's colour; the pen is not stored otherwise.
#include "chartview/QxAnnot.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QxTextLayout;

class QxTextAnnot : public QxAnnot {
public:
    explicit QxTextAnnot(const wxString& text = wxString());

    QxAnnot* clone() const override { return new QxTextAnnot(*this); }
    QxAtom getName() const override;
    unsigned numPoints() const override { return 2; }
    int setPoint(unsigned index, const QxPoint& point) override;
    QxPoint getPoint(unsigned index) const override { return index == 0 ? m_p0 : m_p1; }
    QxAnnotBox getTextBox() const override { return {m_p0.x, m_p0.y, m_p1.x, m_p1.y}; }
    int hitTest(const wxPoint& p, const QxScale& x, const QxScale& y, unsigned* pointIndex,
                int tolerance) const override;
    bool hasProperty(int property) const override { return property == ePropFont || property == ePropColour; }
    int draw(wxDC& dc, unsigned firstBar, unsigned lastBar, const QxScale& x, const QxScale& y) const override;
    wxXmlNode* toXml(wxXmlNode* parent) const override;
    // Its box hangs right of its first corner and is no wider than the
    // width its lines break at.
    bool surelyOffPlot(const QxScale& x, const QxScale& y) const override;

    const wxString& getText() const { return m_text; }
    void setText(const wxString& text);
    // Set while the in-place editor is open over the annotation: the editor
    // shows the text, the chart only the handles.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }

    // The width in pixels the text's lines break at; 0 when unknown (a chart
    // file that did not keep it): the lines then break across both corners
    // at the current zoom, never so narrow that a word breaks.
    int boxWidth() const { return m_boxWidth; }
    // Widths outside 1 .. kMaxBoxWidth are unknown.
    void setBoxWidth(int width);
    static constexpr int kMaxBoxWidth = 32767;
    // The width the lines break at on these scales.
    int wrapWidth(const QxScale& x, const QxScale& y) const;

    // The text box in logical pixels, where it shows: hung from its first
    // corner, and moved inside the plot area as far as its size allows when
    // the plot would cut it, and on past the notes laid out with it that a
    // note so moved would cover (layOutTogether). A box wholly off the plot
    // is not moved (it does not show).
    wxRect pixelBox(const QxScale& x, const QxScale& y) const;
    // The box hung from its first corner, wherever that is.
    wxRect anchoredBox(const QxScale& x, const QxScale& y) const;
    // Whether the last layout of its zone left the note out: moved along by
    // the notes held with it, it had no room left to stand whole inside the
    // plot. It neither shows nor is hit; a mark beside the notes shown counts
    // it.
    bool isLeftOut(const QxScale& x, const QxScale& y) const;
    // The mark the note draws for notes left out (itself the first of them):
    // how many it counts, with its box in *box; 0 for a note that draws none.
    unsigned leftOutMark(const QxScale& x, const QxScale& y, wxRect* box = nullptr) const;
    // What such a mark says.
    static wxString leftOutText(unsigned count);
    // The lines of the text in a box that wide, as drawn.
    const QxTextLayout& layout(int boxWidth) const;

    // What a new text box shows until the user types.
    static wxString placeholder();

    // The most of a note's text laid out and drawn: some fifty pages, more
    // than any plot shows. A longer text is kept and saved whole, and the
    // box shows its beginning followed by an ellipsis; laid out whole, a
    // note of tens of megabytes took gigabytes and most of a minute.
    static constexpr size_t kMaxShownChars = 100000;
    // The most notes of one zone laid out and drawn at once. Laying notes
    // out together takes time growing with the square of their number in
    // view, and thousands of notes in one view print over each other
    // anyway: past so many (a chart may hold a hundred thousand drawings)
    // the earliest made are left out, and a mark counts them.
    static constexpr size_t kMaxNotesShown = 5000;

private:
    // The text as laid out: the whole of it, or its first kMaxShownChars.
    wxString shownText() const;

    friend void layOutTogether(const std::vector<QxObjectSmartPtr<QxAnnot>>& annots, const QxScale& x,
                               const QxScale& y);

    QxPoint m_p0;
    QxPoint m_p1;
    wxString m_text;
    int m_boxWidth = 0;
    bool m_editing = false;
    // The last layout made, for as long as text, font and width stay.
    struct Layout {
        std::shared_ptr<const QxTextLayout> made;
        std::pair<int, uint64_t> key{0, 0}; // the width and the edit stamp it was made for
    };
    mutable Layout m_layout;    // wrapped at a width
    mutable Layout m_unwrapped; // lines ended at line breaks only
    // The width of the widest word, for the edit stamp it was found for.
    mutable std::pair<uint64_t, int> m_wordWidth{0, -1};
    // How a note shown away from the bars it hangs from says so: a dotted
    // line from its box towards the place it hangs from, in pieces around
    // the texts it would cross, and a dot at that place where it shows, or
    // a small head on the box's side pointing there where it does not.
    struct HeldSign {
        std::vector<std::pair<wxPoint, wxPoint>> leader;
        wxPoint anchor;
        bool dot = false;
        std::vector<wxPoint> arrow;
    };
    // The sign of a note shown in box that hangs from anchor, inside plot,
    // around the texts of the others.
    static HeldSign heldSign(const wxRect& box, const wxPoint& anchor, const wxRect& plot,
                             const std::vector<wxRect>& texts);
    void drawHeldSign(wxDC& dc, const HeldSign& sign) const;
    // Where the last layout of its zone's notes put the box (or left it
    // out), with its sign and the mark it draws, for as long as the box
    // hangs where it hung then in the same plot.
    struct Settled {
        wxRect anchored;
        wxRect plot;
        wxRect shown;
        bool leftOut = false;
        HeldSign sign;
        wxRect mark;
        unsigned marked = 0;
    };
    mutable std::optional<Settled> m_settled;
    // That layout while it holds for these scales; null otherwise.
    const Settled* settledOn(const QxScale& x, const QxScale& y) const;
};
