#include "securities/DlgPriceHistory.h"

#include "core/QxCurrentDatabase.h"
#include "core/QxAssetClass.h"
#include "core/QxCategory.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxSecurity.h"
#include "core/QxUtils.h"
#include "securities/DlgQuote.h"
#include "securities/DlgSplit.h"
#include "securities/DlgSplitDetails.h"
#include "securities/QxPriceEditMessages.h"
#include "ui/QxMessages.h"
#include "ui/QxPricesWait.h"

#include <algorithm>

namespace {

// Index of the first quote at or after date; numBars when every quote is earlier.
unsigned firstIndexAtOrAfter(const QxPriceHistory& h, int64_t date)
{
    const int64_t* ts = h.timestamp();
    return static_cast<unsigned>(std::lower_bound(ts, ts + h.numBars(), date) - ts);
}

// The quote of day in h, or one of time 0 when h has none that day.
QxQuote quoteOfDay(const QxPriceHistory* h, int64_t day)
{
    QxQuote quote;
    const unsigned n = h ? h->numBars() : 0;
    const unsigned index = n ? firstIndexAtOrAfter(*h, day) : 0;
    if (index >= n || h->timestamp()[index] != day || h->getQuote(index, quote) != 0)
        quote = QxQuote();
    return quote;
}

bool sameQuote(const QxQuote& a, const QxQuote& b)
{
    return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
           a.volume == b.volume && a.openInterest == b.openInterest && a.nav == b.nav;
}

// "close 12.5000" (a fund's "net asset value ..."): how a question names a quote.
wxString quoteValueText(const QxQuote& quote)
{
    const bool fund = quote.securityType == Qx::eFund;
    return wxString::Format("%s %4.4lf", fund ? _("net asset value") : _("close"), fund ? quote.nav : quote.close);
}

} // namespace

int DlgPriceHistory::showFor(unsigned securityId, wxWindow* parent)
{
    QxDatabase* database = qxCurrentDatabase();
    QxObjectSmartPtr<QxSecurity> security(database && securityId ? database->getSecurity(securityId) : nullptr);
    if (!security) {
        qxPriceEditError(parent, _("The security could not be found in the current database."));
        return wxID_CANCEL;
    }
    DlgPriceHistory dialog(securityId, parent);
    return dialog.ShowModal();
}

DlgPriceHistory::DlgPriceHistory(unsigned securityId, wxWindow* parent)
    : FBDlgPriceHistoryBase(parent), m_securityId(securityId)
{
    QxDatabase* database = qxCurrentDatabase();
    m_readOnly = !database || database->isReadOnly();
    if (m_readOnly) {
        for (wxButton* b : {m_add, m_modify, m_delete, m_detectSplits, m_split})
            b->Disable();
    }
    m_save->Disable();
}

DlgPriceHistory::~DlgPriceHistory()
{
    if (m_listening)
        QxDataChangeReactorMgr::instance()->remPriceHistoryChangeReactor(m_securityId, this);
    // It shows and holds the history: it goes first.
    delete m_splitDetails;
    m_splitDetails = nullptr;
}

void DlgPriceHistory::onInitDialog(wxInitDialogEvent& event)
{
    wxDialog::OnInitDialog(event);
    if (m_calc)
        return; // set up on the first showing
    QxDatabase* database = qxCurrentDatabase();
    QxObjectSmartPtr<QxSecurity> security(database ? database->getSecurity(m_securityId) : nullptr);
    if (!security) {
        // Gone since the editor was asked for: nothing to edit.
        m_readOnly = true;
        for (wxButton* b : {m_add, m_modify, m_delete, m_detectSplits, m_split, m_save})
            b->Disable();
        return;
    }
    m_calc = new QxCalculator(security.get(), Qx::eDaily);
    m_listening = QxDataChangeReactorMgr::instance()->addPriceHistoryChangeReactor(m_securityId, this);
    SetTitle(wxString::FromUTF8(security->ticker()));

    const int width = m_list->GetClientSize().x / 6;
    m_list->InsertColumn(0, _("Date"), wxLIST_FORMAT_LEFT, width);
    int column = 1;
    for (const wxString& title : {_("Open"), _("High"), _("Low"), _("Close"), _("Volume")})
        m_list->InsertColumn(column++, title, wxLIST_FORMAT_RIGHT, width);
    // The stored bars show at once; editing waits for the new ones, which
    // the provider brings meanwhile without holding the program.
    m_list->setPriceHistory(storedHistory());
    enableEditing(false);
    m_wait = QxPricesWait::start(security.get(), this, [this](const QxPricesWait::Result& r) { pricesIn(r); });
}

