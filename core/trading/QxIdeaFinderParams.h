#pragma once
// The idea finder's parameter file: the system, the signals looked for, the
// date range and the period, and the securities by category, provider and
// ticker. Dates are kept as whole days before the day of saving, so a file
// loaded later places the same range relative to the day of loading; the
// caller passes "today" so that this is testable on any day.
#include "core/QxTime.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QxDatabase;
class QxSecurityResolver;

struct QxIdeaFinderSymbol {
    wxString category;
    wxString dataProvider;
    wxString symbol;
};

struct QxIdeaFinderParams {
    wxString system;
    unsigned lookFor = 0;
    wxDateTime from; // dates only
    wxDateTime till;
    int32_t periodicity = Qx::eDaily;
    std::vector<QxIdeaFinderSymbol> symbols;
};

// Whole calendar days from date to today (negative for a later date).
int ideaFinderDaysBefore(const wxDateTime& today, const wxDateTime& date);

// Writes params to path (temporary file, then rename); false when that fails
// or the file would be more than loadIdeaFinderParams reads, in which case a
// file already at path is untouched and why says what went wrong.
bool saveIdeaFinderParams(const wxString& path, const QxIdeaFinderParams& params, const wxDateTime& today,
                          wxString* why = nullptr);

// The bytes the symbol's row takes in the file.
size_t ideaFinderSymbolBytes(const QxIdeaFinderSymbol& symbol);
// The most a parameter file may hold, in bytes.
size_t ideaFinderParamsMaxBytes();
// How many bytes the rows of the symbols may take together, whatever the
// rest of the file holds, for the file to be one loadIdeaFinderParams reads.
size_t ideaFinderSymbolsCapacity();

enum class QxIdeaFinderLoad {
    eUnreadable, // missing, unreadable, or refused by the XML reader: see why
    eNoData,     // no "Data" element
    eDamaged,    // a From or Till beyond the dates a range can lie at
    eLoaded,
};

// Reads path into params. Missing or non-numeric numbers read as 0, so a
// missing date reads as today; a From or Till whose date would lie outside
// the years 1000 to 9999 refuses the file (params then left empty). For a
// file that is not eLoaded, why (when given) says why, in a sentence for the
// user.
QxIdeaFinderLoad loadIdeaFinderParams(const wxString& path, const wxDateTime& today,
                                      QxIdeaFinderParams& params, wxString* why = nullptr);
// The same, read as a stream of events: the symbols are not kept in
// params but handed to onSymbol as they are read (with eachOnce, each
// where it first stands only), so that nothing of the file is held but
// what onSymbol keeps; reading stops handing them on when onSymbol
// returns false. Any thread: nothing here touches a database or a window.
QxIdeaFinderLoad readIdeaFinderParams(const wxString& path, const wxDateTime& today, QxIdeaFinderParams& params,
                                      const std::function<bool(const QxIdeaFinderSymbol&)>& onSymbol,
                                      bool eachOnce, wxString* why = nullptr);

// A symbol of a file found in a database.
struct QxResolvedSymbol {
    unsigned id = 0;
    wxString ticker;
    wxString name;
    size_t fileBytes = 0; // what its row takes in a file (ideaFinderSymbolBytes)
};

// The symbols whose category (with its provider) and security the database
// knows, in file order, each once (where it first stands); the others are
// left out.
std::vector<QxResolvedSymbol> resolveIdeaFinderSymbols(const std::vector<QxIdeaFinderSymbol>& symbols,
                                                       QxDatabase* db);

// Finds symbols of a file one by one in a database, each once: a symbol
// asked for again is passed over. On the thread that owns db.
class QxIdeaFinderSymbolResolver {
public:
    // dropRepeats false: the caller hands each symbol once already.
    explicit QxIdeaFinderSymbolResolver(QxDatabase* db, bool dropRepeats = true);
    ~QxIdeaFinderSymbolResolver();
    // Whether the symbol is new and its category (with its provider) and
    // security are in the database; found then describes it.
    bool resolve(const QxIdeaFinderSymbol& symbol, QxResolvedSymbol& found);

private:
    std::unique_ptr<QxSecurityResolver> m_resolver;
    const bool m_dropRepeats;
    std::unordered_set<std::string> m_seen;
};

// The file's description of the security id of db; false when the id or its
// category no longer resolves (such a row is not written).
bool ideaFinderSymbolOf(QxDatabase* db, unsigned securityId, QxIdeaFinderSymbol& symbol);
