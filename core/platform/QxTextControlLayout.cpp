#include "core/platform/QxTextControlLayout.h"

#include <wx/fontutil.h>
#include <wx/module.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace {

// A text view that is never shown: its Pango context carries the screen's
// resolution and font settings exactly as an editor's does, and follows
// them when they change.
GtkWidget* g_probe = nullptr;

// The text view keeps a pixel at the right of its text for the caret: its
// lines break that much short of the space between the margins.
constexpr int kCaretSpace = 1;

PangoContext* probeContext()
{
    if (!g_probe) {
        g_probe = gtk_text_view_new();
        g_object_ref_sink(g_probe);
    }
    return gtk_widget_get_pango_context(g_probe);
}

class QxTextControlLayoutModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        if (!g_probe)
            return;
        gtk_widget_destroy(g_probe);
        g_object_unref(g_probe);
        g_probe = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(QxTextControlLayoutModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(QxTextControlLayoutModule, wxModule);

// A layout of the text in the font, the text in UTF-8 kept beside it
// because Pango counts bytes where the caller counts characters.
struct Laid {
    Laid(const wxFont& font, const wxString& text, int wrapWidth) : utf8(text.utf8_str())
    {
        layout = pango_layout_new(probeContext());
        const wxNativeFontInfo* info = font.IsOk() ? font.GetNativeFontInfo() : nullptr;
        if (info && info->description)
            pango_layout_set_font_description(layout, info->description);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        if (wrapWidth > 0) {
            pango_layout_set_width(layout, std::max(1, wrapWidth - kCaretSpace) * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
    }
    ~Laid() { g_object_unref(layout); }
    Laid(const Laid&) = delete;
    Laid& operator=(const Laid&) = delete;

    const char* at(int byte) const { return utf8.data() + byte; }
    // The index of the character at byte, counted on from the last one
    // asked for when byte lies past it: lines are asked for in order, and
    // counting each from the start took time growing with the square of
    // the text's length.
    size_t charIndex(int byte) const
    {
        if (byte < m_countedBytes) {
            m_countedBytes = 0;
            m_countedChars = 0;
        }
        m_countedChars += static_cast<size_t>(g_utf8_pointer_to_offset(at(m_countedBytes), at(byte)));
        m_countedBytes = byte;
        return m_countedChars;
    }

    wxScopedCharBuffer utf8;
    PangoLayout* layout = nullptr;

private:
    mutable int m_countedBytes = 0;
    mutable size_t m_countedChars = 0;
};

GtkTextView* textViewOf(wxTextCtrl* control)
{
    if (!control || !control->IsMultiLine())
        return nullptr;
    GtkWidget* widget = control->GetConnectWidget();
    return widget && GTK_IS_TEXT_VIEW(widget) ? GTK_TEXT_VIEW(widget) : nullptr;
}

void backToTop(GtkAdjustment* adjustment, gpointer)
{
    const double top = gtk_adjustment_get_lower(adjustment);
    if (gtk_adjustment_get_value(adjustment) != top)
        gtk_adjustment_set_value(adjustment, top);
}

// The leading and trailing edge of each character of a line, in the
// order of the text, in layout units: where a caret before it stands and
// where one after it stands, as pango_layout_line_index_to_x gives them.
// That function counts each character from the start of the whole text,
// so asked for every character it took time growing with the square of
// the text's length (minutes for a long note); here the characters are
// visited once, by an iterator that walks them line by line.
struct LineEdges {
    std::vector<int> lead;
    std::vector<int> trail;

    // chars stands at the line's first character in visual order (as it
    // does after the line before it); it is left at the next line's. A
    // character inside a cluster (an accent on its letter) leads where its
    // cluster does, as a caret cannot stand inside it.
    void read(const Laid& laid, PangoLayoutIter* chars, PangoLayoutLine* line)
    {
        lead.clear();
        trail.clear();
        // Where each character of the line starts in the text.
        std::vector<int> bytes;
        for (const char* p = laid.at(line->start_index); p < laid.at(line->start_index + line->length);
             p = g_utf8_next_char(p))
            bytes.push_back(static_cast<int>(p - laid.at(0)));
        lead.assign(bytes.size(), 0);
        trail.assign(bytes.size(), 0);
        while (pango_layout_iter_get_line_readonly(chars) == line) {
            // Past the last character the line's end has no run.
            if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(chars)) {
                const int byte = pango_layout_iter_get_index(chars);
                const auto found = std::lower_bound(bytes.begin(), bytes.end(), byte);
                if (found != bytes.end() && *found == byte) {
                    PangoRectangle extents;
                    pango_layout_iter_get_char_extents(chars, &extents);
                    const bool rightToLeft = run->item->analysis.level % 2 != 0;
                    const size_t i = static_cast<size_t>(found - bytes.begin());
                    lead[i] = rightToLeft ? extents.x + extents.width : extents.x;
                    trail[i] = rightToLeft ? extents.x : extents.x + extents.width;
                }
            }
            if (!pango_layout_iter_next_char(chars))
                break;
        }
        int count = 0;
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(laid.layout, &count);
        const size_t first = laid.charIndex(line->start_index);
        for (size_t i = 1; i < lead.size(); ++i)
            if (first + i < size_t(count) && !attrs[first + i].is_cursor_position)
                lead[i] = lead[i - 1];
    }
};

} // namespace

namespace QxTextControlLayout {

QxControlText layout(const wxFont& font, const wxString& text, int wrapWidth)
{
    const Laid laid(font, text, wrapWidth);
    QxControlText out;
    PangoLayoutIter* it = pango_layout_get_iter(laid.layout);
    PangoLayoutIter* chars = pango_layout_get_iter(laid.layout);
    LineEdges edges;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        QxControlLine l;
        l.start = laid.charIndex(line->start_index);
        l.pos = wxPoint(PANGO_PIXELS(logical.x), PANGO_PIXELS(logical.y));
        edges.read(laid, chars, line);
        l.length = edges.lead.size();
        for (const int lead : edges.lead)
            l.edges.push_back(PANGO_PIXELS(lead - logical.x));
        l.edges.push_back(l.length ? PANGO_PIXELS(edges.trail.back() - logical.x) : 0);
        if (out.lines.empty())
            out.lineHeight = std::max(1, PANGO_PIXELS(logical.height));
        out.lines.push_back(std::move(l));
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(chars);
    pango_layout_iter_free(it);
    PangoRectangle all;
    pango_layout_get_pixel_extents(laid.layout, nullptr, &all);
    out.width = all.width;
    out.height = std::max(all.height, out.lineHeight);
    return out;
}

int widestWord(const wxFont& font, const wxString& text)
{
    const Laid laid(font, text, 0);
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(laid.layout, &count);
    int widest = 0;
    PangoLayoutIter* it = pango_layout_get_iter(laid.layout);
    PangoLayoutIter* chars = pango_layout_get_iter(laid.layout);
    LineEdges edges;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        const size_t first = laid.charIndex(line->start_index);
        edges.read(laid, chars, line);
        int start = 0, inkEnd = 0;
        for (size_t i = 0; i < edges.lead.size(); ++i) {
            const size_t c = first + i;
            if (i == 0 || (c < size_t(count) && attrs[c].is_line_break)) {
                widest = std::max(widest, inkEnd - start);
                start = inkEnd = edges.lead[i];
            }
            // Spaces at a break may hang past the line's end.
            if (c < size_t(count) && !attrs[c].is_white)
                inkEnd = edges.trail[i];
        }
        widest = std::max(widest, inkEnd - start);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(chars);
    pango_layout_iter_free(it);
    return PANGO_PIXELS_CEIL(widest) + kCaretSpace;
}

bool prepareEditor(wxTextCtrl* control, int margin)
{
    GtkTextView* view = textViewOf(control);
    if (!view)
        return false;
    gtk_text_view_set_left_margin(view, margin);
    gtk_text_view_set_right_margin(view, margin);
    gtk_text_view_set_top_margin(view, margin);
    gtk_text_view_set_bottom_margin(view, margin);
    gtk_text_view_set_wrap_mode(view, GTK_WRAP_WORD_CHAR);
    if (GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)))
        g_signal_connect(vertical, "value-changed", G_CALLBACK(backToTop), nullptr);
    return true;
}

std::vector<std::pair<size_t, wxPoint>> shownLines(wxTextCtrl* control)
{
    std::vector<std::pair<size_t, wxPoint>> out;
    GtkTextView* view = textViewOf(control);
    if (!view)
        return out;
    GtkTextIter it;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &it);
    auto add = [&] {
        GdkRectangle r;
        gtk_text_view_get_iter_location(view, &it, &r);
        int x = 0, y = 0;
        gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_WIDGET, r.x, r.y, &x, &y);
        out.emplace_back(static_cast<size_t>(gtk_text_iter_get_offset(&it)), wxPoint(x, y));
    };
    add();
    while (true) {
        const int before = gtk_text_iter_get_offset(&it);
        const bool more = gtk_text_view_forward_display_line(view, &it);
        // The last line may be an empty one after a line break: reaching it
        // reaches the end of the text.
        if (gtk_text_iter_get_offset(&it) == before)
            break;
        if (!more && !(gtk_text_iter_is_end(&it) && gtk_text_view_starts_display_line(view, &it)))
            break;
        add();
        if (!more)
            break;
    }
    return out;
}

} // namespace QxTextControlLayout
