#pragma once
// The portfolio manager's panel. Its book holds the portfolios and
// watchlists with CONSOLIDATED; the panel lists them on the left
// (CONSOLIDATED always last) and shows one details tree at a time on the
// right: a tree per portfolio or watchlist, made on first show and kept.
// Each list is a QxBookListPane, which tells the view what the user chose;
// the user moves the boundary between the two sides with a QxSizerSash.
// Values follow price downloads through the view's price feed; the alert
// panel below the tree lists the chosen security's
// alert settings.
//
// The toolbars' commands change the book by list id; refreshPosition() or
// refreshWatchItem() then puts the change on screen and
// updatePortfolioRow() recomputes a list row. Tree rows name their
// position or watch item by its security key.
//
// However many portfolios, positions or watch items there are, the panel
// opens at once: the lists and trees are virtual, rows are made with their
// names, and their values are computed a few hundred at a time from idle
// time (the first ones at once), each text measured once for its column.
// Large files are read behind the open window: a worker thread reads them
// without a database, then their securities are found a few lists at a
// time from a timer; the window answers meanwhile, its commands wait, and
// loadingText() says how far the read is once it has taken half a second.
#include "core/QxIdleTaskQueue.h"
#include "core/QxUserNotice.h"
#include "chartview/QxCursorMgrMixin.h"
#include "core/portfolio/QxPortfolioBook.h"
#include "core/portfolio/QxPortfolioPriceFeed.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "securities/FBPortfolioMgrPanel.h"
#include "securities/QxBookListPane.h"
#include "securities/QxPortfolioAlerts.h"
#include "securities/QxPortfolioRows.h"
#include "securities/QxProviderImages.h"
#include "trading/QxAlertMgrFrame.h"
#include "ui/QxColumnFit.h"
#include "ui/QxSizerSash.h"

