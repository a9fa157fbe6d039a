// "portfolios.xml" as the portfolio manager reads it when it opens, its
// securities resolved against a database, and the writes that follow a
// change and Add Portfolio.
#include "FuzzSupport.h"

#include "core/portfolio/QxPortfolioBook.h"

#include <wx/filename.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString folder = FuzzSupport::scratchPath("portfolio");
    FuzzSupport::removeAll(folder);
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    if (!FuzzSupport::writeFile(folder + "/portfolios.xml", data, size))
        return 0;
    QxPortfolioBook book(folder + "/portfolios.xml", folder + "/watchlists.xml");
    book.load(FuzzSupport::database());
    (void)book.consolidated();
    (void)book.savePortfolios();
    (void)book.addPortfolio();
    book.load(FuzzSupport::database());
    return 0;
}
