// The security picker after a user selected whole categories in it: the
// idea finder's Add Symbols with Ctrl+A over two categories and a scan, then
// the system tester's Select Symbol in single selection. Clicks and keys go
// through the X server, as a user's do.
#include "support/TradingFakes.h"

#include "app/QxCommonFrame.h"
#include "core/QxIndicatorRegistry.h"
#include "core/platform/wxConfigEx.h"
#include "securities/QxSecurityListCtrl.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "trading/QxIdeaFindingThread.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"
#include "trading/QxStockIdeaFinderDlg.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"

#include "support/FramesTestSupport.h"
#include "support/MemData.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <cstring>
#include <string>
#include <vector>

using TestSupport::ModalScript;

namespace {

// Returns the centre in client coordinates; callers convert it to screen coordinates before
// handing it to xdotool.
wxPoint centreOf(wxWindow* w) { return wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2); }

// A click that opens or ends a modal dialog: started now, carried out
// while that dialog's loop runs.
void clickLater(wxWindow* w)
{
    // xdotool moves the real pointer, so the client centre is first converted to screen
    // coordinates.
    const wxPoint at = w->ClientToScreen(centreOf(w));
    EXPECT_TRUE(TestSupport::xdotoolLater({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
}

// The point of a row of a report list, in the list's client coordinates.
wxPoint rowPoint(wxListCtrl* list, long row)
{
    wxRect rect;
    // Scrolls the row into view and lets the scroll settle before asking for its rectangle, so the
    // point returned is on screen where a click can reach it.
    list->EnsureVisible(row);
    TestSupport::settle();
    EXPECT_TRUE(list->GetItemRect(row, rect)) << row;
    // 20 pixels in from the row's left edge and halfway down its height, so the point lies inside
    // the first column of that row.
    return rect.GetPosition() + wxPoint(20, rect.height / 2);
}

// The rows the list paints as selected.
std::vector<wxString> highlighted(wxListCtrl* list)
{
    std::vector<wxString> rows;
    // Reads the selected state of every row from the control itself, so the result is what the
    // user sees, not what the dialog would return.
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
            rows.push_back(list->GetItemText(row));
    return rows;
}

long rowOf(wxListCtrl* list, const wxString& text)
{
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row) == text)
            return row;
    // Returns -1 when no row has that text; callers assert the result is not negative.
    return -1;
}

// A click on the category of that name, then on the first security's row.
void showCategory(QxSymbolSelectionDlg* picker, const wxString& category)
{
    wxListView* categories = picker->categoryList();
    const long row = rowOf(categories, category);
    ASSERT_GE(row, 0) << category;
    ASSERT_TRUE(TestSupport::clickAt(categories, rowPoint(categories, row)));
    // The X server delivers the click asynchronously, so this pumps events for up to 3000 ms until
    // the category list reports that row as selected.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return categories->GetFirstSelected() == row; }, 3000)) << category;
}

wxButton* buttonLabelled(wxWindow* parent, const char* label)
{
    // Returns null when no window has that label or the window found is not a button.
    return dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(label, parent));
}

class SecurityPickerRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers indicators and resets the store, then drops both dialogs' saved settings so
        // neither reopens with a selection or values from an earlier run.
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        tradingtest::resetStore(TestSupport::binDir());
        wxConfigEx::get().DeleteGroup("/dlg/symbol_selection");
        wxConfigEx::get().DeleteGroup("dlg/simple-system-tester");
        // Three securities in each category: selecting all of them is more
        // than half of a list, which is what the list keeps differently.
        TestSupport::MemCategory* amex = market->add("US.AMEX.STOCK", "");
        TestSupport::MemCategory* nyse = market->add("US.NYSE.STOCK", "");
        const struct {
            TestSupport::MemCategory* category;
            const char *ticker, *name, *file;
        } securities[] = {
            {amex, "AXA", "Amex Alpha", "yhoo-1996-2014.csv"},
            {amex, "AXB", "Amex Beta", "orcl-1995-2014.csv"},
            {amex, "AXC", "Amex Gamma", "nvda-1999-2014.csv"},
            {nyse, "NVDA", "NVIDIA Corporation", "nvda-1999-2014.csv"},
            {nyse, "ORCL", "Oracle Corporation", "orcl-1995-2014.csv"},
            {nyse, "YHOO", "Yahoo! Inc.", "yhoo-1996-2014.csv"},
        };
        market->lastSecurityId = 600;
        for (const auto& s : securities)
            s.category->add(TestSupport::fixtureHistory(s.file).get(), {s.name, s.ticker, nullptr, true, true});
        // The in-memory market becomes the current database; TearDown sets it back to null after
        // the windows and singletons that use it are gone.
        scoped.changeDatabase(QxObjectSmartPtr<QxDatabase>(market.get()));
        QxSymbolSelectionDlg::destroy(); // built over this database when asked
    }
    void TearDown() override
    {
        // Scan threads stop first, so none of them is still working when the windows and the
        // database are taken down below.
        QxIdeaFindingThread::stopAllAndWait();
        // Destroys every frame still open, which includes the home frame and the report view.
        EXPECT_TRUE(TestSupport::destroyWindows([](wxWindow* w) { return dynamic_cast<wxFrame*>(w); }));
        QxSymbolSelectionDlg::destroy();
        QxTradingSystemMgr::destroy();
        scoped.changeDatabase(nullptr);
    }

    framestest::ScopedDatabase scoped;
    QxObjectSmartPtr<TestSupport::MemDatabase> market{new TestSupport::MemDatabase};
};

} // namespace

