// The Graphics page on MACD: adding and modifying graphics through their
// configurator, the configurator's refusals, its colour-scheme page, reordering, removal, Reset and
// the buttons following a clicked row.
#include "chart/QxColorScheme.h"
#include "chart/QxColorSchemeRegistry.h"
#include "chart/QxDrawable.h"
#include "configdlg/DlgGraphicConfigurator.h"
#include "configdlg/PanelColorSchemeConfigurator.h"
#include "configdlg/QxIndicGraphicsConfiguratorPanel.h"
#include "configdlg/QxIndicSeriesSelector.h"
#include "configdlg/FramedPage.h"
#include "support/ModalScript.h"
#include "support/RealInput.h"
#include "support/Waits.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using IndPtr = QxObjectSmartPtr<QxIndicator>;
using TestSupport::MessageBoxes;
using TestSupport::ModalScript;
using TestSupport::saveWindowShot;

namespace {

// The constructor fills the page's list with TransferDataToWindow and requires settle to succeed
// before any test reads the rows.
struct PageHost : FramedPage<QxIndicGraphicsConfiguratorPanel> {
    explicit PageHost(QxIndicator* indicator)
        : FramedPage([indicator](wxWindow* parent) { return new QxIndicGraphicsConfiguratorPanel(indicator, parent); },
                     wxSize(560, 360))
    {
        page->TransferDataToWindow();
        EXPECT_TRUE(TestSupport::settle());
    }

    // Returns one column's text for every row, top to bottom. Column 0 holds the graphic's name
    // and column 1 its description.
    std::vector<wxString> column(int col) const
    {
        std::vector<wxString> texts;
        for (long r = 0; r < page->listCtrl()->GetItemCount(); ++r)
            texts.push_back(page->listCtrl()->GetItemText(r, col));
        return texts;
    }
    // Returns the index of the first selected row, or -1 when no row is selected.
    long selected() const { return page->listCtrl()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
    // Returns the enabled state of Modify, Remove, Up and Down, in that order, so tests can
    // compare it with a four-element vector.
    std::vector<bool> buttons() const
    {
        return {page->modifyButton()->IsEnabled(), page->removeButton()->IsEnabled(),
                page->moveUpButton()->IsEnabled(), page->moveDownButton()->IsEnabled()};
    }
    // Makes a real mouse click 10 pixels into the row at half its height, in screen coordinates,
    // and flushes the display between the move and the click. The call fails unless pumpUntil sees
    // that row selected.
    void clickRow(long row)
    {
        wxRect rect;
        ASSERT_TRUE(page->listCtrl()->GetItemRect(row, rect));
        const wxPoint at = page->listCtrl()->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2));
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        TestSupport::flushDisplay();
        sim.MouseClick();
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return selected() == row; }, 5000)) << "row " << row << " clicked";
    }
};

} // namespace

