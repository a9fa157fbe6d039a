// Save Chart and Open Saved Chart over the program's current history
// database: a chart with its period, hidden volume, indicator zones and
// annotations comes back as it was saved; damaged or foreign files are
// refused with their message and open nothing; a failed save keeps the file
// that was there.
#include "app/QxCommonFrame.h"
#include "app/QxGlobalVars.h"
#include "app/QxPluginLoader.h"
#include "support/FramesTestSupport.h"
#include "support/ChartFixtures.h"
#include "support/CompositeChart.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartDocument.h"
#include "chartframe/QxChartFrame.h"
#include "chartview/QxChartView.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxTextAnnot.h"
#include "chartview/QxZigZagPattern.h"
#include "configdlg/QxZiagzagConfigDlg.h"
#include "core/QxCalculator.h"
#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxDatabase.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorRegistry.h"
#include "core/QxXmlFile.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"

#include "ChartFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <wx/dir.h>

#include <memory>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TestSupport::historyReader;

wxString fileBytes(const wxString& path)
{
    wxString bytes;
    wxFFile(path, "rb").ReadAll(&bytes, wxConvISO8859_1);
    return bytes;
}

void writeBytes(const wxString& path, const wxString& bytes) { wxFFile(path, "wb").Write(bytes, wxConvISO8859_1); }

// Deflated unless stored.
void writeZip(const wxString& path, const wxString& entry, const std::string& content, bool stored = false)
{
    wxFFileOutputStream file(path, "wb");
    wxZipOutputStream zip(file);
    auto* header = new wxZipEntry(entry);
    header->SetMethod(stored ? wxZIP_METHOD_STORE : wxZIP_METHOD_DEFAULT);
    zip.PutNextEntry(header);
    zip.Write(content.data(), content.size());
    zip.Close();
}

// Answers file dialogs with a path, message boxes with OK and questions
// with the given answer, keeping what the file dialogs were asked with;
// other dialogs are cancelled without being shown.
class Answers : public TestSupport::DialogAnswers {
public:
    explicit Answers(const wxString& path, int question = wxID_OK) : DialogAnswers(question)
    {
        files([this, path](wxFileDialog& dialog) {
            dialogs.push_back(&dialog);
            proposed.push_back(dialog.GetFilename());
            folders.push_back(dialog.GetDirectory());
            styles.push_back(dialog.GetWindowStyle());
            return path;
        });
    }
    std::vector<wxFileDialog*> dialogs;
    std::vector<wxString> proposed;
    std::vector<wxString> folders;
    std::vector<long> styles;
};

