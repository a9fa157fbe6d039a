#include "core/platform/QxHelpBook.h"

#include "core/platform/QxModelessInput.h"
#include "core/platform/QxWindowFront.h"
#include "core/platform/QxWindowPlacement.h"

#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/sysopt.h>

#include <algorithm>

namespace {

// The viewer opened while a modal dialog runs (Explain, a dialog's Help):
// the framework would have it grab the input and run a loop of its own
// until it is closed, so that the dialog, and the code that asked for the
// help, wait on the viewer. It takes a window group of its own instead: it
// takes input beside the dialog, the dialog goes on working, and the call
// returns at once.
class QxHelpFrame : public wxHtmlHelpFrame {
public:
    explicit QxHelpFrame(wxHtmlHelpData* data) : wxHtmlHelpFrame(data) {}
#ifdef __WXGTK__
    void AddGrab() override
    {
        qxAcceptInputBesideModal(this);
        // And brought over the dialog, it stays there until the user
        // clicks the dialog.
        qxStandApartFromModal(this);
        m_beside = true;
    }
    void RemoveGrab() override { m_beside = false; }
    // While a modal dialog runs the framework closes, at the window
    // manager's request, only dialogs and grabbing windows: the viewer
    // beside one counts as such, so that the user can close it.
    bool IsGrabbed() const override { return m_beside; }

private:
    bool m_beside = false;
#endif
};

// Lays out the pages of the window's notebooks at the size of their page
// area, the hidden ones included: the toolkit lays a hidden page's
// children out at the size they were made with, and lists squeezed into a
// few pixels make it complain on the terminal.
void layOutNotebookPages(wxWindow* window)
{
    if (auto* notebook = dynamic_cast<wxNotebook*>(window)) {
        const wxSize tabs = notebook->CalcSizeFromPage(wxSize(0, 0));
        const wxSize page(std::max(1, notebook->GetSize().x - tabs.x), std::max(1, notebook->GetSize().y - tabs.y));
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            notebook->GetPage(i)->SetSize(page);
            notebook->GetPage(i)->Layout();
        }
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            layOutNotebookPages(child);
}

class QxHelpController : public wxHtmlHelpController {
public:
    explicit QxHelpController(int style) : wxHtmlHelpController(style) {}

protected:
    // As the framework makes its own frame, with the class above.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        auto* frame = new QxHelpFrame(data);
        frame->SetController(this);
        frame->SetTitleFormat(m_titleFormat);
        frame->Create(m_parentWindow, -1, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
        frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
        m_helpFrame = frame;
        // Laid out at its size before it is shown, and never smaller than
        // its parts need.
        frame->Layout();
        layOutNotebookPages(frame);
        frame->SetMinClientSize(frame->GetHelpWindow()->GetBestSize());
        // Over the window it is asked from, as every new frame.
        qxPlaceNewFrame(frame);
        return frame;
    }
};

} // namespace

QxHelpBook::QxHelpBook(const wxString& bookPath) : m_bookPath(bookPath) {}

QxHelpBook::~QxHelpBook() { closeViewer(); }

void QxHelpBook::prepareFileSystem()
{
    static bool ready = false;
    if (ready)
        return;
    wxFileSystem::AddHandler(new wxZipFSHandler);
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    ready = true;
}

bool QxHelpBook::load()
{
    if (m_loaded)
        return true;
    prepareFileSystem();
    m_controller = std::make_unique<QxHelpController>(wxHF_DEFAULT_STYLE);
    // No settings of the viewer are kept between runs.
    m_controller->UseConfig(nullptr);
    m_loaded = m_controller->Initialize(m_bookPath);
    if (!m_loaded)
        m_controller.reset();
    return m_loaded;
}

bool QxHelpBook::hasPage(const wxString& page)
{
    return load() && !m_controller->GetHelpData()->FindPageByName(page).empty();
}

bool QxHelpBook::showContents()
{
    if (!load())
        return false;
    const bool shown = m_controller->DisplayContents();
    comeToFront();
    return shown;
}

bool QxHelpBook::showPage(const wxString& page)
{
    if (!load())
        return false;
    const bool shown = hasPage(page) && m_controller->DisplaySection(page);
    if (!shown)
        m_controller->DisplayContents();
    comeToFront();
    return shown;
}

void QxHelpBook::comeToFront()
{
    // Open already, the viewer may be behind the window the user asks from.
    if (wxFrame* frame = m_controller ? m_controller->GetFrameParameters() : nullptr)
        qxBringToFront(frame);
}

wxString QxHelpBook::openedPage() const
{
    if (!m_controller || !m_controller->GetHelpWindow())
        return wxString();
    wxHtmlWindow* html = m_controller->GetHelpWindow()->GetHtmlWindow();
    if (!html)
        return wxString();
    // The page's location may carry the anchor asked for; only the anchor
    // actually scrolled to counts.
    const wxString page = html->GetOpenedPage().BeforeFirst('#');
    const wxString anchor = html->GetOpenedAnchor();
    return anchor.empty() ? page : page + "#" + anchor;
}

void QxHelpBook::closeViewer()
{
    // The controller's frame pointer outlives a frame destroyed by others
    // (the framework destroys every top-level window at exit), but its help
    // window pointer is cleared then, so that is the one to trust.
    if (m_controller && m_controller->GetHelpWindow())
        m_controller->Quit();
}
