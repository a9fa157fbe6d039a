#include "securities/QxPortfolioView.h"

#include "core/QxCurrentDatabase.h"
#include "app/QxGlobalVars.h"
#include "chartview/QxChartView.h"
#include "core/QxDatabase.h"
#include "core/QxTime.h"
#include "securities/QxTransactionDlg.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

const char* const kPortfolioColumns[] = {"Name", "Last", "Change", "%Change", "Buy Price",
                                         "Quantity", "Investment", "Value", "Gain", "%Gain"};
const char* const kWatchlistColumns[] = {"Name", "Last", "Change", "%Change", "Watch Start",
                                         "Start Price", "Gain", "%Gain"};

long selectedRow(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

// Asked before a transaction goes: it is named as its lot row shows it,
// with the sales its going leaves standing short, which nobody may expect.
wxString removeTransactionQuestion(const QxPosition& position, size_t index)
{
    const QxTransaction& t = position.transactions()[index];
    const QxSecurity* security = position.security();
    const wxString name = wxString::FromUTF8(security ? security->name() : position.key().c_str());
    wxString question =
        wxString::Format(t.quantity > 0 ? _("Remove the transaction of %s: buy %s %s at %s?")
                                        : _("Remove the transaction of %s: sell %s %s at %s?"),
                         formatTimestamp(t.time, "%x"), qxFixedText(std::fabs(t.quantity), 4), name,
                         qxFixedText(t.price, 4));
    constexpr size_t kSalesNamed = 5;
    const std::vector<QxPosition::ShortLeft> left = position.salesLeftShortWithout(index);
    for (size_t k = 0; k < left.size() && k < kSalesNamed; ++k) {
        const QxTransaction& sale = position.transactions()[left[k].sale];
        const wxString sold = qxFixedText(-sale.quantity, 4);
        const wxString price = qxFixedText(sale.price, 4);
        const wxString date = formatTimestamp(sale.time, "%x");
        question += "\n";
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
    const wxString name = wxString::FromUTF8(item.security ? item.security->name() : "");
    const wxString since = formatTimestamp(item.time, "%x");
    const wxString question =
        item.price > 0
            ? wxString::Format(_("Remove the watch item of %s: watched since %s, start price %s?"), name, since,
                               qxFixedText(item.price, 4))
            : wxString::Format(_("Remove the watch item of %s: watched since %s, without a start price?"), name,
                               since);
    return question + "\n" + _("This cannot be undone.");
}

// Room around a text that the lists draw: the cell's padding. Portfolio
// names longer than kNameWidth share the width the values leave.
constexpr int kListMargin = 18;
constexpr int kNameWidth = 220;
// Values computed at once when a list or tree is filled, and then a chunk
// of this many milliseconds of idle time after another.
constexpr size_t kRowsAtOnce = 300;
constexpr int kChunkMs = 30;

// Whether every column is at least as wide as it needs.
bool readable(wxListCtrl* control, const std::vector<int>& needed)
{
    for (size_t i = 0; i < needed.size(); ++i)
        if (control->GetColumnWidth(static_cast<int>(i)) < needed[i])
            return false;
    return true;
}

void applyColumnWidths(wxListCtrl* control, const std::vector<int>& needed, bool onlyWhenCut)
{
    if (onlyWhenCut && readable(control, needed))
        return;
    const std::vector<int> widths = qxFitColumnWidths(control->GetClientSize().x, needed);
    for (size_t i = 0; i < widths.size(); ++i)
        if (control->GetColumnWidth(static_cast<int>(i)) != widths[i])
            control->SetColumnWidth(static_cast<int>(i), widths[i]);
}

// The width a list's name cell needs, names over kNameWidth sharing.
int nameWidth(QxTextWidths& widths, const wxString& name)
{
    return std::min(widths.of(name) + kListMargin, kNameWidth);
}

} // namespace

QxPortfolioView::QxPortfolioView(wxWindow* parent)
    : FBPortfolioMgrPanel(parent), QxCursorMgrMixin<QxPortfolioView>(this), m_portfolioWidths(m_portfolioList),
      m_watchlistWidths(m_watchlistList), m_portfolioComparator(new QxPortfolioDetailsItemComparator),
      m_watchlistComparator(new QxWatchlistDetailsItemComparator)
{
    m_providerImages.addTo(m_images);
    m_chosenAttr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_chosenAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));

    const wxString portfolioColumns[] = {_("Portfolio"), _("Investment"), _("Value"), _("%Gain")};
    m_portfolioNeeds.setColumns(4);
    for (int c = 0; c < 4; ++c) {
        m_portfolioList->AppendColumn(portfolioColumns[c], c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
        m_portfolioNeeds.setHeader(static_cast<size_t>(c), m_portfolioWidths.of(portfolioColumns[c]) + kListMargin);
    }
    m_watchlistList->AppendColumn(_("Watchlists"));
    m_watchlistNeeds.setColumns(1);
    m_watchlistNeeds.setHeader(0, m_watchlistWidths.of(_("Watchlists")) + kListMargin);
    m_portfolioList->setTextOf([this](long row, long column) { return portfolioText(row, column); });
    m_watchlistList->setTextOf([this](long row, long column) { return watchlistText(row, column); });
    m_portfolioList->setAttrOf([this](long row) { return chosenAttr(m_portfolioList, row); });
    m_watchlistList->setAttrOf([this](long row) { return chosenAttr(m_watchlistList, row); });
    m_alerts = std::make_unique<QxPortfolioAlerts>(m_alertList, m_alertsLabel, ID_SET_NEW_ALERT);

    m_portfolioOrder = {kConsolidatedId};
    relistPortfolios();
    measurePortfolioName(kConsolidatedId);
    showPortfolio(kConsolidatedId);

    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_sashDragging = false;
        resetCursor();
    });

    // The sash is drawn, so that the user sees there is one to drag.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        paintSash(dc);
    });

    loadLists();
    fitLeftColumn();
    activateList(false);
}