// The chart drawn into a memory bitmap of a fixed size, from a copy so the
// chart on screen keeps its layout.
wxImage picture(const QxChartist& chartist)
{
    QxObjectSmartPtr<QxChartist> copy(new QxChartist(chartist));
    QxChart* chart = copy->getChart();
    chart->setChartWidth(900);
    // Where the chart was scrolled to is not part of the file.
    chart->setLastVisibleBar(QxChart::kLatestBar);
    wxBitmap bitmap(900, 900);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    chart->display(dc, copy->showLegend());
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

struct ChartFileTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        scoped = new framestest::ScopedDatabase;
        QxIndicatorRegistry::instance()->addBuiltInIndicators();
        QxDataReader* reader = historyReader();
        ASSERT_NE(reader, nullptr) << "trddb.trdx did not load";
        const std::string dir = TestSupport::makeTempDir("chartfile");
        int error = 0;
        database = reader->openDatabase(wxString::FromUTF8((dir + "/hist.trddb").c_str()), "", &error);
        ASSERT_NE(database.get(), nullptr) << "error " << error;
        QxObjectSmartPtr<QxCategory> category(database->createCategory("USA.NYSE.EQ", ""));
        ASSERT_NE(category.get(), nullptr);
        QxObjectSmartPtr<QxSecurity> security(category->addSecurity("WLK", "Walker Mills"));
        ASSERT_NE(security.get(), nullptr);
        QxObjectSmartPtr<QxPriceHistory> history(charttest::makeWalk(600));
        ASSERT_EQ(security->saveHistory(history.get()), eNoError);
        securityId = security->id();
        scoped->changeDatabase(database);
    }
    static void TearDownTestSuite()
    {
        if (scoped)
            scoped->changeDatabase(nullptr);
        database = nullptr;
        delete scoped;
        scoped = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(database.get(), nullptr);
        m_saved = QxGlobalVars::get();
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = wxSize(1000, 760);
        g.isChartFrameMaximized = false;
        g.chartFramePerspective.clear();
        framesBefore = QxChartFrame::openFrameCount();
        dir = wxString::FromUTF8(TestSupport::makeTempDir("charts"));
    }
    void TearDown() override
    {
        EXPECT_TRUE(cframetest::destroyChartFrames());
        EXPECT_EQ(QxChartFrame::openFrameCount(), framesBefore);
        QxGlobalVars& g = QxGlobalVars::get();
        g.chartFrameSize = m_saved.chartFrameSize;
        g.isChartFrameMaximized = m_saved.isChartFrameMaximized;
        g.chartFramePerspective = m_saved.chartFramePerspective;
    }

    QxChartView* openSecurity()
    {
        QxChartView* view = QxChartView::createChartView(securityId, Qx::eDaily, Qx::ePriceCandles, nullptr);
        if (view) {
            EXPECT_TRUE(TestSupport::waitShown(view->getFrame()));
        }
        return view;
    }
    static void command(QxChartFrame* frame, int id, bool checked = false) { cframetest::command(frame, id, checked); }
    // Opens path through Open Saved Chart: the messages shown and the view
    // opened (null when none).
    std::pair<std::vector<wxString>, QxChartView*> open(const wxString& path)
    {
        const std::set<QxChartFrame*> before = cframetest::liveChartFrames();
        Answers answers(path);
        QxChartFrame::openChartFile();
        QxChartView* view = nullptr;
        for (QxChartFrame* f : cframetest::liveChartFrames())
            if (!before.count(f)) {
                view = f->getChartView();
                EXPECT_TRUE(TestSupport::waitShown(f));
            }
        EXPECT_EQ(answers.dialogs.size(), 1u);
        return {answers.messages(), view};
    }
    // A saved chart of the security: daily, volume shown.
    wxString savedChart(const wxString& name)
    {
        QxChartView* view = openSecurity();
        EXPECT_NE(view, nullptr);
        Answers answers(dir + "/" + name);
        command(view->getFrame(), 5003);
        EXPECT_TRUE(answers.messages().empty());
        return dir + "/" + name;
    }

    static framestest::ScopedDatabase* scoped;
    static QxObjectSmartPtr<QxDatabase> database;
    static unsigned securityId;
    unsigned framesBefore = 0;
    wxString dir;

private:
    QxGlobalVars m_saved;
};

framestest::ScopedDatabase* ChartFileTest::scoped = nullptr;
QxObjectSmartPtr<QxDatabase> ChartFileTest::database;
unsigned ChartFileTest::securityId = 0;

using charttest::catalogueIndicator;

} // namespace

