// The Input Series page: price entries, the outputs of source indicators
// added through a private selection dialog and applied at once, inputs
// without an entry, and the limit on sources.
#include "core/QxIndicatorRegistry.h"
#include "configdlg/QxGraphicConfigRules.h"
#include "configdlg/QxIndicConfigDlg.h"
#include "configdlg/QxIndicInputConfiguratorPanel.h"
#include "configdlg/QxIndicatorSelectionDlg.h"
#include "configdlg/QxIndicatorSelectionPanel.h"
#include "configdlg/FramedPage.h"
#include "core/QxIndicatorLinks.h"
#include "support/ModalScript.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

using IndPtr = QxObjectSmartPtr<QxIndicator>;
using TestSupport::ModalScript;

namespace {

// Hosts a QxIndicInputConfiguratorPanel built for the given indicator in a FramedPage of 520 by
// 200 pixels, so each test gets the page as it is laid out in a frame.
struct PageHost : FramedPage<QxIndicInputConfiguratorPanel> {
    explicit PageHost(QxIndicator* indicator)
        : FramedPage([indicator](wxWindow* parent) { return new QxIndicInputConfiguratorPanel(indicator, 0, parent); },
                     wxSize(520, 200))
    {
    }
    // Reads every string of the page's choice in order, so a test can compare the whole list of
    // entries at once.
    std::vector<wxString> entries() const
    {
        std::vector<wxString> texts;
        for (unsigned i = 0; i < page->choice()->GetCount(); ++i)
            texts.push_back(page->choice()->GetString(i));
        return texts;
    }
};

} // namespace

TEST(InputSeriesPage, PricesThenAddedIndicatorOutputsAppliedAtOnce)
{
    // A fresh SMA's page lists the five price entries, with Close as its input.
    IndPtr sma = makeTaIndicator("SMA");
    PageHost host(sma.get());
    EXPECT_EQ(host.entries(), (std::vector<wxString>{"Open", "High", "Low", "Close", "Volume"}));
    EXPECT_EQ(host.page->choice()->GetStringSelection(), "Close");

    // MACD through the selection dialog: three entries, the third applied.
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    ModalScript script;
    script.when<QxIndicatorSelectionDlg>([](QxIndicatorSelectionDlg* d) {
        // The dialog shown is a separate one, not the process-wide instance.
        EXPECT_NE(d, QxIndicatorSelectionDlg::instance());
        d->notebook()->SetSelection(0);
        ASSERT_TRUE(d->page(0)->selectName("MACD"));
        ModalScript::press(d, wxID_OK);
    });
    script.when<QxIndicConfigDlg>([](QxIndicConfigDlg* c) { ModalScript::press(c, wxID_OK); });
    // Runs the selection dialog and then the configuration dialog; no pending scripts afterwards
    // means both were shown and answered.
    host.page->addFromIndicatorOutput();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(host.entries().size(), 8u);
    ASSERT_EQ(host.page->sources().size(), 1u);
    QxIndicator* macd = host.page->sources()[0].get();
    // Entry 7 is the five prices plus two, so it is MACD's third output (index 2), named as
    // display name, a dot and the output's name.
    EXPECT_EQ(host.entries()[7], macd->getDisplayName() + "." + macd->outputInfos()[2].string());
    EXPECT_EQ(host.page->choice()->GetSelection(), 7);
    // Adding applies the last added output to the indicator's input at once, without
    // TransferDataFromWindow.
    EXPECT_EQ(sma->getInputSeries(0).indicator(), macd);
    EXPECT_EQ(sma->getInputSeries(0).outputIndex(), 2u);
    TestSupport::saveWindowShot(host.frame, "input-series-page.png");

    // Choosing a price applies it at once; a second page on the same input
    // lists the source again and selects its output.
    host.page->choice()->SetSelection(1);
    // SetSelection alone sends no wxEVT_CHOICE, so the event is sent by hand; entry 1 is High,
    // after Open.
    wxCommandEvent changed(wxEVT_CHOICE, host.page->choice()->GetId());
    changed.SetInt(1);
    host.page->choice()->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(sma->getInputSeries(0).kind(), uint32_t(QxSeriesId::eSeriesHigh));
    sma->setInputSeries(0, QxSeriesId(macd, 1));
    PageHost again(sma.get());
    ASSERT_EQ(again.entries().size(), 8u);
    // A new page lists MACD again as a source (eight entries) and selects output 1 at entry 5 + 1
    // = 6.
    EXPECT_EQ(again.page->choice()->GetSelection(), 6);
}

