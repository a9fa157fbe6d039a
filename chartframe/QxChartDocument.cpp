/*
 * Saves a chart to a ZIP file and opens it again, and tells whether a chart has changed since it
 * was saved. To save, chartFileHeaderOf collects the header from a chartist, chartDocumentText
 * writes the header and every zone as XML, and writeChartFile packs that text in memory and
 * replaces the file. To open, readChartFile streams the "chart.xml" entry through
 * ChartDocumentReader into a QxChartContent, and readChartZones then puts those zones into a
 * chart. Both directions use a QxIndicatorLinks so that an indicator can refer to an indicator in
 * another zone. chartStateOf and sameChartState compare what a file would hold without building
 * the document.
 */
#include "chartframe/QxChartDocument.h"

#include "chart/QxChart.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartview/QxAnnot.h"
#include "core/QxCalculator.h"
#include "core/QxCategory.h"
#include "core/QxIndicatorLinks.h"
#include "core/QxSecurity.h"
#include "core/QxXmlEvents.h"
#include "core/QxXmlFile.h"
#include "core/QxXmlWriter.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/buffer.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

namespace {

// The entry name used for writing and reading; readChartFile compares it by internal name, so the
// case must match exactly.
const char* const kEntryName = "chart.xml";

// True only for nonempty text that ToCULong takes and whose value fits in 32 bits; for example,
// "4294967296" is refused, so the callers' casts to unsigned keep the value.
bool parseUnsigned(const wxString& text, unsigned long& out)
{
    return !text.empty() && text.ToCULong(&out) && out <= 0xFFFFFFFFul;
}

// Only these five values are accepted; readHeader replaces any other Periodicity with 86400.
bool isKnownPeriod(unsigned long period)
{
    for (unsigned long p : {86400ul, 432000ul, 2629800ul, 7889400ul, 31557600ul})
        if (p == period)
            return true;
    return false;
}

// Every indicator of the chart goes to links: an indicator over another
// zone's indicator refers to it.
void addChartMembers(const QxChart& chart, QxIndicatorLinks& links)
{
    for (unsigned i = 0; i < chart.numZones(); ++i)
        for (unsigned k = 0; k < chart.zoneAt(i)->numIndicator(); ++k)
            links.addMember(chart.zoneAt(i)->indicatorAt(k));
}

// Decided by pointer identity with the chart's main and volume zones; any other zone is written
// with the Type "Indicator".
const char* zoneType(const QxChart& chart, const QxZone* zone)
{
    if (zone == chart.getMainZone())
        return "Main";
    if (zone == chart.getVolumeZone())
        return "Volume";
    return "Indicator";
}

} // namespace

wxString qxProposedFileName(const wxString& ticker, const wxString& ext)
{
    // A ticker such as "BRK/A" would otherwise name a file in a folder.
    wxString name = ticker;
    name.Replace("/", "_");
    name.Replace("\\", "_");
    // An empty ticker, or one that is just "." or "..", would name no file or would name a folder;
    // all of these become "chart". For example, "BRK/A" with an empty ext gives "BRK_A".
    if (name.empty() || name == "." || name == "..")
        name = "chart";
    return ext.empty() ? name : name + "." + ext;
}

// Any unmatched text gives candles, including an empty one, so a missing Style attribute reads as
// candles; this is also the style priceStyleName writes as "Candle".
int parsePriceStyle(const wxString& text)
{
    if (text.IsSameAs("Bar", false))
        return Qx::ePriceBars;
    if (text.IsSameAs("Line", false))
        return Qx::ePriceLine;
    return Qx::ePriceCandles;
}

wxString priceStyleName(int style)
{
    if (style == Qx::ePriceLine)
        return "Line";
    if (style == Qx::ePriceBars)
        return "Bar";
    return "Candle";
}

