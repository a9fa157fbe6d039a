// A "*.trdt" template file on disk, loaded, its indicators added to a chart
// laid out and painted over prices as Add Indicator from Template does,
// then saved again and read back: the saved file must load with as many
// indicators as went into it.
#include "FuzzSupport.h"

#include "chart/QxChart.h"
#include "chart/QxTemplate.h"
#include "chart/QxZone.h"
#include "core/QxIndicator.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxFileName file(FuzzSupport::scratchPath("fuzz.trdt"));
    if (!FuzzSupport::writeFile(file.GetFullPath(), data, size))
        return 0;
    QxObjectSmartPtr<QxTemplate> tmpl(new QxTemplate);
    if (tmpl->loadFromFile(file) != 0 || tmpl->numIndics() == 0)
        return 0;
    QxObjectSmartPtr<QxChart> chart(new QxChart(FuzzSupport::calculator()));
    // Placed as the chartist places them: a zone of its own where the
    // indicator asks for one.
    for (unsigned i = 0; i < tmpl->numIndics(); ++i) {
        const QxIndicator* indicator = tmpl->indicAt(i);
        QxZone* zone = indicator->getPlacement() == QxIndicator::ePlaceOwnZone ? chart->addZone() : chart->getMainZone();
        (void)zone->addIndicator(indicator);
    }
    FuzzSupport::layOutAndPaint(*chart);
    const wxFileName saved(FuzzSupport::scratchPath("saved.trdt"));
    if (tmpl->saveToFile(saved) != 0)
        return 0;
    QxObjectSmartPtr<QxTemplate> back(new QxTemplate);
    if (back->loadFromFile(saved) != 0 || back->numIndics() != tmpl->numIndics()) {
        std::fprintf(stderr, "a saved template reads back otherwise\n");
        std::abort();
    }
    return 0;
}
