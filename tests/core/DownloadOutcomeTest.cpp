// The sentence every window uses to tell how a download ended: what the
// lines of the service's answer that were left out had wrong with them.
#include "core/QxDownloadOutcome.h"

#include <gtest/gtest.h>

namespace {

QxDownloadOutcome leftOut(QxDownloadOutcome::Result result, QxLinesLeftOut lines)
{
    QxDownloadOutcome outcome;
    outcome.result = result;
    outcome.linesLeftOut = lines;
    return outcome;
}

} // namespace

TEST(DownloadOutcome, TheLinesLeftOutAreToldByWhatWasWrongWithThem)
{
    using Result = QxDownloadOutcome::Result;
    const struct {
        QxLinesLeftOut lines; // unreadable, invalid prices, dated ahead, negative volume, a day twice
        const char* got;      // the end of "Trendoria got the prices of XOM, but ..."
    } cases[] = {
        {{1, 0, 0, 0, 0}, "1 line of the service's answer was left out: it was short or unreadable."},
        {{3, 0, 0, 0, 0}, "3 lines of the service's answer were left out: they were short or unreadable."},
        {{0, 2, 0, 0, 0}, "2 lines of the service's answer were left out: they had invalid prices."},
        {{0, 0, 1, 0, 0}, "1 line of the service's answer was left out: it was dated after tomorrow."},
        {{0, 0, 0, 1, 0}, "1 line of the service's answer was left out: it had a negative volume."},
        {{0, 0, 0, 2, 0}, "2 lines of the service's answer were left out: they had negative volumes."},
        {{0, 0, 0, 0, 1}, "1 line of the service's answer was left out: it repeated a day given before."},
        {{0, 0, 2, 0, 1},
         "3 lines of the service's answer were left out: 2 were dated after tomorrow and 1 repeated a day given "
         "before."},
        {{2, 1, 1, 3, 1},
         "8 lines of the service's answer were left out: 2 were short or unreadable, 1 had invalid prices, 1 was "
         "dated after tomorrow, 3 had negative volumes and 1 repeated a day given before."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.got);
        EXPECT_EQ(qxDownloadFailureText("XOM", leftOut(Result::eLinesLeftOut, c.lines)),
                  wxString("Trendoria got the prices of XOM, but ") + c.got);
    }

    // No line of the list held a bar to store.
    const struct {
        QxLinesLeftOut lines;
        const char* why;
    } malformed[] = {
        {{0, 0, 0, 0, 0}, "the service's answer is malformed."},
        {{1, 0, 0, 0, 0}, "the service's answer held no usable prices (its one price line was short or unreadable)."},
        {{0, 0, 4, 0, 0}, "the service's answer held no usable prices (its 4 price lines were dated after tomorrow)."},
        {{2, 0, 1, 0, 0},
         "the service's answer held no usable prices (of its 3 price lines, 2 were short or unreadable and 1 was "
         "dated after tomorrow)."},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(qxDownloadFailureText("XOM", leftOut(Result::eMalformed, c.lines)),
                  wxString("Trendoria could not get the prices of XOM: ") + c.why);
    }
    // Nothing to tell when the bars came whole.
    EXPECT_EQ(qxDownloadFailureText("XOM", QxDownloadOutcome()), wxString());
}
