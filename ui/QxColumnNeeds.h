#pragma once
// What each column of a list needs to show its header and every row's text
// whole, kept row by row: a row's widths are given when its texts change
// and taken back when it goes, so nothing is measured twice and a column
// narrows again once its widest text is gone. Widths come from QxTextWidths,
// which measures a text in the time of reading it.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class wxWindow;

// The width of a text in a window's font, as the sum of its characters'
// widths, each measured once. For numbers that is the width drawn; a word
// may be drawn a few pixels narrower (kerning), never wider.
class QxTextWidths {
public:
    explicit QxTextWidths(const wxWindow* window);
    int of(const wxString& text);
    int of(const std::string& utf8);

private:
    int ofChar(wxUniChar c);

    const wxWindow* m_window;
    std::array<int, 128> m_ascii;
    std::unordered_map<wxUniChar::value_type, int> m_others;
};

class QxColumnNeeds {
public:
    using Key = uint64_t;

    // n columns, header widths 0; rows are dropped.
    void setColumns(size_t n);
    size_t columns() const { return m_headers.size(); }
    void setHeader(size_t column, int width);
    // The widths of one row's cells (missing ones count as 0).
    void setRow(Key key, const std::vector<int>& widths);
    void setCell(Key key, size_t column, int width);
    void removeRow(Key key);
    void clearRows();
    // Room for n rows, so that listing many does not grow the table again
    // and again.
    void reserveRows(size_t n) { m_rows.reserve(n); }
    size_t rows() const { return m_rows.size(); }

    int needed(size_t column) const;
    std::vector<int> needed() const;
    // Changes with every change of what a column needs.
    uint64_t generation() const { return m_generation; }

private:
    void add(size_t column, int width);
    void take(size_t column, int width);

    std::vector<int> m_headers;
    std::vector<std::map<int, unsigned>> m_counts; // per column: width -> rows
    std::unordered_map<Key, std::vector<int>> m_rows;
    uint64_t m_generation = 0;
};