// Follows the chain from chartist to chart, calculator and security; if any link is null, it
// returns false and leaves out untouched. A missing category or provider gives an empty string
// rather than a failure.
bool chartFileHeaderOf(const QxChartist& chartist, QxChartFileHeader& out)
{
    const QxChart* chart = chartist.getChart();
    const QxCalculator* calc = chart ? chart->getCalc() : nullptr;
    const QxSecurity* security = calc ? calc->getSecurity() : nullptr;
    if (!security)
        return false;
    const QxCategory* category = security->category();
    out.category = category ? wxString::FromUTF8(category->name()) : wxString();
    out.provider = category && category->dataProvider() ? wxString::FromUTF8(category->dataProvider()) : wxString();
    out.symbol = wxString::FromUTF8(security->ticker());
    out.style = chartist.getPriceObjType();
    out.period = static_cast<unsigned>(calc->currentTimeframe());
    out.volumesShown = chart->isVolZoneVisible();
    out.zoomFactor = chart->getZoomFactor();
    return true;
}

QxChartContent::QxChartContent() = default;
QxChartContent::~QxChartContent() = default;
QxChartContent::QxChartContent(QxChartContent&&) noexcept = default;
QxChartContent& QxChartContent::operator=(QxChartContent&&) noexcept = default;

namespace {

// Raised by every chartDocumentText call and read by qxChartDocumentsBuilt.
size_t g_documentsBuilt = 0;

// Reads a chart document's events: the header from the first "Chart"
// child of the root, the zones from the first "Zones" child of that, each
// zone element through a QxZoneReader into content.
class ChartDocumentReader : public QxXmlEventHandler {
public:
    explicit ChartDocumentReader(QxChartContent& content) : m_content(content) {}

    // Depth counts every element, including those inside a zone. Depth 1 is the root, 2 the first
    // "Chart" (any case), 3 that chart's first "Zones", and 4 each zone element. Later Chart or
    // Zones elements, and elements anywhere else, only change the depth. While a zone reader
    // exists, every event goes to it.
    void startElement(const char* name, const char** attributes) override
    {
        ++m_depth;
        if (m_zone) {
            m_zone->startElement(name, attributes);
            return;
        }
        if (m_depth == 2 && !m_chartSeen && strcasecmp(name, "Chart") == 0) {
            m_chartSeen = true;
            m_inChart = true;
            readHeader(attributes);
        } else if (m_depth == 3 && m_inChart && !m_zonesSeen && strcasecmp(name, "Zones") == 0) {
            m_zonesSeen = true;
            m_inZones = true;
        } else if (m_depth == 4 && m_inZones) {
            const char* index = qxXmlAttribute(attributes, "Index");
            unsigned long number = 0;
            // No reader is made for such an element, so its children at depth 5 and deeper match
            // no branch and are skipped.
            if (!index || !parseUnsigned(wxString::FromUTF8(index), number)) {
                ++m_content.leftOut.zones; // an element that names no place is passed over
                return;
            }
            m_index = static_cast<unsigned>(number);
            // The draft is reset for each zone. The two limits go to every zone reader by pointer,
            // so they hold for the document as a whole rather than for each zone.
            m_draft = QxZoneContent();
            m_zone = std::make_unique<QxZoneReader>(m_draft, &m_budget, &m_drawings);
            // The zone reader also receives its own opening element, so it sees the zone's
            // attributes.
            m_zone->startElement(name, attributes);
        }
    }

    // The depth is lowered only at the end, so each check sees the same depth the element had at
    // its start; for example, closing "Zones" checks depth 3. Once the zone reader reports done,
    // its draft moves into the map.
    void endElement() override
    {
        if (m_zone) {
            m_zone->endElement();
            if (m_zone->done()) {
                m_zone.reset();
                // A later element with the same Index replaces an earlier one.
                if (m_content.zones.count(m_index))
                    ++m_content.leftOut.zones;
                // The map is keyed by Index, so readChartZones meets the zones in ascending Index
                // whatever their order in the file.
                m_content.zones[m_index] = std::move(m_draft);
            }
        } else if (m_depth == 3 && m_inZones) {
            m_inZones = false;
        } else if (m_depth == 2 && m_inChart) {
            m_inChart = false;
        }
        --m_depth;
    }