TEST(GraphicsPage, AddModifyMoveAndResetOnMacd)
{
    // The page opens on MACD's default graphics with row 0 selected.
    IndPtr macd = makeTaIndicator("MACD");
    PageHost host(macd.get());
    // The number of default graphics is also the index the added row takes at the end of the list.
    const size_t defaults = macd->drawables(false).size();
    ASSERT_GE(defaults, 2u);
    EXPECT_EQ(host.selected(), 0);

    // Add a solid line; the configurator shows it bound to the first output.
    wxString title, firstPage, colourPage;
    // The handler runs when addGraphic opens the configurator. It records the title, the first tab
    // and the bound output, then confirms.
    ModalScript add;
    add.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        title = dlg->GetTitle();
        firstPage = dlg->notebook()->GetPageText(0);
        auto* selector = dynamic_cast<QxIndicSeriesSelector*>(dlg->objectPage()->roleControl(0));
        ASSERT_NE(selector, nullptr);
        // The first role control is a series selector, and a new graphic's data starts on output
        // 0.
        EXPECT_EQ(selector->getSelectedSeries().outputIndex(), 0u);
        saveWindowShot(dlg, "graphic-configurator-solid-line.png");
        ModalScript::press(dlg, wxID_OK);
    });
    // addGraphic returns true only for a confirmed dialog; the cancelled add below returns false.
    EXPECT_TRUE(host.page->addGraphic(QxAtom("SOLIDLINE")));
    EXPECT_EQ(title, "Configure Solid Line");
    EXPECT_EQ(firstPage, "Solid Line");
    ASSERT_EQ(host.page->getGraphics().size(), defaults + 1);
    const long added = static_cast<long>(defaults);
    EXPECT_EQ(host.selected(), added);
    EXPECT_EQ(host.column(0).back(), "Solid Line");
    // The description is "Data= ", then the indicator's display name, a dot, and the name of the
    // bound output.
    EXPECT_EQ(host.column(1).back(), "Data= " + macd->getDisplayName() + "." + macd->outputInfos()[0].string());
    // The indicator's own list is untouched until configure takes the page's.
    EXPECT_EQ(macd->drawables(false).size(), defaults);

    // Modify: choose the third output; the description follows.
    ModalScript modify;
    modify.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        title = dlg->GetTitle();
        auto* selector = static_cast<QxIndicSeriesSelector*>(dlg->objectPage()->roleControl(0));
        // Output 2 is chosen by naming the indicator and the output index.
        selector->setSelectedSeries(QxSeriesId(macd.get(), 2));
        ModalScript::press(dlg, wxID_OK);
    });
    EXPECT_TRUE(host.page->modifySelected());
    EXPECT_EQ(title, "Configure Solid Line");
    EXPECT_EQ(host.column(1).back(), "Data= " + macd->getDisplayName() + "." + macd->outputInfos()[2].string());

    // Cancelling an Add keeps the list.
    ModalScript cancel;
    cancel.when<DlgGraphicConfigurator>([](DlgGraphicConfigurator* dlg) { ModalScript::press(dlg, wxID_CANCEL); });
    EXPECT_FALSE(host.page->addGraphic(QxAtom("HISTOGRAM")));
    EXPECT_EQ(host.page->getGraphics().size(), defaults + 1);

    // Move the new line up and down again.
    QxDrawable* line = host.page->getGraphics().back().get();
    // Moving up keeps the moved row selected. Up stays enabled only while the row is above row 0.
    EXPECT_TRUE(host.page->moveSelected(true));
    EXPECT_EQ(host.page->getGraphics()[added - 1].get(), line);
    EXPECT_EQ(host.column(0)[added - 1], "Solid Line");
    EXPECT_EQ(host.selected(), added - 1);
    EXPECT_EQ(host.buttons(), (std::vector<bool>{true, true, added - 1 > 0, true}));
    EXPECT_TRUE(host.page->moveSelected(false));
    EXPECT_EQ(host.page->getGraphics()[added].get(), line);
    EXPECT_EQ(host.selected(), added);
    // On the last row Down is disabled, and a further move down returns false and changes nothing.
    EXPECT_EQ(host.buttons(), (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(host.page->moveSelected(false));
    saveWindowShot(host.frame, "graphics-page-macd.png");

    // Removing the last row selects the new last row.
    EXPECT_TRUE(host.page->removeSelected());
    EXPECT_EQ(host.page->getGraphics().size(), defaults);
    // The removed row was last, so the selection moves to the row that is now last.
    EXPECT_EQ(host.selected(), added - 1);

    // Reset brings the defaults back, row 0 selected.
    host.page->moveSelected(true);
    host.page->resetGraphics();
    EXPECT_EQ(host.page->getGraphics().size(), defaults);
    EXPECT_EQ(host.selected(), 0);
    // Reset gives the page fresh objects; its first row is not the indicator's own first drawable.
    EXPECT_NE(host.page->getGraphics()[0].get(), macd->drawables(false)[0].get());
}

TEST(GraphicsPage, ConfiguratorRefusesBadRowsAndWritesNothing)
{
    IndPtr sma = makeTaIndicator("SMA");
    PageHost host(sma.get());
    MessageBoxes boxes;

    // Letters in a horizontal line's offset, and what only the C reader
    // takes for a number (a line at "nan" would never be drawn); then a good
    // number is kept.
    const std::vector<wxString> bad = {"abc", "nan", "inf", "0x10"};
    ModalScript horz;
    wxString shown;
    horz.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        auto* offset = dynamic_cast<wxTextCtrl*>(dlg->objectPage()->roleControl(0));
        ASSERT_NE(offset, nullptr);
        // The value is read before any typing: a new horizontal line shows an offset of 0.00.
        shown = offset->GetValue();
        for (const wxString& text : bad) {
            offset->SetValue(text);
            // Each bad text is refused while the dialog stays open, so the loop tries the next
            // text in the same dialog.
            ModalScript::press(dlg, wxID_OK);
            EXPECT_TRUE(dlg->IsModal()) << text;
        }
        offset->SetValue("12.5");
        ModalScript::press(dlg, wxID_OK);
    });
    EXPECT_TRUE(host.page->addGraphic(QxAtom("HORZLINE")));
    EXPECT_EQ(shown, "0.00");
    // Each refused text raises one box, made of the role label, a colon and the reason.
    EXPECT_EQ(boxes.texts(), std::vector<wxString>(bad.size(), "Offset:Value can only be a number."));
    // The accepted 12.5 is shown with two decimals.
    EXPECT_EQ(host.column(1).back(), "Offset= 12.50");

    // A mountain with no series for its cliff: refused, the base not written.
    ModalScript mountain;
    mountain.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        // The first role, the cliff, gets no series. The second role gets a valid number, but the
        // check on the first role still refuses OK.
        static_cast<QxIndicSeriesSelector*>(dlg->objectPage()->roleControl(0))->SetSelection(wxNOT_FOUND);
        static_cast<wxTextCtrl*>(dlg->objectPage()->roleControl(1))->SetValue("3");
        ModalScript::press(dlg, wxID_OK);
        EXPECT_TRUE(dlg->IsModal());
        // Cancelling after the refusal makes addGraphic return false.
        ModalScript::press(dlg, wxID_CANCEL);
    });
    const size_t before = host.page->getGraphics().size();
    EXPECT_FALSE(host.page->addGraphic(QxAtom("MOUNTAIN")));
    // The mountain adds exactly one box to those left by the horizontal line.
    ASSERT_EQ(boxes.texts().size(), bad.size() + 1);
    EXPECT_EQ(boxes.texts().back(), "Cliff:No data source is selected.");
    EXPECT_EQ(host.page->getGraphics().size(), before);
}

