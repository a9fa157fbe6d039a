#pragma once
// The modal editor of one security's daily price history. Every edit goes
// to a private copy; Save writes the changes to the database in one
// transaction, and the database's change notice makes charts re-read.
// Bars stored while it is open (a download the user stopped waiting for)
// join what it shows, so that no edit is made over a day it did not show.
#include "core/QxCalculator.h"
#include "core/QxDataReactors.h"
#include "core/QxPriceHistory.h"
#include "securities/FBDlgPriceHistoryBase.h"
#include "ui/QxPricesWait.h"

#include <cstdint>
#include <map>
#include <vector>

class DlgSplitDetails;
class QxDatabase;
class QxSecurity;

class DlgPriceHistory : public FBDlgPriceHistoryBase, private QxPriceHistoryChangeReactor {
public:
    // The editor of a security of the current database, run modally over
    // parent. Every command that edits prices starts here: an id the
    // database no longer knows is reported and opens nothing. Returns the
    // result of ShowModal, or wxID_CANCEL when nothing opened.
    static int showFor(unsigned securityId, wxWindow* parent);

    DlgPriceHistory(unsigned securityId, wxWindow* parent);
    ~DlgPriceHistory() override;

    // Adjusts the quotes before date (all of them when date lies after the
    // last) for a split of oldShares to newShares and shows them; ignored
    // unless both are at least 1 and differ.
    void applySplit(int64_t date, int oldShares, int newShares);
    // Scrolls to the first quote at or after date and selects it.
    void showQuote(int64_t date);

    // The private copy, made from the stored history on first need; null
    // while the security has no prices at all.
    QxPriceHistory* editableHistory();
    // What the list shows: the private copy, else the stored history.
    QxPriceHistory* shownHistory() const { return m_list->priceHistory(); }
    const std::vector<int64_t>& deletedDates() const { return m_deletedDates; }

    WndHistListCtrl* list() const { return m_list; }
    wxButton* addButton() const { return m_add; }
    wxButton* modifyButton() const { return m_modify; }
    wxButton* deleteButton() const { return m_delete; }
    wxButton* detectSplitsButton() const { return m_detectSplits; }
    wxButton* splitButton() const { return m_split; }
    wxButton* saveButton() const { return m_save; }
    DlgSplitDetails* splitDetails() const { return m_splitDetails; }
    // While the security's new bars are being brought: the window that
    // says so (editing waits for them); null otherwise.
    QxPricesWait* pricesWait() const { return m_wait; }

protected:
    void onClose(wxCloseEvent& event) override;
    void onInitDialog(wxInitDialogEvent& event) override;
    void onListItemDeselected(wxListEvent& event) override;
    void onListItemSelected(wxListEvent& event) override;
    void onAdd(wxCommandEvent& event) override;
    void onModify(wxCommandEvent& event) override;
    void onDelete(wxCommandEvent& event) override;
    void onDetectSplits(wxCommandEvent& event) override;
    void onSplit(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onHelp(wxCommandEvent& event) override;
    void onSave(wxCommandEvent& event) override;

private:
    void eodPriceHistoryChanged(unsigned securityId) override;
    void intradayPriceHistoryChanged(unsigned) override {}
    // Shows the bars stored since the list was filled: the stored history
    // itself before the first edit, else the days the copy lacks (those
    // deleted in the editor left out) join it. Selected days stay selected.
    void showNewlyStored();
    QxPriceHistory* storedHistory() const;
    // The new bars are in, or the user chose not to wait: the list shows
    // what is stored and editing starts; a failed download is told.
    void pricesIn(const QxPricesWait::Result& result);
    void enableEditing(bool on);
    // The type new quotes get: the shown history's, else the security's own.
    Qx::QxSecurityType securityType() const;
    std::vector<long> selectedRows() const;
    void markEdited();
    // Whether a new quote may go in: its day has none, or the user lets it
    // replace the one there.
    bool mayReplaceDay(const QxQuote& typed);
    // Remembers what was stored of a day the first time the user typed a
    // quote for it or deleted it.
    void noteTouchedDay(int64_t day);
    // Before Save: each touched day whose stored quote is not the one the
    // editor had then (a download stored it since) is asked about, Yes
    // keeping the user's edit and No the stored quote; false on Cancel.
    bool confirmDaysStoredSince();
    void refreshFrom(long row);
    // Whether the editor may close: at once when nothing is unsaved, else
    // as the user answers Yes (save, then close), No (close) or Cancel.
    bool confirmClose();
    // Save's work: true once the edits are stored (or none were made); a
    // failure is told and the edits stay.
    bool saveEdits();
    // Deletions and the copy in one transaction; 0 or why it failed (then
    // nothing was changed).
    int writeChanges(QxDatabase* database, QxSecurity* security);

    unsigned m_securityId;
    QxObjectSmartPtr<QxCalculator> m_calc;
    QxObjectSmartPtr<QxPriceHistory> m_edited;
    std::vector<int64_t> m_deletedDates; // ascending
    // Day typed or deleted -> its stored quote then (time 0: none stored).
    std::map<int64_t, QxQuote> m_touchedDays;
    DlgSplitDetails* m_splitDetails = nullptr;
    QxPricesWait* m_wait = nullptr;
    bool m_readOnly = false;
    bool m_listening = false;    // told of the security's stored prices
    bool m_refreshPending = false;
};
