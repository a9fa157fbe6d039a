// The "chart.xml" of a chart file as Open Saved Chart reads it: the header,
// the zones read into a chart (indicators, drawables, annotations and
// patterns included), the chart laid out and painted over prices as its
// window does, and the document written back from that chart as Save
// writes it.
#include "FuzzSupport.h"

#include "chart/QxChart.h"
#include "chartframe/QxChartDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QxChartContent content;
    if (readChartDocument(reinterpret_cast<const char*>(data), size, content) != QxChartFileRead::eOk)
        return 0;
    const QxChartFileHeader header = content.header;
    QxObjectSmartPtr<QxChart> chart(new QxChart(FuzzSupport::calculator()));
    chart->showVolumeZone(header.volumesShown);
    if (header.zoomFactor > 0.0)
        chart->setZoomFactor(header.zoomFactor);
    readChartZones(*chart, content);
    FuzzSupport::layOutAndPaint(*chart);
    (void)chartDocumentText(header, *chart);
    return 0;
}
