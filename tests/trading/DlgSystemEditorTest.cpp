// The trading-system editor worked as a user would, its condition editor
// and message boxes answered through the modal hook: the OK checks in
// order, switching positions, the same-as boxes, deleting and modifying
// rows, Cancel leaving the system as it was, and the whole road from the
// manager's New to the files the store writes and back into the editor.
#include "EditorTestSupport.h"
#include "support/DialogsLookedAt.h"
#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
#include "support/TradingFakes.h"

#include "core/platform/QxWindowManagerNews.h"
#include "core/trading/QxCondition.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "trading/DlgSystemManager.h"
#include "trading/PanelSystemSignal.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <filesystem>

using namespace editortest;
using tradingtest::catalogueIndicator;
using tradingtest::makeCondition;

namespace fs = std::filesystem;

namespace {

using Kind = PanelSystemSignal::Kind;

std::vector<wxString> pageTitles(wxNotebook* notebook)
{
    std::vector<wxString> out;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        out.push_back(notebook->GetPageText(i));
    return out;
}

std::vector<wxString> rowTexts(wxListCtrl* list)
{
    std::vector<wxString> out;
    for (long row = 0; row < list->GetItemCount(); ++row)
        out.push_back(list->GetItemText(row));
    return out;
}

// Every row is deselected first, so the listed rows end up the only selected ones; the settle lets
// the page's selection handling run before a test looks at Modify and Delete.
void selectRows(wxListView* list, std::initializer_list<long> rows)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->Select(row, false);
    for (long row : rows)
        list->Select(row, true);
    TestSupport::settle();
}

QxObjectSmartPtr<QxSignal> signalOf(std::initializer_list<QxObjectSmartPtr<QxCondition>> conditions,
                                    Qx::QxSignalEvalRule rule = Qx::eEvalAll)
{
    QxObjectSmartPtr<QxSignal> signal(new QxSignal);
    signal->setSignalEvalRule(rule);
    for (const auto& condition : conditions)
        signal->addCondition(condition.get());
    return signal;
}

QxObjectSmartPtr<QxCondition> closeAbove(double value)
{
    return makeCondition("Above", tradingtest::closeId(), QxSeriesId::constant(value));
}

wxString xmlOf(const QxTradingSystem* system)
{
    wxXmlDocument doc;
    doc.SetRoot(system->toXML(nullptr));
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString();
}

// Both sides with their own signals; the short exit mirrors the long entry.
QxObjectSmartPtr<QxTradingSystem> fullSystem()
{
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
    system->setDescription("Closes against levels");
    system->setLongEntrySignal(signalOf({closeAbove(10)}).get());
    system->setLongExitSignal(signalOf({closeAbove(20), closeAbove(21)}, Qx::eEvalAny).get());
    system->setShortEntrySignal(signalOf({closeAbove(30), closeAbove(31)}).get());
    system->setShortExitSignal(system->getLongEntrySignal());
    return system;
}

// Each test starts over a store reset in a folder under the binary directory and ends with the
// store's singleton destroyed, so no system or entry of one test reaches the next.
class SystemEditor : public EditorTest {
protected:
    void SetUp() override { folder = tradingtest::resetStore(TestSupport::binDir()); }
    void TearDown() override { QxTradingSystemMgr::destroy(); }

    fs::path folder;
};

} // namespace

