// What the alert file costs while alerts fire: one write for a pass of
// evaluations, however many settings fire in it, taken before the next
// pass; a change of the user's meanwhile is written at once, with what
// fired so far.
#include "AlertTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace alerttest;

namespace {

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(AlertMgrTest, APassOfFiringEvaluationsIsWrittenOnceBeforeTheNextPass)
{
    constexpr int kSettings = 100;
    // Every close is above each setting's price: each fires at its three bars.
    std::vector<TickerSecurity*> securities;
    for (int i = 0; i < kSettings; ++i)
        securities.push_back(market->add("S" + std::to_string(i), {110, 120, 130}));
    QxAlertMgr* mgr = startManager();
    {
        const QxAlertMgr::Changes batch;
        for (TickerSecurity* security : securities)
            ASSERT_TRUE(mgr->addSetting(security, priceSetting(9, 100).get(), market->barTime(0)));
    }
    const unsigned long afterAdding = mgr->writesMade();
    EXPECT_EQ(afterAdding, 1u) << "the settings added in one go";
    ASSERT_EQ(mgr->pendingEvaluations(), kSettings);

    // The evaluations fall due half a second apart, one idle pass each. The
    // user reads an alert half-way: that change is written at once, with
    // the alerts fired until then.
    for (int step = 1; step <= kSettings; ++step) {
        runIdle(step * int64_t(QxAlertMgr::kEvaluationSpacingMs));
        ASSERT_EQ(mgr->numNewAlerts(), 3 * step - (step > kSettings / 2 ? 1 : 0)) << step;
        if (step == kSettings / 2) {
            QxAlert first = mgr->alertsOf(securities[0], priceSetting(9, 100).get())->begin()->second;
            mgr->setAlertStatus(first, QxAlert::eRead, securities[0], priceSetting(9, 100).get());
            EXPECT_EQ(mgr->writesMade(), afterAdding + 1);
            const std::string half = alertFile();
            EXPECT_EQ(occurrences(half, "Status=\"2\""), size_t(3 * step - 1)) << "what fired so far";
            EXPECT_EQ(occurrences(half, "Status=\"0\""), 1u);
        } else if (step < kSettings) {
            EXPECT_EQ(mgr->writesMade(), afterAdding + (step > kSettings / 2 ? 1 : 0))
                << "evaluations wait at step " << step;
        }
    }
    EXPECT_EQ(mgr->pendingEvaluations(), 0);
    EXPECT_EQ(mgr->writesMade(), afterAdding + 2) << "the read, then the end of the pass";
    // Written as the pass ended, before anything else happens: a program
    // stopped now loses nothing of it.
    const std::string written = alertFile();
    EXPECT_EQ(occurrences(written, "Status=\"2\""), size_t(3 * kSettings - 1));
    EXPECT_EQ(occurrences(written, "<Security "), size_t(kSettings));

    // The next pass fires nothing (no new bar): nothing is written.
    for (TickerSecurity* security : securities)
        mgr->scheduleEvaluation(security, nullptr);
    runIdle(1000000);
    EXPECT_EQ(mgr->pendingEvaluations(), 0);
    EXPECT_EQ(mgr->writesMade(), afterAdding + 2);
}
