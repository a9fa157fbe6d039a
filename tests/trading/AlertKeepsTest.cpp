// What the alert manager keeps of the user's word in its windows: equal
// settings of two securities being one setting in every window, settings
// that cannot be evaluated shown so that they can be removed, and what is
// asked when its file cannot be written at exit.
#include "AlertTestSupport.h"

#include "app/FBCommonFrame.h"
#include "app/QxGatewayFrame.h"
#include "core/QxIndicatorRegistry.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "trading/DlgSystemManager.h"
#include "securities/QxPortfolioAlerts.h"
#include "trading/QxAlertMgrPanel.h"
#include "ui/QxCellTips.h"
#include "support/RealInput.h"
#include "support/WindowShot.h"
#include "ui/QxMessages.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>

using namespace alerttest;

namespace {

// Answers every question with answer, and keeps them, while it lives.
struct Asked {
    explicit Asked(QxAnswer first) : answer(first)
    {
        previous = qxSetMessageSink([this](const QxMessage& message) {
            messages.push_back(message);
            return answer;
        });
    }
    ~Asked() { qxSetMessageSink(previous); }
    std::vector<QxMessage> messages;
    QxAnswer answer;
    QxMessageSink previous;
};

std::vector<wxString> column(wxListCtrl* list, int col)
{
    std::vector<wxString> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, col));
    return texts;
}

} // namespace

// Two securities with equal settings: the manager holds one setting for
// both and tells every window of that one, so the panel fills "Last occurred
// on" for each and removing one security's setting leaves none of its rows.
TEST_F(AlertMgrTest, EqualSettingsOfTwoSecuritiesAreOneSettingInEveryWindow)
{
    auto* aaa = market->add("AAA", {90, 110, 120});
    auto* bbb = market->add("BBB", {95, 105, 125});
    QxAlertMgr* mgr = startManager();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "alerts", wxDefaultPosition, wxSize(700, 500));
    auto* panel = new QxAlertMgrPanel(frame);
    frame->Show();
    QxObjectSmartPtr<QxAlertSetting> forA = priceSetting(9, 100), forB = priceSetting(9, 100);
    ASSERT_TRUE(mgr->addSetting(aaa, forA.get(), market->barTime(0)));
    ASSERT_TRUE(mgr->addSetting(bbb, forB.get(), market->barTime(0)));
    ASSERT_EQ(mgr->settingsIndex().size(), 1u);
    const auto held = mgr->securitiesIndex().find(QxSecurityPtr(bbb));
    ASSERT_NE(held, mgr->securitiesIndex().end());
    EXPECT_EQ(held->second.begin()->get(), forA.get());
    runIdle(1000);
    TestSupport::settle();

    wxListCtrl* settings = panel->settingsList();
    wxListCtrl* alerts = panel->alertsList();
    EXPECT_EQ(column(settings, 0), (std::vector<wxString>{"AAA", "BBB"}));
    for (long row = 0; row < 2; ++row)
        EXPECT_EQ(settings->GetItemText(row, 2), formatTimestamp(market->barTime(2), "%x")) << row;
    EXPECT_EQ(column(alerts, 0), (std::vector<wxString>{"AAA", "AAA", "BBB", "BBB"}));

    mgr->removeSetting(bbb, forB.get());
    TestSupport::settle();
    EXPECT_EQ(column(settings, 0), std::vector<wxString>{"AAA"});
    EXPECT_EQ(column(alerts, 0), (std::vector<wxString>{"AAA", "AAA"}));
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
}

