// The preferences dialog run as the user runs it: opened from the menu,
// refusing a zone height of 0 with its message, storing valid values on OK
// and nothing on Cancel.
#include "chart/QxChart.h"
#include "app/QxChartPrefPanel.h"
#include "app/QxCommonFrame.h"
#include "app/QxGlobalVars.h"
#include "app/QxPreferencesDlg.h"

#include "support/FramesTestSupport.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/spinctrl.h>

namespace {

// Known values are set so each test can tell loaded values from stored ones. The first test
// expects priceObjType 3 to load as candles. TearDown destroys the frame before restoring the
// saved settings.
struct PreferencesTest : ::testing::Test {
    void SetUp() override
    {
        saved = QxGlobalVars::get();
        QxGlobalVars& vars = QxGlobalVars::get();
        vars.priceObjType = 3;
        vars.mainZoneHeight = 400;
        vars.volmZoneHeight = 100;
        vars.indcZoneHeight = 100;
        vars.defaultTemplateFileName.clear();
        frame = new QxCommonFrame(nullptr, wxID_ANY, "prefs");
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestSupport::destroyAndWait(frame));
        QxGlobalVars::get() = saved;
    }

    // Opens the dialog from the menu, shown for real; steps run inside its
    // modal loop.
    void runDialog(const std::function<void(QxPreferencesDlg*)>& steps)
    {
        // The steps are registered before the command, so they run once the dialog is shown,
        // inside its modal loop. The checks after runDialog expect the dialog to have closed by
        // then.
        answers.each<QxPreferencesDlg>(steps);
        wxCommandEvent open(wxEVT_MENU, 5022);
        frame->ProcessWindowEvent(open);
    }

    QxGlobalVars saved;
    QxCommonFrame* frame = nullptr;
    // Message boxes are answered with OK and recorded.
    TestSupport::DialogAnswers answers;
};

} // namespace

TEST_F(PreferencesTest, RefusesAZeroHeightThenStoresValidValues)
{
    // Results are captured in these flags because the steps run inside the modal loop; they are
    // checked after it ends.
    bool stayedOpen = false, focusOnSpin = false, pageShown = false;
    wxString pageTitle;
    runDialog([&](QxPreferencesDlg* dialog) {
        QxChartPrefPanel* page = dialog->chartPage();
        // Loaded from the settings.
        const QxChartPrefValues loaded = page->values();
        EXPECT_TRUE(loaded.candle);
        EXPECT_EQ(loaded.mainZoneHeight, 400);
        auto* book = dynamic_cast<wxNotebook*>(page->GetParent());
        if (book) {
            pageTitle = book->GetPageText(0);
            book->SetSelection(0);
        }
        framestest::saveWindowShot(dialog, "preferences_dialog.png");

        QxChartPrefValues edited = loaded;
        edited.candle = false;
        edited.line = true;
        // A main zone height of 0 must be refused with a message while the other edits are valid.
        edited.mainZoneHeight = 0;
        edited.volmZoneHeight = 120;
        edited.indcZoneHeight = 150;
        page->setValues(edited);
        TestSupport::pressButton(dialog, wxID_OK);
        // Still modal means the OK press was refused and the dialog stayed open.
        stayedOpen = dialog->IsModal();
        // The focus may sit on the spin control itself or on a child window that is part of it.
        focusOnSpin = wxWindow::FindFocus() == page->controlFor(QxChartPrefField::eMainZoneHeight) ||
                      (wxWindow::FindFocus() &&
                       wxWindow::FindFocus()->GetParent() == page->controlFor(QxChartPrefField::eMainZoneHeight));
        pageShown = book && book->GetSelection() == 0;
        // After the refusal nothing is stored, not even the price style, which the edit had
        // changed to a line.
        EXPECT_EQ(QxGlobalVars::get().mainZoneHeight, 400) << "nothing stored before every check passes";
        EXPECT_EQ(QxGlobalVars::get().priceObjType, 3);

        // 1 is accepted, so the refusal applies to 0 only.
        edited.mainZoneHeight = 1;
        page->setValues(edited);
        TestSupport::pressButton(dialog, wxID_OK);
    });
    EXPECT_EQ(pageTitle, "Chart");
    EXPECT_TRUE(stayedOpen) << "a refused value keeps the dialog open";
    EXPECT_TRUE(focusOnSpin) << "the focus goes to the offending control";
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(answers.messages(), (std::vector<wxString>{"Incorrect main zone height."}));

    const QxGlobalVars& vars = QxGlobalVars::get();
    // Choosing a line price style stores priceObjType 1.
    EXPECT_EQ(vars.priceObjType, 1);
    EXPECT_EQ(vars.mainZoneHeight, 1);
    EXPECT_EQ(vars.volmZoneHeight, 120);
    EXPECT_EQ(vars.indcZoneHeight, 150);
}

TEST_F(PreferencesTest, MissingTemplateIsRefusedAndCancelChangesNothing)
{
    runDialog([&](QxPreferencesDlg* dialog) {
        QxChartPrefPanel* page = dialog->chartPage();
        QxChartPrefValues edited = page->values();
        edited.bar = true;
        edited.candle = false;
        edited.volmZoneHeight = 7;
        // A template path that does not exist is refused. The message names the path.
        edited.templateFile = "/nowhere/default.trdt";
        page->setValues(edited);
        TestSupport::pressButton(dialog, wxID_OK);
        EXPECT_TRUE(dialog->IsModal());
        // Cancel closes the dialog. The bar style, the volume height of 7 and the template must
        // all stay unstored.
        TestSupport::pressButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(answers.messages(), (std::vector<wxString>{"File '/nowhere/default.trdt' is not valid."}));
    const QxGlobalVars& vars = QxGlobalVars::get();
    EXPECT_EQ(vars.priceObjType, 3);
    EXPECT_EQ(vars.volmZoneHeight, 100);
    EXPECT_TRUE(vars.defaultTemplateFileName.empty());
}

TEST_F(PreferencesTest, SpinControlsAcceptEveryDrawableHeight)
{
    // Built but never shown; only its title, flags and controls are read.
    QxPreferencesDlg dialog(frame);
    EXPECT_EQ(dialog.GetTitle(), "Trendoria Preferences");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    auto* spin = dynamic_cast<wxSpinCtrl*>(dialog.chartPage()->controlFor(QxChartPrefField::eIndcZoneHeight));
    ASSERT_NE(spin, nullptr);
    // The spin control allows 0. The refusal of 0 happens at OK, not in the control.
    EXPECT_EQ(spin->GetMin(), 0);
    // Taller zones would make charts no bitmap can hold.
    EXPECT_EQ(spin->GetMax(), QxChart::kMaxZoneHeight);
}
