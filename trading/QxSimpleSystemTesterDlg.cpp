/*
 * The tester dialog's behaviour. It fills the fields from defaults and the remembered stops, opens
 * choosers for the system and the security, and on OK runs accept, which checks the fields in a
 * fixed order and stops at the first refusal. A refusal shows a message and moves focus to the
 * field at fault. The stops are kept in the configuration in percent, as typed, and are handed
 * over to the caller as fractions.
 */
#include "trading/QxSimpleSystemTesterDlg.h"

#include "app/QxCommonFrame.h"
#include "ui/QxMessages.h"
#include "ui/QxWindowFit.h"
#include "core/QxCalculator.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxUtils.h"
#include "core/platform/wxConfigEx.h"
#include "trading/DlgSystemManager.h"
#include "trading/QxPeriodicityChoice.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "core/trading/QxTradingSystem.h"


#include <cmath>

// The value is written only on success, so a refused text leaves the caller's number as it was.
// Texts such as "0", "-3" or one reading as infinity fail; " 7.5 " passes.
bool parseStopPercent(const wxString& text, double& value)
{
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    // The field was filled in the user's number format; a decimal point is
    // understood as well.
    double parsed = 0.0;
    if (!trimmed.ToDouble(&parsed) && !trimmed.ToCDouble(&parsed))
        return false;
    if (!std::isfinite(parsed) || !(parsed > 0.0))
        return false;
    value = parsed;
    return true;
}

namespace {

// wxDateTime months count from 0, hence the +1: 5 March 2020 gives makeTimestamp(5, 3, 2020). An
// invalid picker value gives 0.
int64_t pickedDate(const wxDatePickerCtrl* picker)
{
    const wxDateTime d = picker->GetValue();
    return d.IsValid() ? makeTimestamp(static_cast<uint8_t>(d.GetDay()), d.GetMonth() + 1,
                                       static_cast<uint16_t>(d.GetYear()))
                       : 0;
}

} // namespace

QxSimpleSystemTesterDlg::QxSimpleSystemTesterDlg(wxWindow* parent)
    : FBSimpleSystemTesterDlg(parent, wxID_ANY, _("Simple System Tester"))
{
    // The range starts ten years back from today. The stops start at the remembered values, or at
    // 7 and 20 percent, shown with two decimals.
    m_startDate->SetValue(wxDateTime::Today() - wxDateSpan::Years(10));
    m_endDate->SetValue(wxDateTime::Today());
    wxConfigBase& config = wxConfigEx::get();
    stopLoss = config.ReadDouble(kStopLossKey, 7.0);
    stopErosion = config.ReadDouble(kStopErosionKey, 20.0);
    m_stopLoss->SetValue(wxString::Format("%.2f", stopLoss));
    m_stopErosion->SetValue(wxString::Format("%.2f", stopErosion));
    growToFittingSize(this);
    m_selectSystem->SetFocus(); // the first thing to do here
}

QxSimpleSystemTesterDlg::~QxSimpleSystemTesterDlg() = default;

void QxSimpleSystemTesterDlg::onSelectSystem(wxCommandEvent&)
{
    // The manager opens again after each refused choice, until the user cancels or picks a system
    // with a long side.
    for (;;) {
        DlgSystemManager manager(this, true);
        if (manager.ShowModal() != wxID_OK)
            return;
        const QxObjectSmartPtr<QxTradingSystem>& chosen = manager.getSelectedSystem();
        if (!chosen)
            return;
        // Only a system with a long side replaces the one held: a cancel
        // after the message below keeps the last valid choice (or none).
        if (chosen->getType() & Qx::eLongOnly) {
            system = chosen;
            m_systemName->SetValue(chosen->getName().string());
            return;
        }
        qxShowError(_("Selected Trading System does not support Long position."), this);
    }
}

void QxSimpleSystemTesterDlg::onSelectSymbol(wxCommandEvent&)
{
    QxObjectSmartPtr<QxSecurity> chosen = QxCommonFrame::chooseSecurity();
    if (!chosen)
        return;
    security = chosen;
    const char* name = chosen->name();
    // A null or empty name shows the ticker instead.
    m_securityName->SetValue(wxString::FromUTF8(name && *name ? name : chosen->ticker()));
}

void QxSimpleSystemTesterDlg::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/back_test.htm"); }

void QxSimpleSystemTesterDlg::onOk(wxCommandEvent&)
{
    if (accept())
        EndModal(wxID_OK);
}

void QxSimpleSystemTesterDlg::refuse(const wxString& message, wxWindow* focus)
{
    qxShowError(message, this);
    // Focus moves only after the message box has closed.
    focus->SetFocus();
}

bool QxSimpleSystemTesterDlg::accept()
{
    if (!system) {
        refuse(_("Please select a system."), m_selectSystem);
        return false;
    }
    if (!security) {
        refuse(_("Please select a symbol."), m_selectSymbol);
        return false;
    }
    // The stops are parsed into locals, so the held fractions change only once every check has
    // passed.
    double loss = 0.0, erosion = 0.0;
    if (!parseStopPercent(m_stopLoss->GetValue(), loss)) {
        refuse(_("Invalid 'stop loss' value."), m_stopLoss);
        return false;
    }
    if (!parseStopPercent(m_stopErosion->GetValue(), erosion)) {
        refuse(_("Invalid 'stop profit erosion' value."), m_stopErosion);
        return false;
    }
    const int64_t start = pickedDate(m_startDate);
    const int64_t end = pickedDate(m_endDate);
    // Equal dates pass, so a single-day range is allowed.
    if (start > end) {
        refuse(_("'Start Date' should always be less than 'End Date'."), m_startDate);
        return false;
    }
    // The dates and the period are stored before the price check below, so a refusal there leaves
    // them changed while the stops keep their old values.
    startDate = start;
    endDate = end;
    period = m_period->getPeriodFromChoice();
    // Dates without a bar of the security give no test: the user may choose
    // others, unless the download the test waits for may still bring some.
    if (!storedBarsCoverDates(security.get(), period, startDate, endDate) && !barsMayComeWithin(security.get(), end)) {
        refuse(wxString::Format(_("There are no prices of %s from %s to %s. Please choose other dates."),
                                wxString::FromUTF8(security->ticker()), formatTimestamp(start, "%x"),
                                formatTimestamp(end, "%x")),
               m_startDate);
        return false;
    }
    wxConfigBase& config = wxConfigEx::get();
    // The configuration keeps the percent as typed, while the fields get fractions: 7.5 typed is
    // stored as 7.5 and handed over as 0.075.
    config.Write(kStopLossKey, loss);
    config.Write(kStopErosionKey, erosion);
    stopLoss = loss / 100.0;
    stopErosion = erosion / 100.0;
    return true;
}
