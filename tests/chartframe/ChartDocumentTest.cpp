// The chart file's document without a window: building it from a chart,
// reading its header back (hostile values included), the zone index map and
// the zone skip rule, and the ZIP layer.
#include "support/ChartFixtures.h"
#include "support/CompositeChart.h"
#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartDocument.h"
#include "chartview/QxLineAnnot.h"
#include "chartview/QxPricePattern.h"
#include "chartview/QxTextAnnot.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorRegistry.h"
#include "core/QxValue.h"
#include "core/QxIndicatorLinks.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "support/TestSupport.h"

#include "ChartFrameTestSupport.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

wxXmlDocument parse(const char* text)
{
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8(text));
    doc.Load(in, "UTF-8");
    return doc;
}

std::vector<wxString> attributeNames(const wxXmlNode* node)
{
    std::vector<wxString> out;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        out.push_back(a->GetName());
    return out;
}

// One entry of a ZIP: deflated unless stored.
struct ZipEntry {
    wxString name;
    std::string content;
    bool stored = false;
};

// Writes a ZIP with the given entries to path.
void writeZip(const wxString& path, const std::vector<ZipEntry>& entries)
{
    wxFFileOutputStream file(path, "wb");
    wxZipOutputStream zip(file);
    for (const ZipEntry& e : entries) {
        auto* header = new wxZipEntry(e.name);
        header->SetMethod(e.stored ? wxZIP_METHOD_STORE : wxZIP_METHOD_DEFLATE);
        zip.PutNextEntry(header);
        zip.Write(e.content.data(), e.content.size());
    }
    zip.Close();
}

// A chart document of about size bytes: tiny elements as dense as the XML
// reader allows, or elements of distinct numbers, which pack as a chart does.
std::string chartText(size_t size, bool dense)
{
    std::string text = "<TrendoriaChart Version=\"2\">";
    for (unsigned i = 0; text.size() < size; ++i)
        text += dense ? std::string("<abcdefgh/>") : "<Pad a=\"" + std::to_string(i * 2654435761u) + "\"/>";
    return text + "</TrendoriaChart>";
}

// Bytes that do not repeat: a filler that packs to its own size.
std::string noise(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<char>(state);
    }
    return bytes;
}

} // namespace

TEST(ChartDocument, PriceStyleWords)
{
    struct Case {
        const char* text;
        int style;
    } cases[] = {{"Bar", 2}, {"bAR", 2}, {"Line", 1}, {"LINE", 1}, {"Candle", 3}, {"", 3}, {"Bars", 3}, {"2", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(parsePriceStyle(c.text), c.style) << c.text;
    // The switched-off price graphic (0) is written as candles.
    EXPECT_EQ(priceStyleName(0), "Candle");
    EXPECT_EQ(priceStyleName(1), "Line");
    EXPECT_EQ(priceStyleName(2), "Bar");
    EXPECT_EQ(priceStyleName(3), "Candle");
}

TEST(ChartDocument, ProposedNamesStayInTheChosenFolder)
{
    EXPECT_EQ(qxProposedFileName("IBM", "trdc"), "IBM.trdc");
    EXPECT_EQ(qxProposedFileName("BRK/A", "trdc"), "BRK_A.trdc");
    EXPECT_EQ(qxProposedFileName("a\\b", "png"), "a_b.png");
    EXPECT_EQ(qxProposedFileName("..", "png"), "chart.png");
    EXPECT_EQ(qxProposedFileName("", "trdc"), "chart.trdc");
}

namespace {

// The document of a chart as a tree of the toolkit's, built node by node
// and written as the toolkit writes one: what chart files held before they
// were written as they go, and must go on holding byte for byte.
std::string treeText(const QxChartFileHeader& header, const QxChart& chart)
{
    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "TrendoriaChart");
    root->AddAttribute("Version", "2");
    doc.SetRoot(root);
    auto* element = new wxXmlNode(root, wxXML_ELEMENT_NODE, "CHART");
    element->AddAttribute("Category", header.category);
    element->AddAttribute("Symbol", header.symbol);
    element->AddAttribute("DataProvider", header.provider);
    element->AddAttribute("Style", priceStyleName(header.style));
    element->AddAttribute("Periodicity", wxString::Format("%u", header.period));
    element->AddAttribute("Volumes", header.volumesShown ? "Shown" : "Hidden");
    element->AddAttribute("ZoomFactor", wxString::FromCDouble(header.zoomFactor, 6));
    auto* zones = new wxXmlNode(element, wxXML_ELEMENT_NODE, "Zones");
    QxIndicatorLinks links;
    for (unsigned i = 0; i < chart.numZones(); ++i)
        for (unsigned k = 0; k < chart.zoneAt(i)->numIndicator(); ++k)
            links.addMember(chart.zoneAt(i)->indicatorAt(k));
    const char* types[] = {"Main", "Volume"};
    for (unsigned i = chart.numZones(); i-- > 0;) {
        wxXmlNode* node = chart.zoneAt(i)->toXML(zones, &links);
        node->AddAttribute("Index", wxString::Format("%u", i));
        node->AddAttribute("Type", i < 2 ? types[i] : "Indicator");
    }
    wxStringOutputStream out;
    doc.Save(out, 2);
    return std::string(out.GetString().utf8_str());
}

} // namespace

TEST(ChartDocument, BuiltFromAChart)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(3, charttest::makeWalk(300), "Walker", "WLK"));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security.get(), Qx::eWeekly, nullptr));
    QxChart& chart = *chartist->getChart();
    chart.addZone()->setTitle("first");
    chart.addZone()->setTitle("second");
    // Indicators over each other's outputs, drawings of every kind and the
    // patterns: all of what a zone writes.
    charttest::addComposites(*chartist);
    cframetest::addDrawings(*chart.getMainZone(), 40, 300);
    chart.getMainZone()->addPattern(new QxDoubleTop());
    chart.getMainZone()->addPattern(new QxHeadAndShoulder());
    chart.zoneAt(2)->addAnnot(new QxTextAnnot(wxString::FromUTF8("Über & <beyond> \"quoted\"")), Qx::eWeekly);

    QxChartFileHeader header;
    ASSERT_TRUE(chartFileHeaderOf(*chartist, header));
    EXPECT_EQ(header.symbol, "WLK");
    EXPECT_EQ(header.period, 432000u);
    header.category = "USA.NYSE.EQ";
    header.provider = "Yahoo!";
    header.style = 0;
    header.volumesShown = false;
    header.zoomFactor = 1.5;
    const size_t builtBefore = qxChartDocumentsBuilt();
    const QxXmlText written = chartDocumentText(header, chart);
    EXPECT_EQ(qxChartDocumentsBuilt(), builtBefore + 1);
    ASSERT_TRUE(written.taken) << written.why;
    // Written as it goes, the file is what the tree of it wrote.
    EXPECT_TRUE(written.text == treeText(header, chart));

    const wxXmlDocument doc = parse(written.text.c_str());
    const wxXmlNode* root = doc.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "TrendoriaChart");
    EXPECT_EQ(root->GetAttribute("Version"), "2");
    const wxXmlNode* element = root->GetChildren();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetName(), "CHART");
    EXPECT_EQ(attributeNames(element), (std::vector<wxString>{"Category", "Symbol", "DataProvider", "Style",
                                                              "Periodicity", "Volumes", "ZoomFactor"}));
    EXPECT_EQ(element->GetAttribute("Style"), "Candle");
    EXPECT_EQ(element->GetAttribute("Periodicity"), "432000");
    EXPECT_EQ(element->GetAttribute("Volumes"), "Hidden");
    EXPECT_EQ(element->GetAttribute("ZoomFactor"), "1.500000");
    const wxXmlNode* zones = element->GetChildren();
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->GetName(), "Zones");
    const unsigned numZones = chart.numZones();
    unsigned i = 0;
    for (const wxXmlNode* z = zones->GetChildren(); z; z = z->GetNext(), ++i) {
        ASSERT_LT(i, numZones);
        EXPECT_EQ(z->GetName(), "Zone");
        EXPECT_EQ(z->GetAttribute("Index"), wxString::Format("%u", i));
        EXPECT_EQ(z->GetAttribute("Type"), i == 0 ? "Main" : i == 1 ? "Volume" : "Indicator");
        // Index and Type follow the zone's own attributes.
        const std::vector<wxString> names = attributeNames(z);
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "Index");
        EXPECT_EQ(names.back(), "Type");
    }
    EXPECT_EQ(i, numZones);
    EXPECT_EQ(zones->GetChildren()->GetNext()->GetNext()->GetAttribute("Title"), "first");

    // What is written is what is read.
    QxChartContent content;
    ASSERT_EQ(readChartDocument(written.text.data(), written.text.size(), content), QxChartFileRead::eOk);
    const QxChartFileHeader& back = content.header;
    EXPECT_EQ(back.category, "USA.NYSE.EQ");
    EXPECT_EQ(back.symbol, "WLK");
    EXPECT_EQ(back.provider, "Yahoo!");
    EXPECT_EQ(back.style, 3);
    EXPECT_EQ(back.period, 432000u);
    EXPECT_FALSE(back.volumesShown);
    EXPECT_DOUBLE_EQ(back.zoomFactor, 1.5);
    EXPECT_EQ(content.zones.size(), numZones);
    QxObjectSmartPtr<QxChartist> reread(new QxChartist(security.get(), Qx::eWeekly, nullptr));
    QxLeftOut leftOut;
    readChartZones(*reread->getChart(), content, &leftOut);
    EXPECT_FALSE(leftOut.any()) << leftOutText(leftOut);
    EXPECT_TRUE(chartDocumentText(header, *reread->getChart()).text == written.text);
}

