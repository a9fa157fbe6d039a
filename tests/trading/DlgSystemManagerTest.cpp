// The trading-system manager over a store seeded with the shipped systems:
// what it lists, the name prompt with its duplicate loop, copy, delete, the
// editor's Cancel, selection mode with Enter and OK, and what the store
// writes at exit afterwards.
#include "support/TradingFakes.h"

#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "trading/DlgSystemEditor.h"
#include "trading/DlgSystemManager.h"

#include "app/QxCommonFrame.h"
#include "core/QxIndicatorRegistry.h"
#include "configdlg/DlgInputTaker.h"

#include "support/FramesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/xml/xml.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>


namespace fs = std::filesystem;

namespace {

// Reads one column of every row, top to bottom; column 0 holds the system names and column 1 the
// descriptions, as the RSI check below reads them.
std::vector<wxString> rows(wxListCtrl* list, int column = 0)
{
    std::vector<wxString> out;
    for (long row = 0; row < list->GetItemCount(); ++row)
        out.push_back(list->GetItemText(row, column));
    return out;
}

// Linear search of the name column with an exact, case-sensitive match; -1 when no row has the
// name, which the tests use to assert a row is gone.
long rowOf(wxListCtrl* list, const wxString& name)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row) == name)
            return row;
    return -1;
}

// Each test starts from a freshly reset store folder, and TearDown destroys the manager singleton
// so no store outlives its test.
class SystemManagerDialog : public ::testing::Test {
protected:
    void TearDown() override { QxTradingSystemMgr::destroy(); }

    // Prompts take the next of `names` (Cancel when none is left) and
    // record the text they held; message boxes are recorded and answered
    // OK, questions with what setBoxAnswer gave (No at first).
    void SetUp() override
    {
        // The reset store's folder; tests delete, overwrite or read files under it to set up and
        // check what the dialog wrote.
        folder = tradingtest::resetStore(TestSupport::binDir());
        // Records the description each editor opened with; an empty editorDescription answers
        // Cancel, so only a test that sets it gets an editor that saves.
        answers.answer<DlgSystemEditor>([this](DlgSystemEditor* editor) {
            edited.push_back(editor->descriptionField()->GetValue());
            if (editorDescription.empty())
                return static_cast<int>(wxID_CANCEL);
            // OK as a click gives it, on a new description.
            editor->descriptionField()->ChangeValue(editorDescription);
            // The return code comes from what the click left on the editor, not a fixed wxID_OK,
            // so OK has to go through the editor's own button handler.
            TestSupport::pressButton(editor, wxID_OK);
            return editor->GetReturnCode();
        });
        // Each prompt records the text it opened with, which shows what a re-asked prompt kept:
        // after a refused name, the next prompt opens holding that name.
        answers.answer<DlgInputTaker>([this](DlgInputTaker* prompt) {
            promptTexts.push_back(prompt->value());
            if (names.empty())
                return static_cast<int>(wxID_CANCEL);
            // ChangeValue sets the text without sending a text event; names is consumed from the
            // front, one entry per prompt.
            prompt->field()->ChangeValue(names.front());
            names.pop_front();
            return static_cast<int>(wxID_OK);
        });
    }

    // Runs dlg modally with steps inside its loop.
    int runModal(DlgSystemManager* dlg, const std::function<void()>& steps)
    {
        // Every steps given here ends by pressing OK or Cancel, which is what lets ShowModal
        // return.
        answers.each<DlgSystemManager>([&steps](DlgSystemManager*) { steps(); });
        return dlg->ShowModal();
    }
    // The style of the last message box.
    long lastStyle() const
    {
        // Walks the record from the newest entry backwards, so the most recent message box is the
        // one checked; 0 when no message box was seen, which fails the style comparison.
        for (auto it = answers.seen().rbegin(); it != answers.seen().rend(); ++it)
            if (it->className.find("MessageDialog") != std::string::npos)
                return it->style;
        return 0;
    }

