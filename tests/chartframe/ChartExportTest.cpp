// Export Chart: the bar range a pair of dates selects, the image type of a
// file name, and the dialog drawing, refusing and writing pictures of a
// chart, with its size kept in the configuration store.
#include "support/ChartFixtures.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chartframe/QxChartExportDlg.h"
#include "chartframe/QxChartFrame.h"
#include "chartframe/WndBitmapView.h"
#include "chartview/QxChartView.h"
#include "core/QxCalculator.h"
#include "core/platform/wxConfigEx.h"
#include "support/DialogAnswers.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include "ChartFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>

namespace {

// Answers file dialogs with the path set last and message boxes with OK;
// other dialogs are cancelled without being shown.
class ExportAnswers : public TestSupport::DialogAnswers {
public:
    ExportAnswers()
    {
        files([this](wxFileDialog& dialog) {
            proposed = dialog.GetFilename();
            return path;
        });
    }
    wxString path;
    wxString proposed;
};

std::string magicOf(const wxString& path, size_t n)
{
    char bytes[32] = {};
    wxFFile file(path, "rb");
    return file.IsOpened() ? std::string(bytes, file.Read(bytes, n)) : std::string();
}

wxDateTime day(int d, wxDateTime::Month m, int y) { return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y); }

// Each test starts without a stored dialog size.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = wxString::FromUTF8(TestSupport::makeTempDir("export"));
        wxConfigEx::get().DeleteGroup("dlg/export");
        m_security = new charttest::MemSecurity(9, charttest::makeWalk(900), "Walker Mills", "BRK/A");
        m_chartist = new QxChartist(m_security.get(), Qx::eDaily, nullptr);
    }
    wxString m_dir;
    QxObjectSmartPtr<QxSecurity> m_security;
    QxObjectSmartPtr<QxChartist> m_chartist;
};

} // namespace