TEST(ChartDocument, HeaderValuesAsRead)
{
    struct Case {
        const char* attributes;
        bool ok;
        const char* provider;
        int style;
        unsigned period;
        bool volumes;
        double zoom;
    } cases[] = {
        {R"(Category="C" Symbol="S" DataProvider="Google" Style="bar" Periodicity="2629800" Volumes="shown" ZoomFactor="2.25")",
         true, "Google", 2, 2629800, true, 2.25},
        // Missing provider, style, volumes and zoom; period not a number.
        {R"(Category="C" Symbol="S" Periodicity="weekly")", true, "Yahoo!", 3, 86400, false, 0},
        // A period that is none of the five, and zoom factors no layout can use.
        {R"(Category="C" Symbol="S" Periodicity="3600" ZoomFactor="nan")", true, "Yahoo!", 3, 86400, false, 0},
        {R"(Category="C" Symbol="S" Periodicity="-86400" ZoomFactor="inf")", true, "Yahoo!", 3, 86400, false, 0},
        {R"(Category="C" Symbol="S" Periodicity="31557600" ZoomFactor="-1")", true, "Yahoo!", 3, 31557600, false, 0},
        {R"(Category="C" Symbol="S" ZoomFactor="")", true, "Yahoo!", 3, 86400, false, 0},
        {R"(Symbol="S")", false, "", 0, 0, false, 0},
        {R"(Category="C")", false, "", 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<TrendoriaChart><Chart ") + c.attributes + "/></TrendoriaChart>";
        QxChartContent content;
        wxString why;
        ASSERT_EQ(readChartDocument(text.data(), text.size(), content, &why) == QxChartFileRead::eOk, c.ok)
            << c.attributes;
        if (!c.ok) {
            EXPECT_EQ(why, "It holds no chart: there is no \"CHART\" element naming a category and a symbol.");
            continue;
        }
        const QxChartFileHeader& header = content.header;
        EXPECT_EQ(header.provider, c.provider) << c.attributes;
        EXPECT_EQ(header.style, c.style) << c.attributes;
        EXPECT_EQ(header.period, c.period) << c.attributes;
        EXPECT_EQ(header.volumesShown, c.volumes) << c.attributes;
        EXPECT_DOUBLE_EQ(header.zoomFactor, c.zoom) << c.attributes;
    }
    // No document, no "Chart": nothing to open, and why.
    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"", "It is not well-formed XML (damaged or cut short)."},
        {"<TrendoriaChart><Other/></TrendoriaChart>",
         "It holds no chart: there is no \"CHART\" element naming a category and a symbol."},
        // The first "Chart" is the chart; one nested deeper is none.
        {"<TrendoriaChart><Other><Chart Category=\"C\" Symbol=\"S\"/></Other></TrendoriaChart>",
         "It holds no chart: there is no \"CHART\" element naming a category and a symbol."},
    };
    for (const auto& r : refused) {
        QxChartContent content;
        wxString why;
        EXPECT_EQ(readChartDocument(r.text, std::strlen(r.text), content, &why), QxChartFileRead::eCorrupt) << r.text;
        EXPECT_EQ(why, r.why) << r.text;
    }
}