    // Searches direct children only, matching the label exactly as written, including its mnemonic
    // ampersand, as in "&Edit...".
    template <class T>
    static T* child(wxWindow* parent, const wxString& label)
    {
        for (wxWindow* window : parent->GetChildren())
            if (auto* typed = dynamic_cast<T*>(window); typed && typed->GetLabel() == label)
                return typed;
        return nullptr;
    }
    // The first direct child that is a wxListView; every test asserts it was found before using
    // it.
    static wxListView* listOf(wxWindow* dlg)
    {
        for (wxWindow* window : dlg->GetChildren())
            if (auto* list = dynamic_cast<wxListView*>(window))
                return list;
        return nullptr;
    }
    // Clears the whole selection first, so the named rows end up as the only selected ones; settle
    // lets the selection events update the buttons' enabled state before the caller checks them.
    static void selectOnly(wxListView* list, std::initializer_list<wxString> names)
    {
        for (long row = list->GetFirstSelected(); row != -1; row = list->GetNextSelected(row))
            list->Select(row, false);
        for (const wxString& name : names)
            list->Select(rowOf(list, name), true);
        TestSupport::settle();
    }
    // Enter as the toolkit delivers it to the list's inner window: a key
    // press, and a character only when the press was not handled.
    static void pressEnter(wxListView* list)
    {
        // The generic list's main window is picked by class name, falling back to the first child
        // or to the list itself when there is none.
        wxWindow* inner = list->GetChildren().empty() ? list : list->GetChildren().front();
        for (wxWindow* window : list->GetChildren())
            if (window->GetClassInfo()->GetClassName() == wxString("wxListMainWindow"))
                inner = window;
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_RETURN;
        down.SetEventObject(inner);
        // A handled key press stops here, as the toolkit would; a second delivery as a character
        // would run the Enter action twice, which the "once" check would catch.
        if (inner->ProcessWindowEvent(down))
            return;
        wxKeyEvent character(wxEVT_CHAR);
        character.m_keyCode = WXK_RETURN;
        character.m_uniChar = WXK_RETURN;
        character.SetEventObject(inner);
        inner->ProcessWindowEvent(character);
    }

    fs::path folder;
    // Names the prompts take, front first.
    std::deque<wxString> names;
    std::vector<wxString> promptTexts;
    std::vector<wxString> edited; // the descriptions the editor opened with
    wxString editorDescription;   // when set, the editor is answered OK with it
    // Questions are answered No until a test calls setBoxAnswer.
    TestSupport::DialogAnswers answers{wxID_NO};
};

} // namespace

// Worked through the list alpha, Beta, beta, Gamma: "alphabet" falls after alpha, at 1; "delta"
// after beta, at 3; "zeta" past the end, at 4; "BETA" goes before "Beta", at 1, because capitals
// come first among names equal but for case; an empty list gives 0.
TEST(SystemManagerRows, NamesGoInAscendingOrderIgnoringCase)
{
    const wxArrayString names = [] {
        wxArrayString a;
        for (const char* n : {"alpha", "Beta", "beta", "Gamma"})
            a.push_back(n);
        return a;
    }();
    EXPECT_EQ(sortedRowPosition(names, "Aardvark"), 0);
    EXPECT_EQ(sortedRowPosition(names, "ALPHA"), 0) << "capitals first among equals";
    EXPECT_EQ(sortedRowPosition(names, "alphabet"), 1);
    EXPECT_EQ(sortedRowPosition(names, "BETA"), 1);
    EXPECT_EQ(sortedRowPosition(names, "delta"), 3);
    EXPECT_EQ(sortedRowPosition(names, "zeta"), 4);
    EXPECT_EQ(sortedRowPosition(wxArrayString(), "x"), 0);
}

