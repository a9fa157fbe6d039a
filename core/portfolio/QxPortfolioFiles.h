#pragma once
// The two files of the portfolio manager, "portfolios.xml" and
// "watchlists.xml" in the user data folder, and how their numbers are
// written. Both are read when the manager opens and written after every
// change. A file that cannot be read is renamed aside (the user is told
// once) and never written over; when it cannot even be moved, nothing is
// written. Nor is a file that another program changed since it was read.
// What a file holds that the reader does not take is written back as it was.
#include "core/portfolio/QxPortfolio.h"
#include "core/portfolio/QxWatchlist.h"
#include "core/QxObject.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "core/QxXmlRecord.h"
#include "core/QxXmlWriter.h"

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QxDatabase;

// Doubles in the files: always with ".", with 4 decimals when those say the
// value exactly, otherwise the shortest text that reads back the same, so
// that any machine reads the file and no value changes on a round trip.
wxString qxFileDoubleText(double value);
std::string qxFileDoubleUtf8(double value);
// The C form first, then the form of the current locale (files written by
// older versions under a comma locale); the whole text must be the number.
bool qxParseFileDouble(const wxString& text, double* value);
// The same for UTF-8 text; false for null.
bool qxParseFileDouble(const char* text, double* value);
// A whole decimal integer, as the toolkit's strings read one (white space
// before it, a sign); false for null.
bool qxParseFileInteger(const char* text, long long* value);
// A transaction of the portfolio file from the texts of its attributes
// (null where one is missing): false unless all four read and it is valid;
// why (when given) then says what it has that cannot be used, as
// QxTransaction::fault does.
bool qxParseTransaction(const char* price, const char* time, const char* quantity, const char* load,
                        QxTransaction& transaction, wxString* why = nullptr);

// What became of reading one of the files, and of writing it since.
struct QxListFileState : QxOwnedFile {
    // Entries of the file the reader refused (transactions or watch items
    // it cannot use): they were told, the file as read was kept beside it,
    // and the lists hold none of them.
    size_t refused = 0;
};

wxString qxPortfoliosFilePath();
wxString qxWatchlistsFilePath();

// Elements of a file kept as they were read and written back after the
// lists: what is not a list of the file's kind ("portfolio" or
// "watchlist"), or a list without a name.
using QxKeptElements = QxXmlRecord;

// Every named portfolio the file holds, in file order, resolved against
// database; the elements the reader does not take go to kept. A missing
// file gives none. The file is read as a stream of events straight into
// the lists: what it costs is what they hold, and the file's bytes, which
// state keeps (one copy). Without a database every entry is kept as read
// and, read already, by its key, for the lists' bindKept.
std::vector<QxObjectSmartPtr<QxPortfolio>> qxLoadPortfolios(const wxString& path, QxDatabase* database,
                                                           QxListFileState* state, QxKeptElements* kept = nullptr);
std::vector<QxObjectSmartPtr<QxWatchlist>> qxLoadWatchlists(const wxString& path, QxDatabase* database,
                                                           QxListFileState* state, QxKeptElements* kept = nullptr);
// The same, each list handed to take as soon as it is read, so that none
// are gathered first. False when the file was missing or could not be
// read: the lists handed until then are to be dropped.
bool qxLoadPortfolios(const wxString& path, QxDatabase* database, QxListFileState* state, QxKeptElements* kept,
                      const std::function<void(QxObjectSmartPtr<QxPortfolio>)>& take);
bool qxLoadWatchlists(const wxString& path, QxDatabase* database, QxListFileState* state, QxKeptElements* kept,
                      const std::function<void(QxObjectSmartPtr<QxWatchlist>)>& take);

// The files' texts as they are written (the lists, then what was kept),
// with whether their reader takes them.
// sizeHint: about the size the text will have (the file's last), so that
// it is made without copying itself as it grows.
QxXmlText qxPortfoliosText(const std::vector<const QxPortfolio*>& portfolios,
                           const QxKeptElements& kept = QxKeptElements(), size_t sizeHint = 0);
QxXmlText qxWatchlistsText(const std::vector<const QxWatchlist*>& watchlists,
                           const QxKeptElements& kept = QxKeptElements(), size_t sizeHint = 0);

using QxListWrite = QxOwnedWrite;
// Writes text to path through a temporary file, unless the file there is
// no longer what state says this program last read or wrote (another
// program changed or made it since). On success state holds text.
[[nodiscard]] QxListWrite qxWriteListFile(const wxString& path, QxXmlText text, QxListFileState& state,
                                          wxString* why);
