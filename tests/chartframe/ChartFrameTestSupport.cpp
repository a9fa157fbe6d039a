/*
 * Test helpers that find and close chart frames, drive a frame or view the way a user does, and
 * build or round-trip chart documents. The input helpers send an event or move the real pointer,
 * then pump the toolkit until the expected effect shows or a 5000 ms limit runs out. sentences and
 * addDrawings use the same deterministic generator, so a given seed or call always gives the same
 * text and drawings. chartText serialises a chart, chartTree parses that text, and readBack reads
 * it into a fresh chartist.
 */
#include "ChartFrameTestSupport.h"

#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartDocument.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxAndrewsPitchFork.h"
#include "chartview/QxChartView.h"
#include "chartview/QxFibonacciRetracement.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxLinearRegressionChannel.h"
#include "chartview/QxOvalAnnot.h"
#include "chartview/QxRectAnnot.h"
#include "chartview/QxTextAnnot.h"
#include "chartview/QxTriangleAnnot.h"
#include "core/QxErrorCode.h"
#include "support/FramesTestSupport.h"

#include <wx/spinctrl.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace cframetest {

namespace {
// The program's art for every test of this folder.
[[maybe_unused]] const bool g_art = framestest::useProgramArt();
} // namespace

std::set<QxChartFrame*> liveChartFrames()
{
    // Frames queued in wxPendingDelete have had Destroy called but still sit among the top-level
    // windows, so they are left out.
    std::set<QxChartFrame*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<QxChartFrame*>(w); f && !wxPendingDelete.Member(f))
            out.insert(f);
    return out;
}

bool destroyChartFrames()
{
    return TestSupport::destroyWindows([](wxWindow* w) { return dynamic_cast<QxChartFrame*>(w) != nullptr; });
}

void command(wxWindow* frame, int id, bool checked)
{
    wxCommandEvent event(wxEVT_MENU, id);
    // A check item reports its new state through the event's int, 1 for checked and 0 otherwise.
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(frame);
    // ProcessWindowEvent runs the handlers at once, before settle lets any follow-up events run.
    frame->ProcessWindowEvent(event);
    TestSupport::settle();
}

wxString tooltipAfterRest(QxChartView* view, const wxPoint& at)
{
    // The pointer's own motion from the warp starts the rest again: it is
    // handled first, then the motion that starts the rest here.
    view->WarpPointer(at.x, at.y);
    // The result of this wait is not checked; on a timeout the motion event below is still sent.
    TestSupport::pumpUntil([&] { return wxGetMousePosition() == view->ClientToScreen(at); }, 5000);
    TestSupport::settle();
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(at);
    motion.SetEventObject(view);
    view->ProcessWindowEvent(motion);
    TestSupport::pumpUntil([&] { return !view->isTooltipTimerRunning(); }, 5000);
    TestSupport::settle();
    return view->GetToolTipText();
}

bool typeInto(wxSpinCtrlDouble* field, const wxString& text)
{
    field->SetFocus();
    // Selecting from -1 to -1 selects the whole text, so the typed keys replace it instead of
    // being appended.
    field->SetSelection(-1, -1);
    if (!TestSupport::pumpUntil([&] { return wxWindow::FindFocus() == field; }, 5000))
        return false;
    TestSupport::settle();
    wxUIActionSimulator().Text(text.utf8_str());
    // Returns true only when the field's text exactly equals what was typed.
    return TestSupport::pumpUntil([&] { return field->GetTextValue() == text; }, 5000);
}

wxString sentences(size_t letters, uint32_t seed)
{
    static const char* const words[] = {"price", "broke", "above", "the", "range", "after", "earnings", "volume",
                                         "was", "heavy", "watch", "for", "a", "pullback", "to", "support", "near",
                                         "the", "average", "stop", "below", "last", "low", "target", "gap"};
    wxString text;
    for (uint32_t state = seed; text.length() < letters;) {
        // Linear congruential step; each word and its separator come from one new state.
        state = state * 1664525u + 1013904223u;
        // The separator is ". " only when (state >> 20) % 9 is 0, so roughly one word in nine ends
        // a sentence.
        text << words[(state >> 8) % 25] << ((state >> 20) % 9 ? " " : ". ");
    }
    return text;
}

