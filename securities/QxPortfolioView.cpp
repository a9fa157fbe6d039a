/*
 * Builds the portfolio manager's main panel: a portfolio list and a watchlist list over one
 * QxPortfolioBook, a details tree for each portfolio or watchlist, and the alert panel that
 * follows the selected row. Each tree is made the first time it is shown and kept in an id-keyed
 * map. Small files are read at once; larger ones are read by a worker thread into a separate book,
 * which a timer swaps in, rebinds to the database a chunk at a time and then lists. Row values are
 * computed a chunk at a time through idle tasks posted to onIdle, which also fits columns and
 * restores selections. Commands return early while loading; an edit goes to the book first, then
 * to the rows and totals of its portfolio and of CONSOLIDATED.
 */
#include "securities/QxPortfolioView.h"

#include "core/QxCurrentDatabase.h"
#include "app/QxGlobalVars.h"
#include "chartview/QxChartView.h"
#include "core/QxDatabase.h"
#include "core/QxTime.h"
#include "securities/QxTransactionDlg.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

// Titles of a new tree's columns, used only while no tree of its kind is shown to copy from;
// makeTree left-aligns the first and right-aligns the rest.
const char* const kPortfolioColumns[] = {"Name", "Last", "Change", "%Change", "Buy Price",
                                         "Quantity", "Investment", "Value", "Gain", "%Gain"};
const char* const kWatchlistColumns[] = {"Name", "Last", "Change", "%Change", "Watch Start",
                                         "Start Price", "Gain", "%Gain"};

// Asked before a transaction goes: it is named as its lot row shows it,
// with the sales its going leaves standing short, which nobody may expect.
wxString removeTransactionQuestion(const QxPosition& position, size_t index)
{
    // index must lie within the position's transactions; removeTransactionOrItem takes it from
    // selectedLot, which checks that bound.
    const QxTransaction& t = position.transactions()[index];
    const QxSecurity* security = position.security();
    // Without a security, the position's key stands in for its name.
    const wxString name = wxString::FromUTF8(security ? security->name() : position.key().c_str());
    // The sign of the quantity chooses buy or sell, and the quantity is shown without its sign, so
    // a quantity of -10 reads as a sale of 10.
    wxString question =
        wxString::Format(t.quantity > 0 ? _("Remove the transaction of %s: buy %s %s at %s?")
                                        : _("Remove the transaction of %s: sell %s %s at %s?"),
                         formatTimestamp(t.time, "%x"), qxFixedText(std::fabs(t.quantity), 4), name,
                         qxFixedText(t.price, 4));
    // At most five sales are named one by one; with 8 left short, five lines are written and then
    // "3 more sales".
    constexpr size_t kSalesNamed = 5;
    const std::vector<QxPosition::ShortLeft> left = position.salesLeftShortWithout(index);
    for (size_t k = 0; k < left.size() && k < kSalesNamed; ++k) {
        const QxTransaction& sale = position.transactions()[left[k].sale];
        const wxString sold = qxFixedText(-sale.quantity, 4);
        const wxString price = qxFixedText(sale.price, 4);
        const wxString date = formatTimestamp(sale.time, "%x");
        question += "\n";
        // Sale quantities are negative: a sale of -10 with 10 left short sums to zero and goes
        // short as a whole; with 4 left short the partial wording names the 4.
        if (QxPosition::isZero(left[k].quantity + sale.quantity))
            question += wxString::Format(_("The sale of %s at %s on %s then stands as a short position."), sold,
                                         price, date);
        else
            question += wxString::Format(_("Of the sale of %s at %s on %s, %s then stand as a short position."),
                                         sold, price, date, qxFixedText(left[k].quantity, 4));
    }
    if (left.size() > kSalesNamed)
        question += "\n" + wxString::Format(_("%zu more sales then stand as short positions."),
                                             left.size() - kSalesNamed);
    return question + "\n" + _("This cannot be undone.");
}

// Asked before a watch item goes: named with its start as its row shows it.
wxString removeWatchItemQuestion(const QxWatchItem& item)
{
    // A watch item without a security is named with an empty name.
    const wxString name = wxString::FromUTF8(item.security ? item.security->name() : "");
    const wxString since = formatTimestamp(item.time, "%x");
    // Only a start price above zero counts as one; zero or less takes the wording without a start
    // price.
    const wxString question =
        item.price > 0
            ? wxString::Format(_("Remove the watch item of %s: watched since %s, start price %s?"), name, since,
                               qxFixedText(item.price, 4))
            : wxString::Format(_("Remove the watch item of %s: watched since %s, without a start price?"), name,
                               since);
    return question + "\n" + _("This cannot be undone.");
}

// Values computed at once when a list or tree is filled, and then a chunk
// of this many milliseconds of idle time after another.
constexpr size_t kRowsAtOnce = 300;
// Idle time given to each chunk of values; onIdle passes it to fillSome and fillValues.
constexpr int kChunkMs = 30;
// A background read: how often the window looks whether the worker is done,
// then how often it finds the securities of kEntriesAtOnce entries for up to
// kChunkMs; after kQuietMs it says how far it is.
constexpr int kReadPollMs = 10;
// The resolving stage polls this often, each tick rebinding up to kEntriesAtOnce entries within
// kChunkMs.
constexpr int kResolvePollMs = 10;
constexpr size_t kEntriesAtOnce = 500;
constexpr int kQuietMs = 500;

// A file whose size cannot be read (a missing one, for instance) counts as 0 bytes, so it never
// pushes the read into the background.
unsigned long long fileBytes(const wxString& path)
{
    const wxULongLong size = wxFileName::GetSize(path);
    return size == wxInvalidSize ? 0 : size.GetValue();
}

} // namespace

