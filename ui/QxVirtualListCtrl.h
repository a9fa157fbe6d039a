#pragma once
// A report list whose rows live in the window that owns it: the list asks
// for the texts (and images and colours) of the rows it paints, so it holds
// any number of rows at no cost of its own. Set the row count with
// SetItemCount after each change.
#include <wx/listctrl.h>

#include <functional>
#include <vector>

class QxVirtualListCtrl : public wxListCtrl {
public:
    using TextOf = std::function<wxString(long row, long column)>;
    using ImageOf = std::function<int(long row)>;
    using AttrOf = std::function<wxItemAttr*(long row)>;

    QxVirtualListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    void setTextOf(TextOf textOf) { m_textOf = std::move(textOf); }
    void setImageOf(ImageOf imageOf) { m_imageOf = std::move(imageOf); }
    void setAttrOf(AttrOf attrOf) { m_attrOf = std::move(attrOf); }
    // Unselects every row.
    void unselectAll();
    // The selected rows, in ascending order.
    std::vector<long> selectedRows() const;
    // A changed width draws the header and the rows again, both with it.
    bool SetColumnWidth(int col, int width) override;

protected:
    wxString OnGetItemText(long row, long column) const override;
    int OnGetItemImage(long row) const override;
    wxItemAttr* OnGetItemAttr(long row) const override;

private:
    TextOf m_textOf;
    ImageOf m_imageOf;
    AttrOf m_attrOf;
};