TEST_F(SecurityPickerRoad, AfterTheIdeaFindersSelectAllTheTesterGetsTheRowTheUserClicked)
{
    auto* home = new QxCommonFrame(nullptr, wxID_ANY, "home");
    home->Show();
    TestSupport::MessageBoxes boxes;
    // The scan and the tester both run this system; the assertion ends the test if the manager
    // does not have it.
    QxObjectSmartPtr<QxTradingSystem> cross = QxTradingSystemMgr::getInstance(true)->getSystem(QxAtom("SMA 50-200 Cross"));
    ASSERT_TRUE(cross);

    // The idea finder: Add Symbols twice, each time Ctrl+A over a category,
    // then OK runs the scan.
    std::vector<size_t> selectedByCtrlA;
    long listedSymbols = 0;
    {
        // The script answers modal dialogs in the order its when calls are chained, within a
        // 120000 limit; pending() afterwards counts the steps that never ran.
        ModalScript user(120000);
        auto addSymbols = [](QxStockIdeaFinderDlg* d) {
            ASSERT_TRUE(TestSupport::waitUntilPlaced(d));
            wxButton* add = buttonLabelled(d, "Add Sy&mbols...");
            ASSERT_NE(add, nullptr);
            clickLater(add);
        };
        auto selectAllOf = [&selectedByCtrlA](const wxString& category) {
            return [&selectedByCtrlA, category](QxSymbolSelectionDlg* picker) {
                ASSERT_TRUE(TestSupport::waitUntilPlaced(picker));
                showCategory(picker, category);
                QxSecurityListCtrl* list = picker->securityList();
                // A click on the first row gives the security list focus, so the Ctrl+A that
                // follows goes to it.
                ASSERT_TRUE(TestSupport::clickAt(list, rowPoint(list, 0)));
                ASSERT_TRUE(TestSupport::pressKeys({"ctrl+a"}));
                // Counts the highlighted rows right after Ctrl+A; with three securities per
                // category, each count should be 3.
                selectedByCtrlA.push_back(highlighted(list).size());
                clickLater(picker->FindWindow(wxID_OK));
            };
        };
        // The finder reappears each time the picker closes, so the chain has three finder steps:
        // choose the system and add, add again, then read the list and run the scan.
        user.when<QxStockIdeaFinderDlg>([&](QxStockIdeaFinderDlg* d) {
                d->setSystem(cross.get());
                addSymbols(d);
            })
            .when<QxSymbolSelectionDlg>(selectAllOf("US.AMEX.STOCK"))
            .when<QxStockIdeaFinderDlg>(addSymbols)
            .when<QxSymbolSelectionDlg>(selectAllOf("US.NYSE.STOCK"))
            .when<QxStockIdeaFinderDlg>([&](QxStockIdeaFinderDlg* d) {
                std::vector<unsigned> ids;
                d->getSecurityIds(ids);
                listedSymbols = static_cast<long>(ids.size());
                // Long entry is ticked only when such a checkbox exists; the step goes on without
                // it.
                auto* longEntry = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByLabel("Long &entry", d));
                if (longEntry)
                    longEntry->SetValue(true);
                clickLater(d->FindWindow(wxID_OK));
            });
        wxCommandEvent command(wxEVT_MENU, QxID_FIND_STOCK_IDEAS);
        command.SetEventObject(home);
        // The finder runs modally inside this call, so the whole script has run by the time
        // pending() is checked.
        home->ProcessWindowEvent(command);
        EXPECT_EQ(user.pending(), 0u);
    }
    EXPECT_TRUE(TestSupport::waitForInput());
    EXPECT_EQ(selectedByCtrlA, (std::vector<size_t>{3, 3}));
    // Six ids means the finder kept both categories' three securities after the two Add Symbols
    // rounds.
    EXPECT_EQ(listedSymbols, 6);
    // The scan runs on a thread; the test waits up to 60 s for it to end, then up to 5 s for its
    // closing message box.
    ASSERT_TRUE(TestSupport::pumpUntil([] { return !QxIdeaFindingThread::exists(); }, 60000));
    TestSupport::pumpUntil([&] { return !boxes.texts().empty(); }, 5000);
    EXPECT_EQ(boxes.texts(), std::vector<wxString>{"Finished finding stock ideas."});

    // The tester: the picker in single selection shows and returns exactly
    // the row clicked, by OK and by a double click. Each round looks at the
    // other category first and comes back.
    struct Round {
        const char* how;
        wxString ticker;
        bool doubleClick;
        // The first round expects only NVDA highlighted although Ctrl+A chose all three NYSE rows
        // before; the second expects ORCL, the first round's pick.
        std::vector<wxString> opened;  // the rows shown selected when it opens
        wxString field;                // what the tester shows afterwards
        // what the round saw
        std::vector<wxString> seenOpened = {}, seenOtherCategory = {}, seenAfterClick = {};
        std::vector<unsigned> returned = {};
        wxString seenField = {};
    };
    std::vector<Round> rounds = {
        {"ORCL by a click and OK, several rows selected before", "ORCL", false, {"NVDA"}, "Oracle Corporation"},
        {"YHOO by a double click, ORCL chosen before", "YHOO", true, {"ORCL"}, "Yahoo! Inc."},
    };
    {
        ModalScript user(120000);
        auto pick = [](Round& r) {
            // Each step holds a reference into rounds, which stays valid because the vector is
            // never resized after this point.
            return [&r](QxSymbolSelectionDlg* picker) {
                ASSERT_TRUE(TestSupport::waitUntilPlaced(picker));
                QxSecurityListCtrl* list = picker->securityList();
                r.seenOpened = highlighted(list);
                // Switching to AMEX and back to NYSE checks that another category shows nothing
                // highlighted and that the return leaves no earlier selection in place.
                showCategory(picker, "US.AMEX.STOCK");
                r.seenOtherCategory = highlighted(list);
                showCategory(picker, "US.NYSE.STOCK");
                const long row = rowOf(list, r.ticker);
                ASSERT_GE(row, 0);
                ASSERT_TRUE(TestSupport::clickAt(list, rowPoint(list, row)));
                TestSupport::settle();
                // After the single click only the clicked row may be highlighted, whatever was
                // selected before.
                r.seenAfterClick = highlighted(list);
                if (!r.doubleClick) {
                    EXPECT_TRUE(TestSupport::saveWindowShot(picker, "security_picker_single_after_select_all.png"));
                    clickLater(picker->FindWindow(wxID_OK));
                    return;
                }
                const wxPoint at = list->ClientToScreen(rowPoint(list, row));
                // Two clicks 80 ms apart on the same row make a double click, which closes the
                // picker itself, so this round presses no OK.
                EXPECT_TRUE(TestSupport::xdotoolLater({"mousemove", std::to_string(at.x), std::to_string(at.y),
                                                       "click", "--repeat", "2", "--delay", "80", "1"}));
            };
        };
        // Back in the tester after a round: what it shows, then the next
        // round, or OK after the last.
        auto after = [&rounds](size_t done) {
            return [&rounds, done](QxSimpleSystemTesterDlg* d) {
                rounds[done].seenField = d->securityField()->GetValue();
                // The picker singleton outlives its modal run, so its selected ids can be read
                // after it has closed.
                rounds[done].returned = QxSymbolSelectionDlg::instance()->getSelectedIds();
                if (done + 1 < rounds.size()) {
                    clickLater(d->selectSymbolButton());
                    return;
                }
                // After the last round the test period is set and OK runs the test on the security
                // chosen last.
                d->startPicker()->SetValue(wxDateTime(1, wxDateTime::Jan, 2001));
                d->endPicker()->SetValue(wxDateTime(31, wxDateTime::Dec, 2014));
                clickLater(d->FindWindow(wxID_OK));
            };
        };
        user.when<QxSimpleSystemTesterDlg>([&](QxSimpleSystemTesterDlg* d) {
            ASSERT_TRUE(TestSupport::waitUntilPlaced(d));
            // The system is put into the dialog's member and its text field directly instead of
            // being picked through the UI.
            d->system = cross;
            d->systemField()->SetValue(cross->getName().string());
            clickLater(d->selectSymbolButton());
        });
        // The chain runs tester, picker, tester, picker, tester: each round's picker step is
        // followed by the tester step that records what it shows.
        for (size_t i = 0; i < rounds.size(); ++i)
            user.when<QxSymbolSelectionDlg>(pick(rounds[i])).when<QxSimpleSystemTesterDlg>(after(i));
        wxCommandEvent command(wxEVT_MENU, QxID_SYSTEM_TESTER);
        command.SetEventObject(home);
        home->ProcessWindowEvent(command);
        EXPECT_EQ(user.pending(), 0u);
    }
    EXPECT_TRUE(TestSupport::waitForInput());

    TestSupport::MemCategory* nyse = market->find("US.NYSE.STOCK", "");
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.how);
        EXPECT_EQ(r.seenOpened, r.opened);
        EXPECT_EQ(r.seenOtherCategory, std::vector<wxString>{}) << "another category shows none chosen";
        EXPECT_EQ(r.seenAfterClick, std::vector<wxString>{r.ticker});
        // The picker must return exactly one id, that of the clicked ticker in the NYSE category.
        EXPECT_EQ(r.returned, std::vector<unsigned>{nyse->find(r.ticker.utf8_str())->id()});
        EXPECT_EQ(r.seenField, r.field);
    }

    // The tester ran on the security chosen last.
    QxSimpleSystemTestReportView* report = nullptr;
    // The report view opens as a top-level window; it is polled for up to 10 s.
    TestSupport::pumpUntil(
        [&] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* r = dynamic_cast<QxSimpleSystemTestReportView*>(w))
                    report = r;
            return report != nullptr;
        },
        10000);
    ASSERT_NE(report, nullptr);
    // The report names YHOO, the second round's pick, so the test ran on the security chosen last.
    EXPECT_NE(report->reportText().find("' for YHOO"), std::string::npos);
    // The finder's closing box is still the only one, so the tester raised none of its own.
    EXPECT_EQ(boxes.texts().size(), 1u) << boxes.texts().back();
}