QxPortfolioView::~QxPortfolioView()
{
    m_alerts.reset();
    if (HasCapture())
        ReleaseMouse();
    withdrawIdleCalls();
    // Every change was written when it was made; a write that failed (and
    // was told) gets a last chance.
    m_book.retryFailedWrites();

    // The trees call back into this object and use its comparators and
    // images: they go before the rest of it.
    m_detailsSizer->Clear(false);
    for (TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees}) {
        for (auto& entry : *trees)
            delete entry.second;
        trees->clear();
    }
    // The lists ask for their texts while they go.
    m_portfolioList->setTextOf(nullptr);
    m_watchlistList->setTextOf(nullptr);
    m_portfolioList->setAttrOf(nullptr);
    m_watchlistList->setAttrOf(nullptr);
}

void QxPortfolioView::sortTree(QxDetailsTree* tree, unsigned column, bool ascending)
{
    if (tree)
        tree->setSortColumn(column, ascending);
}

// ---- the lists

wxString QxPortfolioView::portfolioText(long row, long column) const
{
    const int id = portfolioIdAt(row);
    const QxPortfolio* p = portfolio(id);
    if (!p)
        return wxString();
    if (column == 0)
        return p->name();
    const auto it = m_portfolioValues.find(id);
    if (it == m_portfolioValues.end() || column < 1 || column > 3)
        return wxString();
    return wxString::FromUTF8(it->second[static_cast<size_t>(column - 1)]);
}

wxString QxPortfolioView::watchlistText(long row, long column) const
{
    const QxWatchlist* w = watchlist(watchlistIdAt(row));
    return w && column == 0 ? w->name() : wxString();
}

wxItemAttr* QxPortfolioView::chosenAttr(const wxListCtrl* list, long row) const
{
    const bool portfolios = list == m_portfolioList;
    if (m_listFocused || portfolios == m_watchMode)
        return nullptr;
    const int id = portfolios ? portfolioIdAt(row) : watchlistIdAt(row);
    const int chosen = portfolios ? m_currentPortfolio : m_currentWatchlist;
    return id == chosen && id != -1 ? const_cast<wxItemAttr*>(&m_chosenAttr) : nullptr;
}

void QxPortfolioView::relist(QxVirtualListCtrl* list, const std::vector<int>& order,
                             std::unordered_map<int, long>& rowOf)
{
    rowOf.clear();
    for (size_t row = 0; row < order.size(); ++row)
        rowOf[order[row]] = static_cast<long>(row);
    m_choosing = true;
    list->unselectAll();
    list->SetItemCount(static_cast<long>(order.size()));
    m_choosing = false;
    list->Refresh();
}

void QxPortfolioView::relistPortfolios() { relist(m_portfolioList, m_portfolioOrder, m_portfolioRowOf); }

void QxPortfolioView::relistWatchlists() { relist(m_watchlistList, m_watchlistOrder, m_watchlistRowOf); }

void QxPortfolioView::measurePortfolioName(int id)
{
    if (const QxPortfolio* p = portfolio(id))
        m_portfolioNeeds.setCell(static_cast<QxColumnNeeds::Key>(id), 0, nameWidth(m_portfolioWidths, p->name()));
}

void QxPortfolioView::measureWatchlistName(int id)
{
    if (const QxWatchlist* w = watchlist(id))
        m_watchlistNeeds.setCell(static_cast<QxColumnNeeds::Key>(id), 0, m_watchlistWidths.of(w->name()) + kListMargin);
}

