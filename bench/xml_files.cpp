// Reading and writing each kind of XML file the program keeps, from 1,000
// elements to 1,000,000 (or as many as fit in the largest file that kind's
// reader accepts), beside a plain pass of the XML parser over the same
// bytes, building nothing: "x_expat" is the time of the program's reader
// (or writer) over the parser's. It stays flat as the files grow when no
// reader or writer takes time growing faster than its file; an element
// appended or an attribute added by walking a list made it grow with the
// number of elements. "attributes" is one element of 1,000 to 1,000,000
// attributes (the bound on attributes per element lifted), read and written.
// Needs a display (run under xvfb-run): the chart readers fill in defaults
// from the toolkit.
#include "core/QxIndicatorRegistry.h"
#include "bench/Baseline.h"
#include "bench/BenchOrcl.h"
#include "chart/QxChart.h"
#include "chart/QxTemplate.h"
#include "chartframe/QxChartDocument.h"
#include "core/portfolio/QxPortfolioBook.h"
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "support/FakeDataObjects.h"
#include "core/trading/QxAlertMgr.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The baseline: the parser over the bytes, with element handlers that do
// nothing.
bool expatPass(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
}

bool writeText(const wxString& path, const std::string& text)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0777, wxPATH_MKDIR_FULL);
    wxFFile file(path, "wb");
    return file.IsOpened() && file.Write(text.data(), text.size()) == text.size() && file.Close();
}

// The run's own folder, removed when it ends: the private home, and the
// files of the kinds read from elsewhere.
wxString runFolder()
{
    static const wxString folder = [] {
        std::string pattern = (wxFileName::GetTempDir() + "/trendoria-bench-xml-XXXXXX").utf8_string();
        return ::mkdtemp(pattern.data()) ? wxString::FromUTF8(pattern) : wxString();
    }();
    return folder;
}

wxString scratch(const char* name) { return runFolder() + "/" + name; }

// The securities "Yahoo!|US.BENCH.STOCK|S0" to "...|S9".
QxDatabase* database()
{
    static FakeDatabase* db = [] {
        auto* made = new FakeDatabase;
        made->addRef();
        FakeCategory* category = made->add(1, "US.BENCH.STOCK", "Yahoo!");
        for (unsigned i = 0; i < 10; ++i)
            category->add(100 + i, "S" + std::to_string(i));
        return made;
    }();
    return db;
}

std::string key(size_t i) { return "Yahoo!|US.BENCH.STOCK|S" + std::to_string(i % 10); }

// The ORCL history of the fixtures, for the charts read from files.
QxCalculator* calculator()
{
    static QxCalculator* calc = [] {
        QxObjectSmartPtr<QxPriceHistory> history(benchorcl::loadHistory());
        auto* made = new QxCalculator(history.get());
        made->addRef();
        return made;
    }();
    return calc;
}

// One kind of file: a valid one of about the given number of elements,
// its reader and its writer. prepare() puts the text where the reader
// looks; read() reads it as the program does; write() writes what the last
// read() read as the program does. cleanUp() (not timed) lets go of what a
// read made.
class Kind {
public:
    virtual ~Kind() = default;
    virtual size_t largest() const { return 1000000; }
    virtual std::string text(size_t elements) const = 0;
    virtual bool prepare(const std::string& text) = 0;
    virtual bool read() = 0;
    virtual bool write() = 0;
    virtual void cleanUp() {}
};