    // Character data, comments and instructions matter only inside a zone; elsewhere they are
    // dropped.
    void text(std::string_view content) override
    {
        if (m_zone)
            m_zone->text(content);
    }
    void cdata(std::string_view content) override
    {
        if (m_zone)
            m_zone->cdata(content);
    }
    void comment(const char* content) override
    {
        if (m_zone)
            m_zone->comment(content);
    }
    void instruction(const char* target, const char* content) override
    {
        if (m_zone)
            m_zone->instruction(target, content);
    }

private:
    // hasChart needs both Category and Symbol to be present; an empty value still counts as
    // present. DataProvider falls back to "Yahoo!" only when the attribute is absent, not when it
    // is empty. A missing Volumes attribute reads as hidden, unlike the struct's default of true.
    void readHeader(const char** attributes)
    {
        QxChartFileHeader& out = m_content.header;
        auto value = [attributes](const char* name, wxString& text) {
            const char* found = qxXmlAttribute(attributes, name);
            text = found ? wxString::FromUTF8(found) : wxString();
            return found != nullptr;
        };
        wxString text;
        const bool category = value("Category", out.category);
        const bool symbol = value("Symbol", out.symbol);
        m_content.hasChart = category && symbol;
        out.provider = value("DataProvider", text) ? text : wxString("Yahoo!");
        value("Style", text);
        out.style = parsePriceStyle(text);
        unsigned long period = 0;
        value("Periodicity", text);
        // For example, "3600" (not a known period) or "abc" both give 86400.
        out.period = parseUnsigned(text, period) && isKnownPeriod(period) ? static_cast<unsigned>(period) : 86400u;
        value("Volumes", text);
        out.volumesShown = text.IsSameAs("Shown", false);
        // Only a usable candle width: "nan", "inf" or a negative number would
        // reach the pixel arithmetic of the layout.
        double zoom = 0.0;
        value("ZoomFactor", text);
        // For example, "1.5" gives 1.5, while "-2" or "nan" give 0.0, the header's value for "none
        // usable".
        out.zoomFactor = text.ToCDouble(&zoom) && std::isfinite(zoom) && zoom > 0.0 ? zoom : 0.0;
    }

    QxChartContent& m_content;
    int m_depth = 0;
    bool m_chartSeen = false;
    bool m_inChart = false;
    bool m_zonesSeen = false;
    bool m_inZones = false;
    size_t m_budget = QxChart::kMaxComputed;
    size_t m_drawings = QxChart::kMaxDrawings;
    unsigned m_index = 0;
    QxZoneContent m_draft;
    // Non-null only from a zone element's start until that zone reader reports done.
    std::unique_ptr<QxZoneReader> m_zone;
};

// Used both when the entry declares a size past maxBytes and when the parse reports eTooLarge.
wxString tooLargeChart(size_t maxBytes)
{
    return wxString::Format(_("Its \"chart.xml\" is larger than %s, larger than any chart; it was not read."),
                            wxFileName::GetHumanReadableSize(wxULongLong(maxBytes)));
}

// What a read that went through the parse makes of the document.
QxChartFileRead finishRead(QxXmlRead read, const QxChartContent& content, wxString* why)
{
    if (read != QxXmlRead::eRead)
        return QxChartFileRead::eCorrupt; // why was given by the reader
    // A well-formed XML document without a usable CHART header is still refused.
    if (!content.hasChart) {
        if (why)
            *why = _("It holds no chart: there is no \"CHART\" element naming a category and a symbol.");
        return QxChartFileRead::eCorrupt;
    }
    return QxChartFileRead::eOk;
}

} // namespace

QxChartFileRead readChartDocument(const char* text, size_t size, QxChartContent& content, wxString* why,
                                  size_t maxBytes)
{
    // The content is cleared before parsing and again on failure, so the caller never sees zones
    // from a refused document.
    content = QxChartContent();
    ChartDocumentReader reader(content);
    const QxXmlLimits limits{maxBytes, kMaxChartDocumentDepth};
    const QxChartFileRead result = finishRead(qxReadXmlEvents(text, size, limits, reader, wxString(), why), content, why);
    if (result != QxChartFileRead::eOk)
        content = QxChartContent();
    return result;
}

