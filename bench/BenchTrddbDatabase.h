#pragma once
// A history database file of many securities for the benchmarks of lists,
// beside the in-memory one of BenchMemDatabase.h: what the program looks up
// over a database file (a statement, a lock and a read of the file per
// lookup) the in-memory one finds in constant time. The same tickers
// "S0000001", "S0000002", ..., named "Security 1", ..., but 65,535 to a
// category as the plug-in keeps them ("US.NYSE.STOCK", then
// "US.NASDAQ.STOCK", ...; no provider); the first `priced` securities hold
// the two daily bars of the in-memory database (a close of 100, then the
// close of their number), the others no prices.
#include "bench/BenchPlugins.h"
#include "core/QxCategory.h"
#include "core/QxDatabase.h"
#include "core/QxPriceHistory.h"
#include "core/QxQuote.h"
#include "core/QxSecurity.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchtrddb {

constexpr unsigned kPerCategory = 65535;

inline const char* categoryOf(unsigned number)
{
    static const char* const names[] = {"US.NYSE.STOCK", "US.NASDAQ.STOCK", "US.AMEX.STOCK", "US.OTC.STOCK",
                                        "US.ARCA.STOCK", "US.BATS.STOCK",   "US.IEX.STOCK",  "US.PINK.STOCK"};
    return names[(number - 1) / kPerCategory % 8];
}

inline std::string tickerOf(unsigned number)
{
    char ticker[16];
    std::snprintf(ticker, sizeof ticker, "S%07u", number);
    return ticker;
}

// The security key of security number (from 1).
inline std::string keyOf(unsigned number)
{
    return std::string("|") + categoryOf(number) + "|" + tickerOf(number);
}

// Makes the database of n securities in a new folder below /tmp (dir gets
// it); the trddb plug-in is loaded here.
inline QxObjectSmartPtr<QxDatabase> make(unsigned n, unsigned priced, std::string& dir)
{
    benchLoadPlugin("trddb");
    QxObjectSmartPtr<QxDatabase> db = benchScratchDatabase("lists-bench", dir);
    const int token = db->beginTransaction();
    QxObjectSmartPtr<QxCategory> category;
    for (unsigned i = 1; i <= n; ++i) {
        if ((i - 1) % kPerCategory == 0)
            category = db->createCategory(categoryOf(i), "");
        QxObjectSmartPtr<QxSecurity> security(
            category ? category->addSecurity(tickerOf(i).c_str(), ("Security " + std::to_string(i)).c_str())
                     : nullptr);
        if (!security) {
            std::fprintf(stderr, "cannot add security %u\n", i);
            std::exit(1);
        }
        if (i > priced)
            continue;
        QxObjectSmartPtr<QxPriceHistory> bars(new QxPriceHistory(Qx::eStock, Qx::eDaily));
        for (int b = 0; b < 2; ++b) {
            QxQuote q;
            q.securityType = Qx::eStock;
            q.time = 20240102000000000LL + b * 1000000000LL;
            q.open = q.high = q.low = q.close = b == 0 ? 100 : 100 + i % 97;
            q.volume = 1000;
            bars->insertOrReplaceQuote(q);
        }
        if (security->saveHistory(bars.get()) != 0) {
            std::fprintf(stderr, "cannot store the prices of security %u\n", i);
            std::exit(1);
        }
    }
    if (db->commit(token) != 0) {
        std::fprintf(stderr, "cannot commit the database\n");
        std::exit(1);
    }
    return db;
}

} // namespace benchtrddb
