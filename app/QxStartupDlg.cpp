/*
 * Builds the about/startup dialog with the program title and a large icon. setStatus changes the
 * status line and lays the dialog out again so the new text fits.
 */
#include "app/QxStartupDlg.h"

#include "ui/QxMessages.h"
#include <wx/artprov.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

QxStartupDlg::QxStartupDlg(wxWindow* parent)
    : FBStartupDlg(parent, wxID_ANY, _("About Corvane Trendoria"), wxDefaultPosition, wxSize(605, 362))
{
    m_title->SetLabel(qxProgramTitle());
    const wxIcon icon = wxArtProvider::GetIcon("QxART_trendoria", wxART_OTHER, wxSize(128, 128));
    // When the art provider has no such icon, the bitmap control keeps what it was created with.
    if (icon.IsOk())
        m_bitmap->SetIcon(icon);
    Layout();
}

void QxStartupDlg::setStatus(const wxString& text)
{
    m_status->SetLabel(text);
    Layout();
}

wxString QxStartupDlg::status() const { return m_status->GetLabel(); }

wxString QxStartupDlg::titleText() const { return m_title->GetLabel(); }

wxBitmap QxStartupDlg::iconBitmap() const { return m_bitmap->GetBitmap(); }