// Settings of the file that cannot be evaluated in this run are listed
// greyed with why: one whose system is gone or cannot be read by its
// security, one whose security is in no database open by the name it was
// stored with. Removing them drops them from the file for good.
TEST_F(AlertMgrTest, SettingsThatCannotBeEvaluatedAreShownAndCanBeRemoved)
{
    auto* security = market->add("AAA", {90, 110, 120});
    tradingtest::resetStore(TestSupport::makeTempDir("orphans"));
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
    ASSERT_EQ(store->addSystem(entryOnlySystem("Broken")), 0);
    ASSERT_TRUE(store->save());
    // Its definition damaged on disk, as by a crash or a hand.
    std::ofstream(wxString(store->definitionsFolder() + "/Broken.xml").ToStdString()) << "<TradingSystem";
    QxTradingSystemMgr::destroy();

    const wxString key = wxString::FromUTF8(makeSecurityKey(security));
    writeAlertFile("<AlertSettings>"
                   "<AlertSetting Type=\"1\" TradingSystem=\"Gone\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"20140301000000000\"/></AlertSetting>"
                   "<AlertSetting Type=\"2\" TradingSystem=\"Broken\">"
                   "<Security Name=\"" + key + "\" LastEvaluationTime=\"20140301000000000\"/></AlertSetting>"
                   "<AlertSetting Type=\"9\" PriceOfInterest=\"12.5000\">"
                   "<Security Name=\"Elsewhere|Other Stocks|ZZZ\" LastEvaluationTime=\"20140301000000000\"/>"
                   "</AlertSetting>"
                   "</AlertSettings>");
    QxAlertMgr* mgr = startManager();
    const auto held = mgr->securitiesIndex().find(QxSecurityPtr(security));
    ASSERT_NE(held, mgr->securitiesIndex().end());
    std::vector<wxString> why;
    for (const QxAlertSettingPtr& setting : held->second)
        why.push_back(setting->whyNotEvaluated());
    EXPECT_EQ(why, (std::vector<wxString>{"Not evaluated: there is no trading system \"Gone\" any more.",
                                          "Not evaluated: the trading system \"Broken\" could not be read."}));
    EXPECT_EQ(mgr->pendingEvaluations(), 0) << "nothing to evaluate them with";
    const std::vector<QxOrphanAlertSetting> orphans = mgr->orphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].security, "Elsewhere|Other Stocks|ZZZ");
    EXPECT_EQ(orphans[0].description, "When price goes above 12.50");
    EXPECT_EQ(orphans[0].reason, "Not evaluated: the security is not in the current database.");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "alerts", wxDefaultPosition, wxSize(900, 500));
    auto* panel = new QxAlertMgrPanel(frame);
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    wxListCtrl* settings = panel->settingsList();
    const std::vector<wxString> rows = {
        "AAA: When trading system 'Gone' generates 'Long Entry' signal - Not evaluated: there is no trading system "
        "\"Gone\" any more.",
        "AAA: When trading system 'Broken' generates 'Long Exit' signal - Not evaluated: the trading system "
        "\"Broken\" could not be read.",
        "Elsewhere|Other Stocks|ZZZ: When price goes above 12.50 - Not evaluated: the security is not in the current "
        "database."};
    std::vector<wxString> shown;
    for (long row = 0; row < settings->GetItemCount(); ++row) {
        shown.push_back(settings->GetItemText(row, 0) + ": " + settings->GetItemText(row, 1));
        EXPECT_EQ(settings->GetItemTextColour(row), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)) << row;
    }
    EXPECT_EQ(shown, rows);
    panel->notebook()->SetSelection(1);
    EXPECT_TRUE(framestest::saveWindowShot(frame, "alert_orphans.png"));

    // Removed with the panel's own command: gone from the window and the file.
    settings->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    panel->removeSettings();
    TestSupport::settle();
    EXPECT_EQ(settings->GetItemCount(), 2);
    EXPECT_EQ(mgr->securitiesIndex().find(QxSecurityPtr(security))->second.size(), 1u);
    const std::string written = alertFile();
    EXPECT_EQ(written.find("TradingSystem=\"Gone\""), std::string::npos);
    EXPECT_NE(written.find("TradingSystem=\"Broken\""), std::string::npos);
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    QxTradingSystemMgr::destroy();
}

