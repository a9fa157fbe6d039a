/*
 * Checks column widths against what they need and fits them to the client width, remembering for
 * each list the outer width it was last fitted at, so that a size event at that same width asks
 * for no new fit.
 */
#include "ui/QxColumnFit.h"

#include "core/portfolio/QxPortfolioValues.h"

bool qxColumnsReadable(const wxListCtrl* list, const std::vector<int>& needed)
{
    // Only the first needed.size() columns are checked; an empty vector counts as readable.
    for (size_t i = 0; i < needed.size(); ++i)
        if (list->GetColumnWidth(static_cast<int>(i)) < needed[i])
            return false;
    return true;
}

void QxColumnFitter::sized(const wxWindow* list)
{
    const auto it = m_fittedWidths.find(list);
    if (it != m_fittedWidths.end() && it->second == list->GetSize().x)
        return;
    if (m_askFit)
        m_askFit();
}

void QxColumnFitter::fit(wxListCtrl* list, const std::vector<int>& needed, bool onlyWhenCut)
{
    if (!onlyWhenCut || !qxColumnsReadable(list, needed)) {
        const std::vector<int> widths = qxFitColumnWidths(list->GetClientSize().x, needed);
        for (size_t i = 0; i < widths.size(); ++i)
            if (list->GetColumnWidth(static_cast<int>(i)) != widths[i])
                list->SetColumnWidth(static_cast<int>(i), widths[i]);
    }
    // Recorded even when no width changed, so that the size event which follows at this width is
    // ignored.
    m_fittedWidths[list] = list->GetSize().x;
}
