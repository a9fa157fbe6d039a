// The portfolio manager's price feed: the closes it gives, whom it tells of
// new prices, and that it leaves the data-change hub when it goes.
#include "support/MemData.h"

#include "core/QxDataChangeReactorMgr.h"
#include "core/QxSecurityKey.h"
#include "core/QxTime.h"
#include "core/portfolio/QxPortfolioPriceFeed.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using TestSupport::MemSecurity;

namespace {

// Stores closes as a download does: saved through the security, which tells
// the hub.
void download(MemSecurity* security, std::initializer_list<double> closes, int firstDay)
{
    QxObjectSmartPtr<QxPriceHistory> bars(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    int day = firstDay;
    for (double close : closes)
        bars->insertOrReplaceQuote(MemSecurity::flatBar(makeTimestamp(static_cast<uint8_t>(day++), 3, 2024), close));
    ASSERT_EQ(security->saveHistory(bars.get()), 0);
}

} // namespace

TEST(PortfolioPriceFeed, TellsEverySecurityOfAChangedIdByItsOwnKeyWithItsNewClosesAndLeavesTheHubWhenItGoes)
{
    // Two databases whose first securities share an id.
    QxObjectSmartPtr<TestSupport::MemDatabase> first(new TestSupport::MemDatabase),
        second(new TestSupport::MemDatabase);
    TestSupport::MemCategory* us = first->add("US Stocks", "Yahoo!");
    MemSecurity* aaa = us->add("AAA");
    MemSecurity* ccc = us->add("CCC");
    MemSecurity* bbb = second->add("EU Stocks", "Yahoo!")->add("BBB");
    ASSERT_EQ(aaa->id(), bbb->id());
    ASSERT_NE(aaa->id(), ccc->id());
    QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::instance();
    const size_t aaaBefore = hub->numPriceHistoryReactors(aaa->id());
    const size_t cccBefore = hub->numPriceHistoryReactors(ccc->id());

    std::map<std::string, QxCloses> told; // key: the closes the feed gave when it told
    std::map<std::string, MemSecurity*> byKey = {
        {makeSecurityKey(aaa), aaa}, {makeSecurityKey(bbb), bbb}, {makeSecurityKey(ccc), ccc}};
    std::unique_ptr<QxPortfolioPriceFeed> feed;
    feed = std::make_unique<QxPortfolioPriceFeed>(
        [&](const std::string& key) { told[key] = feed->closesOf(byKey.at(key)); });

    // Nothing stored yet: no bars; one watch per security however often asked.
    for (MemSecurity* s : {aaa, aaa, bbb, ccc, ccc})
        EXPECT_EQ(feed->closesOf(s).bars, 0u) << s->ticker();
    EXPECT_EQ(feed->size(), 3u);
    EXPECT_EQ(hub->numPriceHistoryReactors(ccc->id()), cccBefore + 1);
    EXPECT_EQ(feed->closesOf(nullptr).bars, 0u);
    EXPECT_EQ(feed->size(), 3u) << "no security, nothing watched";

    // AAA's download tells AAA and BBB (the id cannot say which database it
    // meant), each with closes of its own; CCC hears nothing.
    download(aaa, {10, 12.5}, 4);
    ASSERT_EQ(told.size(), 2u);
    ASSERT_EQ(told.count(makeSecurityKey(aaa)), 1u);
    EXPECT_EQ(told[makeSecurityKey(aaa)].bars, 2u);
    EXPECT_DOUBLE_EQ(told[makeSecurityKey(aaa)].last, 12.5);
    EXPECT_DOUBLE_EQ(told[makeSecurityKey(aaa)].previous, 10);
    ASSERT_EQ(told.count(makeSecurityKey(bbb)), 1u);
    EXPECT_EQ(told[makeSecurityKey(bbb)].bars, 0u);

    told.clear();
    download(ccc, {7}, 5);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_DOUBLE_EQ(told[makeSecurityKey(ccc)].last, 7);
    EXPECT_FALSE(told[makeSecurityKey(ccc)].hasChange()) << "one bar";

    // Gone, it is told nothing more.
    feed.reset();
    EXPECT_EQ(hub->numPriceHistoryReactors(aaa->id()), aaaBefore);
    EXPECT_EQ(hub->numPriceHistoryReactors(ccc->id()), cccBefore);
    told.clear();
    download(ccc, {8}, 6);
    EXPECT_TRUE(told.empty());
}
