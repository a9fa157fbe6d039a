#pragma once
// The row data and the sort order of the portfolio manager's details trees;
// the texts the rows show come from core/portfolio/QxPortfolioValues.
#include <wx/clntdata.h>
#include <wx/treelist.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// What the rows of the details trees carry: positions and watch items by
// their security key (the tree's portfolio or watchlist holds them), lots by
// the index and time of their transaction.
class QxPositionRowData : public wxClientData {
public:
    explicit QxPositionRowData(std::string key) : key(std::move(key)) {}
    std::string key;
};
class QxLotRowData : public wxClientData {
public:
    QxLotRowData(size_t index, int64_t time) : index(index), time(time) {}
    size_t index; // in the parent position's transactions
    int64_t time;
};
class QxWatchRowData : public wxClientData {
public:
    explicit QxWatchRowData(std::string key) : key(std::move(key)) {}
    std::string key;
};

class QxPortfolioDetailsItemComparator : public wxTreeListItemComparator {
public:
    // Column 0: position rows by name, lot rows by transaction time; other
    // columns by the numbers at the start of the texts.
    int Compare(wxTreeListCtrl* tree, unsigned column, wxTreeListItem a, wxTreeListItem b) override;
};

class QxWatchlistDetailsItemComparator : public wxTreeListItemComparator {
public:
    // Column 0 by name, the others by the numbers at the start of the texts.
    int Compare(wxTreeListCtrl* tree, unsigned column, wxTreeListItem a, wxTreeListItem b) override;
};
