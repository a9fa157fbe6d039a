// An idea-finder parameter file as the dialog's Load... reads it: as a
// stream of events, each symbol once, its security found in a database as
// it is read, a row kept for each one found. What the reading holds is
// bounded by the file: the replay holds it to 8 bytes for each of its bytes.
#include "FuzzSupport.h"

#include "core/trading/QxIdeaFinderParams.h"
#include "core/trading/QxIdeaFinderSymbolList.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString path = FuzzSupport::scratchPath("ideas-load.xml");
    if (!FuzzSupport::writeFile(path, data, size))
        return 0;
    const wxDateTime today(5, wxDateTime::Jun, 2024);
    QxIdeaFinderParams params;
    std::vector<QxIdeaFinderSymbolList::Row> rows;
    size_t read = 0;
    {
        QxIdeaFinderSymbolResolver resolver(FuzzSupport::database(), false);
        QxResolvedSymbol found;
        (void)readIdeaFinderParams(
            path, today, params,
            [&](const QxIdeaFinderSymbol& symbol) {
                ++read;
                if (resolver.resolve(symbol, found))
                    rows.push_back({found.id, found.ticker.utf8_string(), found.name.utf8_string(), found.fileBytes});
                return true;
            },
            true);
    }
    QxIdeaFinderSymbolList list;
    list.add(std::move(rows));
    if (list.size() > read) {
        std::fprintf(stderr, "more rows than symbols read\n");
        std::abort();
    }
    return 0;
}
