/*
 * Edits one daily quote in a dialog. TransferDataToWindow writes each value into its text field
 * and records that text in m_shown. onInitDialog then enables the date only for a new quote and
 * shows just the rows that the security type uses. TransferDataFromWindow checks a copy of the
 * quote through readValue, which turns untouched text back into the exact stored value. It writes
 * the copy to `quote` only when every shown field and the date pass. offerAgain must run before
 * the dialog is shown, because TransferDataToWindow reads its flag.
 */
#include "securities/DlgQuote.h"

#include "core/QxTime.h"
#include "securities/QxPriceEditMessages.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

bool isFund(const QxQuote& q) { return q.securityType == Qx::eFund; }
// Futures and options are the only types that get an open-interest row.
bool hasOpenInterest(const QxQuote& q) { return q.securityType == Qx::eFuture || q.securityType == Qx::eOption; }

// A finite number above 0 (or at 0 where zero is allowed), surrounding
// blanks ignored. A text left as it was shown stands for the value it
// showed, which its rounding would change.
bool readValue(const wxTextCtrl* field, const wxString& shown, double original, bool zeroAllowed, double& out)
{
    wxString text = field->GetValue();
    text.Trim(true).Trim(false);
    double v = 0;
    // Example: 12.345678 is shown as "12.3457"; if that text is left as it is, the result is
    // 12.345678, not 12.3457.
    if (!shown.empty() && text == shown)
        v = original;
    else if (!text.ToDouble(&v))
        return false;
    // Rejects the NaN or infinity that parsing can produce. A "0" passes for volume but is refused
    // for a price.
    if (!std::isfinite(v) || v < 0 || (v == 0 && !zeroAllowed))
        return false;
    // out is written only on success, so a refused field keeps its old value.
    out = v;
    return true;
}

} // namespace

DlgQuote::DlgQuote(wxWindow* parent) : FBDlgQuoteBase(parent)
{
    // Hidden until showRowsOfType knows the security type.
    m_grid->Show(m_openInterestLabel, false);
    m_grid->Show(m_openInterest, false);
    m_grid->Show(m_navLabel, false);
    m_grid->Show(m_nav, false);
    Layout();
}

void DlgQuote::offerAgain(const QxQuote& typed)
{
    quote = typed;
    m_offeredAgain = true;
}

bool DlgQuote::TransferDataToWindow()
{
    // Decided on every transfer; a time of 0 marks a quote not yet stored, and one offered again
    // counts as new.
    m_isNew = m_offeredAgain || quote.time == 0;
    // A new quote starts on today's date; an invalid date leaves the picker as it was.
    const wxDateTime date = quote.time == 0 ? dateTimeFromTimestamp(todayTimestamp()) : dateTimeFromTimestamp(quote.time);
    if (date.IsValid())
        m_date->SetValue(date);
    // Every field is filled, hidden ones included, so m_shown has an entry for each. Volume and
    // open interest show no decimals.
    const std::pair<wxTextCtrl*, wxString> texts[] = {
        {m_open, wxString::Format("%4.4lf", quote.open)},
        {m_high, wxString::Format("%4.4lf", quote.high)},
        {m_low, wxString::Format("%4.4lf", quote.low)},
        {m_close, wxString::Format("%4.4lf", quote.close)},
        {m_volume, wxString::Format("%.0lf", quote.volume)},
        {m_openInterest, wxString::Format("%.0lf", quote.openInterest)},
        {m_nav, wxString::Format("%4.4lf", quote.nav)}};
    m_shown.clear();
    for (const auto& [field, text] : texts) {
        // ChangeValue, unlike SetValue, sends no text-change event.
        field->ChangeValue(text);
        m_shown[field] = text;
    }
    return true;
}

void DlgQuote::onInitDialog(wxInitDialogEvent& event)
{
    // The base handler runs TransferDataToWindow, which sets m_isNew, so Enable must come after
    // it.
    wxDialog::OnInitDialog(event); // transfers the data to the window
    // An existing quote keeps its date.
    m_date->Enable(m_isNew);
    showRowsOfType();
}

void DlgQuote::showRowsOfType()
{
    const bool fund = isFund(quote);
    for (wxWindow* w : {static_cast<wxWindow*>(m_openLabel), static_cast<wxWindow*>(m_open),
                        static_cast<wxWindow*>(m_highLabel), static_cast<wxWindow*>(m_high),
                        static_cast<wxWindow*>(m_lowLabel), static_cast<wxWindow*>(m_low),
                        static_cast<wxWindow*>(m_closeLabel), static_cast<wxWindow*>(m_close),
                        static_cast<wxWindow*>(m_volumeLabel), static_cast<wxWindow*>(m_volume)})
        m_grid->Show(w, !fund);
    m_grid->Show(m_openInterestLabel, hasOpenInterest(quote));
    m_grid->Show(m_openInterest, hasOpenInterest(quote));
    m_grid->Show(m_navLabel, fund);
    m_grid->Show(m_nav, fund);
    // Without this, GetBestSize would return the size cached before the rows changed.
    InvalidateBestSize();
    // The layout's own size, enlarged to fit; a fund's single row needs
    // less height.
    wxSize fitting = GetBestSize();
    // Example: a best size of 180x200 becomes 208x290 for a stock and 208x200 for a fund, whose
    // height minimum is 0.
    fitting.IncTo(wxSize(208, fund ? 0 : 290));
    SetSize(fitting);
    Layout();
}

bool DlgQuote::TransferDataFromWindow()
{
    // Works on a copy so that a refusal leaves `quote` untouched.
    QxQuote q = quote;
    if (m_isNew)
        q.time = timestampFromDateTime(m_date->GetValue().GetDateOnly());

    struct Field {
        wxTextCtrl* ctrl;
        double* value;
        bool zeroAllowed;
        wxString refusal; // names what is wrong
    };
    const wxString price = _("Invalid data in quote price");
    // Index days trade no shares of their own: a volume of 0 is a quote.
    std::vector<Field> fields;
    if (isFund(q)) {
        fields.push_back({m_nav, &q.nav, false, price});
    } else {
        for (const Field& f :
             {Field{m_open, &q.open, false, price}, Field{m_high, &q.high, false, price},
              Field{m_low, &q.low, false, price}, Field{m_close, &q.close, false, price},
              Field{m_volume, &q.volume, true, _("Invalid volume: the volume must be a number, 0 or more.")}})
            fields.push_back(f);
        if (hasOpenInterest(q))
            fields.push_back({m_openInterest, &q.openInterest, true,
                              _("Invalid open interest: the open interest must be a number, 0 or more.")});
    }
    for (const Field& f : fields) {
        const auto shown = m_shown.find(f.ctrl);
        if (!readValue(f.ctrl, shown == m_shown.end() ? wxString() : shown->second, *f.value, f.zeroAllowed,
                       *f.value)) {
            // The first bad field stops the check; the fields after it are not read. Its text is
            // selected so the user can retype it.
            qxPriceEditError(this, f.refusal);
            f.ctrl->SetFocus();
            f.ctrl->SelectAll();
            return false;
        }
    }
    // Checked after the fields, so a bad value is reported before a bad date.
    if (q.time <= 0) {
        qxPriceEditError(this, _("Invalid date of the quote."));
        m_date->SetFocus();
        return false;
    }
    quote = q;
    return true;
}
