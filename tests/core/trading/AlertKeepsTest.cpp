// What the alert manager keeps of the user's word in its file: every change
// written when it is made, a failed write told once, another program's file
// never written over, a deleted alert staying deleted, settings of an older
// file kept, settings of another database's securities written back as
// they came, and prices written alike in every locale.
#include "AlertTestSupport.h"

#include "core/QxAtom.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxErrorCode.h"
#include "core/QxSecurityKey.h"
#include "core/QxTime.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "core/QxXmlWriter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

namespace {

// A provider whose download of every security is still under way while
// updating holds; it brings nothing by itself.
class SlowProvider : public QxDataProvider {
public:
    QxAtom name() const override { return QxAtom("Yahoo!"); }
    void populateDatabase(QxDatabase*) override {}
    const wxBitmap* icon() const override { return nullptr; }
    void update(QxSecurity*, bool) override {}
    bool isUpdating(QxSecurity*) const override { return updating; }
    void windup() override {}
    bool updating = true;
};

// Registers a provider for the test's length.
struct RegisteredProvider {
    explicit RegisteredProvider(QxDataProvider* provider)
        : ok(QxDataProviderRepository::instance()->addObj(provider) == eNoError)
    {
    }
    ~RegisteredProvider() { QxDataProviderRepository::destroy(); }
    bool ok;
};

} // namespace

// A slow provider: the evaluation at each start runs while the download is
// out, so the marker stays on the day of the last stored bar and that bar is
// evaluated again at every start, and again when the new bar comes. The
// alert the user deleted on it stays deleted through all of them, in memory
// and in the file.
TEST_F(AlertMgrTest, ADeletedAlertStaysDeletedThroughStartsWithASlowProvider)
{
    QxObjectSmartPtr<SlowProvider> provider(new SlowProvider);
    const RegisteredProvider registered(provider.get());
    ASSERT_TRUE(registered.ok);
    auto* security = market->add("AAPL", {120, 125, 130}); // the last bar is yesterday's
    const int64_t lastBar = market->barTime(2);
    const std::string deletedText = "<Alert TimeStamp=\"" + std::to_string(lastBar) + "\" Status=\"4\"/>";
    QxObjectSmartPtr<QxAlertSetting> above = priceSetting(9, 129.5);

    // First start: the evaluation fires the last bar while the download is
    // out; the user deletes that alert and quits.
    QxAlertMgr* mgr = startManager();
    ASSERT_TRUE(mgr->addSetting(security, above.get(), market->barTime(0)));
    runIdle(500);
    ASSERT_EQ(mgr->alertsOf(security, above.get())->count(lastBar), 1u);
    ASSERT_TRUE(mgr->removeAlert(lastBar, security, above.get()));
    ASSERT_TRUE(mgr->save());
    EXPECT_NE(alertFile().find(deletedText), std::string::npos) << alertFile();
    QxAlertMgr::destroy();

    // Second start: evaluated while the download is out again, and the user
    // quits before it lands.
    mgr = startManager();
    runIdle(500);
    EXPECT_EQ(mgr->alertsOf(security, above.get())->count(lastBar), 0u);
    ASSERT_TRUE(mgr->save());
    EXPECT_NE(alertFile().find(deletedText), std::string::npos) << "the deletion is kept: " << alertFile();
    QxAlertMgr::destroy();

    // Third start: the same, and then today's bar arrives.
    mgr = startManager();
    runIdle(500);
    security->put(AlertMarket::barTime(3, 3), 131);
    provider->updating = false;
    QxDataChangeReactorMgr::instance()->notifyEodDataChange(security->id());
    runIdle(1000);
    EXPECT_EQ(mgr->pendingEvaluations(), 0);
    const QxAlertList* alerts = mgr->alertsOf(security, above.get());
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->count(lastBar), 0u) << "the deleted alert is not new again";
    EXPECT_EQ(alerts->count(AlertMarket::barTime(3, 3)), 1u) << "today's bar fires";
    EXPECT_EQ(mgr->numNewAlerts(), 1);
    ASSERT_TRUE(mgr->save());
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

