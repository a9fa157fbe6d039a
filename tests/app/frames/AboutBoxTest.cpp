// The about box and the licence texts it leads to.
#include "app/DlgThirdPartyLicense.h"
#include "app/PanelThirdPartyLicense.h"
#include "app/QxAboutBox.h"
#include "app/QxCommonFrame.h"
#include "app/QxLicenseTexts.h"

#include "support/FramesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <set>

using framestest::DialogCatcher;

// Checks the about box's fixed size, colour, borderless style and texts, then that its licence
// button opens a licence dialog listing every shipped licence.
TEST(AboutBox, ShowsTitleAndBuildDateAndOpensTheLicences)
{
    // The shipped licences, from beside the program rather than the test.
    setLicenseFolder(licenseFolder(wxString::FromUTF8(TestSupport::binDir())));
    auto* box = new QxAboutBox(nullptr);
    EXPECT_EQ(box->GetTitle(), "About Corvane Trendoria");
    EXPECT_EQ(box->GetSize(), wxSize(605, 362));
    EXPECT_EQ(box->GetBackgroundColour(), wxColour(222, 233, 244));
    EXPECT_EQ(box->GetWindowStyleFlag() & (wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU), 0);
    EXPECT_EQ(box->titleText(), "Corvane Trendoria 2014");
    box->Show(); // initialises the dialog
    // The build text is read only after Show, because it is filled in when the dialog initialises;
    // before that it would not match.
    EXPECT_EQ(box->buildText(), "Build date: 2014-11-09");
    EXPECT_TRUE(framestest::saveWindowShot(box, "about_box.png"));

    // "Third party license ..." opens the licence dialog with one page per
    // shipped licence file.
    std::set<wxString> labels;
    std::vector<size_t> lengths;
    TestSupport::DialogAnswers answers;
    // The handler runs while the licence dialog is modal: it records each page's label and text
    // length, and selects the wxWidgets page for the screenshot. It then ends the dialog so
    // pressButton can return.
    answers.when<DlgThirdPartyLicense>([&](DlgThirdPartyLicense* licences) {
        wxListbook* book = licences->listbook();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            labels.insert(book->GetPageText(i));
            auto* page = dynamic_cast<PanelThirdPartyLicense*>(book->GetPage(i));
            // A page of another type counts as length 0, so it fails the length check below.
            lengths.push_back(page ? page->text().length() : 0);
            if (book->GetPageText(i) == "wxWidgets")
                book->SetSelection(i);
        }
        EXPECT_TRUE(framestest::saveWindowShot(licences, "third_party_licences.png"));
        licences->EndModal(wxID_OK);
    });
    // The button is found by its label among the box's direct children; if no label matches, a
    // null button goes to pressButton.
    wxWindow* button = nullptr;
    for (wxWindow* child : box->GetChildren())
        if (child->GetLabel() == "Third party license ...")
            button = child;
    TestSupport::pressButton(button);

    // Zero pending means the registered answer was used, so the licence dialog really was shown
    // once.
    EXPECT_EQ(answers.pending(), 0u) << "the licence dialog was shown";
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].title, "Third party licences");
    EXPECT_EQ(labels, (std::set<wxString>{"Boost", "SQLite", "TA-Lib", "libcurl", "wxWidgets"}));
    for (size_t length : lengths)
        EXPECT_GT(length, 200u);
    EXPECT_TRUE(TestSupport::destroyAndWait(box));
    // Clears the folder set at the start so later tests do not read it.
    setLicenseFolder(wxString());
}

TEST(AboutBox, LicenceDialogHasOnePagePerTextFile)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("licence-pages"));
    // Files of 10239 and 10240 bytes sit either side of a limit: the test expects the smaller one
    // shown in full and the larger one as an empty page.
    wxFFile(dir + "/Small.txt", "w").Write(wxString('a', 10239));
    wxFFile(dir + "/Large.txt", "w").Write(wxString('b', 10240));
    // Only the two .txt files become pages, so the count below is 2.
    wxFFile(dir + "/notes.html", "w").Write("not listed");

    DlgThirdPartyLicense dialog(nullptr, dir);
    EXPECT_EQ(dialog.GetSize(), wxSize(650, 563));
    wxListbook* book = dialog.listbook();
    ASSERT_EQ(book->GetPageCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* page = dynamic_cast<PanelThirdPartyLicense*>(book->GetPage(i));
        ASSERT_NE(page, nullptr);
        if (book->GetPageText(i) == "Small")
            EXPECT_EQ(page->text().length(), 10239u);
        else
            EXPECT_TRUE(page->text().empty()) << "a file of 10240 bytes shows an empty page";
    }

    // A missing folder gives a dialog with no pages rather than a failure.
    DlgThirdPartyLicense empty(nullptr, dir + "/missing");
    EXPECT_EQ(empty.listbook()->GetPageCount(), 0u);
}

TEST(AboutBox, OpensFromTheHelpMenu)
{
    auto* frame = new QxCommonFrame(nullptr, wxID_ANY, "about");
    wxString build;
    // The catcher returns wxID_OK instead of showing the dialog, so InitDialog is called by hand
    // to fill in the build text.
    DialogCatcher catcher([&](wxDialog* dialog) {
        if (auto* box = dynamic_cast<QxAboutBox*>(dialog)) {
            box->InitDialog();
            build = box->buildText();
        }
        return static_cast<int>(wxID_OK);
    });
    // The menu command goes straight to the frame's event handling, with no menu opened.
    wxCommandEvent about(wxEVT_MENU, 5014);
    frame->ProcessWindowEvent(about);
    ASSERT_EQ(catcher.seen().size(), 1u);
    EXPECT_EQ(catcher.seen()[0].className, "QxAboutBox");
    EXPECT_EQ(build, "Build date: 2014-11-09");
    EXPECT_TRUE(TestSupport::destroyAndWait(frame));
}
