// A details table of the portfolio manager on the screen: rows made with
// their names and filled later, sorted by clicks on a header, a position
// opened and closed by a click on its triangle and by keys, the selected
// row kept through every change of the rows around it, and columns fitted
// to a new row drawn under their headers.
#include "securities/QxDetailsTree.h"
#include "securities/QxPortfolioRows.h"
#include "ui/QxCellTips.h"
#include "ui/QxColumnFit.h"

#include "support/RealInput.h"
#include "support/ToolkitDesktop.h"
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

namespace {

// Where the texts of a band of a picture begin and end: runs of dark
// pixels, a gap of 12 pixels or more parting two texts (the blanks between
// the words of one text are narrower, the margins of a cell wider).
std::vector<std::pair<int, int>> textsAcross(const wxImage& image, int top, int bottom)
{
    std::vector<std::pair<int, int>> texts;
    int lastInk = -100;
    for (int x = 0; x < image.GetWidth(); ++x) {
        bool ink = false;
        for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight()) && !ink; ++y)
            ink = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 110;
        if (!ink)
            continue;
        if (x - lastInk >= 12)
            texts.push_back({x, x});
        texts.back().second = x;
        lastInk = x;
    }
    return texts;
}

// Where the screen shows a table's column texts, in its header and in each
// of its rows: where the first column's text begins (it is aligned left)
// and where the others' end (aligned right).
std::vector<std::vector<int>> drawnColumnEdges(wxListCtrl* table, const std::string& shot)
{
    std::vector<std::vector<int>> lines;
    wxImage image;
    if (!TestSupport::saveScreenShot(shot, table->GetScreenRect()) ||
        !image.LoadFile(TestSupport::artifactPath(shot), wxBITMAP_TYPE_PNG)) {
        ADD_FAILURE() << "no picture of the table";
        return lines;
    }
    wxWindow* rows = qxListRowsWindow(table);
    const int tableTop = table->GetScreenPosition().y;
    auto edges = [&](int top, int bottom) {
        std::vector<int> line;
        for (const auto& text : textsAcross(image, top, bottom))
            line.push_back(line.empty() ? text.first : text.second);
        lines.push_back(line);
    };
    for (wxWindow* part : table->GetChildren()) {
        const int top = part->GetScreenPosition().y - tableTop;
        if (part != rows)
            edges(top + 2, top + part->GetSize().y - 2);
    }
    for (long row = 0; row < table->GetItemCount(); ++row) {
        wxRect rect;
        table->GetItemRect(row, rect);
        const int top = table->ClientToScreen(rect.GetPosition()).y - tableTop;
        edges(top + 1, top + rect.height - 1);
    }
    return lines;
}

} // namespace

// Under a window manager: a row whose name and values need wider columns
// is added, drawn, and the columns are fitted to it; the rows are drawn
// again before the list's own idle time, as the toolkit draws where a
// closed dialog stood before it idles. Header and rows then show the new
// widths alike: every text stands under its header.
TEST(DetailsTable, UnderAWindowManagerColumnsFittedToANewRowStandUnderTheirHeadersFromTheFirstPaint)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    QxPortfolioDetailsItemComparator comparator;
    std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "details", wxDefaultPosition, wxSize(700, 300)));
    auto* tree = new QxDetailsTree(frame.get(), &comparator);
    for (const char* title : {"Name", "Last", "Change", "Value"})
        tree->AppendDetailsColumn(title, 80, title == std::string("Name") ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
    const std::map<std::string, std::vector<wxString>> values = {
        {"A", {"10.0000", "-0.3700", "100.00"}}, {"B", {"44.9700", "-12345.3700", "55518479.22"}}};
    tree->setFiller([&values](QxDetailsTree& t, QxDetailsItem top) {
        for (unsigned column = 1; column <= 3; ++column)
            t.setText(top, column, values.at(t.keyOf(top))[column - 1]);
    });
    frame->Show();
    ASSERT_TRUE(TestSupport::waitUntilPlaced(frame.get()));
    QxColumnFitter fitter(nullptr);
    tree->addTop("A", "Alpha", -1);
    tree->fillAll();
    fitter.fit(tree, tree->needs().needed(), false);
    ASSERT_TRUE(TestSupport::settle());

    tree->addTop("B", "Bravo Corporation International Holdings", -1);
    tree->fillAll();
    ASSERT_TRUE(TestSupport::settle());
    ASSERT_FALSE(qxColumnsReadable(tree, tree->needs().needed())) << "the new row needs wider columns";
    fitter.fit(tree, tree->needs().needed(), true);
    qxListRowsWindow(tree)->Refresh();
    qxListRowsWindow(tree)->Update();
    ASSERT_TRUE(TestSupport::settle());

    const std::vector<std::vector<int>> lines = drawnColumnEdges(tree, "details_table_fitted.png");
    ASSERT_EQ(lines.size(), 3u) << "the header and two rows";
    ASSERT_EQ(lines[0].size(), 4u) << "the header shows four titles";
    for (size_t row = 1; row < lines.size(); ++row) {
        ASSERT_EQ(lines[row].size(), 4u) << "row " << row << " shows its four texts";
        for (size_t column = 0; column < 4; ++column)
            EXPECT_NEAR(lines[row][column], lines[0][column], 6)
                << "row " << row << ", column " << column << ": drawn " << lines[row][column] - lines[0][column]
                << " px from its header";
    }
}
