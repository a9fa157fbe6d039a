/*
 * Turns how a security's download ended into the sentence shown to the user, and finds the last
 * bar a price service could have served. qxDownloadFailureText picks the sentence frame and puts
 * qxDownloadFailureReason's clause into it. For left-out lines that clause comes from reasonList,
 * which walks the reasons in kReasons order and words each nonzero count through predicate.
 * qxLastServedBar checks a history from its end against the cutoff from qxLatestServedDay.
 */
#include "core/QxDownloadOutcome.h"

#include "core/QxPriceHistory.h"
#include "core/QxTime.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include <vector>

namespace {

// What was wrong with n lines left out for one reason, as the predicate of
// a sentence: "were short or unreadable".
wxString predicate(unsigned QxLinesLeftOut::*reason, unsigned n)
{
    // Reasons are told apart by member pointer. Anything the four tests do not match gets the
    // dayTwice wording at the end, which is the only way dayTwice is reached.
    if (reason == &QxLinesLeftOut::unreadable)
        return wxPLURAL("was short or unreadable", "were short or unreadable", n);
    // The same words fit one line or many, so this is the one reason that ignores n.
    if (reason == &QxLinesLeftOut::invalidPrices)
        return _("had invalid prices");
    if (reason == &QxLinesLeftOut::datedAhead)
        return wxPLURAL("was dated after tomorrow", "were dated after tomorrow", n);
    if (reason == &QxLinesLeftOut::negativeVolume)
        return wxPLURAL("had a negative volume", "had negative volumes", n);
    return wxPLURAL("repeated a day given before", "repeated days given before", n);
}

// The order in which reasons appear in a listed sentence. reasonList reads each count through
// these member pointers.
constexpr unsigned QxLinesLeftOut::*kReasons[] = {&QxLinesLeftOut::unreadable, &QxLinesLeftOut::invalidPrices,
                                                  &QxLinesLeftOut::datedAhead, &QxLinesLeftOut::negativeVolume,
                                                  &QxLinesLeftOut::dayTwice};

// The reasons lines were left out for, with their counts: "2 were short or
// unreadable and 1 was dated after tomorrow"; with one reason only, its
// predicate.
wxString reasonList(const QxLinesLeftOut& lines, bool* oneReason)
{
    std::vector<wxString> parts;
    // Holds the last reason with a nonzero count; when exactly one reason has a count, it is that
    // one.
    unsigned QxLinesLeftOut::*only = nullptr;
    for (auto reason : kReasons) {
        const unsigned n = lines.*reason;
        if (n == 0)
            continue;
        only = reason;
        parts.push_back(wxString::Format("%u ", n) + predicate(reason, n));
    }
    *oneReason = parts.size() == 1;
    // With a single reason the count is left out, because the callers' frames already give the
    // total: "its 3 price lines were dated after tomorrow".
    if (*oneReason)
        return predicate(only, lines.*only);
    wxString text;
    for (std::size_t k = 0; k < parts.size(); ++k)
        text << (k == 0 ? "" : k + 1 == parts.size() ? _(" and ") : wxString(", ")) << parts[k];
    return text;
}

} // namespace

// wxDateTime::Today is local midnight, so adding one calendar day packs the start of tomorrow.
int64_t qxLatestServedDay() { return timestampFromDateTime(wxDateTime::Today() + wxDateSpan::Day()); }

int64_t qxLastServedBar(const QxPriceHistory* history)
{
    const int64_t latest = qxLatestServedDay();
    // Relies on ascending order: walking back from the newest bar, the first one at or before the
    // cutoff is the answer. A null history makes the count 0, so 0 comes back. Testing i-- > 0
    // before the decrement stops the unsigned index at 0 without wrapping.
    for (unsigned i = history ? history->numBars() : 0; i-- > 0;)
        if (history->timestamp()[i] <= latest)
            return history->timestamp()[i];
    return 0;
}

wxString qxDownloadFailureReason(const QxDownloadOutcome& outcome)
{
    // Used only by the eMalformed and eLinesLeftOut wordings.
    const unsigned leftOut = outcome.linesLeftOut.total();
    using Result = QxDownloadOutcome::Result;
    switch (outcome.result) {
    case Result::eNone: return wxString();
    case Result::eNoAnswer: return _("the service did not answer");
    case Result::eUnreachable: return _("the service could not be reached; please check your internet connection");
    case Result::eNoReply: return _("the service broke the connection off before answering");
    case Result::eTooLarge: return _("the service's answer was too large to be a price list");
    case Result::eRedirects: return _("the service sent the request on from address to address without answering");
    case Result::eRefused:
        return wxString::Format(_("the service refused the request (HTTP status %ld)"), outcome.httpStatus);
    case Result::eNotPriceList: return _("the service's answer is not a price list");
    case Result::eMalformed: {
        // A malformed answer with no counted lines has nothing to list, so it gets a plain
        // sentence.
        if (leftOut == 0)
            return _("the service's answer is malformed");
        bool oneReason = false;
        const wxString why = reasonList(outcome.linesLeftOut, &oneReason);
        // Several reasons: the total, then the list, as in "of its 3 price lines, 2 were short or
        // unreadable and 1 was dated after tomorrow".
        if (!oneReason)
            return wxString::Format(_("the service's answer held no usable prices (of its %u price lines, %s)"),
                                    leftOut, why);
        // One reason and one line: "its one price line was dated after tomorrow".
        if (leftOut == 1)
            return wxString::Format(_("the service's answer held no usable prices (its one price line %s)"), why);
        return wxString::Format(_("the service's answer held no usable prices (its %u price lines %s)"), leftOut,
                                why);
    }
    case Result::eLinesLeftOut: {
        bool oneReason = false;
        const wxString why = reasonList(outcome.linesLeftOut, &oneReason);
        if (oneReason)
            return wxString::Format(wxPLURAL("%u line of the service's answer was left out: it %s",
                                             "%u lines of the service's answer were left out: they %s", leftOut),
                                    leftOut, why);
        return wxString::Format(_("%u lines of the service's answer were left out: %s"), leftOut, why);
    }
    // eOther, and any value the switch does not name, falls through to the detail text below.
    case Result::eOther: break;
    }
    // detail is read as UTF-8. An empty detail gives the bare sentence.
    return outcome.detail.empty()
               ? wxString(_("the download failed"))
               : wxString::Format(_("the download failed (%s)"), wxString::FromUTF8(outcome.detail.c_str()));
}

wxString qxDownloadFailureText(const wxString& ticker, const QxDownloadOutcome& outcome)
{
    // eNone is the only result that is not a failure, and it gives an empty string.
    if (!outcome.failed())
        return wxString();
    // Left-out lines still brought bars, so the sentence says the prices came and then adds the
    // clause.
    if (outcome.result == QxDownloadOutcome::Result::eLinesLeftOut)
        return wxString::Format(_("Trendoria got the prices of %s, but %s."), ticker, qxDownloadFailureReason(outcome));
    return wxString::Format(_("Trendoria could not get the prices of %s: %s."), ticker,
                            qxDownloadFailureReason(outcome));
}
