// Templates: the indicator list, its "*.trdt" file and what a bad file or a
// failed save leaves behind.
#include "support/ChartTestSupport.h"
#include "support/ChartFixtures.h"
#include "support/CompositeChart.h"
#include "chart/QxTemplate.h"
#include "core/QxErrorCode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/xml/xml.h>

using charttest::ParamIndicator;

namespace {

// Only builds a path under the directory from TestSupport::makeTempDir; the file itself is not
// created here, so tests can also use the path to check that nothing got written.
wxFileName tempFile(const char* name)
{
    return wxFileName(wxString::FromUTF8(TestSupport::makeTempDir("template").c_str()), name);
}

// Mode "w" truncates, so writing the same path again replaces its text. The ASSERT inside this
// void helper only returns from the helper, and the test goes on.
void writeText(const wxFileName& file, const char* text)
{
    wxFFile f(file.GetFullPath(), "w");
    ASSERT_TRUE(f.IsOpened());
    f.Write(wxString::FromUTF8(text));
}

// Gives an empty string when the file cannot be opened, so a caller comparing contents sees a
// mismatch rather than an error.
wxString readText(const wxFileName& file)
{
    wxString text;
    wxFFile f(file.GetFullPath(), "r");
    if (f.IsOpened())
        f.ReadAll(&text);
    return text;
}

// Names and periods of a template's indicators, "A:5 B:9".
std::string describe(const QxTemplate& t)
{
    std::string out;
    for (unsigned i = 0; i < t.numIndics(); ++i) {
        // An entry that is not a ParamIndicator is shown as "?", so a comparison fails visibly
        // instead of dereferencing null.
        const auto* ind = dynamic_cast<const ParamIndicator*>(t.indicAt(i));
        if (!out.empty())
            out += ' ';
        out += ind ? (ind->getName().string().ToStdString() + ":" + std::to_string(ind->period())) : "?";
    }
    return out;
}

class QxTemplateTest : public ::testing::Test {
protected:
    // Both names are registered before each test so loadFromFile can build indicators from element
    // names; TPLB's prototype gets its own zone.
    void SetUp() override
    {
        ParamIndicator::registerPrototype("TPLA");
        ParamIndicator::registerPrototype("TPLB", QxIndicator::ePlaceOwnZone);
    }

    // Built indicators always sit over the price, whatever placement the prototype registered for
    // that name.
    static QxIndicator* make(const char* name, int32_t period)
    {
        return new ParamIndicator(name, QxIndicator::ePlaceOverPrice, period);
    }
};

} // namespace

TEST_F(QxTemplateTest, ListOperations)
{
    QxTemplate t;
    EXPECT_FALSE(t.isModified());
    EXPECT_EQ(t.addIndicator(nullptr, 0), eInvalidInput);
    EXPECT_EQ(t.addIndicator(make("TPLA", 1), 0), eNoError);
    EXPECT_TRUE(t.isModified());
    // Trace: [A1], then index 99 gives [A1 A2], index 0 gives [B3 A1 A2], index 2 gives [B3 A1 B4
    // A2].
    EXPECT_EQ(t.addIndicator(make("TPLA", 2), 99), eNoError); // past the end: appended
    EXPECT_EQ(t.addIndicator(make("TPLB", 3), 0), eNoError);  // before the first
    EXPECT_EQ(t.addIndicator(make("TPLB", 4), 2), eNoError);
    EXPECT_EQ(describe(t), "TPLB:3 TPLA:1 TPLB:4 TPLA:2");
    EXPECT_EQ(t.indicAt(4), nullptr);
    EXPECT_EQ(t.removeAt(4), eInvalidIndex);
    EXPECT_EQ(t.removeAt(1), eNoError);
    EXPECT_EQ(describe(t), "TPLB:3 TPLB:4 TPLA:2");

    QxTemplate::IndicatorList more{make("TPLA", 7), nullptr, make("TPLA", 8)};
    // The list is added in order up to the null: TPLA:7 stays, the null makes the call fail and
    // TPLA:8 is not added.
    EXPECT_EQ(t.addIndicators(more), eInvalidInput);
    EXPECT_EQ(describe(t), "TPLB:3 TPLB:4 TPLA:2 TPLA:7");
    EXPECT_EQ(t.addIndicators({}), eNoError);

    // A copy holds clones, an assignment shares.
    QxTemplate copy(t);
    // The copy carries over the modified flag along with clones of the indicators.
    EXPECT_TRUE(copy.isModified());
    EXPECT_EQ(describe(copy), describe(t));
    EXPECT_NE(copy.indicAt(0), t.indicAt(0));
    QxTemplate shared;
    shared = t;
    EXPECT_EQ(shared.indicAt(0), t.indicAt(0));
}

