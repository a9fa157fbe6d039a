// The alert manager's evaluation at idle time over an in-memory database,
// its counts, and its file, which keeps what it cannot resolve.
#include "AlertTestSupport.h"

#include "core/QxDataChangeReactorMgr.h"
#include "core/QxErrorCode.h"
#include "core/trading/QxSignal.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>

using namespace tradingtest;
using namespace alerttest;
namespace fs = std::filesystem;

TEST_F(AlertMgrTest, ThreeSettingsOfASecurityAreEvaluatedHalfASecondApartAndWatchedOnce)
{
    auto* security = market->add("AAA", {90, 110, 120, 95, 130});
    QxAlertMgr* mgr = startManager();
    const int64_t day1 = market->barTime(1);
    // The marker of the first setting is at 15:00 on bar 1's day, the other two at its start; the
    // fourth compares equal to the third and is refused.
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), day1 + 150000000)); // 15:00 that day
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(10, 100).get(), day1));
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 125).get(), day1));
    EXPECT_FALSE(mgr->addSetting(security, priceSetting(9, 125).get(), day1)) << "an equal setting";
    // One evaluation is queued for each accepted setting.
    EXPECT_EQ(mgr->pendingEvaluations(), 3);
    EXPECT_EQ(security->log.find("update(bg);"), 0u) << "asked to update in the background";
    // A security id gets a single price history reactor, however many settings it carries.
    EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 1u);

    // Due at 500, 1000 and 1500 ms.
    const int pendingAt[][2] = {{499, 3}, {500, 2}, {999, 2}, {1000, 1}, {1500, 0}};
    for (const auto& step : pendingAt) {
        runIdle(step[0]);
        EXPECT_EQ(mgr->pendingEvaluations(), step[1]) << "at " << step[0] << " ms";
    }
    // Bars from the marker's day on: above 100 at bars 1, 2, 4; below 100
    // at bar 3; above 125 at bar 4.
    EXPECT_EQ(mgr->numNewAlerts(), 5);
    EXPECT_EQ(reactor.added, 5);
    const QxAlertList* above = mgr->alertsOf(security, priceSetting(9, 100).get());
    ASSERT_NE(above, nullptr);
    // Three alerts for bars 1, 2 and 4, then the marker at the end of the list.
    ASSERT_EQ(above->size(), 4u);
    EXPECT_EQ(above->begin()->first, day1);
    EXPECT_EQ(above->rbegin()->second.status, QxAlert::eMarker);
    EXPECT_GT(above->rbegin()->first, market->barTime(4)) << "the marker moves to now";

    // A price change posts one task per setting, not one per registration.
    QxDataChangeReactorMgr::instance()->notifyEodDataChange(security->id());
    EXPECT_EQ(mgr->pendingEvaluations(), 3);
    runIdle(3000);
    EXPECT_EQ(mgr->numNewAlerts(), 5) << "nothing new since the last evaluation";

    // With one of its three settings left the id stays watched.
    for (unsigned type : {9u, 10u})
        mgr->removeSetting(security, priceSetting(type, 100).get());
    EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 1u);
    mgr->removeSetting(security, priceSetting(9, 125).get());
    EXPECT_EQ(QxDataChangeReactorMgr::instance()->numPriceHistoryReactors(security->id()), 0u)
        << "unwatched with its last setting";
    EXPECT_EQ(mgr->numNewAlerts(), 0);
    // All five alerts are reported removed, and each of the three settings once.
    EXPECT_EQ(reactor.removed, 5);
    EXPECT_EQ(reactor.settingsRemoved, 3);
    EXPECT_TRUE(mgr->settingsIndex().empty());
    EXPECT_TRUE(mgr->securitiesIndex().empty());

    // Two databases hand out the same ids: the id stays watched while a
    // security of either still carries a setting, whichever goes first.
    QxObjectSmartPtr<AlertMarket> other(new AlertMarket("Google"));
    auto* twin = other->add("BBB", {90, 110});
    ASSERT_EQ(twin->id(), security->id());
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
    // Idle processing runs on with no setting left.
    runIdle(10000);
}

TEST_F(AlertMgrTest, CountsFollowStatusChangesAndDeletions)
{
    auto* security = market->add("AAA", {110, 120, 130});
    QxAlertMgr* mgr = startManager();
    QxObjectSmartPtr<QxAlertSetting> setting = priceSetting(9, 100);
    // From bar 0 on every close (110, 120, 130) is above 100, giving three new alerts.
    ASSERT_TRUE(mgr->addSetting(security, setting.get(), market->barTime(0)));
    runIdle(500);
    ASSERT_EQ(mgr->numNewAlerts(), 3);

    QxAlert first = mgr->alertsOf(security, setting.get())->begin()->second;
    // setAlertStatus updates the record passed to it as well as the stored one.
    mgr->setAlertStatus(first, QxAlert::eRead, security, setting.get());
    EXPECT_EQ(first.status, QxAlert::eRead) << "the record passed in follows";
    QxAlert second = std::next(mgr->alertsOf(security, setting.get())->begin())->second;
    mgr->setAlertStatus(second, QxAlert::eUnread, security, setting.get());
    EXPECT_EQ(reactor.statusChanges, 2);
    // One read, one unread and the third alert still new.
    EXPECT_EQ(std::make_tuple(mgr->numNewAlerts(), mgr->numUnreadAlerts(), mgr->numReadAlerts()),
              std::make_tuple(1, 1, 1));

    // Its own status, or the marker's: nothing changes, nobody is told.
    mgr->setAlertStatus(first, QxAlert::eRead, security, setting.get());
    QxAlert marker = mgr->alertsOf(security, setting.get())->rbegin()->second;
    mgr->setAlertStatus(marker, QxAlert::eRead, security, setting.get());
    EXPECT_EQ(marker.status, QxAlert::eMarker);
    EXPECT_EQ(reactor.statusChanges, 2);

    // Removing an alert succeeds once only, and the marker cannot be removed at all.
    EXPECT_TRUE(mgr->removeAlert(second.timestamp, security, setting.get()));
    EXPECT_FALSE(mgr->removeAlert(second.timestamp, security, setting.get()));
    EXPECT_FALSE(mgr->removeAlert(marker.timestamp, security, setting.get())) << "the marker stays";
    EXPECT_EQ(std::make_tuple(mgr->numNewAlerts(), mgr->numUnreadAlerts(), mgr->numReadAlerts()),
              std::make_tuple(1, 0, 1));
    // Removing the setting takes all its alerts out of every count.
    mgr->removeSetting(security, setting.get());
    EXPECT_EQ(std::make_tuple(mgr->numNewAlerts(), mgr->numUnreadAlerts(), mgr->numReadAlerts()),
              std::make_tuple(0, 0, 0));
}