TEST(ExportRange, FirstAndLastBarOfTwoDates)
{
    // Weekdays from Monday 2001-01-01: bar 4 is Friday the 5th, bar 5
    // Monday the 8th.
    QxObjectSmartPtr<QxPriceHistory> prices(charttest::makeWalk(20));
    const unsigned lastBar = 19; // Friday 2001-01-26
    struct Case {
        Qx::QxPeriod period;
        int64_t start, end;
        bool ok;
        unsigned first, last;
    } cases[] = {
        {Qx::eDaily, makeTimestamp(1, 1, 2001), makeTimestamp(5, 1, 2001), true, 0, 4},
        // A Saturday start: the first trading day after it; a Saturday
        // end: the last trading day before it.
        {Qx::eDaily, makeTimestamp(6, 1, 2001), makeTimestamp(13, 1, 2001), true, 5, 9},
        // A Sunday end.
        {Qx::eDaily, makeTimestamp(1, 1, 2001), makeTimestamp(14, 1, 2001), true, 0, 9},
        // Before the first bar.
        {Qx::eDaily, makeTimestamp(1, 12, 2000), makeTimestamp(2, 1, 2001), true, 0, 1},
        // An end after the last bar is held to it.
        {Qx::eDaily, makeTimestamp(22, 1, 2001), makeTimestamp(1, 6, 2001), true, 15, lastBar},
        // One bar, or none at all.
        {Qx::eDaily, makeTimestamp(3, 1, 2001), makeTimestamp(3, 1, 2001), false, 0, 0},
        {Qx::eDaily, makeTimestamp(26, 1, 2001), makeTimestamp(1, 3, 2001), false, 0, 0},
        {Qx::eDaily, makeTimestamp(1, 2, 2001), makeTimestamp(1, 3, 2001), false, 0, 0},
        {Qx::eDaily, makeTimestamp(1, 12, 2000), makeTimestamp(31, 12, 2000), false, 0, 0},
        // Weeks from Sunday 2000-12-31: a Wednesday start holds its week, a
        // Wednesday end ends with that week as it stood on the Wednesday.
        {Qx::eWeekly, makeTimestamp(3, 1, 2001), makeTimestamp(17, 1, 2001), true, 0, 2},
        {Qx::eWeekly, makeTimestamp(6, 1, 2001), makeTimestamp(20, 1, 2001), true, 1, 2},
        {Qx::eWeekly, makeTimestamp(6, 1, 2001), makeTimestamp(7, 1, 2001), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << ": " << c.start << " to " << c.end);
        QxRunBars run;
        EXPECT_EQ(exportBarRange(prices.get(), c.period, c.start, c.end, run), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(run.range.begin, c.first);
        EXPECT_EQ(run.range.end - 1, c.last);
        // The last bar closes on the end date or the trading day before it.
        unsigned lastDay = 0;
        while (lastDay + 1 < prices->numBars() && prices->timestamp()[lastDay + 1] <= c.end)
            ++lastDay;
        EXPECT_EQ(run.history->close()[c.last], prices->close()[lastDay]);
        EXPECT_EQ(run.history->numBars(), c.last + 1);
    }
}

TEST(ExportRange, ImageTypeOfAnExtension)
{
    struct Case {
        const char* ext;
        wxBitmapType type;
    } cases[] = {
        {"bmp", wxBITMAP_TYPE_BMP},   {"PNG", wxBITMAP_TYPE_PNG},   {"png", wxBITMAP_TYPE_PNG},
        {"tif", wxBITMAP_TYPE_TIFF},  {"TIFF", wxBITMAP_TYPE_TIFF}, {"pcx", wxBITMAP_TYPE_PCX},
        {"PCX", wxBITMAP_TYPE_PCX},   {"jpg", wxBITMAP_TYPE_JPEG},  {"Jpeg", wxBITMAP_TYPE_JPEG},
        {"gif", wxBITMAP_TYPE_ANY},   {"", wxBITMAP_TYPE_ANY},      {"png ", wxBITMAP_TYPE_ANY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QxChartExportDlg::imageTypeFromExtension(c.ext), c.type) << c.ext;
        if (c.type != wxBITMAP_TYPE_ANY) {
            EXPECT_NE(wxImage::FindHandler(c.type), nullptr) << c.ext;
        }
    }
    // Asked again, no second handler.
    const size_t handlers = wxImage::GetHandlers().GetCount();
    QxChartExportDlg::imageTypeFromExtension("png");
    QxChartExportDlg::imageTypeFromExtension("jpeg");
    EXPECT_EQ(wxImage::GetHandlers().GetCount(), handlers);
}

TEST_F(ExportTest, PreviewAndEveryFormat)
{
    auto* dlg = new QxChartExportDlg(*m_chartist, nullptr);
    // Nothing to save before a preview exists.
    EXPECT_FALSE(dlg->saveButton()->IsEnabled());
    dlg->Show();
    dlg->InitDialog();
    ASSERT_TRUE(TestSupport::waitShown(dlg));

    // The last bar's date and one year before it.
    QxChart* chart = dlg->chartist()->getChart();
    const QxPriceHistory* prices = chart->getCalc()->prices(Qx::eDaily, false);
    const QxSplitTime lastDay = splitTimestamp(prices->timestamp()[prices->numBars() - 1]);
    const wxDateTime end = dlg->endPicker()->GetValue();
    EXPECT_EQ(end.GetDay(), lastDay.day);
    EXPECT_EQ(end.GetMonth() + 1, lastDay.month);
    EXPECT_EQ(end.GetYear(), lastDay.year);
    EXPECT_EQ(dlg->startPicker()->GetValue().GetYear(), lastDay.year - 1);
    EXPECT_EQ(dlg->startPicker()->GetValue().GetDay(), lastDay.day);

    wxBitmap* shown = dlg->preview()->getBitmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(dlg->saveButton()->IsEnabled());
    QxRunBars run;
    ASSERT_TRUE(exportBarRange(prices, Qx::eDaily, makeTimestamp(lastDay.day, lastDay.month, lastDay.year - 1),
                               makeTimestamp(lastDay.day, lastDay.month, lastDay.year), run));
    const auto first = static_cast<unsigned>(run.range.begin);
    const auto last = static_cast<unsigned>(run.range.end - 1);
    EXPECT_EQ(last, prices->numBars() - 1);
    EXPECT_EQ(chart->lastVisibleBar(), last);
    EXPECT_EQ(chart->firstVisibleBar(), first);
    EXPECT_EQ(shown->GetWidth(), chart->calcWidth(first, last));
    EXPECT_EQ(shown->GetHeight(), chart->chartHeight());
    // The chart on screen is not the one drawn.
    EXPECT_NE(chart, m_chartist->getChart());
    EXPECT_TRUE(cframetest::saveWindowShot(dlg, "chart_export_dialog.png"));

    ExportAnswers answers;
    struct Format {
        const char* file;
        std::string magic;
    } formats[] = {
        {"a.png", "\x89PNG"}, {"b.PCX", std::string("\x0a", 1)}, {"c.jpg", "\xff\xd8\xff"},
        {"d.bmp", "BM"},      {"e.tif", "II*"},                   {"f.Jpeg", "\xff\xd8\xff"},
    };
    for (const Format& f : formats) {
        answers.path = m_dir + "/" + f.file;
        dlg->saveImage();
        EXPECT_EQ(magicOf(answers.path, f.magic.size()), f.magic) << f.file;
        wxImage back(answers.path);
        ASSERT_TRUE(back.IsOk()) << f.file;
        EXPECT_EQ(back.GetSize(), shown->GetSize()) << f.file;
    }
    EXPECT_EQ(answers.proposed, "BRK_A");
    EXPECT_TRUE(answers.messages().empty()) << (answers.messages().empty() ? wxString() : answers.messages()[0]);
    {
        // Colour type 6 in the header: written with an alpha channel. The
        // toolkit's reader keeps an alpha channel only when some pixel is
        // not fully opaque.
        EXPECT_EQ(magicOf(m_dir + "/a.png", 26).substr(25), "\x06");
        EXPECT_FALSE(wxImage(m_dir + "/a.png").HasAlpha());
    }

    // An unknown type and a folder that is not there: told, nothing written.
    answers.path = m_dir + "/g.gif";
    dlg->saveImage();
    answers.path = m_dir + "/none/h.png";
    dlg->saveImage();
    ASSERT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(answers.messages()[0], "Failed to recognise image type");
    EXPECT_EQ(answers.messages()[1], "Failed to write the image file " + m_dir + "/none/h.png: no file can be made in "
                                     "the folder \"" + m_dir + "/none\" (No such file or directory).");
    EXPECT_FALSE(wxFileExists(m_dir + "/g.gif"));
    answers.clear();

    // Start after end: told, the preview stays.
    dlg->startPicker()->SetValue(day(1, wxDateTime::Mar, 2002));
    dlg->endPicker()->SetValue(day(1, wxDateTime::Feb, 2002));
    dlg->renderPreview();
    EXPECT_EQ(answers.messages(), std::vector<wxString>{"Invalid date range."});
    EXPECT_EQ(dlg->preview()->getBitmap(), shown);
    answers.clear();

    // Ranges with fewer than two bars: told why there is nothing to
    // preview, the preview stays.
    {
        const QxSplitTime t = splitTimestamp(prices->timestamp()[prices->numBars() - 1]);
        const wxDateTime lastBarDay(static_cast<wxDateTime::wxDateTime_t>(t.day),
                                    static_cast<wxDateTime::Month>(t.month - 1), int(t.year));
        const struct {
            wxDateTime start, end;
        } ranges[] = {
            {lastBarDay, lastBarDay},                                   // one bar
            {lastBarDay + wxDateSpan::Days(3), lastBarDay + wxDateSpan::Days(30)}, // none: after the last bar
        };
        for (const auto& r : ranges) {
            dlg->startPicker()->SetValue(r.start);
            dlg->endPicker()->SetValue(r.end);
            dlg->renderPreview();
            ASSERT_EQ(answers.messages().size(), 1u) << r.start.FormatISODate();
            EXPECT_EQ(answers.messages()[0],
                      "There is nothing to preview: from " + r.start.Format("%x") + " to " + r.end.Format("%x") +
                          " the chart has fewer than two bars.\nChoose a longer date range.");
            EXPECT_EQ(dlg->preview()->getBitmap(), shown);
            answers.clear();
        }
    }

    // An end long after the last bar draws up to the last bar.
    dlg->startPicker()->SetValue(day(1, wxDateTime::Mar, 2002));
    dlg->endPicker()->SetValue(day(1, wxDateTime::Mar, 2009));
    dlg->renderPreview();
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_NE(dlg->preview()->getBitmap(), shown);
    EXPECT_EQ(chart->lastVisibleBar(), prices->numBars() - 1);
    shown = dlg->preview()->getBitmap();

    // Wider than a bitmap can be: told, the preview stays.
    EXPECT_EQ(chart->setZoomWidth(QxChart::eZoomMaximum), eNoError);
    dlg->startPicker()->SetValue(day(1, wxDateTime::Jan, 2001));
    dlg->renderPreview();
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_TRUE(answers.messages()[0].StartsWith("The picture would be ")) << answers.messages()[0];
    EXPECT_EQ(dlg->preview()->getBitmap(), shown);
    EXPECT_TRUE(TestSupport::destroyAndWait(dlg));
}

// ORCL weekly with a bar of 2026 typed in: a picture of autumn 2014 ends
// with the week of its end date as it stood on that day, never with a
// later bar.
TEST_F(ExportTest, AWeeklyPictureEndsWithItsEndDateAsItStoodThen)
{
    QxObjectSmartPtr<QxPriceHistory> days = TestSupport::fixtureHistory("orcl-1995-2014.csv");
    const unsigned n = days->numBars();
    days->resize(n + 1);
    days->timestamp()[n] = makeTimestamp(12, 12, 2026);
    days->open()[n] = days->high()[n] = days->low()[n] = days->close()[n] = 40.0;
    QxObjectSmartPtr<QxSecurity> orcl(new charttest::MemSecurity(11, days.get(), "Oracle", "ORCL"));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(orcl.get(), Qx::eWeekly, nullptr));
    ExportAnswers answers; // the year before the 2026 bar holds no second bar
    auto* dlg = new QxChartExportDlg(*chartist, nullptr);
    dlg->Show();
    dlg->InitDialog();
    ASSERT_TRUE(TestSupport::waitShown(dlg));
    // The pickers start at the last trading day, not at the Sunday its
    // week is dated by.
    EXPECT_EQ(dlg->endPicker()->GetValue().GetDateOnly(), day(12, wxDateTime::Dec, 2026));
    answers.clear();

    struct Case {
        const char* what;
        wxDateTime start, end;
        wxDateTime firstWeek, lastWeek; // the Sundays they are dated by
        double lastClose, lastHigh;
    } const cases[] = {
        {"to a Wednesday before a gap of years", day(1, wxDateTime::Oct, 2014), day(31, wxDateTime::Dec, 2014),
         day(28, wxDateTime::Sep, 2014), day(28, wxDateTime::Dec, 2014), 44.97, 46.09},
        {"to a Saturday", day(1, wxDateTime::Oct, 2014), day(27, wxDateTime::Dec, 2014),
         day(28, wxDateTime::Sep, 2014), day(21, wxDateTime::Dec, 2014), 46.10, 46.71},
        {"to Christmas Eve", day(4, wxDateTime::Oct, 2014), day(24, wxDateTime::Dec, 2014),
         day(5, wxDateTime::Oct, 2014), day(21, wxDateTime::Dec, 2014), 46.23, 46.71},
    };
    QxChart* chart = dlg->chartist()->getChart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->startPicker()->SetValue(c.start);
        dlg->endPicker()->SetValue(c.end);
        dlg->renderPreview();
        EXPECT_TRUE(answers.messages().empty());
        const QxPriceHistory* drawn = chart->getCalc()->prices(Qx::eWeekly, false);
        ASSERT_NE(drawn, nullptr);
        const uint32_t last = chart->lastVisibleBar();
        ASSERT_LT(last, drawn->numBars());
        EXPECT_EQ(drawn->timestamp()[chart->firstVisibleBar()], timestampFromDateTime(c.firstWeek));
        EXPECT_EQ(drawn->timestamp()[last], timestampFromDateTime(c.lastWeek));
        EXPECT_NEAR(drawn->close()[last], c.lastClose, 0.005);
        EXPECT_NEAR(drawn->high()[last], c.lastHigh, 0.005);
        // Nothing later is drawn, nor read by the indicators.
        EXPECT_EQ(drawn->numBars(), last + 1);
        EXPECT_TRUE(dlg->saveButton()->IsEnabled());
    }
    TestSupport::pumpEvents(200);
    EXPECT_TRUE(cframetest::saveWindowShot(dlg, "chart_export_weekly_as_of.png"));
    EXPECT_TRUE(TestSupport::destroyAndWait(dlg));
}

