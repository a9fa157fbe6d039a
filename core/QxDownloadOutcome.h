#pragma once
// How a security's last download ended, as a price provider tells it, and
// the one sentence every window uses to tell a failed one: what happened,
// in the user's words ("the service did not answer").
#include <wx/string.h>

#include <string>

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
        eMalformed,    // the service's price list, but none of its lines held a valid bar (linesLeftOut says how many)
        eLinesLeftOut, // the bars came, but lines of the answer held none and were left out
        eOther,        // anything else (detail says what, in the transfer's words)
    };

    Result result = Result::eNone;
    long httpStatus = 0;
    std::string detail;
    unsigned linesLeftOut = 0; // with eLinesLeftOut and eMalformed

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
// For bars brought without some lines: "Trendoria got the prices of XOM,
// but 2 lines of the service's answer held no valid prices and were left
// out."
wxString qxDownloadFailureText(const wxString& ticker, const QxDownloadOutcome& outcome);
