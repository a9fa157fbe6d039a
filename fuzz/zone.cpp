// A "Zone" element with its indicators, patterns and annotations, read from
// its events into a zone as a chart file's zones are (no more indicators
// and patterns than a chart holds) and written back.
#include "FuzzSupport.h"

#include "chart/QxChart.h"
#include "chart/QxChartConfiguration.h"
#include "chart/QxZone.h"
#include "chartframe/QxChartDocument.h"
#include "core/QxXmlEvents.h"

#include <wx/xml/xml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QxZoneContent content;
    size_t budget = QxChart::kMaxComputed;
    size_t drawings = QxChart::kMaxDrawings;
    QxZoneReader reader(content, &budget, &drawings);
    const QxXmlLimits limits{kMaxChartDocumentBytes, kMaxChartDocumentDepth};
    if (qxReadXmlEvents(reinterpret_cast<const char*>(data), size, limits, reader, wxString(), nullptr) !=
        QxXmlRead::eRead)
        return 0;
    QxObjectSmartPtr<QxZone> zone(new QxZone(QxZoneConfiguration(), 100));
    if (zone->take(content) == 0) {
        wxXmlNode out(wxXML_ELEMENT_NODE, "Out");
        zone->toXML(&out);
    }
    return 0;
}