// At least three rows are needed so that row 1 is neither first nor last, leaving all four buttons
// enabled there.
TEST(GraphicsPage, ButtonsFollowClickedRows)
{
    IndPtr macd = makeTaIndicator("MACD");
    PageHost host(macd.get());
    const long n = host.page->listCtrl()->GetItemCount();
    ASSERT_GE(n, 3);
    host.clickRow(1);
    EXPECT_EQ(host.selected(), 1);
    EXPECT_EQ(host.buttons(), (std::vector<bool>{true, true, true, true}));
    // On the last row only Down is off; on row 0 only Up is off.
    host.clickRow(n - 1);
    EXPECT_EQ(host.buttons(), (std::vector<bool>{true, true, true, false}));
    host.clickRow(0);
    EXPECT_EQ(host.buttons(), (std::vector<bool>{true, true, false, true}));
}

TEST(GraphicsPage, ColourSchemePageRowsAndRefusal)
{
    IndPtr macd = makeTaIndicator("MACD");
    PageHost host(macd.get());
    MessageBoxes boxes;
    QxDrawable* line = host.page->getGraphics()[0].get();
    const QxAtom dataRole = line->getParamInfos()[0].name;
    // The scheme is cleared so that the first note records what the colour page opens on when the
    // graphic has no scheme.
    line->setColorScheme(nullptr);

    // Records one state of the colour page: the selected scheme's label, and how many series rows
    // and colour rows it has built.
    struct Rows {
        wxString scheme;
        size_t series, colours;
    };
    std::vector<Rows> seen;
    int pageWhenRefused = -1;
    ModalScript script;
    script.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        ASSERT_EQ(dlg->notebook()->GetPageCount(), 2u);
        EXPECT_EQ(dlg->notebook()->GetPageText(1), "Color Scheme");
        PanelColorSchemeConfigurator* colours = dlg->colourPage();
        wxChoice* choice = colours->schemeChoice();
        auto note = [&] {
            seen.push_back({choice->GetStringSelection(), colours->seriesRows().size(), colours->colourRows().size()});
        };
        // Four notes are taken in all: the opening state, then one after each of the three
        // schemes.
        note();
        for (const char* kind : {"SarColorScheme", "PriceColorScheme", "UniColorScheme"}) {
            choice->SetStringSelection(QxColorSchemeRegistry::instance().find(QxAtom(kind))->getDisplayText());
            // The rows are rebuilt after each new selection before they are counted.
            colours->rebuildRows();
            note();
        }
        // The SAR scheme is chosen again and left in place for the OK presses below.
        choice->SetStringSelection(QxColorSchemeRegistry::instance().find(QxAtom("SarColorScheme"))->getDisplayText());
        colours->rebuildRows();
        dlg->notebook()->SetSelection(1);
        saveWindowShot(dlg, "graphic-configurator-sar-scheme.png");
        // The data page chooses another output, the SAR series is left empty.
        static_cast<QxIndicSeriesSelector*>(dlg->objectPage()->roleControl(0))
            ->setSelectedSeries(QxSeriesId(macd.get(), 1));
        colours->seriesRows()[0]->SetSelection(wxNOT_FOUND);
        // OK is pressed with the data page in front. After the refusal the dialog is found on page
        // 1, where the empty row is.
        dlg->notebook()->SetSelection(0);
        ModalScript::press(dlg, wxID_OK);
        EXPECT_TRUE(dlg->IsModal());
        pageWhenRefused = dlg->notebook()->GetSelection();
        // With the series chosen the new scheme is taken.
        colours->seriesRows()[0]->setSelectedSeries(QxSeriesId(macd.get(), 2));
        ModalScript::press(dlg, wxID_OK);
    });
    EXPECT_TRUE(host.page->modifySelected());

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].colours, 1u) << "no scheme opens on the uniform one";
    EXPECT_EQ(seen[0].series, 0u);
    // The SAR scheme builds one series row and two colour rows.
    EXPECT_EQ(seen[1].series, 1u);
    EXPECT_EQ(seen[1].colours, 2u);
    EXPECT_EQ(seen[2].series, 0u) << "the price scheme's roles are price fields";
    EXPECT_EQ(seen[2].colours, 2u);
    EXPECT_EQ(seen[3].colours, 1u);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "SAR Series:No data source is selected.");
    EXPECT_EQ(pageWhenRefused, 1);
    // The refused OK had already written the data page.
    EXPECT_EQ(line->getSeries(dataRole).outputIndex(), 1u);
    QxColorScheme* scheme = line->getColorScheme();
    ASSERT_NE(scheme, nullptr);
    // The scheme kept is the SAR one, with its SAR series bound to MACD output 2.
    EXPECT_EQ(scheme->getName(), QxAtom("SarColorScheme"));
    EXPECT_EQ(scheme->getSeries(QxAtom("SAR")).indicator(), macd.get());
    EXPECT_EQ(scheme->getSeries(QxAtom("SAR")).outputIndex(), 2u);
}