TEST_F(ChartFileTest, WeeklyChartWithZonesAndAnnotationsComesBackAsSaved)
{
    QxChartView* view = openSecurity();
    ASSERT_NE(view, nullptr);
    QxChartFrame* frame = view->getFrame();
    QxChartist* chartist = view->getChartist();
    command(frame, 1006); // weekly
    command(frame, 1004, false); // volume hidden
    for (const char* name : {"RSI", "MACD"}) {
        QxObjectSmartPtr<QxIndicator> indicator = catalogueIndicator(name);
        ASSERT_NE(indicator.get(), nullptr) << name;
        ASSERT_EQ(chartist->addIndicator(indicator.get()), eNoError) << name;
    }
    QxChart* chart = chartist->getChart();
    ASSERT_EQ(chart->numZones(), 4u);
    const QxPriceHistory* weekly = chart->getCalc()->prices(Qx::eWeekly, false);
    ASSERT_NE(weekly, nullptr);
    const double last = weekly->numBars() - 1;
    auto* line = new QxLineAnnot(QxLineAnnot::eTrendLine);
    line->setPoint(0, QxPoint{last - 60, weekly->low()[weekly->numBars() - 61]});
    line->setPoint(1, QxPoint{last - 5, weekly->high()[weekly->numBars() - 6]});
    chart->getMainZone()->addAnnot(line, Qx::eWeekly);
    auto* text = new QxTextAnnot("Breakout?");
    text->setPoint(0, QxPoint{last - 30, weekly->high()[weekly->numBars() - 31]});
    chart->getMainZone()->addAnnot(text, Qx::eWeekly);
    chart->getMainZone()->addPattern(new QxZigZagPattern({4.0, wxPen(*wxBLUE, 2, wxPENSTYLE_LONG_DASH)}));
    view->refreshChart();
    EXPECT_TRUE(framestest::saveWindowShot(frame, "chart_file_saved.png"));

    {
        // Typed without an extension: ".trdc" is added; the ticker is proposed.
        Answers answers(dir + "/weekly");
        command(frame, 5003);
        ASSERT_EQ(answers.dialogs.size(), 1u);
        EXPECT_EQ(answers.proposed[0], "WLK.trdc");
        EXPECT_TRUE(answers.styles[0] & wxFD_OVERWRITE_PROMPT);
        EXPECT_TRUE(answers.messages().empty());
    }
    const wxString path = dir + "/weekly.trdc";
    ASSERT_TRUE(wxFileExists(path));
    {
        wxFFileInputStream file(path, "rb");
        wxZipInputStream zip(file);
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->GetName(), "chart.xml");
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(zip, "UTF-8"));
        EXPECT_EQ(std::unique_ptr<wxZipEntry>(zip.GetNextEntry()), nullptr);
        const wxXmlNode* element = doc.GetRoot()->GetChildren();
        EXPECT_EQ(doc.GetRoot()->GetName(), "TrendoriaChart");
        EXPECT_EQ(element->GetAttribute("Category"), "USA.NYSE.EQ");
        EXPECT_EQ(element->GetAttribute("Symbol"), "WLK");
        EXPECT_EQ(element->GetAttribute("Periodicity"), "432000");
        EXPECT_EQ(element->GetAttribute("Volumes"), "Hidden");
        EXPECT_EQ(element->GetAttribute("Style"), "Candle");
        unsigned n = 0;
        for (const wxXmlNode* z = element->GetChildren()->GetChildren(); z; z = z->GetNext(), ++n)
            EXPECT_EQ(z->GetAttribute("Index"), wxString::Format("%u", n));
        EXPECT_EQ(n, 4u);
    }

    // A copy: the file itself is open in the chart's window, which a second
    // Open Saved Chart of it only brings to the front.
    const wxString copy = dir + "/weekly-copy.trdc";
    ASSERT_TRUE(wxCopyFile(path, copy));
    const auto [messages, reopened] = open(copy);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
    ASSERT_NE(reopened, nullptr);
    QxChartist* back = reopened->getChartist();
    QxChart* backChart = back->getChart();
    EXPECT_EQ(backChart->getCalc()->currentTimeframe(), Qx::eWeekly);
    EXPECT_FALSE(backChart->isVolZoneVisible());
    EXPECT_EQ(back->getPriceObjType(), Qx::ePriceCandles);
    ASSERT_EQ(backChart->numZones(), 4u);
    for (unsigned i = 2; i < 4; ++i) {
        ASSERT_EQ(backChart->zoneAt(i)->numIndicator(), 1u);
        EXPECT_EQ(backChart->zoneAt(i)->indicatorAt(0)->getName(), chart->zoneAt(i)->indicatorAt(0)->getName());
        EXPECT_EQ(backChart->zoneAt(i)->getTitle(), chart->zoneAt(i)->getTitle());
    }
    EXPECT_EQ(backChart->getMainZone()->getAnnots(Qx::eWeekly).size(), 2u);
    ASSERT_EQ(backChart->getMainZone()->getPatterns().size(), 1u);
    EXPECT_EQ(backChart->getMainZone()->getPatterns()[0]->getDisplayText(), "ZigZag (filter:4.00%)");
    EXPECT_DOUBLE_EQ(backChart->getZoomFactor(), chart->getZoomFactor());
    EXPECT_TRUE(framestest::saveWindowShot(reopened->getFrame(), "chart_file_reopened.png"));

    // Each zone written again gives the same XML.
    for (unsigned i = 0; i < 4; ++i) {
        wxXmlNode a(wxXML_ELEMENT_NODE, "a"), b(wxXML_ELEMENT_NODE, "b");
        chart->zoneAt(i)->toXML(&a);
        backChart->zoneAt(i)->toXML(&b);
        wxXmlDocument da, db;
        da.SetRoot(new wxXmlNode(*a.GetChildren()));
        db.SetRoot(new wxXmlNode(*b.GetChildren()));
        wxStringOutputStream sa, sb;
        da.Save(sa);
        db.Save(sb);
        EXPECT_EQ(std::string(sa.GetString().utf8_str()), std::string(sb.GetString().utf8_str())) << "zone " << i;
    }

    // Drawn the same, pixel for pixel.
    const wxImage before = picture(*chartist);
    const wxImage after = picture(*back);
    ASSERT_EQ(before.GetSize(), after.GetSize());
    before.SaveFile(wxString::FromUTF8(TestSupport::artifactPath("chart_file_before.png")), wxBITMAP_TYPE_PNG);
    after.SaveFile(wxString::FromUTF8(TestSupport::artifactPath("chart_file_after.png")), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(charttest::countOther(before, wxRect(before.GetSize()), *wxWHITE), 
              charttest::countOther(after, wxRect(after.GetSize()), *wxWHITE));
    EXPECT_EQ(0, memcmp(before.GetData(), after.GetData(), size_t(before.GetWidth()) * before.GetHeight() * 3));
}