// The images are added before any list or tree uses them. The CONSOLIDATED tree is asked for
// before anything is read; portfolioTree makes it only when the book already holds that portfolio.
QxPortfolioView::QxPortfolioView(wxWindow* parent)
    : FBPortfolioMgrPanel(parent), QxCursorMgrMixin<QxPortfolioView>(this),
      m_book(std::make_unique<QxPortfolioBook>()), m_portfolioComparator(new QxPortfolioDetailsItemComparator),
      m_watchlistComparator(new QxWatchlistDetailsItemComparator)
{
    m_providerImages.addTo(m_images);
    m_portfolios = std::make_unique<QxBookListPane>(QxBookListPane::Kind::Portfolios, m_portfolioList, *m_book,
                                                    listListener(false));
    m_watchlists = std::make_unique<QxBookListPane>(QxBookListPane::Kind::Watchlists, m_watchlistList, *m_book,
                                                    listListener(true));
    m_alerts = std::make_unique<QxPortfolioAlerts>(m_alertList, m_alertsLabel, ID_SET_NEW_ALERT);
    showPortfolio(kConsolidatedId);

    // The sash shows the west-east sizing cursor through the view's cursor mixin, and asks whether
    // that cursor is the current one.
    m_sash = std::make_unique<QxSizerSash>(this, m_leftSizer, m_rightSizer,
                                           QxSizerSash::Cursor{[this] { setCursor(eCursorSizeWE); },
                                                               [this] { resetCursor(); },
                                                               [this] { return currentCursor() == eCursorSizeWE; }});

    // Adding waits for the book too.
    m_portfolioTools->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(toolEnabled(ID_ADD_PORTFOLIO)); },
        ID_ADD_PORTFOLIO);
    // The add-watchlist tool is enabled through toolEnabled as well, so it stays off while
    // loading() is true.
    m_watchlistTools->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(toolEnabled(ID_ADD_WATCHLIST)); },
        ID_ADD_WATCHLIST);

    // A small book is loaded and listed here; a large one is only started, so fitLeftColumn below
    // measures whatever has been listed by then.
    startLoading();
    fitLeftColumn();
    // Starts with the portfolio side: its current portfolio is shown and its list takes the focus.
    activateList(false);
}

// Both panes get the same kind of listener; watchList decides which list, which tree map and which
// idle task each callback reaches.
QxBookListPane::Listener QxPortfolioView::listListener(bool watchList)
{
    QxBookListPane::Listener listener;
    listener.chosen = [this, watchList](int id) {
        if (watchList)
            showWatchlist(id);
        else
            showPortfolio(id);
    };
    listener.focus = [this, watchList](bool gained) { onListFocus(gained, watchList); };
    // Restoring the selection is posted rather than done here, so keepSelection runs from onIdle
    // after the event that cleared it.
    listener.selectionLost = [this, watchList] {
        QxIdleTaskQueue::instance()->post(this, 0, watchList ? eKeepWatchlistSelection : eKeepPortfolioSelection);
    };
    listener.sized = [this, watchList] { m_fitter.sized(watchList ? m_watchlistList : m_portfolioList); };
    listener.textsChanged = [this] { keepReadable(); };
    // Only the portfolio list shows values: three texts per row, computed from the portfolio's
    // closes; an unknown id gives three empty texts.
    if (!watchList)
        listener.values = [this](int id) {
            const QxPortfolio* p = portfolio(id);
            return p ? qxPortfolioListTexts(*p, [this](QxSecurity* s) { return m_prices.closesOf(s); })
                     : std::array<wxString, 3>();
        };
    return listener;
}

// Tears down in an order: the reader thread is joined first, then objects that call back into this
// view go, then the trees.
QxPortfolioView::~QxPortfolioView()
{
    m_loadTimer.Stop();
    // A reader is still joinable only when the background read started and onLoadTimer has not
    // joined it yet.
    if (m_reader.joinable()) {
        // The read cannot be stopped halfway; what it found to tell (a
        // damaged file kept aside) is told all the same.
        m_reader.join();
        for (const wxString& text : m_readNotices)
            qxNotifyUser(text);
    }
    // The alert panel and the sash go first, and posted idle calls are withdrawn, so that nothing
    // runs on this view while it is half destroyed.
    m_alerts.reset();
    m_sash.reset();
    withdrawIdleCalls();
    // Every change was written when it was made; a write that failed (and
    // was told) gets a last chance.
    m_book->retryFailedWrites();

    // The trees call back into this object and use its comparators and
    // images: they go before the rest of it.
    m_detailsSizer->Clear(false);
    // Clear(false) above detached the trees without deleting them; each is deleted here exactly
    // once, and the maps are emptied.
    for (TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees}) {
        for (auto& entry : *trees)
            delete entry.second;
        trees->clear();
    }
}

// Accepts null, for a kind of tree that has not been shown yet.
void QxPortfolioView::sortTree(QxDetailsTree* tree, unsigned column, bool ascending)
{
    if (tree)
        tree->setSortColumn(column, ascending);
}

void QxPortfolioView::startLoading()
{
    // Below the threshold s_backgroundReadFrom (the two files' sizes added together), the book is
    // read on this thread against the current database and listed at once; two missing files
    // always take this path.
    if (fileBytes(qxPortfoliosFilePath()) + fileBytes(qxWatchlistsFilePath()) < s_backgroundReadFrom) {
        m_book->load(qxCurrentDatabase());
        loadLists();
        return;
    }
    // Read without a database, by a thread that touches nothing of the
    // window's; every security is kept by its key, and found later here.
    m_loadStage = LoadStage::eReading;
    m_loadStart = std::chrono::steady_clock::now();
    m_readBook = std::make_unique<QxPortfolioBook>();
    // The thread runs s_beforeBackgroundRead first when one is set. It then loads and orders the
    // names, stores the captured notices, and sets m_readDone last, because onLoadTimer takes the
    // notices only once it sees m_readDone.
    m_reader = std::thread([this, book = m_readBook.get(), before = s_beforeBackgroundRead] {
        QxUserNoticeCapture capture;
        if (before)
            before();
        book->load(nullptr);
        book->orderPortfolioNames();
        // Notices raised on the worker thread are collected and shown later from the timer or the
        // destructor, on the window's thread.
        m_readNotices = capture.take();
        m_readDone = true;
    });
    m_loadTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &QxPortfolioView::onLoadTimer, this, m_loadTimer.GetId());
    m_loadTimer.Start(kReadPollMs);
}