// "Close Over SMA 20" deleted while alert settings use it: the question
// names them; they stay with their alerts, shown by their security and
// saying why they are not evaluated, in this run and after a restart, until
// the user removes them.
TEST_F(AlertMgrTest, DeletingATradingSystemNamesItsAlertSettingsWhichStayWithTheirAlerts)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators(); // the shipped systems' indicators
    tradingtest::resetStore(TestSupport::binDir());
    auto* aaa = market->add("AAA", {10, 11, 12, 13, 14});
    auto* orcl = market->add("ORCL", {40, 41, 42, 43, 44});
    const wxString fired = wxString::Format("%lld", static_cast<long long>(market->barTime(3)));
    const wxString now = wxString::Format("%lld", static_cast<long long>(timestampNow()));
    const auto security = [&now](QxSecurity* s, const wxString& alerts) {
        return "<Security Name=\"" + wxString::FromUTF8(makeSecurityKey(s)) + "\" LastEvaluationTime=\"" + now +
               "\">" + alerts + "</Security>";
    };
    writeAlertFile("<AlertSettings>"
                   "<AlertSetting Type=\"2\" TradingSystem=\"Close Over SMA 20\">" +
                   security(orcl, "<Alert TimeStamp=\"" + fired + "\" Status=\"2\"/>") +
                   "</AlertSetting>"
                   "<AlertSetting Type=\"1\" TradingSystem=\"Close Over SMA 20\">" + security(aaa, "") +
                   "<Security Name=\"Elsewhere|Other Stocks|ZZZ\" LastEvaluationTime=\"" + now + "\"/>"
                   "</AlertSetting>"
                   "<AlertSetting Type=\"9\" PriceOfInterest=\"50.0000\">" + security(orcl, "") + "</AlertSetting>"
                   "<AlertSetting Type=\"1\" TradingSystem=\"RSI 30-70\">" + security(orcl, "") + "</AlertSetting>"
                   "</AlertSettings>");
    const wxString exit = "When trading system 'Close Over SMA 20' generates 'Long Exit' signal";
    const wxString entry = "When trading system 'Close Over SMA 20' generates 'Long Entry' signal";
    const wxString why = " - Not evaluated: there is no trading system \"Close Over SMA 20\" any more.";
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);

    // What the manager's window shows: every setting by its security, the
    // unevaluated ones greyed with why, and the alert that fired.
    struct Shown {
        std::vector<wxString> settings, alerts;
        std::vector<bool> greyed;
    };
    const auto shown = [&grey](QxAlertMgrPanel* panel) {
        Shown out;
        wxListCtrl* settings = panel->settingsList();
        for (long row = 0; row < settings->GetItemCount(); ++row) {
            out.settings.push_back(settings->GetItemText(row, 0) + ": " + settings->GetItemText(row, 1));
            out.greyed.push_back(settings->GetItemTextColour(row) == grey);
        }
        wxListCtrl* alerts = panel->alertsList();
        for (long row = 0; row < alerts->GetItemCount(); ++row)
            out.alerts.push_back(alerts->GetItemText(row, 0) + ": " + alerts->GetItemText(row, 1));
        return out;
    };
    const std::vector<wxString> firedAlert = {"ORCL: Trading system 'Close Over SMA 20' generated 'Long Exit' signal"};
    const auto openPanel = [](wxFrame*& frame) {
        frame = new wxFrame(nullptr, wxID_ANY, "alerts", wxDefaultPosition, wxSize(1000, 400));
        auto* panel = new QxAlertMgrPanel(frame);
        frame->Show();
        EXPECT_TRUE(TestSupport::waitShown(frame));
        return panel;
    };
    // The evaluations the start posts run before any window waits on the
    // idle queue, whose clock stands still here.
    startManager();
    runIdle(60000);
    wxFrame* frame = nullptr;
    QxAlertMgrPanel* panel = openPanel(frame);
    EXPECT_EQ(shown(panel).alerts, firedAlert);

    // Deleted in the manager, after a question that names the settings.
    TestSupport::DialogAnswers answers(wxID_YES);
    {
        DlgSystemManager manager(frame, false);
        answers.each<DlgSystemManager>([](DlgSystemManager* d) {
            wxListView* list = nullptr;
            for (wxWindow* w : d->GetChildren())
                if (auto* l = dynamic_cast<wxListView*>(w))
                    list = l;
            ASSERT_NE(list, nullptr);
            list->Select(list->FindItem(-1, "Close Over SMA 20"));
            TestSupport::settle();
            for (wxWindow* w : d->GetChildren())
                if (auto* button = dynamic_cast<wxButton*>(w); button && button->GetLabel() == "&Delete")
                    TestSupport::pressButton(button);
            TestSupport::pressButton(d, wxID_OK);
        });
        manager.ShowModal();
    }
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0],
              "Delete the trading system \"Close Over SMA 20\"?\n\nIts definition is kept in the folder \"" +
                  QxTradingSystemMgr::getInstance(false)->deletedFolder() +
                  "\".\n\nThese 3 alert settings use it and stay, with their alerts, until you remove them, but "
                  "are no longer evaluated:\nAAA: " + entry + "\nORCL: " + exit + "\nElsewhere|Other Stocks|ZZZ: " +
                  entry);
    EXPECT_FALSE(QxTradingSystemMgr::getInstance(false)->hasSystem(QxAtom("Close Over SMA 20")));

    // Rows by security, a security's by type.
    const Shown expected{{"AAA: " + entry + why, "ORCL: When trading system 'RSI 30-70' generates 'Long Entry' signal",
                          "ORCL: " + exit + why, "ORCL: When price goes above 50.00",
                          "Elsewhere|Other Stocks|ZZZ: " + entry + " - Not evaluated: the security is not in the "
                                                                   "current database."},
                         firedAlert,
                         {true, false, true, false, true}};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "after the deletion" : "after a restart");
        const Shown now = shown(panel);
        EXPECT_EQ(now.settings, expected.settings);
        EXPECT_EQ(now.greyed, expected.greyed);
        EXPECT_EQ(now.alerts, expected.alerts);
        EXPECT_EQ(QxAlertMgr::get()->numNewAlerts(), 1) << "still unread";
        panel->notebook()->SetSelection(0);
        EXPECT_TRUE(framestest::saveWindowShot(frame, run == 0 ? "alerts_of_a_deleted_system.png"
                                                                 : "alerts_of_a_deleted_system_restarted.png"));
        panel->notebook()->SetSelection(1);
        EXPECT_TRUE(framestest::saveWindowShot(frame, run == 0 ? "alert_settings_of_a_deleted_system.png"
                                                                 : "alert_settings_of_a_deleted_system_restarted.png"));
        // Exit and start again, the store read afresh.
        EXPECT_TRUE(TestSupport::destroyAndWait(frame));
        ASSERT_TRUE(QxAlertMgr::get()->save());
        QxAlertMgr::destroy();
        QxTradingSystemMgr::destroy();
        startManager();
        runIdle(60000);
        panel = openPanel(frame);
    }

    // The user removes the setting: its alert goes with it, from the window and the file.
    wxListCtrl* settings = panel->settingsList();
    settings->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    panel->removeSettings();
    TestSupport::settle();
    EXPECT_TRUE(shown(panel).alerts.empty());
    EXPECT_EQ(settings->GetItemCount(), 4);
    const std::string written = alertFile();
    EXPECT_EQ(written.find("Type=\"2\""), std::string::npos) << written;
    EXPECT_NE(written.find("Type=\"1\" TradingSystem=\"Close Over SMA 20\""), std::string::npos) << written;
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
    QxTradingSystemMgr::destroy();
}