TEST(ChartDocument, ZonesArePlacedByIndex)
{
    // Index 3, 0 and 2 (plus unusable ones): the main zone from 0, Index 2
    // skipped because the second entry is not 1, one zone appended from 3.
    const char* const text = R"(<TrendoriaChart><CHART Category="C" Symbol="S"><Zones>
        <Zone Index="3" Title="three"/>
        <Zone Title="no index"/>
        <Zone Index="x" Title="bad index"/>
        <Zone Index="0" Title="zero"/>
        <Other Index="2" Title="two"/>
      </Zones></CHART></TrendoriaChart>)";
    QxChartContent content;
    ASSERT_EQ(readChartDocument(text, std::strlen(text), content), QxChartFileRead::eOk);
    ASSERT_EQ(content.zones.size(), 3u);
    EXPECT_EQ(content.leftOut.zones, 2u); // no usable Index
    auto title = [&content](unsigned index) {
        for (const auto& [name, value] : content.zones.at(index).attributes)
            if (name == "Title")
                return value;
        return wxString();
    };
    EXPECT_EQ(title(0), "zero");
    EXPECT_EQ(title(2), "two");
    EXPECT_EQ(title(3), "three");

    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(4, charttest::makeWalk(50)));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security.get(), Qx::eDaily, nullptr));
    QxChart& chart = *chartist->getChart();
    chart.getVolumeZone()->setTitle("volume as made");
    QxLeftOut leftOut;
    readChartZones(chart, content, &leftOut);
    ASSERT_EQ(chart.numZones(), 3u);
    EXPECT_EQ(leftOut.zones, 3u); // the two without an Index, and Index 2
    EXPECT_EQ(chart.getMainZone()->getTitle(), "zero");
    EXPECT_EQ(chart.getVolumeZone()->getTitle(), "volume as made");
    EXPECT_EQ(chart.zoneAt(2)->getTitle(), "three");

    // A later element with the same Index replaces the earlier one.
    const char* const twice =
        R"(<TrendoriaChart><CHART Category="C" Symbol="S"><Zones><Zone Index="1" Title="a"/><Zone Index="1" Title="b"/></Zones></CHART></TrendoriaChart>)";
    ASSERT_EQ(readChartDocument(twice, std::strlen(twice), content), QxChartFileRead::eOk);
    ASSERT_EQ(content.zones.size(), 1u);
    EXPECT_EQ(title(1), "b");
    EXPECT_EQ(content.leftOut.zones, 1u);
}

namespace {

// A fresh daily chart of the same walk read from a chart document.
QxObjectSmartPtr<QxChartist> readBack(QxSecurity* security, const wxXmlDocument& doc, QxLeftOut& leftOut)
{
    wxStringOutputStream text;
    EXPECT_TRUE(doc.Save(text));
    return cframetest::readBack(security, std::string(text.GetString().utf8_str()), leftOut);
}

void removeElementsNamed(wxXmlNode* node, const wxString& name)
{
    for (wxXmlNode* child = node->GetChildren(); child;) {
        wxXmlNode* next = child->GetNext();
        if (child->GetName() == name) {
            node->RemoveChild(child);
            delete child;
        } else {
            removeElementsNamed(child, name);
        }
        child = next;
    }
}

} // namespace

TEST(ChartDocument, CompositeIndicatorsComeBackOverTheirInputsAndInTheirZones)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(5, charttest::makeWalk(300), "Walker", "WLK"));
    QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security.get(), Qx::eDaily, nullptr));
    charttest::addComposites(*chartist);
    const QxChart& chart = *chartist->getChart();
    ASSERT_EQ(charttest::zoneContents(chart)[0].back(), "BBANDS(20, 2.00, 2.00, 0)[Low]");
    ASSERT_EQ(charttest::zoneContents(chart)[2],
              (std::vector<std::string>{"RSI(14)", "SMA(9)[RSI(14)]"}));

    // An average of an average that is on no zone of the chart: its input
    // goes with it.
    QxObjectSmartPtr<QxIndicator> hidden = charttest::catalogueIndicator("EMA");
    QxObjectSmartPtr<QxIndicator> outer = charttest::catalogueIndicator("SMA");
    ASSERT_EQ(hidden->setInputSeries(0, QxSeriesId(QxSeriesId::eSeriesOpen)), 0);
    ASSERT_EQ(outer->setInputSeries(0, QxSeriesId(hidden.get(), 0)), 0);
    ASSERT_EQ(chartist->addIndicator(outer.get()), 0);
    ASSERT_EQ(charttest::zoneContents(chart)[0].back(), "SMA(30)[EMA(30)[Open]]");

    // Written to text and read again, as a file is.
    const std::string text = cframetest::chartText(*chartist);
    QxLeftOut leftOut;
    QxObjectSmartPtr<QxChartist> back = cframetest::readBack(security.get(), text, leftOut);
    EXPECT_FALSE(leftOut.any());
    charttest::expectSameIndicators(chart, *back->getChart());
    // The average is over the RSI, not over the prices: values of 0..100.
    const auto rsiAverage = charttest::outputsOf(back->getChart()->getCalc(), back->getChart()->zoneAt(2)->indicatorAt(1));
    ASSERT_FALSE(rsiAverage[0].empty());
    EXPECT_NE(rsiAverage, charttest::outputsOf(chart.getCalc(), chart.zoneAt(0)->indicatorAt(1)));

    // A file of the form before input series were stored still opens, with
    // the inputs the functions take by default and nothing left out.
    wxXmlDocument old = parse(text.c_str());
    removeElementsNamed(old.GetRoot(), "InputSeries");
    QxLeftOut oldLeftOut;
    QxObjectSmartPtr<QxChartist> older = readBack(security.get(), old, oldLeftOut);
    EXPECT_FALSE(oldLeftOut.any());
    EXPECT_EQ(charttest::zoneContents(*older->getChart()),
              (std::vector<std::vector<std::string>>{{charttest::zoneContents(chart)[0][0], "SMA(20)",
                                                      "BBANDS(20, 2.00, 2.00, 0)", "SMA(30)"},
                                                     charttest::zoneContents(chart)[1],
                                                     {"RSI(14)", "SMA(9)"}}));
}

