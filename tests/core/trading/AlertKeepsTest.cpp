// What the alert manager keeps of the user's word in its file: every change
// written when it is made, a failed write told once, another program's file
// never written over, a deleted alert staying deleted, settings of an older
// file kept, and prices written alike in every locale.
#include "AlertTestSupport.h"

#include "core/QxSecurityKey.h"
#include "core/QxTime.h"
#include "core/QxXmlFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <cstdio>
#include <fstream>

using namespace alerttest;

TEST_F(AlertMgrTest, EveryChangeIsWrittenWhenItIsMadeAndEveryFailureIsTold)
{
    auto* security = market->add("AAA", {110, 120, 130});
    QxAlertMgr* mgr = startManager();
    Told told;
    QxObjectSmartPtr<QxAlertSetting> setting = priceSetting(9, 100);
    ASSERT_TRUE(mgr->addSetting(security, setting.get(), market->barTime(0)));
    EXPECT_NE(alertFile().find("PriceOfInterest=\"100.0000\""), std::string::npos) << "written as it is set";
    runIdle(500);
    ASSERT_EQ(mgr->numNewAlerts(), 3);
    EXPECT_NE(alertFile().find("Status=\"2\""), std::string::npos) << "written as they fire";

    QxAlert first = mgr->alertsOf(security, setting.get())->begin()->second;
    mgr->setAlertStatus(first, QxAlert::eRead, security, setting.get());
    const std::string afterRead = alertFile();
    EXPECT_NE(afterRead.find("Status=\"0\""), std::string::npos) << "written as it is read";

    // A full disk: each of two changes is told, and the file keeps what it had.
    qxSetWriteSpaceForTests(0);
    QxAlert second = std::next(mgr->alertsOf(security, setting.get())->begin())->second;
    mgr->setAlertStatus(second, QxAlert::eRead, security, setting.get());
    EXPECT_TRUE(mgr->removeAlert(first.timestamp, security, setting.get()));
    qxSetWriteSpaceForTests(-1);
    ASSERT_EQ(told.texts.size(), 2u);
    EXPECT_EQ(told.texts[1], told.texts[0]);
    EXPECT_TRUE(told.texts[0].StartsWith("The alert settings could not be written to \"" + QxAlertMgr::filePath() +
                                         "\": writing the file failed (No space left on device)."))
        << told.texts[0];
    EXPECT_EQ(alertFile(), afterRead);
    // The next change writes everything held, and a later failure is told again.
    QxAlert third = std::prev(mgr->alertsOf(security, setting.get())->end(), 2)->second;
    mgr->setAlertStatus(third, QxAlert::eUnread, security, setting.get());
    const std::string held = alertFile();
    EXPECT_EQ(held.find("Status=\"2\""), std::string::npos) << "no new alert left: all read or unread";
    qxSetWriteSpaceForTests(0);
    mgr->removeSetting(security, setting.get());
    qxSetWriteSpaceForTests(-1);
    EXPECT_EQ(told.texts.size(), 3u);
    EXPECT_EQ(alertFile(), held);

    // Another Trendoria wrote the file since: it is not written over, and
    // each change that is not saved is told.
    const std::string other = "<AlertSettings><AlertSetting Type=\"10\" PriceOfInterest=\"5.0000\"/></AlertSettings>";
    std::ofstream(QxAlertMgr::filePath().ToStdString(), std::ios::binary) << other;
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(10, 50).get(), market->barTime(0)));
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(10, 60).get(), market->barTime(0)));
    EXPECT_EQ(alertFile(), other);
    ASSERT_EQ(told.texts.size(), 5u);
    for (size_t i : {3u, 4u})
        EXPECT_TRUE(told.texts[i].Contains("was changed by another program")) << told.texts[i];
}

// Alerts that fire while the disk is full are told once, not at every
// evaluation; the next change writes them all.
TEST_F(AlertMgrTest, AlertsFiredOnAFullDiskAreToldOnceAndWrittenWithTheNextChange)
{
    auto* security = market->add("AAA", {110, 120, 130});
    QxAlertMgr* mgr = startManager();
    QxObjectSmartPtr<QxAlertSetting> above100 = priceSetting(9, 100);
    {
        const QxAlertMgr::Changes batch;
        ASSERT_TRUE(mgr->addSetting(security, above100.get(), market->barTime(0)));
        ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 115).get(), market->barTime(0)));
    }
    Told told;
    qxSetWriteSpaceForTests(0);
    runIdle(1000);
    qxSetWriteSpaceForTests(-1);
    ASSERT_EQ(mgr->numNewAlerts(), 3 + 2);
    EXPECT_EQ(told.texts.size(), 1u) << "two evaluations fired alerts that could not be written";
    EXPECT_EQ(alertFile().find("Status=\"2\""), std::string::npos);

    QxAlert first = mgr->alertsOf(security, above100.get())->begin()->second;
    mgr->setAlertStatus(first, QxAlert::eRead, security, above100.get());
    const std::string written = alertFile();
    size_t fresh = 0;
    for (size_t at = written.find("Status=\"2\""); at != std::string::npos; at = written.find("Status=\"2\"", at + 1))
        ++fresh;
    EXPECT_EQ(fresh, 4u) << written;
    EXPECT_EQ(told.texts.size(), 1u);
}

