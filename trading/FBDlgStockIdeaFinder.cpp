/*
 * Builds the stock idea finder dialog's controls in nested sizers and wires their events to the
 * class's virtual handlers. The constructor creates every control, lays the dialog out and centres
 * it, and only then binds events, so each control pointer the binding uses is already set. The
 * destructor unbinds the same set. The handlers only let the event go on, so what a click does
 * comes from a class that overrides them and works on the protected control members.
 */
#include "trading/FBDlgStockIdeaFinder.h"

#include "ui/QxDialogLayout.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

FBDlgStockIdeaFinder::FBDlgStockIdeaFinder(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Passing wxDefaultSize for both hints gives the dialog no minimum or maximum size of its own.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* intro = new wxBoxSizer(wxHORIZONTAL);
    // Starts with no image (wxNullBitmap), but the row keeps a place for one beside the text.
    m_bitmap = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    intro->Add(m_bitmap, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Proportion 1 lets the text take whatever width the bitmap leaves in the row.
    intro->Add(new wxStaticText(this, wxID_ANY,
                                _("Stock Idea Finder helps you find securities that meet the buy/sell criteria "
                                  "defined in a trading system.")),
               1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    main->Add(intro, 0, wxEXPAND, 5);

    auto* systemRow = new wxBoxSizer(wxHORIZONTAL);
    auto* systemBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Using trading &system:"));
    // Controls inside a wxStaticBoxSizer are created with its static box as parent, as that sizer
    // expects of its children. This one is read-only, so a system name cannot be typed into it.
    m_textSystem = new wxTextCtrl(systemBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_READONLY);
    systemBox->Add(m_textSystem, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_btnSelectSystem = new wxButton(systemBox->GetStaticBox(), wxID_ANY, _("Select S&ystem..."));
    systemBox->Add(m_btnSelectSystem, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    systemRow->Add(systemBox, 1, wxALL | wxEXPAND, 5);
    systemRow->Add(new wxStaticText(this, wxID_ANY, _("and")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* periodBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Data &periodicity:"));
    m_choicePeriodicity = new QxPeriodicityChoice(periodBox->GetStaticBox(), wxID_ANY);
    // The choice is filled before a selection is set, so SetSelection(0) has an item to pick and
    // the first listed periodicity is the starting one.
    m_choicePeriodicity->fillPeriodChoice();
    m_choicePeriodicity->SetSelection(0);
    periodBox->Add(m_choicePeriodicity, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    systemRow->Add(periodBox, 0, wxALL | wxEXPAND, 5);
    main->Add(systemRow, 0, wxEXPAND, 5);

    auto* signalRow = new wxBoxSizer(wxHORIZONTAL);
    auto* lookBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("L&ook for:"));
    wxWindow* lookParent = lookBox->GetStaticBox();
    m_checkLongEntry = new wxCheckBox(lookParent, wxID_ANY, _("Long &entry"));
    m_checkLongExit = new wxCheckBox(lookParent, wxID_ANY, _("Long e&xit"));
    m_checkShortEntry = new wxCheckBox(lookParent, wxID_ANY, _("Sho&rt entry"));
    m_checkShortExit = new wxCheckBox(lookParent, wxID_ANY, _("Short ex&it"));
    // The four boxes share one row, in the order long entry, long exit, short entry, short exit,
    // each with the same 5-pixel border.
    for (wxCheckBox* box : {m_checkLongEntry, m_checkLongExit, m_checkShortEntry, m_checkShortExit})
        lookBox->Add(box, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    signalRow->Add(lookBox, 0, wxALL | wxEXPAND, 5);
    auto* duringBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("&During:"));
    wxWindow* duringParent = duringBox->GetStaticBox();
    // Both pickers start at the control's default date, and proportion 1 splits the box's spare
    // width between them.
    m_dateFrom = new wxDatePickerCtrl(duringParent, wxID_ANY);
    duringBox->Add(m_dateFrom, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    duringBox->Add(new wxStaticText(duringParent, wxID_ANY, _("&to")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_dateTill = new wxDatePickerCtrl(duringParent, wxID_ANY);
    duringBox->Add(m_dateTill, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    signalRow->Add(duringBox, 1, wxALL | wxEXPAND, 5);
    main->Add(signalRow, 0, wxEXPAND, 5);

    auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this, _("In t&his list of symbols:"));
    wxWindow* listParent = listBox->GetStaticBox();
    // The dialog keeps the rows, sorted by ticker.
    m_listSymbols = new QxVirtualListCtrl(listParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxLC_REPORT | wxLC_NO_SORT_HEADER);
    listBox->Add(m_listSymbols, 1, wxALL | wxEXPAND, 5);
    auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
    m_btnAddSymbols = new wxButton(listParent, wxID_ANY, _("Add Sy&mbols..."));
    m_btnAddFromLast = new wxButton(listParent, wxID_ANY, _("Add Symbols From Last &Finding"));
    m_btnRemoveSymbols = new wxButton(listParent, wxID_ANY, _("&Remove Symbol(s)"));
    // Starts disabled because the list starts with no row selected.
    m_btnRemoveSymbols->Enable(false);
    for (wxButton* button : {m_btnAddSymbols, m_btnAddFromLast, m_btnRemoveSymbols})
        listButtons->Add(button, 0, wxALL, 5);
    listBox->Add(listButtons, 0, wxEXPAND, 5);
    // Proportion 1 makes the symbol list the part that grows in height when the dialog is resized.
    // The other rows keep their height.
    main->Add(listBox, 1, wxALL | wxEXPAND, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_btnSave = new wxButton(this, wxID_ANY, _("Sa&ve..."));
    m_btnLoad = new wxButton(this, wxID_ANY, _("&Load..."));
    bottom->Add(m_btnSave, 0, wxALL, 5);
    bottom->Add(m_btnLoad, 0, wxALL, 5);
    // The stretch spacer pushes the standard buttons to the right edge, while Save and Load stay
    // on the left.
    bottom->AddStretchSpacer(1);
    // qxStandardButtons receives the addresses of m_btnOk, m_btnCancel and m_btnHelp.
    // connectEvents binds through those members, so this call must come before it.
    auto* standard = qxStandardButtons(
        this, {{wxID_OK, &m_btnOk}, {wxID_CANCEL, &m_btnCancel}, {wxID_HELP, &m_btnHelp}}, qxNoDefaultButton);
    bottom->Add(standard, 0, wxALL, 5);
    main->Add(bottom, 0, wxEXPAND, 5);

    SetSizer(main);
    Layout();
    Centre(wxBOTH);
    // Binding comes last, once every control that connectEvents uses exists.
    connectEvents(true);
}

// Unbinds with the same arguments that were bound, so no binding is left pointing at the dialog
// being destroyed.
FBDlgStockIdeaFinder::~FBDlgStockIdeaFinder() { connectEvents(false); }

void FBDlgStockIdeaFinder::connectEvents(bool connect)
{
    // A generic lambda, so one helper serves both wxCommandEvent and wxListEvent handlers. Unbind
    // removes only a binding whose event type, method and handler object all match the Bind.
    auto wire = [connect](wxEvtHandler* source, auto type, auto method, FBDlgStockIdeaFinder* self) {
        if (connect)
            source->Bind(type, method, self);
        else
            source->Unbind(type, method, self);
    };
    wire(m_btnSelectSystem, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onSelectSystem, this);
    // Selecting and deselecting a row go to one handler, so it sees every change of selection.
    wire(m_listSymbols, wxEVT_LIST_ITEM_SELECTED, &FBDlgStockIdeaFinder::onListSelectionChanged, this);
    wire(m_listSymbols, wxEVT_LIST_ITEM_DESELECTED, &FBDlgStockIdeaFinder::onListSelectionChanged, this);
    wire(m_listSymbols, wxEVT_LIST_KEY_DOWN, &FBDlgStockIdeaFinder::onListKeyDown, this);
    wire(m_btnAddSymbols, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onAddSymbols, this);
    wire(m_btnAddFromLast, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onAddFromLastFinding, this);
    wire(m_btnRemoveSymbols, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onRemoveSymbols, this);
    wire(m_btnSave, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onSave, this);
    wire(m_btnLoad, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onLoad, this);
    // Cancel is bound on the button itself. The default handler skips, so the event goes on to the
    // dialog's own wxID_CANCEL handling.
    wire(m_btnCancel, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onCancel, this);
    wire(m_btnHelp, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onHelp, this);
    wire(m_btnOk, wxEVT_BUTTON, &FBDlgStockIdeaFinder::onOk, this);
}
