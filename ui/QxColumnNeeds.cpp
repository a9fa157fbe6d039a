/*
 * Measures texts character by character through a cache, and keeps for each column a count of rows
 * per width. The widest width is then the last key of that column's map, and the need is the
 * larger of it and the header. The generation moves whenever a column's need may have changed: a
 * new widest width, the last row at the widest width gone, a header change, or a reset.
 */
#include "ui/QxColumnNeeds.h"

#include <wx/window.h>

#include <algorithm>

QxTextWidths::QxTextWidths(const wxWindow* window) : m_window(window) { m_ascii.fill(-1); }

// Codes below 128 are cached in the array, where -1 marks an unmeasured character; other codes go
// to the map. Each character is measured once per instance.
int QxTextWidths::ofChar(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    if (v < m_ascii.size()) {
        int& w = m_ascii[v];
        if (w < 0)
            w = m_window->GetTextExtent(wxString(c)).x;
        return w;
    }
    const auto it = m_others.find(v);
    if (it != m_others.end())
        return it->second;
    return m_others[v] = m_window->GetTextExtent(wxString(c)).x;
}

int QxTextWidths::of(const wxString& text)
{
    int width = 0;
    for (wxUniChar c : text)
        width += ofChar(c);
    return width;
}

int QxTextWidths::of(const std::wstring& text)
{
    int width = 0;
    for (wchar_t c : text)
        width += ofChar(wxUniChar(static_cast<wxUniChar::value_type>(c)));
    return width;
}

int QxTextWidths::of(const std::string& utf8)
{
    int width = 0;
    for (char c : utf8) {
        // At the first byte of 0x80 or above, the whole string is decoded from UTF-8 and measured
        // afresh, and the partial sum is dropped.
        if (static_cast<unsigned char>(c) >= 0x80)
            return of(wxString::FromUTF8(utf8));
        width += ofChar(wxUniChar(c));
    }
    return width;
}

void QxColumnNeeds::setColumns(size_t n)
{
    m_headers.assign(n, 0);
    m_counts.assign(n, {});
    m_rows.clear();
    ++m_generation;
}

void QxColumnNeeds::setHeader(size_t column, int width)
{
    if (column >= m_headers.size() || m_headers[column] == width)
        return;
    m_headers[column] = width;
    ++m_generation;
}

void QxColumnNeeds::add(size_t column, int width)
{
    if (column >= m_counts.size() || width <= 0)
        return;
    auto& counts = m_counts[column];
    // Only a width above the current widest can raise the need; an equal or narrower one leaves
    // the generation alone.
    if (counts.empty() || width > counts.rbegin()->first)
        ++m_generation;
    ++counts[width];
}

void QxColumnNeeds::take(size_t column, int width)
{
    if (column >= m_counts.size() || width <= 0)
        return;
    auto& counts = m_counts[column];
    const auto it = counts.find(width);
    if (it == counts.end())
        return;
    if (--it->second == 0) {
        // Only erasing the last, widest entry can lower the column's need.
        if (std::next(it) == counts.end())
            ++m_generation;
        counts.erase(it);
    }
}

void QxColumnNeeds::setRow(Key key, const std::vector<int>& widths)
{
    std::vector<int>& row = m_rows[key];
    // Rows grow to the column count and never shrink, and cells missing from widths become 0,
    // which takes their old width back. For example, a row {40, 70} set to {50} takes 40 and 70,
    // adds 50 and ends as {50, 0}.
    row.resize(std::max(row.size(), m_headers.size()), 0);
    for (size_t c = 0; c < row.size(); ++c) {
        const int width = c < widths.size() ? widths[c] : 0;
        if (row[c] == width)
            continue;
        take(c, row[c]);
        add(c, width);
        row[c] = width;
    }
}

void QxColumnNeeds::setCell(Key key, size_t column, int width)
{
    std::vector<int>& row = m_rows[key];
    // A column past the table's count is stored in the row, but add ignores it, so it never counts
    // toward a need.
    if (row.size() <= column)
        row.resize(std::max(column + 1, m_headers.size()), 0);
    if (row[column] == width)
        return;
    take(column, row[column]);
    add(column, width);
    row[column] = width;
}

void QxColumnNeeds::removeRow(Key key)
{
    const auto it = m_rows.find(key);
    if (it == m_rows.end())
        return;
    for (size_t c = 0; c < it->second.size(); ++c)
        take(c, it->second[c]);
    m_rows.erase(it);
}

void QxColumnNeeds::clearRows()
{
    m_rows.clear();
    for (auto& counts : m_counts)
        counts.clear();
    // Emptying every column's counts can lower any need, so the generation always moves here.
    ++m_generation;
}

int QxColumnNeeds::needed(size_t column) const
{
    if (column >= m_headers.size())
        return 0;
    const auto& counts = m_counts[column];
    // The header's width or the widest row width, whichever is larger; 0 for a column past the
    // table.
    return std::max(m_headers[column], counts.empty() ? 0 : counts.rbegin()->first);
}

std::vector<int> QxColumnNeeds::needed() const
{
    std::vector<int> widths(m_headers.size());
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = needed(c);
    return widths;
}