TEST(ChartDocument, AReferenceThatCannotBeJoinedIsToldAndTheRestIsRead)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(6, charttest::makeWalk(120)));
    // Zone 2's average names indicator 7, which the file does not hold; a
    // loop of two averages; a reference to an output RSI does not have.
    const wxXmlDocument doc = parse(R"(<TrendoriaChart><CHART Category="C" Symbol="S"><Zones>
        <Zone Index="0"/><Zone Index="1"/>
        <Zone Index="2">
          <Indicators>
            <RSI Index="0"><InputSeries Id="0"/></RSI>
            <SMA Index="1"><InputSeries><Input Index="0" IndicatorId="7" OutputIndex="0"/></InputSeries></SMA>
            <SMA Index="2"><InputSeries Id="2"><Input Index="0" IndicatorId="3" OutputIndex="0"/></InputSeries></SMA>
            <EMA Index="3"><InputSeries Id="3"><Input Index="0" IndicatorId="2" OutputIndex="0"/></InputSeries></EMA>
            <WMA Index="4"><InputSeries><Input Index="0" IndicatorId="0" OutputIndex="3"/></InputSeries></WMA>
            <WMA Index="5"><InputSeries><Input Index="0" IndicatorId="0" OutputIndex="0"/></InputSeries></WMA>
          </Indicators>
        </Zone></Zones></CHART></TrendoriaChart>)");
    QxLeftOut leftOut;
    QxObjectSmartPtr<QxChartist> back = readBack(security.get(), doc, leftOut);
    EXPECT_EQ(leftOut.inputs, 3u);
    EXPECT_EQ(leftOut.indicators, 0u);
    const auto zones = charttest::zoneContents(*back->getChart());
    ASSERT_EQ(zones.size(), 3u);
    ASSERT_EQ(zones[2].size(), 6u);
    EXPECT_EQ(zones[2][1], "SMA(30)");
    EXPECT_EQ(zones[2][4], "WMA(30)");
    EXPECT_EQ(zones[2][5], "WMA(30)[RSI(14)]");
    const wxString text = leftOutText(leftOut);
    EXPECT_TRUE(text.Contains("the input series of 3 indicators")) << text;
}

namespace {

// The indicators of an indicator's input tree, itself included.
size_t inputTreeSize(const QxIndicator* indicator)
{
    size_t count = 1;
    for (unsigned i = 0; i < indicator->inputInfos().size(); ++i)
        if (const QxIndicator* input = indicator->getInputSeries(i).indicator())
            count += inputTreeSize(input);
    return count;
}

size_t countAttributes(const wxXmlNode* node, const wxString& name)
{
    size_t count = 0;
    for (; node; node = node->GetNext())
        count += node->HasAttribute(name) + countAttributes(node->GetChildren(), name);
    return count;
}

// The "Indicators" element of zone 2 of a document made below, its first
// child.
const wxXmlNode* findIndicators(const wxXmlNode* node)
{
    for (; node; node = node->GetChildren()) {
        if (node->GetName() == "Indicators")
            return node->GetChildren();
        if (node->GetName() == "Zones")
            for (const wxXmlNode* zone = node->GetChildren(); zone; zone = zone->GetNext())
                if (zone->GetAttribute("Index") == "2")
                    node = zone;
    }
    return nullptr;
}

// The elements and attributes of node and below it.
size_t countNodes(const wxXmlNode* node)
{
    size_t count = 1;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        ++count;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        count += countNodes(child);
    return count;
}

} // namespace

// Each reference is joined as a private copy of its member's input tree, so
// a file of references chained one to the next made copies growing with the
// square of its length (a chain of 1,000 took minutes to open), doubling
// with each level where an indicator takes the one before twice. What the
// dialogs let a user build (a tree of 16) is read whole, and so is twice
// that; past it references are left out and told, and so are copies of
// more indicators than the document's indicators have nodes, so that what
// the copies cost stays within a small multiple of the file's size.
// Written back, an input that is a copy of a member refers to that member.
TEST(ChartDocument, ReferencesMakeNoMoreCopiesThanAFileOfThemCouldHold)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(6, charttest::makeWalk(120)));
    auto reference = [](const char* name, int index, std::vector<int> targets) {
        std::string text = std::string("<") + name + " Index=\"" + std::to_string(index) + "\"><InputSeries Id=\"" +
                           std::to_string(index) + "\">";
        for (size_t k = 0; k < targets.size(); ++k)
            text += "<Input Index=\"" + std::to_string(k) + "\" IndicatorId=\"" + std::to_string(targets[k]) +
                    "\" OutputIndex=\"0\"/>";
        return text + "</InputSeries></" + name + ">";
    };
    auto chart = [](int count, const std::function<std::string(int)>& indicator) {
        std::string text = "<TrendoriaChart><CHART Category=\"C\" Symbol=\"S\"><Zones><Zone Index=\"0\"/>"
                           "<Zone Index=\"1\"/><Zone Index=\"2\"><Indicators>";
        for (int i = 0; i < count; ++i)
            text += indicator(i);
        return text + "</Indicators></Zone></Zones></CHART></TrendoriaChart>";
    };
    const struct {
        const char* name;
        std::string text;
        bool whole;           // every reference joined
        size_t writtenAsLinks; // references to members in the document written back
        size_t lastTree;       // indicators in the last one's input tree
        unsigned pastLimit = 0; // past the indicators a chart holds
    } cases[] = {
        {"a composite ten deep",
         chart(10, [&](int i) { return reference("SMA", i, i ? std::vector<int>{i - 1} : std::vector<int>{}); }),
         true, 9, 10},
        {"a chain as long as a reader takes",
         chart(QxIndicatorLinks::kMaxJoinedIndicators,
               [&](int i) { return reference("SMA", i, i ? std::vector<int>{i - 1} : std::vector<int>{}); }),
         true, QxIndicatorLinks::kMaxJoinedIndicators - 1, QxIndicatorLinks::kMaxJoinedIndicators},
        {"many over one",
         chart(QxChart::kMaxComputed, [&](int i) { return reference("SMA", i, i ? std::vector<int>{0} : std::vector<int>{}); }),
         true, QxChart::kMaxComputed - 1, 2},
        {"a chain as long as a chart holds",
         chart(QxChart::kMaxComputed,
               [&](int i) { return reference("SMA", i, i ? std::vector<int>{i - 1} : std::vector<int>{}); }),
         false, 0, 0},
        {"a chain of 2,000 down the list",
         chart(2000, [&](int i) { return reference("SMA", i, i < 1999 ? std::vector<int>{i + 1} : std::vector<int>{}); }),
         false, 0, 0, 2000 - QxChart::kMaxComputed},
        {"each of 40 over the one before, twice",
         chart(40, [&](int i) { return reference("MAVP", i, i ? std::vector<int>{i - 1, i - 1} : std::vector<int>{}); }),
         false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QxLeftOut leftOut;
        QxObjectSmartPtr<QxChartist> back = readBack(security.get(), parse(c.text.c_str()), leftOut);
        const QxZone* zone = back->getChart()->zoneAt(2);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(leftOut.indicators, 0u);
        EXPECT_EQ(leftOut.pastLimit, c.pastLimit);
        if (c.pastLimit) {
            EXPECT_TRUE(leftOutText(leftOut).Contains(wxString::Format(
                "%u indicators and patterns past the %u a chart holds", c.pastLimit, QxChart::kMaxComputed)))
                << leftOutText(leftOut);
        }
        EXPECT_EQ(leftOut.inputs == 0, c.whole) << leftOut.inputs;
        size_t copies = 0;
        for (unsigned i = 0; i < zone->numIndicator(); ++i) {
            const size_t tree = inputTreeSize(zone->indicatorAt(i));
            EXPECT_LE(tree, QxIndicatorLinks::kMaxJoinedIndicators) << "indicator " << i;
            copies += tree - 1;
        }
        // No more copies than the indicators' elements have elements and
        // attributes, and the square of the tree bound.
        size_t nodes = 0;
        const wxXmlDocument doc = parse(c.text.c_str());
        for (const wxXmlNode* member = findIndicators(doc.GetRoot()); member; member = member->GetNext())
            nodes += countNodes(member);
        EXPECT_LE(copies, nodes + QxIndicatorLinks::kMaxJoinedIndicators * QxIndicatorLinks::kMaxJoinedIndicators);
        if (!c.whole)
            continue;
        EXPECT_EQ(inputTreeSize(zone->indicatorAt(zone->numIndicator() - 1)), c.lastTree);
        const wxXmlDocument written = cframetest::chartTree(*back);
        EXPECT_EQ(countAttributes(written.GetRoot(), "IndicatorId"), c.writtenAsLinks);
    }
}

