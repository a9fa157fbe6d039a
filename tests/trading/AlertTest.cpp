// Alert settings and the alert manager: when a setting fires, its texts,
// order and XML; the manager's evaluation at idle time over an in-memory
// database, its counts, and its file, which keeps what it cannot resolve.
#include "AlertTestSupport.h"

#include "core/QxDataChangeReactorMgr.h"
#include "core/QxErrorCode.h"
#include "trading/QxSignal.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>

using namespace tradingtest;
using namespace alerttest;
namespace fs = std::filesystem;

namespace {

// The document is static so the returned root stays valid after the call; each call reloads it, so
// a root from an earlier call should not be used after the next one.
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
    // Closes at bars 0, 1 and 2 are 9.5, 10.0 and 10.5; bar 3 is past the last bar.
    FakeMarket market({9.5, 10.0, 10.5});
    QxObjectSmartPtr<QxTradingSystem> system = entryOnlySystem(nullptr);
    // Equal closes never fire, as the comparison is strict; mixed masks such as 3 and 5 fire only
    // when the whole mask is met, which an entry-only system never does; a signal type without a
    // system and type 11 never fire.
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
    for (const auto& c : cases) {
        QxAlertSetting setting(c.system, c.type);
        setting.addRef(); // on the stack: never freed by a reference
        setting.setPriceOfInterest(c.price);
        EXPECT_EQ(setting.isTriggered(market.calc(), c.bar), c.fires) << c.what;
    }
}

TEST(AlertSetting, PriceAlertsOfAFundWatchItsNetAssetValue)
{
    // The fund's history holds net asset values 8 and 12 instead of closes.
    QxObjectSmartPtr<calctest::MemSecurity> fund(new calctest::MemSecurity(4242));
    QxObjectSmartPtr<QxPriceHistory> history(new QxPriceHistory(Qx::eFund, Qx::eDaily));
    history->resize(2);
    history->timestamp()[0] = makeTimestamp(4, 8, 2014);
    history->timestamp()[1] = makeTimestamp(5, 8, 2014);
    history->nav()[0] = 8.0;
    history->nav()[1] = 12.0;
    fund->stored = history;
    QxObjectSmartPtr<QxCalculator> calc(new QxCalculator(fund.get()));
    // Above 10 fails at 8 and fires at 12; below 10 fires at 8.
    EXPECT_FALSE(priceSetting(9, 10.0)->isTriggered(calc.get(), 0));
    EXPECT_TRUE(priceSetting(9, 10.0)->isTriggered(calc.get(), 1));
    EXPECT_TRUE(priceSetting(10, 10.0)->isTriggered(calc.get(), 0));
}

