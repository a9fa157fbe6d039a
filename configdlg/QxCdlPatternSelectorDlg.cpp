/*
 * Dialog where candlestick patterns are ticked. The list is filled from the TA function group
 * "Pattern Recognition": each item shows a function's hint and carries that function's TA_FuncInfo
 * pointer as client data, which functionAt reads back. One instance lives in g_instance;
 * instance() creates it and the destructor clears it. m_place restores the position on
 * construction, notes it whenever a shown dialog is hidden, and saves it on destruction.
 */
#include "configdlg/QxCdlPatternSelectorDlg.h"

#include "ui/QxAppContext.h"
#include "core/QxUtils.h"
#include "core/platform/wxConfigEx.h"
#include "core/ta/QxTaFunctionSet.h"
#include "ui/QxMessages.h"
#include "ui/QxWindowFit.h"

#include <wx/artprov.h>
#include <wx/frame.h>

#include <algorithm>
#include <functional>

namespace {
QxCdlPatternSelectorDlg* g_instance = nullptr;
const char* const kConfigPath = "/dlg/candlestick_patterns/";
}

QxCdlPatternSelectorDlg::QxCdlPatternSelectorDlg(wxWindow* parent) : FBCdlPatternSelectorDlg(parent)
{
    m_bulb->SetBitmap(wxArtProvider::GetBitmap("QxArt_bulb", "wxART_OTHER_C"));
    m_ok->SetDefault();

    TA_StringTable* names = nullptr;
    // If the table cannot be allocated, the list stays empty; a table that was allocated is freed
    // once the list is filled.
    if (QxTaFunctionSet::funcTableAlloc("Pattern Recognition", &names) == TA_SUCCESS && names) {
        for (unsigned i = 0; i < names->size; ++i) {
            const TA_FuncHandle* handle = nullptr;
            const TA_FuncInfo* info = nullptr;
            // Names without a handle or info are left out, so every item has non-null client data.
            if (QxTaFunctionSet::getFuncHandle(names->string[i], &handle) != TA_SUCCESS ||
                QxTaFunctionSet::getFuncInfo(handle, &info) != TA_SUCCESS || !info)
                continue;
            // The list sorts itself by text; the description rides along.
            m_patterns->Append(wxString::FromUTF8(info->hint),
                               const_cast<void*>(static_cast<const void*>(info)));
        }
        QxTaFunctionSet::funcTableFree(names);
    }
    Layout();
    growToFittingSize(this);
    m_place.restore(this, wxConfigEx::get(), kConfigPath);
}

QxCdlPatternSelectorDlg::~QxCdlPatternSelectorDlg()
{
    // A dialog destroyed while still on screen notes its place first, so the save writes where it
    // was last seen.
    if (IsShownOnScreen())
        m_place.hiding();
    m_place.save(wxConfigEx::get(), kConfigPath);
    // Only the singleton clears g_instance; destroying any other instance of this dialog leaves it
    // intact.
    if (g_instance == this)
        g_instance = nullptr;
}

QxCdlPatternSelectorDlg* QxCdlPatternSelectorDlg::instance()
{
    if (!g_instance) {
        // Not the active frame: the dialog outlives the frame of its first use.
        g_instance = new QxCdlPatternSelectorDlg(qxModalParent());
    }
    return g_instance;
}

const TA_FuncInfo* QxCdlPatternSelectorDlg::functionAt(unsigned item) const
{
    return item < m_patterns->GetCount() ? static_cast<const TA_FuncInfo*>(m_patterns->GetClientData(item))
                                         : nullptr;
}

bool QxCdlPatternSelectorDlg::choosePatterns(std::vector<const TA_FuncInfo*>& detectors)
{
    // A list read from a file may be in any order and hold duplicates.
    int firstChosen = -1;
    for (unsigned i = 0; i < m_patterns->GetCount(); ++i) {
        // Membership is tested by a linear search, so a duplicate in detectors ticks its item just
        // once.
        const bool chosen = std::find(detectors.begin(), detectors.end(), functionAt(i)) != detectors.end();
        m_patterns->Check(i, chosen);
        if (chosen) {
            m_patterns->SetSelection(i);
            if (firstChosen < 0)
                firstChosen = int(i);
        } else {
            m_patterns->Deselect(i);
        }
    }
    // Opens on the first ticked pattern, or the top of the list.
    if (!m_patterns->IsEmpty())
        m_patterns->SetFirstItem(std::max(firstChosen, 0));

    // Where the user left it, or else over the chart it is opened from.
    wxFrame* over = m_place.known() ? nullptr : qxActiveFrame();
    // For a frame at x=100 that is 800 wide and a dialog 400 wide, the dialog's x is 100 + (800 -
    // 400) / 2 = 300.
    if (over) {
        const wxRect frame = over->GetScreenRect();
        const wxSize size = GetSize();
        Move(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2);
    }
    // Cancelling returns before detectors is cleared, so the caller's list survives.
    if (ShowModal() != wxID_OK)
        return false;

    detectors.clear();
    for (unsigned i = 0; i < m_patterns->GetCount(); ++i)
        if (m_patterns->IsChecked(i) && functionAt(i))
            detectors.push_back(functionAt(i));
    // Ordering by pointer value gives one fixed order whatever order the list items are in.
    std::sort(detectors.begin(), detectors.end(), std::less<const TA_FuncInfo*>());
    return !detectors.empty();
}

bool QxCdlPatternSelectorDlg::Show(bool show)
{
    // The place is noted before the base class hides the window, while the position is still its
    // on-screen one.
    if (!show && IsShownOnScreen())
        m_place.hiding();
    return FBCdlPatternSelectorDlg::Show(show);
}

void QxCdlPatternSelectorDlg::onInitDialog(wxInitDialogEvent& event)
{
    // Skip lets the default init-dialog handling run after the focus is set.
    m_patterns->SetFocus();
    event.Skip();
}

// OK with nothing ticked leaves the dialog open with an error, so ShowModal returns wxID_OK only
// with a pattern ticked.
void QxCdlPatternSelectorDlg::onOK(wxCommandEvent&)
{
    for (unsigned i = 0; i < m_patterns->GetCount(); ++i)
        if (m_patterns->IsChecked(i)) {
            EndModal(wxID_OK);
            return;
        }
    qxShowError(_("No pattern is selected."), this);
}

void QxCdlPatternSelectorDlg::onHelp(wxCommandEvent&)
{
    QxUtils::showHelp("topics/candlestick_pattern.htm");
}