namespace {

// The text of a document as the chart file writer checks it.
QxXmlText textOf(const wxXmlDocument& doc, size_t limit = kMaxChartDocumentBytes)
{
    return qxXmlTextFor(doc, 2, {limit, kMaxChartDocumentDepth});
}

const char* const kEmptyChart = R"(<TrendoriaChart Version="2"><CHART Category="C" Symbol="S"/></TrendoriaChart>)";

} // namespace

TEST(ChartFileZip, WrittenAndReadBack)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("zip"));
    wxXmlDocument doc = parse(R"(<TrendoriaChart Version="2"><CHART Category="C" Symbol="Ä"/></TrendoriaChart>)");
    // Enough content that cutting the archive in half cuts the entry.
    QxXmlAppender pads(doc.GetRoot());
    for (unsigned i = 0; i < 2000; ++i)
        pads.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Pad"))
            ->AddAttribute("a", wxString::Format("%u", i * 2654435761u));
    const wxString path = dir + "/a.trdc";
    ASSERT_TRUE(writeChartFile(textOf(doc), path));

    // The archive holds "chart.xml" only.
    {
        wxFFileInputStream file(path, "rb");
        wxZipInputStream zip(file);
        std::vector<wxString> names;
        for (wxZipEntry* e = zip.GetNextEntry(); e; e = zip.GetNextEntry()) {
            names.push_back(e->GetName());
            delete e;
        }
        EXPECT_EQ(names, std::vector<wxString>{"chart.xml"});
    }
    QxChartContent back;
    ASSERT_EQ(readChartFile(path, back), QxChartFileRead::eOk);
    EXPECT_EQ(back.header.symbol, wxString::FromUTF8("Ä"));

    // Entries before "chart.xml" are skipped; the name's case counts. Each
    // refusal says why.
    writeZip(dir + "/later.trdc", {{"readme.txt", "x"}, {"chart.xml", kEmptyChart}});
    EXPECT_EQ(readChartFile(dir + "/later.trdc", back), QxChartFileRead::eOk);
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    writeZip(dir + "/capital.trdc", {{"Chart.xml", kEmptyChart}});
    writeZip(dir + "/text.trdc", {{"chart.xml", "this is not xml"}});
    writeZip(dir + "/none.trdc", {{"chart.xml", "<TrendoriaChart/>"}});
    writeZip(dir + "/deep.trdc", {{"chart.xml", deep}});
    wxFFile(dir + "/plain.trdc", "wb").Write(wxString(kEmptyChart));
    const struct {
        wxString path;
        size_t limit;
        const char* why;
    } refused[] = {
        {path, 20, "Its \"chart.xml\" is larger than 20 B, larger than any chart; it was not read."},
        {dir + "/capital.trdc", kMaxChartDocumentBytes, "It is no chart file: it has no \"chart.xml\" entry."},
        {dir + "/plain.trdc", kMaxChartDocumentBytes, "It is no chart file"},
        {dir + "/text.trdc", kMaxChartDocumentBytes, "It is not well-formed XML (damaged or cut short)."},
        {dir + "/none.trdc", kMaxChartDocumentBytes,
         "It holds no chart: there is no \"CHART\" element naming a category and a symbol."},
        {dir + "/deep.trdc", kMaxChartDocumentBytes, "Its elements are nested deeper than 256 levels."},
    };
    for (const auto& r : refused) {
        wxString why;
        EXPECT_EQ(readChartFile(r.path, back, r.limit, &why), QxChartFileRead::eCorrupt) << r.path;
        EXPECT_TRUE(why.StartsWith(r.why)) << r.path << ": " << why;
    }
    wxString why;
    EXPECT_EQ(readChartFile(dir + "/missing.trdc", back, kMaxChartDocumentBytes, &why), QxChartFileRead::eCannotOpen);
    EXPECT_EQ(why, "No such file or directory.");
    // Also where a scan of the text would see no nesting at all.
    for (const TestSupport::HiddenDeepXml& hostile : TestSupport::hiddenDeepXml("TrendoriaChart")) {
        writeZip(dir + "/hidden.trdc", {{"chart.xml", hostile.text}});
        EXPECT_EQ(readChartFile(dir + "/hidden.trdc", back), QxChartFileRead::eCorrupt) << hostile.kind;
    }

    // A truncated archive.
    wxString bytes;
    wxFFile(path, "rb").ReadAll(&bytes, wxConvISO8859_1);
    wxFFile(dir + "/cut.trdc", "wb").Write(bytes.Left(bytes.length() / 2), wxConvISO8859_1);
    EXPECT_EQ(readChartFile(dir + "/cut.trdc", back, kMaxChartDocumentBytes, &why), QxChartFileRead::eCorrupt);
    EXPECT_FALSE(why.empty());
}