// With the disk full as the program ends, the user hears the truth and may
// keep the settings: closing the last window, or Exit, says they could not
// be written and are lost unless the user stays, and staying is the
// default answer; once there is room, the next close writes them. Ending
// anyway is not told a second time by the last write; a last write that
// fails without that question says the settings are lost.
TEST_F(AlertMgrTest, AFullDiskAtExitSaysTheSettingsAreLostAndOffersToStay)
{
    auto* security = market->add("AAA", {110, 120, 130});
    QxAlertMgr* mgr = startManager();
    Told told;
    Asked questions(QxAnswer::Yes);
    std::vector<QxMessage>& asked = questions.messages;
    QxAnswer& answer = questions.answer;
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), market->barTime(0)));
    runIdle(500);
    ASSERT_EQ(mgr->numNewAlerts(), 3);
    const std::string before = alertFile();
    ASSERT_NE(before.find("Status=\"2\""), std::string::npos) << "written as they are found";
    const wxString question = "The alert settings could not be written to \"" + QxAlertMgr::filePath() +
                              "\": writing the file failed (No space left on device).\n\nThey are lost if Trendoria "
                              "ends now. To keep them, stay in Trendoria and free some space on the disk: they are "
                              "written with the next change, or when you exit again.\n\nStay in Trendoria?";

    auto* home = new QxGatewayFrame;
    TestSupport::settle();
    qxSetWriteSpaceForTests(0);
    // Nothing changed since the alerts were written: ending loses nothing
    // and asks nothing, full disk or not.
    EXPECT_FALSE(mgr->holdsNothingToWrite());
    wxString why;
    EXPECT_TRUE(mgr->writeBeforeExit(&why)) << why;
    EXPECT_TRUE(asked.empty());
    // A change the full disk keeps out of the file is told, and asked about.
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(11, 100).get(), market->barTime(0)));
    ASSERT_EQ(told.texts.size(), 1u);
    told.texts.clear();
    EXPECT_FALSE(home->Close()) << "the last window stays";
    wxCommandEvent exitCommand(wxEVT_MENU, QxID_EXIT);
    exitCommand.SetEventObject(home);
    home->ProcessWindowEvent(exitCommand);
    ASSERT_EQ(asked.size(), 2u) << "closing the last window and Exit both ask";
    for (const QxMessage& m : asked) {
        EXPECT_EQ(m.text, question);
        EXPECT_EQ(m.buttons, QxMessageButtons::YesNo);
        EXPECT_FALSE(m.noDefault) << "Yes, staying, is the default";
    }
    EXPECT_TRUE(told.texts.empty()) << "nothing says they are kept for a next change that will not come";
    EXPECT_EQ(alertFile(), before);
    TestSupport::settle();
    EXPECT_EQ(QxGatewayFrame::instance(), home);

    // Room again: the next close writes them and asks nothing.
    qxSetWriteSpaceForTests(-1);
    EXPECT_TRUE(home->Close());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_NE(alertFile().find("Status=\"2\""), std::string::npos) << "the alerts found are written";
    TestSupport::settle();

    // Ending anyway: the last write at exit does not tell it again.
    QxObjectSmartPtr<QxAlertSetting> below = priceSetting(10, 500);
    home = new QxGatewayFrame;
    TestSupport::settle();
    qxSetWriteSpaceForTests(0);
    ASSERT_TRUE(mgr->addSetting(security, below.get(), market->barTime(0)));
    ASSERT_EQ(told.texts.size(), 1u) << "the change not written is told";
    told.texts.clear();
    answer = QxAnswer::No;
    EXPECT_TRUE(home->Close());
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_FALSE(mgr->save());
    EXPECT_TRUE(told.texts.empty());
    TestSupport::settle();

    // Without the question (the settings failed only in the last write):
    // told once, as lost.
    QxAlertMgr::destroy();
    qxSetWriteSpaceForTests(-1);
    mgr = startManager();
    qxSetWriteSpaceForTests(0);
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(10, 600).get(), market->barTime(0)));
    EXPECT_FALSE(mgr->save());
    qxSetWriteSpaceForTests(-1);
    ASSERT_EQ(told.texts.size(), 2u) << "the change as it was made, and the loss";
    EXPECT_EQ(told.texts[1], "The alert settings could not be written to \"" + QxAlertMgr::filePath() +
                                 "\": writing the file failed (No space left on device).\n\nTrendoria is ending, "
                                 "so they are lost.");
}

