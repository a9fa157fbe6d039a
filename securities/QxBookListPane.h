#pragma once
// One of the two lists of the portfolio manager's left column: the
// portfolios (with CONSOLIDATED, always last, and the Investment, Value and
// %Gain of each) or the watchlists of a portfolio book. The pane keeps the
// list's rows in its own order, sorts them on a click on a header, keeps
// the current row looking chosen when the focus moves, edits names in place
// (a refused name is told with the reason), and adds and removes the book's
// entries. It tells its owner through the Listener what the user chose;
// the owner shows it and calls setCurrent().
//
// One row looks chosen, the current one: selected while one of the two
// lists has the focus and this list's details show, otherwise painted as
// selected (GTK would show nothing of a selection elsewhere) or, when the
// other list's details show, only keeping its place. Commands act on the
// current id, never on rows, so that a re-sort or the focus moving to a
// name editor cannot make them act on another row than the one seen.
//
// The portfolios' values are computed a chunk at a time (fillValues) from
// the texts the Listener gives, each measured once for its column.
#include "core/portfolio/QxPortfolioBook.h"
#include "ui/QxColumnNeeds.h"
#include "ui/QxVirtualListCtrl.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QxUserNoticeHold;

class QxBookListPane {
public:
    enum class Kind { Portfolios, Watchlists };

    struct Listener {
        // The user chose the row of an id (selected it, or the row after a
        // removed one became current).
        std::function<void(int id)> chosen;
        // The list gained or lost the focus.
        std::function<void(bool gained)> focus;
        // A click into the empty part of the focused list unselected its
        // row: keepSelection() should follow once the list has settled.
        std::function<void()> selectionLost;
        // The list was sized.
        std::function<void()> sized;
        // A text changed: columns may be too narrow now.
        std::function<void()> textsChanged;
        // The Investment, Value and %Gain texts of a portfolio.
        std::function<std::array<wxString, 3>(int id)> values;
    };

    QxBookListPane(Kind kind, QxVirtualListCtrl* list, QxPortfolioBook& book, Listener listener);
    ~QxBookListPane();
    QxBookListPane(const QxBookListPane&) = delete;
    QxBookListPane& operator=(const QxBookListPane&) = delete;

    Kind kind() const { return m_kind; }
    // The book listed from now on (one read in the background replaces the
    // one the pane was made with); listBook() lists it.
    void setBook(QxPortfolioBook& book) { m_book = &book; }
    QxVirtualListCtrl* list() const { return m_list; }
    // The current id: the portfolio or watchlist the details show in this
    // list's mode; CONSOLIDATED (0) or no watchlist (-1) at first.
    int current() const { return m_current; }
    void setCurrent(int id) { m_current = id; }

    // The list row of an id, -1 when none; the id of a row, -1 when none.
    long rowOf(int id) const;
    int idAt(long row) const;
    // The ids top to bottom.
    const std::vector<int>& order() const { return m_order; }

    // Lists the book's portfolios (watchlists) anew, sorted; the
    // portfolios' values wait to be computed. A watchlist book makes its
    // first row current.
    void listBook();

    // Shows the current row as chosen, the lists having the focus or not,
    // this list's details shown or not; the pane keeps both for later.
    void showChosen(bool listsFocused, bool shown);
    void showChosen();
    // After a click into the empty part of the list: selects the current
    // row again if nothing is selected.
    void keepSelection();

    // Sorts by the sort column ("CONSOLIDATED" last).
    void sort();
    // A click on a column's header: the same column again toggles the
    // direction, another one sorts by it ascending.
    void sortBy(int column);

    // ---- values of the portfolio list
    // Computes a portfolio's values now and shows them.
    void updateValues(int id);
    // Computes waiting values for ms (and at least minRows of them);
    // whether some still wait.
    bool fillValues(int ms, size_t minRows);
    bool valuesPending() const { return !m_pendingValues.empty(); }
    bool valuesPending(int id) const { return m_valuesPending.count(id) > 0; }
    // The values of a row (UTF-8), null while they wait.
    const std::array<std::string, 3>* valuesOf(int id) const;

    // What each column needs to show its header and texts whole.
    const QxColumnNeeds& needs() const { return m_needs; }

    // ---- commands
    // A new portfolio (watchlist), listed, sorted and chosen; its id. What
    // the book tells meanwhile (a write that failed) waits until its name
    // has been edited.
    int add();
    // Whether the current entry may go: never CONSOLIDATED; one holding
    // something only when the user says so.
    bool mayRemoveCurrent();
    // Takes the current entry's row away; the next row becomes current
    // (chosen), or, past the last watchlist, none. The book still holds it.
    void removeCurrentRow();
    // Starts editing the current row's name; false when it cannot.
    bool editCurrentName();

private:
    void bindEvents();
    void unbindEvents();
    wxString textAt(long row, long column) const;
    wxItemAttr* attrAt(long row) const;
    // The name of the list of id; none when there is no such list.
    std::optional<wxString> nameOf(int id) const;
    // The names of all the book's lists of this list's kind, by id (none
    // where there is no list), read in one pass over the book.
    std::vector<std::optional<wxString>> namesById() const;
    void measureName(int id);
    void measureName(int id, const wxString& name);
    void computeValues(int id);
    void relist();
    void onFocusGained(wxFocusEvent& event);
    void onFocusLost(wxFocusEvent& event);
    void onSelected(wxListEvent& event);
    void onDeselected(wxListEvent& event);
    void onColumnClick(wxListEvent& event);
    void onBeginNameEdit(wxListEvent& event);
    void onEndNameEdit(wxListEvent& event);
    void onSize(wxSizeEvent& event);
    // Once the list has ended a name edit, what waits is told.
    void noticesAfterNaming();
    // Says why a row keeps its name rather than take name.
    void tellRenameRefused(long row, const wxString& name);

    Kind m_kind;
    QxVirtualListCtrl* m_list;
    QxPortfolioBook* m_book;
    Listener m_listener;
    int m_current;
    std::vector<int> m_order;
    std::unordered_map<int, long> m_rowOf;
    // The portfolios' Investment, Value and %Gain (UTF-8), and the rows
    // whose values wait, in the order they are computed.
    std::unordered_map<int, std::array<std::string, 3>> m_values;
    std::deque<int> m_pendingValues;
    std::unordered_set<int> m_valuesPending;
    QxTextWidths m_widths;
    QxColumnNeeds m_needs;
    wxItemAttr m_chosenAttr;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    bool m_listsFocused = false;
    bool m_shown = false;
    // Set while the pane itself changes the list's selection.
    bool m_choosing = false;
    std::unique_ptr<QxUserNoticeHold> m_namingHold;
};
