// A chart file as it lies on disk: the ZIP archive around "chart.xml",
// opened as Open Saved Chart does, its chart laid out and painted over
// prices as its window does, and written to another file as Save does.
#include "FuzzSupport.h"

#include "chart/QxChart.h"
#include "chartframe/QxChartDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString path = FuzzSupport::scratchPath("fuzz.trdc");
    if (!FuzzSupport::writeFile(path, data, size))
        return 0;
    // A chart costs what its document holds, however far the archive packs it.
    FuzzSupport::countInputAs(FuzzSupport::unpackedEntryBytes(path, "chart.xml", kMaxChartDocumentBytes));
    QxChartContent content;
    if (readChartFile(path, content) != QxChartFileRead::eOk)
        return 0;
    const QxChartFileHeader header = content.header;
    QxObjectSmartPtr<QxChart> chart(new QxChart(FuzzSupport::calculator()));
    readChartZones(*chart, content);
    FuzzSupport::layOutAndPaint(*chart);
    (void)writeChartFile(chartDocumentText(header, *chart), FuzzSupport::scratchPath("saved.trdc"));
    return 0;
}
