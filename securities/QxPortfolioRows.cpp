#include "securities/QxPortfolioRows.h"

#include "core/portfolio/QxPortfolioValues.h"

namespace {

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

} // namespace

int QxPortfolioDetailsItemComparator::Compare(wxTreeListCtrl* tree, unsigned column, wxTreeListItem a,
                                              wxTreeListItem b)
{
    if (column != 0)
        return qxCompareLeadingNumbers(tree->GetItemText(a, column), tree->GetItemText(b, column));
    auto* lotA = dynamic_cast<QxLotRowData*>(tree->GetItemData(a));
    auto* lotB = dynamic_cast<QxLotRowData*>(tree->GetItemData(b));
    if (lotA && lotB)
        return lotA->time < lotB->time ? -1 : lotA->time > lotB->time ? 1 : 0;
    return sign(tree->GetItemText(a, 0).Cmp(tree->GetItemText(b, 0)));
}

int QxWatchlistDetailsItemComparator::Compare(wxTreeListCtrl* tree, unsigned column, wxTreeListItem a,
                                              wxTreeListItem b)
{
    if (column != 0)
        return qxCompareLeadingNumbers(tree->GetItemText(a, column), tree->GetItemText(b, column));
    return sign(tree->GetItemText(a, 0).Cmp(tree->GetItemText(b, 0)));
}