void DlgPriceHistory::pricesIn(const QxPricesWait::Result& result)
{
    m_wait = nullptr;
    if (!m_edited)
        m_list->setPriceHistory(storedHistory());
    enableEditing(true);
    if (!result.ready || !result.download.failed())
        return;
    const QxPriceHistory* stored = storedHistory();
    const QxSecurity* security = m_calc ? m_calc->getSecurity() : nullptr;
    const bool none = !stored || stored->numBars() == 0;
    qxTellFailedDownload(security, result.download,
                         none ? wxString(_("No prices of it are stored: the editor starts empty."))
                              : wxString::Format(_("The editor shows the prices stored up to %s."),
                                                 qxLastBarDate(stored)),
                         none, this);
}

void DlgPriceHistory::eodPriceHistoryChanged(unsigned securityId)
{
    // Once the notice has gone round (the editor's own Save sends several):
    // the stored history is read again then, not from inside a write.
    if (securityId != m_securityId || m_refreshPending)
        return;
    m_refreshPending = true;
    CallAfter(&DlgPriceHistory::showNewlyStored);
}

void DlgPriceHistory::showNewlyStored()
{
    m_refreshPending = false;
    if (m_wait)
        return; // shown once the wait ends
    QxPriceHistory* stored = storedHistory();
    std::vector<int64_t> selected;
    if (const QxPriceHistory* shown = shownHistory())
        for (long row : selectedRows()) {
            const long index = m_list->indexOfRow(row);
            if (index >= 0 && static_cast<unsigned>(index) < shown->numBars())
                selected.push_back(shown->timestamp()[index]);
        }
    if (!m_edited) {
        if (!stored || stored == shownHistory())
            return;
        m_list->setPriceHistory(stored);
    } else {
        bool joined = false;
        for (unsigned i = 0; stored && i < stored->numBars(); ++i) {
            const int64_t day = stored->timestamp()[i];
            const unsigned at = firstIndexAtOrAfter(*m_edited, day);
            if ((at < m_edited->numBars() && m_edited->timestamp()[at] == day) ||
                std::binary_search(m_deletedDates.begin(), m_deletedDates.end(), day))
                continue;
            QxQuote quote;
            if (stored->getQuote(i, quote) != 0)
                continue;
            quote.securityType = m_edited->getSecurityType();
            m_edited->insertOrReplaceQuote(quote);
            joined = true;
        }
        if (!joined)
            return;
        m_list->setPriceHistory(m_edited.get());
    }
    // The rows moved: the same days are selected again.
    for (long row : selectedRows())
        m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    const QxPriceHistory* shown = shownHistory();
    for (int64_t day : selected) {
        const unsigned index = firstIndexAtOrAfter(*shown, day);
        if (index < shown->numBars() && shown->timestamp()[index] == day)
            m_list->SetItemState(m_list->indexOfRow(static_cast<long>(index)), wxLIST_STATE_SELECTED,
                                 wxLIST_STATE_SELECTED);
    }
    refreshFrom(0);
}

void DlgPriceHistory::enableEditing(bool on)
{
    for (wxButton* b : {m_add, m_detectSplits, m_split})
        b->Enable(on && !m_readOnly);
    if (!on) {
        m_modify->Disable();
        m_delete->Disable();
    } else if (!m_readOnly && !selectedRows().empty()) {
        m_modify->Enable();
        m_delete->Enable();
    }
}

QxPriceHistory* DlgPriceHistory::storedHistory() const
{
    // Brought up to date when the editor opened: the network is not asked again.
    return m_calc ? m_calc->storedPrices(Qx::eDaily) : nullptr;
}

QxPriceHistory* DlgPriceHistory::editableHistory()
{
    if (!m_edited) {
        QxPriceHistory* stored = storedHistory();
        if (!stored)
            return nullptr;
        m_edited = stored->clone();
        m_list->setPriceHistory(m_edited.get());
    }
    return m_edited.get();
}

Qx::QxSecurityType DlgPriceHistory::securityType() const
{
    if (const QxPriceHistory* shown = shownHistory())
        return shown->getSecurityType();
    const QxSecurity* security = m_calc ? m_calc->getSecurity() : nullptr;
    const QxCategory* category = security ? security->category() : nullptr;
    const QxAssetClass* assetClass = category ? category->assetClass() : nullptr;
    return assetClass ? assetClass->securityType() : Qx::eStock;
}