TEST(InputSeriesPage, InputsWithoutAnEntryAreLeftUnchanged)
{
    IndPtr sma = makeTaIndicator("SMA");
    // Neither open interest nor a constant has an entry among the prices, so the choice has no
    // selection and TransferDataFromWindow must keep both kind and value.
    for (const QxSeriesId& id : {QxSeriesId(QxSeriesId::eSeriesOpenInterest), QxSeriesId::constant(4.0)}) {
        ASSERT_EQ(sma->setInputSeries(0, id), 0);
        PageHost host(sma.get());
        EXPECT_EQ(host.page->choice()->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(host.page->TransferDataFromWindow());
        EXPECT_EQ(sma->getInputSeries(0).kind(), id.kind());
        EXPECT_EQ(sma->getInputSeries(0).value(), id.value());
    }
}

TEST(InputSeriesPage, StopsAddingSourcesAtTheLastPositionAValueCanName)
{
    IndPtr sma = makeTaIndicator("SMA");
    IndPtr ema = makeTaIndicator("EMA");
    PageHost host(sma.get());
    for (unsigned i = 0; i < kMaxInputSources; ++i)
        ASSERT_TRUE(host.page->addIndicatorOutputs(ema.get())) << i;
    EXPECT_FALSE(host.page->addButton()->IsEnabled());
    EXPECT_FALSE(host.page->addIndicatorOutputs(ema.get()));
    // Each added EMA adds one entry to the five prices, so the count grows by exactly
    // kMaxInputSources.
    EXPECT_EQ(host.page->choice()->GetCount(), 5u + kMaxInputSources);
    // The last entry still names the last source, not the first.
    host.page->choice()->SetSelection(static_cast<int>(host.page->choice()->GetCount()) - 1);
    EXPECT_TRUE(host.page->TransferDataFromWindow());
    EXPECT_EQ(sma->getInputSeries(0).indicator(), host.page->sources().back().get());
}

// A source whose indicators would make the input tree larger than a chart
// file reads back is not taken: the user is told why and the input stays;
// one that makes it as large as that is taken.
TEST(InputSeriesPage, TakesNoSourceThatMakesTooManyIndicators)
{
    const size_t most = QxIndicatorLinks::kMaxBuiltIndicators;
    // Builds a chain of count indicators, an SMA at the bottom and each EMA reading output 0 of
    // the one before, and returns the top one.
    auto chainOf = [](size_t count) {
        IndPtr top = makeTaIndicator("SMA");
        for (size_t i = 1; i < count; ++i) {
            IndPtr next = makeTaIndicator("EMA");
            EXPECT_EQ(next->setInputSeries(0, QxSeriesId(top.get(), 0)), 0);
            top = next;
        }
        return top;
    };
    // With the page's own SMA the tree holds sourceTree + 1 indicators: most - 1 gives exactly
    // most and is taken, most gives one too many and is refused.
    for (const size_t sourceTree : {most - 1, most}) {
        SCOPED_TRACE(sourceTree);
        IndPtr sma = makeTaIndicator("SMA");
        IndPtr source = chainOf(sourceTree);
        PageHost host(sma.get());
        ASSERT_TRUE(host.page->addIndicatorOutputs(source.get()));
        TestSupport::MessageBoxes messages;
        // Entry 5 is the first after the five prices, the source's output.
        host.page->choice()->SetSelection(5);
        wxCommandEvent changed(wxEVT_CHOICE, host.page->choice()->GetId());
        changed.SetInt(5);
        host.page->choice()->GetEventHandler()->ProcessEvent(changed);
        EXPECT_TRUE(host.page->TransferDataFromWindow());
        if (sourceTree + 1 <= most) {
            EXPECT_TRUE(messages.texts().empty());
            EXPECT_EQ(sma->getInputSeries(0).indicator(), source.get());
            continue;
        }
        // The refusal is shown when the choice changes; TransferDataFromWindow does not show it
        // again.
        ASSERT_EQ(messages.texts().size(), 1u) << "told once, not again on OK";
        EXPECT_TRUE(messages.texts()[0].Contains(wxString::Format("at most %u", unsigned(most))))
            << messages.texts()[0];
        // The input stays Close and the choice goes back to showing it.
        EXPECT_EQ(sma->getInputSeries(0).kind(), uint32_t(QxSeriesId::eSeriesClose));
        EXPECT_EQ(host.page->choice()->GetStringSelection(), "Close");
    }
}
