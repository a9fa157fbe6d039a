// Save Chart and Open Saved Chart of the chart frame.
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartDocument.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "core/QxCategory.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxSecurity.h"
#include "core/platform/QxFileDialogExt.h"
#include "core/platform/QxWindowFront.h"
#include "ui/QxAppContext.h"
#include "ui/QxMessages.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {

const char* const kChartWildcard = "Trendoria Chart (*.trdc)|*.trdc";

// Over the window Open Saved Chart was given in: once the file dialog has
// gone no window may be active yet, and a box without a parent would go
// over whichever the toolkit finds first.
void showOpenError(const wxString& message, wxWindow* over)
{
    qxShowError(message, over);
}

// why, when there is one, says what of the file was refused.
void showCorrupt(wxWindow* over, const wxString& why)
{
    const wxString corrupt = _("Could not open because file supplied appears to be corrupt.");
    showOpenError(why.empty() ? corrupt : corrupt + "\n" + why, over);
}

// Whether two paths name one file: the same path once made absolute, or,
// both being there, the same file on disk (a link, another spelling).
bool sameFile(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty())
        return false;
    wxFileName fa(a), fb(b);
    fa.MakeAbsolute();
    fb.MakeAbsolute();
    if (fa.GetFullPath() == fb.GetFullPath())
        return true;
    struct stat sa, sb;
    return ::stat(fa.GetFullPath().fn_str(), &sa) == 0 && ::stat(fb.GetFullPath().fn_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The chart frames that are open and not on their way out, oldest first.
std::vector<QxChartFrame*> liveChartFrames()
{
    std::vector<QxChartFrame*> frames;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<QxChartFrame*>(window);
            frame && !frame->IsBeingDeleted() && !wxPendingDelete.Member(frame))
            frames.push_back(frame);
    return frames;
}

} // namespace

void QxChartFrame::saveChartFile(wxCommandEvent&) { (void)saveChart(); } // a failure is told there

void QxChartFrame::saveChartFileAs(wxCommandEvent&) { (void)saveChartAs(); }

bool QxChartFrame::saveChart()
{
    // A chart opened from a file, or saved once, goes back to it.
    return m_chartFile.empty() ? saveChartAs() : writeChartTo(m_chartFile);
}

bool QxChartFrame::saveChartAs()
{
    if (!m_view)
        return false;
    QxObjectSmartPtr<QxChartist> c(chartist());
    QxChartFileHeader header;
    if (!c || !c->getChart() || !chartFileHeaderOf(*c, header))
        return false;
    const wxFileName own(m_chartFile);
    const wxString folder = m_chartFile.empty() ? wxString() : own.GetPath();
    const wxString name = m_chartFile.empty() ? qxProposedFileName(header.symbol, "trdc") : own.GetFullName();
    // Named: asked for from the exit question, the dialog is one of several.
    wxFileDialog dialog(this, wxString::Format(_("Save the chart of %s as"), c->title()), folder, name,
                        wxGetTranslation(kChartWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The file of another window is refused before the question about
    // replacing it, and the dialog comes back for another name.
    const wxString path = qxChooseFile(dialog, [this](const wxString& chosen) { return refusesFileOfOther(chosen); });
    return !path.empty() && writeChartTo(path);
}

bool QxChartFrame::refusesFileOfOther(const wxString& path)
{
    // One file, one window: two windows writing it in turn would keep only
    // the last one's work.
    const QxChartFrame* holder = frameOfFile(path, this);
    if (!holder)
        return false;
    qxShowError(wxString::Format(_("\"%s\" is open in another window: %s.\n"
                                   "This chart is not saved there. Save it under another name, or close "
                                   "that window first."),
                                 wxFileName(path).GetFullName(), holder->chartName()),
                this);
    return true;
}

bool QxChartFrame::writeChartTo(const wxString& path)
{
    if (refusesFileOfOther(path))
        return false;
    QxObjectSmartPtr<QxChartist> c(chartist());
    QxChartFileHeader header;
    if (!c || !c->getChart() || !chartFileHeaderOf(*c, header))
        return false;
    wxString why;
    if (!writeChartFile(chartDocumentText(header, *c->getChart()), path, &why)) {
        qxShowError(wxString::Format(_("Failed to save chart to \"%s\": %s."), path, why), this);
        return false;
    }
    m_chartFile = path;
    m_saved = chartStateOf(c.get());
    return true;
}

void QxChartFrame::setChartFile(const wxString& path)
{
    m_chartFile = path;
    m_saved = chartStateOf(chartist());
}

bool QxChartFrame::hasUnsavedChanges() const { return !sameChartState(chartStateOf(chartist()), m_saved); }

QxChartFrame* QxChartFrame::frameOfFile(const wxString& path, const QxChartFrame* except)
{
    for (QxChartFrame* frame : liveChartFrames())
        if (frame != except && sameFile(frame->m_chartFile, path))
            return frame;
    return nullptr;
}

wxString QxChartFrame::chartName() const
{
    const QxChartist* c = chartist();
    const wxString title = c ? c->title() : wxString();
    // Told apart from the other charts open: by the file's name, its whole
    // path when another chart's file has the same name; a new chart by the
    // order the new charts of its security were opened in.
    unsigned sameName = 0, newOfTitle = 0, position = 0;
    for (const QxChartFrame* frame : liveChartFrames()) {
        const QxChartist* other = frame->chartist();
        if (!m_chartFile.empty() && frame != this && !frame->m_chartFile.empty() &&
            wxFileName(frame->m_chartFile).GetFullName() == wxFileName(m_chartFile).GetFullName())
            ++sameName;
        if (m_chartFile.empty() && frame->m_chartFile.empty() && other && other->title() == title) {
            ++newOfTitle;
            if (frame == this)
                position = newOfTitle;
        }
    }
    if (!m_chartFile.empty())
        return wxString::Format(_("Chart %s (%s)"), title,
                                sameName ? m_chartFile : wxFileName(m_chartFile).GetFullName());
    if (newOfTitle > 1 && position > 0)
        return wxString::Format(_("Chart %s (new chart %u, never saved)"), title, position);
    return wxString::Format(_("Chart %s (never saved)"), title);
}

wxString QxChartFrame::unsavedWork() const { return hasUnsavedChanges() ? chartName() : wxString(); }

bool QxChartFrame::mayDiscardChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QxChartist* c = chartist();
    const wxString question =
        m_chartFile.empty()
            ? wxString::Format(_("The chart of %s has never been saved.\nSave the new chart?"), c ? c->title() : "")
            : wxString::Format(_("The chart has changed since it was saved to \"%s\".\nSave the changes?"),
                               wxFileName(m_chartFile).GetFullName());
    switch (qxAskYesNoCancel(question, this)) {
    case QxAnswer::Yes:
        return saveChart(); // a failed or cancelled save keeps the frame open
    case QxAnswer::No:
        return true;
    default:
        return false;
    }
}

void QxChartFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !mayDiscardChanges()) {
        event.Veto();
        return;
    }
    FBChartFrame::OnClose(event);
}