class AlertFile : public Kind {
public:
    std::string text(size_t elements) const override
    {
        // A setting, its security and eight alerts.
        std::string text = "<AlertSettings>\n";
        for (size_t i = 0; i < elements / 10; ++i) {
            text += "  <AlertSetting Type=\"9\" PriceOfInterest=\"" + std::to_string(i + 1) +
                    ".0000\">\n    <Security Name=\"" + key(i) +
                    "\" LastEvaluationTime=\"20240102000000000\">\n";
            for (int a = 1; a <= 8; ++a)
                text += "      <Alert TimeStamp=\"2024010" + std::to_string(a) + "000000000\" Status=\"1\"/>\n";
            text += "    </Security>\n  </AlertSetting>\n";
        }
        return text + "</AlertSettings>\n";
    }
    bool prepare(const std::string& text) override { return writeText(QxAlertMgr::filePath(), text); }
    // Without a database open every setting is kept as it was read and
    // written back so.
    bool read() override { return QxAlertMgr::get() != nullptr; }
    bool write() override { return QxAlertMgr::get()->save(); }
    void cleanUp() override { QxAlertMgr::destroy(); }
};

// The portfolio manager's book over one of its files, each kind in a folder
// of its own so that neither reads the other's file.
class BookFile : public Kind {
public:
    explicit BookFile(bool portfolios) : m_portfolios(portfolios) {}
    size_t largest() const override { return 700000; } // the reader takes 64 MB
    bool prepare(const std::string& text) override
    {
        return writeText(m_folder + (m_portfolios ? "/portfolios.xml" : "/watchlists.xml"), text);
    }
    bool read() override
    {
        m_book = std::make_unique<QxPortfolioBook>(m_folder + "/portfolios.xml", m_folder + "/watchlists.xml");
        m_book->load(database());
        return m_portfolios ? !m_book->portfolios().empty() : !m_book->watchlists().empty();
    }
    bool write() override { return m_portfolios ? m_book->savePortfolios() : m_book->saveWatchlists(); }

private:
    const bool m_portfolios;
    const wxString m_folder = scratch(m_portfolios ? "portfolio-book" : "watchlist-book");
    std::unique_ptr<QxPortfolioBook> m_book;
};

class PortfolioFile : public BookFile {
public:
    PortfolioFile() : BookFile(true) {}
    std::string text(size_t elements) const override
    {
        // A portfolio of two positions of four transactions each.
        std::string text = "<portfolios>\n";
        for (size_t i = 0; i < elements / 11; ++i) {
            text += "  <portfolio name=\"P" + std::to_string(i) + "\">\n";
            for (size_t p = 0; p < 2; ++p) {
                text += "    <position security=\"" + key(i + p) + "\">\n";
                for (int t = 1; t <= 4; ++t)
                    text += "      <transaction price=\"" + std::to_string(10 + t) + ".5000\" time=\"2024010" +
                            std::to_string(t) + "000000000\" quantity=\"" + (t == 4 ? "-3" : "1") +
                            ".0000\" load=\"0.0000\"/>\n";
                text += "    </position>\n";
            }
            text += "  </portfolio>\n";
        }
        return text + "</portfolios>\n";
    }
};

class WatchlistFile : public BookFile {
public:
    WatchlistFile() : BookFile(false) {}
    std::string text(size_t elements) const override
    {
        std::string text = "<watchlists>\n";
        for (size_t i = 0; i < elements / 11; ++i) {
            text += "  <watchlist name=\"W" + std::to_string(i) + "\">\n";
            for (size_t k = 0; k < 10; ++k)
                text += "    <watchitem security=\"" + key(k) + "\" time=\"20240102000000000\" price=\"12.5000\"/>\n";
            text += "  </watchlist>\n";
        }
        return text + "</watchlists>\n";
    }
};

// The trading-system store, with no shipped files to start from.
QxTradingSystemMgr* store()
{
    static const bool once = [] {
        QxTradingSystemMgr::setProgramFolder(scratch("no-program"));
        return true;
    }();
    (void)once;
    return QxTradingSystemMgr::getInstance(true);
}

wxString storeFolder()
{
    static const wxString folder = [] {
        const wxString path = wxFileName(store()->indexFileName()).GetPath();
        QxTradingSystemMgr::destroy();
        return path;
    }();
    return folder;
}