#include <wx/imaglist.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QxPortfolioView : public FBPortfolioMgrPanel,
                        public QxCursorMgrMixin<QxPortfolioView>,
                        public QxIdleEventHandler {
public:
    using TreeMap = std::map<int, QxDetailsTree*>;

    enum IdleCall {
        eFitColumns = 0,
        eKeepPortfolioSelection = 1,
        eKeepWatchlistSelection = 2,
        eEditPortfolioLabel = 3,
        eEditWatchlistLabel = 4,
        // Widens the columns whose texts no longer fit (new values or
        // names), leaving the others as they are.
        eKeepReadable = 5,
        // Computes the values of rows that wait for them, a chunk a call.
        eFill = 6,
    };
    static constexpr int kConsolidatedId = QxPortfolioBook::kConsolidatedId;

    explicit QxPortfolioView(wxWindow* parent);
    ~QxPortfolioView() override;

    const QxPortfolioBook& book() const { return *m_book; }
    QxPortfolioBook& book() { return *m_book; }
    QxPortfolio* portfolio(int id) const { return m_book->portfolio(id); }
    QxWatchlist* watchlist(int id) const { return m_book->watchlist(id); }

    // Whether the files are still being read (the book is empty until then).
    bool loading() const { return m_loadStage != LoadStage::eLoaded; }
    // Whether the worker of a background read has read the files (the
    // window then finds their securities and lists them).
    bool readDone() const { return m_loadStage != LoadStage::eReading || m_readDone; }
    // What the window says of a read that has taken half a second or more,
    // or empty; the listener hears of each change of it.
    wxString loadingText() const { return m_loadingText; }
    void setLoadingListener(std::function<void()> listener) { m_loadingListener = std::move(listener); }
    // Files of at least this many bytes together are read behind the open
    // window (tests set a small size).
    static void setBackgroundReadFrom(unsigned long long bytes) { s_backgroundReadFrom = bytes; }
    // Called on the worker thread before it reads (tests hold the read there).
    static void setBeforeBackgroundRead(std::function<void()> hook) { s_beforeBackgroundRead = std::move(hook); }
    int currentPortfolioId() const { return m_portfolios->current(); }
    int currentWatchlistId() const { return m_watchlists->current(); }
    bool watchlistMode() const { return m_watchMode; }

    QxVirtualListCtrl* portfolioList() const { return m_portfolioList; }
    QxVirtualListCtrl* watchlistList() const { return m_watchlistList; }
    wxToolBar* detailsToolBar() const { return m_detailsTools; }
    wxToolBar* portfolioToolBar() const { return m_portfolioTools; }
    wxToolBar* watchlistToolBar() const { return m_watchlistTools; }
    wxToolBar* alertToolBar() const { return m_alertTools; }
    wxListCtrl* alertList() const { return m_alertList; }
    wxStaticText* alertsLabel() const { return m_alertsLabel; }
    QxPortfolioAlerts& alerts() { return *m_alerts; }
    QxBookListPane& portfolioPane() { return *m_portfolios; }
    QxBookListPane& watchlistPane() { return *m_watchlists; }

    // The tree of a portfolio or watchlist, made (and filled) when absent.
    QxDetailsTree* portfolioTree(int id);
    QxDetailsTree* watchlistTree(int id);
    // The tree of that id if it was made, else null.
    QxDetailsTree* existingPortfolioTree(int id) const;
    QxDetailsTree* existingWatchlistTree(int id) const;
    // The tree the details area holds.
    QxDetailsTree* shownTree() const;
    // Sorts a tree by a column as a click on its header does.
    static void sortTree(QxDetailsTree* tree, unsigned column, bool ascending);
    // Puts the tree into the details area (sorted as the tree of its kind
    // shown before it).
    void showDetailsTree(QxDetailsTree* tree, bool watchMode);

    // Shows the portfolio or watchlist of an id and makes it current.
    void showPortfolio(int id);
    void showWatchlist(int id);

    // The list row of an id, -1 when none; the id of a row, -1 when none.
    long portfolioRow(int id) const { return m_portfolios->rowOf(id); }
    long watchlistRow(int id) const { return m_watchlists->rowOf(id); }
    int portfolioIdAt(long row) const { return m_portfolios->idAt(row); }
    int watchlistIdAt(long row) const { return m_watchlists->idAt(row); }
    // Recomputes the Investment, Value and %Gain of a portfolio list row.
    void updatePortfolioRow(long row) { m_portfolios->updateValues(portfolioIdAt(row)); }
    // Sorts the portfolio list by its sort column ("CONSOLIDATED" last), or
    // the watchlist list by its own.
    void sortPortfolioList() { m_portfolios->sort(); }
    void sortWatchlistList() { m_watchlists->sort(); }
    // Remakes the row of the position of key of a portfolio in its tree with
    // a child row per transaction: every one that was entered, sales and
    // closed lots too; CONSOLIDATED's row (none when nothing is open) has
    // one per open lot.
    void refreshPosition(int portfolioId, const std::string& key);
    void refreshWatchItem(int watchlistId, const std::string& key);
    void fillPortfolioTree(int portfolioId);
    void fillWatchlistTree(int watchlistId);
    // Computes every value that still waits (the lists' and the trees').
    void fillAll();
    // Whether values wait to be computed.
    bool filling() const;
    // The security of the selected row of the shown tree, or null.
    QxSecurity* selectedSecurity() const;
    // Opens a daily candle chart of the selected security.
    void openChartOfSelection();

    // The closes of the securities the rows show; new prices of one of them
    // refresh its rows.
    QxPortfolioPriceFeed& prices() { return m_prices; }

    // Column fitting of both lists and both shown trees: every column gets
    // what its header and texts need, and the width left over is shared out.
    // With onlyWhenCut, only controls with a column narrower than it needs
    // are fitted again.
    void fitColumns(bool onlyWhenCut = false);
    // What the left column needs for its tools and the portfolio list's
    // columns; it has that width until the user moves the sash.
    int leftColumnWidth() const;
    // The size at which every tool and every header and text of the lists
    // and of the shown portfolio tree shows whole.
    wxSize fittingSize() const;
    // The least size at which every tool, list and tree has its own least
    // size: the window is never made smaller.
    wxSize leastSize() const;
    // The gap between the left column and the details area, in panel
    // coordinates.
    wxRect sashRect() const { return m_sash->rect(); }
    bool sashDragging() const { return m_sash->dragging(); }

    void onIdle(unsigned delayMs, long arg) override;
    void destroyCallData(long) override {}

    // ---- the commands of the toolbars, as the tools run them
    void addPortfolio();
    // The selected portfolio goes, and with it its transactions from
    // CONSOLIDATED; the next row becomes current.
    void removePortfolio();
    void renamePortfolio();
    void addWatchlist();
    void removeWatchlist();
    void renameWatchlist();
    // Asks for a transaction (a watch item in watchlist mode) and adds it.
    void addTransactionOrItem();
    // Adds a transaction to the current portfolio (and so to CONSOLIDATED).
    void addTransaction(QxSecurity* security, const QxTransaction& transaction);
    // Sets the current watchlist's item of the security.
    void setWatchItem(QxSecurity* security, int64_t time, double price);
    // Removes the selected transaction (any of them: lots are matched
    // again), or the selected watch item.
    void removeTransactionOrItem();
    // Whether a tool's command has something to act on now.
    bool toolEnabled(int toolId) const;

protected:
    // The lists' own events are their panes', the panel's mouse events its
    // sash's.
    void onAlertListSize(wxSizeEvent& event) override;
    void onAddPortfolio(wxCommandEvent&) override { addPortfolio(); }
    void onRemovePortfolio(wxCommandEvent&) override { removePortfolio(); }
    void onRemovePortfolioUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_REMOVE_PORTFOLIO)); }
    void onRenamePortfolio(wxCommandEvent&) override { renamePortfolio(); }
    void onRenamePortfolioUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_RENAME_PORTFOLIO)); }
    void onAddWatchlist(wxCommandEvent&) override { addWatchlist(); }
    void onRemoveWatchlist(wxCommandEvent&) override { removeWatchlist(); }
    void onRemoveWatchlistUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_REMOVE_WATCHLIST)); }
    void onRenameWatchlist(wxCommandEvent&) override { renameWatchlist(); }
    void onRenameWatchlistUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_RENAME_WATCHLIST)); }
    void onAddTransaction(wxCommandEvent&) override { addTransactionOrItem(); }
    void onAddTransactionUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_ADD_TRANSACTION)); }
    void onRemoveTransaction(wxCommandEvent&) override { removeTransactionOrItem(); }
    void onRemoveTransactionUpdate(wxUpdateUIEvent& event) override
    {
        event.Enable(toolEnabled(ID_REMOVE_TRANSACTION));
    }
    void onSetNewAlert(wxCommandEvent&) override { QxPortfolioAlerts::setNewAlert(this, selectedSecurity()); }
    void onSetNewAlertUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_SET_NEW_ALERT)); }
    void onManageAlerts(wxCommandEvent&) override { QxAlertMgrFrame::showFrame(); }
    void onQuickAlertMenu(wxCommandEvent&) override { m_alerts->popUpQuickMenu(this, selectedSecurity()); }
    void onRemoveAlertSetting(wxCommandEvent&) override { m_alerts->removeSelected(); }
    void onRemoveAlertSettingUpdate(wxUpdateUIEvent& event) override
    {
        event.Enable(toolEnabled(ID_REMOVE_ALERT_SETTING));
    }