std::vector<long> DlgPriceHistory::selectedRows() const
{
    std::vector<long> rows;
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void DlgPriceHistory::markEdited()
{
    if (!m_readOnly)
        m_save->Enable();
}

void DlgPriceHistory::refreshFrom(long row)
{
    const long count = m_list->GetItemCount();
    row = std::max(0L, row);
    if (row < count)
        m_list->RefreshItems(row, count - 1);
}

void DlgPriceHistory::onListItemSelected(wxListEvent&)
{
    if (m_readOnly || m_wait)
        return;
    m_modify->Enable();
    m_delete->Enable();
}

void DlgPriceHistory::onListItemDeselected(wxListEvent&)
{
    if (m_readOnly || m_list->GetSelectedItemCount() > 0)
        return;
    m_modify->Disable();
    m_delete->Disable();
}

void DlgPriceHistory::onAdd(wxCommandEvent&)
{
    QxQuote typed;
    typed.securityType = securityType();
    // A day that has a quote is replaced only when the user says so; No
    // goes back to the quote typed, to change its date.
    for (bool again = false;; again = true) {
        DlgQuote dialog(this);
        if (again)
            dialog.offerAgain(typed);
        else
            dialog.quote = typed;
        if (dialog.ShowModal() != wxID_OK)
            return;
        typed = dialog.quote;
        if (mayReplaceDay(typed))
            break;
    }
    noteTouchedDay(typed.time);
    QxPriceHistory* h = editableHistory();
    if (!h) {
        // The first prices of the security, in the columns of its own type.
        m_edited = new QxPriceHistory(securityType(), Qx::eDaily);
        m_list->setPriceHistory(m_edited.get());
        h = m_edited.get();
    }
    QxQuote quote = typed;
    quote.securityType = h->getSecurityType();
    const unsigned index = h->insertOrReplaceQuote(quote);
    const long count = static_cast<long>(h->numBars());
    const long row = count - 1 - static_cast<long>(index);
    m_list->SetItemCount(count);
    refreshFrom(row);
    m_list->EnsureVisible(row);
    markEdited();
    // Stored again: the date is no longer to be deleted.
    const auto deleted = std::find(m_deletedDates.begin(), m_deletedDates.end(), quote.time);
    if (deleted != m_deletedDates.end())
        m_deletedDates.erase(deleted);
}

bool DlgPriceHistory::mayReplaceDay(const QxQuote& typed)
{
    // Asked of what the quote goes into and of what is stored now, not of
    // the rows on the screen: bars a download stored since they were filled
    // are not lost without a word.
    auto dayIn = [&typed](const QxPriceHistory* h, double& value) {
        const unsigned n = h ? h->numBars() : 0;
        const unsigned index = n ? firstIndexAtOrAfter(*h, typed.time) : 0;
        if (index >= n || h->timestamp()[index] != typed.time)
            return false;
        value = h->getSecurityType() == Qx::eFund ? h->nav()[index] : h->close()[index];
        return true;
    };
    const QxPriceHistory* stored = storedHistory();
    const QxPriceHistory* target = m_edited ? m_edited.get() : stored;
    double value = 0;
    const bool storedDay = !std::binary_search(m_deletedDates.begin(), m_deletedDates.end(), typed.time);
    if (!dayIn(target, value) && !(storedDay && dayIn(stored, value)))
        return true;
    const bool fund = (target ? target : stored)->getSecurityType() == Qx::eFund;
    const wxString what = fund ? _("net asset value") : _("close");
    QxMessage question(QxMessageKind::Question,
                       wxString::Format(_("There is a quote of %s already (%s %s).\nReplace it with the quote you "
                                          "typed?\n\nNo goes back to your quote, to change its date."),
                                        formatTimestamp(typed.time, "%x"), what, wxString::Format("%4.4lf", value)),
                       this, QxMessageButtons::YesNo);
    question.caption = qxProductName();
    question.noDefault = true; // a hurried Enter keeps the stored day
    return qxTell(question) == QxAnswer::Yes;
}

void DlgPriceHistory::onModify(wxCommandEvent&)
{
    const std::vector<long> rows = selectedRows();
    if (rows.size() > 1) {
        qxPriceEditError(this, _("More than one quote is selected.\nYou can modify only one record at a time."));
        return;
    }
    if (rows.empty()) {
        qxPriceEditError(this, _("No quote is selected.\nPlease select the quote you want to modify."));
        return;
    }
    const QxPriceHistory* shown = shownHistory();
    if (!shown)
        return;
    DlgQuote dialog(this);
    if (shown->getQuote(static_cast<unsigned>(m_list->indexOfRow(rows.front())), dialog.quote) != 0)
        return;
    if (dialog.ShowModal() != wxID_OK)
        return;
    QxPriceHistory* h = editableHistory();
    if (!h)
        return;
    h->insertOrReplaceQuote(dialog.quote); // same date: replaced in place
    m_list->RefreshItem(rows.front());
    markEdited();
}

void DlgPriceHistory::onDelete(wxCommandEvent&)
{
    const std::vector<long> rows = selectedRows();
    if (rows.empty()) {
        qxPriceEditError(this, _("No quote is selected.\nPlease select the quote you want to delete."));
        return;
    }
    if (rows.size() > 1 &&
        !qxPriceEditAsk(this, _("More than one quote is selected.\nAre you sure you want to delete each of them?"),
                        qxProductName()))
        return;
    // The dates the user selected, read from the history the rows show: the
    // first edit may switch the list to a copy of a cache that a download
    // has refreshed since, where the same rows hold other quotes.
    std::vector<int64_t> dates;
    if (const QxPriceHistory* shown = shownHistory()) {
        for (long row : rows) {
            const long index = m_list->indexOfRow(row);
            if (index >= 0 && static_cast<unsigned>(index) < shown->numBars())
                dates.push_back(shown->timestamp()[index]);
        }
    }
    for (long row : rows)
        m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    QxPriceHistory* h = editableHistory();
    if (!h)
        return;
    for (int64_t date : dates) {
        const unsigned index = firstIndexAtOrAfter(*h, date);
        if (index >= h->numBars() || h->timestamp()[index] != date)
            continue; // gone from the copy already
        noteTouchedDay(date);
        m_deletedDates.insert(std::upper_bound(m_deletedDates.begin(), m_deletedDates.end(), date), date);
        h->deleteQuote(index);
        markEdited();
    }
    m_list->SetItemCount(static_cast<long>(h->numBars()));
    refreshFrom(rows.front());
    if (!m_readOnly) {
        m_modify->Disable();
        m_delete->Disable();
    }
}

void DlgPriceHistory::onSplit(wxCommandEvent&)
{
    if (!m_edited && !storedHistory())
        return; // no prices to adjust
    DlgSplit dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    applySplit(dialog.split.date, dialog.split.ratio.numerator(), dialog.split.ratio.denominator());
}

void DlgPriceHistory::applySplit(int64_t date, int oldShares, int newShares)
{
    if (oldShares == newShares || oldShares < 1 || newShares < 1)
        return;
    QxPriceHistory* h = editableHistory();
    if (!h)
        return;
    h->updateForSplit(date, oldShares, newShares);
    const long count = static_cast<long>(h->numBars());
    const long row = std::max(0L, count - 1 - static_cast<long>(firstIndexAtOrAfter(*h, date)));
    refreshFrom(row);
    if (row < count)
        m_list->EnsureVisible(row);
    markEdited();
}

void DlgPriceHistory::showQuote(int64_t date)
{
    const QxPriceHistory* h = shownHistory();
    if (!h)
        return;
    const unsigned index = firstIndexAtOrAfter(*h, date);
    if (index >= h->numBars())
        return;
    const long row = static_cast<long>(h->numBars()) - 1 - static_cast<long>(index);
    m_list->EnsureVisible(row);
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void DlgPriceHistory::onDetectSplits(wxCommandEvent&)
{
    QxPriceHistory* h = m_edited ? m_edited.get() : storedHistory();
    if (!h)
        return;
    if (!m_splitDetails)
        m_splitDetails = new DlgSplitDetails(this);
    if (m_splitDetails->IsShown()) {
        m_splitDetails->Raise();
        m_splitDetails->SetFocus();
        return;
    }
    if (m_splitDetails->detect(h) > 0)
        m_splitDetails->Show();
    else
        qxPriceEditInfo(this, _("No split detected"));
}

void DlgPriceHistory::onSave(wxCommandEvent&) { (void)saveEdits(); } // a failure is told there

void DlgPriceHistory::noteTouchedDay(int64_t day)
{
    // The first touch counts: later ones see the user's own edit, not the
    // stored quote.
    if (m_touchedDays.count(day))
        return;
    const bool deleted = std::binary_search(m_deletedDates.begin(), m_deletedDates.end(), day);
    m_touchedDays[day] = deleted ? QxQuote() : quoteOfDay(storedHistory(), day);
}

bool DlgPriceHistory::confirmDaysStoredSince()
{
    const QxPriceHistory* stored = storedHistory();
    bool kept = true, changed = false;
    for (auto& [day, seen] : m_touchedDays) {
        const QxQuote now = quoteOfDay(stored, day);
        if (now.time == 0 || (seen.time != 0 && sameQuote(now, seen)))
            continue;
        const bool typed = m_edited && quoteOfDay(m_edited.get(), day).time != 0;
        const auto deleted = std::lower_bound(m_deletedDates.begin(), m_deletedDates.end(), day);
        const bool wasDeleted = deleted != m_deletedDates.end() && *deleted == day;
        if (!typed && !wasDeleted)
            continue; // Save leaves that day alone
        const wxString date = formatTimestamp(day, "%x");
        const wxString text =
            typed ? wxString::Format(_("A quote of %s was stored after you typed yours (%s).\nReplace it with the "
                                       "quote you typed?\n\nNo keeps the stored quote; Cancel goes back to the "
                                       "editor without saving."),
                                     date, quoteValueText(now))
                  : wxString::Format(_("A quote of %s was stored after you deleted that day (%s).\nDelete it "
                                       "too?\n\nNo keeps the stored quote; Cancel goes back to the editor without "
                                       "saving."),
                                     date, quoteValueText(now));
        QxMessage question(QxMessageKind::Question, text, this, QxMessageButtons::YesNoCancel);
        question.caption = qxProductName();
        question.noDefault = true; // a hurried Enter keeps the stored day
        const QxAnswer answer = qxTell(question);
        if (answer == QxAnswer::Cancel) {
            kept = false;
            break;
        }
        seen = now; // answered: a save that fails does not ask again
        if (answer == QxAnswer::No) {
            if (wasDeleted)
                m_deletedDates.erase(deleted);
            QxQuote quote = now;
            quote.securityType = m_edited->getSecurityType();
            m_edited->insertOrReplaceQuote(quote);
            changed = true;
        }
    }
    if (changed) {
        m_list->setPriceHistory(m_edited.get());
        refreshFrom(0);
    }
    return kept;
}

bool DlgPriceHistory::saveEdits()
{
    if (!m_edited || m_readOnly)
        return true;
    if (!confirmDaysStoredSince())
        return false;
    QxObjectSmartPtr<QxDatabase> database(qxCurrentDatabase());
    QxObjectSmartPtr<QxSecurity> security(database ? database->getSecurity(m_securityId) : nullptr);
    const int code = security ? writeChanges(database.get(), security.get()) : eObjectNotFound;
    if (code != 0) {
        // Save stays enabled: the edits are kept for another attempt.
        qxPriceEditError(this, wxString::Format(_("The changes could not be saved to the database. %s\nThe stored "
                                                  "prices are unchanged."),
                                                qxErrorCause(code)));
        return false;
    }
    m_deletedDates.clear();
    m_touchedDays.clear();
    m_save->Disable();
    return true;
}

int DlgPriceHistory::writeChanges(QxDatabase* database, QxSecurity* security)
{
    // All or nothing: a refused save must not leave the deletions behind.
    const int token = database->beginTransaction(); // 0: the database has none to give
    int code = 0;
    for (int64_t date : m_deletedDates) {
        int64_t from = date, to = date;
        code = security->deleteHistory(from, to);
        if (code != 0)
            break;
    }
    // A history emptied by deletions is stored by the deletions alone.
    if (code == 0 && m_edited->numBars() > 0)
        code = security->saveHistory(m_edited.get());
    if (token != 0) {
        if (code == 0)
            code = database->commit(token);
        else
            (void)database->rollback(token); // the failure that led here is told
    }
    if (code != 0) {
        // Views re-read what the deletions announced before the rollback.
        QxDataChangeReactorMgr::instance()->notifyEodDataChange(m_securityId);
    }
    return code;
}

bool DlgPriceHistory::confirmClose()
{
    if (!m_save->IsEnabled())
        return true;
    // Yes, the default, keeps the work: a hurried Return saves it.
    switch (qxAskYesNoCancel(_("Changes have not been saved.\nSave them before the editor closes?\n\n"
                               "No closes it and you lose the changes."),
                             this)) {
    case QxAnswer::Yes:
        return saveEdits(); // a failed save keeps the editor open, the edits in it
    case QxAnswer::No:
        return true;
    default:
        return false;
    }
}

void DlgPriceHistory::onCancel(wxCommandEvent&)
{
    if (!confirmClose())
        return;
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void DlgPriceHistory::onClose(wxCloseEvent& event)
{
    if (!confirmClose() && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (IsModal())
        EndModal(wxID_CANCEL); // asked once: the framework's close would ask again through Cancel
    else
        event.Skip();
}

void DlgPriceHistory::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/price_history.htm#price_history_dialog"); }