TEST_F(ChartFileTest, DamagedAndForeignFilesOpenNothing)
{
    const wxString good = savedChart("good.trdc");
    ASSERT_TRUE(wxFileExists(good));
    const wxString bytes = fileBytes(good);
    const wxString corrupt = "Could not open because file supplied appears to be corrupt.";

    writeBytes(dir + "/other.zip", bytes);
    writeBytes(dir + "/cut.trdc", bytes.Left(bytes.length() / 2));
    writeZip(dir + "/capital.trdc", "Chart.xml", "<TrendoriaChart><CHART Category=\"USA.NYSE.EQ\" Symbol=\"WLK\"/></TrendoriaChart>");
    writeZip(dir + "/text.trdc", "chart.xml", "just some text");
    writeZip(dir + "/nocat.trdc", "chart.xml", "<TrendoriaChart><CHART Symbol=\"WLK\"/></TrendoriaChart>");
    writeZip(dir + "/cat.trdc", "chart.xml",
             "<TrendoriaChart><CHART Category=\"USA.NYSE.EQ\" Symbol=\"WLK\" DataProvider=\"Google\"/></TrendoriaChart>");
    writeZip(dir + "/sec.trdc", "chart.xml",
             "<TrendoriaChart><CHART Category=\"USA.NYSE.EQ\" Symbol=\"ZZZ\" DataProvider=\"\"/></TrendoriaChart>");
    writeBytes(dir + "/plain.trdc", "not a zip at all");
    // A document of nothing but tiny elements packed a thousand times, and
    // one larger than any chart (stored, so that it unpacks no further than
    // its own size).
    std::string bomb = "<TrendoriaChart>";
    while (bomb.size() < (2u << 20))
        bomb += "<abcdefgh/>";
    writeZip(dir + "/bomb.trdc", "chart.xml", bomb + "</TrendoriaChart>");
    writeZip(dir + "/large.trdc", "chart.xml",
             "<TrendoriaChart>" + std::string(kMaxChartDocumentBytes, ' ') + "</TrendoriaChart>", true);
    const unsigned before = QxChartFrame::openFrameCount();
    const wxString noChart = "\nIt holds no chart: there is no \"CHART\" element naming a category and a symbol.";
    const wxString noArchive = "\nIt is no chart file, or a damaged one: its archive could not be read.";

    struct Case {
        const char* file;
        wxString message;
    } cases[] = {
        {"missing.trdc", "File does not exist.\nPlease select an existing file."},
        {"other.zip", "Invalid format."},
        // Each refusal says why.
        {"capital.trdc", corrupt + "\nIt is no chart file: it has no \"chart.xml\" entry."},
        {"cut.trdc", corrupt + noArchive},
        {"plain.trdc", corrupt + noArchive},
        {"text.trdc", corrupt + "\nIt is not well-formed XML (damaged or cut short)."},
        {"nocat.trdc", corrupt + noChart},
        {"bomb.trdc", corrupt + noChart},
        {"large.trdc", corrupt + "\nIts \"chart.xml\" is larger than 64.0 MB, larger than any chart; it was not read."},
        // The category is there, but bound to no provider.
        {"cat.trdc", "Category USA.NYSE.EQ could not be found."},
        {"sec.trdc", "Security ZZZ could not be found."},
    };
    for (const Case& c : cases) {
        const auto [messages, view] = open(dir + "/" + c.file);
        EXPECT_EQ(messages, std::vector<wxString>{c.message}) << c.file;
        EXPECT_EQ(view, nullptr) << c.file;
        EXPECT_EQ(QxChartFrame::openFrameCount(), before) << c.file;
    }

    // The extension in capitals is the chart extension.
    writeBytes(dir + "/UPPER.TRDC", bytes);
    const auto [messages, view] = open(dir + "/UPPER.TRDC");
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(view, nullptr);
}

