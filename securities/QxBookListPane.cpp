/*
 * Runs one wxWidgets virtual list of a portfolio book: either its portfolios, with a CONSOLIDATED
 * row and three value columns, or its watchlists. The pane owns the row order (m_order) and an
 * id-to-row index rebuilt by relist(); the list asks back through textAt and attrAt for every cell
 * it paints. Values arrive lazily: listBook queues each portfolio, fillValues computes a timed
 * chunk, and each computed row feeds its widths into m_needs. Selection and focus events go out
 * through the Listener, and the owner answers with setCurrent(). Every change the pane makes to
 * the selection is wrapped in m_choosing, so its own changes are not reported back as user
 * choices.
 */
#include "securities/QxBookListPane.h"

#include "core/QxNames.h"
#include "core/QxUserNotice.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "ui/QxMessages.h"

#include <wx/settings.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Room around a text that the lists draw: the cell's padding. Portfolio
// names longer than kNameWidth share the width the values leave.
constexpr int kListMargin = 18;
constexpr int kNameWidth = 220;
constexpr int kConsolidatedId = QxPortfolioBook::kConsolidatedId;

// GetNextItem starting from -1 yields the first selected row, or -1 when none is selected.
long selectedRow(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

} // namespace

QxBookListPane::QxBookListPane(Kind kind, QxVirtualListCtrl* list, QxPortfolioBook& book, Listener listener)
    : m_kind(kind), m_list(list), m_book(&book), m_listener(std::move(listener)),
      m_current(kind == Kind::Portfolios ? kConsolidatedId : QxPortfolioBook::kNoWatchlist), m_widths(list)
{
    // The details show a portfolio first.
    m_shown = m_kind == Kind::Portfolios;
    // Used by attrAt to paint the current row as if it were selected while the real selection is
    // not shown.
    m_chosenAttr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_chosenAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    std::vector<wxString> titles;
    if (m_kind == Kind::Portfolios)
        titles = {_("Portfolio"), _("Investment"), _("Value"), _("%Gain")};
    else
        titles = {_("Watchlists")};
    // Each header's needed width is its measured text plus kListMargin, so the column fits the
    // header even before any rows exist.
    m_needs.setColumns(titles.size());
    for (size_t c = 0; c < titles.size(); ++c) {
        m_list->AppendColumn(titles[c], c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
        m_needs.setHeader(c, m_widths.of(titles[c]) + kListMargin);
    }
    // After these two calls the list holds a pointer back to this pane; the destructor clears both
    // callbacks.
    m_list->setTextOf([this](long row, long column) { return textAt(row, column); });
    m_list->setAttrOf([this](long row) { return attrAt(row); });
    if (m_kind == Kind::Portfolios) {
        // Before any book is listed, the portfolio list already shows its CONSOLIDATED row and has
        // measured its name.
        m_order = {kConsolidatedId};
        measureName(kConsolidatedId);
    }
    relist();
    bindEvents();
}

QxBookListPane::~QxBookListPane()
{
    // The list goes after the pane, and sends events and asks for its texts
    // while it goes.
    unbindEvents();
    // Cleared after unbinding so that no repaint during the list's teardown calls textAt or attrAt
    // on a destroyed pane.
    m_list->setTextOf(nullptr);
    m_list->setAttrOf(nullptr);
}

void QxBookListPane::bindEvents()
{
    m_list->Bind(wxEVT_KILL_FOCUS, &QxBookListPane::onFocusLost, this);
    m_list->Bind(wxEVT_SET_FOCUS, &QxBookListPane::onFocusGained, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &QxBookListPane::onSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &QxBookListPane::onDeselected, this);
    m_list->Bind(wxEVT_LIST_COL_CLICK, &QxBookListPane::onColumnClick, this);
    m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &QxBookListPane::onBeginNameEdit, this);
    m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, &QxBookListPane::onEndNameEdit, this);
    m_list->Bind(wxEVT_SIZE, &QxBookListPane::onSize, this);
}

