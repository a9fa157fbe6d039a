#pragma once
// How a security's last download ended, as a price provider tells it, and
// the one sentence every window uses to tell a failed one: what happened,
// in the user's words ("the service did not answer").
#include <wx/string.h>

#include <cstdint>
#include <string>

class QxPriceHistory;

// The last day a bar a price service serves may bear, as a packed
// timestamp: tomorrow, a day of grace for a service whose day has begun
// before ours. A bar dated later cannot be a day's trading.
int64_t qxLatestServedDay();
// The time of the last bar of history (ascending) that can be a day's
// trading, dated no later than qxLatestServedDay; 0 when none: the bars a
// download brings are the days after it.
int64_t qxLastServedBar(const QxPriceHistory* history);

// The lines of a service's answer that were left out, by what was wrong
// with them.
struct QxLinesLeftOut {
    unsigned unreadable = 0;     // short, or a field that is no number or date
    unsigned invalidPrices = 0;  // a price of 0 or less, or a high below the low
    unsigned datedAhead = 0;     // dated after tomorrow
    unsigned negativeVolume = 0; // a volume below 0
    unsigned dayTwice = 0;       // of a day an earlier line of the answer gave

    unsigned total() const { return unreadable + invalidPrices + datedAhead + negativeVolume + dayTwice; }
    bool operator==(const QxLinesLeftOut& o) const
    {
        return unreadable == o.unreadable && invalidPrices == o.invalidPrices && datedAhead == o.datedAhead &&
               negativeVolume == o.negativeVolume && dayTwice == o.dayTwice;
    }
    bool operator!=(const QxLinesLeftOut& o) const { return !(*this == o); }
};

struct QxDownloadOutcome {
    enum class Result {
        eNone,         // nothing asked, or the bars came (also when none were new)
        eNoAnswer,     // no whole answer in the time allowed
        eUnreachable,  // no connection to the service could be made
        eNoReply,      // the connection ended before a whole answer
        eTooLarge,     // larger than any price list
        eRedirects,    // sent on from address to address without end
        eRefused,      // an error status (httpStatus says which)
        eNotPriceList, // an answer that is not the service's price list (a web page, garbage, nothing)
        eMalformed,    // the service's price list, but none of its lines held a bar to store (linesLeftOut says why)
        eLinesLeftOut, // the bars came, but lines of the answer were left out (linesLeftOut says why)
        eOther,        // anything else (detail says what, in the transfer's words)
    };

    Result result = Result::eNone;
    long httpStatus = 0;
    std::string detail;
    QxLinesLeftOut linesLeftOut; // with eLinesLeftOut and eMalformed

    // Something the user is to be told of: the download failed, or brought
    // its bars without some lines of the answer.
    bool failed() const { return result != Result::eNone; }
    bool operator==(const QxDownloadOutcome& other) const
    {
        return result == other.result && httpStatus == other.httpStatus && linesLeftOut == other.linesLeftOut;
    }
};

// What happened, as the end of a sentence: "the service did not answer".
// Empty when nothing failed.
wxString qxDownloadFailureReason(const QxDownloadOutcome& outcome);

// "Trendoria could not get the prices of XOM: the service did not answer."
// For bars brought without some lines, what was wrong with them:
// "Trendoria got the prices of XOM, but 3 lines of the service's answer
// were left out: 2 were short or unreadable and 1 was dated after
// tomorrow."
wxString qxDownloadFailureText(const wxString& ticker, const QxDownloadOutcome& outcome);