// A document the chart file reader would refuse (nested past its depth, or
// larger than it reads) is not written: the user is told why and the file
// there stays.
TEST(ChartFileZip, ADocumentItsReaderWouldRefuseIsNotWritten)
{
    const wxString path = wxString::FromUTF8(TestSupport::makeTempDir("zip-refused") + "/a.trdc");
    ASSERT_TRUE(writeChartFile(textOf(parse(kEmptyChart)), path));
    std::string before;
    ASSERT_TRUE(qxReadWholeFile(path, 1u << 20, &before));

    wxXmlDocument deep = parse(kEmptyChart);
    wxXmlNode* node = deep.GetRoot();
    for (int level = 0; level < kMaxChartDocumentDepth; ++level)
        node = new wxXmlNode(node, wxXML_ELEMENT_NODE, "Deeper");
    // Elements of distinct numbers past a reader that takes 2 MB.
    const size_t limit = 2u << 20;
    wxXmlDocument large = parse(kEmptyChart);
    QxXmlAppender pads(large.GetRoot());
    for (size_t i = 0; i < limit / 20; ++i)
        pads.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Pad"))
            ->AddAttribute("a", wxString::Format("%zu", i * 2654435761u));
    const struct {
        const char* what;
        QxXmlText text;
        size_t limit;
        wxString why;
    } cases[] = {
        {"deep", textOf(deep), kMaxChartDocumentBytes, wxString::Format("%d levels", kMaxChartDocumentDepth)},
        {"large", textOf(large), limit,
         "its \"chart.xml\" would be 2.9 MB, more than the 2.0 MB Trendoria reads back, so the file there keeps "
         "what it held"},
    };
    for (const auto& c : cases) {
        wxString why;
        EXPECT_FALSE(writeChartFile(c.text, path, &why, c.limit)) << c.what;
        EXPECT_TRUE(why.Contains(c.why)) << c.what << ": " << why;
        std::string after;
        ASSERT_TRUE(qxReadWholeFile(path, 1u << 20, &after));
        EXPECT_TRUE(after == before) << c.what;
    }
    EXPECT_TRUE(writeChartFile(textOf(large), path)) << "the program's own reader takes it";
}

namespace {

// How many times the archive at path packs "chart.xml", as a look at what
// the program's charts are like.
double packing(const wxString& path, size_t textSize)
{
    wxFFileInputStream file(path, "rb");
    wxZipInputStream zip(file);
    const std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    return entry && entry->GetCompressedSize() > 0 ? double(textSize) / double(entry->GetCompressedSize()) : 0.0;
}

// The drawings of a chart's main zone, daily.
size_t drawingsOf(const QxChartist& chartist)
{
    return chartist.getChart()->getMainZone()->getAnnots(Qx::eDaily).size();
}

} // namespace

// The program's own charts open whole however far their archives pack
// them: charts of every kind of drawing, of long notes, the most repetitive
// a user can draw (the same drawing over and over, the same average a
// hundred times), and a note of one character typed over and over, which
// earlier builds packed a thousand times and the reader once refused.
// Opened and saved again, each file holds what it held.
TEST(ChartFileZip, TheProgramsOwnChartsOpenWholeHoweverTheyPack)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("zip-packing"));
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(5, charttest::makeWalk(5000), "Walker", "WLK"));
    auto newChart = [&security] {
        return QxObjectSmartPtr<QxChartist>(new QxChartist(security.get(), Qx::eDaily, nullptr));
    };
    auto note = [](const wxString& text) {
        auto* annot = new QxTextAnnot(text);
        annot->setPoint(0, QxPoint{4000.0, 60.0});
        return annot;
    };
    // Three indicator zones and 5,000 drawings of every kind.
    QxObjectSmartPtr<QxChartist> drawn = newChart();
    for (const char* name : {"RSI", "MACD", "STOCH", "BBANDS", "EMA"})
        ASSERT_EQ(drawn->addIndicator(charttest::catalogueIndicator(name).get()), 0);
    cframetest::addDrawings(*drawn->getChart()->getMainZone(), 5000, 5000);
    // 200 notes of some 6,000 letters each.
    QxObjectSmartPtr<QxChartist> notes = newChart();
    for (uint32_t i = 0; i < 200; ++i)
        notes->getChart()->getMainZone()->addAnnot(note(cframetest::sentences(6000, i)), Qx::eDaily);
    // The same average a hundred times, and each kind's same drawing 400
    // times over.
    QxObjectSmartPtr<QxChartist> repeated = newChart();
    for (unsigned i = 0; i < QxChart::kMaxComputed; ++i)
        ASSERT_EQ(repeated->addIndicator(charttest::catalogueIndicator("SMA").get()), 0);
    {
        QxObjectSmartPtr<QxChartist> kinds = newChart();
        cframetest::addDrawings(*kinds->getChart()->getMainZone(), 14, 5000);
        for (const auto& kind : kinds->getChart()->getMainZone()->getAnnots(Qx::eDaily))
            for (int i = 0; i < 400; ++i)
                repeated->getChart()->getMainZone()->addAnnot(kind->clone(), Qx::eDaily);
    }
    // 1.5 MB of one character.
    QxObjectSmartPtr<QxChartist> typed = newChart();
    typed->getChart()->getMainZone()->addAnnot(note(wxString('-', 1500000)), Qx::eDaily);

    const struct {
        const char* name;
        const QxChartist& chartist;
        size_t drawings;
    } cases[] = {
        {"drawings", *drawn, 5000},
        {"notes", *notes, 200},
        {"repeated", *repeated, 14 * 400},
        {"typed", *typed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = cframetest::chartText(c.chartist);
        EXPECT_EQ(drawingsOf(c.chartist), c.drawings);
        const wxString path = dir + "/" + c.name + ".trdc";
        wxString why;
        ASSERT_TRUE(writeChartFile(textOf(parse(text.c_str())), path, &why)) << why;
        std::printf("%s: %zu bytes packed %.1f times\n", c.name, text.size(), packing(path, text.size()));
        QxChartContent content;
        ASSERT_EQ(readChartFile(path, content, kMaxChartDocumentBytes, &why), QxChartFileRead::eOk) << why;
        QxObjectSmartPtr<QxChartist> back = newChart();
        QxLeftOut leftOut;
        readChartZones(*back->getChart(), content, &leftOut);
        EXPECT_EQ(drawingsOf(*back), c.drawings);
        EXPECT_FALSE(leftOut.any()) << leftOutText(leftOut);
        EXPECT_TRUE(cframetest::chartText(*back) == text);
    }
}