void QxBookListPane::unbindEvents()
{
    m_list->Unbind(wxEVT_KILL_FOCUS, &QxBookListPane::onFocusLost, this);
    m_list->Unbind(wxEVT_SET_FOCUS, &QxBookListPane::onFocusGained, this);
    m_list->Unbind(wxEVT_LIST_ITEM_SELECTED, &QxBookListPane::onSelected, this);
    m_list->Unbind(wxEVT_LIST_ITEM_DESELECTED, &QxBookListPane::onDeselected, this);
    m_list->Unbind(wxEVT_LIST_COL_CLICK, &QxBookListPane::onColumnClick, this);
    m_list->Unbind(wxEVT_LIST_BEGIN_LABEL_EDIT, &QxBookListPane::onBeginNameEdit, this);
    m_list->Unbind(wxEVT_LIST_END_LABEL_EDIT, &QxBookListPane::onEndNameEdit, this);
    m_list->Unbind(wxEVT_SIZE, &QxBookListPane::onSize, this);
}

// ---- rows

std::optional<wxString> QxBookListPane::nameOf(int id) const
{
    // Ids come from this pane's own kind, so the same id can name a portfolio in one pane and a
    // watchlist in the other.
    if (m_kind == Kind::Portfolios) {
        if (const QxPortfolio* p = m_book->portfolio(id))
            return p->name();
        return std::nullopt;
    }
    if (const QxWatchlist* w = m_book->watchlist(id))
        return w->name();
    return std::nullopt;
}

std::vector<const std::wstring*> QxBookListPane::namesById() const
{
    std::vector<const std::wstring*> names;
    auto take = [&names](const auto& lists) {
        // The vector holds one slot more than the last id the map yields, and at least one slot,
        // so slot 0 exists for CONSOLIDATED even in an empty book. For example, portfolio ids 2
        // and 5 give six slots, of which 2 and 5 are filled here and 0 below; negative ids get no
        // slot.
        names.assign(lists.empty() ? 1 : static_cast<size_t>(std::max(lists.rbegin()->first, 0)) + 1, nullptr);
        for (const auto& [id, list] : lists)
            if (id >= 0)
                names[static_cast<size_t>(id)] = &list->nameText();
    };
    if (m_kind == Kind::Portfolios) {
        take(m_book->portfolios());
        names[static_cast<size_t>(kConsolidatedId)] = &m_book->consolidated().nameText();
    } else {
        take(m_book->watchlists());
    }
    return names;
}

wxString QxBookListPane::textAt(long row, long column) const
{
    const int id = idAt(row);
    const std::optional<wxString> name = nameOf(id);
    if (!name)
        return wxString();
    // Column 0 always shows the name. Watchlists and portfolios still waiting have no values, so
    // their other columns are empty.
    if (column == 0)
        return *name;
    const std::array<std::string, 3>* values = valuesOf(id);
    if (!values || column < 1 || column > 3)
        return wxString();
    return wxString::FromUTF8((*values)[static_cast<size_t>(column - 1)]);
}

wxItemAttr* QxBookListPane::attrAt(long row) const
{
    // With the focus on the lists, the real selection marks the row. When the other list's details
    // are shown, this row only keeps its focus state and gets no paint.
    if (m_listsFocused || !m_shown)
        return nullptr;
    const int id = idAt(row);
    // Excludes rows past the end, for which idAt gives -1, and an unset current id of -1.
    return id == m_current && id != -1 ? const_cast<wxItemAttr*>(&m_chosenAttr) : nullptr;
}

long QxBookListPane::rowOf(int id) const
{
    const auto it = m_rowOf.find(id);
    return it == m_rowOf.end() ? -1 : it->second;
}

int QxBookListPane::idAt(long row) const
{
    // Any row outside 0..size-1, including -1 from wx, maps to -1.
    return row >= 0 && static_cast<size_t>(row) < m_order.size() ? m_order[static_cast<size_t>(row)] : -1;
}

const std::array<std::string, 3>* QxBookListPane::valuesOf(int id) const
{
    const auto it = m_values.find(id);
    return it == m_values.end() ? nullptr : &it->second;
}