// One tick of the load timer. When the read is done, the thread is joined, the new book replaces
// m_book and the panes are pointed at it. Control falls through into the resolving stage in the
// same tick, so the first rebind chunk runs at once. When rebindFor reports it has finished,
// listing waits for the next tick, which stops the timer and lists the book.
void QxPortfolioView::onLoadTimer(wxTimerEvent&)
{
    if (m_loadStage == LoadStage::eReading && m_readDone) {
        m_reader.join();
        m_book = std::move(m_readBook);
        // Both panes held the empty book made in the constructor, so they must be pointed at the
        // new one before anything is listed.
        m_portfolios->setBook(*m_book);
        m_watchlists->setBook(*m_book);
        std::vector<wxString> notices;
        // The notices are swapped out before being shown, so m_readNotices is left empty for the
        // destructor.
        notices.swap(m_readNotices);
        for (const wxString& text : notices)
            qxNotifyUser(text);
        m_loadStage = LoadStage::eResolving;
        m_loadTimer.Start(kResolvePollMs);
    }
    if (m_loadStage == LoadStage::eListing) {
        m_loadTimer.Stop();
        m_loadStage = LoadStage::eLoaded;
        setLoadingText(wxString());
        loadLists();
        fitLeftColumn();
        return;
    }
    if (m_loadStage == LoadStage::eResolving) {
        // A few lists at a time, so that the window answers in between;
        // they are listed at the next look.
        if (m_book->rebindFor(qxCurrentDatabase(), std::chrono::milliseconds(kChunkMs), kEntriesAtOnce)) {
            m_loadStage = LoadStage::eListing;
            return;
        }
    }
    using namespace std::chrono;
    // No loading text during the first kQuietMs (500 ms), so a short read never flashes a status
    // line.
    if (duration_cast<milliseconds>(steady_clock::now() - m_loadStart).count() < kQuietMs)
        return;
    if (m_loadStage == LoadStage::eReading) {
        setLoadingText(_("Reading the portfolios and watchlists..."));
    } else {
        // rebindProgress is a fraction: 0.42 shows as 42%, cut toward zero by the cast.
        setLoadingText(wxString::Format(_("Reading the portfolios and watchlists: %d%%"),
                                        static_cast<int>(m_book->rebindProgress() * 100)));
    }
}

// The listener (the frame's status line) hears only real changes; an empty text ends the loading
// line.
void QxPortfolioView::setLoadingText(const wxString& text)
{
    if (text == m_loadingText)
        return;
    m_loadingText = text;
    if (m_loadingListener)
        m_loadingListener();
}

// Fills both lists and the CONSOLIDATED tree inside a Freeze. Only the first kRowsAtOnce portfolio
// values are computed here; keepFilling posts the rest to idle time.
void QxPortfolioView::loadLists()
{
    Freeze();
    // Rows come with their names; their values are computed a chunk at a
    // time, the first ones now.
    m_portfolios->listBook();
    // The CONSOLIDATED tree may have been made before the read finished; it is filled again now
    // that the book holds positions.
    if (!m_book->portfolios().empty())
        fillPortfolioTree(kConsolidatedId);
    m_watchlists->listBook();
    m_portfolios->fillValues(0, kRowsAtOnce);
    showChosen();
    Thaw();
    // Sorting comes after Thaw, with name ascending as the start order.
    sortTree(m_shownPortfolioTree, 0, true);
    keepFilling();
}

// ---- lookups

QxDetailsTree* QxPortfolioView::existingPortfolioTree(int id) const
{
    const auto it = m_portfolioTrees.find(id);
    return it == m_portfolioTrees.end() ? nullptr : it->second;
}

QxDetailsTree* QxPortfolioView::existingWatchlistTree(int id) const
{
    const auto it = m_watchlistTrees.find(id);
    return it == m_watchlistTrees.end() ? nullptr : it->second;
}

// A linear search of the map; -1 for a tree it does not hold, such as a watchlist tree.
int QxPortfolioView::portfolioIdOf(const QxDetailsTree* tree) const
{
    for (const auto& [id, t] : m_portfolioTrees)
        if (t == tree)
            return id;
    return -1;
}

int QxPortfolioView::watchlistIdOf(const QxDetailsTree* tree) const
{
    for (const auto& [id, t] : m_watchlistTrees)
        if (t == tree)
            return id;
    return -1;
}

QxDetailsTree* QxPortfolioView::shownTree() const
{
    return m_watchMode ? m_shownWatchlistTree : m_shownPortfolioTree;
}

int QxPortfolioView::rowImage(QxSecurity* security) const
{
    return m_providerImages.of(security);
}

// Null for an invalid row, for a tree that is not a portfolio's, or for a key the portfolio no
// longer has.
const QxPosition* QxPortfolioView::positionOf(const QxDetailsTree* tree, QxDetailsItem row) const
{
    const QxPortfolio* p = row.IsOk() ? portfolio(portfolioIdOf(tree)) : nullptr;
    if (!p)
        return nullptr;
    const auto it = p->positions().find(tree->keyOf(row));
    return it == p->positions().end() ? nullptr : &it->second;
}

const QxWatchItem* QxPortfolioView::watchItemOf(const QxDetailsTree* tree, QxDetailsItem row) const
{
    const QxWatchlist* w = row.IsOk() ? watchlist(watchlistIdOf(tree)) : nullptr;
    if (!w)
        return nullptr;
    const auto it = w->items().find(tree->keyOf(row));
    return it == w->items().end() ? nullptr : &it->second;
}

// ---- values

bool QxPortfolioView::filling() const
{
    // True while any list value or any tree row, in either map, is still pending; keepFilling
    // stops posting once this is false.
    if (m_portfolios->valuesPending())
        return true;
    for (const TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees})
        for (const auto& entry : *trees)
            if (entry.second->hasPending())
                return true;
    return false;
}

// Computes every pending value at once, without chunking: list values until fillValues reports
// none left, then every tree in both maps.
void QxPortfolioView::fillAll()
{
    while (m_portfolios->fillValues(INT_MAX, 0)) {
    }
    for (TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees})
        for (auto& entry : *trees)
            entry.second->fillAll();
}

// m_fillPosted keeps at most one eFill task waiting; onIdle clears it before it calls back here.
void QxPortfolioView::keepFilling()
{
    if (m_fillPosted || !filling())
        return;
    m_fillPosted = true;
    QxIdleTaskQueue::instance()->post(this, 0, eFill);
}

// Only a top row whose own texts are ready is updated. Column 0, the name, is left as it is, and
// each lot child gets its transaction's texts with its open quantity.
void QxPortfolioView::updatePositionValues(QxDetailsTree* tree, QxDetailsItem row)
{
    const QxPosition* found = positionOf(tree, row);
    if (!found || !tree->isTop(row) || tree->isPending(row))
        return;
    const QxPosition& position = *found;
    const QxCloses closes = m_prices.closesOf(position.security());
    const QxPositionTexts texts = qxPositionRowTexts(position, closes);
    for (unsigned column = 1; column < texts.size(); ++column)
        tree->setText(row, column, texts[column]);
    for (QxDetailsItem child = tree->firstChild(row); child.IsOk(); child = tree->nextSibling(child)) {
        const size_t lot = tree->lotOf(child);
        // A lot index past the end, for a transaction already removed, is skipped rather than
        // read.
        if (lot >= position.transactions().size())
            continue;
        const QxPositionTexts lotTexts =
            qxLotRowTexts(position.transactions()[lot], position.openQuantityOf(lot), closes);
        for (unsigned column = 1; column < lotTexts.size(); ++column)
            tree->setText(child, column, lotTexts[column]);
    }
    keepReadable();
}