const char* const kSmallSystem =
    "<TradingSystem Name=\"BenchNew\" Type=\"1\" Desc=\"new\"><Signals>"
    "<Signal EvalRule=\"1\" Name=\"LongExit\"><Conditions><Condition Name=\"MovesDown\">"
    "<FirstSeries Type=\"2048\"/></Condition></Conditions></Signal>"
    "<Signal EvalRule=\"1\" Name=\"LongEntry\"><Conditions><Condition Name=\"MovesUp\">"
    "<FirstSeries Type=\"2048\"/></Condition></Conditions></Signal></Signals></TradingSystem>";

class TradingSystemIndex : public Kind {
public:
    size_t largest() const override { return 300000; } // the reader takes 16 MB
    std::string text(size_t elements) const override
    {
        std::string text = "<Systems>\n";
        for (size_t i = 0; i < elements; ++i)
            text += "  <TradingSystem Name=\"System " + std::to_string(i) + "\" Desc=\"d" + std::to_string(i) +
                    "\"/>\n";
        return text + "</Systems>\n";
    }
    bool prepare(const std::string& text) override
    {
        QxTradingSystemMgr::destroy();
        freshFolder();
        return writeText(storeFolder() + "/index.xml", text);
    }
    bool read() override { return store()->getCount() > 0; }
    // A new system and its removal: the index is written with each.
    bool write() override
    {
        wxXmlDocument doc;
        if (qxParseXml(kSmallSystem, std::strlen(kSmallSystem), doc, {1 << 20, 16}, wxString(), nullptr) !=
            QxXmlRead::eRead)
            return false;
        QxObjectSmartPtr<QxTradingSystem> system(QxTradingSystem::fromXML(doc.GetRoot()));
        const bool added = system && store()->addSystem(system) == eNoError;
        (void)store()->removeSystem(QxAtom("BenchNew"));
        return added;
    }
    void cleanUp() override { QxTradingSystemMgr::destroy(); }

private:
    static void freshFolder()
    {
        wxFileName::Rmdir(storeFolder(), wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(storeFolder() + "/definitions", 0777, wxPATH_MKDIR_FULL);
    }
};

class TradingSystemDefinition : public Kind {
public:
    size_t largest() const override { return 300000; } // the reader takes 16 MB
    std::string text(size_t elements) const override
    {
        // Two signals of conditions of three elements each.
        std::string text = "<TradingSystem Name=\"Big\" Type=\"1\" Desc=\"big\">\n  <Signals>\n";
        for (const char* signal : {"LongExit", "LongEntry"}) {
            text += std::string("    <Signal EvalRule=\"1\" Name=\"") + signal + "\">\n      <Conditions>\n";
            for (size_t i = 0; i < elements / 6; ++i)
                text += "        <Condition Name=\"Above\">\n          <FirstSeries Type=\"2048\"/>\n"
                        "          <SecondSeries Type=\"32768\" Value=\"" +
                        std::to_string(i) + ".000000\"/>\n        </Condition>\n";
            text += "      </Conditions>\n    </Signal>\n";
        }
        return text + "  </Signals>\n</TradingSystem>\n";
    }
    bool prepare(const std::string& text) override
    {
        QxTradingSystemMgr::destroy();
        wxFileName::Rmdir(storeFolder(), wxPATH_RMDIR_RECURSIVE);
        return writeText(storeFolder() + "/index.xml", "<Systems><TradingSystem Name=\"Big\" Desc=\"big\"/></Systems>") &&
               writeText(storeFolder() + "/definitions/Big.xml", text);
    }
    bool read() override { return static_cast<bool>(store()->getSystem(QxAtom("Big"))); }
    bool write() override
    {
        store()->markModified(QxAtom("Big"));
        return store()->save();
    }
    void cleanUp() override { QxTradingSystemMgr::destroy(); }
};

class IdeaFinderParams : public Kind {
public:
    size_t largest() const override { return 200000; } // the reader takes 16 MB
    std::string text(size_t elements) const override
    {
        std::string text = "<TrendoriaIdeaFinder Version=\"1\">\n  <Data System=\"RSI 30-70\" LookFor=\"10\" "
                           "From=\"20\" Till=\"5\" Periodicity=\"86400\">\n    <Symbols>\n";
        for (size_t i = 0; i < elements; ++i)
            text += "      <Symbol Category=\"US.BENCH.STOCK\" DataProvider=\"Yahoo!\" Symbol=\"S" +
                    std::to_string(i) + "\"/>\n";
        return text + "    </Symbols>\n  </Data>\n</TrendoriaIdeaFinder>\n";
    }
    bool prepare(const std::string& text) override { return writeText(scratch("ideas.xml"), text); }
    bool read() override
    {
        return loadIdeaFinderParams(scratch("ideas.xml"), kToday, m_params) == QxIdeaFinderLoad::eLoaded;
    }
    bool write() override { return saveIdeaFinderParams(scratch("ideas-saved.xml"), m_params, kToday); }

private:
    const wxDateTime kToday = wxDateTime(5, wxDateTime::Jun, 2024);
    QxIdeaFinderParams m_params;
};

// A chart of three zones, its main zone holding trend lines of four
// elements each, and an RSI with its average in the third.
std::string chartText(size_t elements)
{
    std::string text =
        "<TrendoriaChart Version=\"2\">\n  <CHART Category=\"US.BENCH.STOCK\" Symbol=\"S0\" DataProvider=\"Yahoo!\" "
        "Style=\"Candle\" Periodicity=\"86400\" Volumes=\"Shown\" ZoomFactor=\"1.000000\">\n    <Zones>\n"
        "      <Zone Title=\"S0\" Height=\"300\" Index=\"0\" Type=\"Main\">\n        <Annots Periodicity=\"86400\">\n";
    for (size_t i = 0; i < elements / 4; ++i)
        text += "          <QxLineAnnot Pen=\"Color:255;Width:1;Style:100\" Type=\"1\">\n            <CreationPoints>\n"
                "              <Point Index=\"0\" x=\"" +
                std::to_string(i % 50) + "\" y=\"51.250000\"/>\n              <Point Index=\"1\" x=\"" +
                std::to_string(i % 50 + 9) + "\" y=\"48.500000\"/>\n            </CreationPoints>\n"
                                             "          </QxLineAnnot>\n";
    return text + "        </Annots>\n      </Zone>\n      <Zone Title=\"VOLUME\" Height=\"100\" Index=\"1\" "
                  "Type=\"Volume\"/>\n      <Zone Title=\"RSI\" Height=\"100\" Index=\"2\" Type=\"Indicator\">\n"
                  "        <Indicators>\n          <RSI Index=\"0\"><InputSeries Id=\"0\"/></RSI>\n"
                  "          <SMA Index=\"1\"><InputSeries><Input Index=\"0\" IndicatorId=\"0\" "
                  "OutputIndex=\"0\"/></InputSeries></SMA>\n        </Indicators>\n      </Zone>\n    </Zones>\n"
                  "  </CHART>\n</TrendoriaChart>\n";
}

class ChartDocument : public Kind {
public:
    size_t largest() const override { return 30000; } // some 1.3 MB of chart
    std::string text(size_t elements) const override { return chartText(elements); }
    bool prepare(const std::string& text) override
    {
        m_text = text;
        return true;
    }
    bool read() override
    {
        QxChartContent content;
        return readChartDocument(m_text.data(), m_text.size(), content) == QxChartFileRead::eOk &&
               readChart(content);
    }
    bool write() override { return chartDocumentText(m_header, *m_chart).taken; }
    void cleanUp() override { m_chart = nullptr; }

protected:
    // The chart of the content read, as Open Saved Chart makes it.
    bool readChart(QxChartContent& content)
    {
        m_header = content.header;
        m_chart = new QxChart(calculator());
        readChartZones(*m_chart, content);
        return true;
    }

