#pragma once
// The securities one idea-finding scan covers, as its dialog lists them:
// each security once, in ascending order of ticker without regard to case,
// rows of equal tickers in the order they came. Adding k rows to n costs
// k log k + n, so that a category of many thousands added at once, or a
// parameter file naming them, takes no longer than sorting them.
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class QxIdeaFinderSymbolList {
public:
    struct Row {
        unsigned id = 0;
        std::string ticker; // UTF-8
        std::string name;   // UTF-8
        size_t fileBytes = 0; // what the row takes in the parameter file
    };

    // Adds the rows of securities not listed yet, the first of several rows
    // of one security; how many were added.
    size_t add(std::vector<Row> rows);
    // Removes the rows at these indices (in any order; repeats and indices
    // past the end are passed over).
    void remove(std::vector<size_t> indices);
    void clear();

    size_t size() const { return m_rows.size(); }
    // The parameter-file bytes of all rows.
    size_t fileBytes() const { return m_fileBytes; }
    bool empty() const { return m_rows.empty(); }
    const Row& operator[](size_t i) const { return m_rows[i]; }
    bool contains(unsigned id) const { return m_ids.count(id) > 0; }
    // The security ids, top to bottom.
    std::vector<unsigned> ids() const;

    // The order of the list: tickers compared as wxString::CmpNoCase does;
    // negative, 0 or positive.
    static int compareTickers(const std::string& a, const std::string& b);

private:
    std::vector<Row> m_rows;
    std::unordered_set<unsigned> m_ids;
    size_t m_fileBytes = 0;
};
