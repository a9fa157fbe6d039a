// A details table of the portfolio manager on the screen: rows made with
// their names and filled later, sorted by clicks on a header, a position
// opened and closed by a click on its triangle and by keys, and the selected
// row kept through every change of the rows around it.
#include "securities/QxDetailsTree.h"
#include "securities/QxPortfolioRows.h"

#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three columns: a name, a price, a value. Bravo holds three lots.
class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.reset(new wxFrame(nullptr, wxID_ANY, "details", wxDefaultPosition, wxSize(600, 300)));
        tree = new QxDetailsTree(frame.get(), &comparator);
        tree->AppendDetailsColumn("Name", 200, wxLIST_FORMAT_LEFT);
        tree->AppendDetailsColumn("Last", 100, wxLIST_FORMAT_RIGHT);
        tree->AppendDetailsColumn("Value", 100, wxLIST_FORMAT_RIGHT);
        tree->setFiller([this](QxDetailsTree& t, QxDetailsItem top) {
            const std::string& key = t.keyOf(top);
            ++filled[key];
            t.setText(top, 1, values.at(key).first);
            t.setText(top, 2, values.at(key).second);
            if (key != "B")
                return;
            t.setChildren(top, {{0, 300, "    lot 3"}, {1, 100, "    lot 1"}, {2, 200, "    lot 2"}});
            const char* lotValues[] = {"30.00", "5.00", "12.00"};
            for (QxDetailsItem lot = t.firstChild(top); lot.IsOk(); lot = t.nextSibling(lot))
                t.setText(lot, 2, lotValues[t.lotOf(lot)]);
        });
        tree->Bind(QX_EVT_DETAILS_SORTED, [this](wxCommandEvent&) { ++sorts; });
        tree->Bind(QX_EVT_DETAILS_SELECTION, [this](wxCommandEvent&) { ++selections; });
        frame->Show();
        ASSERT_TRUE(TestSupport::waitShown(frame.get()));
    }

    // The names of the rows as the list shows them, top to bottom.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> names;
        for (long row = 0; row < tree->GetItemCount(); ++row)
            names.push_back(tree->textUtf8(tree->itemAt(row), 0));
        return names;
    }
    void clickHeader(int column)
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, tree->GetId());
        click.m_col = column;
        click.SetEventObject(tree);
        tree->ProcessWindowEvent(click);
    }
    long selectedRow() const { return tree->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

    QxPortfolioDetailsItemComparator comparator;
    std::unique_ptr<wxFrame> frame;
    QxDetailsTree* tree = nullptr;
    std::map<std::string, std::pair<wxString, wxString>> values = {
        {"A", {"10.0000", "100.00"}}, {"B", {"20.0000", "47.00"}}, {"C", {"30.0000", "-5.00"}},
        {"D", {"40.0000", "300.00"}}, {"E", {"50.0000", "500.00"}}};
    std::map<std::string, int> filled;
    int sorts = 0;
    int selections = 0;
};

} // namespace

TEST_F(Table, RowsFillLaterSortByHeaderClicksAndKeepTheirSelection)
{
    {
        QxDetailsTree::Batch batch(*tree);
        // Column 0 compares case-sensitively: capitals come first.
        for (const auto& [key, name] : {std::pair("D", "Delta"), {"A", "alpha"}, {"B", "Bravo"}, {"C", "Charlie"}})
            tree->addTop(key, name, -1);
    }
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bravo", "Charlie", "Delta", "alpha"}));
    EXPECT_TRUE(tree->isPending(tree->findTop("B")));
    EXPECT_EQ(tree->text(tree->findTop("B"), 1), "") << "a row waits for its values";

    // At least two rows a call, until none waits; each filled once.
    EXPECT_TRUE(tree->fillSome(0, 2));
    EXPECT_EQ(filled.size(), 2u);
    tree->fillAll();
    EXPECT_FALSE(tree->hasPending());
    EXPECT_EQ(filled, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}}));
    EXPECT_EQ(tree->text(tree->findTop("D"), 2), "300.00");
    const QxDetailsItem bravo = tree->findTop("B");
    ASSERT_EQ(tree->childCount(bravo), 3u);
    EXPECT_EQ(tree->text(tree->firstChild(bravo), 0), "    lot 1") << "lots by time";

    // Bravo's first lot chosen: its position opens. Sorted by Value with a
    // click, and the other way with another; the lot stays chosen.
    const QxDetailsItem lot1 = tree->firstChild(bravo);
    tree->select(lot1);
    EXPECT_TRUE(tree->isExpanded(bravo));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bravo", "    lot 1", "    lot 2", "    lot 3", "Charlie", "Delta",
                                                  "alpha"}));
    clickHeader(2);
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Charlie", "Bravo", "    lot 1", "    lot 2", "    lot 3", "alpha",
                                                  "Delta"}));
    clickHeader(2);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Delta", "alpha", "Bravo", "    lot 3", "    lot 2", "    lot 1",
                                                  "Charlie"}));
    unsigned column = 0;
    bool ascending = true;
    tree->getSortColumn(&column, &ascending);
    EXPECT_EQ(column, 2u);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(tree->selection(), lot1);
    EXPECT_EQ(selectedRow(), tree->rowOf(lot1)) << "the list's selection follows its row";
    EXPECT_EQ(selections, 0) << "no change of the selection by the user's hand";

    // A row added now stands where no value (0) puts it; once every row
    // has one, they take their places.
    tree->addTop("E", "Echo", -1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Delta", "alpha", "Bravo", "    lot 3", "    lot 2", "    lot 1",
                                                  "Echo", "Charlie"}));
    tree->fillAll();
    EXPECT_EQ(shown().front(), "Echo");
    EXPECT_EQ(selectedRow(), tree->rowOf(lot1));

    // Closing the position gives the selection to it; removing the chosen
    // row leaves none, and says so.
    tree->collapse(bravo);
    EXPECT_EQ(tree->selection(), bravo);
    EXPECT_EQ(selectedRow(), tree->rowOf(bravo));
    tree->removeTop(bravo);
    EXPECT_FALSE(tree->selection().IsOk());
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Echo", "Delta", "alpha", "Charlie"}));
    // What the columns need follows the rows.
    EXPECT_GT(tree->needs().needed(0), tree->GetTextExtent("Charlie").x);
}