// The settings of securities the database does not hold are kept as the
// events they were read as. What is written back is what keeping them as
// trees wrote (the setting without its own texts, each of those securities
// copied as qxKeptElement copies an element), whatever the securities hold
// and wherever the parser's blocks of a large file end, and the same after
// every save. Removing one leaves that security out, the last of a setting
// takes the setting along; a database that holds one of them makes its
// setting one that is evaluated, the others staying kept.
TEST_F(AlertMgrTest, SettingsOfUnknownSecuritiesAreWrittenBackAsTreesWroteThem)
{
    const QxXmlLimits limits{64u << 20, 32};
    const std::string mixed = "\n   text &amp; more\n\t<inner a=\"1\" b='&quot;'>  spaced  </inner>"
                              "<!-- a note --><![CDATA[ <raw> ]]><?tool do this?>\n  tail\n";
    std::string text = "<AlertSettings>\n"
                       "<AlertSetting Type=\"9\" PriceOfInterest=\"100.0000\">loose text<!-- dropped -->\n"
                       "  <Security Name=\"Other!|US Stocks|ONE\" LastEvaluationTime=\"20140301000000000\">" +
                       mixed +
                       "<Alert TimeStamp=\"20140228000000000\" Status=\"2\"/></Security>\n"
                       "  <Security Name='Other!|US Stocks|TWO' Note='&quot;&lt;&amp;'><a><b>deep<c/></b></a>"
                       "</Security>\n"
                       "</AlertSetting>\n"
                       "<FutureThing a=\"1\">\n  <kept/>\n</FutureThing>\n"
                       "<AlertSetting Type=\"1\" TradingSystem=\"Gone\">"
                       "<Security Name=\"Other!|US Stocks|THREE\"/></AlertSetting>\n"
                       "<AlertSetting Type=\"10\" PriceOfInterest=\"5.0000\">\n";
    // A text whose white space runs past where the parser's first block
    // ends, then enough securities for several more blocks.
    text += "<Security Name=\"Other!|US Stocks|BIG\">" + std::string(1536 * 1024, ' ') + "x</Security>\n";
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += "  <Security Name=\"Other!|US Stocks|L" + std::to_string(i) + "\">\n      indented text " +
                std::to_string(i) + "\n    <b/>   </Security>\n";
    text += "</AlertSetting>\n</AlertSettings>\n";
    writeAlertFile(wxString::FromUTF8(text));

    // The file as trees kept it: the settings, then the elements that are none.
    wxXmlDocument read;
    wxString why;
    ASSERT_EQ(qxLoadXmlFile(QxAlertMgr::filePath(), read, limits, wxString(), &why), QxXmlRead::eRead) << why;
    wxXmlDocument trees;
    trees.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "AlertSettings"));
    std::vector<wxXmlNode*> settings, others;
    for (const wxXmlNode* child = read.GetRoot()->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() != "AlertSetting") {
            others.push_back(qxKeptElement(*child));
            continue;
        }
        auto* setting = new wxXmlNode(wxXML_ELEMENT_NODE, child->GetName());
        QxXmlAppender attributes(setting);
        for (const wxXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext())
            attributes.addAttribute(a->GetName(), a->GetValue());
        for (const wxXmlNode* security = child->GetChildren(); security; security = security->GetNext())
            if (security->GetType() == wxXML_ELEMENT_NODE)
                attributes.addChild(qxKeptElement(*security));
        settings.push_back(setting);
    }
    QxXmlAppender root(trees.GetRoot());
    for (wxXmlNode* element : settings)
        root.addChild(element);
    for (wxXmlNode* element : others)
        root.addChild(element);
    const QxXmlText expected = qxXmlTextFor(trees, 2, limits);
    ASSERT_TRUE(expected.taken) << expected.why;

    QxAlertMgr* mgr = startManager();
    EXPECT_TRUE(mgr->settingsIndex().empty());
    std::vector<QxOrphanAlertSetting> orphans = mgr->orphans();
    ASSERT_GT(orphans.size(), 100u);
    const std::vector<wxString> first = {orphans[0].security, orphans[1].security, orphans[2].security,
                                         orphans[3].security};
    EXPECT_EQ(first, (std::vector<wxString>{"Other!|US Stocks|ONE", "Other!|US Stocks|TWO",
                                            "Other!|US Stocks|THREE", "Other!|US Stocks|BIG"}));
    EXPECT_EQ(orphans[1].description, "When price goes above 100.00");
    EXPECT_EQ(orphans[3].description, "When price goes below 5.00");
    EXPECT_EQ(orphans[3].reason, "Not evaluated: the security is not in the current database.");
    EXPECT_EQ(mgr->settingsUsing(QxAtom("Gone")).size(), 1u);
    EXPECT_TRUE(mgr->settingsUsing(QxAtom("Gone"))[0].StartsWith("Other!|US Stocks|THREE: "))
        << mgr->settingsUsing(QxAtom("Gone"))[0];
    ASSERT_TRUE(mgr->write());
    const std::string written = alertFile();
    EXPECT_TRUE(written == expected.text) << "as trees wrote it";
    QxAlertMgr::destroy();
    mgr = startManager();
    ASSERT_TRUE(mgr->save());
    EXPECT_TRUE(alertFile() == written) << "the same after the next start's save";
    QxAlertMgr::destroy();

    // Removed: the one security, then the last of a setting with it.
    mgr = startManager();
    orphans = mgr->orphans();
    ASSERT_TRUE(mgr->removeOrphan(orphans[0].id));
    EXPECT_FALSE(mgr->removeOrphan(orphans[0].id)) << "gone already";
    EXPECT_FALSE(mgr->removeOrphan(orphans.back().id + 1)) << "no such orphan";
    std::string now = alertFile();
    EXPECT_EQ(now.find("|ONE"), std::string::npos);
    EXPECT_NE(now.find("<AlertSetting Type=\"9\" PriceOfInterest=\"100.0000\">\n    <Security Name=\"Other!|US "
                       "Stocks|TWO\""),
              std::string::npos);
    ASSERT_TRUE(mgr->removeOrphan(orphans[2].id));
    now = alertFile();
    EXPECT_EQ(now.find("TradingSystem=\"Gone\""), std::string::npos) << "the setting went with its last";
    EXPECT_TRUE(mgr->settingsUsing(QxAtom("Gone")).empty());
    EXPECT_EQ(mgr->orphans().size(), orphans.size() - 2);

    // Another database holds TWO: its setting is evaluated, the rest stay
    // kept (under new ids), and the file holds them all.
    QxObjectSmartPtr<AlertMarket> other(new AlertMarket("Other!"));
    QxSecurity* two = other->add("TWO", {90, 110, 120});
    mgr->databaseChanged(other.get());
    ASSERT_EQ(mgr->securitiesIndex().size(), 1u);
    EXPECT_EQ(mgr->securitiesIndex().begin()->first.get(), two);
    const std::vector<QxOrphanAlertSetting> left = mgr->orphans();
    ASSERT_EQ(left.size(), orphans.size() - 3);
    EXPECT_EQ(left[0].security, "Other!|US Stocks|BIG");
    EXPECT_GT(left[0].id, orphans.back().id) << "ids are never given twice";
    ASSERT_TRUE(mgr->write());
    now = alertFile();
    EXPECT_EQ(now.find("Note="), std::string::npos) << "TWO is written as a setting evaluated is";
    EXPECT_NE(now.find("<Security Name=\"Other!|US Stocks|TWO\" LastEvaluationTime="), std::string::npos);
    EXPECT_NE(now.find("x</Security>"), std::string::npos);
    EXPECT_NE(now.find("<FutureThing a=\"1\">"), std::string::npos);
    QxAlertMgr::destroy();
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