void QxPortfolioView::loadLists()
{
    m_book.load(qxCurrentDatabase());
    Freeze();
    // Rows come with their names; their values are computed a chunk at a
    // time, the first ones now.
    m_portfolioOrder.clear();
    m_portfolioOrder.reserve(m_book.portfolios().size() + 1);
    for (const auto& entry : m_book.portfolios()) {
        m_portfolioOrder.push_back(entry.first);
        measurePortfolioName(entry.first);
        m_pendingValues.push_back(entry.first);
        m_valuesPending.insert(entry.first);
    }
    m_portfolioOrder.push_back(kConsolidatedId);
    m_pendingValues.push_back(kConsolidatedId);
    m_valuesPending.insert(kConsolidatedId);
    relistPortfolios();
    if (!m_book.portfolios().empty()) {
        sortPortfolioList();
        fillPortfolioTree(kConsolidatedId);
    }
    m_watchlistOrder.clear();
    for (const auto& entry : m_book.watchlists()) {
        m_watchlistOrder.push_back(entry.first);
        measureWatchlistName(entry.first);
    }
    relistWatchlists();
    if (!m_book.watchlists().empty()) {
        sortWatchlistList();
        // The first watchlist is the one the list shows first.
        m_currentWatchlist = watchlistIdAt(0);
    }
    fillPortfolioValues(0, kRowsAtOnce);
    showChosen();
    Thaw();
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

long QxPortfolioView::portfolioRow(int id) const
{
    const auto it = m_portfolioRowOf.find(id);
    return it == m_portfolioRowOf.end() ? -1 : it->second;
}

long QxPortfolioView::watchlistRow(int id) const
{
    const auto it = m_watchlistRowOf.find(id);
    return it == m_watchlistRowOf.end() ? -1 : it->second;
}

int QxPortfolioView::portfolioIdAt(long row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_portfolioOrder.size() ? m_portfolioOrder[static_cast<size_t>(row)]
                                                                           : -1;
}

int QxPortfolioView::watchlistIdAt(long row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_watchlistOrder.size() ? m_watchlistOrder[static_cast<size_t>(row)]
                                                                           : -1;
}

int QxPortfolioView::rowImage(QxSecurity* security) const
{
    return m_providerImages.of(security);
}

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

void QxPortfolioView::computePortfolioValues(int id)
{
    const QxPortfolio* p = portfolio(id);
    if (!p)
        return;
    m_valuesPending.erase(id);
    const auto texts = qxPortfolioListTexts(*p, [this](QxSecurity* s) { return m_prices.closesOf(s); });
    std::array<std::string, 3>& values = m_portfolioValues[id];
    std::vector<int> widths(4, 0);
    widths[0] = nameWidth(m_portfolioWidths, p->name());
    for (size_t c = 0; c < 3; ++c) {
        values[c] = texts[c].utf8_string();
        widths[c + 1] = m_portfolioWidths.of(values[c]) + kListMargin;
    }
    m_portfolioNeeds.setRow(static_cast<QxColumnNeeds::Key>(id), widths);
}

void QxPortfolioView::updatePortfolioRow(long row)
{
    const int id = portfolioIdAt(row);
    if (!portfolio(id))
        return;
    computePortfolioValues(id);
    m_portfolioList->RefreshItem(row);
    keepReadable();
}

bool QxPortfolioView::fillPortfolioValues(int ms, size_t minRows)
{
    const wxStopWatch watch;
    size_t filled = 0;
    while (!m_pendingValues.empty()) {
        const int id = m_pendingValues.front();
        m_pendingValues.pop_front();
        if (!m_valuesPending.count(id))
            continue;
        computePortfolioValues(id);
        if (++filled >= minRows && watch.Time() >= ms)
            break;
    }
    if (filled > 0) {
        m_portfolioList->Refresh();
        keepReadable();
    }
    // Sorted by a value, the rows take their places once they all have one.
    if (filled > 0 && m_pendingValues.empty() && m_portfolioSort.column != 0)
        sortPortfolioList();
    return !m_pendingValues.empty();
}

bool QxPortfolioView::filling() const
{
    if (!m_pendingValues.empty())
        return true;
    for (const TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees})
        for (const auto& entry : *trees)
            if (entry.second->hasPending())
                return true;
    return false;
}

void QxPortfolioView::fillAll()
{
    while (fillPortfolioValues(INT_MAX, 0)) {
    }
    for (TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees})
        for (auto& entry : *trees)
            entry.second->fillAll();
}

void QxPortfolioView::keepFilling()
{
    if (m_fillPosted || !filling())
        return;
    m_fillPosted = true;
    QxIdleTaskQueue::instance()->post(this, 0, eFill);
}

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
        if (lot >= position.transactions().size())
            continue;
        const QxPositionTexts lotTexts =
            qxLotRowTexts(position.transactions()[lot], position.openQuantityOf(lot), closes);
        for (unsigned column = 1; column < lotTexts.size(); ++column)
            tree->setText(child, column, lotTexts[column]);
    }
    keepReadable();
}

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
    auto* tree = new QxDetailsTree(this, watchTree ? static_cast<const QxDetailsComparator*>(m_watchlistComparator.get())
                                                   : m_portfolioComparator.get());
    tree->Hide();
    // A new tree copies the columns of the tree shown now, so widths the
    // user set carry over.
    QxDetailsTree* model = watchTree ? m_shownWatchlistTree : m_shownPortfolioTree;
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
            tree->AppendDetailsColumn(wxGetTranslation(title), wxLIST_AUTOSIZE_USEHEADER,
                                      first ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
            first = false;
        }
    }
    tree->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    if (watchTree)
        tree->setFiller([this](QxDetailsTree& t, QxDetailsItem row) { updateWatchValues(&t, row); });
    else
        tree->setFiller([this, id](QxDetailsTree& t, QxDetailsItem row) { fillPosition(t, id, row); });
    tree->Bind(QX_EVT_DETAILS_SORTED, &QxPortfolioView::onTreeSorted, this);
    tree->Bind(QX_EVT_DETAILS_SELECTION, &QxPortfolioView::onTreeSelectionChanged, this);
    tree->Bind(wxEVT_LIST_ITEM_ACTIVATED, &QxPortfolioView::onTreeActivated, this);
    tree->Bind(wxEVT_SIZE, &QxPortfolioView::onTreeSize, this);
    return tree;
}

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
    if (!tree || (m_detailsSizer->GetItemCount() == 1 && m_detailsSizer->GetItem(size_t(0))->GetWindow() == tree))
        return;
    Freeze();
    QxDetailsTree* before = watchMode ? m_shownWatchlistTree : m_shownPortfolioTree;
    unsigned column = 0;
    bool ascending = true;
    if (before)
        before->getSortColumn(&column, &ascending);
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
    sortTree(tree, column, ascending);
}

