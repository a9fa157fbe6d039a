/*
 * Turns the four texts of the point-and-figure dialog into parameters, checking them in field
 * order, and maps a failed check to its message and to the field to select. The dialog fills its
 * fields from the parameters it opened with and keeps the texts it showed. On OK it runs the
 * checks on a copy and takes the values it read only when some text differs from what was shown,
 * so untouched fields give back the exact original numbers rather than their four-decimal texts.
 */
#include "chartview/QxPointAndFigureConfigDlg.h"

#include "ui/QxMessages.h"


#include <climits>
#include <cmath>

namespace {

// The dialog's fields in the order the checks visit them; the constructor and onOK both walk it.
const QxPnfField kFields[] = {ePnfMinBox, ePnfPercent, ePnfReversal, ePnfFactor};

bool readReal(const wxString& text, double& value)
{
    // Blanks at either end are dropped, so " 0.25 " reads and an all-blank text fails.
    const wxString t = wxString(text).Trim(true).Trim(false);
    // The C-locale reading comes first and the user's locale second, so both "0.25" and a locale's
    // "0,25" are accepted; infinities and NaN fail.
    return !t.empty() && (t.ToCDouble(&value) || t.ToDouble(&value)) && std::isfinite(value);
}

} // namespace

int checkPnfConfigTexts(const wxString& minBox, const wxString& percent, const wxString& reversal,
                        const wxString& factor, QxPointAndFigureParam& params, double highest)
{
    double v = 0.0;
    if (!readReal(minBox, v) || !(v > 0.0))
        return 1;
    params.minAbsBoxSize = v;
    if (!readReal(percent, v) || !(v >= 0.0 && v < 100.0))
        return 2;
    // The field holds a percentage and the parameter a fraction: a typed 0.75 is stored as 0.0075.
    params.minPercChange = v / 100.0;
    long n = 0;
    const wxString r = wxString(reversal).Trim(true).Trim(false);
    // long may be wider than int32_t, so the upper bound keeps the cast below lossless.
    if (r.empty() || !r.ToLong(&n, 10) || n < 1 || n > INT32_MAX)
        return 3;
    params.nBoxReversal = static_cast<int32_t>(n);
    if (!readReal(factor, v) || !(v >= 0.0))
        return 4;
    params.boxSizeFactor = v;
    // Checks 1 to 4 already enforce rules 1 to 4, so firstBrokenRule can only report 5 or 0 here.
    if (QxPnf::firstBrokenRule(params) == 5)
        return 5;
    return QxPnf::ladderReaches(params, highest) ? 0 : 6;
}

wxString pnfCheckMessage(int check)
{
    switch (check) {
    case 1: return _("Please provide valid value for minimum box size");
    case 2: return _("Please provide valid value for minimum percentage price change");
    case 3: return _("Please provide valid value for minimum number of box for considering price reversal");
    case 4: return _("Please provide valid value for box size factor");
    case 5: return _("'Minimum absolute box size' should be multiple of 'Price change factor'.");
    case 6: return QxPointAndFigure::tooManyLevelsText();
    default: return wxString();
    }
}

QxPnfField pnfCheckField(int check)
{
    switch (check) {
    case 2: return ePnfPercent;
    case 3: return ePnfReversal;
    case 4: return ePnfFactor;
    // Checks 1, 5 and 6, and any other number, select the minimum box field.
    default: return ePnfMinBox;
    }
}

QxPointAndFigureConfigDlg::QxPointAndFigureConfigDlg(wxWindow* parent, const QxPointAndFigureParam& params)
    : FBPointAndFigureConfigDlg(parent), m_params(params)
{
    m_minBox->SetValue(wxString::Format("%2.4f", params.minAbsBoxSize));
    m_percent->SetValue(wxString::Format("%2.4f", params.minPercChange * 100.0));
    m_reversal->SetValue(wxString::Format("%d", params.nBoxReversal));
    m_factor->SetValue(wxString::Format("%2.4f", params.boxSizeFactor));
    m_setDefault->SetValue(false);
    // The texts exactly as formatted above, for onOK's untouched test.
    for (const QxPnfField f : kFields)
        m_shownTexts[f] = field(f)->GetValue();
}

QxPointAndFigureConfigDlg::~QxPointAndFigureConfigDlg() = default;

wxTextCtrl* QxPointAndFigureConfigDlg::field(QxPnfField f) const
{
    switch (f) {
    case ePnfPercent: return m_percent;
    case ePnfReversal: return m_reversal;
    case ePnfFactor: return m_factor;
    default: return m_minBox;
    }
}

void QxPointAndFigureConfigDlg::onOK(wxCommandEvent&)
{
    // A copy, so a failed check leaves m_params as it was.
    QxPointAndFigureParam edited = m_params;
    const int failed = checkPnfConfigTexts(m_minBox->GetValue(), m_percent->GetValue(), m_reversal->GetValue(),
                                           m_factor->GetValue(), edited, m_highest);
    if (failed != 0) {
        qxShowError(pnfCheckMessage(failed), this);
        wxTextCtrl* text = field(pnfCheckField(failed));
        text->SelectAll();
        text->SetFocus();
        return;
    }
    bool untouched = true;
    for (const QxPnfField f : kFields)
        untouched = untouched && field(f)->GetValue() == m_shownTexts[f];
    if (!untouched)
        m_params = edited;
    EndModal(wxID_OK);
}

void QxPointAndFigureConfigDlg::onHelp(wxCommandEvent&) {}