TEST_F(AlertMgrTest, TheFileRoundTripsAndKeepsWhatDoesNotResolve)
{
    auto* security = market->add("AAA", {90, 110, 120, 95, 130});
    // A store in an empty directory, to which only the system "Entry" is added.
    resetStore(TestSupport::makeTempDir("noprogram"));
    ASSERT_EQ(QxTradingSystemMgr::getInstance(true)->addSystem(entryOnlySystem("Entry")), eNoError);

    const int64_t old = 20140805000000000LL; // long before the evaluation start
    const wxString key = wxString::FromUTF8(makeSecurityKey(security));
    const wxString bar2 = wxString::Format("%lld", static_cast<long long>(market->barTime(2)));
    // Adding 10000000 to the timestamp moves the time of day by 01:00:00.000, so this is one hour
    // after bar 2's time.
    const wxString bar2Later = wxString::Format("%lld", static_cast<long long>(market->barTime(2) + 10000000));
    // The file holds, among others: the same bar-2 alert twice, an alert before 1900, a security
    // of another database, a system the store lacks, a second price setting of 100 equal to the
    // first, a type of 11, an unknown element and type 77 with an unknown attribute.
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
                   "<FutureThing a=\"1\"/>"
                   "<AlertSetting Type=\"77\" Colour=\"red\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"20140301000000000\"/>"
                   "</AlertSetting>"
                   "</AlertSettings>");
    QxAlertMgr* mgr = startManager();
    QxObjectSmartPtr<QxAlertSetting> above = priceSetting(9, 100);
    // The old alert and the one at bar 2 load (once); the one before 1900
    // and the duplicate setting's do not.
    EXPECT_EQ(mgr->alertsOf(security, above.get())->size(), 3u);
    EXPECT_EQ(mgr->numReadAlerts(), 1);
    EXPECT_EQ(mgr->numUnreadAlerts(), 1);
    EXPECT_EQ(mgr->numNewAlerts(), 0);
    // The setting of a system the store lacks is held too, not evaluated.
    EXPECT_EQ(mgr->settingsIndex().size(), 3u);

    // Evaluation starts at bar 2's day without testing bar 2 again: the
    // price setting adds bar 4 only, the system every bar from 2 on.
    runIdle(2000);
    EXPECT_EQ(mgr->alertsOf(security, above.get())->size(), 4u);
    EXPECT_EQ(mgr->numNewAlerts(), 1 + 3);

    ASSERT_TRUE(mgr->save());
    EXPECT_TRUE(mgr->settingsIndex().empty()) << "emptied by saving";
    const std::string first = readFile(QxAlertMgr::filePath().ToStdString());
    EXPECT_EQ(first.find("20140805000000000"), std::string::npos) << "dropped: not after the evaluation start";
    EXPECT_NE(first.find("Elsewhere|Other Stocks|ZZZ"), std::string::npos) << "another database's security";
    EXPECT_NE(first.find("20140228000000000"), std::string::npos) << "with its alert";
    EXPECT_NE(first.find("TradingSystem=\"Deleted\""), std::string::npos) << "a system the store lacks";
    // What describes no setting this version knows goes back as it came.
    for (const char* kept : {"<AlertSetting Type=\"11\"/>", "<FutureThing a=\"1\"/>",
                             "<AlertSetting Type=\"77\" Colour=\"red\">"})
        EXPECT_NE(first.find(kept), std::string::npos) << kept << "\n" << first;

    // A round trip is equal, and with no database at all nothing is lost.
    QxAlertMgr::destroy();
    startManager();
    ASSERT_TRUE(QxAlertMgr::get()->save());
    EXPECT_EQ(readFile(QxAlertMgr::filePath().ToStdString()), first);
    QxAlertMgr::destroy();
    // With the database taken away nothing resolves, yet saving writes every setting, security and
    // unknown element back.
    scoped.set(nullptr);
    QxAlertMgr* none = QxAlertMgr::get();
    EXPECT_TRUE(none->settingsIndex().empty());
    ASSERT_TRUE(none->save());
    const std::string unresolved = readFile(QxAlertMgr::filePath().ToStdString());
    for (const char* kept : {"Elsewhere|Other Stocks|ZZZ", "TradingSystem=\"Entry\"", "TradingSystem=\"Deleted\"",
                             "PriceOfInterest=\"100.0000\"", "<FutureThing a=\"1\"/>", "Type=\"77\""})
        EXPECT_NE(unresolved.find(kept), std::string::npos) << kept;
    EXPECT_NE(unresolved.find(key.utf8_string()), std::string::npos);
    // Drops the trading system manager built on the temporary store.
    QxTradingSystemMgr::destroy();
}
