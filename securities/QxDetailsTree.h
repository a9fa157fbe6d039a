#pragma once
// A details table of the portfolio manager: the rows of a tree (a top row
// per position or watch item, under a position a row per transaction) shown
// through a virtual list, so a portfolio or watchlist of any size shows at
// once, sorts in n log n, and takes a change of one row without a look at
// the others. A top row with children shows them while it is expanded: a
// triangle before its name says which, and a click on it (or Right and
// Left, + and -) opens and closes it.
//
// Rows are made with their names (and lots with their times); their values
// may come later: the owner's filler computes a row when asked, a few at a
// time from idle time (fillSome) or all at once (fillAll) before anything
// needs every value, such as a sort by a value column. Every text is
// measured once, when it is set, for what its column needs.
#include "ui/QxColumnNeeds.h"
#include "ui/QxVirtualListCtrl.h"

#include <wx/event.h>
#include <wx/listctrl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QxDetailsTree;
struct QxDetailsNode;

// A row of the tree; invalid when default-made or when no row is meant.
class QxDetailsItem {
public:
    QxDetailsItem() = default;
    explicit QxDetailsItem(QxDetailsNode* node) : m_node(node) {}
    bool IsOk() const { return m_node != nullptr; }
    QxDetailsNode* node() const { return m_node; }
    bool operator==(const QxDetailsItem& other) const { return m_node == other.m_node; }
    bool operator!=(const QxDetailsItem& other) const { return m_node != other.m_node; }

private:
    QxDetailsNode* m_node = nullptr;
};

// The order of the rows under one column: negative, 0 or positive for
// before, equal and after, in ascending order.
class QxDetailsComparator {
public:
    virtual ~QxDetailsComparator() = default;
    virtual int compare(const QxDetailsTree& tree, unsigned column, QxDetailsItem a, QxDetailsItem b) const = 0;
};

// Sent (as command events from the tree) after the user sorted it by a
// click on a column's header, and when the selected row changed by the
// user's hand or went with its row.
wxDECLARE_EVENT(QX_EVT_DETAILS_SORTED, wxCommandEvent);
wxDECLARE_EVENT(QX_EVT_DETAILS_SELECTION, wxCommandEvent);

class QxDetailsTree : public QxVirtualListCtrl {
public:
    static constexpr size_t kTop = static_cast<size_t>(-1);
    using Filler = std::function<void(QxDetailsTree& tree, QxDetailsItem top)>;

    QxDetailsTree(wxWindow* parent, const QxDetailsComparator* comparator);
    ~QxDetailsTree() override;

    void AppendDetailsColumn(const wxString& title, int width, wxListColumnFormat format);

    // ---- rows
    // A top row of a security key, placed where the sort puts it (or
    // appended while a batch is open); its values wait for the filler.
    QxDetailsItem addTop(const std::string& key, const wxString& name, int image);
    void removeTop(QxDetailsItem top);
    void removeAll();
    // The children of a top row, made anew: one per (lot index, time, name).
    struct Child {
        size_t lot;
        int64_t time;
        wxString name;
    };
    void setChildren(QxDetailsItem top, const std::vector<Child>& children);
    void setText(QxDetailsItem item, unsigned column, const wxString& text);
    wxString text(QxDetailsItem item, unsigned column) const;
    const std::string& textUtf8(QxDetailsItem item, unsigned column) const;

    // While a batch is open, new top rows are appended, and the sort and
    // the list follow when it closes: n rows added in n log n.
    class Batch {
    public:
        explicit Batch(QxDetailsTree& tree);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        QxDetailsTree& m_tree;
    };

    // ---- walking
    QxDetailsItem findTop(const std::string& key) const;
    size_t topCount() const { return m_tops.size(); }
    // Top rows in the order shown, then their children.
    QxDetailsItem firstTop() const;
    QxDetailsItem nextSibling(QxDetailsItem item) const;
    QxDetailsItem firstChild(QxDetailsItem top) const;
    QxDetailsItem parentOf(QxDetailsItem item) const;
    size_t childCount(QxDetailsItem top) const;
    bool isTop(QxDetailsItem item) const;
    const std::string& keyOf(QxDetailsItem item) const;
    // The lot (transaction index) of a child row, kTop for a top row.
    size_t lotOf(QxDetailsItem item) const;
    int64_t timeOf(QxDetailsItem item) const;
    // The rows shown, top to bottom, and the row of one (-1 when hidden).
    long rowCount() const;
    QxDetailsItem itemAt(long row) const;
    long rowOf(QxDetailsItem item) const;

    // ---- expanding
    void expand(QxDetailsItem top);
    void collapse(QxDetailsItem top);
    bool isExpanded(QxDetailsItem top) const;

    // ---- selection (one row), without an event
    void select(QxDetailsItem item);
    QxDetailsItem selection() const;

    // ---- sorting: by column 0 ascending until told otherwise
    void setSortColumn(unsigned column, bool ascending);
    void getSortColumn(unsigned* column, bool* ascending) const;

    // ---- values that come later
    void setFiller(Filler filler) { m_filler = std::move(filler); }
    bool isPending(QxDetailsItem top) const;
    bool hasPending() const { return !m_pending.empty(); }
    // Fills waiting rows until ms have passed and at least minRows were
    // filled; whether some still wait.
    bool fillSome(int ms, size_t minRows = 0);
    void fillAll();
    // Fills one top row now (again, when it was filled before).
    void fill(QxDetailsItem top);

    // What each column needs for its header and texts to show whole.
    const QxColumnNeeds& needs() const { return m_needs; }

protected:
    wxString OnGetItemText(long row, long column) const override;

private:
    friend class Batch;
    void sortAll();
    void sortChildren(QxDetailsNode& top);
    // Gives the top rows from this one on their places among their siblings.
    void numberTops(size_t from);
    bool before(const QxDetailsNode* a, const QxDetailsNode* b) const;
    void measure(QxDetailsNode& node, unsigned column);
    void forget(QxDetailsNode& node);
    // Marks the rows shown as out of date; they are listed again when next
    // looked at.
    void changed();
    void listRows() const;
    void tellSelection();
    void onSelection(wxListEvent& event);
    void onColumnClick(wxListEvent& event);
    void onKeyDown(wxListEvent& event);
    void onLeftDown(wxMouseEvent& event);

    const QxDetailsComparator* m_comparator;
    std::vector<std::unique_ptr<QxDetailsNode>> m_tops;
    std::unordered_map<std::string, QxDetailsNode*> m_byKey;
    mutable std::vector<QxDetailsNode*> m_rows;
    mutable bool m_rowsStale = false;
    int m_batches = 0;
    bool m_batchAdded = false;
    bool m_repaint = false;
    QxDetailsNode* m_selected = nullptr;
    bool m_selectionLost = false;
    // Set while the tree itself sets the list's selection.
    bool m_quiet = false;
    unsigned m_sortColumn = 0;
    bool m_ascending = true;
    Filler m_filler;
    std::deque<std::string> m_pending;
    QxTextWidths m_widths;
    QxColumnNeeds m_needs;
};
