/*
 * Reads, writes and merges symbol-index files. Reading parses the whole file in memory, line by
 * line, into a QxSymbolMap. Writing formats each pair with symbolIndexLine, skips the pairs it
 * refuses, and replaces the target through a wxTempFile only when Commit succeeds. Merging reads
 * the shipped file and then the user file into one map and writes the result back.
 */
#include "plugins/webproviders/QxSymbolIndexFile.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

namespace {

// Every byte from space upward except DEL counts, so UTF-8 bytes of 0x80 and above are printable.
bool isPrintable(unsigned char c) { return c >= 0x20 && c != 0x7F; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSymbolChar(char c)
{
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string symbolIndexLine(const char* ticker, const char* name)
{
    const std::string symbol = ticker ? ticker : "";
    if (symbol.empty())
        return std::string();
    // When read back, a blank would end the symbol early and a line break would cut the line, so
    // such tickers are refused.
    for (char c : symbol)
        if (isBlank(c) || !isPrintable(static_cast<unsigned char>(c)))
            return std::string();
    std::string description = name ? name : "";
    // Only tab, CR and LF are replaced; other control characters in the name are kept.
    for (char& c : description)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return symbol + "\t" + description;
}

void readSymbolIndexFile(const wxString& path, QxSymbolMap& map)
{
    wxLogNull quiet;
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read))
        return;
    const wxFileOffset size = file.Length();
    if (size <= 0 || size > kMaxSymbolIndexFileBytes)
        return;
    std::string text(static_cast<std::size_t>(size), '\0');
    // A short read drops the whole file instead of parsing part of it.
    if (file.Read(&text[0], text.size()) != static_cast<ssize_t>(text.size()))
        return;

    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        // Skipping control bytes here also passes over the CR and LF of empty lines.
        while (pos < n && !isPrintable(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos >= n)
            break;
        std::size_t lineEnd = text.find('\n', pos);
        // A file with no LF after pos is split at CR instead, so files that end lines with CR
        // alone still read line by line.
        if (lineEnd == std::string::npos)
            lineEnd = text.find('\r', pos);
        if (lineEnd == std::string::npos)
            lineEnd = n;
        std::size_t contentEnd = lineEnd;
        if (contentEnd > pos && text[contentEnd - 1] == '\r')
            --contentEnd;

        std::size_t symbolEnd = pos;
        // A line that starts with a blank yields an empty symbol, which is dropped below.
        while (symbolEnd < contentEnd && !isBlank(text[symbolEnd]))
            ++symbolEnd;
        std::size_t descStart = symbolEnd;
        while (descStart < contentEnd && isBlank(text[descStart]))
            ++descStart;
        std::size_t descEnd = contentEnd;
        // Both ends of the description are trimmed and inner blanks are kept. Example: "IBM \tBig
        // Blue  " gives symbol "IBM" and description "Big Blue".
        while (descEnd > descStart && isBlank(text[descEnd - 1]))
            --descEnd;

        const std::string symbol = text.substr(pos, symbolEnd - pos);
        // A symbol counts when some letter, digit or "_" appears in it.
        if (!symbol.empty() && std::any_of(symbol.begin(), symbol.end(), isSymbolChar))
            map[symbol] = text.substr(descStart, descEnd - descStart);

        if (lineEnd >= n)
            break;
        pos = lineEnd + 1;
    }
}

bool writeSymbolIndexFile(const wxString& path, const QxSymbolMap& map)
{
    return writeSymbolIndexFile(path, std::vector<std::pair<std::string, std::string>>(map.begin(), map.end()));
}

bool writeSymbolIndexFile(const wxString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string text;
    for (const auto& entry : entries) {
        const std::string line = symbolIndexLine(entry.first.c_str(), entry.second.c_str());
        if (!line.empty())
            text += line + "\n";
    }
    wxLogNull quiet;
    wxTempFile file;
    if (!file.Open(path))
        return false;
    // An empty or fully refused list still commits, which leaves an empty file.
    if (!text.empty() && !file.Write(text.data(), text.size()))
        return false;
    // On an earlier return the uncommitted temporary file is discarded, so the old file stays as
    // it was.
    return file.Commit();
}

void mergeSymbolIndexFiles(const wxString& shippedPath, const wxString& userPath)
{
    QxSymbolMap map;
    readSymbolIndexFile(shippedPath, map);
    // The user file is read second, so its lines replace shipped lines for the same symbol.
    readSymbolIndexFile(userPath, map);
    // Not written, the user's file stays as it was and is merged again at
    // the next start.
    (void)writeSymbolIndexFile(userPath, map);
}
