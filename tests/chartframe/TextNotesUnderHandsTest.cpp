// Text notes a user types on ORCL's daily chart and drags with the pointer
// under a window manager. Where a note shows (held inside the plot, or
// pushed along by the notes it would cover) is not where it hangs: a drag
// moves the bars it hangs from by the pointer's own distance, a press and
// release within the toolkit's drag threshold is a click, and Save Chart
// keeps the bars of every note not moved byte for byte. A row of notes
// wider than the plot at Maximum Zoom Out leaves out, with a mark that
// counts them, the notes that cannot stand whole, and prints none over
// another.
#include "app/QxGlobalVars.h"
#include "chart/QxChart.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxAnnot.h"
#include "chartview/QxChartAnnotHandler.h"
#include "chartview/QxChartView.h"
#include "chartview/QxCursorMgrMixin.h"
#include "chartview/QxInplaceTextCtrl.h"
#include "chartview/QxTextAnnot.h"
#include "chartview/QxTextLayout.h"
#include "support/ChartHand.h"
#include "support/ChartUnderHands.h"
#include "support/DialogAnswers.h"
#include "support/Fixtures.h"
#include "support/RealInput.h"
#include "support/ScratchDatabase.h"
#include "support/TestSupport.h"
#include "support/ToolkitDesktop.h"
#include "support/WindowShot.h"

#include "ChartFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filedlg.h>
#include <wx/settings.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;

// For failure messages (wxRect lives in the global namespace).
static std::ostream& operator<<(std::ostream& os, const wxRect& r)
{
    return os << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
}

namespace {

// A note as the chart file keeps it: its element's bytes, and the bars and
// values of its two corners.
struct NoteInFile {
    std::string element;
    long bar[2] = {-1, -1};
    wxString value[2];
};

// The text notes of a chart file, by their texts, read from its
// "chart.xml" as the bytes stand there.
std::map<wxString, NoteInFile> notesIn(const wxString& path)
{
    std::map<wxString, NoteInFile> notes;
    wxFFileInputStream file(path, "rb");
    if (!file.IsOk())
        return notes;
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    if (!entry || entry->GetName() != "chart.xml")
        return notes;
    std::string xml;
    char buffer[4096];
    while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
        xml.append(buffer, zip.LastRead());
    const std::string open = "<QxTextAnnot", close = "</QxTextAnnot>";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t end = xml.find(close, at);
        if (end == std::string::npos)
            break;
        NoteInFile note;
        note.element = xml.substr(at, end + close.size() - at);
        wxStringInputStream in(wxString::FromUTF8(note.element));
        wxXmlDocument doc;
        if (!doc.Load(in, "UTF-8"))
            continue;
        const wxXmlNode* element = doc.GetRoot();
        for (const wxXmlNode* points = element->GetChildren(); points; points = points->GetNext())
            for (const wxXmlNode* p = points->GetChildren(); p; p = p->GetNext()) {
                long index = -1;
                if (p->GetAttribute("Index").ToLong(&index) && (index == 0 || index == 1)) {
                    p->GetAttribute("x").ToLong(&note.bar[index]);
                    note.value[index] = p->GetAttribute("y");
                }
            }
        notes[element->GetAttribute("Text")] = note;
    }
    return notes;
}

