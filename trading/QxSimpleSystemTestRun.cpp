// runSimpleSystemTest: the dialog, the simulation over the security's bars
// through the trading system, and the report frame.
#include "app/QxApplication.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/trading/QxResolvedSystem.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"
#include "core/trading/QxTradingSystem.h"
#include "ui/QxPricesWait.h"

#include <wx/utils.h>

#include <memory>

namespace {

// Simulates over the stored bars and opens the report; false when the
// chosen range holds no bars.
bool openReport(const QxSimpleSystemTesterDlgData& chosen)
{
    wxBusyCursor busy;
    QxObjectSmartPtr<QxCalculator> calculator(new QxCalculator(chosen.security.get(), Qx::eDaily));
    calculator->setCurrentTimeframe(chosen.period);
    QxPriceHistory* history = calculator->storedPrices(chosen.period);
    if (!history || history->numBars() == 0)
        return false;

    QxSimpleTestParams params;
    params.startDate = chosen.startDate;
    params.endDate = chosen.endDate;
    params.stopLoss = chosen.stopLoss;
    params.stopErosion = chosen.stopErosion;
    params.systemName = chosen.system->getName().string();
    params.ticker = wxString::FromUTF8(chosen.security->ticker());
    QxSimpleTestResult result;
    if (!simulateSimpleSystemTest(*history, resolvedSystemEvaluator(*chosen.system, calculator.get()), params,
                                  result))
        return false;
    auto* view = new QxSimpleSystemTestReportView(chosen.security->id(), chosen.period, std::move(result.report));
    view->Show();
    return true;
}

} // namespace

bool runSimpleSystemTest()
{
    QxApplication* app = QxApplication::getApp();
    wxWindow* parent = app ? app->activeFrame() : nullptr;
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
    if (QxPricesWait::start(security, parent, [chosen, opened](bool ready) { *opened = ready && openReport(chosen); }))
        return true;
    return *opened;
}