TEST(AlertSetting, DescribesComparesAndReadsItsElement)
{
    QxObjectSmartPtr<QxTradingSystem> system = entryOnlySystem("Breakout");
    QxAlertSetting shortExit(system.get(), 8);
    shortExit.addRef();
    // Without the flag the text says what will trigger; with it, what did.
    EXPECT_EQ(shortExit.describe(false), "When trading system 'Breakout' generates 'short Exit' signal");
    EXPECT_EQ(shortExit.describe(true), "Trading system 'Breakout' generated 'short Exit' signal");
    // The price is shown with two decimals, 12.345678 as 12.35.
    EXPECT_EQ(priceSetting(9, 12.345678)->describe(false), "When price goes above 12.35");
    EXPECT_EQ(priceSetting(10, 3.0)->describe(true), "Price went below 3.00");
    // A signal type with no system has no valid description.
    EXPECT_EQ(QxAlertSetting(nullptr, 1).describe(false), "Invalid Alert Settings");
    EXPECT_EQ(signalKindText(1), "Long Entry");
    // Mask 3 gives the same kind text as 1.
    EXPECT_EQ(signalKindText(3), "Long Entry");

    // Prices are compared exactly: 10.0 and 10.00001 differ, and the lower sorts first.
    EXPECT_NE(priceSetting(9, 10.0)->compare(*priceSetting(9, 10.00001)), 0);
    EXPECT_LT(priceSetting(9, 10.0)->compare(*priceSetting(9, 10.00001)), 0);
    EXPECT_EQ(priceSetting(9, 10.0)->compare(*priceSetting(9, 10.0)), 0);
    // Type is compared before price: 9 sorts before 10 though 99 is above 1.
    EXPECT_LT(priceSetting(9, 99.0)->compare(*priceSetting(10, 1.0)), 0) << "by type first";
    QxObjectSmartPtr<QxTradingSystem> twin = entryOnlySystem("Breakout");
    QxObjectSmartPtr<QxAlertSetting> a(new QxAlertSetting(system.get(), 1)), b(new QxAlertSetting(twin.get(), 1));
    // Two system objects with the same name compare equal.
    EXPECT_EQ(a->compare(*b), 0) << "same-named systems";
    QxObjectSmartPtr<QxAlertSetting> price1(new QxAlertSetting(nullptr, 1));
    EXPECT_NE(a->compare(*price1), 0);

    // Written and read back; a price keeps four decimals.
    wxXmlNode root(wxXML_ELEMENT_NODE, "AlertSettings");
    wxXmlNode* written = priceSetting(9, 12.345678)->toXml(&root);
    ASSERT_NE(written, nullptr);
    // The attribute keeps four decimals, so 12.345678 is written and read back as 12.3457.
    EXPECT_EQ(written->GetAttribute("PriceOfInterest"), "12.3457");
    // A setting of type 0 writes no element.
    EXPECT_EQ(QxAlertSetting(nullptr, 0).toXml(&root), nullptr);
    QxObjectSmartPtr<QxAlertSetting> back(QxAlertSetting::fromXml(written));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), 9u);
    EXPECT_DOUBLE_EQ(back->priceOfInterest(), 12.3457);

    // The store is empty, so the name Gone cannot resolve.
    resetStore(TestSupport::makeTempDir("noprogram"));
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
        {"<AlertSetting Type=\"1\" TradingSystem=\"Gone\"/>", false, true},
        {"<Anything Type=\"10\" PriceOfInterest=\"2.5\"/>", true, false},
    };
    for (const auto& e : elements) {
        bool unresolved = false;
        QxObjectSmartPtr<QxAlertSetting> read(QxAlertSetting::fromXml(element(e.xml), &unresolved));
        EXPECT_EQ(static_cast<bool>(read), e.valid) << e.xml;
        EXPECT_EQ(unresolved, e.unresolved) << e.xml;
    }
    EXPECT_EQ(QxAlert::fromXml(element("<Alert TimeStamp=\"20140805000000000\" Status=\"7\"/>")).status, 3u);
    const QxAlert alert = QxAlert::fromXml(element("<Alert TimeStamp=\"20140805000000000\" Status=\"1\"/>"));
    // The timestamp attribute is read as one 64-bit integer.
    EXPECT_EQ(alert.timestamp, 20140805000000000LL);
    EXPECT_EQ(alert.status, 1u);
    // The trading system manager is destroyed so later tests start without it.
    QxTradingSystemMgr::destroy();
}

