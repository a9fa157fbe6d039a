#pragma once
// The user's portfolios and watchlists as the portfolio manager keeps them,
// decided without a window: each under a list id, CONSOLIDATED (id 0) made
// from the open lots of all the portfolios (its totals are their sums), and
// the two files. Every change goes through the
// commands below, which keep CONSOLIDATED in step and write the file they
// changed at once. Every write that fails is told to the user, with the
// file and the reason; the state stays here and the next change writes
// again. A file that another program changed since it was read here is
// never written over: the user is told, and the changes made here stay in
// memory until the user chooses to save them with the other program's
// file kept beside (saveKeepingOtherFiles).
//
// Securities are held by their keys: rebind() resolves every position and
// watch item again, from those keys, against another database.
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxObject.h"

#include <wx/string.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QxDatabase;
class QxSecurityResolver;
class QxXmlAppender;
class wxXmlNode;

class QxPortfolioBook {
public:
    using PortfolioMap = std::map<int, QxObjectSmartPtr<QxPortfolio>>;
    using WatchlistMap = std::map<int, QxObjectSmartPtr<QxWatchlist>>;
    static constexpr int kConsolidatedId = 0;
    static constexpr int kNoWatchlist = -1;

    // The two files of the user data folder, or the files at the paths given.
    QxPortfolioBook();
    QxPortfolioBook(const wxString& portfoliosPath, const wxString& watchlistsPath);
    ~QxPortfolioBook();
    QxPortfolioBook(const QxPortfolioBook&) = delete;
    QxPortfolioBook& operator=(const QxPortfolioBook&) = delete;

    // Reads both files, securities resolved against database; what was held
    // before goes. Ids are given in file order, from 1.
    void load(QxDatabase* database);
    // Resolves every position and watch item again from its key against
    // database; what does not resolve there is kept, as when a file is read.
    void rebind(QxDatabase* database);
    // rebind() a little at a time, for a caller that keeps the windows
    // answering between the calls: about entries more positions and watch
    // items (the portfolios, then the watchlists; a list counts one at
    // least), each call one read of database. A watchlist of more than
    // piece items is done piece by piece. True once every list is done,
    // CONSOLIDATED then made anew. Nothing else may change the book until
    // then.
    bool rebindSome(QxDatabase* database, size_t entries, size_t piece = 1000);
    // rebindSome of entries at a time, again and again for about duration
    // with one read of database; true once every list is done. A book
    // read without a database (load(nullptr)) has read every entry
    // already: its securities are found in place.
    bool rebindFor(QxDatabase* database, std::chrono::milliseconds duration, size_t entries);
    // How much of the book rebindSome has done, from 0 to 1.
    double rebindProgress() const;

    // The listed portfolios (CONSOLIDATED not among them) and watchlists.
    const PortfolioMap& portfolios() const { return m_portfolios; }
    const WatchlistMap& watchlists() const { return m_watchlists; }
    // The ids of the listed portfolios ordered by name (wxString::Cmp),
    // those of one name by id, as orderPortfolioNames made them after a
    // load: a reader on another thread makes them, so that the window lists
    // the portfolios without sorting them itself. Empty after a load, and
    // once a portfolio was added, renamed or removed.
    void orderPortfolioNames();
    const std::vector<int>& portfoliosByName() const { return m_byName; }
    // By id, null when none; id 0 is CONSOLIDATED.
    QxPortfolio* portfolio(int id) const;
    QxWatchlist* watchlist(int id) const;
    const QxPortfolio& consolidated() const { return *m_consolidated; }