// The user's hands: a click on a position's triangle opens and closes it, a
// click on its name only chooses it, and the keys open, walk and close.
TEST_F(Table, APositionOpensByItsTriangleAndByKeys)
{
    for (const auto& [key, name] : {std::pair("A", "Alpha"), {"B", "Bravo"}, {"C", "Charlie"}})
        tree->addTop(key, name, -1);
    tree->fillAll();
    const QxDetailsItem bravo = tree->findTop("B");
    auto rectOf = [&](QxDetailsItem item) {
        wxRect rect;
        EXPECT_TRUE(tree->GetItemRect(tree->rowOf(item), rect));
        return rect;
    };
    wxRect rect = rectOf(bravo);
    ASSERT_TRUE(TestSupport::clickAt(tree, wxPoint(rect.x + 12, rect.y + rect.height / 2)));
    EXPECT_TRUE(tree->isExpanded(bravo));
    EXPECT_EQ(tree->GetItemText(tree->rowOf(bravo), 0), wxString::FromUTF8("\u25be Bravo"));
    EXPECT_EQ(tree->GetItemCount(), 6);
    ASSERT_TRUE(TestSupport::clickAt(tree, wxPoint(rect.x + 12, rect.y + rect.height / 2)));
    EXPECT_FALSE(tree->isExpanded(bravo));
    EXPECT_EQ(tree->GetItemText(tree->rowOf(bravo), 0), wxString::FromUTF8("\u25b8 Bravo"));
    const int before = selections;
    rect = rectOf(tree->findTop("C"));
    ASSERT_TRUE(TestSupport::clickAt(tree, wxPoint(rect.x + 150, rect.y + rect.height / 2)));
    EXPECT_EQ(tree->selection(), tree->findTop("C"));
    EXPECT_GT(selections, before) << "the owner hears of the user's choice";
    rect = rectOf(bravo);
    ASSERT_TRUE(TestSupport::clickAt(tree, wxPoint(rect.x + 150, rect.y + rect.height / 2)));
    EXPECT_FALSE(tree->isExpanded(bravo)) << "a click on the name only chooses the row";
    EXPECT_EQ(tree->selection(), bravo);

    ASSERT_TRUE(TestSupport::pressKeys({"Right"}));
    EXPECT_TRUE(tree->isExpanded(bravo));
    ASSERT_TRUE(TestSupport::pressKeys({"Down"}));
    EXPECT_EQ(tree->selection(), tree->firstChild(bravo));
    ASSERT_TRUE(TestSupport::pressKeys({"Left"}));
    EXPECT_EQ(tree->selection(), bravo) << "Left on a lot goes to its position";
    ASSERT_TRUE(TestSupport::pressKeys({"Left"}));
    EXPECT_FALSE(tree->isExpanded(bravo));
    ASSERT_TRUE(TestSupport::pressKeys({"KP_Add"}));
    EXPECT_TRUE(tree->isExpanded(bravo));
    TestSupport::settle();
    EXPECT_TRUE(TestSupport::saveWindowShot(frame.get(), "details_tree.png"));
    ASSERT_TRUE(TestSupport::pressKeys({"minus"}));
    EXPECT_FALSE(tree->isExpanded(bravo));
    EXPECT_EQ(tree->GetItemCount(), 3);
}
