/*
 * Prepares a home folder for the real program. It writes the settings file first, then a history
 * database holding one category, one security and thirty daily bars. Each ASSERT returns at once
 * on failure, leaving the later steps undone.
 */
#include "QuietHome.h"

#include "core/QxCategory.h"
#include "core/QxDataReader.h"
#include "core/QxDatabase.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/fileconf.h>

#include <filesystem>

namespace TestSupport {

void prepareQuietHome(const std::string& home)
{
    const std::string userData = home + "/.Corvane/Trendoria";
    std::filesystem::create_directories(userData + "/data");
    {
        // The inner scope destroys the config so its file is written before the database work
        // begins.
        wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(home + "/.Trendoria"), wxString(),
                            wxCONFIG_USE_LOCAL_FILE);
        config.Write("/first_time_launch", 0L);
        config.Write("/dlg/symbol_selection/preferred_categories", ":AA.QUIET.STOCK;");
    }
    QxDataReader* reader = historyReader();
    ASSERT_NE(reader, nullptr);
    int error = 0;
    QxObjectSmartPtr<QxDatabase> db(
        reader->openDatabase(wxString::FromUTF8(userData + "/data/hist.trddb"), "", &error));
    ASSERT_NE(db.get(), nullptr) << error;
    QxObjectSmartPtr<QxCategory> category(db->createCategory("AA.QUIET.STOCK", ""));
    ASSERT_NE(category.get(), nullptr);
    QxObjectSmartPtr<QxSecurity> security(category->addSecurity("QUIET", "Quiet Industries"));
    ASSERT_NE(security.get(), nullptr);
    QxObjectSmartPtr<QxPriceHistory> bars(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    bars->resize(30);
    for (unsigned i = 0; i < 30; ++i) {
        // i runs from 0 to 29, so the bars cover from thirty days ago to yesterday.
        const wxDateTime day = wxDateTime::Today() - wxDateSpan::Days(30 - static_cast<int>(i));
        // wxDateTime months count from zero, hence the +1.
        bars->timestamp()[i] = makeTimestamp(day.GetDay(), day.GetMonth() + 1, day.GetYear());
        // Each bar rises one from the last: i = 0 gives 100 to 101, and i = 29 gives 129 to 130.
        bars->open()[i] = bars->low()[i] = 100 + i;
        bars->high()[i] = bars->close()[i] = 101 + i;
        bars->volume()[i] = 1000;
    }
    ASSERT_EQ(security->saveHistory(bars.get()), 0);
}

} // namespace TestSupport