// What ending asks depends on why the settings could not be written: a
// full disk wants room, a folder that may not be written wants the right
// to write, and nothing says "free some space" to a disk that has it.
// Without any alert setting there is nothing to lose: ending asks nothing
// and tells nothing, whatever stops the write.
TEST_F(AlertMgrTest, EndingAsksForWhatTheCauseOfAFailedWriteNeedsAndNotWithoutSettings)
{
    auto* security = market->add("AAA", {110, 120, 130});
    const wxString path = QxAlertMgr::filePath();
    const wxString folder = wxFileName(path).GetPath();
    const struct {
        int error; // 0: the disk is full
        wxString why, remedy;
    } causes[] = {
        {0, "writing the file failed (No space left on device)",
         "To keep them, stay in Trendoria and free some space on the disk"},
        {EACCES, "no file can be made in the folder \"" + folder + "\" (Permission denied)",
         "Trendoria has no permission to write in the folder \"" + folder +
             "\". To keep them, stay in Trendoria and give it that permission"},
        {EROFS, "no file can be made in the folder \"" + folder + "\" (Read-only file system)",
         "The folder \"" + folder + "\" is on a disk that may only be read. To keep them, stay in Trendoria and "
         "make the disk writable"},
        {EIO, "no file can be made in the folder \"" + folder + "\" (Input/output error)",
         "To keep them, stay in Trendoria and mend what stops the write"},
    };
    auto refuse = [](int error) {
        if (error)
            qxRefuseWritesForTests(error);
        else
            qxSetWriteSpaceForTests(0);
    };
    auto allow = [] {
        qxRefuseWritesForTests(0);
        qxSetWriteSpaceForTests(-1);
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.why);
        std::filesystem::remove(path.ToStdString());
        QxAlertMgr* mgr = startManager();
        Told told;
        Asked questions(QxAnswer::No);
        // No setting, no file: nothing to ask about or to tell as lost.
        refuse(cause.error);
        EXPECT_TRUE(mgr->holdsNothingToWrite());
        auto* home = new QxGatewayFrame;
        TestSupport::settle();
        EXPECT_TRUE(home->Close());
        TestSupport::settle();
        EXPECT_TRUE(mgr->save());
        EXPECT_TRUE(questions.messages.empty());
        EXPECT_TRUE(told.texts.empty());

        // A setting the write could not keep: told with its file and cause,
        // and ending asks what that cause needs.
        QxAlertMgr::destroy();
        mgr = startManager();
        ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), market->barTime(0)));
        ASSERT_EQ(told.texts.size(), 1u);
        EXPECT_EQ(told.texts[0], "The alert settings could not be written to \"" + path + "\": " + cause.why +
                                     ".\n\nThey are kept while Trendoria runs and written with the next change.");
        home = new QxGatewayFrame;
        TestSupport::settle();
        EXPECT_TRUE(home->Close()) << "No ends without them";
        TestSupport::settle();
        ASSERT_EQ(questions.messages.size(), 1u);
        EXPECT_EQ(questions.messages[0].text, "The alert settings could not be written to \"" + path + "\": " +
                                                  cause.why + ".\n\nThey are lost if Trendoria ends now. " +
                                                  cause.remedy + ": they are written with the next change, or "
                                                                 "when you exit again.\n\nStay in Trendoria?");
        EXPECT_FALSE(mgr->save());
        EXPECT_EQ(told.texts.size(), 1u) << "the loss was accepted: not told again";
        allow();
        QxAlertMgr::destroy();
    }
    EXPECT_FALSE(std::filesystem::exists(path.ToStdString()));
}

