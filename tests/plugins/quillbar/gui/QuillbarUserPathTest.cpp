// A user's road with a Quillbar folder: Change Database, "Quillbar Format",
// the folder chosen with Browse; New Chart lists the folder's securities and
// opens a chart; Database Info names the format and the folder; what would
// change the folder is off or refused.
#include "app/QxDataSelectorDlg.h"
#include "app/QxGatewayFrame.h"
#include "app/QxPluginLoader.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "core/QxCalculator.h"
#include "core/QxCategory.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/platform/QxFileDialogExt.h"
#include "core/platform/wxConfigEx.h"
#include "securities/QxDatabaseInfoDlg.h"
#include "securities/QxSymbolSelectionDlg.h"

#include "support/QbTestSupport.h"
#include "support/FramesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <ostream>


using framestest::ScopedApplication;
namespace fs = std::filesystem;

namespace {

// A folder as a data vendor writes it: EMASTER and MASTER, a year of daily
// bars for two stocks and weekly bars for an index.
std::string writeFolder()
{
    const std::string folder = TestSupport::makeTempDir("qbgui") + "/Borsa Italiana";
    fs::create_directories(folder);
    const std::vector<qbtest::Entry> entries = {
        {"ENI", "ENI SPA", 1, 'D'}, {"LUX", "LUXOTTICA GROUP", 2, 'D'}, {"FTSEMIB", "FTSE MIB INDEX", 3, 'W'}};
    qbtest::writeFile(folder + "/EMASTER", qbtest::emasterBytes(entries));
    qbtest::writeFile(folder + "/MASTER", qbtest::masterBytes(entries));
    for (unsigned file = 1; file <= 3; ++file) {
        std::vector<qbtest::Bar> bars;
        wxDateTime day(2, wxDateTime::Jan, 2013);
        // Bars are counted, not days: `i` and `day` move on every pass, skipped weekend days
        // included. So the two daily files get 250 weekday bars over about 350 calendar days, and
        // the weekly file gets 250 bars seven days apart.
        for (int i = 0; bars.size() < 250; ++i, day += wxDateSpan::Days(file == 3 ? 7 : 1)) {
            // Only the daily files skip Saturdays and Sundays; the weekly file keeps the weekday
            // of its first bar.
            if (file != 3 && (day.GetWeekDay() == wxDateTime::Sat || day.GetWeekDay() == wxDateTime::Sun))
                continue;
            // The date is packed as (year - 1900) * 10000 + month * 100 + day, with wx months
            // counted from 0, hence the + 1; the first bar gives 113 * 10000 + 1 * 100 + 2 =
            // 1130102.
            const float date = float((day.GetYear() - 1900) * 10000 + (day.GetMonth() + 1) * 100 + day.GetDay());
            // Each file sits at its own level, 15, 30 or 45, with a slow swing of plus or minus 3
            // and a drift of 0.02 per step, which keeps the three series apart.
            const float close = float(15 * file + 3 * std::sin(i / 9.0) + i * 0.02);
            const float open = close - float(0.4 * std::cos(i / 3.0));
            // High and low lie 0.3 above the larger and 0.3 below the smaller of open and close,
            // so in every bar low is under open and close and high is over them; volume swings
            // around one million.
            bars.push_back({date, open, std::max(open, close) + 0.3f, std::min(open, close) - 0.3f, close,
                            float(1e6 + 5e4 * std::sin(i / 5.0))});
        }
        // One price file per entry, F1.DAT to F3.DAT; the number matches the entry's third field,
        // which the second test relies on when it removes F2.DAT to take LUX's prices away.
        qbtest::writeFile(folder + "/F" + std::to_string(file) + ".DAT", qbtest::priceBytes(bars));
    }
    return folder;
}

// Searches direct children only and returns the first of type T, or null; the dialogs' controls
// are expected at that level.
template <class T>
T* findChild(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

// The label is compared exactly, mnemonic ampersand included, so "&Browse ..." must be spelled as
// the dialog sets it.
wxButton* buttonLabelled(wxWindow* parent, const wxString& label)
{
    for (wxWindow* child : parent->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == label)
            return b;
    return nullptr;
}

// Sends a menu command straight into the frame's handlers, as a menu pick would, and returns only
// when the handler, with any modal dialog it shows, has finished.
void command(wxWindow* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

// Gathers the open chart frames among the top-level windows, skipping any frame already being
// deleted so that one on its way out is not counted.
std::vector<QxChartFrame*> chartFrames()
{
    std::vector<QxChartFrame*> frames;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<QxChartFrame*>(w); f && !f->IsBeingDeleted())
            frames.push_back(f);
    return frames;
}

} // namespace

TEST(QuillbarUserPath, AFolderIsChosenBrowsedChartedAndKeptReadOnly)
{
    ScopedApplication scoped;
    QxPluginLoader loader;
    // Each plugin must load with result 0 before any dialog lists formats; the failing name is
    // appended to the message.
    for (const char* name : {"trddb", "quillbar"})
        ASSERT_EQ(loader.loadPlugin(TestSupport::binDir() + "/" + name + ".trdx"), 0) << name;
    const std::string folder = writeFolder();
    const wxString folderText = wxString::FromUTF8(folder.c_str());
    // The home frame is made with new and released at the end through destroyAndWait.
    auto* home = new QxGatewayFrame();

    // Change Database: the format is chosen, Browse picks the folder, OK opens it.
    // Message boxes are answered OK and their texts kept; the dialogs below
    // are shown and worked in their own loops.
    TestSupport::DialogAnswers answers;
    // Filled inside the handlers below and checked only once the command has returned.
    std::vector<wxString> formats;
    wxString browseMessage;
    // GTK's folder chooser reports nothing unless it was really used: the
    // user's choice is answered here.
    qxSetFolderChooserResponder([&](wxDirDialog& browse) {
        // The prompt is kept for the check below; the returned text is what Browse receives as the
        // chosen folder.
        browseMessage = browse.GetMessage();
        return folderText;
    });
    // The handler is registered before the command that shows the dialog and runs while the dialog
    // is up; pressing OK at its end closes it and lets the command go on.
    answers.each<QxDataSelectorDlg>([&](QxDataSelectorDlg* selector) {
        auto* format = findChild<wxChoice>(selector);
        ASSERT_TRUE(format);
        for (unsigned i = 0; i < format->GetCount(); ++i)
            formats.push_back(format->GetString(i));
        // Setting the selection in code sends no wxEVT_CHOICE, so the event is built and sent by
        // hand, with its index, for the dialog to react as to a user's pick.
        format->SetStringSelection("Quillbar Format");
        wxCommandEvent chosen(wxEVT_CHOICE, format->GetId());
        chosen.SetEventObject(format);
        chosen.SetInt(format->GetSelection());
        format->ProcessWindowEvent(chosen);
        TestSupport::pressButton(buttonLabelled(selector, "&Browse ..."));
        // Browse writes the chosen folder into the dialog's first text control.
        EXPECT_EQ(findChild<wxTextCtrl>(selector)->GetValue(), folderText);
        EXPECT_TRUE(framestest::saveWindowShot(selector, "quillbar_data_selector.png"));
        TestSupport::pressButton(selector, wxID_OK);
    });
    command(home, QxID_CHANGE_DATABASE);
    // The streamed front() is only built when the check fails, that is, when there is a message to
    // show.
    EXPECT_TRUE(answers.messages().empty()) << answers.messages().front();
    EXPECT_NE(std::find(formats.begin(), formats.end(), "Quillbar Format"), formats.end());
    EXPECT_NE(std::find(formats.begin(), formats.end(), "Trendoria History Database"), formats.end());
    EXPECT_EQ(browseMessage, "Please select folder where (E/X)MASTER file(s) are located");
    QxDatabase* db = qxCurrentDatabase();
    ASSERT_TRUE(db);
    // The database opened is the quillbar reader's, on the chosen folder, and that reader's id is
    // also written to the configuration as the default data provider.
    EXPECT_EQ(db->readerId(), QxAtom("com.Corvane.Trendoria.quillbar"));
    EXPECT_EQ(wxString::FromUTF8(db->path()), folderText);
    EXPECT_EQ(wxConfigEx::get().Read("/app/db/default_data_provider", wxString()),
              "com.Corvane.Trendoria.quillbar");

    // New Chart: the folder's category and its securities; ENI is charted.
    std::vector<wxString> categories, tickers, names;
    answers.each<QxSymbolSelectionDlg>([&](QxSymbolSelectionDlg* selection) {
        wxListView* categoryList = selection->categoryList();
        for (long r = 0; r < categoryList->GetItemCount(); ++r)
            categories.push_back(categoryList->GetItemText(r));
        // Category 0 is selected and its selection event is sent, so the security list below fills
        // with that category's securities.
        categoryList->Select(0, true);
        wxListEvent picked(wxEVT_LIST_ITEM_SELECTED, categoryList->GetId());
        picked.m_itemIndex = 0;
        picked.SetEventObject(categoryList);
        categoryList->ProcessWindowEvent(picked);
        QxSecurityListCtrl* list = selection->securityList();
        // Stays -1 unless a row with ticker ENI is found, which the ASSERT then demands.
        long eni = -1;
        for (long r = 0; r < list->GetItemCount(); ++r) {
            tickers.push_back(list->GetItemText(r, 0));
            names.push_back(list->GetItemText(r, 1));
            if (tickers.back() == "ENI")
                eni = r;
        }
        ASSERT_GE(eni, 0);
        list->Select(eni, true);
        wxButton* add = buttonLabelled(selection, "&Add security ...");
        ASSERT_TRUE(add);
        EXPECT_FALSE(add->IsEnabled()) << "nothing can be added to a folder";
        EXPECT_TRUE(framestest::saveWindowShot(selection, "quillbar_security_selection.png"));
        // The delete commands are refused: the folder stays as it is.
        const auto before = fs::last_write_time(folder + "/F1.DAT");
        // Each call asks a Yes/No question that the answers object accepts, yet neither the price
        // file's time nor the list's three rows change.
        selection->deletePriceHistoryOfSelected();
        selection->removeSelectedSecurities();
        EXPECT_EQ(fs::last_write_time(folder + "/F1.DAT"), before);
        EXPECT_EQ(list->GetItemCount(), 3);
        // A true result ends the dialog with ENI selected, and the command then opens its chart.
        EXPECT_TRUE(selection->confirmSelection());
    });
    // Run through the home frame, this command shows the selection dialog handled above.
    command(home, 5002);
    EXPECT_EQ(categories, std::vector<wxString>{"Borsa Italiana"});
    EXPECT_EQ(tickers, (std::vector<wxString>{"ENI", "LUX", "FTSEMIB"}));
    EXPECT_EQ(names, (std::vector<wxString>{"ENI SPA", "LUXOTTICA GROUP", "FTSE MIB INDEX"}));
    // Only the two Yes/No questions of the delete commands were asked.
    EXPECT_EQ(answers.messages(), (std::vector<wxString>{
                                      "Are you sure you want to delete the price history of selected securities?",
                                      "Are you sure you want to delete selected securities?"}));
    const std::vector<QxChartFrame*> frames = chartFrames();
    // Exactly one chart frame is open, the one for ENI, titled with the security's name.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->GetTitle(), "Corvane Trendoria 2014 [ENI SPA]");
    // The category is looked up under the folder's name, with no provider given.
    QxObjectSmartPtr<QxSecurity> eni(db->findCategory("Borsa Italiana", nullptr)->findSecurity("ENI"));
    ASSERT_TRUE(eni);
    EXPECT_TRUE(QxCalculator::hasCacheForSecurity(eni->id())) << "the chart holds the prices";
    {
        // A fresh calculator on the same security reads the prices; the 250 bars are the 250
        // weekday bars written to F1.DAT.
        QxObjectSmartPtr<QxCalculator> calc(new QxCalculator(eni.get(), Qx::eDaily));
        QxPriceHistory* prices = calc->prices(false);
        ASSERT_TRUE(prices);
        EXPECT_EQ(prices->numBars(), 250u);
    }
    EXPECT_TRUE(framestest::saveWindowShot(frames[0], "quillbar_chart.png"));

    // Database Info names the format and the folder.
    wxString format, location;
    answers.each<QxDatabaseInfoDlg>([&](QxDatabaseInfoDlg* info) {
        format = info->formatText();
        location = info->locationText();
        EXPECT_TRUE(framestest::saveWindowShot(info, "quillbar_database_info.png"));
        // EndModal closes the modal info dialog so that the command below can return.
        info->EndModal(wxID_OK);
    });
    // Sent to the chart frame rather than the home frame.
    command(frames[0], QxID_DATABASE_INFO);
    EXPECT_EQ(format, "Quillbar Format");
    EXPECT_EQ(location, folderText);

    // The quote editor is off in every frame while the folder is open.
    for (wxWindow* frame : {static_cast<wxWindow*>(home), static_cast<wxWindow*>(frames[0])}) {
        // An update-UI event asks the frame's handlers for the menu item's state: GetSetEnabled
        // true shows that a handler answered, and GetEnabled false that it turned the item off.
        wxUpdateUIEvent update(QxID_QUOTE_EDITOR);
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetSetEnabled());
        EXPECT_FALSE(update.GetEnabled());
    }

