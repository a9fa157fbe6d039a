// Save dialogs add the filter's extension after the dialog has asked about
// the name typed: a file of the name with its extension is asked about
// before it is replaced, in the dialogs of Save Chart, Save Template and
// Export alike.
#include "core/platform/QxFileDialogExt.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>

#include <gtk/gtk.h>

#include <vector>

TEST(SaveDialog, ANameThatGetsItsExtensionIsAskedAboutBeforeReplacing)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("save-dialog"));
    for (const char* name : {"ibm.trdc", "ibm.trdt", "ibm.png"})
        wxFFile(dir + "/" + name, "w").Write("kept");
    struct Case {
        const char* wildcard;
        wxString typed;
        int answer;      // to the question, when one comes
        bool asked;
        wxString result; // empty: nothing chosen yet, the dialog comes again
    } cases[] = {
        {"Trendoria Chart (*.trdc)|*.trdc", dir + "/ibm", wxID_YES, true, dir + "/ibm.trdc"},
        {"Trendoria Chart (*.trdc)|*.trdc", dir + "/ibm", wxID_NO, true, ""},
        {"Trendoria Template (*.trdt)|*.trdt", dir + "/ibm", wxID_NO, true, ""},
        {"PNG Image (*.png)|*.png|JPG Image (*.jpg)|*.jpg", dir + "/ibm", wxID_NO, true, ""},
        // The dialog asked about a name typed whole; a new name needs no question.
        {"Trendoria Chart (*.trdc)|*.trdc", dir + "/ibm.trdc", wxID_NO, false, dir + "/ibm.trdc"},
        {"Trendoria Chart (*.trdc)|*.trdc", dir + "/new", wxID_NO, false, dir + "/new.trdc"},
    };
    for (const Case& c : cases) {
        wxFileDialog dialog(nullptr, "Save", wxEmptyString, wxEmptyString, c.wildcard,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // First the typed name; shown again after a No, the user cancels.
        std::vector<wxString> offered;
        TestSupport::MessageBoxes boxes(c.answer);
        boxes.files([&](wxFileDialog& d) {
            offered.push_back(d.GetPath());
            return offered.size() == 1 ? c.typed : wxString();
        });
        const wxString path = qxChooseFile(dialog);
        EXPECT_EQ(path, c.result) << c.typed << " " << c.wildcard;
        ASSERT_EQ(boxes.texts().size(), c.asked ? 1u : 0u) << c.typed << " " << c.wildcard;
        if (c.asked) {
            EXPECT_TRUE(boxes.texts()[0].StartsWith("A file named \"ibm.")) << boxes.texts()[0];
            // After No the dialog comes back (holding the whole name, which
            // the toolkit reports only from a dialog really shown).
            EXPECT_EQ(offered.size(), c.answer == wxID_NO ? 2u : 1u);
        }
    }
    for (const char* name : {"ibm.trdc", "ibm.trdt", "ibm.png"}) {
        wxString text;
        wxFFile(dir + "/" + name, "r").ReadAll(&text);
        EXPECT_EQ(text, "kept") << name;
    }
}

TEST(SaveDialog, ARefusedPathIsToldBeforeAnyQuestionAndTheDialogComesBack)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("save-dialog-refused"));
    for (const char* name : {"held.trdc", "ibm.trdc"})
        wxFFile(dir + "/" + name, "w").Write("kept");
    const wxString held = dir + "/held.trdc";
    struct Case {
        wxString typed;
        int answer;             // to the replace question, when one comes
        unsigned refusals;      // times the refusal was told
        bool asked;             // whether the replace question came
        wxString result;
    } cases[] = {
        // Refused, whether typed with its extension or without: told once,
        // the dialog again (where the user cancels), no question.
        {held, wxID_YES, 1, false, ""},
        {dir + "/held", wxID_YES, 1, false, ""},
        // Taken: a file there is asked about as without a refusal (the
        // answer given stands for the chooser's, after its question).
        {dir + "/ibm", wxID_YES, 0, true, dir + "/ibm.trdc"},
        {dir + "/ibm", wxID_NO, 0, true, ""},
        {dir + "/ibm.trdc", wxID_NO, 0, false, dir + "/ibm.trdc"},
        {dir + "/new", wxID_YES, 0, false, dir + "/new.trdc"},
    };
    for (const Case& c : cases) {
        wxFileDialog dialog(nullptr, "Save", wxEmptyString, wxEmptyString, "Trendoria Chart (*.trdc)|*.trdc",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        std::vector<wxString> offered;
        TestSupport::MessageBoxes boxes(c.answer);
        boxes.files([&](wxFileDialog& d) {
            offered.push_back(d.GetPath());
            return offered.size() == 1 ? c.typed : wxString();
        });
        std::vector<wxString> refused;
        const wxString path = qxChooseFile(dialog, [&](const wxString& p) {
            if (p != held)
                return false;
            refused.push_back(p);
            return true;
        });
        EXPECT_EQ(path, c.result) << c.typed;
        EXPECT_EQ(refused.size(), c.refusals) << c.typed;
        EXPECT_EQ(boxes.texts().size(), c.asked ? 1u : 0u) << c.typed;
        if (c.refusals) {
            EXPECT_EQ(offered.size(), 2u) << "the dialog comes back";
        }
        // The chooser shown for real asks nothing itself: its question would
        // come before the refusal.
        EXPECT_FALSE(gtk_file_chooser_get_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog.GetHandle())));
    }
    wxString text;
    wxFFile(dir + "/ibm.trdc", "r").ReadAll(&text);
    EXPECT_EQ(text, "kept");
}