// A deleted alert of today's bar is not fired again when the program starts
// again the same day and evaluates that bar once more.
TEST_F(AlertMgrTest, ADeletedAlertStaysDeletedAfterARestartTheSameDay)
{
    auto* security = market->add("AAA", {40, 49, 50});
    // The last bar is today's, as after a download during the day.
    for (unsigned i = 0; i < 3; ++i)
        security->stored->timestamp()[i] = AlertMarket::barTime(i + 1, 3);
    QxAlertMgr* mgr = startManager();
    QxObjectSmartPtr<QxAlertSetting> above = priceSetting(9, 48);
    ASSERT_TRUE(mgr->addSetting(security, above.get(), security->stored->timestamp()[0]));
    runIdle(500);
    ASSERT_EQ(mgr->alertsOf(security, above.get())->size(), 3u); // two alerts and the marker
    const int64_t today = security->stored->timestamp()[2];
    ASSERT_TRUE(mgr->removeAlert(today, security, above.get()));
    ASSERT_TRUE(mgr->save());

    QxAlertMgr::destroy();
    mgr = startManager();
    runIdle(500);
    const QxAlertList* alerts = mgr->alertsOf(security, above.get());
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->size(), 2u);
    EXPECT_EQ(alerts->count(today), 0u);
    EXPECT_EQ(mgr->numNewAlerts(), 1) << "yesterday's, as it was";
    // And it stays so through a second start.
    ASSERT_TRUE(mgr->save());
    QxAlertMgr::destroy();
    mgr = startManager();
    runIdle(500);
    EXPECT_EQ(mgr->alertsOf(security, above.get())->count(today), 0u);
}

// A file written by hand or by an older program may lack the time of the
// last evaluation, or hold one that is no time: such settings are kept with
// their alerts, evaluated from today on (the bars before bring no alert),
// and written back with the time of that evaluation. A security element
// without a name is kept as one this database does not know.
TEST_F(AlertMgrTest, SettingsWithoutATimeOfLastEvaluationAreKeptAndEvaluatedFromToday)
{
    auto* security = market->add("AAA", {110, 120, 130}); // every close above each price below
    const wxString key = wxString::FromUTF8(makeSecurityKey(security));
    const wxString bar1 = wxString::Format("%lld", static_cast<long long>(market->barTime(1)));
    const struct {
        const char* attribute;
        double price;
    } cases[] = {{"", 10},
                 {" LastEvaluationTime=\"\"", 20},
                 {" LastEvaluationTime=\"yesterday\"", 30},
                 {" LastEvaluationTime=\"0\"", 40},
                 {" LastEvaluationTime=\"-5\"", 50}};
    wxString text = "<AlertSettings>";
    for (const auto& c : cases)
        text << wxString::Format("<AlertSetting Type=\"9\" PriceOfInterest=\"%.4f\">", c.price) << "<Security Name=\""
             << key << "\"" << c.attribute << "><Alert TimeStamp=\"" << bar1
             << "\" Status=\"0\"/></Security></AlertSetting>";
    text << "<AlertSetting Type=\"10\" PriceOfInterest=\"500.0000\">"
            "<Security LastEvaluationTime=\"20140301000000000\"/></AlertSetting></AlertSettings>";
    writeAlertFile(text);

    const int64_t started = timestampNow();
    QxAlertMgr* mgr = startManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        const QxAlertList* alerts = mgr->alertsOf(security, priceSetting(9, c.price).get());
        ASSERT_NE(alerts, nullptr);
        ASSERT_EQ(alerts->size(), 2u) << "the alert of the file and the marker";
        EXPECT_EQ(alerts->begin()->second.status, QxAlert::eRead);
        EXPECT_GE(alerts->rbegin()->first, started) << "evaluated from now on";
    }
    EXPECT_EQ(mgr->numReadAlerts(), 5);
    const std::vector<QxOrphanAlertSetting> orphans = mgr->orphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].security, "");
    EXPECT_EQ(orphans[0].description, "When price goes below 500.00");

    runIdle(5000);
    EXPECT_EQ(mgr->pendingEvaluations(), 0);
    EXPECT_EQ(mgr->numNewAlerts(), 0) << "no alert for the bars before today";

    ASSERT_TRUE(mgr->save());
    const std::string written = alertFile();
    size_t times = 0;
    for (size_t at = written.find("LastEvaluationTime=\""); at != std::string::npos;
         at = written.find("LastEvaluationTime=\"", at + 1)) {
        ++times;
        long long value = 0;
        EXPECT_EQ(std::sscanf(written.c_str() + at, "LastEvaluationTime=\"%lld\"", &value), 1);
        EXPECT_GT(value, 20000101000000000LL) << written.substr(at, 40);
    }
    EXPECT_EQ(times, 6u) << written;

    // And they stay through the next start.
    QxAlertMgr::destroy();
    mgr = startManager();
    EXPECT_EQ(mgr->settingsIndex().size(), 5u);
    EXPECT_EQ(mgr->orphans().size(), 1u);
    EXPECT_EQ(mgr->numReadAlerts(), 5);
}

// The price is written with a point whatever the locale, and read so.
TEST(AlertSetting, ThePriceIsWrittenTheSameInEveryLocale)
{
    TestSupport::CommaLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no comma locale could be made here";
    QxObjectSmartPtr<QxAlertSetting> setting = priceSetting(10, 48.25);
    wxXmlNode parent(wxXML_ELEMENT_NODE, "AlertSettings");
    wxXmlNode* element = setting->toXml(&parent);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttribute("PriceOfInterest"), "48.2500");
    QxObjectSmartPtr<QxAlertSetting> back(QxAlertSetting::fromXml(element));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->priceOfInterest(), 48.25);
}