// The menu command and the toolbar tool carry the same id; the catcher records the manager's rows
// each time it opens and cancels it.
TEST_F(SystemManagerDialog, TheMenuCommandAndTheToolListTheShippedSystems)
{
    framestest::ScopedDatabase scoped;
    auto* frame = new QxCommonFrame(nullptr, wxID_ANY, "systems");
    wxAuiPaneInfo pane;
    pane.Name("tools").Top();
    // The pane adds the toolbar the loop below finds by asking each bar for the tool's id.
    frame->addProToolsPane(pane);
    std::vector<std::vector<wxString>> listed;
    framestest::DialogCatcher catcher([&listed](wxDialog* dialog) {
        if (auto* manager = dynamic_cast<DlgSystemManager*>(dialog))
            listed.push_back(rows(listOf(manager)));
        return static_cast<int>(wxID_CANCEL);
    });
    wxCommandEvent menu(wxEVT_MENU, 30009);
    menu.SetEventObject(frame);
    frame->ProcessWindowEvent(menu);
    wxAuiToolBar* toolbar = nullptr;
    for (wxWindow* window : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxAuiToolBar*>(window); bar && bar->FindTool(30009))
            toolbar = bar;
    ASSERT_NE(toolbar, nullptr);
    wxCommandEvent tool(wxEVT_TOOL, 30009);
    tool.SetEventObject(toolbar);
    toolbar->ProcessWindowEvent(tool);

    const std::vector<wxString> shipped = {"Close Over SMA 20", "MACD Signal Cross", "RSI 30-70", "SMA 50-200 Cross"};
    // One entry per opening, both listing the four shipped systems in ascending order.
    EXPECT_EQ(listed, (std::vector<std::vector<wxString>>{shipped, shipped}));
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
}

