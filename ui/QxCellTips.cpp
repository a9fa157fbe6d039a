#include "ui/QxCellTips.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace {

// What the list takes of a cell's width beside its text: a margin on either
// side and, in the first column, the row's image.
constexpr int kTextMargins = 8;
constexpr int kImageSpace = 4;

int imageWidth(const wxListCtrl* list, long row, long column)
{
    if (column != 0)
        return 0;
    wxListItem item;
    item.SetId(row);
    item.SetColumn(0);
    item.SetMask(wxLIST_MASK_IMAGE);
    if (!list->GetItem(item) || item.GetImage() < 0)
        return 0;
    const wxImageList* images = list->GetImageList(wxIMAGE_LIST_SMALL);
    int w = 0, h = 0;
    if (!images || !images->GetSize(item.GetImage(), w, h))
        return 0;
    return w + kImageSpace;
}

void onMotion(wxListCtrl* list, wxMouseEvent& event)
{
    event.Skip();
    wxWindow* rows = qxListRowsWindow(list);
    const wxString text = qxCutCellTextAt(list, event.GetPosition());
    if (text.empty()) {
        if (rows->GetToolTip())
            rows->UnsetToolTip();
    } else if (rows->GetToolTipText() != text) {
        rows->SetToolTip(text);
    }
}

} // namespace

wxWindow* qxListRowsWindow(const wxListCtrl* list)
{
    // The framework's own list draws its rows in a child window below the
    // one of its header.
    wxWindow* rows = nullptr;
    for (wxWindow* child : list->GetChildren()) {
        const wxString kind = child->GetClassInfo()->GetClassName();
        if (kind == "wxListMainWindow")
            return child;
        if (kind != "wxListHeaderWindow" && !rows)
            rows = child;
    }
    return rows ? rows : const_cast<wxListCtrl*>(list);
}

wxString qxCutCellTextAt(const wxListCtrl* list, const wxPoint& atRows)
{
    if (!list || !list->InReportView())
        return wxString();
    // The list gives the rectangles of its rows in its own coordinates,
    // the window of its rows lies below its header.
    const wxWindow* rows = qxListRowsWindow(list);
    const wxPoint at = rows == list ? atRows : atRows + rows->GetPosition();
    const long top = list->GetTopItem();
    const long count = list->GetItemCount();
    const long last = std::min(count, top + list->GetCountPerPage() + 1);
    for (long row = std::max(0L, top); row < last; ++row) {
        wxRect rect;
        if (!list->GetItemRect(row, rect) || at.y < rect.y || at.y >= rect.GetBottom() + 1)
            continue;
        int x = rect.x;
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            const int width = list->GetColumnWidth(column);
            if (at.x >= x && at.x < x + width) {
                const wxString text = list->GetItemText(row, column);
                if (text.empty())
                    return wxString();
                wxFont font = list->GetItemFont(row);
                if (!font.IsOk())
                    font = list->GetFont();
                int shown = 0;
                {
                    wxClientDC dc(qxListRowsWindow(list));
                    dc.SetFont(font);
                    shown = dc.GetTextExtent(text).x;
                }
                const bool cut = shown + kTextMargins + imageWidth(list, row, column) > width;
                return cut ? text : wxString();
            }
            x += width;
        }
        return wxString();
    }
    return wxString();
}

void qxShowCutCellsWhole(wxListCtrl* list)
{
    if (!list)
        return;
    wxWindow* rows = qxListRowsWindow(list);
    // A pointer that comes into the rows is told of as it comes in, and then
    // of every move.
    rows->Bind(wxEVT_MOTION, [list](wxMouseEvent& event) { onMotion(list, event); });
    rows->Bind(wxEVT_ENTER_WINDOW, [list](wxMouseEvent& event) { onMotion(list, event); });
    rows->Bind(wxEVT_LEAVE_WINDOW, [rows](wxMouseEvent& event) {
        event.Skip();
        if (rows->GetToolTip())
            rows->UnsetToolTip();
    });
}
