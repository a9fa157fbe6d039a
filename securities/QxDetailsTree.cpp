/*
 * Keeps a two-level tree of top rows and their child rows, and shows it through a virtual list:
 * the nodes in sight are flattened into m_rows, which listRows rebuilds lazily whenever changed
 * has marked it stale. Edits go through changed(). Outside a Batch, it relists the rows, resets
 * the item count and puts the selection back on its node, because the list only knows row numbers.
 * While a Batch is open, new tops are appended unsorted, and the sort, relisting and repaint wait
 * for the outermost Batch to close. Texts are measured into m_needs, keyed by node address, when
 * they are set; values come later from the filler, driven by fill and fillSome from the m_pending
 * key queue.
 */
#include "securities/QxDetailsTree.h"

#include <wx/stopwatch.h>

#include <algorithm>
#include <climits>

wxDEFINE_EVENT(QX_EVT_DETAILS_SORTED, wxCommandEvent);
wxDEFINE_EVENT(QX_EVT_DETAILS_SELECTION, wxCommandEvent);

// One row of the tree. A top row has lot kTop and no parent. A child shares its parent's key,
// carries a lot and time, and points at its parent. index is rewritten by numberTops, sortChildren
// and listRows. row is set only by listRows.
struct QxDetailsNode {
    std::string key;
    size_t lot = QxDetailsTree::kTop;
    int64_t time = 0;
    int image = -1;
    std::vector<std::string> texts;
    QxDetailsNode* parent = nullptr;
    bool expanded = false;
    // Set by addTop; cleared by fill or fillSome just before the filler runs, so a key still
    // queued in m_pending is skipped once its row is filled.
    bool pending = false;
    std::vector<std::unique_ptr<QxDetailsNode>> children;
    size_t index = 0; // among its siblings
    long row = -1;    // in the rows shown, -1 when hidden
};

namespace {

// Room around a text that the list draws: the cell's padding, the header's
// sort arrow, the icon and the triangle of a top row. Names longer than
// kNameWidth share the width the values leave.
constexpr int kCellMargin = 18;
constexpr int kHeaderMargin = 30;
constexpr int kIconArea = 24;
constexpr int kNameWidth = 220;

// Drawn before the name of a top row with children. Its width also counts in measure and in the
// click area of the triangle in onLeftDown.
const wxString kClosed = wxString::FromUTF8("\u25b8 ");
const wxString kOpen = wxString::FromUTF8("\u25be ");

// textUtf8 and keyOf return references, so the empty answer must live in static storage rather
// than be a temporary.
const std::string kNoText;

// The node's address is its row key in m_needs. It stays put while the unique_ptr holding it moves
// inside vectors, but a later node may reuse it, so forget must drop the key before the node is
// freed.
QxColumnNeeds::Key cellKey(const QxDetailsNode* node) { return reinterpret_cast<uintptr_t>(node); }

} // namespace

QxDetailsTree::QxDetailsTree(wxWindow* parent, const QxDetailsComparator* comparator)
    : QxVirtualListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL),
      m_comparator(comparator), m_widths(this)
{
    // Goes through itemAt, which relists stale rows first, so the image always matches the node
    // now at that row.
    setImageOf([this](long row) {
        const QxDetailsItem item = itemAt(row);
        return item.IsOk() ? item.node()->image : -1;
    });
    Bind(wxEVT_LIST_COL_CLICK, &QxDetailsTree::onColumnClick, this);
    Bind(wxEVT_LIST_KEY_DOWN, &QxDetailsTree::onKeyDown, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &QxDetailsTree::onSelection, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &QxDetailsTree::onSelection, this);
    // The list's own window, which draws the rows, passes its mouse events
    // here first, in its coordinates.
    Bind(wxEVT_LEFT_DOWN, &QxDetailsTree::onLeftDown, this);
    // A double click goes to the same handler, so each click of a quick pair toggles the triangle.
    Bind(wxEVT_LEFT_DCLICK, &QxDetailsTree::onLeftDown, this);
}

QxDetailsTree::~QxDetailsTree() = default;