TEST_F(SystemManagerDialog, ManagesTheShippedSystemsAndTheStoreWritesTheCopyAtExit)
{
    // A listed system whose definition went missing.
    QxTradingSystemMgr::getInstance(true);
    fs::remove(folder / "definitions" / "MACD Signal Cross.xml");

    // false opens the managing mode, with its title and the Edit, Copy, Delete and New buttons;
    // the selection test passes true.
    DlgSystemManager dlg(nullptr, false);
    wxListView* list = listOf(&dlg);
    ASSERT_NE(list, nullptr);
    wxButton* edit = child<wxButton>(&dlg, "&Edit...");
    wxButton* copy = child<wxButton>(&dlg, "&Copy...");
    wxButton* remove = child<wxButton>(&dlg, "&Delete");
    wxButton* create = child<wxButton>(&dlg, "&New...");
    EXPECT_EQ(dlg.GetTitle(), "Manage Trading Systems");
    EXPECT_EQ(rows(list), (std::vector<wxString>{"Close Over SMA 20", "MACD Signal Cross", "RSI 30-70",
                                                 "SMA 50-200 Cross"}));
    EXPECT_EQ(list->GetItemText(rowOf(list, "RSI 30-70"), 1),
              "Buys when the 14-day RSI rises back through 30, sells when it falls back through 70.");
    // Nothing is selected at first, so all three row buttons start disabled.
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_FALSE(copy->IsEnabled());
    EXPECT_FALSE(remove->IsEnabled());

    const int result = runModal(&dlg, [&] {
        EXPECT_TRUE(TestSupport::saveWindowShot(&dlg, "trading_system_manager.png"));

        // Delete works on any number of rows, while Edit and Copy need exactly one.
        selectOnly(list, {"RSI 30-70", "SMA 50-200 Cross"});
        EXPECT_FALSE(edit->IsEnabled()) << "two rows";
        EXPECT_FALSE(copy->IsEnabled());
        EXPECT_TRUE(remove->IsEnabled());

        // Copy under a taken name, or one differing from a taken name only
        // in capitals or in blanks around it, or blanks only: refused,
        // saying why, and asked again with the text kept. A name is taken
        // without its blanks.
        selectOnly(list, {"RSI 30-70"});
        EXPECT_TRUE(copy->IsEnabled());
        // Traced: the first prompt opens empty; the exact taken name gets "already in use"; the
        // case-only match gets the longer message naming the system; trailing blanks still match
        // and get "in use"; blanks only get "valid input"; the last is taken and listed without
        // its blanks. That gives five prompt texts and four messages.
        names = {"SMA 50-200 Cross", "close over sma 20", "Close Over SMA 20 ", "   ", " RSI 30-70 copy  "};
        TestSupport::pressButton(copy);
        EXPECT_EQ(promptTexts, (std::vector<wxString>{"", "SMA 50-200 Cross", "close over sma 20",
                                                      "Close Over SMA 20 ", "   "}));
        EXPECT_EQ(answers.messages(),
                  (std::vector<wxString>{"System name already in use.",
                                         "There is a trading system named \"Close Over SMA 20\" already, and no two "
                                         "trading systems may have one name (capitals or not).",
                                         "System name already in use.", "Please provide a valid input."}));
        // The copy's row lands at its sorted place, between "RSI 30-70" and "SMA 50-200 Cross".
        EXPECT_EQ(rows(list), (std::vector<wxString>{"Close Over SMA 20", "MACD Signal Cross", "RSI 30-70",
                                                     "RSI 30-70 copy", "SMA 50-200 Cross"}));
        // A refused name leaves no definition file behind.
        EXPECT_FALSE(fs::exists(folder / "definitions" / "close over sma 20.xml"));
        EXPECT_EQ(list->GetFirstSelected(), rowOf(list, "RSI 30-70 copy"));
        EXPECT_EQ(list->GetNextSelected(list->GetFirstSelected()), -1) << "the copy alone is selected";

        // Edit and Copy of a system the store cannot give: a message, nothing more.
        answers.clear();
        promptTexts.clear();
        selectOnly(list, {"MACD Signal Cross"});
        TestSupport::pressButton(copy);
        // The definition of MACD Signal Cross was removed above, so each button gives the same
        // single message.
        TestSupport::pressButton(edit);
        ASSERT_EQ(answers.messages().size(), 2u);
        EXPECT_EQ(answers.messages()[0], "The trading system \"MACD Signal Cross\" could not be read.");
        EXPECT_EQ(answers.messages()[1], answers.messages()[0]);
        EXPECT_TRUE(promptTexts.empty()) << "no name asked for a copy of nothing";

        // Enter edits the selected system, once.
        answers.clear();
        selectOnly(list, {"RSI 30-70"});
        // Enter opens the editor on the selected row; the editor answer cancels because
        // editorDescription is empty.
        pressEnter(list);
        EXPECT_TRUE(answers.messages().empty());
        EXPECT_EQ(edited, (std::vector<wxString>{
                              "Buys when the 14-day RSI rises back through 30, sells when it falls back through 70."}));

        // New: a name, then the editor, cancelled: nothing added.
        names = {"Brand New"};
        TestSupport::pressButton(create);
        EXPECT_TRUE(answers.messages().empty());
        EXPECT_EQ(edited.size(), 2u);
        EXPECT_EQ(edited.back(), "");
        EXPECT_EQ(rowOf(list, "Brand New"), -1);
        EXPECT_FALSE(QxTradingSystemMgr::getInstance(false)->hasSystem(QxAtom("Brand New")));

        // Delete asks first, a warning with No as the default button, naming
        // the systems and where their definitions are kept; No keeps them,
        // Yes takes both rows.
        const wxString deleted = QxTradingSystemMgr::getInstance(false)->deletedFolder();
        const wxString question = "Delete the 2 trading systems \"Close Over SMA 20\", \"SMA 50-200 Cross\"?\n\n"
                                  "Their definitions are kept in the folder \"" + deleted + "\".";
        // The No entry's rows are taken once, before the loop, so No must leave the list exactly
        // as it was.
        const struct {
            int answer;
            std::vector<wxString> left;
        } choices[] = {
            {wxID_NO, rows(list)},
            {wxID_YES, {"MACD Signal Cross", "RSI 30-70", "RSI 30-70 copy"}},
        };
        for (const auto& a : choices) {
            answers.clear();
            answers.setBoxAnswer(a.answer);
            selectOnly(list, {"Close Over SMA 20", "SMA 50-200 Cross"});
            TestSupport::pressButton(remove);
            EXPECT_EQ(answers.messages(), std::vector<wxString>{question});
            // Only the icon, button-set and default-button bits are compared, so other style bits
            // do not matter.
            EXPECT_EQ(lastStyle() & (wxICON_MASK | wxYES_NO | wxNO_DEFAULT), wxICON_WARNING | wxYES_NO | wxNO_DEFAULT);
            EXPECT_EQ(rows(list), a.left);
        }
        // Yes removed both selected rows, leaving nothing selected, so Delete is disabled again.
        EXPECT_FALSE(remove->IsEnabled());
        // Deleted definitions are moved aside, not erased.
        EXPECT_TRUE(fs::exists(folder / "deleted" / "Close Over SMA 20.xml"));
        EXPECT_TRUE(fs::exists(folder / "deleted" / "SMA 50-200 Cross.xml"));

        // A system with nothing to lose (its definition went missing) goes
        // without a question.
        answers.clear();
        // Its file was removed before the dialog opened, so Delete takes it at once.
        selectOnly(list, {"MACD Signal Cross"});
        TestSupport::pressButton(remove);
        EXPECT_TRUE(answers.messages().empty());
        EXPECT_EQ(rows(list), (std::vector<wxString>{"RSI 30-70", "RSI 30-70 copy"}));

        TestSupport::pressButton(dlg.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);

    // After OK the store keeps the dialog's changes; the copy has signal objects of its own with
    // the same conditions as its source.
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(false);
    EXPECT_FALSE(store->hasSystem(QxAtom("Close Over SMA 20")));
    QxObjectSmartPtr<QxTradingSystem> source = store->getSystem(QxAtom("RSI 30-70"));
    QxObjectSmartPtr<QxTradingSystem> copied = store->getSystem(QxAtom("RSI 30-70 copy"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->getType(), source->getType());
    EXPECT_EQ(copied->getDescription(), source->getDescription());
    EXPECT_NE(copied->getLongEntrySignal(), source->getLongEntrySignal()) << "signals of its own";
    EXPECT_EQ(copied->getLongEntrySignal()->getConditionAt(0), source->getLongEntrySignal()->getConditionAt(0));

    // What the application does at exit.
    ASSERT_TRUE(store->save());
    QxTradingSystemMgr::destroy();
    wxXmlDocument index;
    ASSERT_TRUE(index.Load(wxString::FromUTF8((folder / "index.xml").string()), "UTF-8"));
    std::vector<wxString> indexed;
    for (const wxXmlNode* child = index.GetRoot()->GetChildren(); child; child = child->GetNext())
        indexed.push_back(child->GetAttribute("Name"));
    // The expected index order is the copy first, then its source.
    EXPECT_EQ(indexed, (std::vector<wxString>{"RSI 30-70 copy", "RSI 30-70"}));
    wxXmlDocument definition;
    ASSERT_TRUE(
        definition.Load(wxString::FromUTF8((folder / "definitions" / "RSI 30-70 copy.xml").string()), "UTF-8"));
    EXPECT_EQ(definition.GetRoot()->GetAttribute("Name"), "RSI 30-70 copy");
    EXPECT_EQ(definition.GetRoot()->GetAttribute("Type"), "1");
}

TEST_F(SystemManagerDialog, SelectionModeTakesOneRowWithEnterOrOk)
{
    // The store is loaded while the MACD definition still exists, and the file is removed
    // afterwards, as in the managing test.
    QxTradingSystemMgr::getInstance(true);
    fs::remove(folder / "definitions" / "MACD Signal Cross.xml");

    // true opens selection mode: its own title, a single-selection list and an instruction text.
    DlgSystemManager dlg(nullptr, true);
    wxListView* list = listOf(&dlg);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dlg.GetTitle(), "Trading System");
    EXPECT_TRUE(list->HasFlag(wxLC_SINGLE_SEL));
    EXPECT_NE(child<wxStaticText>(&dlg, "Please select trading system(s)."), nullptr);

    const int result = runModal(&dlg, [&] {
        EXPECT_TRUE(TestSupport::saveWindowShot(&dlg, "trading_system_selection.png"));
        // OK with no row selected gives one message and leaves the dialog open.
        TestSupport::pressButton(dlg.FindWindow(wxID_OK));
        EXPECT_EQ(answers.messages(), (std::vector<wxString>{"Please select at-least one system."}));
        EXPECT_TRUE(dlg.IsModal());

        // A listed system whose file is there but cannot be read stays
        // listed, in the store too: the user may mend the file.
        answers.clear();
        // The file's bytes are kept so they can be written back after the unreadable case.
        const fs::path rsi = folder / "definitions" / "RSI 30-70.xml";
        const std::string good = tradingtest::readFile(rsi);
        { std::ofstream(rsi, std::ios::binary) << "<TradingSystem"; }
        selectOnly(list, {"RSI 30-70"});
        TestSupport::pressButton(dlg.FindWindow(wxID_OK));
        EXPECT_EQ(answers.messages(), (std::vector<wxString>{"The trading system \"RSI 30-70\" could not be read."}));
        EXPECT_NE(rowOf(list, "RSI 30-70"), -1);
        EXPECT_TRUE(QxTradingSystemMgr::getInstance(false)->hasSystem(QxAtom("RSI 30-70")));
        EXPECT_TRUE(dlg.IsModal());
        { std::ofstream(rsi, std::ios::binary) << good; }

        // A listed system without a file leaves the list and the store.
        answers.clear();
        // Unlike the unreadable file, a missing one removes the system from both the list and the
        // store.
        selectOnly(list, {"MACD Signal Cross"});
        TestSupport::pressButton(dlg.FindWindow(wxID_OK));
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0], "There was an error is accessing selected Trading System, it will now be deleted "
                               "from this list.");
        EXPECT_EQ(rowOf(list, "MACD Signal Cross"), -1);
        EXPECT_FALSE(QxTradingSystemMgr::getInstance(false)->hasSystem(QxAtom("MACD Signal Cross")));
        EXPECT_TRUE(dlg.IsModal());

        selectOnly(list, {"SMA 50-200 Cross"});
        // In selection mode Enter accepts the selected row as OK does, which ends the modal loop
        // with wxID_OK.
        pressEnter(list);
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_TRUE(dlg.getSelectedSystem());
    EXPECT_EQ(dlg.getSelectedSystem()->getName(), QxAtom("SMA 50-200 Cross"));
}

TEST_F(SystemManagerDialog, EditCopyAndDeleteAreOnDiskBeforeTheDialogClosesAndBadNamesAreRefused)
{
    // The editor rebuilds the RSI from the indicators the program knows.
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxTradingSystemMgr::getInstance(true);
    const fs::path definitions = folder / "definitions";
    // Re-reads index.xml on each call as "Name=Desc" pairs, so it shows what is on disk at that
    // moment; empty when the file cannot be loaded.
    auto indexed = [&] {
        std::vector<wxString> out;
        wxXmlDocument index;
        if (index.Load(wxString::FromUTF8((folder / "index.xml").string()), "UTF-8"))
            for (const wxXmlNode* child = index.GetRoot()->GetChildren(); child; child = child->GetNext())
                out.push_back(child->GetAttribute("Name") + "=" + child->GetAttribute("Desc"));
        return out;
    };
    // 130 copies of a two-byte UTF-8 sequence, 260 bytes as a file name, longer than the 200-byte
    // limit the file-name check at the end uses.
    wxString tooLong;
    for (int i = 0; i < 130; ++i)
        tooLong += wxString::FromUTF8("\xc3\xa9");

    DlgSystemManager dlg(nullptr, false);
    wxListView* list = listOf(&dlg);
    ASSERT_NE(list, nullptr);
    std::vector<wxString> afterEdit, afterCopy, afterDelete;
    bool copyWritten = false, rsiGone = true;
    // Every on-disk check is taken inside the modal loop, before the dialog closes; Cancel ends it
    // afterwards.
    runModal(&dlg, [&] {
        selectOnly(list, {"RSI 30-70"});
        // Set only for this one Edit and cleared right after, so later editors cancel.
        editorDescription = "Edited and kept";
        TestSupport::pressButton(child<wxButton>(&dlg, "&Edit..."));
        editorDescription.clear();
        afterEdit = indexed();

        // A name no file can take is refused as the field refuses one, and asked again.
        names = {tooLong, "Copied"};
        // The copy of RSI 30-70 is made after the edit, so it carries the edited description.
        TestSupport::pressButton(child<wxButton>(&dlg, "&Copy..."));
        EXPECT_EQ(answers.messages(), (std::vector<wxString>{"Please provide a valid input."}));
        EXPECT_EQ(promptTexts.size(), 2u);
        copyWritten = fs::exists(definitions / "Copied.xml");
        afterCopy = indexed();

        selectOnly(list, {"RSI 30-70"});
        // Delete's question is answered Yes, so the definition moves to the deleted folder while
        // the dialog is still open.
        answers.setBoxAnswer(wxID_YES);
        TestSupport::pressButton(child<wxButton>(&dlg, "&Delete"));
        rsiGone = !fs::exists(definitions / "RSI 30-70.xml") && fs::exists(folder / "deleted" / "RSI 30-70.xml");
        EXPECT_EQ(answers.messages().back(), "Delete the trading system \"RSI 30-70\"?\n\nIts definition is kept in the "
                                   "folder \"" + QxTradingSystemMgr::getInstance(false)->deletedFolder() + "\".");
        afterDelete = indexed();
        TestSupport::pressButton(dlg.FindWindow(wxID_CANCEL));
    });
    // Only Edit opened the editor; Copy did not open one.
    EXPECT_EQ(edited.size(), 1u);
    ASSERT_GE(afterEdit.size(), 2u);
    EXPECT_EQ(afterEdit[1], "RSI 30-70=Edited and kept") << "written at the editor's OK";
    EXPECT_TRUE(copyWritten);
    ASSERT_FALSE(afterCopy.empty());
    EXPECT_EQ(afterCopy[0], "Copied=Edited and kept");
    EXPECT_TRUE(rsiGone) << "kept aside at once";
    EXPECT_EQ(std::count(afterDelete.begin(), afterDelete.end(), "RSI 30-70=Edited and kept"), 0);
    // Every definition file name is under 200 bytes, so none was written under the refused
    // 260-byte name.
    for (const fs::directory_entry& e : fs::directory_iterator(definitions))
        EXPECT_LT(e.path().filename().string().size(), 200u) << "no file of the refused name";

    // The next start lists what the dialog left, with no save at exit.
    QxTradingSystemMgr::destroy();
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
    EXPECT_FALSE(store->hasSystem(QxAtom("RSI 30-70")));
    // On failure the copy's file contents are printed to help diagnose it.
    ASSERT_TRUE(store->getSystem(QxAtom("Copied"))) << tradingtest::readFile(definitions / "Copied.xml");
    EXPECT_EQ(store->getSystem(QxAtom("Copied"))->getDescription(), "Edited and kept");
}