// When no counter is given, counts go to a local scratch object so the rest runs the same. The
// content's own count is moved over and reset, so calling this again does not count it twice.
void readChartZones(QxChart& chart, QxChartContent& content, QxLeftOut* counted)
{
    QxLeftOut ignored;
    QxLeftOut& leftOut = counted ? *counted : ignored;
    leftOut.add(content.leftOut);
    content.leftOut = QxLeftOut();
    QxIndicatorLinks links;
    unsigned position = 0;
    for (auto& [index, zoneContent] : content.zones) {
        QxZone* zone = nullptr;
        // Position is the order in the map, not the Index. With Indexes {0, 2, 5}: 0 fills the
        // main zone, 2 (at position 1 but not Index 1) is skipped and counted, and 5 becomes a new
        // zone. A first Index of 1 leaves the main zone unfilled.
        if (position == 0)
            zone = index == 0 ? chart.getMainZone() : nullptr;
        else if (position == 1)
            zone = index == 1 ? chart.getVolumeZone() : nullptr;
        else
            zone = chart.insertZone(chart.numZones());
        if (zone)
            (void)zone->take(zoneContent, &links, &leftOut); // what it could not use is counted
        else
            ++leftOut.zones;
        ++position;
    }
    content.zones.clear();
    // Joining runs only after every zone has taken its content, so an indicator can refer to one
    // in a later zone. The count it returns is what leftOutText reports as indicators whose input
    // series was left out.
    leftOut.inputs += links.join();
}

// The root holds a CHART element with the header attributes, then Zones with one element per zone.
// The reader matches "Chart" in any case, so the uppercase name written here is read back.
QxXmlText chartDocumentText(const QxChartFileHeader& header, const QxChart& chart, size_t maxBytes)
{
    ++g_documentsBuilt;
    QxXmlText result;
    const QxXmlLimits limits{maxBytes, kMaxChartDocumentDepth};
    QxXmlWriter writer(result.text, limits, 2);
    std::string a, b;
    // If the value cannot be converted to UTF-8, the writer is marked failed, so finish reports
    // the text as not taken.
    auto attribute = [&](const char* name, const wxString& value) {
        if (!qxUtf8Of(value, a))
            writer.fail();
        writer.attribute(name, a);
    };
    writer.start("TrendoriaChart");
    writer.attribute("Version", "2");
    writer.start("CHART");
    attribute("Category", header.category);
    attribute("Symbol", header.symbol);
    attribute("DataProvider", header.provider);
    attribute("Style", priceStyleName(header.style));
    attribute("Periodicity", wxString::Format("%u", header.period));
    attribute("Volumes", header.volumesShown ? "Shown" : "Hidden");
    // FromCDouble ignores the user's locale, so the reader's ToCDouble reads the value back; six
    // decimals are kept.
    attribute("ZoomFactor", wxString::FromCDouble(header.zoomFactor, 6));
    writer.start("Zones");
    QxIndicatorLinks links;
    // All indicators are registered before any zone is written, so a zone can refer to one in a
    // later zone.
    addChartMembers(chart, links);
    for (unsigned i = 0; i < chart.numZones(); ++i) {
        const QxZone* zone = chart.zoneAt(i);
        // Each zone's position is written as its Index; readChartZones puts Index 0 into the main
        // zone and Index 1 into the volume zone.
        zone->writeXML(writer, &links, {{"Index", wxString::Format("%u", i)}, {"Type", zoneType(chart, zone)}});
    }
    writer.end();
    writer.end();
    writer.end();
    result.taken = writer.finish(&result.why); // refused past maxBytes too
    return result;
}

size_t qxChartDocumentsBuilt() { return g_documentsBuilt; }

// Returns an empty state, with hasChart false, when there is no chartist, chart or security.
QxChartState chartStateOf(const QxChartist* chartist)
{
    QxChartState state;
    const QxChart* chart = chartist ? chartist->getChart() : nullptr;
    if (!chart || !chartFileHeaderOf(*chartist, state.header))
        return state;
    state.hasChart = true;
    QxIndicatorLinks links;
    addChartMembers(*chart, links);
    const QxXmlLimits limits{kMaxChartDocumentBytes, kMaxChartDocumentDepth};
    QxXmlWriter writer(state.zones, limits, -1);
    writer.start("Zones");
    for (unsigned i = 0; i < chart->numZones(); ++i) {
        const QxZone* zone = chart->zoneAt(i);
        zone->writeXML(writer, &links, {{"Type", zoneType(*chart, zone)}}, false);
        // Each drawing by its period, identity and stamp, in order.
        for (Qx::QxPeriod period : zone->annotPeriods()) {
            // A marker entry (null, period) comes before each period's drawings, and (null, 0)
            // ends each zone. So moving a drawing to another period or zone changes the sequence
            // even when its pointer and stamp stay the same. The pointers are only compared, never
            // used.
            state.annots.emplace_back(nullptr, static_cast<uint64_t>(period));
            for (const auto& annot : zone->getAnnots(period))
                state.annots.emplace_back(annot.get(), annot->editStamp());
        }
        state.annots.emplace_back(nullptr, 0);
    }
    writer.end();
    return state;
}

