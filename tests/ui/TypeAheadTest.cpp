// Letters typed into a list within a short pause form one prefix; the
// first row starting with it, case ignored, is the one found.
#include "ui/QxTypeAhead.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(TypeAhead, LettersWithinThePauseFormOnePrefix)
{
    const long pause = QxTypeAhead::kPauseMs;
    struct Case {
        const char* what;
        std::vector<std::pair<char, long>> typed; // letter, time in ms
        const char* prefix;
    };
    const Case cases[] = {
        {"quickly typed", {{'B', 1000}, {'B', 1040}, {'A', 1080}, {'N', 1120}, {'D', 1160}, {'S', 1200}}, "BBANDS"},
        {"a repeated letter is part of the prefix", {{'B', 0}, {'B', 100}}, "BB"},
        {"just within the pause", {{'S', 5000}, {'M', 5000 + pause}}, "SM"},
        {"after the pause a letter starts anew", {{'B', 5000}, {'R', 5000 + pause + 1}}, "R"},
        {"a clock that went back starts anew", {{'B', 9000}, {'R', 100}}, "R"},
    };
    for (const Case& c : cases) {
        QxTypeAhead typeAhead;
        wxString prefix;
        for (const auto& [letter, ms] : c.typed)
            prefix = typeAhead.type(letter, ms);
        EXPECT_EQ(prefix, c.prefix) << c.what;
    }
    // Another key ends the prefix however soon the next letter comes.
    QxTypeAhead typeAhead;
    typeAhead.type('B', 0);
    typeAhead.reset();
    EXPECT_EQ(typeAhead.type('O', 10), "O");
}

TEST(TypeAhead, TheFirstNameStartingWithThePrefixCaseIgnored)
{
    const std::vector<wxString> names = {"ADX", "BBANDS", "BOP", "CCI", "Ln", "LOG10", "OBV"};
    struct Case {
        const char* prefix;
        long row;
    };
    const Case cases[] = {{"B", 1}, {"BB", 1}, {"bbands", 1}, {"bo", 2}, {"L", 4}, {"lo", 5},
                          {"o", 6}, {"BBX", -1}, {"Z", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(qxFirstStartingWith(names, c.prefix), c.row) << c.prefix;
}