void QxChartFrame::openChartFile()
{
    wxWindow* opener = qxActiveFrame();
    wxFileDialog dialog(opener, _("Open Trendoria Chart"), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kChartWildcard), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const wxString path = qxChooseFile(dialog);
    if (path.empty())
        return;
    // Open already: that window is the chart, and a second one would write
    // the file over the first one's work.
    if (QxChartFrame* open = frameOfFile(path)) {
        qxBringToFront(open);
        return;
    }
    if (!wxFileName::FileExists(path)) {
        showOpenError(_("File does not exist.\nPlease select an existing file."), opener);
        return;
    }
    if (!wxFileName(path).GetExt().IsSameAs("TRDC", false)) {
        showOpenError(_("Invalid format."), opener);
        return;
    }

    // Kept for the chart, which may open only once its new bars are in.
    auto content = std::make_shared<QxChartContent>();
    wxString why;
    switch (readChartFile(path, *content, kMaxChartDocumentBytes, &why)) {
    case QxChartFileRead::eOk:
        break;
    case QxChartFileRead::eCannotOpen:
        showOpenError(wxString::Format(_("\"%s\" could not be opened for reading: %s"), path, why), opener);
        return;
    case QxChartFileRead::eCorrupt:
        showCorrupt(opener, why);
        return;
    }
    const QxChartFileHeader header = content->header;

    QxDatabase* database = qxCurrentDatabase();
    QxObjectSmartPtr<QxCategory> category(
        database ? database->findCategory(header.category.utf8_str(), header.provider.utf8_str()) : nullptr);
    if (!category) {
        showOpenError(wxString::Format(_("Category %s could not be found."), header.category), opener);
        return;
    }
    QxObjectSmartPtr<QxSecurity> security(category->findSecurity(header.symbol.utf8_str()));
    if (!security) {
        showOpenError(wxString::Format(_("Security %s could not be found."), header.symbol), opener);
        return;
    }

    auto fill = [content, header, path](QxChartView* view) {
        QxObjectSmartPtr<QxChart> chart(view->getChartist()->getChart());
        chart->showVolumeZone(header.volumesShown);
        if (header.zoomFactor > 0.0)
            chart->setZoomFactor(header.zoomFactor);
        // Opened meanwhile in another window (it waited for the same new
        // bars): that one stays, in front, and this one goes.
        if (QxChartFrame* open = frameOfFile(path, view->getFrame())) {
            if (QxChartFrame* frame = view->getFrame())
                frame->Destroy();
            qxBringToFront(open);
            return;
        }
        QxLeftOut leftOut;
        readChartZones(*chart, *content, &leftOut);
        // Laid out first: what its first layout fills in (the graphics of an
        // indicator stored without them) is the chart as opened, not a change.
        view->refreshChart();
        if (QxChartFrame* frame = view->getFrame())
            frame->setChartFile(path);
        if (leftOut.any())
            qxShowWarning(leftOutText(leftOut), view->getFrame());
    };
    QxChartView::createChartView(security.get(), static_cast<Qx::QxPeriod>(header.period),
                                 static_cast<Qx::QxPriceObjType>(header.style), nullptr, fill);
}