void QxDetailsTree::AppendDetailsColumn(const wxString& title, int width, wxListColumnFormat format)
{
    // Reads each earlier column's need before setColumns changes the count and writes it back as
    // that column's header after; the new column's header is its title width plus kHeaderMargin.
    AppendColumn(title, format, width);
    const size_t n = static_cast<size_t>(GetColumnCount());
    std::vector<int> headers;
    for (size_t c = 0; c + 1 < n; ++c)
        headers.push_back(m_needs.needed(c));
    m_needs.setColumns(n);
    for (size_t c = 0; c + 1 < n; ++c)
        m_needs.setHeader(c, headers[c]);
    m_needs.setHeader(n - 1, m_widths.of(title) + kHeaderMargin);
}

// ---- rows

void QxDetailsTree::measure(QxDetailsNode& node, unsigned column)
{
    // A column beyond the node's texts is ignored. Rows made before a column was appended have
    // fewer texts.
    if (column >= node.texts.size())
        return;
    int width = m_widths.of(node.texts[column]) + kCellMargin;
    // Only a top row's name is capped, then widened by the icon and triangle. For example, a 300
    // px name needs min(318, 220) + 24 + the triangle's width. Child names keep their full width.
    if (column == 0 && node.lot == kTop)
        width = std::min(width, kNameWidth) + kIconArea + m_widths.of(kClosed);
    m_needs.setCell(cellKey(&node), column, width);
}

void QxDetailsTree::forget(QxDetailsNode& node)
{
    // Children are forgotten before the node itself. A selection among them is dropped and
    // flagged, and the next changed() reports it once.
    for (auto& child : node.children)
        forget(*child);
    m_needs.removeRow(cellKey(&node));
    if (m_selected == &node) {
        m_selected = nullptr;
        m_selectionLost = true;
    }
}

QxDetailsItem QxDetailsTree::addTop(const std::string& key, const wxString& name, int image)
{
    // A known key returns the existing row untouched: its name and image are not updated.
    const QxDetailsItem existing = findTop(key);
    if (existing.IsOk())
        return existing;
    auto node = std::make_unique<QxDetailsNode>();
    node->key = key;
    node->image = image;
    // At least one text, so texts[0] exists even before any column is appended.
    node->texts.resize(static_cast<size_t>(std::max(GetColumnCount(), 1)));
    node->texts[0] = name.utf8_string();
    node->pending = true;
    measure(*node, 0);
    QxDetailsNode* added = node.get();
    m_byKey[key] = added;
    m_pending.push_back(key);
    // Inside a batch the row goes to the end with its index set to match; the batch's closing sort
    // puts it in place.
    if (m_batches > 0) {
        added->index = m_tops.size();
        m_tops.push_back(std::move(node));
        m_batchAdded = true;
    } else {
        // upper_bound puts the new row after every row that compares equal, the same place
        // stable_sort would give it.
        const auto at = std::upper_bound(m_tops.begin(), m_tops.end(), added,
                                         [this](const QxDetailsNode* a, const std::unique_ptr<QxDetailsNode>& b) {
                                             return before(a, b.get());
                                         });
        // Every top from the insertion point on moves down one. For example, inserting at 2 of 5
        // renumbers the old 2 to 4 as 3 to 5.
        numberTops(static_cast<size_t>(m_tops.insert(at, std::move(node)) - m_tops.begin()));
    }
    changed();
    return QxDetailsItem(added);
}

void QxDetailsTree::removeTop(QxDetailsItem top)
{
    if (!isTop(top))
        return;
    QxDetailsNode* node = top.node();
    // forget runs before the erase, because the erase frees the node and its children.
    forget(*node);
    m_byKey.erase(node->key);
    const size_t at = node->index;
    m_tops.erase(m_tops.begin() + static_cast<std::ptrdiff_t>(at));
    numberTops(at);
    changed();
}

void QxDetailsTree::removeAll()
{
    m_tops.clear();
    m_byKey.clear();
    m_pending.clear();
    m_needs.clearRows();
    // Only flagged when something was selected, so clearing an empty selection sends no event.
    m_selectionLost = m_selectionLost || m_selected;
    m_selected = nullptr;
    changed();
}

