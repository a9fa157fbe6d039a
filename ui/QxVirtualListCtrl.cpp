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
