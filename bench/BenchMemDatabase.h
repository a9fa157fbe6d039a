#pragma once
// An in-memory database of many securities for the benchmarks of lists:
// securities are found by id and by ticker in constant time, so what a
// benchmark measures is the program's own work over them. Each security
// holds two daily bars (a close of 100, then closeOf its number), so every
// value column of the portfolio manager has something to show.
#include "app/QxApplication.h"
#include "bench/BenchGui.h"
#include "core/ArtProvider.h"
#include "core/QxAssetClass.h"
#include "core/QxCategory.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"
#include "core/QxQuote.h"
#include "core/QxSecurity.h"

#include <wx/evtloop.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace benchmem {

class Category;

class Security : public QxSecurity {
public:
    Security(unsigned id, Category* category, std::string ticker, std::string name, double close)
        : m_id(id), m_category(category), m_ticker(std::move(ticker)), m_name(std::move(name)), m_close(close)
    {
    }
    unsigned id() const override { return m_id; }
    QxCategory* category() const override;
    const char* ticker() const override { return m_ticker.c_str(); }
    const char* name() const override { return m_name.c_str(); }
    QxPriceHistory* getHistory(Qx::QxPeriod period, int64_t&, int64_t&) override
    {
        if (period != Qx::eDaily)
            return nullptr;
        auto* history = new QxPriceHistory(Qx::eStock, Qx::eDaily);
        for (int i = 0; i < 2; ++i) {
            QxQuote q;
            q.securityType = Qx::eStock;
            q.time = 20240102000000000LL + i * 1000000000LL;
            q.open = q.high = q.low = q.close = i == 0 ? 100 : m_close;
            q.volume = 1000;
            history->insertOrReplaceQuote(q);
        }
        return history;
    }
    int lastQuote(int64_t&, QxQuote&) override { return eDataNotFound; }
    int saveHistory(QxPriceHistory*) override { return eNotImplemented; }
    int updateFromProvider(bool) override { return eNoError; }
    int deleteHistory(int64_t&, int64_t&) override { return eNotImplemented; }
    int deleteSecurity() override { return eNotImplemented; }

private:
    unsigned m_id;
    Category* m_category;
    std::string m_ticker;
    std::string m_name;
    double m_close;
};

class Category : public QxCategory {
public:
    Category(unsigned id, QxDatabase* database, std::string name, std::string provider)
        : m_id(id), m_database(database), m_name(std::move(name)), m_provider(std::move(provider)),
          m_assetClass(&QxAssetClassTable().getAssestClassFromCode("STOCK"))
    {
    }
    unsigned id() const override { return m_id; }
    const char* name() const override { return m_name.c_str(); }
    QxDatabase* database() const override { return m_database; }
    const QxAssetClass* assetClass() const override { return m_assetClass; }
    const char* dataProvider() const override { return m_provider.c_str(); }
    int listSecurities(std::vector<QxObjectSmartPtr<QxSecurity>>& out) override
    {
        for (auto& s : m_securities)
            out.emplace_back(s.get());
        return eNoError;
    }
    QxSecurity* findSecurity(const char* ticker) override
    {
        const auto it = m_byTicker.find(ticker);
        return it == m_byTicker.end() ? nullptr : it->second;
    }
    QxSecurity* getSecurity(unsigned id) override
    {
        const auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }
    Security* add(unsigned id, const std::string& ticker, const std::string& name, double close)
    {
        m_securities.emplace_back(new Security(id, this, ticker, name, close));
        Security* s = m_securities.back().get();
        m_byTicker[ticker] = s;
        m_byId[id] = s;
        return s;
    }

private:
    unsigned m_id;
    QxDatabase* m_database;
    std::string m_name;
    std::string m_provider;
    const QxAssetClass* m_assetClass;
    std::vector<QxObjectSmartPtr<Security>> m_securities;
    std::unordered_map<std::string, Security*> m_byTicker;
    std::unordered_map<unsigned, Security*> m_byId;
};

inline QxCategory* Security::category() const { return m_category; }

// One category "US.NYSE.STOCK" of no provider holding n securities "S0000001"
// ... named "Security 1" ...; ids from 1.
class Database : public QxDatabase {
public:
    explicit Database(unsigned n) : m_category(new Category(1, this, "US.NYSE.STOCK", ""))
    {
        for (unsigned i = 1; i <= n; ++i) {
            char ticker[16];
            std::snprintf(ticker, sizeof ticker, "S%07u", i);
            m_category->add(i, ticker, "Security " + std::to_string(i), 100 + i % 97);
        }
    }
    QxAtom readerId() const override { return QxAtom("bench.memory"); }
    const char* path() const override { return "memory"; }
    int getCategories(std::vector<QxObjectSmartPtr<QxCategory>>& out, const char*) override
    {
        out.emplace_back(m_category.get());
        return eNoError;
    }
    QxCategory* findCategory(const char* name, const char* provider) override
    {
        return std::strcmp(name, m_category->name()) == 0 && (!provider || !*provider) ? m_category.get() : nullptr;
    }
    QxCategory* getCategory(unsigned id) override { return id == 1 ? m_category.get() : nullptr; }
    QxSecurity* getSecurity(unsigned id) override { return m_category->getSecurity(id); }
    Category* category() const { return m_category.get(); }

private:
    QxObjectSmartPtr<Category> m_category;
};

// The database a benchmark runs over.
inline QxObjectSmartPtr<Database>& database()
{
    static QxObjectSmartPtr<Database> db;
    return db;
}

// The main of a benchmark of the program's windows over a database of n
// securities: the toolkit on the display, the program's application object
// with its art and the database, a loop running; prepare (given the scratch
// home) runs before the benchmarks, finish after them, while the
// application still stands. All of it goes again at the end.
inline int runOver(unsigned n, int argc, char** argv, const char* name,
                   const std::function<void(const std::string& home)>& prepare,
                   const std::function<void()>& finish = {})
{
    const std::string home = startBenchmarkGui(argc, argv, name);
    if (home.empty())
        return 1;
    wxAppConsole* toolkitApp = wxApp::GetInstance();
    auto* app = new QxApplication;
    wxArtProvider::Push(new ArtProvider(wxString::FromUTF8(TRENDORIA_BIN_DIR "/artworks")));
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    prepare(home);
    database() = new Database(n);
    app->changeDatabase(QxObjectSmartPtr<QxDatabase>(database().get()));
    benchmark::RunSpecifiedBenchmarks();
    app->changeDatabase(nullptr);
    if (finish)
        finish();
    database() = nullptr;
    delete app;
    wxApp::SetInstance(toolkitApp);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}

} // namespace benchmem