// zoomFactor is compared with exact equality; annots and zones are compared element by element and
// byte by byte.
bool sameChartState(const QxChartState& a, const QxChartState& b)
{
    const QxChartFileHeader &x = a.header, &y = b.header;
    return a.hasChart == b.hasChart && x.category == y.category && x.symbol == y.symbol && x.provider == y.provider &&
           x.style == y.style && x.period == y.period && x.volumesShown == y.volumesShown &&
           x.zoomFactor == y.zoomFactor && a.annots == b.annots && a.zones == b.zones;
}

// Each nonzero count adds a phrase, singular when the count is 1, and phrases are joined with ",
// ". For example, 1 zone and 3 annotations give "1 zone, 3 annotations".
wxString leftOutText(const QxLeftOut& leftOut)
{
    wxString parts;
    auto add = [&parts](unsigned n, const wxString& one, const wxString& many) {
        if (n)
            parts << (parts.empty() ? "" : ", ") << wxString::Format(n == 1 ? one : many, n);
    };
    add(leftOut.zones, _("%u zone"), _("%u zones"));
    add(leftOut.indicators, _("%u indicator"), _("%u indicators"));
    add(leftOut.inputs, _("the input series of %u indicator"), _("the input series of %u indicators"));
    add(leftOut.patterns, _("%u pattern"), _("%u patterns"));
    add(leftOut.annots, _("%u annotation"), _("%u annotations"));
    if (leftOut.pastLimit)
        parts << (parts.empty() ? "" : ", ")
              << wxString::Format(_("%u indicators and patterns past the %u a chart holds"), leftOut.pastLimit,
                                  QxChart::kMaxComputed);
    if (leftOut.annotsPastLimit)
        parts << (parts.empty() ? "" : ", ")
              << wxString::Format(_("%u drawings past the %u a chart holds"), leftOut.annotsPastLimit,
                                  QxChart::kMaxDrawings);
    return wxString::Format(_("Some parts of this chart file could not be read and were left out: %s.\n"
                              "Everything else was opened. The file itself is unchanged."),
                            parts);
}

bool writeChartFile(const QxXmlText& checked, const wxString& path, wxString* why, size_t maxBytes)
{
    auto notArchived = [why] {
        if (why)
            *why = _("the chart could not be put into its archive");
        return false;
    };
    const std::string& text = checked.text;
    // Empty text, text the writer did not take, and text past maxBytes are all refused before the
    // file is touched. When the text is both not taken and too large, the size message wins.
    if (text.empty())
        return notArchived();
    if (!checked.taken || text.size() > maxBytes) {
        if (why)
            *why = text.size() > maxBytes
                       ? wxString::Format(_("its \"chart.xml\" would be %s, more than the %s Trendoria reads "
                                            "back, so the file there keeps what it held"),
                                          wxFileName::GetHumanReadableSize(wxULongLong(text.size())),
                                          wxFileName::GetHumanReadableSize(wxULongLong(maxBytes)))
                       : checked.why;
        return false;
    }
    // The archive is made in memory: a ZIP stream whose file fails under it
    // (a full disk) cannot be closed safely, and the failure is told from the
    // file's write all the same.
    wxMemoryOutputStream archive;
    {
        // The zip stream is closed and destroyed inside this block, so the archive's bytes are
        // complete in memory before they are read below. PutNextEntry takes ownership of the
        // entry.
        wxZipOutputStream zip(archive);
        auto* entry = new wxZipEntry(kEntryName, wxDateTime::Now());
        if (!zip.PutNextEntry(entry) || !zip.WriteAll(text.data(), text.size()) || !zip.IsOk() || !zip.CloseEntry() ||
            !zip.Close())
            return notArchived();
    }
    const char* start = static_cast<const char*>(archive.GetOutputStreamBuffer()->GetBufferStart());
    const size_t size = static_cast<size_t>(archive.GetLength());
    // Chart files lie wherever the user keeps them: a write is noted, so that
    // the next start removes what one the program did not finish left.
    return qxWriteFileReplacing(
        path, [start, size](wxOutputStream& out) { return out.WriteAll(start, size); }, why);
}

