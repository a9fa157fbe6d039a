#pragma once
// The chart file: a ZIP archive with one entry "chart.xml" whose document
// names the security (category, symbol, provider), the price style, the
// period, the volume zone's visibility, the candle width and the XML of
// every zone. The prices are not stored: opening looks the security up in
// the current database. The frame's Save Chart and Open Saved Chart commands
// use these pieces, which need no window.
#include "chart/QxZone.h"
#include "core/QxTime.h"
#include "core/QxXmlWriter.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QxChart;
class QxChartist;

// What a chart file says besides its zones.
struct QxChartFileHeader {
    wxString category;
    wxString symbol;
    wxString provider;
    int style = 3;           // a QxPriceObjType: 1 line, 2 bars, 3 candles
    unsigned period = 86400; // one of the five periods
    bool volumesShown = true;
    double zoomFactor = 0.0; // 0: none stored that could be used
};

// The file name a save dialog proposes for a security's ticker: ticker.ext
// (the ticker alone for an empty ext) with path separators made harmless.
wxString qxProposedFileName(const wxString& ticker, const wxString& ext);

// "Bar" gives 2, "Line" 1 (both without regard to case), anything else 3.
int parsePriceStyle(const wxString& text);
// "Line" for 1, "Bar" for 2, "Candle" for any other style (0 included).
wxString priceStyleName(int style);

// The header of a chartist's chart: its security's category, ticker and
// provider, price style, period, volume visibility and zoom factor. False
// when the chart has no security.
[[nodiscard]] bool chartFileHeaderOf(const QxChartist& chartist, QxChartFileHeader& out);

enum class QxChartFileRead {
    eOk,
    eCannotOpen, // the file could not be opened for reading
    eCorrupt,    // no "chart.xml" entry, a damaged archive, an entry too
                 // large, no XML document or no chart in it
};

// The largest "chart.xml" read (and written): what the program's earlier
// builds read and wrote. The program writes some 260 bytes a drawing, so
// this is some 250,000 drawings. Read as it is unpacked, straight into the
// objects it makes, a document costs what it holds: elements the program
// does not take cost their parse (some tenths of a second for the whole
// 64 MB) and nothing more, however far the archive packs them, so no
// packing of the entry is refused, and a chart with a long note of one
// character typed over and over (which earlier builds packed a thousand
// times) opens.
constexpr size_t kMaxChartDocumentBytes = 64u << 20;
// The deepest element nesting read; a chart document needs a dozen levels.
constexpr int kMaxChartDocumentDepth = 256;

// What a chart document holds, read straight from its events: its header
// and what each zone element held, by the element's "Index", not yet
// placed in a chart. Only what the program takes is made (indicators,
// patterns, annotations, each from its element's tree, dropped at once);
// any other element costs its parse and nothing more.
struct QxChartContent {
    QxChartContent();
    ~QxChartContent();
    QxChartContent(QxChartContent&&) noexcept;
    QxChartContent& operator=(QxChartContent&&) noexcept;

    QxChartFileHeader header;
    bool hasChart = false; // a "CHART" element naming a category and a symbol
    std::map<unsigned, QxZoneContent> zones;
    // Zone elements without a usable "Index" or replaced by a later one of
    // the same Index (what each zone could not use is in its own content).
    QxLeftOut leftOut;
};

// Reads the text of a chart document (UTF-8) into content. The first child
// of the root named "Chart" (without regard to case) gives the header, and
// its first "Zones" child the zones: every child element of it, whatever
// its name, whose "Index" is a decimal number, a later one with the same
// Index replacing an earlier one. The zones of a document together make at
// most QxChart::kMaxComputed indicators and patterns and QxChart::kMaxDrawings
// drawings. eCorrupt, with why in
// words for the user, for a text that is no XML the reader takes or holds
// no chart.
QxChartFileRead readChartDocument(const char* text, size_t size, QxChartContent& content, wxString* why = nullptr,
                                  size_t maxBytes = kMaxChartDocumentBytes);

// Reads the entry "chart.xml" (exact case) of the archive at path into
// content as readChartDocument does, unpacking it as it is read: nothing of
// the text is held beyond the block being parsed. why (when given) gets
// what was wrong, in words for the user.
[[nodiscard]] QxChartFileRead readChartFile(const wxString& path, QxChartContent& content,
                                            size_t maxBytes = kMaxChartDocumentBytes, wxString* why = nullptr);

// Places the zones read into the chart: in ascending Index, the first into
// the main zone when its Index is 0, the second into the volume zone when
// its Index is 1 (each skipped otherwise), every further one into a new zone
// appended at the end. Indicators whose inputs are indicators of other zones
// are joined to them. What could not be read (the content's own count
// included) is added to leftOut when given; the content is used up.
void readChartZones(QxChart& chart, QxChartContent& content, QxLeftOut* leftOut = nullptr);

// The sentence that tells the user what of a chart file was left out.
wxString leftOutText(const QxLeftOut& leftOut);

// The text of the chart file of a chart (its "chart.xml"), written in one
// pass as it goes, with whether the reader of chart files takes it back
// (not past maxBytes). Each call counts in qxChartDocumentsBuilt.
QxXmlText chartDocumentText(const QxChartFileHeader& header, const QxChart& chart,
                            size_t maxBytes = kMaxChartDocumentBytes);
// How many chart documents this process built: opening, closing and
// quitting with an unchanged chart build none, saving builds one.
size_t qxChartDocumentsBuilt();

// What a chart's file would hold, in a form that tells a change without
// building the document: the header, the text of the zones without their
// drawings (the zones' settings with their indicators and patterns, which
// are few), and each drawing by its identity and edit stamp, which cost
// little however many there are.
struct QxChartState {
    bool hasChart = false;
    QxChartFileHeader header;
    std::string zones;
    std::vector<std::pair<const void*, uint64_t>> annots;
};
QxChartState chartStateOf(const QxChartist* chartist);
// Whether the chart's file would hold the same in both states.
bool sameChartState(const QxChartState& a, const QxChartState& b);

// Writes text as the single entry "chart.xml" of a ZIP archive at path,
// deflated, through a temporary file renamed over it: on failure the file
// that was there is kept. A text the reader would refuse (not taken, or
// larger than maxBytes) is not written. False when anything failed, with
// why (when given) saying what in a sentence for the user.
[[nodiscard]] bool writeChartFile(const QxXmlText& text, const wxString& path, wxString* why = nullptr,
                                  size_t maxBytes = kMaxChartDocumentBytes);
