#include "ui/QxVirtualListCtrl.h"

QxVirtualListCtrl::QxVirtualListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_VIRTUAL)
{
}

void QxVirtualListCtrl::unselectAll()
{
    if (GetItemCount() > 0)
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

std::vector<long> QxVirtualListCtrl::selectedRows() const
{
    std::vector<long> rows;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

wxString QxVirtualListCtrl::OnGetItemText(long row, long column) const
{
    return m_textOf ? m_textOf(row, column) : wxString();
}

int QxVirtualListCtrl::OnGetItemImage(long row) const { return m_imageOf ? m_imageOf(row) : -1; }

wxItemAttr* QxVirtualListCtrl::OnGetItemAttr(long row) const { return m_attrOf ? m_attrOf(row) : nullptr; }

bool QxVirtualListCtrl::SetColumnWidth(int col, int width)
{
    const int before = col >= 0 && col < GetColumnCount() ? GetColumnWidth(col) : -1;
    if (!wxListCtrl::SetColumnWidth(col, width))
        return false;
    if (GetColumnWidth(col) != before) {
        // The toolkit's list asks its header to be drawn again only while
        // it draws its rows, and a request made while drawing is lost: the
        // header would show the old widths above rows drawn with the new.
        for (wxWindow* part : GetChildren())
            part->Refresh();
    }
    return true;
}