    std::string m_text;
    QxChartFileHeader m_header;
    QxObjectSmartPtr<QxChart> m_chart;
};

class ChartFile : public ChartDocument {
public:
    bool prepare(const std::string& text) override
    {
        // The archive Save makes of the document as the program read it.
        m_text = text;
        if (!ChartDocument::read())
            return false;
        const bool written = writeChartFile(chartDocumentText(m_header, *m_chart), scratch("chart.trdc"));
        cleanUp();
        return written;
    }
    bool read() override
    {
        QxChartContent content;
        return readChartFile(scratch("chart.trdc"), content) == QxChartFileRead::eOk && readChart(content);
    }
    bool write() override { return writeChartFile(chartDocumentText(m_header, *m_chart), scratch("chart-saved.trdc")); }
};

class Template : public Kind {
public:
    size_t largest() const override { return 300000; } // the reader takes 16 MB
    std::string text(size_t elements) const override
    {
        // An average of ten elements: its line with colour and binding,
        // and its one parameter.
        std::string text = "<TrendoriaTemplate Version=\"2\">\n";
        for (size_t i = 0; i < elements / 10; ++i)
            text += "  <SMA Index=\"" + std::to_string(i) +
                    "\">\n    <Drawables>\n      <SOLIDLINE Index=\"0\">\n        <ColorScheme "
                    "Name=\"UniColorScheme\">\n          <Colors>\n            <DATA Color=\"red\"/>\n"
                    "          </Colors>\n        </ColorScheme>\n        <Params>\n          <DATA Value=\"0L\"/>\n"
                    "        </Params>\n      </SOLIDLINE>\n    </Drawables>\n    <OptionalParameters>\n"
                    "      <OptParam Name=\"optInTimePeriod\" Value=\"" +
                    std::to_string(2 + i % 50) + "L\"/>\n    </OptionalParameters>\n  </SMA>\n";
        return text + "</TrendoriaTemplate>\n";
    }
    bool prepare(const std::string& text) override { return writeText(scratch("bench.trdt"), text); }
    bool read() override
    {
        m_template = new QxTemplate;
        return m_template->loadFromFile(wxFileName(scratch("bench.trdt"))) == eNoError;
    }
    bool write() override { return m_template->saveToFile(wxFileName(scratch("bench-saved.trdt"))) == eNoError; }
    void cleanUp() override { m_template = nullptr; }

private:
    QxObjectSmartPtr<QxTemplate> m_template;
};

// One element of that many attributes, read with the bound on attributes
// per element lifted, and written.
class Attributes : public Kind {
public:
    std::string text(size_t attributes) const override
    {
        std::string text = "<Root><Element";
        for (size_t i = 0; i < attributes; ++i)
            text += " a" + std::to_string(i) + "=\"" + std::to_string(i % 100) + "\"";
        return text + "/></Root>";
    }
    bool prepare(const std::string& text) override
    {
        m_text = text;
        m_attributes = 0;
        for (char c : text)
            m_attributes += c == '=';
        return true;
    }
    bool read() override
    {
        QxXmlLimits limits = {size_t(1) << 30, 8};
        limits.maxAttributes = m_attributes;
        return qxParseXml(m_text.data(), m_text.size(), m_doc, limits, "Root", nullptr) == QxXmlRead::eRead;
    }
    bool write() override
    {
        wxXmlDocument doc;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Root");
        doc.SetRoot(root);
        QxXmlAppender attributes(QxXmlAppender(root).addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Element")));
        for (const wxXmlAttribute* a = m_doc.GetRoot()->GetChildren()->GetAttributes(); a; a = a->GetNext())
            attributes.addAttribute(a->GetName(), a->GetValue());
        return qxXmlText(doc, 2).size() >= m_text.size();
    }

private:
    std::string m_text;
    size_t m_attributes = 0;
    wxXmlDocument m_doc;
};

// The text of each kind and size, made once.
const std::string& textOf(const char* name, const Kind& kind, size_t elements)
{
    static std::map<std::pair<std::string, size_t>, std::string> texts;
    std::string& text = texts[{name, elements}];
    if (text.empty())
        text = kind.text(elements);
    return text;
}

void run(benchmark::State& state, const char* name, Kind& kind, bool reading)
{
    const size_t elements = static_cast<size_t>(state.range(0));
    const std::string& text = textOf(name, kind, elements);
    if (!expatPass(text) || !kind.prepare(text)) {
        state.SkipWithError("the file could not be made");
        return;
    }
    Baseline expat("expat");
    if (!reading && !kind.read()) {
        state.SkipWithError("the file could not be read");
        return;
    }
    for (auto _ : state) {
        bool done = false;
        expat.baseline(state, [&] { benchmark::DoNotOptimize(expatPass(text)); });
        expat.measured([&] { done = reading ? kind.read() : kind.write(); });
        if (!done) {
            state.SkipWithError(reading ? "the file could not be read" : "the file could not be written");
            break;
        }
        if (reading) {
            state.PauseTiming();
            kind.cleanUp();
            state.ResumeTiming();
        }
    }
    if (!reading)
        kind.cleanUp();
    expat.reportTime(state);
    state.counters["file_MB"] = text.size() / 1e6;
}

struct Registered {
    const char* name;
    std::unique_ptr<Kind> kind;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A private home: the alert file and the trading-system store are
    // looked for there.
    if (runFolder().empty()) {
        std::fprintf(stderr, "no folder for the files could be made\n");
        return 1;
    }
    const wxString home = scratch("home");
    wxFileName::Mkdir(home, 0777, wxPATH_MKDIR_FULL);
    setenv("HOME", home.utf8_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").utf8_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").utf8_str(), 1);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the toolkit could not start (run under xvfb-run)\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    qxSetUserNoticeSink([](const wxString& text) { std::fprintf(stderr, "told: %s\n", text.utf8_str().data()); });
    QxIndicatorRegistry::instance()->addBuiltInIndicators();

