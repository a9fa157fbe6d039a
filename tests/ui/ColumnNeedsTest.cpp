// What a list's columns need, kept row by row: the widest text of a column
// or its header, narrowing again when the widest row goes or changes; and
// text widths from the widths of their characters.
#include "ui/QxColumnNeeds.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <functional>
#include <memory>

TEST(ColumnNeeds, EachColumnNeedsItsHeaderOrWidestTextAndNarrowsWhenThatGoes)
{
    QxColumnNeeds needs;
    needs.setColumns(3);
    needs.setHeader(0, 40);
    needs.setHeader(2, 30);
    EXPECT_EQ(needs.needed(), (std::vector<int>{40, 0, 30}));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> needed;
    };
    const Step steps[] = {
        {"a row wider than a header", [&] { needs.setRow(1, {60, 10, 20}); }, {60, 10, 30}},
        {"a second row, equal in column 0", [&] { needs.setRow(2, {60, 15}); }, {60, 15, 30}},
        {"one of two equal widths goes: the other stays", [&] { needs.setCell(1, 0, 5); }, {60, 15, 30}},
        {"the last of them narrows", [&] { needs.setCell(2, 0, 50); }, {50, 15, 30}},
        {"a row that goes takes its widths", [&] { needs.removeRow(2); }, {40, 10, 30}},
        {"a cell past the row's end", [&] { needs.setCell(1, 2, 90); }, {40, 10, 90}},
        {"removing an unknown row changes nothing", [&] { needs.removeRow(99); }, {40, 10, 90}},
        {"the rows go, the headers stay", [&] { needs.clearRows(); }, {40, 0, 30}},
    };
    for (const Step& step : steps) {
        const uint64_t before = needs.generation();
        const std::vector<int> was = needs.needed();
        step.change();
        EXPECT_EQ(needs.needed(), step.needed) << step.what;
        if (was != step.needed) {
            EXPECT_NE(needs.generation(), before) << step.what << ": a change of what is needed is told";
        }
    }
    EXPECT_EQ(needs.rows(), 0u);
}

// Every character measured once, and the sum: exactly what is drawn for
// numbers (the value columns), never less than what is drawn for words.
TEST(TextWidths, NumbersMeasureAsDrawnAndWordsNeverNarrower)
{
    std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "widths"));
    auto* list = new wxListCtrl(frame.get(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    frame->Show();
    ASSERT_TRUE(TestSupport::waitShown(frame.get()));
    QxTextWidths widths(list);
    for (const char* number : {"0.00", "-1234567.89", "12.3456", "-0.75%", "100.0000", "98765.4321", "7"}) {
        EXPECT_EQ(widths.of(wxString(number)), list->GetTextExtent(number).x) << number;
        EXPECT_EQ(widths.of(std::string(number)), list->GetTextExtent(number).x) << number;
    }
    for (const char* word : {"Alpha Corp", "AVAX Tower", "Yahoo! Wolf", "LTAVAW", "Überseequartier", "Fl ff fi"})
        EXPECT_GE(widths.of(wxString::FromUTF8(word)), list->GetTextExtent(wxString::FromUTF8(word)).x) << word;
    EXPECT_EQ(widths.of(std::string("Überseequartier")), widths.of(wxString::FromUTF8("Überseequartier")));
    EXPECT_EQ(widths.of(wxString()), 0);
}
