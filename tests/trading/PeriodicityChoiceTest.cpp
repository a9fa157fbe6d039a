// The periodicity choice of the idea finder and the system tester: its
// entries and the periods they stand for.
#include "trading/QxPeriodicityChoice.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

// The five periods are listed in the order the choice shows them, so periodAtIndex and
// indexOfPeriod must invert each other over indices 0 to 4.
TEST(PeriodicityChoice, MapsEntriesToPeriodsAndUnknownPeriodsToDaily)
{
    const Qx::QxPeriod periods[] = {Qx::eDaily, Qx::eWeekly, Qx::eMonthly, Qx::eQuarterly,
                                    Qx::eYearly};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(QxPeriodicityChoice::periodAtIndex(i), periods[i]);
        EXPECT_EQ(QxPeriodicityChoice::indexOfPeriod(periods[i]), i);
    }
    // Indices past either end fall back to daily, and a period outside the five (60, or 0) falls
    // back to index 0, so neither getter fails on unknown input.
    EXPECT_EQ(QxPeriodicityChoice::periodAtIndex(-1), Qx::eDaily);
    EXPECT_EQ(QxPeriodicityChoice::periodAtIndex(5), Qx::eDaily);
    EXPECT_EQ(QxPeriodicityChoice::indexOfPeriod(60), 0);
    EXPECT_EQ(QxPeriodicityChoice::indexOfPeriod(0), 0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "choice");
    auto* choice = new QxPeriodicityChoice(frame, wxID_ANY);
    // Before fillPeriodChoice the control has no entries and no selection, yet the getter still
    // answers daily.
    EXPECT_EQ(choice->getPeriodFromChoice(), Qx::eDaily) << "nothing selected";
    choice->fillPeriodChoice();
    ASSERT_EQ(choice->GetCount(), 5u);
    EXPECT_EQ(choice->GetString(0), "Daily");
    EXPECT_EQ(choice->GetString(4), "Yearly");
    choice->setPeriodChoice(Qx::eMonthly);
    EXPECT_EQ(choice->GetStringSelection(), "Monthly");
    EXPECT_EQ(choice->getPeriodFromChoice(), Qx::eMonthly);
    // An unlisted period selects entry 0, Daily, which is the same fallback indexOfPeriod gives.
    choice->setPeriodChoice(60);
    EXPECT_EQ(choice->GetStringSelection(), "Daily");
    // The choice is a child of the frame, so destroying the frame also removes the choice.
    frame->Destroy();
}