// Pending rows are left for the filler. When qxWatchRowTexts gives nothing, the row keeps the
// texts it had.
void QxPortfolioView::updateWatchValues(QxDetailsTree* tree, QxDetailsItem row)
{
    const QxWatchItem* item = watchItemOf(tree, row);
    if (!item || tree->isPending(row))
        return;
    QxWatchTexts texts;
    if (!qxWatchRowTexts(*item, m_prices.closesOf(item->security.get()), texts))
        return;
    for (unsigned column = 1; column < texts.size(); ++column)
        tree->setText(row, column, texts[column]);
    keepReadable();
}

// ---- trees

QxDetailsTree* QxPortfolioView::makeTree(bool watchTree, int id)
{
    // Every tree of a kind shares one comparator, owned by this view, which is why the destructor
    // deletes the trees first.
    auto* tree = new QxDetailsTree(this, watchTree ? static_cast<const QxDetailsComparator*>(m_watchlistComparator.get())
                                                   : m_portfolioComparator.get());
    tree->SetMinSize(wxSize(40, 80)); // as the lists: the window's least size keeps room for a few rows
    tree->Hide();
    // A new tree copies the columns of the tree shown now, so widths the
    // user set carry over.
    QxDetailsTree* model = watchTree ? m_shownWatchlistTree : m_shownPortfolioTree;
    // Copying from the shown tree of the same kind carries over titles, widths and alignment the
    // user may have changed.
    if (model) {
        for (int i = 0; i < model->GetColumnCount(); ++i) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
            model->GetColumn(i, column);
            tree->AppendDetailsColumn(column.GetText(), column.GetWidth(), column.GetAlign());
        }
    } else {
        bool first = true;
        for (const char* title : watchTree ? std::vector<const char*>(std::begin(kWatchlistColumns),
                                                                        std::end(kWatchlistColumns))
                                           : std::vector<const char*>(std::begin(kPortfolioColumns),
                                                                        std::end(kPortfolioColumns))) {
            // Without a model, each column is sized to its translated title.
            tree->AppendDetailsColumn(wxGetTranslation(title), wxLIST_AUTOSIZE_USEHEADER,
                                      first ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
            first = false;
        }
    }
    tree->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    // The filler runs for each pending row. For a portfolio it also builds the lot children,
    // binding the portfolio id, since the comparator needs time keys.
    if (watchTree)
        tree->setFiller([this](QxDetailsTree& t, QxDetailsItem row) { updateWatchValues(&t, row); });
    else
        tree->setFiller([this, id](QxDetailsTree& t, QxDetailsItem row) { fillPosition(t, id, row); });
    // Sort, selection, activation and size events of every tree reach this view.
    tree->Bind(QX_EVT_DETAILS_SORTED, &QxPortfolioView::onTreeSorted, this);
    tree->Bind(QX_EVT_DETAILS_SELECTION, &QxPortfolioView::onTreeSelectionChanged, this);
    tree->Bind(wxEVT_LIST_ITEM_ACTIVATED, &QxPortfolioView::onTreeActivated, this);
    tree->Bind(wxEVT_SIZE, &QxPortfolioView::onTreeSize, this);
    return tree;
}

// Made and filled the first time it is asked for; null when the book has no portfolio with that
// id, so callers must check.
QxDetailsTree* QxPortfolioView::portfolioTree(int id)
{
    if (QxDetailsTree* tree = existingPortfolioTree(id))
        return tree;
    if (!portfolio(id))
        return nullptr;
    m_portfolioTrees[id] = makeTree(false, id);
    fillPortfolioTree(id);
    return m_portfolioTrees[id];
}

QxDetailsTree* QxPortfolioView::watchlistTree(int id)
{
    if (QxDetailsTree* tree = existingWatchlistTree(id))
        return tree;
    if (!watchlist(id))
        return nullptr;
    m_watchlistTrees[id] = makeTree(true, id);
    fillWatchlistTree(id);
    return m_watchlistTrees[id];
}

void QxPortfolioView::showDetailsTree(QxDetailsTree* tree, bool watchMode)
{
    // Nothing to do when the tree is already the sizer's only window.
    if (!tree || (m_detailsSizer->GetItemCount() == 1 && m_detailsSizer->GetItem(size_t(0))->GetWindow() == tree))
        return;
    Freeze();
    QxDetailsTree* before = watchMode ? m_shownWatchlistTree : m_shownPortfolioTree;
    unsigned column = 0;
    bool ascending = true;
    // The new tree takes the sort of the tree of its kind shown before, so switching portfolios
    // keeps the order.
    if (before)
        before->getSortColumn(&column, &ascending);
    // The details sizer holds one tree at a time, of either kind; every window in it is detached
    // and hidden, not destroyed.
    while (m_detailsSizer->GetItemCount() > 0) {
        wxWindow* current = m_detailsSizer->GetItem(size_t(0))->GetWindow();
        m_detailsSizer->Detach(0);
        if (current)
            current->Hide();
    }
    m_detailsSizer->Add(tree, 3, wxEXPAND | wxALL, 5);
    tree->Show();
    (watchMode ? m_shownWatchlistTree : m_shownPortfolioTree) = tree;
    Layout();
    Thaw();
    // Sorted after Thaw, with column 0 ascending when no earlier tree of its kind gave an order.
    sortTree(tree, column, ascending);
}

bool QxPortfolioView::showsPosition(int portfolioId, const QxPosition& position) const
{
    // A portfolio shows every position that has transactions, so that any
    // of them, sales too, can be seen and taken back; CONSOLIDATED, never
    // changed directly, shows what is open.
    return portfolioId == kConsolidatedId ? position.isOpen() : !position.transactions().empty();
}