TEST_F(AlertMgrTest, ThreeSettingsOfASecurityAreEvaluatedHalfASecondApartAndWatchedOnce)
{
    // The closes are 90, 110, 120, 95 and 130 at bars 0 to 4.
    auto* security = market->add("AAA", {90, 110, 120, 95, 130});
    QxAlertMgr* mgr = startManager();
    const int64_t day1 = market->barTime(1);
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), day1 + 150000000)); // 15:00 that day
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(10, 100).get(), day1));
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 125).get(), day1));
    // An equal setting is refused, so only three evaluations are pending.
    EXPECT_FALSE(mgr->addSetting(security, priceSetting(9, 125).get(), day1)) << "an equal setting";
    EXPECT_EQ(mgr->pendingEvaluations(), 3);
    EXPECT_EQ(security->log.find("update(bg);"), 0u) << "asked to update in the background";
    // However many settings the security carries, it has one price-history reactor.
    EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 1u);

    // Due at 500, 1000 and 1500 ms.
    const int pendingAt[][2] = {{499, 3}, {500, 2}, {999, 2}, {1000, 1}, {1500, 0}};
    // Evaluations are spaced 500 ms apart: at 499 ms none has run, at 500 one, at 1000 two, at
    // 1500 all three.
    for (const auto& step : pendingAt) {
        runIdle(step[0]);
        EXPECT_EQ(mgr->pendingEvaluations(), step[1]) << "at " << step[0] << " ms";
    }
    // Bars from the marker's day on: above 100 at bars 1, 2, 4; below 100
    // at bar 3; above 125 at bar 4.
    EXPECT_EQ(mgr->numNewAlerts(), 5);
    // The reactor is told of each of the five alerts as it is added.
    EXPECT_EQ(reactor.added, 5);
    const QxAlertList* above = mgr->alertsOf(security, priceSetting(9, 100).get());
    ASSERT_NE(above, nullptr);
    // The list holds the three alerts above 100, at bars 1, 2 and 4, and the marker that ends it.
    ASSERT_EQ(above->size(), 4u);
    EXPECT_EQ(above->begin()->first, day1);
    EXPECT_EQ(above->rbegin()->second.status, QxAlert::eMarker);
    EXPECT_GT(above->rbegin()->first, market->barTime(4)) << "the marker moves to now";

    // A price change posts one task per setting, not one per registration.
    QxDataChangeReactorMgr::instance()->notifyEodDataChange(security->id());
    // Three tasks are pending, one per setting, even though the price history has one reactor.
    EXPECT_EQ(mgr->pendingEvaluations(), 3);
    runIdle(3000);
    // Evaluation resumes after the marker, so no bar is tested twice.
    EXPECT_EQ(mgr->numNewAlerts(), 5) << "nothing new since the last evaluation";

    // Removing the two settings at 100 keeps the reactor, as the one at 125 is still there.
    for (unsigned type : {9u, 10u})
        mgr->removeSetting(security, priceSetting(type, 100).get());
    EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 1u);
    mgr->removeSetting(security, priceSetting(9, 125).get());
    EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 0u)
        << "unwatched with its last setting";
    EXPECT_EQ(mgr->numNewAlerts(), 0);
    // Five removal notices, one per alert, and three, one per setting.
    EXPECT_EQ(reactor.removed, 5);
    EXPECT_EQ(reactor.settingsRemoved, 3);
    EXPECT_TRUE(mgr->settingsIndex().empty());
    EXPECT_TRUE(mgr->securitiesIndex().empty());

    // Two databases hand out the same ids: the id stays watched while a
    // security of either still carries a setting, whichever goes first.
    QxObjectSmartPtr<AlertMarket> other(new AlertMarket("Google"));
    auto* twin = other->add("BBB", {90, 110});
    ASSERT_EQ(twin->id(), security->id());
    // The loop runs twice, removing the two securities' settings in each order.
    for (QxSecurity* last : {static_cast<QxSecurity*>(twin), static_cast<QxSecurity*>(security)}) {
        QxSecurity* first = last == twin ? static_cast<QxSecurity*>(security) : twin;
        ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), day1));
        ASSERT_TRUE(mgr->addSetting(twin, priceSetting(9, 100).get(), day1));
        mgr->removeSetting(first, priceSetting(9, 100).get());
        EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 1u)
            << "one security of the id still carries a setting";
        mgr->removeSetting(last, priceSetting(9, 100).get());
        EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 0u);
    }
    runIdle(10000);
}