TEST_F(SystemEditor, ANewSystemIsCheckedSignalBySignalAndThenTheDescription)
{
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
    DlgSystemEditor dlg(nullptr, system.get());
    NestedAnswers answers;
    EXPECT_EQ(dlg.GetTitle(), "Trading System Editor");
    EXPECT_TRUE(dlg.bothButton()->GetValue());
    EXPECT_EQ(pageTitles(dlg.notebook()),
              (std::vector<wxString>{"Long Entry", "Long Exit", "Short Entry", "Short Exit"}));
    EXPECT_EQ(dlg.notebook()->GetSelection(), 0);
    EXPECT_FALSE(dlg.page(Kind::eLongEntry)->sameAsBox()->IsShown());
    EXPECT_EQ(dlg.page(Kind::eShortEntry)->sameAsBox()->GetLabel(), "Same as long exit");
    EXPECT_EQ(dlg.page(Kind::eShortExit)->sameAsBox()->GetLabel(), "Same as long entry");
    for (Kind kind : {Kind::eShortEntry, Kind::eShortExit}) {
        PanelSystemSignal* page = dlg.page(kind);
        EXPECT_TRUE(page->isSameAsTicked()) << "two absent signals are the same";
        EXPECT_TRUE(page->sameAsBox()->IsEnabled());
        for (wxWindow* control : {static_cast<wxWindow*>(page->list()), static_cast<wxWindow*>(page->addButton()),
                                  static_cast<wxWindow*>(page->anyButton())})
            EXPECT_FALSE(control->IsEnabled());
    }

    auto addTo = [&](Kind kind, double value) {
        answers.conditions.push_back(define("Close", "Above", "Other fixed value"));
        answers.typed.push_back(wxString::FromCDouble(value));
        click(dlg.page(kind)->addButton());
    };
    // One OK attempt: what is done before it, the single message it must give, and where it must
    // send the user.
    struct Step {
        std::function<void()> before;
        const char* message;
        int page; // the page shown after the message, -1 for the description
    };
    // Each step supplies what the previous message asked for, so every OK fails at the next check
    // in turn: long entry, long exit, short entry, short exit, then the description.
    const Step steps[] = {
        {[] {}, "Conditions for long entry is not defined.", 0},
        {[&] { addTo(Kind::eLongEntry, 1); }, "Conditions for long exit is not defined.", 1},
        {[&] {
             addTo(Kind::eLongExit, 2);
             toggle(dlg.page(Kind::eShortEntry)->sameAsBox());
         },
         "Conditions for short entry is not defined.", 2},
        {[&] {
             addTo(Kind::eShortEntry, 3);
             // Short exit is unticked here and ticked again in the next step, so by the last step
             // it is the long entry again and only the description is missing.
             toggle(dlg.page(Kind::eShortExit)->sameAsBox());
         },
         "Conditions for short exit is not defined.", 3},
        {[&] { toggle(dlg.page(Kind::eShortExit)->sameAsBox()); }, "Please provide system description", -1},
    };
    dlg.Show(); // focus goes only to a shown window
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        step.before();
        dlg.notebook()->SetSelection(step.page == 0 ? 3 : 0);
        answers.messages.clear();
        EXPECT_EQ(pressOk(&dlg), 0) << "stays open";
        EXPECT_EQ(answers.messages, std::vector<wxString>{step.message});
        if (step.page >= 0) {
            EXPECT_EQ(dlg.notebook()->GetSelection(), step.page);
        } else {
            TestSupport::pumpUntil([&] { return wxWindow::FindFocus() == dlg.descriptionField(); });
            EXPECT_EQ(wxWindow::FindFocus(), dlg.descriptionField());
        }
        // A failing OK must leave the system as it was: the pages' conditions stay in the editor
        // until every check passes.
        EXPECT_EQ(system->getLongEntrySignal(), nullptr) << "nothing reaches the system before OK";
        EXPECT_EQ(system->getDescription(), "");
    }
    // The shot shows the short exit page, ticked as the same as long entry.
    dlg.notebook()->SetSelection(3);
    EXPECT_TRUE(TestSupport::saveWindowShot(&dlg, "trading_system_editor_new.png"));

    // ChangeValue sets the text without a change event; OK reads the field itself.
    dlg.descriptionField()->ChangeValue("Levels");
    EXPECT_EQ(pressOk(&dlg), wxID_OK);
    dlg.Hide();
    EXPECT_EQ(system->getDescription(), "Levels");
    EXPECT_EQ(system->getType(), Qx::eLongAndShort);
    ASSERT_NE(system->getLongEntrySignal(), nullptr);
    EXPECT_EQ(system->getLongEntrySignal()->getConditionAt(0)->getSecondSeries().value(), 1.0);
    EXPECT_EQ(system->getLongExitSignal()->getConditionAt(0)->getSecondSeries().value(), 2.0);
    ASSERT_NE(system->getShortEntrySignal(), nullptr);
    EXPECT_NE(system->getShortEntrySignal(), system->getLongExitSignal()) << "unticked: its own";
    EXPECT_EQ(system->getShortEntrySignal()->getConditionAt(0)->getSecondSeries().value(), 3.0);
    EXPECT_EQ(system->getShortExitSignal(), system->getLongEntrySignal()) << "ticked: the very signal";
    // The first nested dialog was the message box of the first OK, so the first condition editor
    // is the second one seen.
    EXPECT_EQ(answers.seen()[1].className, "DlgConditionEditor");
    EXPECT_EQ(answers.seen()[1].title, "Define condition for signal");
}

