/*
 * Declares the dialog's controls, created and laid out by the constructor, and one virtual handler
 * for each event it binds. A subclass gives the dialog its behaviour by overriding them.
 */
#pragma once
// Layout of the data selector dialog: the data format (one of the
// registered data readers) and the location of the database.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class FBDataSelectorDlg : public wxDialog {
public:
    // The default size acts as a minimum: the constructor only enlarges it to fit the sizer.
    FBDataSelectorDlg(wxWindow* parent, wxWindowID id = wxID_ANY,
                      const wxString& title = _("Select Price History Data"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(556, 166),
                      long style = wxDEFAULT_DIALOG_STYLE);
    ~FBDataSelectorDlg() override;

protected:
    wxStaticBitmap* m_bitmap;
    wxStaticText* m_headline;
    wxStaticText* m_formatLabel;
    // Created empty; nothing in this class adds its entries.
    wxChoice* m_format;
    wxButton* m_details;
    wxStaticText* m_locationLabel;
    wxTextCtrl* m_location;
    wxButton* m_browse;
    wxButton* m_ok;
    wxButton* m_cancel;
    wxButton* m_help;

    // Each passes the event on unless overridden.
    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    virtual void OnFormatChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDetails(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBrowse(wxCommandEvent& event) { event.Skip(); }
    // Runs on every change to the location text, including each typed character.
    virtual void OnLocationText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLocationEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }
};