// ORCL weekly in the autumn of 2014 makes narrow pictures: their few bars
// are too few for month labels, yet each shows a date, and its title and the
// volume zone's watermark stay inside their strips.
TEST_F(ExportTest, NarrowPicturesShowADateAndKeepTheirTitlesInside)
{
    QxObjectSmartPtr<QxPriceHistory> days = TestSupport::fixtureHistory("orcl-1995-2014.csv");
    QxObjectSmartPtr<QxSecurity> orcl(new charttest::MemSecurity(11, days.get(), "Oracle", "ORCL"));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(orcl.get(), Qx::eWeekly, nullptr));
    auto* dlg = new QxChartExportDlg(*chartist, nullptr);
    dlg->Show();
    dlg->InitDialog();
    ASSERT_TRUE(TestSupport::waitShown(dlg));
    const struct {
        wxDateTime start;
        unsigned bars;
        const char* file;
    } cases[] = {
        {day(1, wxDateTime::Oct, 2014), 14, "chart_export_orcl_weekly_autumn.png"},
        {day(15, wxDateTime::Nov, 2014), 7, "chart_export_orcl_weekly_december.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dlg->startPicker()->SetValue(c.start);
        dlg->endPicker()->SetValue(day(31, wxDateTime::Dec, 2014));
        dlg->renderPreview();
        ASSERT_NE(dlg->preview()->getBitmap(), nullptr);
        const wxImage picture = dlg->preview()->getBitmap()->ConvertToImage();
        ASSERT_TRUE(picture.SaveFile(TestSupport::artifactPath(c.file), wxBITMAP_TYPE_PNG));
        QxChart* chart = dlg->chartist()->getChart();
        ASSERT_EQ(chart->lastVisibleBar() + 1 - chart->firstVisibleBar(), c.bars);

        // How many pixels of a rectangle pass, and of a band of rows
        // outside the columns from left to right.
        const auto inside = [&](const wxRect& r, auto&& pass) {
            int n = 0;
            for (int y = r.y; y <= r.GetBottom(); ++y)
                for (int x = r.x; x <= r.GetRight(); ++x)
                    n += pass(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
            return n;
        };
        const auto outside = [&](const wxRect& r, auto&& pass) {
            return inside(wxRect(0, r.y, r.x, r.height), pass) +
                   inside(wxRect(r.GetRight() + 1, r.y, picture.GetWidth() - r.GetRight() - 1, r.height), pass);
        };

        // The title, yellow on its strip, stays on it.
        const QxZone* main = chart->getMainZone();
        const wxRect strip(main->getOrigin(), wxSize(main->getWidth(), main->getTitleHeight()));
        const auto yellow = [](int r, int g, int b) { return r > 120 && g > 120 && b < 100; };
        EXPECT_GT(inside(strip, yellow), 20) << "the title shows";
        EXPECT_EQ(outside(strip, yellow), 0) << "beside its strip";

        // The navy watermark of the volume zone stays inside its plot, off
        // the value axes' labels.
        const wxRect volume = chart->getVolumeZone()->getInnerRect();
        const auto navy = [](int r, int g, int b) { return b > r + 60 && b > g + 60; };
        EXPECT_GT(inside(volume, navy), 20) << "the watermark shows";
        EXPECT_EQ(outside(volume, navy), 0) << "beside its plot";

        // Under the chart, a date in black, whole within the picture.
        const int below = volume.GetBottom() + 2;
        const wxRect axis(0, below, picture.GetWidth(), picture.GetHeight() - below);
        const auto black = [](int r, int g, int b) { return r < 100 && g < 100 && b < 100; };
        EXPECT_GT(inside(axis, black), 20) << "a date label";
        EXPECT_EQ(inside(wxRect(0, below, 1, axis.height), black) +
                      inside(wxRect(picture.GetWidth() - 1, below, 1, axis.height), black),
                  0)
            << "cut at the picture's edge";
    }
    EXPECT_TRUE(TestSupport::destroyAndWait(dlg));
}

TEST_F(ExportTest, ReopensAtItsStoredSize)
{
    {
        auto* dlg = new QxChartExportDlg(*m_chartist, nullptr);
        dlg->Show();
        dlg->InitDialog();
        dlg->SetSize(wxSize(700, 450));
        ASSERT_TRUE(TestSupport::waitShown(dlg));
        ASSERT_TRUE(TestSupport::pumpUntil([dlg] { return dlg->GetSize() == wxSize(700, 450); }));
        ASSERT_TRUE(TestSupport::destroyAndWait(dlg));
    }
    EXPECT_EQ(wxConfigEx::get().ReadLong("dlg/export/width", 0), 700);
    EXPECT_EQ(wxConfigEx::get().ReadLong("dlg/export/height", 0), 450);
    auto* dlg = new QxChartExportDlg(*m_chartist, nullptr);
    dlg->Show();
    dlg->InitDialog();
    ASSERT_TRUE(TestSupport::waitShown(dlg));
    EXPECT_EQ(dlg->GetSize(), wxSize(700, 450));
    EXPECT_TRUE(TestSupport::destroyAndWait(dlg));
}

TEST_F(ExportTest, AChartWithoutPricesSaysThereIsNothingToPreview)
{
    QxObjectSmartPtr<QxSecurity> empty(new charttest::MemSecurity(10, charttest::makeWalk(0), "Empty", "NONE"));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(empty.get(), Qx::eDaily, nullptr));
    ExportAnswers answers;
    auto* dlg = new QxChartExportDlg(*chartist, nullptr);
    dlg->Show(); // initialises the dialog
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !answers.messages().empty(); }));
    EXPECT_EQ(answers.messages(), std::vector<wxString>{"There is nothing to preview: the chart has no prices."});
    EXPECT_EQ(dlg->preview()->getBitmap(), nullptr);
    EXPECT_FALSE(dlg->saveButton()->IsEnabled());
    EXPECT_TRUE(TestSupport::destroyAndWait(dlg));
}

TEST_F(ExportTest, ExportCommandOfTheFrame)
{
    QxChartView* view = QxChartView::createChartView(m_security.get(), Qx::eDaily, Qx::ePriceCandles, nullptr);
    ASSERT_TRUE(TestSupport::waitShown(view->getFrame()));
    {
        ExportAnswers answers;
        wxCommandEvent event(wxEVT_MENU, 1026);
        view->getFrame()->ProcessWindowEvent(event);
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].title, "Export Chart as Image");
    }
    EXPECT_TRUE(TestSupport::destroyAndWait(view->getFrame()));
}