void addDrawings(QxZone& zone, unsigned n, unsigned bars)
{
    // Fixed start, so each call places the same drawings for the same n and bars.
    uint32_t state = 20240601u;
    auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        // Values run from 0 to below - 1; next(60) gives 0 to 59.
        return (state >> 8) % below;
    };
    const std::vector<std::function<QxAnnot*()>> kinds = {
        [] { return new QxLineAnnot(QxLineAnnot::eTrendLine); },
        [] { return new QxLineAnnot(QxLineAnnot::eRay); },
        [] { return new QxLineAnnot(QxLineAnnot::eExtendedLine); },
        [] { return new QxLineAnnot(QxLineAnnot::eVerticalLine); },
        [] { return new QxLineAnnot(QxLineAnnot::eHorizontalLine); },
        [] { return new QxLineAnnot(QxLineAnnot::eArrow); },
        [] { return new QxLineAnnot(QxLineAnnot::eTwoHeadedArrow); },
        [] { return new QxTriangleAnnot; },
        [] { return new QxRectAnnot; },
        [] { return new QxOvalAnnot; },
        [] { return new QxAndrewsPitchFork; },
        [] { return new QxLinearRegressionChannel; },
        [] { return new QxFibonacciRetracement; },
        [&] {
            // The lambda captures state by reference, so each note's seed is the state just after
            // this draw, and successive notes get different text.
            const size_t letters = 40 + next(200);
            return new QxTextAnnot(sentences(letters, state));
        },
    };
    for (unsigned i = 0; i < n; ++i) {
        // There are 14 kinds, so drawing i gets kind i % 14 and the 14th, 28th and later ones are
        // notes.
        QxAnnot* annot = kinds[i % kinds.size()]();
        // With bars = 500 the first point falls on bars 0 to 299; with 200 bars or fewer it is
        // always bar 0.
        double x = next(bars > 200 ? bars - 200 : 1);
        // A note is placed by its first point; its box follows its text.
        const unsigned points = dynamic_cast<QxTextAnnot*>(annot) ? 1 : annot->numPoints();
        // Points left to right, but a pitchfork's pivot (its last) first.
        std::vector<double> xs;
        // Each next point is 1 to 60 bars to the right of the previous one.
        for (unsigned p = 0; p < points; ++p, x += 1 + next(60))
            xs.push_back(x);
        if (dynamic_cast<QxAndrewsPitchFork*>(annot))
            std::rotate(xs.begin(), xs.begin() + 1, xs.end());
        for (unsigned p = 0; p < points; ++p)
            EXPECT_EQ(annot->setPoint(p, QxPoint{xs[p], 20.0 + next(60000000) / 1e6}), eNoError) << "drawing " << i;
        zone.addAnnot(annot, Qx::eDaily);
    }
}

std::string chartText(const QxChartist& chartist)
{
    QxChartFileHeader header;
    // EXPECT does not stop the test, so a failed header or serialisation still returns whatever
    // text was produced.
    EXPECT_TRUE(chartFileHeaderOf(chartist, header));
    const QxXmlText text = chartDocumentText(header, *chartist.getChart());
    EXPECT_TRUE(text.taken) << text.why;
    return text.text;
}

wxXmlDocument chartTree(const QxChartist& chartist)
{
    wxXmlDocument doc;
    // The UTF-8 bytes are decoded into a wxString and then loaded as UTF-8.
    wxStringInputStream in(wxString::FromUTF8(chartText(chartist)));
    EXPECT_TRUE(doc.Load(in, "UTF-8"));
    return doc;
}

QxObjectSmartPtr<QxChartist> readBack(QxSecurity* security, const std::string& text, QxLeftOut& leftOut)
{
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security, Qx::eDaily, nullptr));
    QxChartContent content;
    wxString why;
    EXPECT_EQ(readChartDocument(text.data(), text.size(), content, &why), QxChartFileRead::eOk) << why;
    // Zones that cannot be read are recorded in leftOut rather than failing the call.
    readChartZones(*chartist->getChart(), content, &leftOut);
    return chartist;
}

} // namespace cframetest