// Each lot child holds its transaction's index, its time (the key the comparator sorts lots by)
// and the date indented by four spaces; the values follow in updatePositionValues.
void QxPortfolioView::fillPosition(QxDetailsTree& tree, int portfolioId, QxDetailsItem row)
{
    const QxPortfolio* p = portfolio(portfolioId);
    const auto it = p ? p->positions().find(tree.keyOf(row)) : QxPortfolio::Positions::const_iterator();
    if (!p || it == p->positions().end())
        return;
    const QxPosition& position = it->second;
    std::vector<QxDetailsTree::Child> lots;
    const auto& transactions = position.transactions();
    for (size_t i = 0; i < transactions.size(); ++i)
        lots.push_back({i, transactions[i].time, "    " + formatTimestamp(transactions[i].time, "%x")});
    tree.setChildren(row, lots);
    updatePositionValues(&tree, row);
}

// Brings one position's row in line with the book. The row goes when the position is gone or no
// longer shown, is added when missing, and its values and lots are filled again.
void QxPortfolioView::refreshPosition(int portfolioId, const std::string& key)
{
    QxDetailsTree* tree = existingPortfolioTree(portfolioId);
    const QxPortfolio* p = portfolio(portfolioId);
    if (!tree || !p)
        return;
    const auto it = p->positions().find(key);
    const QxPosition* position = it == p->positions().end() ? nullptr : &it->second;
    QxDetailsItem row = tree->findTop(key);
    if (!position || !showsPosition(portfolioId, *position)) {
        tree->removeTop(row);
        return;
    }
    if (!row.IsOk()) {
        QxSecurity* security = position->security();
        row = tree->addTop(key, wxString::FromUTF8(security ? security->name() : ""), rowImage(security));
    }
    tree->fill(row);
}

// Rebuilds the tree from the book inside a Batch. Rows get names and images at once; the first
// kRowsAtOnce get values now and the rest in idle chunks.
void QxPortfolioView::fillPortfolioTree(int portfolioId)
{
    QxDetailsTree* tree = existingPortfolioTree(portfolioId);
    const QxPortfolio* p = portfolio(portfolioId);
    if (!tree || !p)
        return;
    {
        QxDetailsTree::Batch batch(*tree);
        tree->removeAll();
        for (const auto& [key, position] : p->positions()) {
            if (!showsPosition(portfolioId, position))
                continue;
            QxSecurity* security = position.security();
            tree->addTop(key, wxString::FromUTF8(security ? security->name() : ""), rowImage(security));
        }
    }
    tree->fillSome(0, kRowsAtOnce);
    keepFilling();
}

void QxPortfolioView::refreshWatchItem(int watchlistId, const std::string& key)
{
    QxDetailsTree* tree = existingWatchlistTree(watchlistId);
    const QxWatchlist* w = watchlist(watchlistId);
    if (!tree || !w)
        return;
    const auto it = w->items().find(key);
    QxDetailsItem row = tree->findTop(key);
    // An item without a security, like a missing one, takes its row out of the tree.
    if (it == w->items().end() || !it->second.security) {
        tree->removeTop(row);
        return;
    }
    if (!row.IsOk()) {
        QxSecurity* security = it->second.security.get();
        row = tree->addTop(key, wxString::FromUTF8(security->name()), rowImage(security));
    }
    tree->fill(row);
}

void QxPortfolioView::fillWatchlistTree(int watchlistId)
{
    QxDetailsTree* tree = existingWatchlistTree(watchlistId);
    const QxWatchlist* w = watchlist(watchlistId);
    if (!tree || !w)
        return;
    {
        QxDetailsTree::Batch batch(*tree);
        tree->removeAll();
        for (const auto& [key, item] : w->items()) {
            QxSecurity* security = item.security.get();
            tree->addTop(key, wxString::FromUTF8(security->name()), rowImage(security));
        }
    }
    tree->fillSome(0, kRowsAtOnce);
    keepFilling();
}

// The security of the shown tree's selected row: a position row is tried first, then a watch item;
// null when nothing is selected or found.
QxSecurity* QxPortfolioView::selectedSecurity() const
{
    QxDetailsTree* tree = shownTree();
    if (!tree)
        return nullptr;
    QxDetailsItem row = tree->selection();
    if (!row.IsOk())
        return nullptr;
    if (const QxPosition* position = positionOf(tree, row))
        return position->security();
    if (const QxWatchItem* item = watchItemOf(tree, row))
        return item->security.get();
    return nullptr;
}

void QxPortfolioView::openChartOfSelection()
{
    if (QxSecurity* security = selectedSecurity())
        QxChartView::createChartView(security, Qx::eDaily, Qx::QxPriceObjType(3),
                                     QxGlobalVars::get().defaultTemplate.get(), QxChartView::Opened(), this);
}

void QxPortfolioView::onTreeActivated(wxListEvent&) { openChartOfSelection(); }

// The alert panel follows the selection, and the right column is laid out again because the alert
// label and list may change size.
void QxPortfolioView::onTreeSelectionChanged(wxCommandEvent& event)
{
    if (m_alerts)
        m_alerts->showSettingsOf(selectedSecurity());
    m_rightSizer->Layout();
    event.Skip();
}

// A sort the user makes on one tree is copied to every other tree of the same kind. m_sortingTrees
// stops the sort events those trees raise from starting another round.
void QxPortfolioView::onTreeSorted(wxCommandEvent& event)
{
    auto* sorted = dynamic_cast<QxDetailsTree*>(event.GetEventObject());
    if (m_sortingTrees || !sorted)
        return;
    unsigned column = 0;
    bool ascending = true;
    sorted->getSortColumn(&column, &ascending);
    m_sortingTrees = true;
    // Its kind is found by whether the watchlist map holds it.
    const bool watchTree = std::any_of(m_watchlistTrees.begin(), m_watchlistTrees.end(),
                                       [sorted](const auto& entry) { return entry.second == sorted; });
    for (const auto& entry : watchTree ? m_watchlistTrees : m_portfolioTrees)
        if (entry.second != sorted)
            sortTree(entry.second, column, ascending);
    m_sortingTrees = false;
}

// The fitter learns of each tree's new size; Skip lets the tree lay itself out too.
void QxPortfolioView::onTreeSize(wxSizeEvent& event)
{
    if (auto* tree = dynamic_cast<wxWindow*>(event.GetEventObject()))
        m_fitter.sized(tree);
    event.Skip();
}

// ---- new prices

