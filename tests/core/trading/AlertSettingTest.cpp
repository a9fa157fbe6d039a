// Alert settings: when a setting fires, its texts, its order and its XML.
#include "support/CalcFakes.h"
#include "support/TestSupport.h"
#include "support/TradingFakes.h"

#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "core/trading/QxAlertSetting.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

using namespace tradingtest;

namespace {

// Every call loads into the same static document, so the returned root belongs to it and is
// replaced by the next call; each caller uses the node at once.
wxXmlNode* element(const wxString& xml)
{
    static wxXmlDocument doc;
    wxStringInputStream in(xml);
    doc.Load(in);
    return doc.GetRoot();
}

} // namespace

TEST(AlertSetting, FiresOnStrictComparisonsAndOnTheWholeSignalMask)
{
    FakeMarket market({9.5, 10.0, 10.5});
    QxObjectSmartPtr<QxTradingSystem> system = entryOnlySystem(nullptr);
    // Each row gives the alert type, its system, the price of interest, the bar tested and whether
    // it must fire; the closes are 9.5, 10.0 and 10.5.
    const struct {
        const char* what;
        unsigned type;
        QxTradingSystem* system;
        double price;
        unsigned bar;
        bool fires;
    } cases[] = {
        {"equal close, above", 9, nullptr, 10.0, 1, false},
        {"equal close, below", 10, nullptr, 10.0, 1, false},
        {"higher close", 9, nullptr, 10.0, 2, true},
        {"lower close", 10, nullptr, 10.0, 0, true},
        {"bar n", 9, nullptr, 1.0, 3, false},
        {"long entry", 1, system.get(), 0, 1, true},
        {"long exit", 2, system.get(), 0, 1, false},
        {"entry and exit at once", 3, system.get(), 0, 1, false},
        {"entry and short entry", 5, system.get(), 0, 1, false},
        {"signal without system", 1, nullptr, 0, 1, false},
        {"type 11", 11, nullptr, 1.0, 1, false},
    };
    // Bar 1's close equals 10.0 and fires neither type, so both comparisons are strict; bar 2
    // (10.5) fires type 9 and bar 0 (9.5) fires type 10. Bar 3 lies past the three bars. Types 3
    // and 5 combine signal bits and fire only if all of them come, which an entry-only system
    // never gives.
    for (const auto& c : cases) {
        QxAlertSetting setting(c.system, c.type);
        setting.addRef(); // on the stack: never freed by a reference
        setting.setPriceOfInterest(c.price);
        EXPECT_EQ(setting.isTriggered(market.calc(), c.bar), c.fires) << c.what;
    }
}

TEST(AlertSetting, PriceAlertsOfAFundWatchItsNetAssetValue)
{
    QxObjectSmartPtr<calctest::MemSecurity> fund(new calctest::MemSecurity(4242));
    QxObjectSmartPtr<QxPriceHistory> history(new QxPriceHistory(Qx::eFund, Qx::eDaily));
    history->resize(2);
    history->timestamp()[0] = makeTimestamp(4, 8, 2014);
    history->timestamp()[1] = makeTimestamp(5, 8, 2014);
    history->nav()[0] = 8.0;
    history->nav()[1] = 12.0;
    fund->stored = history;
    QxObjectSmartPtr<QxCalculator> calc(new QxCalculator(fund.get()));
    // The fund has no closes, so its net asset values are compared: 8 on the first day is not
    // above 10, but 12 on the second is, and 8 is below 10.
    EXPECT_FALSE(priceSetting(9, 10.0)->isTriggered(calc.get(), 0));
    EXPECT_TRUE(priceSetting(9, 10.0)->isTriggered(calc.get(), 1));
    EXPECT_TRUE(priceSetting(10, 10.0)->isTriggered(calc.get(), 0));
}

