// A list of indicator elements under one parent, as charts, templates and
// zones keep them, read from its events as they read it (no more
// indicators than a chart holds); what was read is written back.
#include "FuzzSupport.h"

#include "chart/QxChart.h"
#include "chartframe/QxChartDocument.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorListReader.h"
#include "core/QxXmlEvents.h"

#include <wx/xml/xml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t budget = QxChart::kMaxComputed;
    QxIndicatorListReader list(false, &budget);
    QxXmlInsideRoot root(list);
    const QxXmlLimits limits{kMaxChartDocumentBytes, kMaxChartDocumentDepth};
    if (qxReadXmlEvents(reinterpret_cast<const char*>(data), size, limits, root, wxString(), nullptr) !=
        QxXmlRead::eRead)
        return 0;
    std::vector<QxObjectSmartPtr<QxIndicator>> read;
    for (QxIndicatorListReader::Read& one : list.take())
        read.push_back(one.indicator);
    wxXmlNode out(wxXML_ELEMENT_NODE, "Out");
    QxIndicator::toXml(read, &out);
    return 0;
}