void QxPortfolioView::pricesChanged(const std::string& key)
{
    // New prices for one security key: each tree that has a row for it is updated, in every
    // portfolio and watchlist, shown or not.
    for (const auto& [id, tree] : m_portfolioTrees) {
        const QxDetailsItem row = tree->findTop(key);
        if (row.IsOk())
            updatePositionValues(tree, row);
    }
    for (const auto& [id, tree] : m_watchlistTrees) {
        const QxDetailsItem row = tree->findTop(key);
        if (row.IsOk())
            updateWatchValues(tree, row);
    }
    // The totals of every portfolio that holds it follow, so that no
    // holding shows two values; those still waiting are computed later.
    const std::vector<int> ids = m_portfolios->order();
    // The order is copied first; a portfolio whose values are still pending is skipped, since its
    // idle chunk will compute them with the new prices.
    for (const int id : ids) {
        const QxPortfolio* p = portfolio(id);
        if (p && !m_portfolios->valuesPending(id) && p->positions().count(key) > 0)
            m_portfolios->updateValues(id);
    }
}

// When no portfolio has the id, nothing changes. Otherwise it becomes current before the mode
// switch, so showChosen marks the right row.
void QxPortfolioView::showPortfolio(int id)
{
    if (QxDetailsTree* tree = portfolioTree(id)) {
        m_portfolios->setCurrent(id);
        setDetailsMode(false);
        showDetailsTree(tree, false);
    }
}

void QxPortfolioView::showWatchlist(int id)
{
    if (QxDetailsTree* tree = watchlistTree(id)) {
        m_watchlists->setCurrent(id);
        setDetailsMode(true);
        showDetailsTree(tree, true);
    }
}

// Switches the details tools between transactions and watch items; calling it with the mode
// already in force does nothing.
void QxPortfolioView::setDetailsMode(bool watchMode)
{
    if (m_watchMode == watchMode)
        return;
    m_watchMode = watchMode;
    showChosen(); // the row chosen moves to the other list
    const char* addArt = watchMode ? "QxART_add" : "QxART_transaction_add";
    const char* removeArt = watchMode ? "QxART_delete" : "QxART_transaction_remove";
    const wxString addLabel = watchMode ? _("Add Watch Item") : _("Add Transaction");
    const wxString removeLabel = watchMode ? _("Remove Watch Item") : _("Remove Transaction");
    // The tools are made anew: GTK tools cannot change their label.
    size_t position = 0;
    for (const auto& [id, art, label] : {std::make_tuple(int(ID_ADD_TRANSACTION), addArt, addLabel),
                                          std::make_tuple(int(ID_REMOVE_TRANSACTION), removeArt, removeLabel)}) {
        // The disabled bitmap is derived from the same art, so both states match.
        const wxBitmap bitmap = wxArtProvider::GetBitmap(art, "wxART_TOOLBAR_C", wxSize(16, 16));
        m_detailsTools->DeleteTool(id);
        m_detailsTools->InsertTool(position++, id, label, bitmap,
                                   wxBitmap(bitmap.ConvertToImage().ConvertToDisabled()), wxITEM_NORMAL,
                                   wxEmptyString, label);
    }
    m_detailsTools->Realize();
    // A least width of 40 keeps the toolbar's best width from forcing the window wider.
    m_detailsTools->SetMinSize(wxSize(40, m_detailsTools->GetBestSize().y));
}

// Shows the current portfolio or watchlist of that side and gives its list the focus.
void QxPortfolioView::activateList(bool watchMode)
{
    if (watchMode)
        showWatchlist(currentWatchlistId());
    else
        showPortfolio(currentPortfolioId());
    (watchMode ? static_cast<wxWindow*>(m_watchlistList) : m_portfolioList)->SetFocus();
}

// One row looks chosen, the current row of the list whose details show
// (see QxBookListPane).
void QxPortfolioView::showChosen()
{
    // Each pane is told whether its list has the focus and whether it is the side whose details
    // show.
    m_portfolios->showChosen(m_listFocused, !m_watchMode);
    m_watchlists->showChosen(m_listFocused, m_watchMode);
}

// Focus lost only changes how the chosen row looks; focus gained also switches the details to that
// list.
void QxPortfolioView::onListFocus(bool gained, bool watchList)
{
    m_listFocused = gained;
    if (gained) {
        // The list taken up switches the details to its current portfolio
        // (watchlist).
        if (watchList)
            showWatchlist(currentWatchlistId());
        else
            showPortfolio(currentPortfolioId());
    }
    showChosen();
}

// The alert list's columns follow its width: with 500 pixels, 300 go to the setting and 200 to the
// time.
void QxPortfolioView::onAlertListSize(wxSizeEvent& event)
{
    if (m_alerts)
        m_alerts->fitColumns(event.GetSize().x);
    event.Skip();
}

// Fits every list and every shown tree, but only while the Round object tests true. With
// onlyWhenCut, only columns whose texts no longer fit are widened.
void QxPortfolioView::fitColumns(bool onlyWhenCut)
{
    const QxColumnFitter::Round round(m_fitter);
    if (!round)
        return;
    fitLeftColumn();
    // What the columns need was measured as their texts were set.
    m_fitter.fit(m_portfolioList, m_portfolios->needs().needed(), onlyWhenCut);
    m_fitter.fit(m_watchlistList, m_watchlists->needs().needed(), onlyWhenCut);
    // Trees not shown are left alone until they are shown.
    for (QxDetailsTree* tree : {m_shownPortfolioTree, m_shownWatchlistTree})
        if (tree)
            m_fitter.fit(tree, tree->needs().needed(), onlyWhenCut);
}

// Many text changes in one event lead to a single posted eKeepReadable task.
void QxPortfolioView::keepReadable()
{
    if (m_readablePosted)
        return;
    m_readablePosted = true;
    QxIdleTaskQueue::instance()->post(this, 0, eKeepReadable);
}

// Each column's height is the sum of its parts' least heights: parts of 30, 80, 30 and 80 on the
// left give 220, and the taller column wins.
wxSize QxPortfolioView::leastSize() const
{
    // Down each column every part at its own least height: the sizers' own
    // minimum keeps the tree and the alerts in their proportion, which asks
    // for far more than either needs.
    auto height = [](const wxSizer* column) {
        int sum = 0;
        for (const wxSizerItem* item : column->GetChildren())
            sum += item->GetMinSizeWithBorder().y;
        return sum;
    };
    return wxSize(GetSizer()->GetMinSize().x, std::max(height(m_leftSizer), height(m_rightSizer)));
}