// A second Trendoria on the same home: the first wrote the alert file
// since this one read it, so this one's changes are not written over it.
// Ending asks (closing the last window as Exit does): Cancel stays; Yes
// saves them, the other program's file kept beside byte for byte.
TEST_F(AlertMgrTest, AtExitChangesKeptOutByAnotherProgramAreSavedBesideItsFileWhenAsked)
{
    auto* security = market->add("AAA", {110, 120, 130});
    QxAlertMgr* mgr = startManager();
    Told told;
    Asked questions(QxAnswer::Cancel);
    const std::vector<QxMessage>& asked = questions.messages;
    const std::string other = "<AlertSettings><AlertSetting Type=\"10\" PriceOfInterest=\"5.0000\"/></AlertSettings>";
    const std::filesystem::path folder = std::filesystem::path(QxAlertMgr::filePath().ToStdString()).parent_path();
    std::filesystem::create_directories(folder);
    std::ofstream(QxAlertMgr::filePath().ToStdString(), std::ios::binary) << other;
    ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), market->barTime(0)));
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_EQ(alertFile(), other);

    auto* home = new QxGatewayFrame;
    TestSupport::settle();
    EXPECT_FALSE(home->Close()) << "Cancel stays";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, QxMessageButtons::YesNoCancel);
    EXPECT_TRUE(asked[0].text.Contains("was changed by another program")) << asked[0].text;
    EXPECT_EQ(alertFile(), other);

    questions.answer = QxAnswer::Yes;
    EXPECT_TRUE(home->Close());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_NE(alertFile().find("PriceOfInterest=\"100.0000\""), std::string::npos) << alertFile();
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("alert_repo.xml.other-", 0) == 0)
            aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), other);
    EXPECT_TRUE(asked[1].text.Contains("keeping the file as the other program left it beside them as \"" +
                                       std::filesystem::path(aside[0]).filename().string() + "\"?"))
        << asked[1].text << "\nthe question names where the other program's file goes";
    EXPECT_EQ(told.texts.size(), 1u) << "nothing more to tell";
    TestSupport::settle();
}