void QxDetailsTree::setChildren(QxDetailsItem top, const std::vector<Child>& children)
{
    if (!isTop(top))
        return;
    QxDetailsNode& parent = *top.node();
    // The old children are forgotten one by one, so their measures leave m_needs and a selected
    // child reports its loss.
    for (auto& child : parent.children)
        forget(*child);
    parent.children.clear();
    for (const Child& wanted : children) {
        auto child = std::make_unique<QxDetailsNode>();
        // Children share their parent's key, so m_byKey and findTop still lead only to the top
        // row.
        child->key = parent.key;
        child->lot = wanted.lot;
        child->time = wanted.time;
        child->parent = &parent;
        child->texts.resize(parent.texts.size());
        child->texts[0] = wanted.name.utf8_string();
        measure(*child, 0);
        parent.children.push_back(std::move(child));
    }
    // New children are ordered by the current sort column and direction before they are shown.
    sortChildren(parent);
    changed();
}

void QxDetailsTree::setText(QxDetailsItem item, unsigned column, const wxString& text)
{
    if (!item.IsOk() || column >= item.node()->texts.size())
        return;
    QxDetailsNode& node = *item.node();
    std::string utf8 = text.utf8_string();
    // An unchanged text returns here: no remeasure and no repaint.
    if (node.texts[column] == utf8)
        return;
    node.texts[column] = std::move(utf8);
    measure(node, column);
    // Inside a batch the repaint waits for the close. Otherwise only this row is redrawn, and only
    // when the row numbers are current and the node is in sight; a stale list is redrawn whole by
    // the coming changed().
    if (m_batches > 0)
        m_repaint = true;
    else if (!m_rowsStale && node.row >= 0)
        RefreshItem(node.row);
}

wxString QxDetailsTree::text(QxDetailsItem item, unsigned column) const
{
    return wxString::FromUTF8(textUtf8(item, column));
}

const std::string& QxDetailsTree::textUtf8(QxDetailsItem item, unsigned column) const
{
    if (!item.IsOk() || column >= item.node()->texts.size())
        return kNoText;
    return item.node()->texts[column];
}

QxDetailsTree::Batch::Batch(QxDetailsTree& tree) : m_tree(tree) { ++m_tree.m_batches; }

QxDetailsTree::Batch::~Batch()
{
    // Only the outermost batch acts. It sorts first, because sortAll marks the rows stale, and
    // changed() then relists and repaints in one go.
    if (--m_tree.m_batches > 0)
        return;
    if (m_tree.m_batchAdded) {
        m_tree.m_batchAdded = false;
        m_tree.sortAll();
    }
    // A plain Refresh is enough when only texts changed and no row moved.
    if (m_tree.m_rowsStale)
        m_tree.changed();
    else if (m_tree.m_repaint) {
        m_tree.m_repaint = false;
        m_tree.Refresh();
    }
}

// ---- the rows shown