class TextNotesUnderHands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        g.isChartFrameMaximized = false;
        g.chartFramePerspective.clear();
        QxCursors::setCursorFolder(wxString::FromUTF8(binDir() + "/artworks"));
        m_scratch.open("notes-under-hands");
        m_orcl = m_scratch.add("ORCL", "Oracle Corporation", fixtureHistory("orcl-1995-2014.csv").get());
        ASSERT_NE(m_orcl, 0u);
        m_scratch.publish();
        m_file = wxString::FromUTF8(makeTempDir("notes-under-hands")) + "/orcl.trdc";
    }
    void TearDown() override
    {
        EXPECT_TRUE(destroyWindows([](wxWindow* w) { return dynamic_cast<QxChartFrame*>(w) != nullptr; }));
        m_scratch.close();
        QxGlobalVars::get() = m_saved;
    }

    // ORCL's daily chart in a frame of that size, placed by the window
    // manager, the chart holding the keys.
    QxChartView* openChart(const wxSize& size)
    {
        QxGlobalVars::get().chartFrameSize = size;
        m_view = QxChartView::createChartView(m_orcl, Qx::eDaily, Qx::ePriceCandles, nullptr);
        if (!m_view)
            return nullptr;
        m_frame = m_view->getFrame();
        EXPECT_TRUE(waitUntilPlaced(m_frame));
        EXPECT_TRUE(focusFrame(m_frame, m_view));
        return m_view;
    }
    const QxScale& x() const { return m_view->getXMap(0); }
    const QxScale& y() const { return m_view->getYMap(0); }
    wxRect plot() const { return m_view->getZoneInnerRect(0); }
    // Logical pixels to device pixels and back (the view scrolls vertically).
    wxRect device(wxRect r) const
    {
        r.Offset(0, -m_view->vertPos());
        return r;
    }

    // A note made as a user makes one: the Text tool of the toolbar, a
    // click where the text goes, the text typed, Escape to end the typing
    // and Escape again to leave nothing selected. Its colour is set after.
    QxTextAnnot* type(double u, double v, const std::string& text, const wxColour& colour)
    {
        QxChartAnnotHandler& handler = m_view->annotHandler();
        const size_t before = m_view->getAnnots(0)->size();
        EXPECT_TRUE(ChartUnderHands::clickTool(m_frame->annotationToolbar(), 31015));
        EXPECT_EQ(m_view->getAnnotTool(), 31015);
        EXPECT_TRUE(clickAt(m_view, viewtest::Hand{m_view}.at(u, v)));
        if (!pumpUntil([&] { return handler.getEditor() && wxWindow::FindFocus() == handler.getEditor(); }, 5000)) {
            ADD_FAILURE() << "no editor for " << text;
            return nullptr;
        }
        QxInplaceTextCtrl* editor = handler.getEditor();
        EXPECT_TRUE(xdotool({"type", "--delay", "10", text}));
        EXPECT_TRUE(pumpUntil([&] { return editor->GetValue() == wxString::FromUTF8(text); }, 5000))
            << editor->GetValue();
        EXPECT_TRUE(pressKeys({"Escape"}));
        EXPECT_TRUE(pumpUntil([&] { return handler.getEditor() == nullptr; }, 5000)) << "Escape ends the typing";
        EXPECT_TRUE(pressKeys({"Escape"}));
        EXPECT_TRUE(pumpUntil([&] { return m_view->getActiveAnnot() == nullptr; }, 5000)) << "and the selection";
        if (m_view->getAnnots(0)->size() != before + 1) {
            ADD_FAILURE() << "no note made for " << text;
            return nullptr;
        }
        auto* note = dynamic_cast<QxTextAnnot*>(m_view->getAnnots(0)->back().get());
        EXPECT_NE(note, nullptr);
        if (note) {
            EXPECT_EQ(note->getText(), wxString::FromUTF8(text));
            note->setPen(wxPen(colour, 1));
        }
        return note;
    }

    // The pointer pressed at a device point, moved pixel by pixel dx to the
    // side, and released there.
    bool drag(const wxPoint& from, int dx) const
    {
        const wxPoint start = m_view->ClientToScreen(from);
        std::vector<std::string> args = {"mousemove", std::to_string(start.x), std::to_string(start.y),
                                         "sleep", "0.1", "mousedown", "1", "sleep", "0.1"};
        for (int i = 1; i <= std::abs(dx); ++i) {
            args.insert(args.end(), {"mousemove", std::to_string(start.x + (dx < 0 ? -i : i)),
                                     std::to_string(start.y), "sleep", "0.02"});
        }
        args.insert(args.end(), {"sleep", "0.1", "mouseup", "1"});
        return xdotool(args) && settle();
    }

    // Saves the chart to its file with the keys; the file is taken away
    // first, so its coming back says the save is done.
    bool saveWithKeys()
    {
        DialogAnswers unexpected; // none is expected; one would be cancelled, not waited on
        if (!wxRemoveFile(m_file) || !focusFrame(m_frame, m_view) || !pressKeys({"ctrl+s"}))
            return false;
        const bool saved = pumpUntil([&] { return wxFileExists(m_file); }, 15000);
        EXPECT_TRUE(unexpected.seen().empty()) << unexpected.seen()[0].title;
        return saved;
    }

    // Runs a zoom preset with its keys and waits until the chart has
    // taken it.
    bool zoom(const std::string& chord)
    {
        const int width = m_view->getChartist()->getChart()->candleWidth();
        if (!focusFrame(m_frame, m_view) || !pressKeys({chord}))
            return false;
        pumpUntil([&] { return m_view->getChartist()->getChart()->candleWidth() != width; }, 3000);
        return settle();
    }

    // Whether the notes of the zone show the note away from where it
    // hangs, though it hangs whole inside the plot: moved by the others.
    bool pushed(const QxTextAnnot* note) const
    {
        const wxRect anchored = note->anchoredBox(x(), y());
        return plot().Contains(anchored) && note->pixelBox(x(), y()) != anchored;
    }

    ScratchDatabase m_scratch;
    unsigned m_orcl = 0;
    wxString m_file;
    QxChartView* m_view = nullptr;
    QxChartFrame* m_frame = nullptr;