// Only the notebook's pages follow the position type; each page keeps its rows whatever the type
// does, until OK decides what is written.
TEST_F(SystemEditor, SwitchingPositionsKeepsPagesInOrderAndTheirConditions)
{
    QxObjectSmartPtr<QxTradingSystem> system = fullSystem();
    DlgSystemEditor dlg(nullptr, system.get());
    NestedAnswers answers;
    PanelSystemSignal* shortEntry = dlg.page(Kind::eShortEntry);
    PanelSystemSignal* shortExit = dlg.page(Kind::eShortExit);
    EXPECT_FALSE(shortEntry->isSameAsTicked());
    EXPECT_TRUE(shortExit->isSameAsTicked());
    EXPECT_EQ(rowTexts(dlg.page(Kind::eLongExit)->list()).size(), 2u);
    EXPECT_TRUE(dlg.page(Kind::eLongExit)->anyButton()->GetValue()) << "the signal's rule";
    EXPECT_TRUE(dlg.page(Kind::eLongEntry)->allButton()->GetValue());

    // With only short chosen, the short pages have no long signal to be the same as: their boxes
    // go off and unticked and Add is enabled.
    pick(dlg.onlyShortButton());
    EXPECT_EQ(pageTitles(dlg.notebook()), (std::vector<wxString>{"Short Entry", "Short Exit"}));
    for (PanelSystemSignal* page : {shortEntry, shortExit}) {
        EXPECT_FALSE(page->isSameAsTicked());
        EXPECT_FALSE(page->sameAsBox()->IsEnabled());
        EXPECT_TRUE(page->addButton()->IsEnabled());
    }
    EXPECT_EQ(shortEntry->rowCount(), 2);
    EXPECT_FALSE(dlg.page(Kind::eLongEntry)->IsShown()) << "kept, hidden";

    pick(dlg.bothButton());
    EXPECT_EQ(pageTitles(dlg.notebook()),
              (std::vector<wxString>{"Long Entry", "Long Exit", "Short Entry", "Short Exit"}));
    EXPECT_EQ(dlg.notebook()->GetSelection(), 0);
    EXPECT_EQ(dlg.page(Kind::eLongEntry)->rowCount(), 1) << "the hidden page kept its conditions";
    EXPECT_EQ(dlg.page(Kind::eLongExit)->rowCount(), 2);
    // Back on both, short exit's box can be ticked again but stays unticked as the only-short
    // choice left it.
    EXPECT_TRUE(shortExit->sameAsBox()->IsEnabled());
    EXPECT_FALSE(shortExit->isSameAsTicked());

    pick(dlg.onlyLongButton());
    EXPECT_EQ(pageTitles(dlg.notebook()), (std::vector<wxString>{"Long Entry", "Long Exit"}));
    pick(dlg.bothButton());
    EXPECT_EQ(pageTitles(dlg.notebook()),
              (std::vector<wxString>{"Long Entry", "Long Exit", "Short Entry", "Short Exit"}));
    EXPECT_EQ(dlg.notebook()->GetSelection(), 2) << "the short pages come into view";
    EXPECT_EQ(shortEntry->rowCount(), 2);

    // Conditions of a side the type lacks are not written.
    pick(dlg.onlyLongButton());
    EXPECT_EQ(pressOk(&dlg), wxID_OK);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(system->getType(), Qx::eLongOnly);
    EXPECT_EQ(system->getShortEntrySignal(), nullptr);
    EXPECT_EQ(system->getShortExitSignal(), nullptr);
    ASSERT_NE(system->getLongExitSignal(), nullptr);
    EXPECT_EQ(system->getLongExitSignal()->getNumConditions(), 2u);
    EXPECT_EQ(system->getLongExitSignal()->getSignalEvalRule(), Qx::eEvalAny);
}