TEST_F(QxTemplateTest, FileRoundTripKeepsOrderAndParameters)
{
    const wxFileName file = tempFile("three.trdt");
    QxTemplate t;
    // Index 9 is past the end each time, so the three are appended in the order given.
    EXPECT_EQ(t.addIndicator(make("TPLA", 5), 9), eNoError);
    EXPECT_EQ(t.addIndicator(make("TPLB", 9), 9), eNoError);
    EXPECT_EQ(t.addIndicator(make("TPLA", 21), 9), eNoError);
    ASSERT_EQ(t.saveToFile(file), eNoError);
    EXPECT_FALSE(t.isModified());

    // The saved file is read back as plain XML: the root and its "Version" are fixed, and each
    // child's Index follows list order from 0.
    wxXmlDocument doc(file.GetFullPath());
    ASSERT_TRUE(doc.IsOk());
    EXPECT_EQ(doc.GetRoot()->GetName(), "TrendoriaTemplate");
    EXPECT_EQ(doc.GetRoot()->GetAttribute("Version"), "2");
    wxString order;
    for (wxXmlNode* c = doc.GetRoot()->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE)
            order += c->GetName() + "#" + c->GetAttribute("Index") + " ";
    EXPECT_EQ(order, "TPLA#0 TPLB#1 TPLA#2 ");
    EXPECT_TRUE(readText(file).Contains("\n  <TPLA")); // indented by 2

    QxTemplate back;
    // A template that already holds an indicator: loading replaces the list rather than appending
    // to it, and clears the modified flag.
    EXPECT_EQ(back.addIndicator(make("TPLB", 1), 0), eNoError);
    ASSERT_EQ(back.loadFromFile(file), eNoError);
    EXPECT_FALSE(back.isModified());
    EXPECT_EQ(describe(back), "TPLA:5 TPLB:9 TPLA:21");

    // Saving again replaces the file's contents.
    EXPECT_EQ(back.removeAt(0), eNoError);
    ASSERT_EQ(back.saveToFile(file), eNoError);
    QxTemplate again;
    ASSERT_EQ(again.loadFromFile(file), eNoError);
    EXPECT_EQ(describe(again), "TPLB:9 TPLA:21");
}

TEST_F(QxTemplateTest, EmptyTemplateWritesNothing)
{
    const wxFileName file = tempFile("empty.trdt");
    QxTemplate t;
    // Saving with no indicators fails before any file is made.
    EXPECT_EQ(t.saveToFile(file), eEmptyIndicatorList);
    EXPECT_FALSE(file.FileExists());
}