// Charts of 10,000 and 40,000 drawings of every kind are saved, as the
// program's earlier builds saved them (deflated), open whole and are saved
// again as they were.
TEST(ChartFileZip, ChartsOfTensOfThousandsOfDrawingsAreSavedAndOpen)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("zip-drawings"));
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(5, charttest::makeWalk(5000), "Walker", "WLK"));
    for (unsigned n : {10000u, 40000u}) {
        SCOPED_TRACE(n);
        QxObjectSmartPtr<QxChartist> chartist(new QxChartist(security.get(), Qx::eDaily, nullptr));
        cframetest::addDrawings(*chartist->getChart()->getMainZone(), n, 5000);
        const std::string text = cframetest::chartText(*chartist);
        const wxString path = dir + wxString::Format("/drawings-%u.trdc", n);
        wxString why;
        ASSERT_TRUE(writeChartFile(textOf(parse(text.c_str())), path, &why)) << why;

        QxChartContent content;
        ASSERT_EQ(readChartFile(path, content, kMaxChartDocumentBytes, &why), QxChartFileRead::eOk) << why;
        QxObjectSmartPtr<QxChartist> back(new QxChartist(security.get(), Qx::eDaily, nullptr));
        QxLeftOut leftOut;
        readChartZones(*back->getChart(), content, &leftOut);
        EXPECT_EQ(drawingsOf(*back), n);
        EXPECT_FALSE(leftOut.any());
        QxChartFileHeader header;
        ASSERT_TRUE(chartFileHeaderOf(*back, header));
        const QxXmlText again = chartDocumentText(header, *back->getChart());
        EXPECT_TRUE(again.text == text);
        ASSERT_TRUE(writeChartFile(again, path, &why)) << why;
    }
}

// What no chart holds costs its parse and nothing more, however far the
// archive packs it and whatever else the archive holds beside it: a
// chart's drawings among many tiny elements open, the elements told as
// left out; an archive whose header claims less than its entry holds is
// damaged; a document without a chart is refused, saying so; one larger
// than any chart is refused once the reader is past the bound.
TEST(ChartFileZip, WhatNoChartHoldsCostsItsParse)
{
    const wxString dir = wxString::FromUTF8(TestSupport::makeTempDir("zip-bomb"));
    std::string chart = R"(<TrendoriaChart Version="2"><CHART Category="C" Symbol="S"><Zones><Zone Index="0">)"
                        R"(<Annots Periodicity="86400">)";
    const unsigned tiny = 150000;
    for (unsigned i = 0; i < tiny; ++i)
        chart += "<abcd/> ";
    chart += R"(<QxTextAnnot Text="kept"><CreationPoints><Point Index="0" x="3" y="1.5"/>)"
             R"(</CreationPoints></QxTextAnnot></Annots></Zone></Zones></CHART></TrendoriaChart>)";
    const wxString packed = dir + "/packed.trdc";
    writeZip(packed, {{"chart.xml", chart}});
    ASSERT_GT(double(chart.size()) / wxFileName::GetSize(packed).ToDouble(), 400.0);
    const wxString padded = dir + "/padded.trdc";
    writeZip(padded, {{"chart.xml", chart}, {"filler.bin", noise(4000), true}});

    // The same archive claiming a small entry.
    wxString bytes;
    ASSERT_TRUE(wxFFile(packed, "rb").ReadAll(&bytes, wxConvISO8859_1));
    std::string raw(bytes.To8BitData().data(), bytes.length());
    auto claim = [&raw](const char* signature, size_t sizeAt) {
        for (size_t at = raw.find(signature); at != std::string::npos; at = raw.find(signature, at + 4))
            if (raw.compare(at + (signature[2] == 3 ? 30 : 46), 9, "chart.xml") == 0)
                raw.replace(at + sizeAt, 4, std::string("\x10\x27\0\0", 4)); // 10,000 bytes
    };
    claim("PK\x03\x04", 22);
    claim("PK\x01\x02", 24);
    const wxString lying = dir + "/lying.trdc";
    ASSERT_TRUE(wxFFile(lying, "wb").Write(raw.data(), raw.size()));

    for (const wxString& path : {packed, padded}) {
        SCOPED_TRACE(path);
        QxChartContent content;
        wxString why;
        ASSERT_EQ(readChartFile(path, content, kMaxChartDocumentBytes, &why), QxChartFileRead::eOk) << why;
        EXPECT_EQ(content.zones.at(0).annots.size(), 1u);
        EXPECT_EQ(content.zones.at(0).leftOut.annots, tiny);
    }
    // An archive whose headers do not say what its entry holds is damaged.
    QxChartContent content;
    wxString why;
    EXPECT_EQ(readChartFile(lying, content, kMaxChartDocumentBytes, &why), QxChartFileRead::eCorrupt);
    EXPECT_EQ(why, "Its archive is damaged or cut short.");

    // The tiny elements alone hold no chart.
    writeZip(dir + "/bomb.trdc", {{"chart.xml", chartText(1500u << 10, true)}});
    EXPECT_EQ(readChartFile(dir + "/bomb.trdc", content, kMaxChartDocumentBytes, &why), QxChartFileRead::eCorrupt);
    EXPECT_EQ(why, "It holds no chart: there is no \"CHART\" element naming a category and a symbol.");

    // An ordinary entry near the largest a reader takes opens; one past it
    // is refused, however well it packs.
    const size_t limit = 2u << 20;
    auto padChart = [](size_t size) {
        std::string text = chartText(size, false);
        return text.insert(text.find('>') + 1, R"(<CHART Category="C" Symbol="S"/>)");
    };
    writeZip(dir + "/fine.trdc", {{"chart.xml", padChart(limit - 4096)}});
    EXPECT_EQ(readChartFile(dir + "/fine.trdc", content, limit), QxChartFileRead::eOk);
    writeZip(dir + "/large.trdc", {{"chart.xml", padChart(limit + 1)}});
    EXPECT_EQ(readChartFile(dir + "/large.trdc", content, limit, &why), QxChartFileRead::eCorrupt);
    EXPECT_EQ(why, "Its \"chart.xml\" is larger than 2.0 MB, larger than any chart; it was not read.");
}

