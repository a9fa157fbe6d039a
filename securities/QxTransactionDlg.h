#pragma once
// Asks for one portfolio transaction (date, buy or sell, security,
// quantity, price, commission) or, in watch-item mode, for the start of a
// watch (date, security, price). A blank price is taken from the daily
// history: the close of the chosen day.
#include "core/portfolio/QxPosition.h"
#include "core/QxCalculator.h"
#include "core/QxSecurity.h"
#include "securities/FBTransactionDlg.h"
#include "ui/QxPricesWait.h"

class QxPriceHistory;

// The checks of OK, decided without the dialog. A field holds a number when
// its whole text, blanks around it aside, reads as a finite number; each
// must be one the portfolio manager shows whole (qxShownWhole), and so
// must the amount. Each check gives the empty text and sets the value when
// the field is fine, else the message to show, with the reason when the
// figure is too large.
bool qxReadTransactionNumber(const wxString& text, double* value);
wxString qxCheckQuantity(const wxString& text, double* quantity);     // above 0
wxString qxCheckPrice(const wxString& text, double* price);           // 0 or more
wxString qxCheckCommission(const wxString& text, double* commission); // blank is 0, else 0 or more
// The amount quantity times price; its message goes with the price field.
wxString qxCheckAmount(double quantity, double price);

// The price the dialog fills in for a day: the close (a fund's net asset
// value) of the first bar at or after date; after the last bar, the last
// bar's when lastIfAfter is set.
enum class QxDayPrice { eFound, eNoPrices, eAfterLastBar };
QxDayPrice qxPriceOfDay(const QxPriceHistory* history, int64_t date, bool lastIfAfter, double* price);

class QxTransactionDlg : public FBTransactionDlg {
public:
    QxTransactionDlg(wxWindow* parent, bool watchItem);
    ~QxTransactionDlg() override;

    // After OK: the chosen security and the record (a watch item uses its
    // time and price only).
    QxSecurity* getSecurity() const { return m_security.get(); }
    const QxTransaction& getTransaction() const { return m_transaction; }

    // Makes security the dialog's, with a calculator of its daily prices;
    // the dialog's own security again changes nothing.
    void setSecurity(QxSecurity* security);
    const QxCalculator* calculator() const { return m_calc.get(); }
    // Fills the price field from the security's history once its new bars
    // are in (QxPricesWait: the dialog answers meanwhile). True when the
    // field was filled at once; false when it is being waited for (see
    // pricesWait), or, after telling the user why (unless no security is
    // chosen), when it cannot be filled.
    bool fetchPrice();
    // The checks of OK in order; true with the record stored, otherwise the
    // user was told and the focus is on the field to mend, or the price is
    // being waited for: OK then goes on once it is in.
    bool accept();
    // While the security's new bars are being brought: the window that says
    // so; null otherwise.
    QxPricesWait* pricesWait() const { return m_wait; }
    // The calendar's day as a packed timestamp of its local midnight.
    int64_t chosenDate() const;

    wxGenericCalendarCtrl* calendar() const { return m_calendar; }
    wxStaticBox* dateBox() const { return m_dateBox->GetStaticBox(); }
    wxRadioButton* buyButton() const { return m_buy; }   // null for a watch item
    wxRadioButton* sellButton() const { return m_sell; } // null for a watch item
    wxTextCtrl* symbolCtrl() const { return m_symbol; }
    wxButton* selectButton() const { return m_select; }
    wxTextCtrl* quantityCtrl() const { return m_quantity; } // null for a watch item
    wxTextCtrl* priceCtrl() const { return m_price; }
    wxButton* getPriceButton() const { return m_getPrice; }
    wxTextCtrl* commissionCtrl() const { return m_commission; } // null for a watch item

protected:
    void onDateChanged(wxCalendarEvent& event) override;
    void onSelect(wxCommandEvent& event) override;
    void onGetPrice(wxCommandEvent&) override { fetchPrice(); }
    void onOK(wxCommandEvent& event) override;

private:
    void refuse(const wxString& message, wxTextCtrl* field);
    // The new bars are in (ready), or the user stopped waiting.
    void pricesIn(const QxPricesWait::Result& result);
    // The price of the chosen day from what is stored; false after telling why.
    bool fillPrice();
    // The same after a failed download, told together with it.
    bool fillPriceAfterFailure(const QxDownloadOutcome& download);
    // What could change the security or end the dialog waits with it.
    void enableWhileWaiting(bool waiting);

    QxObjectSmartPtr<QxSecurity> m_security;
    QxObjectSmartPtr<QxCalculator> m_calc;
    QxTransaction m_transaction;
    bool m_watchItem;
    QxPricesWait* m_wait = nullptr;
    bool m_filled = false;   // the last fetch filled the field
    bool m_okWaits = false;  // OK goes on once the price is in
};