private:
    enum class LoadStage { eLoaded, eReading, eResolving, eListing };

    QxBookListPane::Listener listListener(bool watchList);
    // Reads the files now when they are small, else starts the background read.
    void startLoading();
    void onLoadTimer(wxTimerEvent& event);
    // Lists what the book holds once it is read.
    void loadLists();
    void setLoadingText(const wxString& text);
    QxDetailsTree* makeTree(bool watchTree, int id);
    void onTreeSorted(wxCommandEvent& event);
    void onTreeActivated(wxListEvent& event);
    void onTreeSize(wxSizeEvent& event);
    void onTreeSelectionChanged(wxCommandEvent& event);
    // The portfolio (watchlist) id a tree shows; -1 when it is none of them.
    int portfolioIdOf(const QxDetailsTree* tree) const;
    int watchlistIdOf(const QxDetailsTree* tree) const;
    // The position of a position or lot row, the item of a watch row, or null.
    const QxPosition* positionOf(const QxDetailsTree* tree, QxDetailsItem row) const;
    const QxWatchItem* watchItemOf(const QxDetailsTree* tree, QxDetailsItem row) const;
    // Whether a portfolio's tree shows the position at all.
    bool showsPosition(int portfolioId, const QxPosition& position) const;
    // Makes a position row's lot rows and values anew.
    void fillPosition(QxDetailsTree& tree, int portfolioId, QxDetailsItem row);
    void updatePositionValues(QxDetailsTree* tree, QxDetailsItem row);
    void updateWatchValues(QxDetailsTree* tree, QxDetailsItem row);
    // Refreshes every row of a security whose prices changed, and the totals
    // of the portfolios that hold it.
    void pricesChanged(const std::string& key);
    int rowImage(QxSecurity* security) const;
    // Shows the row of the current id of both lists as chosen, and no other.
    void showChosen();
    void onListFocus(bool gained, bool watchList);
    // Gives a list the focus and shows its current portfolio (watchlist).
    void activateList(bool watchMode);
    void setDetailsMode(bool watchMode);
    void fitLeftColumn();
    // Posts one eKeepReadable call.
    void keepReadable();
    // Posts one eFill call.
    void keepFilling();
    // The position and transaction index of the selected lot row of the
    // shown portfolio tree; null when no lot row is selected.
    const QxPosition* selectedLot(size_t* index) const;
    // Destroys the tree of a removed portfolio or watchlist.
    void dropTree(TreeMap& trees, QxDetailsTree*& shown, int id);

    std::unique_ptr<QxPortfolioBook> m_book;
    // The background read: the book the worker reads, what it would have
    // told the user, and whether it is done.
    LoadStage m_loadStage = LoadStage::eLoaded;
    std::unique_ptr<QxPortfolioBook> m_readBook;
    std::vector<wxString> m_readNotices;
    std::atomic<bool> m_readDone{false};
    std::thread m_reader;
    wxTimer m_loadTimer;
    std::chrono::steady_clock::time_point m_loadStart;
    wxString m_loadingText;
    std::function<void()> m_loadingListener;
    static inline unsigned long long s_backgroundReadFrom = 512 * 1024;
    static inline std::function<void()> s_beforeBackgroundRead;
    TreeMap m_portfolioTrees;
    TreeMap m_watchlistTrees;
    QxPortfolioPriceFeed m_prices{[this](const std::string& key) { pricesChanged(key); }};
    QxDetailsTree* m_shownPortfolioTree = nullptr;
    QxDetailsTree* m_shownWatchlistTree = nullptr;
    std::unique_ptr<QxBookListPane> m_portfolios;
    std::unique_ptr<QxBookListPane> m_watchlists;
    std::unique_ptr<QxSizerSash> m_sash;
    QxColumnFitter m_fitter{[this] { QxIdleTaskQueue::instance()->post(this, 0, eFitColumns); }};
    bool m_fillPosted = false;
    bool m_watchMode = false;
    // Whether one of the lists has the focus.
    bool m_listFocused = false;
    std::unique_ptr<QxPortfolioDetailsItemComparator> m_portfolioComparator;
    std::unique_ptr<QxWatchlistDetailsItemComparator> m_watchlistComparator;
    wxImageList m_images{16, 16, true};
    QxProviderImages m_providerImages;
    std::unique_ptr<QxPortfolioAlerts> m_alerts;
    bool m_readablePosted = false;
    bool m_sortingTrees = false;
};
