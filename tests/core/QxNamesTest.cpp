// The names the user gives what he makes: how a typed name is taken, and
// which names read as one.
#include <gtest/gtest.h>

#include "core/QxNames.h"

// Each case pairs a typed string with what qxNameAsTaken must return: tabs count as blanks, a run
// of them shrinks to one blank, and input of blanks only comes back empty just as empty input
// does.
TEST(QxNames, ANameIsTakenWithoutBlanksAroundItAndWithOneBlankForARunInside)
{
    const struct {
        const char* typed;
        const char* taken;
    } cases[] = {
        {"My Copy", "My Copy"},   {"  My Copy\t", "My Copy"}, {"My  Copy", "My Copy"},
        {"My \t Copy", "My Copy"}, {"A  B   C", "A B C"},       {"   ", ""},
        {"", ""},                 {"Alpha", "Alpha"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qxNameAsTaken(c.typed), c.taken) << '"' << c.typed << '"';
}

TEST(QxNames, NamesReadAlikeRegardlessOfCapitalsAndOfHowManyBlanksStandTogether)
{
    const struct {
        const char* a;
        const char* b;
        bool alike;
    } cases[] = {
        {"My  Copy", "My Copy", true},   {"my copy", "MY  COPY ", true}, {" My\tCopy", "My Copy", true},
        {"My Copy", "MyCopy", false},    {"My Copy", "My Copy 2", false}, {"A B", "A  B  C", false},
        {"Portfolio1", "portfolio1", true},
    };
    // Each pair is checked in both orders, so qxNamesReadAlike must be symmetric; "My Copy" and
    // "MyCopy" stay unlike, because a run of blanks shrinks to one and never to none.
    for (const auto& c : cases) {
        EXPECT_EQ(qxNamesReadAlike(c.a, c.b), c.alike) << '"' << c.a << "\" \"" << c.b << '"';
        EXPECT_EQ(qxNamesReadAlike(c.b, c.a), c.alike) << '"' << c.b << "\" \"" << c.a << '"';
    }
}