TEST_F(AlertMgrTest, CountsFollowStatusChangesAndDeletions)
{
    // All three closes are above 100, so three new alerts.
    auto* security = market->add("AAA", {110, 120, 130});
    QxAlertMgr* mgr = startManager();
    QxObjectSmartPtr<QxAlertSetting> setting = priceSetting(9, 100);
    ASSERT_TRUE(mgr->addSetting(security, setting.get(), market->barTime(0)));
    runIdle(500);
    ASSERT_EQ(mgr->numNewAlerts(), 3);

    // A copy of the first alert; setAlertStatus updates the copy it is given.
    QxAlert first = mgr->alertsOf(security, setting.get())->begin()->second;
    mgr->setAlertStatus(first, QxAlert::eRead, security, setting.get());
    EXPECT_EQ(first.status, QxAlert::eRead) << "the record passed in follows";
    QxAlert second = std::next(mgr->alertsOf(security, setting.get())->begin())->second;
    // One read, one unread and one still new gives counts of 1, 1 and 1.
    mgr->setAlertStatus(second, QxAlert::eUnread, security, setting.get());
    EXPECT_EQ(reactor.statusChanges, 2);
    EXPECT_EQ(std::make_tuple(mgr->numNewAlerts(), mgr->numUnreadAlerts(), mgr->numReadAlerts()),
              std::make_tuple(1, 1, 1));

    // Its own status, or the marker's: nothing changes, nobody is told.
    mgr->setAlertStatus(first, QxAlert::eRead, security, setting.get());
    QxAlert marker = mgr->alertsOf(security, setting.get())->rbegin()->second;
    // The marker cannot change status.
    mgr->setAlertStatus(marker, QxAlert::eRead, security, setting.get());
    EXPECT_EQ(marker.status, QxAlert::eMarker);
    EXPECT_EQ(reactor.statusChanges, 2);

    // An alert is removed once; a second try finds nothing, and the marker cannot be removed.
    EXPECT_TRUE(mgr->removeAlert(second.timestamp, security, setting.get()));
    EXPECT_FALSE(mgr->removeAlert(second.timestamp, security, setting.get()));
    EXPECT_FALSE(mgr->removeAlert(marker.timestamp, security, setting.get())) << "the marker stays";
    // The unread alert went, leaving one new and one read.
    EXPECT_EQ(std::make_tuple(mgr->numNewAlerts(), mgr->numUnreadAlerts(), mgr->numReadAlerts()),
              std::make_tuple(1, 0, 1));
    // Removing the setting takes all its alerts.
    mgr->removeSetting(security, setting.get());
    EXPECT_EQ(std::make_tuple(mgr->numNewAlerts(), mgr->numUnreadAlerts(), mgr->numReadAlerts()),
              std::make_tuple(0, 0, 0));
}