bool QxPortfolioView::showsPosition(int portfolioId, const QxPosition& position) const
{
    // A portfolio shows every position that has transactions, so that any
    // of them, sales too, can be seen and taken back; CONSOLIDATED, never
    // changed directly, shows what is open.
    return portfolioId == kConsolidatedId ? position.isOpen() : !position.transactions().empty();
}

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

void QxPortfolioView::onTreeSelectionChanged(wxCommandEvent& event)
{
    if (m_alerts)
        m_alerts->showSettingsOf(selectedSecurity());
    m_rightSizer->Layout();
    event.Skip();
}

void QxPortfolioView::onTreeSorted(wxCommandEvent& event)
{
    auto* sorted = dynamic_cast<QxDetailsTree*>(event.GetEventObject());
    if (m_sortingTrees || !sorted)
        return;
    unsigned column = 0;
    bool ascending = true;
    sorted->getSortColumn(&column, &ascending);
    m_sortingTrees = true;
    const bool watchTree = std::any_of(m_watchlistTrees.begin(), m_watchlistTrees.end(),
                                       [sorted](const auto& entry) { return entry.second == sorted; });
    for (const auto& entry : watchTree ? m_watchlistTrees : m_portfolioTrees)
        if (entry.second != sorted)
            sortTree(entry.second, column, ascending);
    m_sortingTrees = false;
}

void QxPortfolioView::onTreeSize(wxSizeEvent& event)
{
    if (auto* tree = dynamic_cast<wxWindow*>(event.GetEventObject()))
        sized(tree);
    event.Skip();
}

// ---- new prices

void QxPortfolioView::pricesChanged(const std::string& key)
{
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
    for (size_t row = 0; row < m_portfolioOrder.size(); ++row) {
        const int id = m_portfolioOrder[row];
        const QxPortfolio* p = portfolio(id);
        if (p && !m_valuesPending.count(id) && p->positions().count(key) > 0)
            updatePortfolioRow(static_cast<long>(row));
    }
}

void QxPortfolioView::sortPortfolioList()
{
    // Ordered by keys taken once: the name, or the number a value starts with.
    struct Key {
        int id;
        const wxString* name;
        double number;
    };
    const int column = m_portfolioSort.column;
    std::vector<Key> keys;
    keys.reserve(m_portfolioOrder.size());
    for (int id : m_portfolioOrder) {
        const QxPortfolio* p = portfolio(id);
        if (!p)
            continue;
        double number = 0;
        if (column > 0) {
            const auto it = m_portfolioValues.find(id);
            number = it == m_portfolioValues.end() ? 0 : qxLeadingNumber(it->second[static_cast<size_t>(column - 1)]);
        }
        keys.push_back({id, &p->name(), number});
    }
    const bool ascending = m_portfolioSort.ascending;
    std::stable_sort(keys.begin(), keys.end(), [column, ascending](const Key& a, const Key& b) {
        // CONSOLIDATED sorts after every other row, whatever the order.
        const bool aLast = a.id == kConsolidatedId, bLast = b.id == kConsolidatedId;
        if (aLast != bLast)
            return bLast;
        const int order = column == 0 ? a.name->Cmp(*b.name) : (a.number < b.number ? -1 : a.number > b.number);
        return ascending ? order < 0 : order > 0;
    });
    m_portfolioOrder.clear();
    for (const Key& key : keys)
        m_portfolioOrder.push_back(key.id);
    relistPortfolios();
    showChosen(m_portfolioList);
}

void QxPortfolioView::sortWatchlistList()
{
    const bool ascending = m_watchlistSort.ascending;
    std::stable_sort(m_watchlistOrder.begin(), m_watchlistOrder.end(), [this, ascending](int a, int b) {
        const QxWatchlist* x = watchlist(a);
        const QxWatchlist* y = watchlist(b);
        const int order = x && y ? x->name().Cmp(y->name()) : 0;
        return ascending ? order < 0 : order > 0;
    });
    relistWatchlists();
    showChosen(m_watchlistList);
}

void QxPortfolioView::showPortfolio(int id)
{
    if (QxDetailsTree* tree = portfolioTree(id)) {
        m_currentPortfolio = id;
        setDetailsMode(false);
        showDetailsTree(tree, false);
    }
}

void QxPortfolioView::showWatchlist(int id)
{
    if (QxDetailsTree* tree = watchlistTree(id)) {
        m_currentWatchlist = id;
        setDetailsMode(true);
        showDetailsTree(tree, true);
    }
}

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
        const wxBitmap bitmap = wxArtProvider::GetBitmap(art, "wxART_TOOLBAR_C", wxSize(16, 16));
        m_detailsTools->DeleteTool(id);
        m_detailsTools->InsertTool(position++, id, label, bitmap,
                                   wxBitmap(bitmap.ConvertToImage().ConvertToDisabled()), wxITEM_NORMAL,
                                   wxEmptyString, label);
    }
    m_detailsTools->Realize();
    m_detailsTools->SetMinSize(wxSize(40, m_detailsTools->GetBestSize().y));
}

