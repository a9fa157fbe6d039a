#pragma once
// A symbol-index file: the securities of one category of a web price
// provider, a line each: the symbol, a run of blanks or tabs, and the
// description. Reading forgives what hands and older programs wrote (empty
// lines, blanks for the tab, carriage returns, a missing last line end);
// writing puts one tab between and a line end after each.
#include <wx/filefn.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Symbol -> description, in byte-wise order of the symbols.
using QxSymbolMap = std::map<std::string, std::string>;

// The pattern of index file names: country, exchange and asset class.
inline const char* symbolIndexFilePattern() { return "??.*.*.txt"; }

// The largest index file read.
constexpr wxFileOffset kMaxSymbolIndexFileBytes = (wxFileOffset(1) << 32) - 1;

// Adds the file's lines to map, a later line of a symbol replacing an
// earlier one; a file that cannot be read leaves map as it was.
void readSymbolIndexFile(const wxString& path, QxSymbolMap& map);
// Writes map in its order, whole or not at all; false when it was not written.
[[nodiscard]] bool writeSymbolIndexFile(const wxString& path, const QxSymbolMap& map);
// The same for (symbol, description) pairs in the order given.
[[nodiscard]] bool writeSymbolIndexFile(const wxString& path,
                                        const std::vector<std::pair<std::string, std::string>>& entries);
// Rewrites the user's file with the shipped lines added, sorted; the user's
// descriptions win for symbols in both.
void mergeSymbolIndexFiles(const wxString& shippedPath, const wxString& userPath);

// The text of one index line, without its line end, or empty when the
// ticker cannot be written as a symbol (it would split into several). Line
// breaks and tabs in the name would start new lines or columns, so they
// become blanks.
std::string symbolIndexLine(const char* ticker, const char* name);
