// Where a note's characters stand on their lines: the edges the layout
// finds in one walk over the characters are the ones the toolkit gives
// when asked character by character, in left-to-right and right-to-left
// text, mixed, with accents in clusters and with wide characters, wrapped
// or not.
#include "core/platform/QxTextControlLayout.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/fontutil.h>
#include <wx/settings.h>

#include <vector>

namespace {

// The edges of each line as the toolkit gives them for one character at a
// time (each answer counted from the start of the text).
std::vector<std::vector<int>> askedOneByOne(const wxFont& font, const wxString& text, int wrapWidth)
{
    GtkWidget* probe = gtk_text_view_new();
    g_object_ref_sink(probe);
    PangoLayout* layout = pango_layout_new(gtk_widget_get_pango_context(probe));
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    pango_layout_set_font_description(layout, info->description);
    wxScopedCharBuffer utf8 = text.utf8_str();
    pango_layout_set_text(layout, utf8.data(), int(utf8.length()));
    if (wrapWidth > 0) {
        pango_layout_set_width(layout, std::max(1, wrapWidth - 1) * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    std::vector<std::vector<int>> out;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        size_t length = g_utf8_strlen(utf8.data() + line->start_index, line->length);
        const char* p = utf8.data() + line->start_index;
        int x = 0;
        std::vector<int> edges;
        for (size_t i = 0; i < length; ++i) {
            pango_layout_line_index_to_x(line, int(p - utf8.data()), FALSE, &x);
            edges.push_back(PANGO_PIXELS(x));
            if (i + 1 == length)
                pango_layout_line_index_to_x(line, int(p - utf8.data()), TRUE, &x);
            p = g_utf8_next_char(p);
        }
        edges.push_back(length ? PANGO_PIXELS(x) : 0);
        out.push_back(edges);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    gtk_widget_destroy(probe);
    g_object_unref(probe);
    return out;
}

} // namespace

TEST(TextControlLayout, EdgesAreTheToolkitsOwn)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const char* texts[] = {"Hello world, this is a note that wraps over lines", "",
                           "line one\nline two\n\nafter an empty line", "שלום עולם hello עברית",
                           "مرحبا بالعالم and more", "e\xCC\x81t\xC3\xA9 caf\xC3\xA9", "tab\there", "\xF0\x9F\x98\x80 smile x",
                           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const char* t : texts)
        for (int w : {0, 60, 150}) {
            const wxString text = wxString::FromUTF8(t);
            const auto old = askedOneByOne(font, text, w);
            const QxControlText now = QxTextControlLayout::layout(font, text, w);
            ASSERT_EQ(old.size(), now.lines.size()) << t << " " << w;
            for (size_t i = 0; i < old.size(); ++i)
                EXPECT_EQ(old[i], now.lines[i].edges) << t << " " << w << " line " << i;
        }
}
