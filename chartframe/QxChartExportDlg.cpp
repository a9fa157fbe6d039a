/*
 * Previews and exports the chart for a chosen date range. The constructor copies the chartist,
 * adds the preview and buttons, and reads the stored dialog size. onInitDialog sets the date
 * pickers and draws the first preview. renderPreview picks the bars between the two dates, points
 * the copy's chart at a calculator over just those bars, lays it out to learn the picture's width,
 * and hands a new bitmap to the preview. saveImage writes that bitmap in the format named by the
 * file extension. The dialog size is captured when the dialog is hidden, and the destructor stores
 * it only if the user sized the dialog.
 */
#include "chartframe/QxChartExportDlg.h"

#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chartframe/QxChartDocument.h"
#include "chartframe/WndBitmapView.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "core/QxUtils.h"
#include "core/QxXmlFile.h"
#include "core/platform/QxFileDialogExt.h"
#include "core/platform/wxConfigEx.h"
#include "ui/QxMessages.h"

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpcx.h>
#include <wx/imagpng.h>
#include <wx/imagtiff.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Config keys read in the constructor and written in the destructor.
const char* const kWidthKey = "dlg/export/width";
const char* const kHeightKey = "dlg/export/height";

template <class Handler>
void registerHandler(wxBitmapType type)
{
    // Added only when absent, so repeated exports never register a second handler for one type.
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(new Handler);
}

int64_t dateStamp(const wxDateTime& date)
{
    // wxDateTime months count from zero, hence the +1. The hour and minute are dropped, so both
    // pickers give a timestamp for their whole day.
    return makeTimestamp(static_cast<uint8_t>(date.GetDay()), date.GetMonth() + 1,
                         static_cast<uint16_t>(date.GetYear()));
}

void showError(wxWindow* parent, const wxString& message)
{
    qxShowError(message, parent);
}

} // namespace

// Fills run even when it returns false. A range of one bar counts as failure, the same as an empty
// one.
bool exportBarRange(const QxPriceHistory* base, Qx::QxPeriod period, int64_t start, int64_t end, QxRunBars& run)
{
    run = runBarsOfDates(base, period, start, end);
    return !run.empty() && run.range.size() >= 2;
}

// The chartist is copied, so the width and last visible bar set for the picture never reach the
// chart on screen.
QxChartExportDlg::QxChartExportDlg(const QxChartist& chartist, wxWindow* parent)
    : FBChartExportDlg(parent), m_chartist(new QxChartist(chartist))
{
    // m_calc stays empty when the copy has no chart; basePrices then returns null and every
    // preview reports there is nothing to show.
    if (QxChart* chart = m_chartist->getChart())
        m_calc = chart->getCalc();
    m_preview = new WndBitmapView(this);
    m_mainSizer->Add(m_preview, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer;
    m_save = new wxButton(this, wxID_SAVE, _("&Save..."));
    m_help = new wxButton(this, wxID_HELP);
    buttons->AddButton(m_save);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->AddButton(m_help);
    buttons->Realize();
    m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Nothing to save until a preview has been drawn.
    m_save->Disable();
    m_save->Bind(wxEVT_BUTTON, &QxChartExportDlg::onSave, this);
    m_help->Bind(wxEVT_BUTTON, &QxChartExportDlg::onHelp, this);
    // At the size the user left it before it is shown, so that it is
    // placed over its chart at that size.
    wxConfigEx& config = wxConfigEx::get();
    // The size the dialog was built at is the fallback when nothing was stored yet.
    const wxSize built = GetSize();
    m_usersSize = wxSize(static_cast<int>(config.ReadLong(kWidthKey, built.x)),
                         static_cast<int>(config.ReadLong(kHeightKey, built.y)));
    m_size.attach(this);
}

QxChartExportDlg::~QxChartExportDlg()
{
    // Unbound explicitly, pairing the Bind calls of the constructor.
    m_save->Unbind(wxEVT_BUTTON, &QxChartExportDlg::onSave, this);
    m_help->Unbind(wxEVT_BUTTON, &QxChartExportDlg::onHelp, this);
    if (IsShown())
        m_size.take();
    // Only a size the user gave it: not one it took around a small picture.
    if (!m_size.sizedByUser())
        return;
    // Reached only when sizedByUser() is true, so a size the dialog shrank to around a small
    // picture is never stored.
    wxConfigEx& config = wxConfigEx::get();
    config.Write(kWidthKey, static_cast<long>(m_usersSize.x));
    config.Write(kHeightKey, static_cast<long>(m_usersSize.y));
}

bool QxChartExportDlg::Show(bool show)
{
    // Taken while shown: hidden, the toolkit counts no frame around it.
    if (!show && IsShown())
        m_size.take();
    return FBChartExportDlg::Show(show);
}

// The result is matched against the file dialog's filter extensions. For example, "GIF" lowers to
// "gif" and yields wxBITMAP_TYPE_ANY, which saveImage rejects.
wxBitmapType QxChartExportDlg::imageTypeFromExtension(const wxString& extension)
{
    const wxString ext = extension.Lower();
    if (ext == "bmp")
        return wxBITMAP_TYPE_BMP; // always present
    if (ext == "png") {
        registerHandler<wxPNGHandler>(wxBITMAP_TYPE_PNG);
        return wxBITMAP_TYPE_PNG;
    }
    if (ext == "tif" || ext == "tiff") {
        registerHandler<wxTIFFHandler>(wxBITMAP_TYPE_TIFF);
        return wxBITMAP_TYPE_TIFF;
    }
    if (ext == "pcx") {
        registerHandler<wxPCXHandler>(wxBITMAP_TYPE_PCX);
        return wxBITMAP_TYPE_PCX;
    }
    if (ext == "jpg" || ext == "jpeg") {
        registerHandler<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
        return wxBITMAP_TYPE_JPEG;
    }
    return wxBITMAP_TYPE_ANY;
}

// With no prices the pickers stay unset and Save stays disabled; renderPreview would return at its
// validity check.
void QxChartExportDlg::onInitDialog(wxInitDialogEvent& event)
{
    // The last trading day, not the day a week or month bar is dated by.
    const QxPriceHistory* prices = basePrices();
    if (!prices || prices->numBars() == 0) {
        // Otherwise the dialog would open on a blank preview without a word.
        showError(this, _("There is nothing to preview: the chart has no prices."));
    } else {
        // The newest bar's timestamp is split and rebuilt with a zero-based month for wxDateTime.
        const QxSplitTime t = splitTimestamp(prices->timestamp()[prices->numBars() - 1]);
        const wxDateTime end(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1),
                             t.year, static_cast<wxDateTime::wxDateTime_t>(t.hour),
                             static_cast<wxDateTime::wxDateTime_t>(t.minute),
                             static_cast<wxDateTime::wxDateTime_t>(t.second));
        // The generic date picker of GTK starts without a value: both are set.
        m_endDate->SetValue(end);
        // The default range is one year ending at the last bar, e.g. 14 Mar 2023 to 14 Mar 2024.
        m_startDate->SetValue(end - wxDateSpan(1, 0, 0, 0));
        renderPreview();
    }
    // Passed on so the base dialog's own init handling still runs.
    event.Skip();
}