// Why a setting is not evaluated makes its rule longer than the column:
// under the pointer the cut cell has its whole text as tooltip, in the
// Alert Manager and in the alert panel of the Portfolio & Watchlist window
// alike, and a cell that shows its text whole has none.
TEST_F(AlertMgrTest, TheWholeTextOfACutSettingIsAtHandUnderThePointer)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    tradingtest::resetStore(TestSupport::binDir());
    auto* aaa = market->add("AAA", {10, 11, 12, 13, 14});
    const wxString now = wxString::Format("%lld", static_cast<long long>(timestampNow()));
    writeAlertFile("<AlertSettings><AlertSetting Type=\"1\" TradingSystem=\"Crossing Of Two Moving Averages\">"
                   "<Security Name=\"" + wxString::FromUTF8(makeSecurityKey(aaa)) + "\" LastEvaluationTime=\"" +
                   now + "\"/></AlertSetting></AlertSettings>");
    startManager();
    const wxString whole = "When trading system 'Crossing Of Two Moving Averages' generates 'Long Entry' signal - "
                           "Not evaluated: there is no trading system \"Crossing Of Two Moving Averages\" any more.";

    auto* frame = new wxFrame(nullptr, wxID_ANY, "alerts", wxPoint(40, 40), wxSize(660, 420));
    auto* panel = new QxAlertMgrPanel(frame);
    auto* side = new wxFrame(nullptr, wxID_ANY, "portfolio alerts", wxPoint(40, 520), wxSize(420, 200));
    auto* list = new wxListCtrl(side, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    auto* label = new wxStaticText(side, wxID_ANY, "Alerts");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label);
    sizer->Add(list, 1, wxEXPAND);
    side->SetSizer(sizer);
    QxPortfolioAlerts portfolioAlerts(list, label, wxID_HIGHEST + 1);
    portfolioAlerts.showSettingsOf(aaa);
    frame->Show();
    side->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    ASSERT_TRUE(TestSupport::waitShown(side));
    panel->notebook()->SetSelection(1);
    portfolioAlerts.fitColumns(list->GetClientSize().x);
    ASSERT_TRUE(TestSupport::settle());

    const struct {
        const char* where;
        wxListCtrl* list;
        int ruleColumn;
    } lists[] = {{"Alert Manager", panel->settingsList(), 1}, {"alert panel", list, 0}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(c.list->GetItemCount(), 1);
        ASSERT_EQ(c.list->GetItemText(0, c.ruleColumn), whole);
        wxWindow* rows = qxListRowsWindow(c.list);
        wxRect row;
        ASSERT_TRUE(c.list->GetItemRect(0, row));
        int x = row.x;
        for (int col = 0; col < c.ruleColumn; ++col)
            x += c.list->GetColumnWidth(col);
        // The list's rectangles are the list's; the pointer goes over its rows.
        const wxPoint below = rows->GetPosition();
        const wxPoint onRule = wxPoint(x + c.list->GetColumnWidth(c.ruleColumn) / 2, row.y + row.height / 2) - below;
        ASSERT_LT(c.list->GetColumnWidth(c.ruleColumn), rows->GetTextExtent(whole).x) << "the text is cut";
        ASSERT_TRUE(TestSupport::moveMouseTo(rows, onRule));
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return rows->GetToolTipText() == whole; }, 5000))
            << "tooltip: " << rows->GetToolTipText();
        // Left in place a moment, the pointer has the tooltip shown.
        TestSupport::pumpUntil([] { return false; }, 1500);
        wxTopLevelWindow* window = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(c.list));
        wxRect around = window->GetScreenRect();
        around.SetBottom(around.GetBottom() + 60);
        around.SetRight(std::min(around.GetRight() + 200, 1599));
        EXPECT_TRUE(TestSupport::saveScreenShot(std::string("cut-setting-tooltip-") +
                                                    (c.ruleColumn == 1 ? "manager" : "panel") + ".png",
                                                around));
        // The other column shows its text whole: no tooltip there.
        const int otherColumn = c.ruleColumn == 1 ? 0 : 1;
        int ox = row.x;
        for (int col = 0; col < otherColumn; ++col)
            ox += c.list->GetColumnWidth(col);
        const wxPoint onOther = wxPoint(ox + 20, row.y + row.height / 2) - below;
        ASSERT_TRUE(TestSupport::moveMouseTo(rows, onOther));
        EXPECT_TRUE(TestSupport::pumpUntil([&] { return rows->GetToolTipText().empty(); }, 5000))
            << "tooltip: " << rows->GetToolTipText();
        EXPECT_EQ(qxCutCellTextAt(c.list, onOther), wxString());
        EXPECT_EQ(qxCutCellTextAt(c.list, onRule), whole);
    }
    frame->Destroy();
    side->Destroy();
}