// Whether a chart has anything to save is known from its state, without
// its document: shown once, as its window shows it before the user does
// anything, then laid out, painted and scrolled again it has nothing; every
// kind of change a user makes to what its file holds shows, each alone.
TEST(ChartState, EveryChangeOfWhatTheFileHoldsShowsAndPaintingNone)
{
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    QxObjectSmartPtr<QxSecurity> security(new charttest::MemSecurity(7, charttest::makeWalk(300), "Walker", "WLK"));
    struct Chart {
        QxObjectSmartPtr<QxChartist> chartist;
        QxChart* chart = nullptr;
        QxZone* main = nullptr;
        QxLineAnnot* line = nullptr;
        QxTextAnnot* note = nullptr;
    };
    auto make = [&security] {
        Chart c;
        c.chartist = new QxChartist(security.get(), Qx::eDaily, nullptr);
        c.chart = c.chartist->getChart();
        c.main = c.chart->getMainZone();
        EXPECT_EQ(c.chartist->addIndicator(charttest::catalogueIndicator("SMA").get()), 0);
        EXPECT_EQ(c.chartist->addIndicator(charttest::catalogueIndicator("RSI").get()), 0);
        c.line = new QxLineAnnot(QxLineAnnot::eTrendLine);
        c.line->setPoint(0, QxPoint{100, 40});
        c.line->setPoint(1, QxPoint{150, 45});
        c.main->addAnnot(c.line, Qx::eDaily);
        c.note = new QxTextAnnot("A level to watch");
        c.note->setPoint(0, QxPoint{200, 50});
        c.note->setBoxWidth(120);
        c.main->addAnnot(c.note, Qx::eDaily);
        c.main->addPattern(new QxDoubleTop());
        return c;
    };
    auto paint = [](QxChart& chart) {
        wxBitmap picture(900, 700);
        wxMemoryDC dc(picture);
        chart.setChartWidth(900);
        ASSERT_EQ(chart.setup(dc), 0);
        chart.display(dc, true);
    };
    const struct {
        const char* what;
        std::function<void(Chart&)> change;
        bool changes;
    } cases[] = {
        {"laid out, painted and scrolled",
         [&](Chart& c) {
             paint(*c.chart);
             ASSERT_EQ(c.chart->setLastVisibleBar(120), 0);
             paint(*c.chart);
         },
         false},
        {"a drawing added", [](Chart& c) { c.main->addAnnot(new QxLineAnnot(QxLineAnnot::eTrendLine), Qx::eDaily); },
         true},
        {"a drawing moved", [](Chart& c) { c.line->setPoint(1, QxPoint{151, 45}); }, true},
        {"a drawing set where it is", [](Chart& c) { c.line->setPoint(1, QxPoint{150, 45}); }, false},
        {"a drawing's pen", [](Chart& c) { c.line->setPen(wxPen(*wxBLUE, 2)); }, true},
        {"a note's text", [](Chart& c) { c.note->setText("Another level"); }, true},
        {"a note's width", [](Chart& c) { c.note->setBoxWidth(200); }, true},
        {"a drawing taken out of its list, as the view deletes one",
         [](Chart& c) {
             auto& list = c.main->getAnnots(Qx::eDaily);
             list.erase(list.begin());
         },
         true},
        {"an indicator's parameter", [](Chart& c) { EXPECT_EQ(c.main->indicatorAt(1)->setParam(0, QxValue(int32_t(21))), 0); },
         true},
        {"an indicator added", [](Chart& c) { EXPECT_EQ(c.chartist->addIndicator(charttest::catalogueIndicator("EMA").get()), 0); },
         true},
        {"an indicator removed", [](Chart& c) { EXPECT_EQ(c.main->removeIndicatorAt(1), 0); }, true},
        {"a pattern added", [](Chart& c) { c.main->addPattern(new QxHeadAndShoulder()); }, true},
        {"a pattern removed", [](Chart& c) { c.main->getPatterns().clear(); }, true},
        {"a zone's title", [](Chart& c) { c.chart->zoneAt(2)->setTitle("Momentum"); }, true},
        {"a zone's height", [](Chart& c) { c.chart->zoneAt(2)->setHeight(c.chart->zoneAt(2)->getHeight() + 20); }, true},
        {"a zone added", [](Chart& c) { c.chart->addZone(); }, true},
        {"a zone removed", [](Chart& c) { EXPECT_EQ(c.chart->deleteZone(2), 0); }, true},
        {"the price style", [](Chart& c) { EXPECT_EQ(c.chartist->setPriceObjType(Qx::ePriceLine), 0); }, true},
        {"the period", [](Chart& c) { c.chartist->setPeriod(Qx::eWeekly); }, true},
        {"the volume hidden", [](Chart& c) { c.chart->showVolumeZone(false); }, true},
        {"the candle width", [](Chart& c) { c.chart->setZoomFactor(2.5); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chart chart = make();
        paint(*chart.chart);
        const QxChartState saved = chartStateOf(chart.chartist.get());
        ASSERT_TRUE(saved.hasChart);
        const size_t built = qxChartDocumentsBuilt();
        c.change(chart);
        EXPECT_EQ(!sameChartState(chartStateOf(chart.chartist.get()), saved), c.changes);
        EXPECT_EQ(qxChartDocumentsBuilt(), built) << "no document is built to know";
    }
}