void QxDetailsTree::changed()
{
    // The mark is always set, so a batch's close knows to relist.
    m_rowsStale = true;
    if (m_batches > 0)
        return;
    listRows();
    // The list's selection is a row number: it follows its row.
    QxDetailsNode* chosen = m_selected;
    // m_quiet makes onSelection ignore the events that unselectAll and SetItemState raise here.
    m_quiet = true;
    unselectAll();
    SetItemCount(static_cast<long>(m_rows.size()));
    if (chosen && chosen->row >= 0)
        SetItemState(chosen->row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_quiet = false;
    // The selected node is not among the rows shown, so it loses the selection and one event
    // reports it.
    if (chosen && chosen->row < 0) {
        m_selected = nullptr;
        m_selectionLost = true;
    }
    m_repaint = false;
    Refresh();
    // One event covers every loss flagged since the last time: by forget, by removeAll or just
    // above.
    if (m_selectionLost) {
        m_selectionLost = false;
        tellSelection();
    }
}

// A const method working on mutable caches. It rebuilds m_rows and rewrites index and row of every
// node, so a hidden child gets -1 rather than an old number. Example: expanded A with two lots,
// then B, gives A=0, A's lots 1 and 2, B=3.
void QxDetailsTree::listRows() const
{
    if (!m_rowsStale)
        return;
    m_rowsStale = false;
    // Every node is walked and numbered: those removed are not looked at.
    m_rows.clear();
    for (size_t t = 0; t < m_tops.size(); ++t) {
        QxDetailsNode& top = *m_tops[t];
        top.index = t;
        top.row = static_cast<long>(m_rows.size());
        m_rows.push_back(&top);
        for (size_t c = 0; c < top.children.size(); ++c) {
            QxDetailsNode& child = *top.children[c];
            child.index = c;
            child.row = top.expanded ? static_cast<long>(m_rows.size()) : -1;
            if (top.expanded)
                m_rows.push_back(&child);
        }
    }
}

// The list calls this for each cell it draws. The triangle is added here and never stored in
// texts, which is why measure counts its width apart.
wxString QxDetailsTree::OnGetItemText(long row, long column) const
{
    listRows();
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return wxString();
    const QxDetailsNode* node = m_rows[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= node->texts.size())
        return wxString();
    wxString text = wxString::FromUTF8(node->texts[static_cast<size_t>(column)]);
    if (column == 0 && node->lot == kTop && !node->children.empty())
        text = (node->expanded ? kOpen : kClosed) + text;
    return text;
}

// ---- walking

QxDetailsItem QxDetailsTree::findTop(const std::string& key) const
{
    const auto it = m_byKey.find(key);
    return QxDetailsItem(it == m_byKey.end() ? nullptr : it->second);
}

QxDetailsItem QxDetailsTree::firstTop() const
{
    return QxDetailsItem(m_tops.empty() ? nullptr : m_tops.front().get());
}

// Relies on index being current; the siblings are the parent's children or, for a top, m_tops.
QxDetailsItem QxDetailsTree::nextSibling(QxDetailsItem item) const
{
    if (!item.IsOk())
        return QxDetailsItem();
    const QxDetailsNode* node = item.node();
    const auto& siblings = node->parent ? node->parent->children : m_tops;
    const size_t next = node->index + 1;
    return QxDetailsItem(next < siblings.size() ? siblings[next].get() : nullptr);
}

QxDetailsItem QxDetailsTree::firstChild(QxDetailsItem top) const
{
    if (!isTop(top) || top.node()->children.empty())
        return QxDetailsItem();
    return QxDetailsItem(top.node()->children.front().get());
}

QxDetailsItem QxDetailsTree::parentOf(QxDetailsItem item) const
{
    return QxDetailsItem(item.IsOk() ? item.node()->parent : nullptr);
}

size_t QxDetailsTree::childCount(QxDetailsItem top) const { return isTop(top) ? top.node()->children.size() : 0; }

bool QxDetailsTree::isTop(QxDetailsItem item) const { return item.IsOk() && item.node()->lot == kTop; }

const std::string& QxDetailsTree::keyOf(QxDetailsItem item) const { return item.IsOk() ? item.node()->key : kNoText; }

size_t QxDetailsTree::lotOf(QxDetailsItem item) const { return item.IsOk() ? item.node()->lot : kTop; }

int64_t QxDetailsTree::timeOf(QxDetailsItem item) const { return item.IsOk() ? item.node()->time : 0; }

long QxDetailsTree::rowCount() const
{
    listRows();
    return static_cast<long>(m_rows.size());
}

QxDetailsItem QxDetailsTree::itemAt(long row) const
{
    listRows();
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return QxDetailsItem();
    return QxDetailsItem(m_rows[static_cast<size_t>(row)]);
}

long QxDetailsTree::rowOf(QxDetailsItem item) const
{
    // Relists first, so the answer follows the latest expand, collapse or sort.
    listRows();
    return item.IsOk() ? item.node()->row : -1;
}

// ---- expanding

void QxDetailsTree::expand(QxDetailsItem top)
{
    // Refused for child rows and for rows already open, so no needless relist happens.
    if (!isTop(top) || top.node()->expanded)
        return;
    top.node()->expanded = true;
    changed();
}

void QxDetailsTree::collapse(QxDetailsItem top)
{
    if (!isTop(top) || !top.node()->expanded)
        return;
    top.node()->expanded = false;
    // A lot row that goes out of sight gives the selection to its position.
    if (m_selected && m_selected->parent == top.node())
        m_selected = top.node();
    changed();
}

bool QxDetailsTree::isExpanded(QxDetailsItem top) const { return isTop(top) && top.node()->expanded; }

// ---- selection

void QxDetailsTree::select(QxDetailsItem item)
{
    if (!item.IsOk())
        return;
    // The parent is expanded first, so a child's row exists; expand calls changed(), which numbers
    // it.
    if (QxDetailsNode* parent = item.node()->parent)
        expand(QxDetailsItem(parent));
    const long row = rowOf(item);
    if (row < 0)
        return;
    // The list would raise a selection event; m_quiet keeps select() silent, as the header
    // promises.
    m_quiet = true;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_quiet = false;
    m_selected = item.node();
}

QxDetailsItem QxDetailsTree::selection() const { return QxDetailsItem(m_selected); }

void QxDetailsTree::tellSelection()
{
    wxCommandEvent event(QX_EVT_DETAILS_SELECTION, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

// Runs on both selection and deselection. It reads the list's selected row, and -1 gives an
// invalid item, so m_selected becomes null. Skip lets other handlers see the event too.
void QxDetailsTree::onSelection(wxListEvent& event)
{
    if (!m_quiet) {
        const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        m_selected = itemAt(row).node();
        tellSelection();
    }
    event.Skip();
}

// ---- sorting

bool QxDetailsTree::before(const QxDetailsNode* a, const QxDetailsNode* b) const
{
    // With no comparator every pair is equal, so nothing is before anything: stable sorts keep
    // insertion order and addTop appends.
    const int order = m_comparator ? m_comparator->compare(*this, m_sortColumn, QxDetailsItem(const_cast<QxDetailsNode*>(a)),
                                                           QxDetailsItem(const_cast<QxDetailsNode*>(b)))
                                   : 0;
    // Descending tests order > 0 rather than swapping the arguments, so equal rows are still "not
    // before" either way and keep their order.
    return m_ascending ? order < 0 : order > 0;
}

void QxDetailsTree::sortChildren(QxDetailsNode& top)
{
    // A stable sort, so lots that compare equal keep the order setChildren was given.
    std::stable_sort(top.children.begin(), top.children.end(),
                     [this](const std::unique_ptr<QxDetailsNode>& a, const std::unique_ptr<QxDetailsNode>& b) {
                         return before(a.get(), b.get());
                     });
    for (size_t c = 0; c < top.children.size(); ++c)
        top.children[c]->index = c;
}

void QxDetailsTree::numberTops(size_t from)
{
    for (size_t t = from; t < m_tops.size(); ++t)
        m_tops[t]->index = t;
}

void QxDetailsTree::sortAll()
{
    std::stable_sort(m_tops.begin(), m_tops.end(),
                     [this](const std::unique_ptr<QxDetailsNode>& a, const std::unique_ptr<QxDetailsNode>& b) {
                         return before(a.get(), b.get());
                     });
    numberTops(0);
    for (auto& top : m_tops)
        sortChildren(*top);
    // Only marks the rows. Callers either call changed() or run inside a Batch whose close does.
    m_rowsStale = true;
}

void QxDetailsTree::setSortColumn(unsigned column, bool ascending)
{
    // Out-of-range columns are ignored, and the sort indicator stays as it was.
    if (column >= static_cast<unsigned>(GetColumnCount()))
        return;
    m_sortColumn = column;
    m_ascending = ascending;
    ShowSortIndicator(static_cast<int>(column), ascending);
    sortAll();
    changed();
}

void QxDetailsTree::getSortColumn(unsigned* column, bool* ascending) const
{
    if (column)
        *column = m_sortColumn;
    if (ascending)
        *ascending = m_ascending;
}

void QxDetailsTree::onColumnClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < 0)
        return;
    const unsigned c = static_cast<unsigned>(column);
    // The same column flips the direction; another column starts ascending. For example, column 2
    // ascending, clicked again, goes descending; then clicking column 3 gives ascending.
    setSortColumn(c, c == m_sortColumn ? !m_ascending : true);
    // Sent only for the user's click, not for setSortColumn calls.
    wxCommandEvent sorted(QX_EVT_DETAILS_SORTED, GetId());
    sorted.SetEventObject(this);
    ProcessWindowEvent(sorted);
}

// ---- values that come later

bool QxDetailsTree::isPending(QxDetailsItem top) const { return isTop(top) && top.node()->pending; }

void QxDetailsTree::fill(QxDetailsItem top)
{
    if (!isTop(top))
        return;
    // The batch gathers the filler's setText and setChildren calls into one relist or repaint when
    // it closes.
    Batch batch(*this);
    top.node()->pending = false;
    if (m_filler)
        m_filler(*this, top);
}

bool QxDetailsTree::fillSome(int ms, size_t minRows)
{
    if (m_pending.empty())
        return false;
    Batch batch(*this);
    const wxStopWatch watch;
    size_t filled = 0;
    while (!m_pending.empty()) {
        const QxDetailsItem top = findTop(m_pending.front());
        m_pending.pop_front();
        // Keys of removed tops, or of tops already filled by fill(), are dropped without work.
        if (!top.IsOk() || !top.node()->pending)
            continue;
        top.node()->pending = false;
        if (m_filler)
            m_filler(*this, top);
        // A position counts with its lots.
        filled += 1 + top.node()->children.size();
        // Stops only when both limits are met. For example, with ms 20 and minRows 50, it keeps
        // going until at least 50 rows are filled and 20 ms have passed.
        if (filled >= minRows && watch.Time() >= ms)
            break;
    }
    // Sorted by a value, the rows take their places once they all have one.
    if (m_pending.empty() && m_sortColumn != 0)
        sortAll();
    return !m_pending.empty();
}

void QxDetailsTree::fillAll()
{
    // With INT_MAX the time limit is never reached. The loop repeats until no key waits, including
    // keys the filler may queue.
    while (fillSome(INT_MAX)) {
    }
}

// ---- keys and the mouse

void QxDetailsTree::onKeyDown(wxListEvent& event)
{
    const QxDetailsItem chosen = selection();
    switch (event.GetKeyCode()) {
    case WXK_RIGHT:
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
    case '+':
        // Right or + expands only a top that has lots. Handled keys return without Skip, so the
        // list does not also move its focus.
        if (isTop(chosen) && !chosen.node()->children.empty()) {
            expand(chosen);
            return;
        }
        break;
    case WXK_LEFT:
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
    case '-':
        if (isExpanded(chosen)) {
            collapse(chosen);
            return;
        }
        // Left on a lot moves the selection to its position. select() is silent, so the event is
        // sent here.
        if (chosen.IsOk() && chosen.node()->parent) {
            select(parentOf(chosen));
            tellSelection();
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

void QxDetailsTree::onLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    // HitTest gives -1 off the rows, and itemAt turns that into an invalid item.
    const long row = HitTest(event.GetPosition(), flags);
    const QxDetailsItem item = itemAt(row);
    wxRect rect;
    // The triangle's area is measured from the row's left edge: the icon area plus the triangle's
    // width.
    if (isTop(item) && !item.node()->children.empty() && GetItemRect(row, rect) &&
        event.GetX() < rect.x + kIconArea + m_widths.of(kClosed)) {
        if (item.node()->expanded)
            collapse(item);
        else
            expand(item);
        // A second click on the triangle, however quick, is one more toggle,
        // not a double click that opens the row.
        if (event.GetEventType() == wxEVT_LEFT_DCLICK)
            return;
    }
    event.Skip();
}