    std::vector<Registered> kinds;
    kinds.push_back({"alert_file", std::make_unique<AlertFile>()});
    kinds.push_back({"portfolio_file", std::make_unique<PortfolioFile>()});
    kinds.push_back({"watchlist_file", std::make_unique<WatchlistFile>()});
    kinds.push_back({"trading_system_index", std::make_unique<TradingSystemIndex>()});
    kinds.push_back({"trading_system_definition", std::make_unique<TradingSystemDefinition>()});
    kinds.push_back({"idea_finder_params", std::make_unique<IdeaFinderParams>()});
    kinds.push_back({"chart_document", std::make_unique<ChartDocument>()});
    kinds.push_back({"chart_file", std::make_unique<ChartFile>()});
    kinds.push_back({"template", std::make_unique<Template>()});
    kinds.push_back({"attributes", std::make_unique<Attributes>()});
    for (const Registered& k : kinds)
        for (bool reading : {true, false}) {
            auto* b = benchmark::RegisterBenchmark(
                (std::string(reading ? "BM_Read/" : "BM_Write/") + k.name).c_str(),
                [&k, reading](benchmark::State& state) { run(state, k.name, *k.kind, reading); });
            for (size_t n : {size_t(1000), size_t(10000), size_t(100000), k.kind->largest()})
                if (n <= k.kind->largest())
                    b->Arg(static_cast<int64_t>(n));
            b->Unit(benchmark::kMillisecond);
        }
    benchmark::RunSpecifiedBenchmarks();
    kinds.clear();
    QxAlertMgr::destroy();
    QxTradingSystemMgr::destroy();
    QxIndicatorRegistry::destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(runFolder(), wxPATH_RMDIR_RECURSIVE);
    return 0;
}