TEST_F(QxTemplateTest, BadFilesChangeNothing)
{
    QxTemplate t;
    EXPECT_EQ(t.addIndicator(make("TPLA", 3), 0), eNoError);
    EXPECT_EQ(t.addIndicator(make("TPLB", 4), 1), eNoError);
    const std::string before = describe(t);

    const wxFileName damaged = tempFile("damaged.trdt");
    writeText(damaged, "<TrendoriaTemplate Version=\"2\"><TPLA Index=\"0\"><Optional");
    const wxFileName duplicate = tempFile("duplicate.trdt");
    writeText(duplicate, "<TrendoriaTemplate Version=\"2\"><TPLA Index=\"0\"/><TPLB Index=\"0\"/></TrendoriaTemplate>");
    const wxFileName binary = tempFile("binary.trdt");
    writeText(binary, "\x01\x02garbage");

    const struct {
        wxFileName file;
        int code;
    } cases[] = {
        {tempFile("missing.trdt"), eErrorInOpeningTemplateFile},
        {damaged, eErrorInOpeningTemplateFile},
        {binary, eErrorInOpeningTemplateFile},
        {duplicate, eInconsistentData},
    };
    // After each failed load, the list and the modified flag set by the earlier adds are
    // unchanged. Two elements with Index 0 are reported as inconsistent data rather than as a file
    // that cannot be opened.
    for (const auto& c : cases) {
        EXPECT_EQ(t.loadFromFile(c.file), c.code) << c.file.GetFullName();
        EXPECT_EQ(describe(t), before) << c.file.GetFullName();
        EXPECT_TRUE(t.isModified());
    }
    // Nested 200,000 levels deep where a scan of the text sees no nesting.
    const wxFileName hidden = tempFile("hidden.trdt");
    // Each variant is written to the same path, replacing the last one. Each must be refused as
    // unopenable without touching the list.
    for (const TestSupport::HiddenDeepXml& hostile : TestSupport::hiddenDeepXml("TrendoriaTemplate")) {
        writeText(hidden, hostile.text.c_str());
        EXPECT_EQ(t.loadFromFile(hidden), eErrorInOpeningTemplateFile) << hostile.kind;
        EXPECT_EQ(describe(t), before) << hostile.kind;
    }
}

TEST_F(QxTemplateTest, OtherRootNameAndUnknownChildrenStillLoad)
{
    const wxFileName file = tempFile("other.trdt");
    // The root name and Version are not checked. The elements appear out of Index order, and one
    // has a name with no registered prototype.
    writeText(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<SomethingElse Version=\"7\">"
                    "<TPLB Index=\"1\"><OptionalParameters><OptParam Name=\"optInTimePeriod\" Value=\"6L\"/>"
                    "</OptionalParameters></TPLB>"
                    "<NOSUCHINDICATOR Index=\"2\"/>"
                    "<TPLA Index=\"0\"/>"
                    "</SomethingElse>");
    QxTemplate t;
    ASSERT_EQ(t.loadFromFile(file), eNoError);
    // Order follows Index, not position in the file, and the unknown element is skipped. TPLA has
    // no parameters and comes back with period 14; TPLB reads "6L" as period 6.
    EXPECT_EQ(describe(t), "TPLA:14 TPLB:6");
}

TEST_F(QxTemplateTest, FailedSaveKeepsWhatWasThere)
{
    QxTemplate t;
    EXPECT_EQ(t.addIndicator(make("TPLA", 3), 0), eNoError);

    // A path whose folders do not exist, so the save cannot even create its file.
    const wxFileName nowhere(wxString::FromUTF8(TestSupport::makeTempDir("template").c_str()) + "/no/such/dir",
                             "x.trdt");
    wxString why;
    EXPECT_EQ(t.saveToFile(nowhere, &why), eErrorInSavingTemplate);
    EXPECT_TRUE(t.isModified());
    // The reason text names the folder and carries the system's error message.
    EXPECT_EQ(why, "no file can be made in the folder \"" + nowhere.GetPath() + "\" (No such file or directory)");

    // A folder in the way cannot be replaced by the file; it stays as it was.
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("template").c_str());
    const wxFileName blocked(dir, "blocked.trdt");
    // A directory takes the target's name and holds a file, so a save that replaced it would lose
    // that file.
    ASSERT_TRUE(wxFileName::Mkdir(blocked.GetFullPath()));
    const wxFileName inside(blocked.GetFullPath(), "keep.txt");
    writeText(inside, "keep");
    EXPECT_EQ(t.saveToFile(blocked, &why), eErrorInSavingTemplate);
    EXPECT_EQ(why, "there is a folder of that name");
    EXPECT_TRUE(wxFileName::DirExists(blocked.GetFullPath()));
    EXPECT_EQ(readText(inside), "keep");
    // No temporary file is left beside it.
    wxArrayString left;
    // wxDIR_FILES lists only plain files directly in dir, so keep.txt inside the blocked folder is
    // not counted.
    wxDir::GetAllFiles(dir, &left, wxEmptyString, wxDIR_FILES);
    // The streamed left[0] is evaluated only when the expectation fails, that is, only when the
    // array is not empty.
    EXPECT_TRUE(left.empty()) << left[0];
}

