// The alert-setting dialog: the security link, the two options, and the
// checks of OK with the setting they make.
#include "AlertTestSupport.h"

#include "core/QxErrorCode.h"
#include "core/trading/QxSignal.h"
#include "trading/QxAlertSettingsDlg.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

using namespace tradingtest;
using namespace alerttest;

namespace {

// The fixture gives each test an empty store holding one long-only system named Entry, so the
// dialog's system choice has one entry, and a security with three closes.
class AlertSettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetStore(TestSupport::makeTempDir("noprogram"));
        QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
        system->setType(Qx::eLongOnly);
        ASSERT_EQ(system->setName(QxAtom("Entry")), eNoError);
        ASSERT_EQ(QxTradingSystemMgr::getInstance(true)->addSystem(system), eNoError);
        security = market->add("IBM", {1, 2, 3});
    }
    // The trading system manager created in SetUp is destroyed after each test so the next one
    // builds its own.
    void TearDown() override { QxTradingSystemMgr::destroy(); }

    // OK pressed: the messages it gave.
    std::vector<wxString> pressOk(QxAlertSettingsDlg& dlg, bool expectAccepted)
    {
        std::vector<wxString> messages;
        framestest::DialogCatcher catcher([&messages](wxDialog* d) {
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(d))
                messages.push_back(box->GetMessage());
            return static_cast<int>(wxID_OK);
        });
        EXPECT_EQ(dlg.accept(), expectAccepted);
        return messages;
    }

    // Members are constructed in declaration order and destroyed in reverse, so the market goes
    // before the scoped database.
    framestest::ScopedDatabase scoped;
    QxObjectSmartPtr<AlertMarket> market{new AlertMarket};
    TickerSecurity* security = nullptr;
};

} // namespace

TEST_F(AlertSettingsDlgTest, PriceAlertsNeedASymbolAndAPositivePrice)
{
    // Without a security the link asks for a symbol and OK is refused with that message.
    QxAlertSettingsDlg none(nullptr, nullptr);
    EXPECT_EQ(none.GetTitle(), "Alert Setting");
    EXPECT_EQ(none.securityLink()->GetLabel(), "Choose Symbol.");
    EXPECT_EQ(pressOk(none, false), std::vector<wxString>{
                                        "You have not provided the symbol of security for which you want to set the alert."});

    QxAlertSettingsDlg dlg(nullptr, security);
    EXPECT_EQ(dlg.securityLink()->GetLabel(), "IBM");
    // The price option is chosen at first: the price text is enabled and the system choice is not.
    EXPECT_TRUE(dlg.priceOption()->GetValue());
    EXPECT_TRUE(dlg.priceText()->IsEnabled());
    EXPECT_FALSE(dlg.systemChoice()->IsEnabled());
    // "inf" would fire "Below inf" at every bar; "nan" never; hexadecimal
    // is no price anybody writes.
    for (const char* bad : {"0", "0.0", "-3", "abc", "", "inf", "-inf", "infinity", "nan", "0x30", "1e400"}) {
        // Each bad value, including empty, zero, negative, non-finite, hexadecimal and overflowing
        // text, gives the same message and no setting.
        dlg.priceText()->ChangeValue(bad);
        EXPECT_EQ(pressOk(dlg, false), std::vector<wxString>{"Invalid price value."}) << bad;
        EXPECT_EQ(dlg.getSetting(), nullptr);
    }
    // Direction 0 gives type 9 and direction 1 gives type 10; the dialog refused all the values
    // above and is reused here.
    const struct {
        int direction;
        unsigned type;
    } cases[] = {{0, 9}, {1, 10}};
    for (const auto& c : cases) {
        dlg.priceText()->ChangeValue("12.5");
        dlg.direction()->SetSelection(c.direction);
        EXPECT_TRUE(pressOk(dlg, true).empty());
        ASSERT_NE(dlg.getSetting(), nullptr);
        EXPECT_EQ(dlg.getSetting()->type(), c.type);
        EXPECT_DOUBLE_EQ(dlg.getSetting()->priceOfInterest(), 12.5);
        EXPECT_EQ(dlg.getSecurity(), security);
    }
}

TEST_F(AlertSettingsDlgTest, SystemAlertsNeedASystemThatStillExists)
{
    QxAlertSettingsDlg dlg(nullptr, security);
    // Setting the value by hand sends no event, so the controls are updated by the call below.
    dlg.systemOption()->SetValue(true);
    dlg.updateControls(); // as the radio button's event does
    EXPECT_FALSE(dlg.priceText()->IsEnabled());
    EXPECT_TRUE(dlg.systemChoice()->IsEnabled());
    EXPECT_TRUE(dlg.signalChoice()->IsEnabled());
    // The single system is the one the fixture added.
    ASSERT_EQ(dlg.systemChoice()->GetCount(), 1u);
    // No system is selected yet, so OK is refused.
    EXPECT_EQ(pressOk(dlg, false), std::vector<wxString>{"Please select a trading system."});

    dlg.systemChoice()->SetSelection(0);
    // Signal choice 3 with the Entry system gives type 8, described as its short Exit signal.
    dlg.signalChoice()->SetSelection(3);
    EXPECT_TRUE(pressOk(dlg, true).empty());
    ASSERT_NE(dlg.getSetting(), nullptr);
    EXPECT_EQ(dlg.getSetting()->type(), 8u);
    EXPECT_EQ(dlg.getSetting()->describe(false), "When trading system 'Entry' generates 'short Exit' signal");

    // Deleted from the store while the dialog was open.
    QxAlertSettingsDlg late(nullptr, security);
    // Here the system is selected without updating the controls first.
    late.systemOption()->SetValue(true);
    late.systemChoice()->SetSelection(0);
    // The system is removed after it was selected, so OK must look it up again and refuses, naming
    // it as no longer available.
    ASSERT_EQ(QxTradingSystemMgr::getInstance(true)->removeSystem(QxAtom("Entry")), eNoError);
    const std::vector<wxString> messages = pressOk(late, false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains("\"Entry\" is no longer available"));
    EXPECT_EQ(late.getSetting(), nullptr);
}