void QxPortfolioView::activateList(bool watchMode)
{
    if (watchMode)
        showWatchlist(m_currentWatchlist);
    else
        showPortfolio(m_currentPortfolio);
    (watchMode ? static_cast<wxWindow*>(m_watchlistList) : m_portfolioList)->SetFocus();
}

// One row looks chosen, the current row of the list whose details show:
// selected while one of the lists has the focus, otherwise painted as
// selected (GTK would show nothing of a selection elsewhere). The other
// list's current row only keeps its place, so that nothing looks chosen
// there that is not shown. Commands act on the current ids, never on rows,
// so that a re-sort or the focus moving to a label editor cannot make them
// act on another row than the one seen.
void QxPortfolioView::showChosen(wxListCtrl* list)
{
    const bool portfolios = list == m_portfolioList;
    const long row = portfolios ? portfolioRow(m_currentPortfolio) : watchlistRow(m_currentWatchlist);
    const bool shown = portfolios != m_watchMode;
    m_choosing = true;
    // Only the chosen row has a state; its look while the lists have no
    // focus comes from chosenAttr.
    static_cast<QxVirtualListCtrl*>(list)->unselectAll();
    if (row >= 0)
        list->SetItemState(row,
                           m_listFocused && shown ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_choosing = false;
    list->Refresh();
}

void QxPortfolioView::showChosen()
{
    showChosen(m_portfolioList);
    showChosen(m_watchlistList);
}

void QxPortfolioView::onPortfolioKillFocus(wxFocusEvent& event)
{
    onListFocus(false, false);
    event.Skip();
}

void QxPortfolioView::onWatchlistKillFocus(wxFocusEvent& event)
{
    onListFocus(false, true);
    event.Skip();
}

void QxPortfolioView::onPortfolioSetFocus(wxFocusEvent& event)
{
    onListFocus(true, false);
    event.Skip();
}

void QxPortfolioView::onWatchlistSetFocus(wxFocusEvent& event)
{
    onListFocus(true, true);
    event.Skip();
}

void QxPortfolioView::onListFocus(bool gained, bool watchList)
{
    if (m_choosing)
        return;
    m_listFocused = gained;
    if (gained) {
        // The list taken up switches the details to its current portfolio
        // (watchlist).
        if (watchList)
            showWatchlist(m_currentWatchlist);
        else
            showPortfolio(m_currentPortfolio);
    }
    showChosen();
}

void QxPortfolioView::onPortfolioSelected(wxListEvent& event)
{
    if (!m_choosing) {
        showPortfolio(portfolioIdAt(event.GetIndex()));
        showChosen(m_portfolioList);
    }
    event.Skip();
}

void QxPortfolioView::onWatchlistSelected(wxListEvent& event)
{
    if (!m_choosing) {
        showWatchlist(watchlistIdAt(event.GetIndex()));
        showChosen(m_watchlistList);
    }
    event.Skip();
}

void QxPortfolioView::onPortfolioDeselected(wxListEvent& event)
{
    // A click into the empty part of the list: the chosen row stays chosen.
    if (!m_choosing && m_listFocused)
        QxIdleTaskQueue::instance()->post(this, 0, eKeepPortfolioSelection);
    event.Skip();
}

void QxPortfolioView::onWatchlistDeselected(wxListEvent& event)
{
    if (!m_choosing && m_listFocused)
        QxIdleTaskQueue::instance()->post(this, 0, eKeepWatchlistSelection);
    event.Skip();
}

void QxPortfolioView::onPortfolioColClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < 0)
        return;
    m_portfolioSort.ascending = column == m_portfolioSort.column ? !m_portfolioSort.ascending : true;
    m_portfolioSort.column = column;
    // The user asked for an order of values: those still waiting are wanted now.
    if (column != 0)
        while (fillPortfolioValues(INT_MAX, 0)) {
        }
    sortPortfolioList();
}

void QxPortfolioView::onWatchlistColClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < 0)
        return;
    m_watchlistSort.ascending = column == m_watchlistSort.column ? !m_watchlistSort.ascending : true;
    m_watchlistSort.column = column;
    sortWatchlistList();
}

void QxPortfolioView::sized(wxWindow* control)
{
    // Fitting the columns lays the panel out again, which sizes the
    // controls once more: only a new width asks for another fit.
    const auto it = m_fittedWidths.find(control);
    if (it != m_fittedWidths.end() && it->second == control->GetSize().x)
        return;
    QxIdleTaskQueue::instance()->post(this, 0, eFitColumns);
}

void QxPortfolioView::onPortfolioListSize(wxSizeEvent& event)
{
    sized(m_portfolioList);
    event.Skip();
}

void QxPortfolioView::onWatchlistListSize(wxSizeEvent& event)
{
    sized(m_watchlistList);
    event.Skip();
}

void QxPortfolioView::onAlertListSize(wxSizeEvent& event)
{
    if (m_alerts)
        m_alerts->fitColumns(event.GetSize().x);
    event.Skip();
}

void QxPortfolioView::fitColumns(bool onlyWhenCut)
{
    if (m_fitting)
        return;
    m_fitting = true;
    fitLeftColumn();
    // What the columns need was measured as their texts were set.
    applyColumnWidths(m_portfolioList, m_portfolioNeeds.needed(), onlyWhenCut);
    applyColumnWidths(m_watchlistList, m_watchlistNeeds.needed(), onlyWhenCut);
    m_fittedWidths[m_portfolioList] = m_portfolioList->GetSize().x;
    m_fittedWidths[m_watchlistList] = m_watchlistList->GetSize().x;
    for (QxDetailsTree* tree : {m_shownPortfolioTree, m_shownWatchlistTree})
        if (tree) {
            applyColumnWidths(tree, tree->needs().needed(), onlyWhenCut);
            m_fittedWidths[tree] = tree->GetSize().x;
        }
    m_fitting = false;
}