// At least 300 pixels. The list's columns with parts of 120, 80 and 60, plus a 15-pixel scroll bar
// and 4 for the border, give 279, so 300 stands; a toolbar 320 wide would make it 325.
int QxPortfolioView::leftColumnWidth() const
{
    int width = 300;
    // The toolbars sit 5 pixels in from the column's left edge.
    for (wxToolBar* tools : {m_portfolioTools, m_watchlistTools})
        width = std::max(width, tools->GetBestSize().x + 5);
    int columns = 0;
    for (int w : m_portfolios->needs().needed())
        columns += w;
    // The list's border and a vertical scroll bar beside the columns.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_portfolioList);
    width = std::max(width, columns + std::max(scrollBar, 12) + 4);
    return width;
}

// Width the window should start at when no size was stored. Tree columns needing 700 in all, with
// a digit 8 wide across ten columns, make 780; with a 15-pixel scroll bar and 14 more, 809; with a
// left column of 300 the total is 5 + 300 + 6 + 809 + 5 = 1125. The height is always 600.
wxSize QxPortfolioView::fittingSize() const
{
    // The shown tree, with room in each value column for one more digit or
    // a sign: the other portfolios' values differ from CONSOLIDATED's.
    int tree = 0;
    if (m_shownPortfolioTree) {
        const std::vector<int> needed = m_shownPortfolioTree->needs().needed();
        const int digit = m_shownPortfolioTree->GetTextExtent("0").x;
        for (int w : needed)
            tree += w + digit;
    }
    const int scrollBar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_portfolioList), 12);
    // The tree's border of 5 on each side and its own frame.
    const int right = std::max(m_detailsTools->GetBestSize().x, tree + scrollBar + 14);
    // Borders of 5 outside the columns, 3 on each side of the sash.
    return wxSize(5 + leftColumnWidth() + 6 + right + 5, 600);
}

// Widens or narrows the left column to leftColumnWidth, with a new layout only when the width
// changes.
void QxPortfolioView::fitLeftColumn()
{
    // Until the user moves the sash, the lists and their tools are as wide
    // as their texts need.
    if (m_sash && m_sash->moved())
        return;
    const int width = leftColumnWidth();
    if (width == m_leftSizer->GetMinSize().x)
        return;
    m_leftSizer->SetMinSize(wxSize(width, -1));
    Layout();
}

// Runs the tasks posted to the idle queue, each told apart by arg; the flags are cleared before
// the work, so the work may post again.
void QxPortfolioView::onIdle(unsigned, long arg)
{
    switch (arg) {
    case eFitColumns:
        fitColumns();
        break;
    case eKeepReadable:
        m_readablePosted = false;
        fitColumns(true);
        break;
    case eFill: {
        m_fillPosted = false;
        // The details shown first, then the lists, then the trees not shown.
        bool more = false;
        // A source gets a chunk only while every source before it reported nothing left, so the
        // chunk goes to the first source that still has rows pending. The tree shown now comes
        // first even though it also appears among the two shown trees.
        for (QxDetailsTree* tree : {shownTree(), m_shownPortfolioTree, m_shownWatchlistTree})
            if (tree && !more)
                more = tree->fillSome(kChunkMs);
        if (!more)
            more = m_portfolios->fillValues(kChunkMs, 0);
        for (TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees})
            for (auto& entry : *trees)
                if (!more)
                    more = entry.second->fillSome(kChunkMs);
        // Columns are checked after each chunk, and another eFill is posted while anything is
        // still pending.
        keepReadable();
        keepFilling();
        break;
    }
    case eKeepPortfolioSelection:
        m_portfolios->keepSelection();
        break;
    case eKeepWatchlistSelection:
        m_watchlists->keepSelection();
        break;
    // Editing is posted from addPortfolio and renamePortfolio, so it starts only once the list
    // shows the row.
    case eEditPortfolioLabel:
        m_portfolios->editCurrentName();
        break;
    case eEditWatchlistLabel:
        m_watchlists->editCurrentName();
        break;
    default:
        break;
    }
}

// ---- the commands of the toolbars


bool QxPortfolioView::toolEnabled(int toolId) const
{
    // The book is not there yet.
    if (loading())
        return false;
    // CONSOLIDATED cannot be removed, renamed or given transactions, and kNoWatchlist stands for
    // no current watchlist.
    const int portfolioId = currentPortfolioId();
    const int watchlistId = currentWatchlistId();
    const bool portfolioCurrent = portfolioId != kConsolidatedId && portfolio(portfolioId);
    const bool watchlistCurrent = watchlistId != QxPortfolioBook::kNoWatchlist && watchlist(watchlistId);
    const bool watchRowSelected = watchlistCurrent && m_shownWatchlistTree && m_shownWatchlistTree->selection().IsOk();
    switch (toolId) {
    case ID_REMOVE_PORTFOLIO:
    case ID_RENAME_PORTFOLIO:
        return portfolioCurrent;
    case ID_REMOVE_WATCHLIST:
    case ID_RENAME_WATCHLIST:
        return watchlistCurrent;
    case ID_ADD_TRANSACTION:
        return m_watchMode ? watchlistCurrent : portfolioCurrent;
    case ID_REMOVE_TRANSACTION:
        // Removing in portfolio mode needs a lot row selected; a position row is not enough.
        return m_watchMode ? watchRowSelected : portfolioCurrent && selectedLot(nullptr);
    case ID_SET_NEW_ALERT:
        // An alert needs a selected row in the tree of the current mode.
        return m_watchMode ? watchRowSelected : m_shownPortfolioTree && m_shownPortfolioTree->selection().IsOk();
    case ID_REMOVE_ALERT_SETTING:
        return m_alerts && m_alerts->hasSelection();
    default:
        // Ids not listed are always enabled once the book has loaded.
        return true;
    }
}

// Switches to the portfolio side first, so the new row is added to the list that shows.
void QxPortfolioView::addPortfolio()
{
    if (loading())
        return;
    activateList(false);
    m_portfolios->add();
    // The name can be edited only once the list shows the new row.
    QxIdleTaskQueue::instance()->post(this, 0, eEditPortfolioLabel);
}