// Saved as a template and applied to a new chart (as Save Indicators as
// Template, then a new chart with that default template): the average of the
// RSI is over the RSI again and in the RSI's zone, the averages of highs and
// lows over those fields; a template of the earlier form still loads.
TEST(QxTemplateComposites, SavedAndAppliedTheyComeBackOverTheirInputsInTheirZones)
{
    // Registers the built-in indicators, so RSI and SMA can be created when the template is
    // loaded.
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(7, charttest::makeWalk(300)));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security.get(), Qx::eDaily, nullptr));
    charttest::addComposites(*chartist);

    QxTemplate::IndicatorList shown;
    // addComposites leaves four indicators displayed. All four go into the template.
    ASSERT_EQ(chartist->getDisplayedIndicators(shown), 4u);
    QxObjectSmartPtr<QxTemplate> saved(new QxTemplate);
    ASSERT_EQ(saved->addIndicators(shown), eNoError);
    const wxFileName file = tempFile("composites.trdt");
    ASSERT_EQ(saved->saveToFile(file), eNoError);

    QxObjectSmartPtr<QxTemplate> loaded(new QxTemplate);
    ASSERT_EQ(loaded->loadFromFile(file), eNoError);
    // The chart is built with the loaded template, and its indicators must match the original
    // chart's.
    QxObjectSmartPtr<QxChartist> applied(new QxChartist(security.get(), Qx::eDaily, loaded.get()));
    charttest::expectSameIndicators(*chartist->getChart(), *applied->getChart());

    // Applied a second time to the same chart: a second RSI zone with its
    // own average.
    ASSERT_EQ(applied->addIndicsFromTemplate(loaded.get()), eNoError);
    const auto zones = charttest::zoneContents(*applied->getChart());
    // A second application adds one more zone: a fourth zone holding a new RSI with its own
    // average over it.
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(zones[3], (std::vector<std::string>{"RSI(14)", "SMA(9)[RSI(14)]"}));

    // The earlier form had no input series: everything over the close.
    wxString text = readText(file);
    ASSERT_TRUE(text.Contains("InputSeries"));
    wxXmlDocument doc(file.GetFullPath());
    for (wxXmlNode* indicator = doc.GetRoot()->GetChildren(); indicator; indicator = indicator->GetNext())
        for (wxXmlNode* child = indicator->GetChildren(); child;) {
            // The next sibling is taken before removal, because RemoveChild unlinks the child and
            // it is then deleted.
            wxXmlNode* next = child->GetNext();
            if (child->GetName() == "InputSeries") {
                indicator->RemoveChild(child);
                delete child;
            }
            child = next;
        }
    const wxFileName oldFile = tempFile("old.trdt");
    ASSERT_TRUE(doc.Save(oldFile.GetFullPath()));
    QxObjectSmartPtr<QxTemplate> old(new QxTemplate);
    ASSERT_EQ(old->loadFromFile(oldFile), eNoError);
    // Without input series all four indicators still load. The averages show no input in their
    // names, as the first and last entries show.
    ASSERT_EQ(old->numIndics(), 4u);
    EXPECT_EQ(old->indicAt(0)->getDisplayName(), "SMA(20)");
    EXPECT_EQ(old->indicAt(3)->getDisplayName(), "SMA(9)");
}