void QxPortfolioView::keepReadable()
{
    if (m_readablePosted)
        return;
    m_readablePosted = true;
    QxIdleTaskQueue::instance()->post(this, 0, eKeepReadable);
}

int QxPortfolioView::leftColumnWidth() const
{
    int width = 300;
    // The toolbars sit 5 pixels in from the column's left edge.
    for (wxToolBar* tools : {m_portfolioTools, m_watchlistTools})
        width = std::max(width, tools->GetBestSize().x + 5);
    int columns = 0;
    for (int w : m_portfolioNeeds.needed())
        columns += w;
    // The list's border and a vertical scroll bar beside the columns.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_portfolioList);
    width = std::max(width, columns + std::max(scrollBar, 12) + 4);
    return width;
}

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

void QxPortfolioView::fitLeftColumn()
{
    // Until the user moves the sash, the lists and their tools are as wide
    // as their texts need.
    if (m_sashMoved)
        return;
    const int width = leftColumnWidth();
    if (width == m_leftSizer->GetMinSize().x)
        return;
    m_leftSizer->SetMinSize(wxSize(width, -1));
    Layout();
}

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
        for (QxDetailsTree* tree : {shownTree(), m_shownPortfolioTree, m_shownWatchlistTree})
            if (tree && !more)
                more = tree->fillSome(kChunkMs);
        if (!more)
            more = fillPortfolioValues(kChunkMs, 0);
        for (TreeMap* trees : {&m_portfolioTrees, &m_watchlistTrees})
            for (auto& entry : *trees)
                if (!more)
                    more = entry.second->fillSome(kChunkMs);
        keepReadable();
        keepFilling();
        break;
    }
    case eKeepPortfolioSelection:
        if (selectedRow(m_portfolioList) < 0)
            showChosen(m_portfolioList);
        break;
    case eKeepWatchlistSelection:
        if (selectedRow(m_watchlistList) < 0)
            showChosen(m_watchlistList);
        break;
    case eEditPortfolioLabel:
        if (m_currentPortfolio == kConsolidatedId || portfolioRow(m_currentPortfolio) < 0 ||
            !m_portfolioList->EditLabel(portfolioRow(m_currentPortfolio)))
            m_namingHold.reset(); // no editor: what waits is told now
        break;
    case eEditWatchlistLabel:
        if (watchlistRow(m_currentWatchlist) < 0 || !m_watchlistList->EditLabel(watchlistRow(m_currentWatchlist)))
            m_namingHold.reset();
        break;
    default:
        break;
    }
}

// ---- the sash

wxRect QxPortfolioView::sashRect() const
{
    const int left = m_leftSizer->GetPosition().x + m_leftSizer->GetSize().x;
    const int right = m_rightSizer->GetPosition().x;
    return wxRect(left, 0, std::max(right - left, 1), GetClientSize().y);
}

void QxPortfolioView::paintSash(wxDC& dc) const
{
    const wxRect gap = sashRect();
    const int x = gap.x + gap.width / 2;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(x, gap.y + 5, x, gap.GetBottom() - 5);
    // A grip of dots in the middle.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    const int middle = gap.y + gap.height / 2;
    for (int dot = -2; dot <= 2; ++dot)
        dc.DrawRectangle(x - 1, middle + dot * 5 - 1, 3, 3);
}

void QxPortfolioView::moveSash(int x)
{
    const wxRect gap = sashRect();
    const int leftWidth = x - gap.width / 2 - m_leftSizer->GetPosition().x;
    const int rightWidth = m_rightSizer->GetPosition().x + m_rightSizer->GetSize().x - (x + (gap.width + 1) / 2);
    if (leftWidth < 0 || rightWidth < 0)
        return;
    m_leftSizer->SetMinSize(wxSize(leftWidth, -1));
    m_rightSizer->SetMinSize(wxSize(rightWidth, -1));
    m_sashMoved = true;
    Layout();
    Refresh();
}

void QxPortfolioView::onMouseMotion(wxMouseEvent& event)
{
    if (m_sashDragging) {
        moveSash(event.GetX());
    } else if (sashRect().Contains(event.GetPosition())) {
        setCursor(eCursorSizeWE);
    } else if (currentCursor() == eCursorSizeWE) {
        resetCursor();
    }
    event.Skip();
}

void QxPortfolioView::onLeftDown(wxMouseEvent& event)
{
    if (sashRect().Contains(event.GetPosition())) {
        setCursor(eCursorSizeWE);
        m_sashDragging = true;
        if (!HasCapture())
            CaptureMouse();
    }
    event.Skip();
}

void QxPortfolioView::onLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    m_sashDragging = false;
    event.Skip();
}

void QxPortfolioView::onMouseLeave(wxMouseEvent& event)
{
    if (!m_sashDragging && currentCursor() == eCursorSizeWE)
        resetCursor();
    event.Skip();
}

// ---- the commands of the toolbars