// Ticking same-as deletes the page's rows rather than hiding them, so an unticked page is empty
// and isSignalDefined reports it undefined.
TEST_F(SystemEditor, TickingSameAsEmptiesThePageForGood)
{
    QxObjectSmartPtr<QxTradingSystem> system = fullSystem();
    DlgSystemEditor dlg(nullptr, system.get());
    PanelSystemSignal* page = dlg.page(Kind::eShortEntry);
    ASSERT_EQ(page->rowCount(), 2);
    toggle(page->sameAsBox());
    EXPECT_EQ(page->rowCount(), 0);
    EXPECT_FALSE(page->list()->IsEnabled());
    EXPECT_FALSE(page->addButton()->IsEnabled());
    toggle(page->sameAsBox());
    EXPECT_EQ(page->rowCount(), 0) << "unticking brings nothing back";
    EXPECT_TRUE(page->list()->IsEnabled());
    EXPECT_TRUE(page->addButton()->IsEnabled());
    EXPECT_FALSE(dlg.isSignalDefined(page));
}

TEST_F(SystemEditor, DeletingRowsRecoloursTheRestAndModifyEditsTheRowsOwnCondition)
{
    QxObjectSmartPtr<QxCondition> c0 = closeAbove(100), c1 = closeAbove(101), c2 = closeAbove(102);
    QxObjectSmartPtr<QxTradingSystem> system = fullSystem();
    system->setLongEntrySignal(signalOf({c0, c1, c2}).get());
    DlgSystemEditor dlg(nullptr, system.get());
    NestedAnswers answers;
    PanelSystemSignal* page = dlg.page(Kind::eLongEntry);
    wxListView* list = page->list();

    // Two rows selected: Modify edits one row, so it is off; Delete works on any number of rows.
    selectRows(list, {0, 2});
    EXPECT_FALSE(page->modifyButton()->IsEnabled()) << "two rows";
    EXPECT_TRUE(page->deleteButton()->IsEnabled());
    selectRows(list, {0});
    EXPECT_TRUE(page->modifyButton()->IsEnabled());
    // Deletes row 0 (c0); the rows that stay move up, and each takes the colour of its new index,
    // so the alternating colours follow the new order.
    click(page->deleteButton());
    EXPECT_EQ(rowTexts(list), (std::vector<wxString>{c1->getDescription(), c2->getDescription()}));
    for (long row = 0; row < list->GetItemCount(); ++row)
        EXPECT_EQ(list->GetItemBackgroundColour(row), PanelSystemSignal::rowColour(row)) << row;
    EXPECT_NE(PanelSystemSignal::rowColour(0), PanelSystemSignal::rowColour(1));

    // Modify on the second row shows its own condition.
    QxCondition* shown = nullptr;
    // The script records which condition the editor was handed, checks it shows 102, picks 150 and
    // presses OK; the editor builds a new condition and the row takes that one.
    answers.conditions.push_back([&](DlgConditionEditor* editor) {
        shown = editor->getCondition();
        EXPECT_EQ(selectedText(editor->secondSeriesList()), "102");
        choose(editor->secondSeriesList(), "150");
        click(editor->FindWindow(wxID_OK));
    });
    selectRows(list, {1});
    click(page->modifyButton());
    // The editor was handed the row's own condition, c2, yet c2 keeps 102: the row holds a new
    // condition afterwards.
    EXPECT_EQ(shown, c2.get());
    EXPECT_EQ(c2->getSecondSeries().value(), 102.0) << "never changed";
    EXPECT_EQ(list->GetItemText(0), c1->getDescription());
    EXPECT_EQ(list->GetItemText(1), closeAbove(150)->getDescription());

    // A double click and Enter modify the selected row too; Cancel there
    // changes nothing.
    std::vector<QxCondition*> shownAgain;
    // This script presses nothing, so the editor ends without OK and the row keeps its condition.
    auto cancelled = [&](DlgConditionEditor* editor) { shownAgain.push_back(editor->getCondition()); };
    answers.conditions = {cancelled, cancelled};
    selectRows(list, {0});
    // A list activation on row 0, as a double click gives, sent straight to the list.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 0;
    list->ProcessWindowEvent(activated);
    // A key-down of Return on the list, handled as Modify on the selected row.
    wxListEvent enter(wxEVT_LIST_KEY_DOWN, list->GetId());
    enter.SetEventObject(list);
    enter.m_code = WXK_RETURN;
    list->ProcessWindowEvent(enter);
    EXPECT_EQ(shownAgain, (std::vector<QxCondition*>{c1.get(), c1.get()}));
    EXPECT_EQ(list->GetItemText(0), c1->getDescription());

    EXPECT_EQ(pressOk(&dlg), wxID_OK);
    QxSignal* entry = system->getLongEntrySignal();
    ASSERT_EQ(entry->getNumConditions(), 2u);
    // A condition never modified stays the very object the system held before.
    EXPECT_EQ(entry->getConditionAt(0), c1.get()) << "shared, not copied";
    EXPECT_EQ(entry->getConditionAt(1)->getSecondSeries().value(), 150.0);
}