TEST_F(ChartFileTest, FailedSaveReportsAndKeepsTheOldFile)
{
    const wxString path = savedChart("kept.trdc");
    ASSERT_TRUE(cframetest::destroyChartFrames()); // the file is another chart's to write
    const wxString before = fileBytes(path);
    ASSERT_FALSE(before.empty());

    // No folder to write into: the user is told.
    QxChartView* view = openSecurity();
    ASSERT_NE(view, nullptr);
    {
        Answers answers(dir + "/no/such/folder/x.trdc");
        command(view->getFrame(), 5003);
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0], "Failed to save chart to \"" + dir + "/no/such/folder/x.trdc\": "
                                       "no file can be made in the folder \"" + dir + "/no/such/folder\" "
                                       "(No such file or directory).");
    }
    // A full disk, at the start or in the middle of the file: said so, and
    // the file that was there is kept.
    for (long long space : {0LL, 10LL, 200LL}) {
        Answers answers(path);
        qxSetWriteSpaceForTests(space);
        command(view->getFrame(), 5003);
        qxSetWriteSpaceForTests(-1);
        ASSERT_EQ(answers.messages().size(), 1u) << space;
        EXPECT_EQ(answers.messages()[0],
                  "Failed to save chart to \"" + path + "\": writing the file failed (No space left on device).")
            << space;
        EXPECT_EQ(fileBytes(path), before) << space;
    }

    // A write-protected folder, written as an ordinary user (the superuser
    // writes anywhere): refused, the old file byte for byte as it was.
    QxChartFileHeader header;
    ASSERT_TRUE(chartFileHeaderOf(*view->getChartist(), header));
    const QxXmlText doc = chartDocumentText(header, *view->getChartist()->getChart());
    const std::string home = TestSupport::homeDir();
    const std::string folder(dir.utf8_str());
    for (std::string d = folder; d.size() >= home.size(); d = d.substr(0, d.rfind('/')))
        chmod(d.c_str(), 0755);
    chmod(folder.c_str(), 0555);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        _exit(writeChartFile(doc, path) ? 11 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 written";
    EXPECT_EQ(fileBytes(path), before);
    wxArrayString left;
    wxDir::GetAllFiles(dir, &left, "*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 1u);
}

// The user's path with a chart of 10,000 trend lines: Save writes it,
// building its document once; Open Saved Chart brings it back whole, and
// opened, painted, asked by the exit question and closed unchanged it
// builds no document and asks nothing; a line more goes to its file by the
// exit question's Save, which builds the document once.
TEST_F(ChartFileTest, AChartOfTenThousandLinesIsSavedOpensAndIsSavedAgain)
{
    QxChartView* view = openSecurity();
    ASSERT_NE(view, nullptr);
    auto draw = [](QxChartView* on, unsigned i) {
        auto* line = new QxLineAnnot(QxLineAnnot::eTrendLine);
        line->setPoint(0, QxPoint{double(i % 500), 30.0 + (i * 7919 % 40000) / 1000.0});
        line->setPoint(1, QxPoint{double(i % 500 + 20 + i % 70), 30.0 + (i * 104729 % 40000) / 1000.0});
        on->getChartist()->getChart()->getMainZone()->addAnnot(line, Qx::eDaily);
    };
    for (unsigned i = 0; i < 10000; ++i)
        draw(view, i);
    view->refreshChart();
    const wxString path = dir + "/lines.trdc";
    size_t built = qxChartDocumentsBuilt();
    {
        Answers answers(path);
        command(view->getFrame(), 5003);
        EXPECT_EQ(answers.messages(), std::vector<wxString>{});
    }
    EXPECT_EQ(qxChartDocumentsBuilt(), built + 1) << "Save builds the document once";
    ASSERT_TRUE(cframetest::destroyChartFrames());

    built = qxChartDocumentsBuilt();
    {
        const auto [messages, opened] = open(path);
        EXPECT_EQ(messages, std::vector<wxString>{});
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getChartist()->getChart()->getMainZone()->getAnnots(Qx::eDaily).size(), 10000u);
        QxChartFrame* frame = opened->getFrame();
        ASSERT_TRUE(TestSupport::waitShown(frame));
        opened->refreshChart();
        TestSupport::settle();
        Answers answers(wxString(), wxID_YES);
        EXPECT_TRUE(QxCommonFrame::mayCloseAll({frame}, frame)) << "the exit question";
        EXPECT_TRUE(frame->Close());
        EXPECT_EQ(answers.messages(), std::vector<wxString>{}) << "nothing changed: nothing asked";
        TestSupport::settle();
    }
    EXPECT_EQ(qxChartDocumentsBuilt(), built) << "opened, painted and closed unchanged, nothing is built";

    const auto [messages, opened] = open(path);
    EXPECT_EQ(messages, std::vector<wxString>{});
    ASSERT_NE(opened, nullptr);
    draw(opened, 10000);
    opened->refreshChart();
    built = qxChartDocumentsBuilt();
    {
        Answers answers(wxString(), wxID_YES);
        QxCommonFrame* frame = opened->getFrame();
        EXPECT_TRUE(QxCommonFrame::mayCloseAll({frame}, frame));
        EXPECT_EQ(answers.messages(), std::vector<wxString>{"The chart has changed since it was saved to "
                                                            "\"lines.trdc\".\nSave the changes?"});
    }
    EXPECT_EQ(qxChartDocumentsBuilt(), built + 1);
    QxChartContent saved;
    wxString why;
    ASSERT_EQ(readChartFile(path, saved, kMaxChartDocumentBytes, &why), QxChartFileRead::eOk) << why;
    unsigned lines = 0;
    for (const auto& [period, annot] : saved.zones.at(0).annots)
        lines += period == Qx::eDaily && annot->getName() == "QxLineAnnot";
    EXPECT_EQ(lines, 10001u);
}