TEST(AlertSetting, DescribesComparesAndReadsItsElement)
{
    QxObjectSmartPtr<QxTradingSystem> system = entryOnlySystem("Breakout");
    QxAlertSetting shortExit(system.get(), 8);
    shortExit.addRef();
    // false gives the rule as a condition, true as an event that happened; prices are shown with
    // two decimals, so 12.345678 becomes 12.35.
    EXPECT_EQ(shortExit.describe(false), "When trading system 'Breakout' generates 'short Exit' signal");
    EXPECT_EQ(shortExit.describe(true), "Trading system 'Breakout' generated 'short Exit' signal");
    EXPECT_EQ(priceSetting(9, 12.345678)->describe(false), "When price goes above 12.35");
    EXPECT_EQ(priceSetting(10, 3.0)->describe(true), "Price went below 3.00");
    // A signal type with no system and no system name cannot be described.
    EXPECT_EQ(QxAlertSetting(nullptr, 1).describe(false), "Invalid Alert Settings");
    EXPECT_EQ(signalKindText(1), "Long Entry");
    EXPECT_EQ(signalKindText(3), "Long Entry");

    // 10.0 and 10.00001 still compare unequal, the smaller price first.
    EXPECT_NE(priceSetting(9, 10.0)->compare(*priceSetting(9, 10.00001)), 0);
    EXPECT_LT(priceSetting(9, 10.0)->compare(*priceSetting(9, 10.00001)), 0);
    EXPECT_EQ(priceSetting(9, 10.0)->compare(*priceSetting(9, 10.0)), 0);
    // The type orders first, so type 9 at 99 sorts before type 10 at 1.
    EXPECT_LT(priceSetting(9, 99.0)->compare(*priceSetting(10, 1.0)), 0) << "by type first";
    QxObjectSmartPtr<QxTradingSystem> twin = entryOnlySystem("Breakout");
    // Two distinct systems with the same name give equal settings, so comparison goes by the
    // system's name.
    QxObjectSmartPtr<QxAlertSetting> a(new QxAlertSetting(system.get(), 1)), b(new QxAlertSetting(twin.get(), 1));
    EXPECT_EQ(a->compare(*b), 0) << "same-named systems";
    // Without its system (deleted, or gone from the store): the same
    // setting by the name, described and written as before, not evaluated.
    QxObjectSmartPtr<QxAlertSetting> gone(QxAlertSetting::withoutSystem(QxAtom("Breakout"), 1));
    EXPECT_EQ(gone->compare(*a), 0);
    EXPECT_EQ(gone->describe(true), "Trading system 'Breakout' generated 'Long Entry' signal");
    EXPECT_TRUE(a->isEvaluated());
    EXPECT_FALSE(gone->isEvaluated());
    b->forgetSystem();
    EXPECT_EQ(b->tradingSystem(), nullptr);
    EXPECT_FALSE(b->isEvaluated());
    EXPECT_EQ(a->compare(*b), 0) << "its place among settings stays";
    EXPECT_EQ(b->describe(false), a->describe(false));
    // The parent element that toXml writes the setting into.
    wxXmlNode settings(wxXML_ELEMENT_NODE, "AlertSettings");
    EXPECT_EQ(b->toXml(&settings)->GetAttribute("TradingSystem"), "Breakout");
    QxObjectSmartPtr<QxAlertSetting> price1(new QxAlertSetting(nullptr, 1));
    // A type-1 setting with no system and no name is not the same as one of system "Breakout".
    EXPECT_NE(a->compare(*price1), 0);

    // Written and read back; a price keeps four decimals.
    wxXmlNode root(wxXML_ELEMENT_NODE, "AlertSettings");
    // toXml returns the element it added under root; four decimals turn 12.345678 into "12.3457",
    // and that is the value read back.
    wxXmlNode* written = priceSetting(9, 12.345678)->toXml(&root);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetAttribute("PriceOfInterest"), "12.3457");
    // A setting of type 0 writes no element.
    EXPECT_EQ(QxAlertSetting(nullptr, 0).toXml(&root), nullptr);
    QxObjectSmartPtr<QxAlertSetting> back(QxAlertSetting::fromXml(written));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), 9u);
    EXPECT_DOUBLE_EQ(back->priceOfInterest(), 12.3457);

    // An empty store, so no trading system named "Gone" resolves.
    resetStore(TestSupport::makeTempDir("noprogram"));
    // Rejected: type 11, an empty system name, a price of zero or below, and a type that is not a
    // number. "Gone" is accepted but flagged unresolved, and the element's own name is not
    // checked.
    const struct {
        const char* xml;
        bool valid;
        bool unresolved;
    } elements[] = {
        {"<AlertSetting Type=\"11\" PriceOfInterest=\"5\"/>", false, false},
        {"<AlertSetting Type=\"1\" TradingSystem=\"\"/>", false, false},
        {"<AlertSetting Type=\"9\" PriceOfInterest=\"0\"/>", false, false},
        {"<AlertSetting Type=\"10\" PriceOfInterest=\"-2\"/>", false, false},
        {"<AlertSetting Type=\"x\" PriceOfInterest=\"2\"/>", false, false},
        {"<AlertSetting Type=\"1\" TradingSystem=\"Gone\"/>", true, true},
        {"<Anything Type=\"10\" PriceOfInterest=\"2.5\"/>", true, false},
    };
    for (const auto& e : elements) {
        bool unresolved = false;
        QxObjectSmartPtr<QxAlertSetting> read(QxAlertSetting::fromXml(element(e.xml), &unresolved));
        EXPECT_EQ(static_cast<bool>(read), e.valid) << e.xml;
        EXPECT_EQ(unresolved, e.unresolved) << e.xml;
    }
    // Without the flag pointer an unresolved system still yields a setting.
    QxObjectSmartPtr<QxAlertSetting> unread(
        QxAlertSetting::fromXml(element("<AlertSetting Type=\"2\" TradingSystem=\"Gone\"/>")));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->describe(false), "When trading system 'Gone' generates 'Long Exit' signal");
    // The reason names the missing system; a price setting has none and gives an empty text.
    EXPECT_EQ(unread->whyNotEvaluated(), "Not evaluated: there is no trading system \"Gone\" any more.");
    EXPECT_EQ(priceSetting(9, 1.0)->whyNotEvaluated(), "");
    // An out-of-range status of 7 is read as 3.
    EXPECT_EQ(QxAlert::fromXml(element("<Alert TimeStamp=\"20140805000000000\" Status=\"7\"/>")).status, 3u);
    const QxAlert alert = QxAlert::fromXml(element("<Alert TimeStamp=\"20140805000000000\" Status=\"1\"/>"));
    EXPECT_EQ(alert.timestamp, 20140805000000000LL);
    EXPECT_EQ(alert.status, 1u);
    // Drops the trading system manager built on the temporary store, so later tests start without
    // it.
    QxTradingSystemMgr::destroy();
}
