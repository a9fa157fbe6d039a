#pragma once
// The sort order of the portfolio manager's details tables; the texts the
// rows show come from core/portfolio/QxPortfolioValues.
#include "securities/QxDetailsTree.h"

class QxPortfolioDetailsItemComparator : public QxDetailsComparator {
public:
    // Column 0: position rows by name, lot rows by transaction time; other
    // columns by the numbers at the start of the texts.
    int compare(const QxDetailsTree& tree, unsigned column, QxDetailsItem a, QxDetailsItem b) const override;
};

class QxWatchlistDetailsItemComparator : public QxDetailsComparator {
public:
    // Column 0 by name, the others by the numbers at the start of the texts.
    int compare(const QxDetailsTree& tree, unsigned column, QxDetailsItem a, QxDetailsItem b) const override;
};
