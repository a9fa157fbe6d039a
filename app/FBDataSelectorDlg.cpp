/*
 * Builds the dialog's controls into one vertical sizer: a heading row, a grid of format and
 * location rows, and a row of OK, Cancel and Help buttons. The constructor then binds each
 * control's event to a virtual handler, and the destructor unbinds the same nine. A subclass gives
 * the dialog its behaviour by overriding those handlers.
 */
#include "app/FBDataSelectorDlg.h"

#include "ui/QxDialogLayout.h"

#include <wx/sizer.h>

FBDataSelectorDlg::FBDataSelectorDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    m_bitmap = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    // Proportion 0 keeps the picture at its own width, while the heading text (proportion 1) takes
    // the rest.
    head->Add(m_bitmap, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_headline = new wxStaticText(this, wxID_ANY, _("Please select the format and location of data."));
    head->Add(m_headline, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(head, 0, wxEXPAND, 5);

    // Two rows of three cells, filled in the order of the Add calls: label, field, button. Column
    // 1 is the only one that grows, so the choice and the text field take any extra width.
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    grid->AddGrowableCol(1);
    m_formatLabel = new wxStaticText(this, wxID_ANY, _("Data &Format:"));
    grid->Add(m_formatLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_format = new wxChoice(this, wxID_ANY);
    grid->Add(m_format, 1, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
    m_details = new wxButton(this, wxID_ANY, _("&Details ..."));
    grid->Add(m_details, 0, wxALL, 5);
    m_locationLabel = new wxStaticText(this, wxID_ANY, _("&Location:"));
    grid->Add(m_locationLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Typed into as well as filled by Browse; Enter there acts as OK.
    m_location = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_PROCESS_ENTER);
    grid->Add(m_location, 1, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
    m_browse = new wxButton(this, wxID_ANY, _("&Browse ..."));
    grid->Add(m_browse, 0, wxALL, 5);
    top->Add(grid, 1, wxEXPAND, 5);

    // The three button pointers are dereferenced by the binding below, so this call must have set
    // them first.
    auto* buttons = qxStandardButtons(this, {{wxID_OK, &m_ok}, {wxID_CANCEL, &m_cancel}, {wxID_HELP, &m_help}},
                                      qxNoDefaultButton);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    // The sizer is set before the size check and the layout, which both work from it.
    SetSizer(top);
    // Enlarged where the sizer needs more room, never made smaller.
    qxSizeAtLeast(this, size);
    Layout();
    Centre(wxBOTH);

    // Bound only once every control exists.
    Bind(wxEVT_INIT_DIALOG, &FBDataSelectorDlg::OnInitDialog, this);
    m_format->Bind(wxEVT_CHOICE, &FBDataSelectorDlg::OnFormatChoice, this);
    m_details->Bind(wxEVT_BUTTON, &FBDataSelectorDlg::OnDetails, this);
    m_browse->Bind(wxEVT_BUTTON, &FBDataSelectorDlg::OnBrowse, this);
    m_location->Bind(wxEVT_TEXT, &FBDataSelectorDlg::OnLocationText, this);
    m_location->Bind(wxEVT_TEXT_ENTER, &FBDataSelectorDlg::OnLocationEnter, this);
    // Because the default handlers call Skip, a click still goes on to the dialog's own handling
    // of the button's id.
    m_cancel->Bind(wxEVT_BUTTON, &FBDataSelectorDlg::OnCancel, this);
    m_help->Bind(wxEVT_BUTTON, &FBDataSelectorDlg::OnHelp, this);
    m_ok->Bind(wxEVT_BUTTON, &FBDataSelectorDlg::OnOK, this);
}

// Undoes every Bind of the constructor with the same arguments. A handler added there needs a
// matching line here.
FBDataSelectorDlg::~FBDataSelectorDlg()
{
    Unbind(wxEVT_INIT_DIALOG, &FBDataSelectorDlg::OnInitDialog, this);
    m_format->Unbind(wxEVT_CHOICE, &FBDataSelectorDlg::OnFormatChoice, this);
    m_details->Unbind(wxEVT_BUTTON, &FBDataSelectorDlg::OnDetails, this);
    m_browse->Unbind(wxEVT_BUTTON, &FBDataSelectorDlg::OnBrowse, this);
    m_location->Unbind(wxEVT_TEXT, &FBDataSelectorDlg::OnLocationText, this);
    m_location->Unbind(wxEVT_TEXT_ENTER, &FBDataSelectorDlg::OnLocationEnter, this);
    m_cancel->Unbind(wxEVT_BUTTON, &FBDataSelectorDlg::OnCancel, this);
    m_help->Unbind(wxEVT_BUTTON, &FBDataSelectorDlg::OnHelp, this);
    m_ok->Unbind(wxEVT_BUTTON, &FBDataSelectorDlg::OnOK, this);
}