bool QxPortfolioView::toolEnabled(int toolId) const
{
    const bool portfolioCurrent = m_currentPortfolio != kConsolidatedId && portfolio(m_currentPortfolio);
    const bool watchlistCurrent = m_currentWatchlist != -1 && watchlist(m_currentWatchlist);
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
        return m_watchMode ? watchRowSelected : portfolioCurrent && selectedLot(nullptr);
    case ID_SET_NEW_ALERT:
        return m_watchMode ? watchRowSelected : m_shownPortfolioTree && m_shownPortfolioTree->selection().IsOk();
    case ID_REMOVE_ALERT_SETTING:
        return m_alerts && m_alerts->hasSelection();
    default:
        return true;
    }
}

void QxPortfolioView::addPortfolio()
{
    activateList(false);
    holdNoticesWhileNaming();
    const int id = m_book.addPortfolio();
    m_portfolioOrder.insert(m_portfolioOrder.begin(), id);
    measurePortfolioName(id);
    relistPortfolios();
    showPortfolio(id);
    sortPortfolioList();
    updatePortfolioRow(portfolioRow(id));
    // The label can be edited only once the list shows the new row.
    QxIdleTaskQueue::instance()->post(this, 0, eEditPortfolioLabel);
}

void QxPortfolioView::removePortfolio()
{
    const int id = m_currentPortfolio;
    const long row = portfolioRow(id);
    const QxPortfolio* removed = portfolio(id);
    if (id == kConsolidatedId || !removed || row < 0 || row + 1 >= m_portfolioList->GetItemCount())
        return;
    // An empty portfolio goes at once: nothing of it is lost.
    const size_t held = removed->numHeldPositions();
    if (held && !qxAskBeforeLoss(wxString::Format(wxPLURAL("The portfolio \"%s\" holds %zu position. Remove it "
                                                           "with its transactions?",
                                                           "The portfolio \"%s\" holds %zu positions. Remove it "
                                                           "with all their transactions?",
                                                           held),
                                                  removed->name(), held),
                                 this, QxMessageKind::Warning))
        return;
    Freeze();
    // The next row (CONSOLIDATED at the latest) becomes current.
    showPortfolio(portfolioIdAt(row + 1));
    m_portfolioOrder.erase(m_portfolioOrder.begin() + row);
    m_portfolioValues.erase(id);
    m_valuesPending.erase(id);
    m_portfolioNeeds.removeRow(static_cast<QxColumnNeeds::Key>(id));
    relistPortfolios();
    showChosen(m_portfolioList);
    dropTree(m_portfolioTrees, m_shownPortfolioTree, id);
    if (m_book.removePortfolio(id))
        fillPortfolioTree(kConsolidatedId);
    updatePortfolioRow(m_portfolioList->GetItemCount() - 1);
    Thaw();
}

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
    m_fittedWidths.erase(tree);
    tree->Destroy();
}

void QxPortfolioView::renamePortfolio()
{
    if (m_watchMode) {
        activateList(false);
        QxIdleTaskQueue::instance()->post(this, 0, eEditPortfolioLabel);
    } else if (m_currentPortfolio != kConsolidatedId && portfolioRow(m_currentPortfolio) >= 0) {
        m_portfolioList->EditLabel(portfolioRow(m_currentPortfolio));
    }
}

void QxPortfolioView::onPortfolioBeginLabelEdit(wxListEvent& event)
{
    if (m_currentPortfolio == kConsolidatedId || portfolioIdAt(event.GetIndex()) == kConsolidatedId)
        event.Veto();
}

void QxPortfolioView::holdNoticesWhileNaming()
{
    // The user sees the new row's name editor first and types its name into
    // it; a message box before it would take the keys.
    m_namingHold = std::make_unique<QxUserNoticeHold>();
}

void QxPortfolioView::noticesAfterNaming()
{
    // Once the list has ended the edit, after what the rename tells.
    if (m_namingHold)
        CallAfter([this] { m_namingHold.reset(); });
}

void QxPortfolioView::onPortfolioEndLabelEdit(wxListEvent& event)
{
    noticesAfterNaming();
    if (event.IsEditCancelled())
        return;
    // The list shows the book's names, sorted: the row follows the book.
    event.Veto();
    const int id = portfolioIdAt(event.GetIndex());
    if (!m_book.renamePortfolio(id, event.GetLabel())) {
        if (event.GetIndex() >= 0)
            tellRenameRefused(m_portfolioList, event.GetIndex(), event.GetLabel());
        return;
    }
    measurePortfolioName(id);
    sortPortfolioList();
    keepReadable();
}

void QxPortfolioView::tellRenameRefused(wxListCtrl* list, long row, const wxString& name)
{
    const bool watchlists = list == m_watchlistList;
    const wxString own = list->GetItemText(row);
    wxString why;
    if (wxString(name).Trim(true).Trim(false).empty()) {
        why = wxString::Format(watchlists ? _("A watchlist needs a name. \"%s\" keeps its name.")
                                          : _("A portfolio needs a name. \"%s\" keeps its name."),
                               own);
    } else {
        wxString other = name;
        for (long r = 0; r < list->GetItemCount(); ++r)
            if (r != row && list->GetItemText(r).CmpNoCase(name) == 0)
                other = list->GetItemText(r);
        why = wxString::Format(watchlists ? _("There is a watchlist named \"%s\" already, and no two watchlists may "
                                              "have one name (capitals or not). \"%s\" keeps its name.")
                                          : _("There is a portfolio named \"%s\" already, and no two portfolios may "
                                              "have one name (capitals or not). \"%s\" keeps its name."),
                               other, own);
    }
    // Once the list has ended the edit: not from within its own event.
    CallAfter([this, why] { qxShowError(why, this); });
}