TEST_F(AlertMgrTest, TheFileRoundTripsAndKeepsWhatDoesNotResolve)
{
    auto* security = market->add("AAA", {90, 110, 120, 95, 130});
    // The store is reset before the manager starts, so the system named Entry resolves and the one
    // named Deleted does not.
    resetStore(TestSupport::makeTempDir("noprogram"));
    ASSERT_EQ(QxTradingSystemMgr::getInstance(true)->addSystem(entryOnlySystem("Entry")), eNoError);

    const int64_t old = 20140805000000000LL; // long before the evaluation start
    const wxString key = wxString::FromUTF8(makeSecurityKey(security));
    const wxString bar2 = wxString::Format("%lld", static_cast<long long>(market->barTime(2)));
    // The last evaluation time lies just after bar 2, so evaluation resumes after it.
    const wxString bar2Later = wxString::Format("%lld", static_cast<long long>(market->barTime(2) + 10000000));
    // The file holds two alerts at bar 2 with different statuses, an old one and one before 1900,
    // a security of another database, systems that do and do not resolve, a second price setting
    // at 100 equal to the first, and an empty setting of type 11.
    writeAlertFile("<AlertSettings>"
                   "<AlertSetting Type=\"9\" PriceOfInterest=\"100.0000\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"" + bar2Later + "\">"
                   "<Alert TimeStamp=\"" + bar2 + "\" Status=\"0\"/>"
                   "<Alert TimeStamp=\"" + wxString::Format("%lld", static_cast<long long>(old)) + "\" Status=\"1\"/>"
                   "<Alert TimeStamp=\"18991231000000000\" Status=\"1\"/>"
                   "<Alert TimeStamp=\"" + bar2 + "\" Status=\"2\"/>"
                   "</Security>"
                   "<Security Name=\"Elsewhere|Other Stocks|ZZZ\" LastEvaluationTime=\"20140301000000000\">"
                   "<Alert TimeStamp=\"20140228000000000\" Status=\"2\"/>"
                   "</Security>"
                   "</AlertSetting>"
                   "<AlertSetting Type=\"1\" TradingSystem=\"Entry\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"" + bar2Later + "\"/>"
                   "</AlertSetting>"
                   "<AlertSetting Type=\"2\" TradingSystem=\"Deleted\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"20140301000000000\"/>"
                   "</AlertSetting>"
                   "<AlertSetting Type=\"9\" PriceOfInterest=\"100\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"20140301000000000\"/>"
                   "</AlertSetting>"
                   "<AlertSetting Type=\"11\"/>"
                   "</AlertSettings>");
    QxAlertMgr* mgr = startManager();
    QxObjectSmartPtr<QxAlertSetting> above = priceSetting(9, 100);
    // The old alert and the one at bar 2 load (once); the one before 1900
    // and the duplicate setting's do not.
    EXPECT_EQ(mgr->alertsOf(security, above.get())->size(), 3u);
    EXPECT_EQ(mgr->numReadAlerts(), 1);
    EXPECT_EQ(mgr->numUnreadAlerts(), 1);
    EXPECT_EQ(mgr->numNewAlerts(), 0);
    // The price setting and the Entry system resolve; the Deleted system does not, the equal price
    // setting joins the first, and type 11 is dropped.
    EXPECT_EQ(mgr->settingsIndex().size(), 2u);

    // Evaluation starts at bar 2's day without testing bar 2 again: the
    // price setting adds bar 4 only, the system every bar from 2 on.
    runIdle(2000);
    EXPECT_EQ(mgr->alertsOf(security, above.get())->size(), 4u);
    // Above 100 after bar 2 there is only bar 4's 130, so one new price alert; the entry system
    // signals at bars 2, 3 and 4, three more.
    EXPECT_EQ(mgr->numNewAlerts(), 1 + 3);

    ASSERT_TRUE(mgr->save());
    EXPECT_TRUE(mgr->settingsIndex().empty()) << "emptied by saving";
    const std::string first = readFile(QxAlertMgr::filePath().ToStdString());
    // The old alert is dropped on saving as it is not after the evaluation start.
    EXPECT_EQ(first.find("20140805000000000"), std::string::npos) << "dropped: not after the evaluation start";
    EXPECT_NE(first.find("Elsewhere|Other Stocks|ZZZ"), std::string::npos) << "another database's security";
    EXPECT_NE(first.find("20140228000000000"), std::string::npos) << "with its alert";
    EXPECT_NE(first.find("TradingSystem=\"Deleted\""), std::string::npos) << "a system the store lacks";
    EXPECT_EQ(first.find("Type=\"11\""), std::string::npos) << "no setting at all";

    // A round trip is equal, and with no database at all nothing is lost.
    QxAlertMgr::destroy();
    startManager();
    ASSERT_TRUE(QxAlertMgr::get()->save());
    EXPECT_EQ(readFile(QxAlertMgr::filePath().ToStdString()), first);
    QxAlertMgr::destroy();
    // With no database nothing resolves and the index stays empty, yet saving writes every setting
    // and security it read.
    scoped.app().changeDatabase(nullptr);
    QxAlertMgr* none = QxAlertMgr::get();
    EXPECT_TRUE(none->settingsIndex().empty());
    ASSERT_TRUE(none->save());
    const std::string unresolved = readFile(QxAlertMgr::filePath().ToStdString());
    for (const char* kept : {"Elsewhere|Other Stocks|ZZZ", "TradingSystem=\"Entry\"", "TradingSystem=\"Deleted\"",
                             "PriceOfInterest=\"100.0000\""})
        EXPECT_NE(unresolved.find(kept), std::string::npos) << kept;
    EXPECT_NE(unresolved.find(key.utf8_string()), std::string::npos);
    QxTradingSystemMgr::destroy();
}