    // The responder captures this test's locals by reference, so it is cleared before they go out
    // of scope.
    qxSetFolderChooserResponder(nullptr);
    // The frames are destroyed and waited for before eni is released and the current database is
    // dropped, in that order.
    EXPECT_TRUE(TestSupport::destroyAndWait(frames[0]));
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
    eni = nullptr;
    QxSymbolSelectionDlg::destroy();
    scoped.app().changeDatabase(nullptr);
}

// What a user is told: a folder without index files, in words; a listed
// security whose price file is missing, by the file's name, not as a
// download that failed.
TEST(QuillbarUserPath, AFolderWithoutIndexFilesAndAMissingPriceFileAreToldInWords)
{
    ScopedApplication scoped;
    QxPluginLoader loader;
    for (const char* name : {"trddb", "quillbar"})
        ASSERT_EQ(loader.loadPlugin(TestSupport::binDir() + "/" + name + ".trdx"), 0) << name;
    const std::string folder = writeFolder();
    // F2.DAT is LUX's price file, entry 2 in the index, so LUX stays listed but has no prices.
    fs::remove(folder + "/F2.DAT");
    // A fresh temporary folder with neither EMASTER nor MASTER in it.
    const std::string empty = TestSupport::makeTempDir("qbempty");
    auto* home = new QxGatewayFrame();

    TestSupport::DialogAnswers answers;
    wxString chosen = wxString::FromUTF8(empty.c_str());
    // The lambda reads chosen by reference, so changing chosen inside the dialog handler changes
    // what the next Browse receives.
    qxSetFolderChooserResponder([&](wxDirDialog&) { return chosen; });
    answers.each<QxDataSelectorDlg>([&](QxDataSelectorDlg* selector) {
        auto* format = findChild<wxChoice>(selector);
        ASSERT_TRUE(format);
        format->SetStringSelection("Quillbar Format");
        wxCommandEvent picked(wxEVT_CHOICE, format->GetId());
        picked.SetEventObject(format);
        picked.SetInt(format->GetSelection());
        format->ProcessWindowEvent(picked);
        TestSupport::pressButton(buttonLabelled(selector, "&Browse ..."));
        TestSupport::pressButton(selector, wxID_OK); // the empty folder: told, the dialog stays
        EXPECT_TRUE(selector->IsModal());
        // The second Browse picks the written folder, and the second OK opens it.
        chosen = wxString::FromUTF8(folder.c_str());
        TestSupport::pressButton(buttonLabelled(selector, "&Browse ..."));
        TestSupport::pressButton(selector, wxID_OK);
    });
    command(home, QxID_CHANGE_DATABASE);
    // The single message is the empty folder's error; the second OK opens the folder without a
    // word.
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0], "There was an error while trying to open database:\n"
                           "The chosen location holds none of the files this data format needs.");
    QxDatabase* db = qxCurrentDatabase();
    ASSERT_TRUE(db);
    ASSERT_EQ(db->readerId(), QxAtom("com.Corvane.Trendoria.quillbar"));

    // LUX is listed by the index, but F2.DAT is not in the folder.
    answers.clear();
    QxObjectSmartPtr<QxSecurity> lux(db->findCategory("Borsa Italiana", nullptr)->findSecurity("LUX"));
    ASSERT_TRUE(lux);
    // With the price file gone, createChartView gives null and shows one message naming F2.DAT and
    // the folder's path in quotes.
    EXPECT_EQ(QxChartView::createChartView(lux.get(), Qx::eDaily, Qx::ePriceCandles, nullptr), nullptr);
    EXPECT_EQ(answers.messages(), std::vector<wxString>{"Failed to get price history.\nThe price file \"F2.DAT\" of this "
                                              "security is missing from the folder \"" +
                                              wxString::FromUTF8(folder.c_str()) + "\"."});
    // The failed attempt leaves no chart frame behind.
    EXPECT_TRUE(chartFrames().empty());

    qxSetFolderChooserResponder(nullptr);
    EXPECT_TRUE(TestSupport::destroyAndWait(home));
    lux = nullptr;
    scoped.app().changeDatabase(nullptr);
}