void QxPortfolioView::addWatchlist()
{
    activateList(true);
    holdNoticesWhileNaming();
    const int id = m_book.addWatchlist();
    m_watchlistOrder.insert(m_watchlistOrder.begin(), id);
    measureWatchlistName(id);
    relistWatchlists();
    showWatchlist(id);
    sortWatchlistList();
    QxIdleTaskQueue::instance()->post(this, 0, eEditWatchlistLabel);
}

void QxPortfolioView::removeWatchlist()
{
    const int id = m_currentWatchlist;
    const long row = watchlistRow(id);
    const QxWatchlist* removed = watchlist(id);
    if (row < 0 || !removed)
        return;
    // An empty watchlist goes at once: nothing of it is lost.
    const size_t items = removed->items().size() + removed->numUnresolved();
    if (items && !qxAskBeforeLoss(wxString::Format(wxPLURAL("The watchlist \"%s\" holds %zu item. Remove it with "
                                                            "its item?",
                                                            "The watchlist \"%s\" holds %zu items. Remove it with "
                                                            "all its items?",
                                                            items),
                                                   removed->name(), items),
                                  this, QxMessageKind::Warning))
        return;
    Freeze();
    if (row + 1 < m_watchlistList->GetItemCount())
        showWatchlist(watchlistIdAt(row + 1));
    else
        m_currentWatchlist = QxPortfolioBook::kNoWatchlist;
    m_watchlistOrder.erase(m_watchlistOrder.begin() + row);
    m_watchlistNeeds.removeRow(static_cast<QxColumnNeeds::Key>(id));
    relistWatchlists();
    showChosen(m_watchlistList);
    dropTree(m_watchlistTrees, m_shownWatchlistTree, id);
    m_book.removeWatchlist(id);
    Layout();
    Thaw();
}

void QxPortfolioView::renameWatchlist()
{
    if (!m_watchMode) {
        activateList(true);
        QxIdleTaskQueue::instance()->post(this, 0, eEditWatchlistLabel);
    } else if (watchlistRow(m_currentWatchlist) >= 0) {
        m_watchlistList->EditLabel(watchlistRow(m_currentWatchlist));
    }
}

void QxPortfolioView::onWatchlistEndLabelEdit(wxListEvent& event)
{
    noticesAfterNaming();
    if (event.IsEditCancelled())
        return;
    // The list shows the book's names: a refused name leaves the old one.
    const long row = event.GetIndex();
    const int id = watchlistIdAt(row);
    if (m_book.renameWatchlist(id, event.GetLabel())) {
        measureWatchlistName(id);
        keepReadable();
    } else if (row >= 0) {
        tellRenameRefused(m_watchlistList, row, event.GetLabel());
    }
    m_watchlistList->RefreshItem(row);
}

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

void QxPortfolioView::addTransaction(QxSecurity* security, const QxTransaction& transaction)
{
    if (!m_book.addTransaction(m_currentPortfolio, security, transaction))
        return;
    const std::string key = makeSecurityKey(security);
    refreshPosition(m_currentPortfolio, key);
    updatePortfolioRow(portfolioRow(m_currentPortfolio));
    refreshPosition(kConsolidatedId, key);
    updatePortfolioRow(m_portfolioList->GetItemCount() - 1);
}

void QxPortfolioView::setWatchItem(QxSecurity* security, int64_t time, double price)
{
    if (m_book.setWatchItem(m_currentWatchlist, QxWatchItem{security, time, price}))
        refreshWatchItem(m_currentWatchlist, makeSecurityKey(security));
}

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

void QxPortfolioView::removeTransactionOrItem()
{
    if (m_watchMode) {
        const QxWatchItem* item = m_shownWatchlistTree == existingWatchlistTree(m_currentWatchlist)
                                      ? watchItemOf(m_shownWatchlistTree, m_shownWatchlistTree->selection())
                                      : nullptr;
        // Its start date and price were the user's to choose; nothing brings them back.
        if (!item || !qxAskBeforeLoss(removeWatchItemQuestion(*item), this, QxMessageKind::Warning))
            return;
        const std::string key = makeSecurityKey(item->security.get());
        if (m_book.removeWatchItem(m_currentWatchlist, key))
            refreshWatchItem(m_currentWatchlist, key);
    } else {
        size_t index = 0;
        const QxPosition* position =
            m_shownPortfolioTree == existingPortfolioTree(m_currentPortfolio) ? selectedLot(&index) : nullptr;
        // A transaction the user typed in has no way back once it goes.
        if (!position ||
            !qxAskBeforeLoss(removeTransactionQuestion(*position, index), this, QxMessageKind::Warning))
            return;
        const std::string key = position->key(); // the position may go with its last transaction
        if (!m_book.removeTransaction(m_currentPortfolio, key, index))
            return;
        refreshPosition(m_currentPortfolio, key);
        updatePortfolioRow(portfolioRow(m_currentPortfolio));
        refreshPosition(kConsolidatedId, key);
        updatePortfolioRow(m_portfolioList->GetItemCount() - 1);
    }
    m_alerts->showSettingsOf(selectedSecurity());
}
