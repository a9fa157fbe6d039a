// Result codes and their texts.
#include <gtest/gtest.h>

#include "core/QxErrorCode.h"

#include <limits>
#include <regex>
#include <set>

// Checks the text qxErrorDesc gives for each value. eNoError gives "No Error", each code of the
// table gives its own enum name, a few negative numbers give a database sentence, and every other
// value gives "UNKNOWN ERROR", including 69 (one past eUnknownError) and both int extremes.
TEST(QxErrorCode, Descriptions)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {eNoError, "No Error"},
        {eInvalidIndicatorName, "eInvalidIndicatorName"},
        {eNotInvalidPlugin, "eNotInvalidPlugin"},
        {eValueStoredIsOfDifferentType, "eValueStoredIsOfDifferentType"},
        {eNoActiveTransaction, "eNoActiveTransaction"},
        {eInvalidSecurityType, "eInvalidSecurityType"},
        {eCancelledByUser, "eCancelledByUser"},
        {eBadFormat, "eBadFormat"},
        {eUnknownError, "eUnknownError"},
        {69, "UNKNOWN ERROR"},
        {-1, "UNKNOWN ERROR"},
        {-5, "The database is in use by another program."},
        {-8, "The database is read-only."},
        {-11, "The database file is damaged or is not a database."},
        {-13, "The disk is full."},
        {1000000, "UNKNOWN ERROR"},
        {std::numeric_limits<int>::min(), "UNKNOWN ERROR"},
    };
    // SCOPED_TRACE marks any failure with its code, since the expected text alone does not say
    // which row failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(qxErrorDesc(c.code), wxString(c.text));
    }
}

TEST(QxErrorCode, NumbersOthersRelyOn)
{
    // These numbers are pinned, as the test's name says, because other code relies on them; any
    // change to the enum's order must fail here.
    EXPECT_EQ(eFailedToLoadPlugin, 6);
    EXPECT_EQ(eNotInvalidPlugin, 7);
    EXPECT_EQ(eDataNotFound, 28);
    EXPECT_EQ(eInvalidSecurityType, 38);
    EXPECT_EQ(eCancelledByUser, 48);
    EXPECT_EQ(eInvalidCountry, 65);
    EXPECT_EQ(eUnknownError, 68);

    // Every code has its own text, and it is its name.
    std::set<wxString> texts;
    // The codes run from 1 to eUnknownError with no gaps, so the set must end up with exactly
    // eUnknownError texts; a repeated name leaves it short.
    for (int code = 1; code <= eUnknownError; ++code) {
        const wxString text = qxErrorDesc(code);
        EXPECT_TRUE(text.StartsWith("e")) << code;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), size_t(eUnknownError));
}

// Every value, in the table or not, has a cause in words: a sentence that
// names no code, so that a message that gives it says why once and plainly.
TEST(QxErrorCode, EveryCodeHasACauseInWords)
{
    // Matches a code-like word such as eSqliteError: an e, a capital, lowercase letters, then
    // another capital.
    const std::regex codeName("\\be[A-Z][a-z]+[A-Z][A-Za-z]*");
    std::vector<int> codes;
    // The range covers negative values down to -30, every code of the table, and two values past
    // its end, plus both int extremes, so the fallback text is checked on both sides.
    for (int code = -30; code <= eUnknownError + 2; ++code)
        codes.push_back(code);
    codes.push_back(std::numeric_limits<int>::min());
    codes.push_back(std::numeric_limits<int>::max());
    std::set<wxString> tableCauses;
    for (int code : codes) {
        SCOPED_TRACE(code);
        const wxString cause = qxErrorCause(code);
        ASSERT_FALSE(cause.empty());
        EXPECT_TRUE(cause[0] >= 'A' && cause[0] <= 'Z' && cause.EndsWith(".")) << cause;
        EXPECT_FALSE(std::regex_search(cause.utf8_string(), codeName)) << cause;
        EXPECT_FALSE(cause.Contains("UNKNOWN")) << cause;
        // Only table codes are collected, since the fallback causes differ only in the number they
        // carry.
        if (code > 0 && code <= eUnknownError)
            tableCauses.insert(cause);
    }
    // Each code of the table says something of its own.
    EXPECT_EQ(tableCauses.size(), size_t(eUnknownError));

    const struct {
        int code;
        const char* cause;
    } cases[] = {
        {eSqliteError, "The database could not write the change."},
        {eObjectNotFound, "It was not found; it may have been deleted meanwhile."},
        {-13, "The disk is full."},
        {-19, "The database refused the change, as it conflicts with what is stored."},
        {-2, "An unexpected error occurred (number -2)."},
        {69, "An unexpected error occurred (number 69)."},
    };
    // Unknown values such as -2 and 69 get the fallback sentence with the number put in; -13 and
    // -19 get database wording instead.
    for (const auto& c : cases)
        EXPECT_EQ(qxErrorCause(c.code), wxString(c.cause)) << c.code;
    // For -5 the cause is the same sentence that qxErrorDesc gives in the first test.
    EXPECT_EQ(qxErrorCause(-5), "The database is in use by another program.");
}
