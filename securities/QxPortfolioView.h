#pragma once
// The portfolio manager's panel. Its book holds the portfolios and
// watchlists with CONSOLIDATED; the panel lists them on the left
// (CONSOLIDATED always last) and shows one details tree at a time on the
// right: a tree per portfolio or watchlist, made on first show and kept.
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
#include "core/QxIdleTaskQueue.h"
#include "core/QxUserNotice.h"
#include "chartview/QxCursorMgrMixin.h"
#include "core/portfolio/QxPortfolioBook.h"
#include "core/portfolio/QxPortfolioPriceFeed.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "securities/FBPortfolioMgrPanel.h"
#include "securities/QxPortfolioAlerts.h"
#include "securities/QxPortfolioRows.h"
#include "securities/QxProviderImages.h"
#include "trading/QxAlertMgrFrame.h"

#include <wx/imaglist.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

    const QxPortfolioBook& book() const { return m_book; }
    QxPortfolioBook& book() { return m_book; }
    QxPortfolio* portfolio(int id) const { return m_book.portfolio(id); }
    QxWatchlist* watchlist(int id) const { return m_book.watchlist(id); }
    int currentPortfolioId() const { return m_currentPortfolio; }
    int currentWatchlistId() const { return m_currentWatchlist; }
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
    long portfolioRow(int id) const;
    long watchlistRow(int id) const;
    int portfolioIdAt(long row) const;
    int watchlistIdAt(long row) const;
    // Recomputes the Investment, Value and %Gain of a portfolio list row.
    void updatePortfolioRow(long row);
    // Sorts the portfolio list by its sort column ("CONSOLIDATED" last), or
    // the watchlist list by its own.
    void sortPortfolioList();
    void sortWatchlistList();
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
    // The gap between the left column and the details area, in panel
    // coordinates.
    wxRect sashRect() const;
    // Draws the sash into the gap: a line with a grip of dots.
    void paintSash(wxDC& dc) const;
    bool sashDragging() const { return m_sashDragging; }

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
    wxString portfolioText(long row, long column) const;
    wxString watchlistText(long row, long column) const;
    void onMouseLeave(wxMouseEvent& event) override;
    void onLeftDown(wxMouseEvent& event) override;
    void onLeftUp(wxMouseEvent& event) override;
    void onMouseMotion(wxMouseEvent& event) override;
    void onPortfolioKillFocus(wxFocusEvent& event) override;
    void onPortfolioColClick(wxListEvent& event) override;
    void onPortfolioDeselected(wxListEvent& event) override;
    void onPortfolioSelected(wxListEvent& event) override;
    void onPortfolioSetFocus(wxFocusEvent& event) override;
    void onPortfolioListSize(wxSizeEvent& event) override;
    void onWatchlistKillFocus(wxFocusEvent& event) override;
    void onWatchlistColClick(wxListEvent& event) override;
    void onWatchlistDeselected(wxListEvent& event) override;
    void onWatchlistSelected(wxListEvent& event) override;
    void onWatchlistSetFocus(wxFocusEvent& event) override;
    void onWatchlistListSize(wxSizeEvent& event) override;
    void onAlertListSize(wxSizeEvent& event) override;
    void onAddPortfolio(wxCommandEvent&) override { addPortfolio(); }
    void onRemovePortfolio(wxCommandEvent&) override { removePortfolio(); }
    void onRemovePortfolioUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_REMOVE_PORTFOLIO)); }
    void onRenamePortfolio(wxCommandEvent&) override { renamePortfolio(); }
    void onRenamePortfolioUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_RENAME_PORTFOLIO)); }
    void onPortfolioBeginLabelEdit(wxListEvent& event) override;
    void onPortfolioEndLabelEdit(wxListEvent& event) override;
    void onAddWatchlist(wxCommandEvent&) override { addWatchlist(); }
    void onRemoveWatchlist(wxCommandEvent&) override { removeWatchlist(); }
    void onRemoveWatchlistUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_REMOVE_WATCHLIST)); }
    void onRenameWatchlist(wxCommandEvent&) override { renameWatchlist(); }
    void onRenameWatchlistUpdate(wxUpdateUIEvent& event) override { event.Enable(toolEnabled(ID_RENAME_WATCHLIST)); }
    void onWatchlistEndLabelEdit(wxListEvent& event) override;
    // Says why the row of list keeps its name rather than take name.
    // A new row's notices wait for its name editor (see m_namingHold).
    void holdNoticesWhileNaming();
    void noticesAfterNaming();
    void tellRenameRefused(wxListCtrl* list, long row, const wxString& name);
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
    struct ListSort {
        int column = 0;
        bool ascending = true;
    };

    void loadLists();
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
    // Shows the row of the current id of one list, or of both, as chosen,
    // and no other.
    void showChosen(wxListCtrl* list);
    void showChosen();
    void onListFocus(bool gained, bool watchList);
    // Gives a list the focus and shows its current portfolio (watchlist).
    void activateList(bool watchMode);
    void setDetailsMode(bool watchMode);
    void moveSash(int x);
    void fitLeftColumn();
    // Posts one eKeepReadable call.
    void keepReadable();
    // Posts one eFill call.
    void keepFilling();
    // Computes waiting list values for ms (and at least minRows of them);
    // whether some still wait.
    bool fillPortfolioValues(int ms, size_t minRows);
    void computePortfolioValues(int id);
    // A size change of a control asks for its columns to be fitted, once
    // for each width.
    void sized(wxWindow* control);
    // Rows of the lists after a change of their order or number.
    void relist(QxVirtualListCtrl* list, const std::vector<int>& order, std::unordered_map<int, long>& rowOf);
    void relistPortfolios();
    void relistWatchlists();
    void measurePortfolioName(int id);
    void measureWatchlistName(int id);
    // The painted look of a list's chosen row while neither list has the focus.
    wxItemAttr* chosenAttr(const wxListCtrl* list, long row) const;
    // The position and transaction index of the selected lot row of the
    // shown portfolio tree; null when no lot row is selected.
    const QxPosition* selectedLot(size_t* index) const;
    // Destroys the tree of a removed portfolio or watchlist.
    void dropTree(TreeMap& trees, QxDetailsTree*& shown, int id);

    QxPortfolioBook m_book;
    int m_currentPortfolio = kConsolidatedId;
    int m_currentWatchlist = QxPortfolioBook::kNoWatchlist;
    TreeMap m_portfolioTrees;
    TreeMap m_watchlistTrees;
    QxPortfolioPriceFeed m_prices{[this](const std::string& key) { pricesChanged(key); }};
    QxDetailsTree* m_shownPortfolioTree = nullptr;
    QxDetailsTree* m_shownWatchlistTree = nullptr;
    // The lists' rows: ids top to bottom (CONSOLIDATED last), the row of
    // each id, and the portfolios' Investment, Value and %Gain (UTF-8).
    std::vector<int> m_portfolioOrder;
    std::unordered_map<int, long> m_portfolioRowOf;
    std::vector<int> m_watchlistOrder;
    std::unordered_map<int, long> m_watchlistRowOf;
    std::unordered_map<int, std::array<std::string, 3>> m_portfolioValues;
    // Portfolio rows whose values wait, in the order they are computed.
    std::deque<int> m_pendingValues;
    std::unordered_set<int> m_valuesPending;
    QxTextWidths m_portfolioWidths;
    QxTextWidths m_watchlistWidths;
    QxColumnNeeds m_portfolioNeeds;
    QxColumnNeeds m_watchlistNeeds;
    wxItemAttr m_chosenAttr;
    // The width each control's columns were last fitted to.
    std::map<const wxWindow*, int> m_fittedWidths;
    bool m_fillPosted = false;
    bool m_watchMode = false;
    // Whether one of the lists has the focus.
    bool m_listFocused = false;
    ListSort m_portfolioSort;
    ListSort m_watchlistSort;
    bool m_sashDragging = false;
    std::unique_ptr<QxPortfolioDetailsItemComparator> m_portfolioComparator;
    std::unique_ptr<QxWatchlistDetailsItemComparator> m_watchlistComparator;
    wxImageList m_images{16, 16, true};
    QxProviderImages m_providerImages;
    std::unique_ptr<QxPortfolioAlerts> m_alerts;
    // Set while the view itself changes the lists' selections.
    bool m_choosing = false;
    bool m_fitting = false;
    bool m_readablePosted = false;
    // Whether the user has moved the sash: the left column keeps that width.
    bool m_sashMoved = false;
    bool m_sortingTrees = false;
    // What adding a portfolio or a watchlist tells (a write that failed)
    // waits until its name editor is done.
    std::unique_ptr<QxUserNoticeHold> m_namingHold;
};