TEST_F(SystemEditor, CancelAfterAnyEditingLeavesTheSystemByteForByte)
{
    // A stored system, read back in a later run: nothing to write yet.
    {
        // Saved and the store destroyed, so the next getInstance reads the system back from the
        // files with nothing marked modified.
        QxObjectSmartPtr<QxTradingSystem> stored = fullSystem();
        ASSERT_EQ(stored->setName(QxAtom("Untouched")), eNoError);
        ASSERT_EQ(QxTradingSystemMgr::getInstance(true)->addSystem(stored), eNoError);
        ASSERT_TRUE(QxTradingSystemMgr::getInstance(false)->save());
        QxTradingSystemMgr::destroy();
    }
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
    QxObjectSmartPtr<QxTradingSystem> system = store->getSystem(QxAtom("Untouched"));
    ASSERT_TRUE(system);
    auto modified = [store] {
        for (unsigned i = 0; i < store->getCount(); ++i)
            if (store->getEntryAt(i).name == QxAtom("Untouched"))
                return store->getEntryAt(i).modified;
        return true;
    };
    ASSERT_FALSE(modified());
    const wxString before = xmlOf(system.get());
    ASSERT_FALSE(before.empty());
    {
        DlgSystemEditor dlg(nullptr, system.get());
        NestedAnswers answers;
        EXPECT_EQ(dlg.FindWindow(wxID_CANCEL)->GetLabel(), "&Cancel");
        // One script for each condition editor opened below, in order: the Add on long entry, the
        // Modify of long exit's row 1, the Add on short exit. MovesUp needs no second series, so
        // its text is empty.
        answers.conditions = {define("Open", "MovesUp", ""), define("High", "Below", "Low"),
                              define("Low", "Equal", "0")};
        click(dlg.page(Kind::eLongEntry)->addButton());
        selectRows(dlg.page(Kind::eLongExit)->list(), {1});
        click(dlg.page(Kind::eLongExit)->modifyButton());
        selectRows(dlg.page(Kind::eShortEntry)->list(), {0, 1});
        click(dlg.page(Kind::eShortEntry)->deleteButton());
        toggle(dlg.page(Kind::eShortExit)->sameAsBox());
        click(dlg.page(Kind::eShortExit)->addButton());
        pick(dlg.onlyShortButton());
        // SetValue sends no event, so only what OK would read is changed here.
        dlg.page(Kind::eShortExit)->anyButton()->SetValue(true);
        dlg.descriptionField()->ChangeValue("Something else");
        // The edits took hold in the editor: long entry has its added row, short exit its own one
        // after unticking.
        EXPECT_EQ(dlg.page(Kind::eLongEntry)->rowCount(), 2);
        EXPECT_EQ(dlg.page(Kind::eShortExit)->rowCount(), 1);
        EXPECT_TRUE(answers.conditions.empty()) << "every script ran";
    } // Cancel: the editor goes without OK
    // Without OK the editor writes nothing: the system's XML is the same text as before.
    EXPECT_EQ(xmlOf(system.get()), before);
    EXPECT_FALSE(modified()) << "nothing to write at exit";
}

