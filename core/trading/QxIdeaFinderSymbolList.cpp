/*
 * Keeps rows of securities in ticker order, compared without regard to ASCII case, with a set of
 * their ids so that no id is listed twice and a running total of the bytes their rows take in a
 * file. add and remove keep the rows, the id set and the total in step, and clear resets all three
 * together. Callers address rows by their index in that order.
 */
#include "core/trading/QxIdeaFinderSymbolList.h"

#include <wx/string.h>

#include <algorithm>
#include <iterator>

namespace {

bool isAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool before(const QxIdeaFinderSymbolList::Row& a, const QxIdeaFinderSymbolList::Row& b)
{
    return QxIdeaFinderSymbolList::compareTickers(a.ticker, b.ticker) < 0;
}

} // namespace

int QxIdeaFinderSymbolList::compareTickers(const std::string& a, const std::string& b)
{
    // Tickers are ASCII nearly always: compared here without making wide
    // strings of them, with the result the toolkit's comparison gives.
    if (!isAscii(a) || !isAscii(b))
        return wxString::FromUTF8(a).CmpNoCase(wxString::FromUTF8(b));
    // Letters A to Z are folded to lower case before comparing, and a prefix sorts first: "Ab"
    // equals "aB", and "AB" comes before "abc".
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

size_t QxIdeaFinderSymbolList::add(std::vector<Row> rows)
{
    std::vector<Row> fresh;
    fresh.reserve(rows.size());
    // An id already listed, or repeated within rows, is skipped, so only new rows add to the byte
    // total.
    for (Row& row : rows)
        if (m_ids.insert(row.id).second) {
            m_fileBytes += row.fileBytes;
            fresh.push_back(std::move(row));
        }
    // Sorted apart, then merged: both keep the order in which equal tickers came.
    std::stable_sort(fresh.begin(), fresh.end(), before);
    const size_t listed = m_rows.size();
    m_rows.insert(m_rows.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    std::inplace_merge(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(listed), m_rows.end(), before);
    return fresh.size();
}

void QxIdeaFinderSymbolList::remove(std::vector<size_t> indices)
{
    // Sorting and dropping repeats lets one pass remove each named row once, in any given order;
    // indices past the end match nothing and are ignored.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    auto gone = indices.begin();
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (gone != indices.end() && *gone == i) {
            m_ids.erase(m_rows[i].id);
            m_fileBytes -= m_rows[i].fileBytes;
            ++gone;
            continue;
        }
        if (kept != i)
            m_rows[kept] = std::move(m_rows[i]);
        ++kept;
    }
    m_rows.resize(kept);
}

void QxIdeaFinderSymbolList::clear()
{
    m_rows.clear();
    m_ids.clear();
    m_fileBytes = 0;
}

std::vector<unsigned> QxIdeaFinderSymbolList::ids() const
{
    std::vector<unsigned> ids;
    ids.reserve(m_rows.size());
    for (const Row& row : m_rows)
        ids.push_back(row.id);
    return ids;
}
