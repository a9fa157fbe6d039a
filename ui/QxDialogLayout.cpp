/*
 * Builds rows of standard buttons and gives dialogs their first size. One way keeps at least the
 * initial size and grows to fit. For add dialogs, the width is the layout's fitting width, and the
 * height is no less than the initial one.
 */
#include "ui/QxDialogLayout.h"

#include "ui/QxWindowFit.h"

#include <wx/debug.h>

#include <algorithm>

wxStdDialogButtonSizer* qxStandardButtons(wxDialog* dialog,
                                          const std::vector<std::pair<wxWindowID, wxButton**>>& buttons,
                                          wxWindowID defaultButton)
{
    auto* sizer = new wxStdDialogButtonSizer();
    // With qxNoDefaultButton no button is to be the default, so the assertion holds from the
    // start.
    bool defaultMade = defaultButton == qxNoDefaultButton;
    for (const auto& [id, slot] : buttons) {
        auto* button = new wxButton(dialog, id);
        if (id == defaultButton) {
            button->SetDefault();
            defaultMade = true;
        }
        sizer->AddButton(button);
        if (slot)
            *slot = button;
    }
    wxASSERT_MSG(defaultMade, "the default button is not one of the row");
    // Places the buttons, added by their standard ids, in the platform's order.
    sizer->Realize();
    return sizer;
}

void qxSizeAtLeast(wxDialog* dialog, const wxSize& initial)
{
    dialog->SetSize(initial);
    growToFittingSize(dialog);
}

void qxFitAddDialog(wxDialog* dialog, const wxSize& initial)
{
    dialog->SetSize(initial);
    const wxSize inside = dialog->GetClientSize();
    // Without a sizer the current inside counts as needed, so the dialog keeps the size just set.
    const wxSize needed = dialog->GetSizer() ? dialog->GetSizer()->ComputeFittingClientSize(dialog) : inside;
    // As wide as the layout, never narrower: the toolkit's fonts may need
    // more room than the initial width gives. The inside is set: see
    // growToFittingSize.
    dialog->SetClientSize(needed.x, std::max(inside.y, needed.y));
}