// Any change the base dialog reports redraws from the pickers' current values.
void QxChartExportDlg::onUpdatePreview(wxCommandEvent&) { renderPreview(); }

QxPriceHistory* QxChartExportDlg::basePrices() const
{
    if (!m_calc)
        return nullptr;
    const Qx::QxPeriod period = m_calc->currentTimeframe();
    // Periods compare as numbers. A chart shorter than daily keeps its own bars; a weekly or
    // longer chart is rebuilt from the daily ones.
    return m_calc->prices(static_cast<long long>(period) < static_cast<long long>(Qx::eDaily) ? period : Qx::eDaily,
                          false);
}

void QxChartExportDlg::renderPreview()
{
    // The lock holds until return, so each early return below also unfreezes the dialog.
    wxWindowUpdateLocker frozen(this);
    if (!m_startDate->GetValue().IsValid() || !m_endDate->GetValue().IsValid())
        return;
    const int64_t start = dateStamp(m_startDate->GetValue());
    const int64_t end = dateStamp(m_endDate->GetValue());
    // Equal dates pass here; exportBarRange then decides whether that day holds two bars.
    if (start > end) {
        showError(this, _("Invalid date range."));
        return;
    }
    // m_calc still holds the calculator taken at construction, so later previews read the full
    // history even after setCalc below has switched the chart.
    QxObjectSmartPtr<QxChart> chart(m_chartist->getChart());
    QxPriceHistory* prices = basePrices();
    if (!chart || !prices || prices->numBars() == 0) {
        showError(this, _("There is nothing to preview: the chart has no prices."));
        return;
    }
    QxRunBars run;
    if (!exportBarRange(prices, m_calc->currentTimeframe(), start, end, run)) {
        // A picture needs two bars; a blank preview would not say so.
        showError(this, wxString::Format(_("There is nothing to preview: from %s to %s the chart has fewer than two "
                                           "bars.\nChoose a longer date range."),
                                         formatTimestamp(start, "%x"), formatTimestamp(end, "%x")));
        return;
    }

    // Nothing after the end date reaches the picture: the chart and its
    // indicators are drawn over the bars as they stood then.
    chart->setCalc(new QxCalculator(run.history.get()));
    // The range is half-open. For example, begin 10 and end 15 give first 10 and last 14; the
    // two-bar check above guarantees last >= first.
    const auto first = static_cast<unsigned>(run.range.begin);
    const auto last = static_cast<unsigned>(run.range.end - 1);

    // Layout runs at a fixed 1000-pixel width on a scratch bitmap before the real size is known.
    // The same DC is reused for the final bitmap.
    wxBitmap scratch(1000, 1000);
    wxMemoryDC dc(scratch);
    if (chart->getChartWidth() != 1000)
        chart->setChartWidth(1000);
    const int laidOut = chart->setup(dc);
    if (laidOut != 0) {
        showError(this, wxString::Format(_("There is nothing to preview: the chart could not be laid out for the "
                                           "picture. %s"),
                                         qxErrorCause(laidOut)));
        return;
    }
    // The picture is exactly as wide as the chosen bars need, and as tall as the chart's own
    // layout.
    const int width = chart->calcWidth(first, last);
    const int height = chart->chartHeight();
    // A bitmap past the limit is made without complaint but never drawn.
    if (width < 1 || height < 1 || width > kMaxExportPixels || height > kMaxExportPixels) {
        showError(this, wxString::Format(_("The picture would be %d x %d pixels; an image can be at most %d pixels "
                                           "wide and high.\nChoose a shorter date range or zoom out."),
                                         width, height, kMaxExportPixels));
        return;
    }
    // The width is set before the last visible bar, so the picture ends on the end date's bar and
    // reaches back to first.
    chart->setChartWidth(width);
    chart->setLastVisibleBar(last);

    auto* bitmap = new wxBitmap(width, height);
    dc.SelectObject(*bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    chart->display(dc, m_chartist->showLegend());
    // Deselected before the preview takes it, since a bitmap selected into a memory DC cannot be
    // used elsewhere.
    dc.SelectObject(wxNullBitmap);

    // The old bitmap is deleted only after the preview holds the new one, so the view never shows
    // a freed bitmap.
    wxBitmap* old = m_preview->getBitmap();
    m_preview->setBitmap(bitmap);
    delete old;
    m_save->Enable();

    // Shrinks around a small picture and grows back for a larger one, up to
    // the size the user gave it, around its centre: centred on its chart,
    // it stays so.
    m_size.take();
    const wxSize needed = m_mainSizer->ComputeFittingWindowSize(this);
    // Each side is the smaller of the two. For example, user 900x700 and needed 600x800 give
    // 600x700.
    m_size.give(wxSize(std::min(m_usersSize.x, needed.x), std::min(m_usersSize.y, needed.y)));
}

void QxChartExportDlg::onSave(wxCommandEvent&) { saveImage(); }

void QxChartExportDlg::saveImage()
{
    wxBitmap* bitmap = m_preview->getBitmap();
    // Nothing to do before the first successful preview.
    if (!bitmap || !bitmap->IsOk())
        return;
    const QxSecurity* security = m_calc ? m_calc->getSecurity() : nullptr;
    // With no security the ticker is empty, and the proposed name is built from an empty string.
    const wxString ticker = security ? wxString::FromUTF8(security->ticker()) : wxString();
    wxFileDialog dialog(this, _("Export chart as"), wxEmptyString, qxProposedFileName(ticker, wxString()),
                        _("PNG Image (*.png)|*.png|PCX Image (*.pcx)|*.pcx|JPG Image (*.jpg)|*.jpg|BMP Image "
                          "(*.bmp)|*.bmp|TIF Image (*.tif)|*.tif"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    const wxString path = qxChooseFile(dialog);
    if (path.empty())
        return;
    const wxBitmapType type = imageTypeFromExtension(wxFileName(path).GetExt());
    if (type == wxBITMAP_TYPE_ANY) {
        showError(this, _("Failed to recognise image type"));
        return;
    }
    wxImage image = bitmap->ConvertToImage();
    // PNG and TIFF get an alpha channel of 255 in every pixel. For example, 800x600 gives 480000
    // bytes. The other formats lose any alpha the conversion carried.
    if (type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_TIFF) {
        // Opaque everywhere; the image frees the buffer.
        const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        auto* alpha = static_cast<unsigned char*>(std::malloc(n));
        std::memset(alpha, 255, n);
        image.SetAlpha(alpha);
    } else if (image.HasAlpha()) {
        // These formats have no alpha channel.
        image.ClearAlpha();
    }
    wxString why;
    // The image is written through the stream the helper supplies; why receives the helper's
    // reason when writing fails.
    const bool written = qxWriteFileReplacing(
        path, [&image, type](wxOutputStream& out) { return image.SaveFile(out, type); }, &why);
    if (!written)
        showError(this, wxString::Format(_("Failed to write the image file %s: %s."), path, why));
}

void QxChartExportDlg::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/export_chart.htm"); }