    // ---- commands; each returns whether it changed anything
    // A new empty portfolio or watchlist named "Portfolio1", "Portfolio2",
    // ... (the first free name); its id.
    int addPortfolio();
    int addWatchlist();
    // The name is taken as names are (qxNameAsTaken: no blanks around it,
    // one for a run inside).
    // Refused (false) for CONSOLIDATED, for a blank name and for a name
    // reading like another portfolio's (watchlist's), regardless of case.
    // The name it has already is no change: true, and nothing is written.
    bool renamePortfolio(int id, const wxString& name);
    bool renameWatchlist(int id, const wxString& name);
    bool removePortfolio(int id);
    bool removeWatchlist(int id);
    // Adds to the position of the security in a portfolio (not CONSOLIDATED);
    // refused for a transaction that is not valid (QxTransaction::isValid).
    bool addTransaction(int id, QxSecurity* security, const QxTransaction& transaction);
    // Removes the transaction at index of the position of key.
    bool removeTransaction(int id, const std::string& key, size_t index);
    // Sets (or replaces) the security's item of a watchlist.
    bool setWatchItem(int id, const QxWatchItem& item);
    bool removeWatchItem(int id, const std::string& key);

    // Writes the file now; false when it could not be written (the user
    // has been told). The commands call these themselves.
    [[nodiscard]] bool savePortfolios();
    [[nodiscard]] bool saveWatchlists();
    // Whether the file holds every change made here.
    bool portfoliosSaved() const { return m_portfolioWrites.saved(); }
    bool watchlistsSaved() const { return m_watchlistWrites.saved(); }
    // Tries once more the writes that failed (not those refused because
    // another program changed the file); for the last moment of the window.
    void retryFailedWrites();
    // What of the changes made here is not in the files, a line a file
    // with why; empty when everything is saved.
    wxString unsavedText() const;
    // Whether a file holds no changes made here because another program
    // changed it since it was read here.
    bool changedElsewhere() const;
    // Those files.
    std::vector<wxString> filesChangedElsewhere() const;
    // Saves what is not saved: a file another program changed is first
    // renamed to "<name>.other-<date>" beside it, so that both are kept
    // (keptAs gets the new names). False when something is still not saved
    // (that has been told).
    [[nodiscard]] bool saveKeepingOtherFiles(std::vector<wxString>* keptAs);

private:
    // How the last write of one file went, and why it failed.
    struct Writes {
        QxListWrite last = QxListWrite::eWritten;
        wxString why;
        bool saved() const { return last == QxListWrite::eWritten; }
    };
    [[nodiscard]] bool write(const wxString& path, QxXmlText text, QxListFileState& state, Writes& writes,
               const wxString& what);

    // Makes CONSOLIDATED's position of key (or all of them) anew.
    void consolidate(const std::string& key);
    void consolidateAll();

    wxString m_portfoliosPath;
    wxString m_watchlistsPath;
    PortfolioMap m_portfolios;
    WatchlistMap m_watchlists;
    std::vector<int> m_byName;
    QxObjectSmartPtr<QxPortfolio> m_consolidated;
    // What the files hold that is no named list: written back as it was.
    QxKeptElements m_keptPortfolios;
    QxKeptElements m_keptWatchlists;
    // A watchlist rebindSome does piece by piece: what is left of its
    // element, the items found so far, the entries that found no security
    // (as they came), and how many entries it had.
    struct Pieces {
        int id = 0;
        std::unique_ptr<wxXmlNode> left;
        QxObjectSmartPtr<QxWatchlist> found;
        std::unique_ptr<wxXmlNode> unresolved;
        std::unique_ptr<QxXmlAppender> aside; // appends to unresolved
        size_t entries = 0;
        size_t done = 0;
    };
    bool rebindSome(QxSecurityResolver& resolver, size_t entries, size_t piece);
    bool rebindWatchlistPiece(int id, QxSecurityResolver& resolver, size_t& budget, size_t piece);
    // The last ids rebindSome has done, how many lists that is, and the
    // watchlist it does piece by piece.
    int m_reboundPortfolio = 0;
    int m_reboundWatchlist = 0;
    size_t m_rebound = 0;
    std::unique_ptr<Pieces> m_pieces;
    int m_nextPortfolioId = 0;
    int m_nextWatchlistId = 0;
    QxListFileState m_portfolioFile;
    QxListFileState m_watchlistFile;
    Writes m_portfolioWrites;
    Writes m_watchlistWrites;
};