TEST_F(ChartFileTest, ADamagedPartIsLeftOutAndToldTheRestOpens)
{
    QxChartView* view = openSecurity();
    ASSERT_NE(view, nullptr);
    QxChart* chart = view->getChartist()->getChart();
    view->getChartist()->addIndicator(catalogueIndicator("SMA").get());
    auto* line = new QxLineAnnot(QxLineAnnot::eTrendLine);
    line->setPoint(0, QxPoint{500, 40});
    line->setPoint(1, QxPoint{580, 45});
    chart->getMainZone()->addAnnot(line, Qx::eDaily);
    chart->getMainZone()->addPattern(new QxZigZagPattern({3.0, wxPen(*wxBLUE, 2, wxPENSTYLE_SOLID)}));
    wxXmlDocument doc = cframetest::chartTree(*view->getChartist());
    wxXmlNode* main = doc.GetRoot()->GetChildren()->GetChildren()->GetChildren();
    ASSERT_EQ(main->GetAttribute("Index"), "0");
    for (wxXmlNode* child = main->GetChildren(); child; child = child->GetNext()) {
        if (child->GetName() == "Indicators") {
            wxStringInputStream in(R"(<RSI Index="9"><Drawables><SOLIDLINE Index="0"><Params>
                <DATA Value="0L"/><DATA Value="0L"/></Params></SOLIDLINE></Drawables></RSI>)");
            wxXmlDocument damaged(in);
            child->AddChild(new wxXmlNode(*damaged.GetRoot()));
        } else if (child->GetName() == "Annots") {
            new wxXmlNode(child, wxXML_ELEMENT_NODE, "QxCloudAnnot");
        }
    }
    wxStringOutputStream text;
    ASSERT_TRUE(doc.Save(text, 2));
    writeZip(dir + "/damaged.trdc", "chart.xml", std::string(text.GetString().utf8_str()));

    const auto [messages, back] = open(dir + "/damaged.trdc");
    EXPECT_EQ(messages, std::vector<wxString>{"Some parts of this chart file could not be read and were left out: "
                                              "1 indicator, 1 annotation.\nEverything else was opened. The file "
                                              "itself is unchanged."});
    ASSERT_NE(back, nullptr);
    QxZone* backMain = back->getChartist()->getChart()->getMainZone();
    ASSERT_EQ(backMain->numIndicator(), 2u);
    EXPECT_EQ(backMain->indicatorAt(1)->getDisplayName(), "SMA(30)");
    EXPECT_EQ(backMain->getAnnots(Qx::eDaily).size(), 1u);
    EXPECT_EQ(backMain->getPatterns().size(), 1u);
}

