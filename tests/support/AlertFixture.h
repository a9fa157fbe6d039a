#pragma once
// An in-memory database whose securities have daily bars on the last days
// before today, a recording reactor of the alert manager, and a fixture that
// runs the manager over that database as the current one, with the idle
// queue's clock in the test's hand. The fixture's context makes the database
// current: a running application object for tests that open windows, the
// current database alone for those of the manager itself.
#include "support/TradingFakes.h"

#include "support/MemData.h"

#include "core/QxCategory.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDatabase.h"
#include "core/QxIdleTaskQueue.h"
#include "core/QxTime.h"
#include "core/QxUserNotice.h"
#include "core/trading/QxAlertMgr.h"
#include "core/trading/QxSignal.h"
#include "core/trading/QxTradingSystem.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace alerttest {

using tradingtest::entryOnlySystem;
using tradingtest::priceSetting;

// The securities of an AlertMarket: named by their ticker, they give their
// whole history only and a save replaces it.
using TickerSecurity = TestSupport::MemSecurity;

// One category "US Stocks" of the provider "Yahoo!" (or the one given);
// security ids run from 101.
class AlertMarket : public TestSupport::MemDatabase {
public:
    explicit AlertMarket(std::string provider = "Yahoo!") : m_category(MemDatabase::add("US Stocks", provider))
    {
        lastSecurityId = 100;
    }
    TestSupport::MemCategory* category() const { return m_category; }

    // A security holding history (none when null) under the given ticker
    // and name (the ticker when empty), with the next id.
    TickerSecurity* addSecurity(QxPriceHistory* history, const std::string& ticker, const std::string& name = "")
    {
        return m_category->add(history, {name.empty() ? ticker : name, ticker, nullptr, true, true});
    }
    // A security whose bar i closes at closes[i], on barTime(i, closes.size()).
    TickerSecurity* add(const std::string& ticker, const std::vector<double>& closes)
    {
        QxObjectSmartPtr<QxPriceHistory> history(new QxPriceHistory(Qx::eStock, Qx::eDaily));
        const unsigned n = static_cast<unsigned>(closes.size());
        history->resize(n);
        for (unsigned i = 0; i < n; ++i) {
            history->timestamp()[i] = barTime(i, n);
            history->open()[i] = history->high()[i] = history->low()[i] = history->close()[i] = closes[i];
            history->volume()[i] = 1000;
        }
        TickerSecurity* security = addSecurity(history.get(), ticker);
        m_bars = n;
        return security;
    }
    // Bars lie on the n days before today, at midnight.
    static int64_t barTime(unsigned i, unsigned n)
    {
        const wxDateTime day = wxDateTime::Today() - wxDateSpan::Days(static_cast<int>(n - i));
        return makeTimestamp(day.GetDay(), day.GetMonth() + 1, day.GetYear());
    }
    int64_t barTime(unsigned i) const { return barTime(i, m_bars); }

private:
    TestSupport::MemCategory* m_category;
    unsigned m_bars = 0;
};

// Counts the alerts and settings it is told of, and the notifications
// that told of many at once ("...Notices").
struct RecordingReactor : QxAlertReactor, QxAlertSettingReactor {
    void onAlertAdded(const QxAlert&, QxSecurity*, QxAlertSetting*) override { ++added; }
    void onAlertsStatusChanged(const std::vector<QxPairAlert>& alerts) override
    {
        statusChanges += static_cast<int>(alerts.size());
        ++statusNotices;
    }
    void onAlertsRemoved(const std::vector<QxPairAlert>& alerts) override
    {
        removed += static_cast<int>(alerts.size());
        ++removalNotices;
    }
    void onAlertSettingAdded(QxSecurity*, QxAlertSetting*) override { ++settingsAdded; }
    void onAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs) override
    {
        settingsRemoved += static_cast<int>(pairs.size());
        ++settingRemovalNotices;
    }
    void onAlertSettingChanged(QxSecurity*, QxAlertSetting*) override { ++settingsChanged; }
    int added = 0, statusChanges = 0, removed = 0, settingsAdded = 0, settingsRemoved = 0, settingsChanged = 0;
    int statusNotices = 0, removalNotices = 0, settingRemovalNotices = 0;
};

// The alert file as it is on the disk.
inline std::string alertFile()
{
    std::ifstream in(QxAlertMgr::filePath().ToStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects what the user is told while it lives.
struct Told {
    Told() { qxSetUserNoticeSink([this](const wxString& text) { texts.push_back(text); }); }
    ~Told() { qxSetUserNoticeSink(nullptr); }
    std::vector<wxString> texts;
};

// Context: made first and gone last, it leaves no current database behind.
template <class Context>
class AlertMgrFixture : public ::testing::Test {
protected:
    AlertMgrFixture() : market(new AlertMarket) {}

    void SetUp() override
    {
        QxAlertMgr::destroy();
        std::filesystem::remove(QxAlertMgr::filePath().ToStdString());
        qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase>(market.get()));
        s_now = 1000000;
        QxIdleTaskQueue::setClock([] { return s_now; });
    }
    void TearDown() override
    {
        if (QxAlertMgr* mgr = QxAlertMgr::existing()) {
            mgr->removeAlertReactor(&reactor);
            mgr->removeAlertSettingReactor(&reactor);
        }
        QxAlertMgr::destroy();
        QxIdleTaskQueue::instance()->clear();
        QxIdleTaskQueue::setClock(nullptr);
    }

    // The manager, made now from the file, with the recording reactor; the
    // idle clock's zero is now.
    QxAlertMgr* startManager()
    {
        QxAlertMgr* mgr = QxAlertMgr::get();
        mgr->addAlertReactor(&reactor);
        mgr->addAlertSettingReactor(&reactor);
        m_zero = s_now;
        return mgr;
    }
    // Moves the idle clock to ms after the manager started and runs what is due.
    void runIdle(int64_t ms)
    {
        s_now = m_zero + ms;
        QxIdleTaskQueue::instance()->dispatch();
    }
    void writeAlertFile(const wxString& text)
    {
        const std::string path = QxAlertMgr::filePath().ToStdString();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text.utf8_string();
    }

    Context scoped;
    QxObjectSmartPtr<AlertMarket> market;
    RecordingReactor reactor;

private:
    static inline int64_t s_now = 0;
    int64_t m_zero = 0;
};

} // namespace alerttest