// The id is read before removeCurrentRow changes the current row. mayRemoveCurrent can stop the
// removal, and then nothing has changed.
void QxPortfolioView::removePortfolio()
{
    if (loading())
        return;
    const int id = currentPortfolioId();
    if (!m_portfolios->mayRemoveCurrent())
        return;
    Freeze();
    // The next row (CONSOLIDATED at the latest) becomes current.
    m_portfolios->removeCurrentRow();
    dropTree(m_portfolioTrees, m_shownPortfolioTree, id);
    // When the book reports the removal, CONSOLIDATED is rebuilt, since its positions may have
    // changed; its total is updated either way.
    if (m_book->removePortfolio(id))
        fillPortfolioTree(kConsolidatedId);
    m_portfolios->updateValues(kConsolidatedId);
    Thaw();
}

// Takes the tree out of the map, the sizer and the fitter, and clears the shown pointer, so that
// no stale pointer remains, before Destroy.
void QxPortfolioView::dropTree(TreeMap& trees, QxDetailsTree*& shown, int id)
{
    const auto it = trees.find(id);
    if (it == trees.end())
        return;
    QxDetailsTree* tree = it->second;
    trees.erase(it);
    if (m_detailsSizer->GetItem(tree))
        m_detailsSizer->Detach(tree);
    if (shown == tree)
        shown = nullptr;
    m_fitter.forget(tree);
    tree->Destroy();
}

// From watch mode the portfolio side is activated first, and editing waits for an idle turn.
void QxPortfolioView::renamePortfolio()
{
    if (loading())
        return;
    if (m_watchMode) {
        activateList(false);
        QxIdleTaskQueue::instance()->post(this, 0, eEditPortfolioLabel);
    } else {
        m_portfolios->editCurrentName();
    }
}

// Like addPortfolio, but on the watchlist side.
void QxPortfolioView::addWatchlist()
{
    if (loading())
        return;
    activateList(true);
    m_watchlists->add();
    QxIdleTaskQueue::instance()->post(this, 0, eEditWatchlistLabel);
}

// As for portfolios, the id is taken before the row goes. Layout is needed since the shown tree
// may have left the details sizer empty.
void QxPortfolioView::removeWatchlist()
{
    if (loading())
        return;
    const int id = currentWatchlistId();
    if (!m_watchlists->mayRemoveCurrent())
        return;
    Freeze();
    // The next row, if any, becomes current.
    m_watchlists->removeCurrentRow();
    dropTree(m_watchlistTrees, m_shownWatchlistTree, id);
    m_book->removeWatchlist(id);
    Layout();
    Thaw();
}

// From portfolio mode the watchlist side is activated first, and editing waits for an idle turn.
void QxPortfolioView::renameWatchlist()
{
    if (loading())
        return;
    if (!m_watchMode) {
        activateList(true);
        QxIdleTaskQueue::instance()->post(this, 0, eEditWatchlistLabel);
    } else {
        m_watchlists->editCurrentName();
    }
}

// The same dialog serves both modes; cancelling, or closing it without a security, changes
// nothing.
void QxPortfolioView::addTransactionOrItem()
{
    if (!toolEnabled(ID_ADD_TRANSACTION))
        return;
    QxTransactionDlg dialog(this, m_watchMode);
    if (dialog.ShowModal() != wxID_OK || !dialog.getSecurity())
        return;
    const QxTransaction& t = dialog.getTransaction();
    if (m_watchMode)
        setWatchItem(dialog.getSecurity(), t.time, t.price);
    else
        addTransaction(dialog.getSecurity(), t);
}

// The transaction goes to the current portfolio. Its row and total are refreshed there and again
// in CONSOLIDATED, since both hold the position.
void QxPortfolioView::addTransaction(QxSecurity* security, const QxTransaction& transaction)
{
    if (loading())
        return;
    const int id = currentPortfolioId();
    if (!m_book->addTransaction(id, security, transaction))
        return;
    const std::string key = makeSecurityKey(security);
    refreshPosition(id, key);
    m_portfolios->updateValues(id);
    refreshPosition(kConsolidatedId, key);
    m_portfolios->updateValues(kConsolidatedId);
}

// Only the current watchlist's row is refreshed, and only when the book took the item.
void QxPortfolioView::setWatchItem(QxSecurity* security, int64_t time, double price)
{
    if (loading())
        return;
    const int id = currentWatchlistId();
    if (m_book->setWatchItem(id, QxWatchItem{security, time, price}))
        refreshWatchItem(id, makeSecurityKey(security));
}

// Only a lot row counts. index may be null, as in toolEnabled, which only asks whether a lot row
// is selected.
const QxPosition* QxPortfolioView::selectedLot(size_t* index) const
{
    QxDetailsTree* tree = m_shownPortfolioTree;
    const QxDetailsItem row = tree ? tree->selection() : QxDetailsItem();
    if (!row.IsOk() || tree->isTop(row))
        return nullptr;
    const QxPosition* position = positionOf(tree, row);
    const size_t lot = tree->lotOf(row);
    if (!position || lot >= position->transactions().size())
        return nullptr;
    if (index)
        *index = lot;
    return position;
}

// Acts only when the shown tree is the current list's tree, and only after the user confirms. The
// keys are copied before the book drops the item or the position.
void QxPortfolioView::removeTransactionOrItem()
{
    if (loading())
        return;
    if (m_watchMode) {
        const int id = currentWatchlistId();
        const QxWatchItem* item = m_shownWatchlistTree == existingWatchlistTree(id)
                                      ? watchItemOf(m_shownWatchlistTree, m_shownWatchlistTree->selection())
                                      : nullptr;
        // Its start date and price were the user's to choose; nothing brings them back.
        if (!item || !qxAskBeforeLoss(removeWatchItemQuestion(*item), this, QxMessageKind::Warning))
            return;
        const std::string key = makeSecurityKey(item->security.get());
        if (m_book->removeWatchItem(id, key))
            refreshWatchItem(id, key);
    } else {
        const int id = currentPortfolioId();
        size_t index = 0;
        const QxPosition* position =
            m_shownPortfolioTree == existingPortfolioTree(id) ? selectedLot(&index) : nullptr;
        // A transaction the user typed in has no way back once it goes.
        if (!position ||
            !qxAskBeforeLoss(removeTransactionQuestion(*position, index), this, QxMessageKind::Warning))
            return;
        const std::string key = position->key(); // the position may go with its last transaction
        if (!m_book->removeTransaction(id, key, index))
            return;
        refreshPosition(id, key);
        m_portfolios->updateValues(id);
        refreshPosition(kConsolidatedId, key);
        m_portfolios->updateValues(kConsolidatedId);
    }
    // The selection may now stand for another security or for none, so the alert panel is
    // refreshed.
    m_alerts->showSettingsOf(selectedSecurity());
}
