// The typed configuration store: values and their entry types survive a real
// file, hand-written files read as one would expect, and the machine-wide
// file is a read-only fallback.
#include "core/platform/wxConfigEx.h"
#include "core/QxXmlFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Joins a test folder and a file name into a full path; the file need not exist.
wxString fileIn(const std::string& dir, const char* name)
{
    return wxFileName(wxString::FromUTF8(dir.c_str()), name).GetFullPath();
}

// A file that cannot be opened gives an empty string, not a failure.
wxString readFile(const wxString& path)
{
    wxString text;
    wxFFile f(path, "r");
    if (f.IsOpened())
        f.ReadAll(&text);
    return text;
}

// On failure these ASSERTs end only this helper, not the calling test, which goes on and reports
// its own mismatches.
void writeFile(const wxString& path, const wxString& text)
{
    wxFFile f(path, "w");
    ASSERT_TRUE(f.IsOpened());
    ASSERT_TRUE(f.Write(text));
}

} // namespace

TEST(wxConfigEx, ValuesAndTypesSurviveTheFile)
{
    const wxString file = fileIn(TestSupport::makeTempDir("cfg"), "store.conf");
    struct TextCase {
        const char* key;
        wxString value;
    };
    // Texts that look like other types or carry marks: "42", "-7" and " 12 " could pass for
    // integers, "'quoted" and "''" begin with the mark the file uses for forced strings (see
    // "numeric='42" below), and the rest hold blanks, a tab, a newline, a dollar and non-ASCII
    // letters.
    const TextCase texts[] = {
        {"plain", "Sans Bold"},   {"numeric", "42"},        {"negative", "-7"},
        {"marked", "'quoted"},    {"twoMarks", "''"},       {"empty", ""},
        {"spaces", "  padded  "}, {"dollar", "$HOME/x"},    {"multi", "a\nb\tc"},
        {"spacedNumber", " 12 "}, {"unicode", wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e")},
    };
    {
        // The inner scope closes this store before a second one opens the same file, so what is
        // checked comes from the disk, not from memory.
        wxConfigEx config(file);
        for (const auto& t : texts)
            config.Write(t.key, t.value);
        config.Write("int", 3L);
        config.Write("minLong", std::numeric_limits<long>::min());
        config.Write("flag", true);
        config.Write("off", false);
        // Floating-point values are kept as string entries (see the type of "whole" below), yet
        // must read back exactly, 0.1 and 1e300 included.
        config.Write("whole", 3.0);
        config.Write("fraction", 0.1);
        config.Write("huge", 1e300);
        config.Write("group/sub/deep", 5L);
        ASSERT_TRUE(config.Flush());
    }
    wxConfigEx config(file);
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        wxString back;
        EXPECT_TRUE(config.Read(t.key, &back));
        EXPECT_EQ(back, t.value);
        EXPECT_EQ(config.GetEntryType(t.key), wxConfigBase::Type_String);
        long asInt = -99;
        // A failed integer read must leave its target untouched; -99 is the sentinel checked next.
        EXPECT_FALSE(config.Read(t.key, &asInt)) << "a string entry is no integer";
        EXPECT_EQ(asInt, -99);
    }
    EXPECT_EQ(config.GetEntryType("int"), wxConfigBase::Type_Integer);
    EXPECT_EQ(config.ReadLong("int", 0), 3);
    EXPECT_EQ(config.ReadLong("minLong", 0), std::numeric_limits<long>::min());
    // Booleans are kept as integer entries.
    EXPECT_EQ(config.GetEntryType("flag"), wxConfigBase::Type_Integer);
    EXPECT_TRUE(config.ReadBool("flag", false));
    EXPECT_FALSE(config.ReadBool("off", true));
    EXPECT_EQ(config.GetEntryType("whole"), wxConfigBase::Type_String);
    EXPECT_EQ(config.ReadDouble("whole", 0.0), 3.0);
    EXPECT_EQ(config.ReadDouble("fraction", 0.0), 0.1);
    EXPECT_EQ(config.ReadDouble("huge", 0.0), 1e300);
    EXPECT_EQ(config.ReadLong("group/sub/deep", 0), 5);
    // An absent key reports Type_Unknown, and a typed read falls back to its default, 17 here.
    EXPECT_EQ(config.GetEntryType("missing"), wxConfigBase::Type_Unknown);
    EXPECT_EQ(config.ReadLong("missing", 17), 17);

    // The file stays readable: integers as digits, strings as written except
    // where they would be mistaken for an integer.
    const wxString text = readFile(file);
    // The raw text: integers as bare digits, text as written, and the numeric-looking string "42"
    // given a leading quote so that a later read keeps it a string.
    EXPECT_NE(text.Find("int=3"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("plain=Sans Bold"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("numeric='42"), wxNOT_FOUND) << text;
}

TEST(wxConfigEx, HandWrittenFileReadsAsExpected)
{
    const wxString file = fileIn(TestSupport::makeTempDir("cfg"), "hand.conf");
    // Blanks around '=' are allowed ("width = 2"); a sign still makes an integer; "12px" and "1.5"
    // stay strings; "'7" is forced to a string and reads back without its mark; "[pen]" opens the
    // group that makes "pen/style".
    writeFile(file, "width = 2\nface=Sans\nsigned=-15\nplus=+4\nmixed=12px\nforced='7\n"
                    "ratio=1.5\nbool=1\n[pen]\nstyle=101\n");
    wxConfigEx config(file);
    struct Case {
        const char* key;
        wxConfigBase::EntryType type;
    } cases[] = {
        {"width", wxConfigBase::Type_Integer}, {"face", wxConfigBase::Type_String},
        {"signed", wxConfigBase::Type_Integer}, {"plus", wxConfigBase::Type_Integer},
        {"mixed", wxConfigBase::Type_String},  {"forced", wxConfigBase::Type_String},
        {"ratio", wxConfigBase::Type_String},  {"bool", wxConfigBase::Type_Integer},
        {"pen/style", wxConfigBase::Type_Integer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config.GetEntryType(c.key), c.type) << c.key;
    EXPECT_EQ(config.ReadLong("width", 0), 2);
    EXPECT_EQ(config.ReadLong("signed", 0), -15);
    EXPECT_EQ(config.ReadLong("plus", 0), 4);
    EXPECT_EQ(config.Read("forced", wxString()), "7");
    // A string entry gives no integer, so the default -1 comes back although the text begins with
    // digits.
    EXPECT_EQ(config.ReadLong("mixed", -1), -1);
    // A string entry still reads as a double.
    EXPECT_DOUBLE_EQ(config.ReadDouble("ratio", 0.0), 1.5);
    EXPECT_TRUE(config.ReadBool("bool", false));
}

TEST(wxConfigEx, MachineWideFileIsAReadOnlyFallback)
{
    const std::string dir = TestSupport::makeTempDir("cfg");
    const wxString global = fileIn(dir, "global.conf"), local = fileIn(dir, "local.conf");
    const wxString globalText = "shared=from machine\noverridden=1\n[dlg]\nwidth=640\n";
    writeFile(global, globalText);
    writeFile(local, "overridden=2\n");
    {
        // The second argument is the machine-wide file: read for keys the local file lacks, never
        // written.
        wxConfigEx config(local, global);
        EXPECT_EQ(config.Read("shared", wxString()), "from machine");
        // The local "overridden=2" wins over the machine-wide 1.
        EXPECT_EQ(config.ReadLong("overridden", 0), 2);
        EXPECT_EQ(config.ReadLong("dlg/width", 0), 640);
        config.Write("added", 9L);
        // A key that only the machine-wide file held is overwritten in the local file.
        config.Write("dlg/width", 800L);
        ASSERT_TRUE(config.Flush());
    }
    EXPECT_EQ(readFile(global), globalText) << "the machine-wide file is never written";
    const wxString localText = readFile(local);
    // Nothing is copied from the fallback into the local file; "shared" still comes from the
    // machine-wide file when read again.
    EXPECT_EQ(localText.Find("shared"), wxNOT_FOUND) << localText;
    wxConfigEx again(local, global);
    EXPECT_EQ(again.ReadLong("added", 0), 9);
    EXPECT_EQ(again.ReadLong("dlg/width", 0), 800);
    EXPECT_EQ(again.Read("shared", wxString()), "from machine");
}

TEST(wxConfigEx, PathGuardRestoresThePath)
{
    wxConfigEx config(fileIn(TestSupport::makeTempDir("cfg"), "path.conf"));
    config.SetPath("/app/db");
    {
        // The guard takes the current path when made and sets it back when it leaves scope,
        // whatever SetPath calls come between.
        QxConfigPathGuard guard(config);
        config.SetPath("/global");
        config.Write("x", 1L);
    }
    EXPECT_EQ(config.GetPath(), "/app/db");
    // A leading slash makes the key absolute, so it reads whatever the restored path is.
    EXPECT_EQ(config.ReadLong("/global/x", 0), 1);
}

TEST(wxConfigEx, ApplicationStoreIsInstalledOnce)
{
    // get() hands out one store and installs it as the wxConfigBase global; Get(false) asks
    // without creating one, so the equality shows get() installed it.
    wxConfigEx& first = wxConfigEx::get();
    EXPECT_EQ(&first, &wxConfigEx::get());
    EXPECT_EQ(wxConfigBase::Get(false), &first);
    first.Write("/probe", 1L);
    EXPECT_EQ(first.GetEntryType("/probe"), wxConfigBase::Type_Integer);
    // The store from get() is the process-wide one, so the probe key is deleted again.
    first.DeleteEntry("/probe");
}

TEST(wxConfigEx, AFolderAtTheFilesPathIsLeftAloneWithNothingBesideIt)
{
    const std::string dir = TestSupport::makeTempDir("config-folder");
    const std::string folder = dir + "/settings.ini";
    // A folder stands at the path the store writes to.
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    {
        wxConfigEx config(folder);
        config.Write("/a/b", 1L);
        // Flush cannot write where a folder stands and returns false; the next Write leaves a
        // change pending when the store is destroyed.
        EXPECT_FALSE(config.Flush());
        config.Write("/a/c", 2L);
    } // the destructor writes no more than Flush
    wxDir listing(dir);
    wxString name;
    std::vector<wxString> names;
    for (bool more = listing.GetFirst(&name); more; more = listing.GetNext(&name))
        names.push_back(name);
    // Neither Flush nor the destructor left a temporary or backup file beside the folder.
    EXPECT_EQ(names, std::vector<wxString>{"settings.ini"});
    EXPECT_TRUE(wxFileName::DirExists(folder));
}

namespace {

// Files only, hidden ones included since the settings names begin with a dot, sorted so that
// comparisons do not depend on the order the folder yields them.
std::vector<wxString> filesIn(const std::string& dir)
{
    wxDir listing(wxString::FromUTF8(dir.c_str()));
    wxString name;
    std::vector<wxString> names;
    for (bool more = listing.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A write of the settings killed before the end leaves its temporary file
// beside the file; making the store (at every start) removes that file and
// nothing else: the user's own copies of the settings stay, whatever the
// shape of their names. Writes leave nothing beside the file, also when the
// disk is full.
TEST(wxConfigEx, OnlyWhatAnInterruptedWriteLeftGoesWhenTheStoreIsMade)
{
    const std::string dir = TestSupport::makeTempDir("config-leftovers");
    const wxString file = fileIn(dir, ".Trendoria");
    const char* const settings = "[app]\nkept=1\n";
    writeFile(file, settings);
    // A user's copies of real settings, under names a temporary file of the
    // program or of the framework could have.
    const char* const copies[] = {".TrendoriaBackup", ".Trendoria202612", "..Trendoria.backup", ".Trendoria.bak",
                                  ".TrendoriaA1b2C3", "..Trendoria.q7ZkP2"};
    for (const char* name : copies)
        writeFile(fileIn(dir, name), "[global]\nshowTooltip=1\n[app]\nkept=0\n");
    // The settings file and every copy, none of them removed.
    std::vector<wxString> expected{".Trendoria"};
    expected.insert(expected.end(), std::begin(copies), std::end(copies));
    std::sort(expected.begin(), expected.end());

    // Leaves beside the settings the temporary file of a write of this path killed midway, holding
    // part of a text.
    TestSupport::killedWrite(dir + "/.Trendoria", "[app]\nkept=");
    ASSERT_EQ(filesIn(dir).size(), expected.size() + 1) << "the killed write left its temporary file";
    {
        // Making the store removes the killed write's temporary file, but none of the copies whose
        // names merely look like one.
        wxConfigEx config(file);
        EXPECT_EQ(filesIn(dir), expected);
        EXPECT_EQ(config.ReadLong("/app/kept", 0), 1);

        config.Write("/app/kept", 2L);
        // A write space of 0 makes the flush fail as on a full disk; it is set back to -1 before
        // anything else is written.
        qxSetWriteSpaceForTests(0);
        EXPECT_FALSE(config.Flush());
        qxSetWriteSpaceForTests(-1);
        // The failed flush leaves the old settings whole and nothing beside them.
        EXPECT_EQ(readFile(file), settings) << "a failed write keeps the file";
        EXPECT_EQ(filesIn(dir), expected);
    } // what Flush could not write goes when the store goes
    // The destructor wrote the still-pending kept=2 and again left nothing beside the file.
    EXPECT_EQ(filesIn(dir), expected);
    EXPECT_EQ(readFile(file), "[app]\nkept=2\n");
    for (const char* name : copies)
        EXPECT_EQ(readFile(fileIn(dir, name)), "[global]\nshowTooltip=1\n[app]\nkept=0\n") << name;
}
