/*
 * Orders the rows of the portfolio and watchlist details trees, each compare giving -1, 0 or 1.
 * Any column but the first compares the numbers that lead its UTF-8 texts. The first column
 * compares names byte by byte, except that two lot rows of a portfolio tree compare by transaction
 * time.
 */
#include "securities/QxPortfolioRows.h"

#include "core/portfolio/QxPortfolioValues.h"

namespace {

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Case-sensitive, by character: UTF-8 bytes order as their characters do.
int compareNames(const QxDetailsTree& tree, QxDetailsItem a, QxDetailsItem b)
{
    return sign(tree.textUtf8(a, 0).compare(tree.textUtf8(b, 0)));
}

} // namespace

int QxPortfolioDetailsItemComparator::compare(const QxDetailsTree& tree, unsigned column, QxDetailsItem a,
                                              QxDetailsItem b) const
{
    if (column != 0)
        return qxCompareLeadingNumbers(tree.textUtf8(a, column), tree.textUtf8(b, column));
    // Only two lot rows go by time; a lot row beside a position row, or two position rows, fall
    // through to the names.
    if (!tree.isTop(a) && !tree.isTop(b)) {
        const int64_t x = tree.timeOf(a), y = tree.timeOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return compareNames(tree, a, b);
}

int QxWatchlistDetailsItemComparator::compare(const QxDetailsTree& tree, unsigned column, QxDetailsItem a,
                                              QxDetailsItem b) const
{
    if (column != 0)
        return qxCompareLeadingNumbers(tree.textUtf8(a, column), tree.textUtf8(b, column));
    return compareNames(tree, a, b);
}
