// runSimpleSystemTest: the dialog, the simulation over the security's bars
// through the trading system, and the report frame.
#include "ui/QxAppContext.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"
#include "core/trading/QxTradingSystem.h"
#include "ui/QxMessages.h"
#include "ui/QxPricesWait.h"

#include <wx/intl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <memory>

namespace {

// Simulates over the stored bars and opens the report; false when the
// chosen range holds no bars.
bool openReport(const QxSimpleSystemTesterDlgData& chosen)
{
    wxBusyCursor busy;
    QxObjectSmartPtr<QxCalculator> stored(new QxCalculator(chosen.security.get(), Qx::eDaily));
    QxPriceHistory* daily = stored->storedPrices(Qx::eDaily);
    if (!daily || daily->numBars() == 0)
        return false;

    QxSimpleTestParams params;
    params.startDate = chosen.startDate;
    params.endDate = chosen.endDate;
    params.stopLoss = chosen.stopLoss;
    params.stopErosion = chosen.stopErosion;
    params.systemName = chosen.system->getName().string();
    params.ticker = wxString::FromUTF8(chosen.security->ticker());
    QxSimpleTestResult result;
    // Over the bars as they stood at the end date: a week or month under
    // way then closes on that day.
    if (!simulateSimpleSystemTest(*chosen.system, daily, chosen.period, params, result))
        return false;
    auto* view = new QxSimpleSystemTestReportView(chosen.security->id(), chosen.period, std::move(result.report));
    view->Show();
    return true;
}

} // namespace

bool runSimpleSystemTest()
{
    wxWindow* parent = qxActiveFrame();
    QxSimpleSystemTesterDlgData chosen;
    {
        QxSimpleSystemTesterDlg dialog(parent);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        chosen = dialog;
    }
    // The security's new bars first; the program answers meanwhile, and the
    // report opens once they are in (unless the user cancels the wait).
    auto opened = std::make_shared<bool>(false);
    QxSecurity* security = chosen.security.get();
    wxWeakRef<wxWindow> teller(parent);
    auto done = [chosen, opened, teller](const QxPricesWait::Result& r) {
        if (!r.ready)
            return;
        const bool covered =
            storedBarsCoverDates(chosen.security.get(), chosen.period, chosen.startDate, chosen.endDate);
        const wxString noPrices =
            wxString::Format(_("There are no prices of %s from %s to %s: no report opens."),
                             wxString::FromUTF8(chosen.security->ticker()), formatTimestamp(chosen.startDate, "%x"),
                             formatTimestamp(chosen.endDate, "%x"));
        if (r.download.failed()) {
            QxObjectSmartPtr<QxCalculator> stored(new QxCalculator(chosen.security.get(), Qx::eDaily));
            const QxPriceHistory* daily = stored->storedPrices(Qx::eDaily);
            wxString nowShown = noPrices;
            if (!daily || daily->numBars() == 0)
                nowShown = _("No prices of it are stored: no report opens.");
            else if (covered)
                nowShown = wxString::Format(_("The test runs over the prices stored up to %s."), qxLastBarDate(daily));
            qxTellFailedDownload(chosen.security.get(), r.download, nowShown, !covered, teller.get());
        } else if (!covered) {
            // The dialog is gone: the window that waited is told.
            qxShowError(noPrices, teller.get());
        }
        *opened = covered && openReport(chosen);
    };
    if (QxPricesWait::start(security, parent, done))
        return true;
    return *opened;
}