// A small chart file of bare averages, many more than a chart holds, as an
// attack makes it: a hundred open with their graphics filled in and the
// rest is told; shown and closed, the chart asks nothing and builds no
// document, since nobody changed it.
TEST_F(ChartFileTest, BareAveragesPastWhatAChartHoldsOpenAndCloseUnchanged)
{
    std::string chart = R"(<TrendoriaChart Version="2"><CHART Category="USA.NYSE.EQ" Symbol="WLK" DataProvider="">)"
                        R"(<Zones><Zone Index="0"><Indicators>)";
    for (unsigned i = 0; i < 65000; ++i)
        chart += "<SMA Index=\"0\"/>";
    chart += "</Indicators></Zone></Zones></CHART></TrendoriaChart>";
    writeZip(dir + "/bare.trdc", "chart.xml", chart);
    ASSERT_LT(wxFileName::GetSize(dir + "/bare.trdc").ToULong(), 4096u) << "a few kilobytes";

    const size_t built = qxChartDocumentsBuilt();
    const auto [messages, view] = open(dir + "/bare.trdc");
    EXPECT_EQ(messages, std::vector<wxString>{wxString::Format(
                            "Some parts of this chart file could not be read and were left out: %u indicators and "
                            "patterns past the %u a chart holds.\nEverything else was opened. The file itself is "
                            "unchanged.",
                            65000 - QxChart::kMaxComputed, QxChart::kMaxComputed)});
    ASSERT_NE(view, nullptr);
    QxZone* main = view->getChartist()->getChart()->getMainZone();
    ASSERT_EQ(main->numIndicator(), 1 + QxChart::kMaxComputed);
    QxChartFrame* frame = view->getFrame();
    ASSERT_TRUE(TestSupport::waitShown(frame));
    view->refreshChart();
    TestSupport::settle();
    EXPECT_FALSE(main->indicatorAt(1)->drawables(false).empty()) << "its graphics filled in";
    EXPECT_FALSE(frame->hasUnsavedChanges());
    Answers answers(wxString(), wxID_YES);
    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(answers.messages(), std::vector<wxString>{});
    EXPECT_EQ(qxChartDocumentsBuilt(), built);
}