private:
    QxGlobalVars m_saved;
};

} // namespace

// Four notes typed in the normal view, two in a row near the top, two near
// the right edge lower down; saved once through the Save dialog. At Maximum
// Zoom Out the first one stands pushed left of the second, at Normal zoom
// "Resistance" stands pushed left of the note held at the edge. Each
// pushed note is dragged 1, 6 and a good many pixels and the chart saved
// with Ctrl+S each time: within the drag threshold nothing changes, past it
// the note's bars move by the bars the pointer crossed, its values stay,
// and every other note's element keeps its bytes. Opening its editor and
// leaving it untouched changes nothing either.
TEST_F(TextNotesUnderHands, ADraggedNoteMovesByThePointersDistanceFromWhereItHangs)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ASSERT_NE(openChart(wxSize(1400, 800)), nullptr);
    QxTextAnnot* leftTop = type(0.05, 0.1, "Left top note", wxColour(200, 0, 200));
    QxTextAnnot* topEdge = type(0.95, 0.1, "Top edge note", wxColour(0, 130, 0));
    QxTextAnnot* resistance = type(0.86, 0.3, "Resistance", wxColour(0, 0, 220));
    QxTextAnnot* breakout = type(0.95, 0.3, "Breakout watch", wxColour(220, 110, 0));
    ASSERT_TRUE(leftTop && topEdge && resistance && breakout);
    {
        DialogAnswers answers;
        answers.files([&](wxFileDialog&) { return m_file; });
        cframetest::command(m_frame, 5003);
    }
    ASSERT_TRUE(wxFileExists(m_file));
    ASSERT_EQ(notesIn(m_file).size(), 4u);
    ASSERT_TRUE(saveWindowShot(m_frame, "notes-under-hands-typed.png"));

    const int threshold = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, m_view), 1);
    const struct {
        const char* zoom;
        const char* keys;
        QxTextAnnot* note; // the one the others push along
        int direction;
    } cases[] = {
        {"maximum-zoom-out", "ctrl+shift+minus", leftTop, -1},
        {"normal-zoom", "ctrl+0", resistance, +1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        ASSERT_TRUE(zoom(c.keys));
        ASSERT_TRUE(pushed(c.note)) << "stands where the other notes push it: " << c.note->pixelBox(x(), y())
                                    << " hung at " << c.note->anchoredBox(x(), y());
        ASSERT_TRUE(saveWindowShot(m_frame, std::string("notes-under-hands-") + c.zoom + ".png"));
        const double pixelsABar = x().map(1.0) - x().map(0.0);
        for (const int distance : {1, 6, 3 * threshold + 4}) {
            SCOPED_TRACE("dragged " + std::to_string(distance) + " px, the drag threshold " +
                         std::to_string(threshold) + " px, " + std::to_string(pixelsABar) + " px a bar");
            const std::map<wxString, NoteInFile> before = notesIn(m_file);
            const wxRect shown = device(c.note->pixelBox(x(), y()));
            const wxPoint from(shown.x + shown.width / 2, shown.y + shown.height / 2);
            const int dx = c.direction * distance;
            // The bars the pointer crosses, as the chart counts them.
            const viewtest::Hand hand{m_view};
            const long bars = long(hand.chart(from + wxPoint(dx, 0)).x - hand.chart(from).x);
            EXPECT_NEAR(bars, dx / pixelsABar, 1.0);
            ASSERT_TRUE(drag(from, dx));
            EXPECT_EQ(m_view->getActiveAnnot(), c.note) << "the press took the note";
            ASSERT_TRUE(pressKeys({"Escape"}));
            ASSERT_TRUE(saveWithKeys());
            const std::map<wxString, NoteInFile> after = notesIn(m_file);
            ASSERT_EQ(after.size(), before.size());
            for (const auto& [text, note] : before) {
                SCOPED_TRACE(text.ToStdString());
                ASSERT_TRUE(after.count(text));
                const NoteInFile& now = after.at(text);
                if (text != c.note->getText() || distance <= threshold) {
                    EXPECT_EQ(now.element, note.element) << "kept byte for byte";
                    continue;
                }
                for (int i = 0; i < 2; ++i) {
                    EXPECT_EQ(now.bar[i], note.bar[i] + bars) << "corner " << i << " moved by the drag's bars";
                    EXPECT_EQ(now.value[i], note.value[i]) << "corner " << i << " at its value";
                }
            }
        }
    }

    // Two clicks apart open the pushed note's editor; Escape with nothing
    // typed leaves the note as it was.
    const std::map<wxString, NoteInFile> before = notesIn(m_file);
    const wxRect shown = device(resistance->pixelBox(x(), y()));
    const wxPoint inside(shown.x + shown.width / 2, shown.y + shown.height / 2);
    ASSERT_TRUE(clickAt(m_view, inside));
    ASSERT_TRUE(pumpUntil([&] { return m_view->getActiveAnnot() == resistance; }, 5000));
    // The toolkit's double-click interval passes: the second click is one of
    // its own, which edits the selected note.
    pumpEvents(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) > 0 ? wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) + 100
                                                                   : 600);
    ASSERT_TRUE(clickAt(m_view, inside));
    ASSERT_TRUE(pumpUntil([&] { return m_view->annotHandler().getEditor() != nullptr; }, 5000));
    ASSERT_TRUE(saveWindowShot(m_frame, "notes-under-hands-editor-over-a-pushed-note.png"));
    ASSERT_TRUE(pressKeys({"Escape"}));
    ASSERT_TRUE(pumpUntil([&] { return m_view->annotHandler().getEditor() == nullptr; }, 5000));
    ASSERT_TRUE(pressKeys({"Escape"}));
    ASSERT_TRUE(saveWithKeys());
    const std::map<wxString, NoteInFile> after = notesIn(m_file);
    for (const auto& [text, note] : before) {
        SCOPED_TRACE(text.ToStdString());
        ASSERT_TRUE(after.count(text));
        EXPECT_EQ(after.at(text).element, note.element) << "kept byte for byte";
    }
}