// errno is reset before the open, so a nonzero value after a failure comes from this open.
QxChartFileRead readChartFile(const wxString& path, QxChartContent& content, size_t maxBytes, wxString* why)
{
    wxLogNull quiet; // the caller tells the user
    content = QxChartContent();
    errno = 0;
    wxFFileInputStream file(path, "rb");
    if (!file.IsOk()) {
        if (why)
            *why = errno ? wxString(wxSysErrorMsgStr(errno)) + "." : wxString(_("It could not be read."));
        return QxChartFileRead::eCannotOpen;
    }
    wxZipInputStream zip(file);
    const wxString wanted = wxZipEntry::GetInternalName(kEntryName);
    std::unique_ptr<wxZipEntry> entry;
    // The unique_ptr deletes each entry that GetNextEntry returns; entries before the wanted one
    // are skipped.
    for (entry.reset(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
        if (entry->GetInternalName() == wanted)
            break;
    if (!entry || !zip.OpenEntry(*entry)) {
        if (why)
            *why = zip.GetLastError() == wxSTREAM_NO_ERROR || zip.Eof()
                       ? _("It is no chart file: it has no \"chart.xml\" entry.")
                       : _("It is no chart file, or a damaged one: its archive could not be read.");
        return QxChartFileRead::eCorrupt;
    }
    // An entry that says it is larger is refused unread; one that says less
    // than it holds is stopped by the reader once past the bound.
    const wxFileOffset declared = entry->GetSize();
    // An unknown or negative declared size passes this check; the size limit applied while
    // streaming then bounds it.
    if (declared != wxInvalidOffset && declared >= 0 && static_cast<unsigned long long>(declared) > maxBytes) {
        if (why)
            *why = tooLargeChart(maxBytes);
        return QxChartFileRead::eCorrupt;
    }
    bool damaged = false;
    // Returns the number of bytes read, 0 at the end, or -1 on error. The block that ends the
    // stream (wxSTREAM_EOF) is still delivered. A read with no error but no bytes counts as
    // damage, so the parser is never fed a stream that makes no progress.
    const QxXmlSource source = [&zip, &damaged](char* buffer, size_t size) -> long {
        if (zip.Eof())
            return 0;
        zip.Read(buffer, size);
        const size_t n = zip.LastRead();
        if (zip.GetLastError() == wxSTREAM_EOF)
            return static_cast<long>(n);
        if (zip.GetLastError() != wxSTREAM_NO_ERROR || n == 0) {
            damaged = true; // a truncated or damaged archive
            return -1;
        }
        return static_cast<long>(n);
    };
    ChartDocumentReader reader(content);
    const QxXmlLimits limits{maxBytes, kMaxChartDocumentDepth};
    wxString reason;
    QxXmlShape shape = QxXmlShape::eFits;
    QxChartFileRead result =
        finishRead(qxReadXmlEventsFrom(source, limits, reader, wxString(), &reason, &shape), content, &reason);
    // Archive damage replaces whatever the parse said, since a cut-off stream would otherwise read
    // as bad XML. A size refusal only replaces the wording and keeps finishRead's result.
    if (damaged) {
        result = QxChartFileRead::eCorrupt;
        reason = _("Its archive is damaged or cut short.");
    } else if (shape == QxXmlShape::eTooLarge) {
        reason = tooLargeChart(maxBytes);
    }
    // The content is cleared and why is set only on failure.
    if (result != QxChartFileRead::eOk) {
        content = QxChartContent();
        if (why)
            *why = reason;
    }
    return result;
}