void QxBookListPane::relist()
{
    // Must run after every change to m_order; rowOf and showChosen read only this index.
    m_rowOf.clear();
    m_rowOf.reserve(m_order.size());
    for (size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[m_order[row]] = static_cast<long>(row);
    // SetItemCount and unselectAll can fire selection events, and onSelected ignores them while
    // m_choosing is set.
    m_choosing = true;
    m_list->unselectAll();
    m_list->SetItemCount(static_cast<long>(m_order.size()));
    m_choosing = false;
    m_list->Refresh();
}

void QxBookListPane::measureName(int id)
{
    if (const std::optional<wxString> name = nameOf(id))
        measureName(id, *name);
}

template <class Text>
void QxBookListPane::measureName(int id, const Text& name)
{
    // Portfolio names are capped at kNameWidth, so a long name leaves the value columns their
    // room; watchlist names are not capped.
    int width = m_widths.of(name) + kListMargin;
    if (m_kind == Kind::Portfolios)
        width = std::min(width, kNameWidth);
    m_needs.setCell(static_cast<QxColumnNeeds::Key>(id), 0, width);
}

void QxBookListPane::listBook()
{
    // Rows come with their names; the portfolios' values are computed a
    // chunk at a time.
    m_order.clear();
    if (m_kind == Kind::Portfolios) {
        // Pending values are queued in map order. The loop does not check whether an id is already
        // queued; fillValues skips entries whose id is no longer in m_valuesPending.
        const size_t n = m_book->portfolios().size();
        m_order.reserve(n + 1);
        m_needs.reserveRows(n + 1);
        m_valuesPending.reserve(n + 1);
        // In the order of names the book made as it read, when it has one:
        // sorting by name then finds them in order.
        const std::vector<int>& byName = m_book->portfoliosByName();
        // The book's name order is used only when it covers every portfolio and the sort column is
        // the name, so that the sort() below finds the order already sorted.
        if (byName.size() == n && m_sortColumn == 0)
            m_order = byName;
        for (const auto& [id, portfolio] : m_book->portfolios()) {
            // When byName was copied it already holds all n ids, so this adds nothing; otherwise
            // the ids come in the map's own order.
            if (m_order.size() < n)
                m_order.push_back(id);
            measureName(id, portfolio->nameText());
            m_pendingValues.push_back(id);
            m_valuesPending.insert(id);
        }
        // CONSOLIDATED is listed and queued last, so its values are computed after those of every
        // portfolio.
        m_order.push_back(kConsolidatedId);
        m_pendingValues.push_back(kConsolidatedId);
        m_valuesPending.insert(kConsolidatedId);
        relist();
        // With only CONSOLIDATED listed there is nothing to order.
        if (!m_book->portfolios().empty())
            sort();
    } else {
        m_order.reserve(m_book->watchlists().size());
        for (const auto& [id, watchlist] : m_book->watchlists()) {
            m_order.push_back(id);
            measureName(id, watchlist->nameText());
        }
        relist();
        if (!m_book->watchlists().empty()) {
            sort();
            // The first watchlist is the one the list shows first.
            m_current = idAt(0);
        }
    }
}

void QxBookListPane::showChosen(bool listsFocused, bool shown)
{
    m_listsFocused = listsFocused;
    m_shown = shown;
    showChosen();
}

void QxBookListPane::showChosen()
{
    // A current id that is not listed gets row -1: the list is then left with nothing selected.
    const long row = rowOf(m_current);
    m_choosing = true;
    // Only the chosen row has a state; its look while the lists have no
    // focus comes from attrAt.
    m_list->unselectAll();
    // The mask covers both states, so a row that is not shown as chosen loses its selected state
    // and keeps only the focus state.
    if (row >= 0)
        m_list->SetItemState(row,
                             m_listsFocused && m_shown ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED
                                                       : wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_choosing = false;
    m_list->Refresh();
}

void QxBookListPane::keepSelection()
{
    // Only acts when the list has settled with nothing selected; a row the user selected stays
    // selected.
    if (selectedRow(m_list) < 0)
        showChosen();
}

// ---- sorting

void QxBookListPane::sort()
{
    // Ordered by keys taken once: the name, or the number a value starts with.
    // Names compare by their characters as wxString::Cmp compares them.
    struct Key {
        int id;
        const std::wstring* name;
        double number;
    };
    // Sort keys are read once per row. The number comes from qxLeadingNumber on the value's UTF-8
    // text, and a row still waiting sorts as 0.
    const int column = m_sortColumn;
    std::vector<Key> keys;
    keys.reserve(m_order.size());
    const std::vector<const std::wstring*> names = namesById();
    // An id for which the book has no name gets no key, so it drops out of m_order here.
    for (int id : m_order) {
        const std::wstring* name =
            id >= 0 && static_cast<size_t>(id) < names.size() ? names[static_cast<size_t>(id)] : nullptr;
        if (!name)
            continue;
        double number = 0;
        if (column > 0) {
            const std::array<std::string, 3>* values = valuesOf(id);
            number = values ? qxLeadingNumber((*values)[static_cast<size_t>(column - 1)]) : 0;
        }
        keys.push_back({id, name, number});
    }
    const bool ascending = m_sortAscending;
    const bool consolidatedLast = m_kind == Kind::Portfolios;
    const auto before = [column, ascending, consolidatedLast](const Key& a, const Key& b) {
        // CONSOLIDATED sorts after every other row, whatever the order.
        if (consolidatedLast) {
            // For CONSOLIDATED against any other row, the result depends only on which of the two
            // is CONSOLIDATED, never on the direction.
            const bool aLast = a.id == kConsolidatedId, bLast = b.id == kConsolidatedId;
            if (aLast != bLast)
                return bLast;
        }
        // Gives -1, 0 or 1. For example, numbers 3.5 and 2 give 1: in ascending order b comes
        // first, and in descending order a comes first.
        const int order = column == 0 ? a.name->compare(*b.name) : (a.number < b.number ? -1 : a.number > b.number);
        return ascending ? order < 0 : order > 0;
    };
    // Rows in order already stay as they are, as a stable sort leaves them.
    if (!std::is_sorted(keys.begin(), keys.end(), before))
        std::stable_sort(keys.begin(), keys.end(), before);
    m_order.clear();
    for (const Key& key : keys)
        m_order.push_back(key.id);
    // relist drops the selection, and showChosen restores it on the current id's new row.
    relist();
    showChosen();
}

void QxBookListPane::sortBy(int column)
{
    if (column < 0)
        return;
    // For example, clicking Value twice sorts it ascending and then descending; clicking Portfolio
    // after that sorts by name ascending again.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    // The user asked for an order of values: those still waiting are wanted now.
    if (column != 0)
        while (fillValues(INT_MAX, 0)) {
        }
    sort();
}

// ---- values

void QxBookListPane::computeValues(int id)
{
    // The listener's values callback and the book are the only sources; without them the id stays
    // pending.
    if (m_kind != Kind::Portfolios || !m_book->portfolio(id) || !m_listener.values)
        return;
    m_valuesPending.erase(id);
    const std::array<wxString, 3> texts = m_listener.values(id);
    std::array<std::string, 3>& values = m_values[id];
    std::vector<int> widths(4, 0);
    // This is safe to dereference: the portfolio's existence was checked above.
    widths[0] = std::min(m_widths.of(*nameOf(id)) + kListMargin, kNameWidth);
    for (size_t c = 0; c < 3; ++c) {
        values[c] = texts[c].utf8_string();
        widths[c + 1] = m_widths.of(values[c]) + kListMargin;
    }
    // Replaces all four of the row's width needs at once, the name included, using the same cap as
    // measureName.
    m_needs.setRow(static_cast<QxColumnNeeds::Key>(id), widths);
}

void QxBookListPane::updateValues(int id)
{
    const long row = rowOf(id);
    // Only rows that are listed are computed; an id that is not shown keeps whatever values it
    // had.
    if (m_kind != Kind::Portfolios || row < 0 || !m_book->portfolio(id))
        return;
    computeValues(id);
    m_list->RefreshItem(row);
    if (m_listener.textsChanged)
        m_listener.textsChanged();
}

bool QxBookListPane::fillValues(int ms, size_t minRows)
{
    const wxStopWatch watch;
    size_t filled = 0;
    while (!m_pendingValues.empty()) {
        const int id = m_pendingValues.front();
        m_pendingValues.pop_front();
        // Ids already computed by updateValues, or removed by removeCurrentRow, are dropped from
        // the queue without work.
        if (!m_valuesPending.count(id))
            continue;
        computeValues(id);
        // Stops once at least minRows rows are computed and ms milliseconds have passed. For
        // example, with (50, 10), computing ten rows in 5 ms goes on until 50 ms, but a single
        // slow row stops the chunk only after the tenth row.
        if (++filled >= minRows && watch.Time() >= ms)
            break;
    }
    if (filled > 0) {
        // One repaint and one notice per chunk, not per row.
        m_list->Refresh();
        if (m_listener.textsChanged)
            m_listener.textsChanged();
    }
    // Sorted by a value, the rows take their places once they all have one.
    if (filled > 0 && m_pendingValues.empty() && m_sortColumn != 0)
        sort();
    return !m_pendingValues.empty();
}

// ---- the list's events

void QxBookListPane::onFocusGained(wxFocusEvent& event)
{
    // The lists' own focus changes during relist and showChosen are not reported.
    if (!m_choosing && m_listener.focus)
        m_listener.focus(true);
    event.Skip();
}

void QxBookListPane::onFocusLost(wxFocusEvent& event)
{
    if (!m_choosing && m_listener.focus)
        m_listener.focus(false);
    event.Skip();
}

void QxBookListPane::onSelected(wxListEvent& event)
{
    if (!m_choosing) {
        if (m_listener.chosen)
            m_listener.chosen(idAt(event.GetIndex()));
        showChosen();
    }
    event.Skip();
}

void QxBookListPane::onDeselected(wxListEvent& event)
{
    // A click into the empty part of the list: the chosen row stays chosen.
    if (!m_choosing && m_listsFocused && m_listener.selectionLost)
        m_listener.selectionLost();
    event.Skip();
}

// A negative column, which wx gives for a click past the last header, is ignored in sortBy.
void QxBookListPane::onColumnClick(wxListEvent& event) { sortBy(event.GetColumn()); }

void QxBookListPane::onSize(wxSizeEvent& event)
{
    if (m_listener.sized)
        m_listener.sized();
    event.Skip();
}

// ---- commands

int QxBookListPane::add()
{
    // The user sees the new row's name editor first and types its name into
    // it; a message box before it would take the keys.
    m_namingHold = std::make_unique<QxUserNoticeHold>();
    // The hold is released in editCurrentName when no editor opens, or after the edit ends.
    const int id = m_kind == Kind::Portfolios ? m_book->addPortfolio() : m_book->addWatchlist();
    // The new row starts at the top so it has a row when chosen is called; sort() then moves it to
    // its place and showChosen marks it.
    m_order.insert(m_order.begin(), id);
    measureName(id);
    relist();
    if (m_listener.chosen)
        m_listener.chosen(id);
    sort();
    // A new portfolio is not queued in m_pendingValues, so its values are computed here. For a
    // watchlist this returns at once.
    updateValues(id);
    return id;
}

bool QxBookListPane::mayRemoveCurrent()
{
    const long row = rowOf(m_current);
    if (row < 0)
        return false;
    if (m_kind == Kind::Portfolios) {
        const QxPortfolio* removed = m_book->portfolio(m_current);
        // In the portfolio list the last row is always CONSOLIDATED, so the last row can never be
        // removed.
        if (m_current == kConsolidatedId || !removed || row + 1 >= m_list->GetItemCount())
            return false;
        // An empty portfolio goes at once: nothing of it is lost.
        const size_t held = removed->numHeldPositions();
        // Declining the question in qxAskBeforeLoss keeps the portfolio.
        return !held ||
               qxAskBeforeLoss(wxString::Format(wxPLURAL("The portfolio \"%s\" holds %zu position. Remove it "
                                                         "with its transactions?",
                                                         "The portfolio \"%s\" holds %zu positions. Remove it "
                                                         "with all their transactions?",
                                                         held),
                                                removed->name(), held),
                               m_list->GetParent(), QxMessageKind::Warning);
    }
    const QxWatchlist* removed = m_book->watchlist(m_current);
    if (!removed)
        return false;
    // An empty watchlist goes at once: nothing of it is lost.
    const size_t items = removed->items().size() + removed->numUnresolved();
    return !items ||
           qxAskBeforeLoss(wxString::Format(wxPLURAL("The watchlist \"%s\" holds %zu item. Remove it with "
                                                     "its item?",
                                                     "The watchlist \"%s\" holds %zu items. Remove it with "
                                                     "all its items?",
                                                     items),
                                            removed->name(), items),
                           m_list->GetParent(), QxMessageKind::Warning);
}

void QxBookListPane::removeCurrentRow()
{
    const int id = m_current;
    const long row = rowOf(id);
    if (row < 0)
        return;
    // The next row (CONSOLIDATED at the latest) becomes current.
    if (row + 1 < static_cast<long>(m_order.size())) {
        if (m_listener.chosen)
            m_listener.chosen(idAt(row + 1));
    } else if (m_kind == Kind::Watchlists) {
        m_current = QxPortfolioBook::kNoWatchlist;
    }
    m_order.erase(m_order.begin() + row);
    m_values.erase(id);
    m_valuesPending.erase(id);
    // The row's widths leave m_needs, so its columns may become narrower.
    m_needs.removeRow(static_cast<QxColumnNeeds::Key>(id));
    relist();
    showChosen();
}

bool QxBookListPane::editCurrentName()
{
    const long row = rowOf(m_current);
    // EditLabel returning false also counts as no editor, so held notices are released at once.
    if ((m_kind == Kind::Portfolios && m_current == kConsolidatedId) || row < 0 || !m_list->EditLabel(row)) {
        m_namingHold.reset(); // no editor: what waits is told now
        return false;
    }
    return true;
}

void QxBookListPane::onBeginNameEdit(wxListEvent& event)
{
    // Checks both the current id and the clicked row, so CONSOLIDATED cannot be renamed by either
    // route.
    if (m_kind == Kind::Portfolios &&
        (m_current == kConsolidatedId || idAt(event.GetIndex()) == kConsolidatedId))
        event.Veto();
}

void QxBookListPane::noticesAfterNaming()
{
    // Once the list has ended the edit, after what the rename tells.
    if (m_namingHold)
        m_list->CallAfter([this] { m_namingHold.reset(); });
}

void QxBookListPane::onEndNameEdit(wxListEvent& event)
{
    noticesAfterNaming();
    if (event.IsEditCancelled())
        return;
    const long row = event.GetIndex();
    const int id = idAt(row);
    if (m_kind == Kind::Portfolios) {
        // The list shows the book's names, sorted: the row follows the book.
        event.Veto();
        if (!m_book->renamePortfolio(id, event.GetLabel())) {
            if (row >= 0)
                tellRenameRefused(row, event.GetLabel());
            return;
        }
        measureName(id);
        // A new name can move the row; sort() and showChosen keep the current id marked at its new
        // place.
        sort();
        if (m_listener.textsChanged)
            m_listener.textsChanged();
        return;
    }
    // The list shows the book's names: a refused name leaves the old one.
    if (m_book->renameWatchlist(id, event.GetLabel())) {
        measureName(id);
        if (m_listener.textsChanged)
            m_listener.textsChanged();
    } else if (row >= 0) {
        tellRenameRefused(row, event.GetLabel());
    }
    m_list->RefreshItem(row);
}

void QxBookListPane::tellRenameRefused(long row, const wxString& name)
{
    const bool watchlists = m_kind == Kind::Watchlists;
    const wxString own = m_list->GetItemText(row);
    wxString why;
    // An empty result from qxNameAsTaken is treated as a blank name, and any other refusal as a
    // name clash.
    if (qxNameAsTaken(name).empty()) {
        why = wxString::Format(watchlists ? _("A watchlist needs a name. \"%s\" keeps its name.")
                                          : _("A portfolio needs a name. \"%s\" keeps its name."),
                               own);
    } else {
        wxString other = name;
        // Finds the row whose name reads alike, skipping the row being renamed, and quotes it as
        // it is shown. If no such row exists, the typed name is quoted instead.
        for (long r = 0; r < m_list->GetItemCount(); ++r)
            if (r != row && qxNamesReadAlike(m_list->GetItemText(r), name))
                other = m_list->GetItemText(r);
        why = wxString::Format(watchlists ? _("There is a watchlist named \"%s\" already, and no two watchlists may "
                                              "have one name (capitals or not). \"%s\" keeps its name.")
                                          : _("There is a portfolio named \"%s\" already, and no two portfolios may "
                                              "have one name (capitals or not). \"%s\" keeps its name."),
                               other, own);
    }
    // Once the list has ended the edit: not from within its own event.
    wxWindow* parent = m_list->GetParent();
    // The message box opens only after the list has finished its end-of-edit event.
    m_list->CallAfter([parent, why] { qxShowError(why, parent); });
}