// A graphic's data roles take a price field as well as an output: the
// drop-down lists Open, High, Low, Close and Volume after the outputs, a
// bound price field opens selected, and the choice is written on OK.
TEST(GraphicsPage, ConfiguratorOffersThePriceFields)
{
    IndPtr sma = makeTaIndicator("SMA");
    PageHost host(sma.get());
    MessageBoxes boxes;
    QxDrawable* line = host.page->getGraphics()[0].get();
    const QxAtom role = line->getParamInfos()[0].name;
    std::vector<wxString> listed;
    wxString shownAfter;
    ModalScript script;
    script.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        auto* selector = static_cast<QxIndicSeriesSelector*>(dlg->objectPage()->roleControl(0));
        // All six entries are collected. With SMA, entry 0 is its output, and the price fields
        // follow it.
        for (unsigned i = 0; i < selector->GetCount(); ++i)
            listed.push_back(selector->GetString(i));
        selector->SetStringSelection("High");
        // Picking "High" by its label gives a series of kind eSeriesHigh rather than an output
        // index.
        EXPECT_EQ(selector->getSelectedSeries().kind(), uint32_t(QxSeriesId::eSeriesHigh));
        ModalScript::press(dlg, wxID_OK);
    });
    ASSERT_TRUE(host.page->modifySelected());
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(std::vector<wxString>(listed.begin() + 1, listed.end()),
              (std::vector<wxString>{"Open", "High", "Low", "Close", "Volume"}));
    // No message box appeared, so the choice was accepted without a refusal.
    EXPECT_TRUE(boxes.texts().empty()) << "a price field passes the check";
    EXPECT_EQ(host.page->getGraphics()[0]->getSeries(role).kind(), uint32_t(QxSeriesId::eSeriesHigh));

    // Opened again, the bound field is the one selected; Volume is taken too.
    ModalScript again;
    again.when<DlgGraphicConfigurator>([&](DlgGraphicConfigurator* dlg) {
        auto* selector = static_cast<QxIndicSeriesSelector*>(dlg->objectPage()->roleControl(0));
        shownAfter = selector->GetStringSelection();
        selector->SetStringSelection("Volume");
        ModalScript::press(dlg, wxID_OK);
    });
    ASSERT_TRUE(host.page->modifySelected());
    EXPECT_EQ(shownAfter, "High");
    // Volume is written on OK just as High was.
    EXPECT_EQ(host.page->getGraphics()[0]->getSeries(role).kind(), uint32_t(QxSeriesId::eSeriesVolume));
}