// Nine notes typed along one row across the normal view and a long one
// that wraps over it, then Maximum Zoom Out with the keys: all ten crowd at
// the right edge, more than the plot's width. No two text boxes overlap,
// every note shown stands whole inside the plot, in the order of its bars,
// with a sign at the bar it hangs from; the notes left out are as many as
// the marks count.
TEST_F(TextNotesUnderHands, ARowWiderThanThePlotPrintsNoNoteOverAnother)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ASSERT_NE(openChart(wxSize(1200, 760)), nullptr);
    const char* const texts[] = {"Left low note", "Earnings day 1", "Earnings day 2", "Gap up", "Support",
                                 "Double top?", "Volume spike", "Dividend", "Split talk"};
    std::vector<QxTextAnnot*> notes;
    for (size_t i = 0; i < std::size(texts); ++i) {
        const wxColour colour(40 + 20 * int(i), 20 * int(i % 3), 230 - 25 * int(i));
        notes.push_back(type(0.02 + 0.105 * double(i), 0.72, texts[i], colour));
        ASSERT_NE(notes.back(), nullptr);
    }
    notes.push_back(type(0.62, 0.64, "Earnings season: watch the guidance and the margins before the next call",
                         wxColour(0, 140, 140)));
    ASSERT_NE(notes.back(), nullptr);
    ASSERT_GE(notes.back()->layout(notes.back()->boxWidth()).lines().size(), 2u) << "the long note wraps";
    ASSERT_TRUE(saveWindowShot(m_frame, "notes-row-normal.png"));

    ASSERT_TRUE(zoom("ctrl+shift+minus"));
    m_view->refreshChart();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(saveWindowShot(m_frame, "notes-row-maximum-zoom-out.png"));
    int widths = 0;
    for (const QxTextAnnot* note : notes)
        widths += note->anchoredBox(x(), y()).width;
    ASSERT_GT(widths, plot().width) << "the row is wider than the plot";

    // What the layout shows: the boxes of the notes shown, and the marks.
    std::vector<const QxTextAnnot*> shown;
    std::vector<wxRect> marks;
    unsigned leftOut = 0, counted = 0;
    for (const QxTextAnnot* note : notes) {
        if (!note->isLeftOut(x(), y())) {
            shown.push_back(note);
            continue;
        }
        ++leftOut;
        wxRect mark;
        if (const unsigned n = note->leftOutMark(x(), y(), &mark)) {
            counted += n;
            marks.push_back(mark);
            EXPECT_TRUE(plot().Contains(mark)) << "the mark " << mark << " whole in " << plot();
        }
    }
    EXPECT_GT(leftOut, 0u) << "the row has no room for every note";
    EXPECT_EQ(counted, leftOut) << "the marks count the notes left out";
    EXPECT_GE(shown.size(), 5u) << "as many shown as have room";
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxRect a = shown[i]->pixelBox(x(), y());
        SCOPED_TRACE(shown[i]->getText().ToStdString());
        EXPECT_TRUE(plot().Contains(a)) << a << " whole in " << plot();
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const wxRect b = shown[j]->pixelBox(x(), y());
            EXPECT_FALSE(a.Intersects(b)) << a << " over " << shown[j]->getText() << " at " << b;
            // Two of the row stand in the order of their bars.
            if (shown[i] != notes.back() && shown[j] != notes.back()) {
                EXPECT_EQ(a.x < b.x, shown[i]->getPoint(0).x < shown[j]->getPoint(0).x)
                    << "beside " << shown[j]->getText();
            }
        }
        for (const wxRect& mark : marks)
            EXPECT_FALSE(a.Intersects(mark)) << a << " over the mark at " << mark;
    }

    // Each note shown away from its bars has the dot of the sign at the bar
    // it hangs from, in its colour.
    const wxImage screen(wxString::FromUTF8(artifactPath("notes-row-maximum-zoom-out.png")), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(screen.IsOk());
    const wxPoint offset = m_view->GetScreenPosition() - m_frame->GetScreenPosition() - wxPoint(0, m_view->vertPos());
    for (const QxTextAnnot* note : shown) {
        const wxRect anchored = note->anchoredBox(x(), y());
        if (note->pixelBox(x(), y()) == anchored || !plot().Contains(anchored.GetTopLeft()))
            continue;
        SCOPED_TRACE(note->getText().ToStdString());
        const wxColour ink = note->getPen().GetColour();
        bool dot = false;
        for (int dy = -2; dy <= 2 && !dot; ++dy)
            for (int dx = -2; dx <= 2 && !dot; ++dx) {
                const wxPoint p = anchored.GetTopLeft() + offset + wxPoint(dx, dy);
                dot = screen.GetRed(p.x, p.y) == ink.Red() && screen.GetGreen(p.x, p.y) == ink.Green() &&
                      screen.GetBlue(p.x, p.y) == ink.Blue();
            }
        EXPECT_TRUE(dot) << "no sign at " << anchored.x << ", " << anchored.y;
    }
}
