/*
 * Checks and fills the fields of the transaction dialog. The free functions read the typed numbers
 * and pick a day's close from a price history. accept runs them in field order and stores the
 * record. A blank price starts fetchPrice: a QxPricesWait brings new bars, and pricesIn fills the
 * field from the stored prices, or after a failed download with one combined message. When OK was
 * pressed during the wait, pricesIn then finishes OK itself. m_wait, m_okWaits and m_filled carry
 * that state between these calls.
 */
#include "securities/QxTransactionDlg.h"

#include "app/QxCommonFrame.h"
#include "core/portfolio/QxPortfolioValues.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "ui/QxMessages.h"
#include "ui/QxPricesWait.h"


#include <algorithm>
#include <cmath>

bool qxReadTransactionNumber(const wxString& text, double* value)
{
    double v = 0;
    // "nan" and "inf" read as numbers, and no value can be made of them.
    if (!text.Strip(wxString::both).ToDouble(&v) || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

namespace {

// The first figure the portfolio manager cannot show whole, as the user types it.
wxString largestFigureText() { return wxString::Format("%.0f", kQxLargestFigure); }

} // namespace

// The value is written only when every check passes, so after a message *quantity still holds what
// it held before.
wxString qxCheckQuantity(const wxString& text, double* quantity)
{
    double v = 0;
    if (!qxReadTransactionNumber(text, &v) || !(v > 0))
        return _("Please provide valid quantity.");
    if (!qxShownWhole(v))
        return _("Please provide valid quantity.") + "\n" +
               wxString::Format(_("A quantity of %s or more cannot be shown."), largestFigureText());
    *quantity = v;
    return wxString();
}

wxString qxCheckPrice(const wxString& text, double* price)
{
    double v = 0;
    if (!qxReadTransactionNumber(text, &v) || v < 0)
        return _("Please provide valid transaction price.");
    if (!qxShownWhole(v))
        return _("Please provide valid transaction price.") + "\n" +
               wxString::Format(_("A price of %s or more cannot be shown."), largestFigureText());
    *price = v;
    return wxString();
}

wxString qxCheckCommission(const wxString& text, double* commission)
{
    double v = 0;
    // A blank field skips the read and leaves v at 0, which passes qxShownWhole, so a blank
    // commission is stored as 0.
    if (!text.Strip(wxString::both).empty() && (!qxReadTransactionNumber(text, &v) || v < 0))
        return _("Please provide valid commission value for transaction.");
    if (!qxShownWhole(v))
        return _("Please provide valid commission value for transaction.") + "\n" +
               wxString::Format(_("A commission of %s or more cannot be shown."), largestFigureText());
    *commission = v;
    return wxString();
}

wxString qxCheckAmount(double quantity, double price)
{
    // The product is checked on its own because each factor can be shown whole while their product
    // is not.
    if (qxShownWhole(quantity * price))
        return wxString();
    return _("Please provide valid transaction price.") + "\n" +
           wxString::Format(_("The transaction's amount (quantity times price) must be less than %s to be shown."),
                            largestFigureText());
}

QxDayPrice qxPriceOfDay(const QxPriceHistory* history, int64_t date, bool lastIfAfter, double* price)
{
    const double* closes = qxClosingValues(history);
    if (!closes)
        return QxDayPrice::eNoPrices;
    const int64_t* times = history->timestamp();
    const unsigned bars = history->numBars();
    // lower_bound finds the first bar not before date. With bars on days 1, 3 and 5, date 4 gives
    // bar 2 (day 5's close). Date 6 gives bar 3 == bars, which falls back to the last close only
    // when lastIfAfter is set.
    const unsigned bar = static_cast<unsigned>(std::lower_bound(times, times + bars, date) - times);
    if (bar == bars && !lastIfAfter)
        return QxDayPrice::eAfterLastBar;
    *price = closes[bar == bars ? bars - 1 : bar];
    return QxDayPrice::eFound;
}

QxTransactionDlg::QxTransactionDlg(wxWindow* parent, bool watchItem)
    : FBTransactionDlg(parent), m_calc(new QxCalculator()), m_watchItem(watchItem)
{
    // The record starts at today; onDateChanged puts the calendar back to this time when a future
    // day is picked.
    m_transaction.time = todayTimestamp();
    m_calendar->SetDate(dateTimeFromTimestamp(m_transaction.time));
    if (watchItem) {
        SetTitle(_("Add Watch Item"));
        m_dateBox->GetStaticBox()->SetLabel(_("Watch Start Date"));
        // Destroyed windows leave their sizers by themselves; the emptied
        // row of the radio buttons goes as well.
        for (wxWindow** w : {reinterpret_cast<wxWindow**>(&m_typeLabel), reinterpret_cast<wxWindow**>(&m_buy),
                             reinterpret_cast<wxWindow**>(&m_sell), reinterpret_cast<wxWindow**>(&m_quantityLabel),
                             reinterpret_cast<wxWindow**>(&m_quantity),
                             reinterpret_cast<wxWindow**>(&m_commissionLabel),
                             reinterpret_cast<wxWindow**>(&m_commission)}) {
            (*w)->Destroy();
            *w = nullptr;
        }
        // Remove also deletes the sizer in wxWidgets, so the pointer is cleared to keep it from
        // being used again.
        m_grid->Remove(m_typeRow);
        m_typeRow = nullptr;
    }
    // The size hints are recomputed so the dialog shrinks to the controls that remain.
    GetSizer()->SetSizeHints(this);
    Layout();
    Refresh();
}

QxTransactionDlg::~QxTransactionDlg()
{
    // The calculator's use of the price cache ends before the security goes.
    m_calc.reset();
    m_security.reset();
}

int64_t QxTransactionDlg::chosenDate() const { return timestampFromDateTime(m_calendar->GetDate().GetDateOnly()); }

void QxTransactionDlg::setSecurity(QxSecurity* security)
{
    // A null security, or one with the current id, keeps the existing calculator and its cached
    // prices.
    if (!security || (m_security && m_security->id() == security->id()))
        return;
    m_security = security;
    m_calc = new QxCalculator(security, Qx::eDaily);
    m_symbol->ChangeValue(wxString::FromUTF8(security->ticker()));
}

void QxTransactionDlg::onSelect(wxCommandEvent&)
{
    if (QxObjectSmartPtr<QxSecurity> chosen = QxCommonFrame::chooseSecurity())
        setSecurity(chosen.get());
}

void QxTransactionDlg::onDateChanged(wxCalendarEvent&)
{
    // Days up to today are kept. A later day is refused, and the calendar returns to the record's
    // time, which stays today until accept stores another.
    if (chosenDate() <= todayTimestamp())
        return;
    qxTell(QxMessage(QxMessageKind::Plain, _("Transaction date cannot be greater than today"), nullptr));
    m_calendar->SetDate(dateTimeFromTimestamp(m_transaction.time));
}

bool QxTransactionDlg::fetchPrice()
{
    // While a wait is pending, a second call starts nothing and returns false.
    if (!m_security || m_wait)
        return false;
    // If start calls pricesIn before returning, m_wait is still null there, and the m_filled it
    // sets is what this call returns.
    m_filled = false;
    m_wait = QxPricesWait::start(m_security.get(), this, [this](const QxPricesWait::Result& r) { pricesIn(r); });
    // Only a pending wait disables the controls; pricesIn enables them again.
    if (m_wait)
        enableWhileWaiting(true);
    return m_filled;
}

void QxTransactionDlg::pricesIn(const QxPricesWait::Result& result)
{
    // waited separates a callback ending a real wait from one made inside start. Only the former
    // re-enables the controls and may finish OK.
    const bool waited = m_wait != nullptr;
    m_wait = nullptr;
    const bool okWaits = m_okWaits;
    m_okWaits = false;
    if (waited)
        enableWhileWaiting(false);
    if (!result.ready)
        return; // the user chose not to wait: nothing is filled in
    m_filled = result.download.failed() ? fillPriceAfterFailure(result.download) : fillPrice();
    // accept runs again from the start with the filled price, and the dialog closes only if OK was
    // what started this wait.
    if (waited && okWaits && m_filled && accept())
        EndModal(wxID_OK);
}

void QxTransactionDlg::enableWhileWaiting(bool waiting)
{
    // FindWindow may find no OK button, hence the null check.
    for (wxWindow* w : {static_cast<wxWindow*>(m_select), static_cast<wxWindow*>(m_getPrice), FindWindow(wxID_OK)})
        if (w)
            w->Enable(!waiting);
}

bool QxTransactionDlg::fillPrice()
{
    double price = 0;
    // Brought up to date just before: the network is not asked again.
    switch (qxPriceOfDay(m_calc->storedPrices(Qx::eDaily), chosenDate(), m_watchItem, &price)) {
    case QxDayPrice::eNoPrices:
        qxShowError(_("No price data available for selected security."), nullptr);
        return false;
    case QxDayPrice::eAfterLastBar:
        qxShowError(_("No price quote available for selected transaction date."), nullptr);
        return false;
    case QxDayPrice::eFound:
        break;
    }
    // "%lf" writes six decimals, so a close of 12.5 shows as "12.500000".
    m_price->ChangeValue(wxString::Format("%lf", price));
    return true;
}

bool QxTransactionDlg::fillPriceAfterFailure(const QxDownloadOutcome& download)
{
    // One message: what went wrong, and where the price comes from now.
    const QxPriceHistory* stored = m_calc->storedPrices(Qx::eDaily);
    double price = 0;
    const QxDayPrice found = qxPriceOfDay(stored, chosenDate(), m_watchItem, &price);
    wxString nowShown;
    switch (found) {
    case QxDayPrice::eNoPrices: nowShown = _("No prices of it are stored: no price is filled in."); break;
    case QxDayPrice::eAfterLastBar:
        nowShown = wxString::Format(_("The prices stored end on %s, before the chosen day: no price is filled in."),
                                    qxLastBarDate(stored));
        break;
    case QxDayPrice::eFound:
        nowShown = wxString::Format(_("The price is taken from the prices stored up to %s."), qxLastBarDate(stored));
        break;
    }
    qxTellFailedDownload(m_security.get(), download, nowShown, found != QxDayPrice::eFound, nullptr);
    if (found != QxDayPrice::eFound)
        return false;
    m_price->ChangeValue(wxString::Format("%lf", price));
    return true;
}

void QxTransactionDlg::refuse(const wxString& message, wxTextCtrl* field)
{
    // The field gets focus and its text is selected before the message, so the user can retype as
    // soon as it is closed.
    field->SetFocus();
    field->SelectAll();
    qxShowError(message, nullptr);
}

bool QxTransactionDlg::accept()
{
    if (!m_security) {
        refuse(_("Please provide symbol of security for which transaction is being added."), m_symbol);
        return false;
    }
    double quantity = 0, price = 0, commission = 0;
    wxString message;
    // A watch item's quantity and commission controls were destroyed in the constructor, so their
    // checks are skipped.
    if (!m_watchItem && !(message = qxCheckQuantity(m_quantity->GetValue(), &quantity)).empty()) {
        refuse(message, m_quantity);
        return false;
    }
    // With a blank price, a fill that happens at once lets the checks go on with the new text. A
    // pending wait sets m_okWaits so pricesIn can finish OK. A failed fill leaves m_okWaits false.
    if (m_price->GetValue().Strip(wxString::both).empty() && !fetchPrice()) {
        m_okWaits = m_wait != nullptr;
        return false;
    }
    if (!(message = qxCheckPrice(m_price->GetValue(), &price)).empty() ||
        (!m_watchItem && !(message = qxCheckAmount(quantity, price)).empty())) {
        refuse(message, m_price);
        return false;
    }
    if (!m_watchItem && !(message = qxCheckCommission(m_commission->GetValue(), &commission)).empty()) {
        refuse(message, m_commission);
        return false;
    }
    // The date is read from the calendar only now, after every check has passed.
    m_transaction.time = chosenDate();
    m_transaction.price = price;
    if (!m_watchItem) {
        // A sale is stored as a negative quantity: selling 10 stores -10.
        m_transaction.quantity = m_buy->GetValue() ? quantity : -quantity;
        m_transaction.load = commission;
    }
    return true;
}

void QxTransactionDlg::onOK(wxCommandEvent&)
{
    if (accept())
        EndModal(wxID_OK);
}