// New in the manager, two conditions through the condition editor, OK; the
// store writes the definition at exit and reads it back; Edit then changes
// a constant that keeps all its digits through the next exit and reload.
TEST_F(SystemEditor, UserPathFromNewToTheDefinitionFileAndBack)
{
    NestedAnswers answers;
    // The first typed answer names the new system at the manager's prompt.
    answers.typed = {wxString("My RSI")}; // the name prompt
    answers.indicators = {wxString("RSI")};
    // The first condition adds RSI through the indicator picker; the second then finds RSI(14)
    // already listed.
    answers.conditions = {define("Add indicator", "CrossOverUp", "30"), define("RSI(14)", "CrossOverDown", "70")};
    answers.systemEditors.push_back([&](DlgSystemEditor* editor) {
        // The editor's parent is the manager, a wxDialog.
        EXPECT_EQ(editor->GetParent()->GetClassInfo()->GetClassName(), wxString("wxDialog"));
        EXPECT_EQ(pageTitles(editor->notebook()).size(), 4u);
        for (Kind kind : {Kind::eShortEntry, Kind::eShortExit}) {
            // A new system has no short signals, and two absent signals count as the same, so the
            // short pages start ticked and closed to input.
            EXPECT_TRUE(editor->page(kind)->isSameAsTicked());
            EXPECT_FALSE(editor->page(kind)->list()->IsEnabled());
            EXPECT_FALSE(editor->page(kind)->addButton()->IsEnabled());
        }
        click(editor->page(Kind::eLongEntry)->addButton());
        editor->notebook()->SetSelection(1);
        click(editor->page(Kind::eLongExit)->addButton());
        editor->descriptionField()->ChangeValue("RSI back through 30, out through 70");
        editor->Show();
        EXPECT_TRUE(TestSupport::saveWindowShot(editor, "trading_system_editor.png"));
        click(editor->FindWindow(wxID_OK));
        editor->Hide();
    });
    {
        DlgSystemManager manager(nullptr, false);
        // New asks for the name, then opens the system editor; every queued script runs inside
        // this click.
        click(childOf<wxButton>(&manager, "&New..."));
        wxListView* rows = childOf<wxListView>(&manager);
        ASSERT_NE(rows, nullptr);
        // FindItem with -1 searches from the first row; column 1 holds the description.
        const long row = rows->FindItem(-1, "My RSI");
        ASSERT_NE(row, -1) << "the manager lists the new system";
        EXPECT_EQ(rows->GetItemText(row, 1), "RSI back through 30, out through 70");
        EXPECT_TRUE(answers.systemEditors.empty() && answers.conditions.empty() && answers.indicators.empty());
    }
    // The streamed text is built only when the expectation fails, when the list has an element, so
    // front() is never called on an empty list.
    EXPECT_TRUE(answers.messages.empty()) << answers.messages.front().utf8_str();

    // Exit, then the definition file.
    ASSERT_TRUE(QxTradingSystemMgr::getInstance(false)->save());
    QxTradingSystemMgr::destroy();
    wxXmlDocument definition;
    // Each system is written to definitions/<name>.xml under the store's folder.
    ASSERT_TRUE(definition.Load(wxString::FromUTF8((folder / "definitions" / "My RSI.xml").string()), "UTF-8"));
    std::vector<wxString> signalNames;
    // The signals are the children of the root's first child, each named by its Name attribute.
    for (const wxXmlNode* signal = definition.GetRoot()->GetChildren()->GetChildren(); signal;
         signal = signal->GetNext())
        signalNames.push_back(signal->GetAttribute("Name"));
    // Only the two long signals are written, long exit first; the short ones are kept as the same
    // as these.
    EXPECT_EQ(signalNames, (std::vector<wxString>{"LongExit", "LongEntry"}));

    // Read back: the short signals are the long ones.
    QxObjectSmartPtr<QxTradingSystem> back = QxTradingSystemMgr::getInstance(true)->getSystem(QxAtom("My RSI"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getType(), Qx::eLongAndShort);
    // Read back, the short signals are the long ones themselves, as the ticked boxes had them.
    EXPECT_EQ(back->getShortEntrySignal(), back->getLongExitSignal());
    EXPECT_EQ(back->getShortExitSignal(), back->getLongEntrySignal());
    const QxCondition* entry = back->getLongEntrySignal()->getConditionAt(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getName(), QxAtom("CrossOverUp"));
    EXPECT_EQ(entry->getFirstSeries().indicator()->getDisplayName(), "RSI(14)");
    EXPECT_EQ(entry->getSecondSeries().value(), 30.0);
    EXPECT_EQ(back->getLongExitSignal()->getConditionAt(0)->getName(), QxAtom("CrossOverDown"));
    EXPECT_EQ(back->getLongExitSignal()->getConditionAt(0)->getSecondSeries().value(), 70.0);

    // Edit: the entry's level becomes a typed 1234.5678.
    answers.typed = {wxString("1234.5678")};
    // The editor shows the stored condition; picking Other fixed value takes "1234.5678" from the
    // typed queue.
    answers.conditions = {[](DlgConditionEditor* editor) {
        EXPECT_EQ(selectedText(editor->firstSeriesList()), "RSI(14)");
        EXPECT_EQ(selectedText(editor->secondSeriesList()), "30");
        choose(editor->secondSeriesList(), "Other fixed value");
        editor->Show();
        EXPECT_TRUE(TestSupport::saveWindowShot(editor, "condition_editor.png"));
        editor->Hide();
        click(editor->FindWindow(wxID_OK));
    }};
    // Modifies long entry's only row, then OK, so the store marks the system changed.
    answers.systemEditors.push_back([](DlgSystemEditor* editor) {
        selectRows(editor->page(Kind::eLongEntry)->list(), {0});
        click(editor->page(Kind::eLongEntry)->modifyButton());
        click(editor->FindWindow(wxID_OK));
    });
    {
        DlgSystemManager manager(nullptr, false);
        wxListView* rows = childOf<wxListView>(&manager);
        ASSERT_NE(rows, nullptr);
        selectRows(rows, {rows->FindItem(-1, "My RSI")});
        click(childOf<wxButton>(&manager, "&Edit..."));
        EXPECT_TRUE(answers.systemEditors.empty() && answers.conditions.empty());
    }
    // The reference from the earlier read is dropped before the store is saved, destroyed and read
    // again.
    back = nullptr;
    ASSERT_TRUE(QxTradingSystemMgr::getInstance(false)->save());
    QxTradingSystemMgr::destroy();
    back = QxTradingSystemMgr::getInstance(true)->getSystem(QxAtom("My RSI"));
    ASSERT_TRUE(back);
    // The constant keeps all its digits through the definition file.
    EXPECT_EQ(back->getLongEntrySignal()->getConditionAt(0)->getSecondSeries().value(), 1234.5678);
    EXPECT_EQ(back->getShortExitSignal(), back->getLongEntrySignal());

    // Shown again, the value keeps its short text and its exact number.
    DlgConditionEditor editor(nullptr, back.get());
    editor.setCondition(back->getLongEntrySignal()->getConditionAt(0));
    EXPECT_EQ(selectedText(editor.secondSeriesList()), "1234.57");
    EXPECT_EQ(pressOk(&editor), wxID_OK);
    EXPECT_EQ(editor.getCondition()->getSecondSeries().value(), 1234.5678);
}

// On a desktop 1000 pixels high, under a window manager, as the first
// window the program shows there: the editor lies wholly on the desktop and
// shows all of its layout.
TEST_F(SystemEditor, OnASmallDesktopTheEditorFitsIt)
{
    TestSupport::Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    const wxRect area = TestSupport::workAreaOfTheScreen();
    // The editor is placed under the window manager's rules, as the program's first frame sets
    // them.
    qxFollowWindowManager(); // as the program's first frame does
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
    DlgSystemEditor dlg(nullptr, system.get());
    wxRect outer;
    wxSize inside, needed;
    // When the dialog is shown the callback records its outer rectangle, its client size and its
    // sizer's minimum, then queues an Escape key so ShowModal returns.
    TestSupport::DialogsLookedAt looked(
        [&](wxDialog* d) {
            outer = TestSupport::outerRectOnScreen(d);
            inside = d->GetClientSize();
            needed = d->GetSizer()->GetMinSize();
            TestSupport::xdotoolLater({"key", "Escape"});
        },
        "tall-");
    dlg.ShowModal();
    EXPECT_TRUE(area.Contains(outer)) << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height;
    // The client height must reach the layout's minimum, or, when that cannot fit, all the work
    // area leaves beside the frame: with an area 1000 high, a frame 30 taller than its client and
    // a minimum of 1100, at least 970.
    EXPECT_GE(inside.y, std::min(needed.y, area.height - (outer.height - inside.y)));
}
