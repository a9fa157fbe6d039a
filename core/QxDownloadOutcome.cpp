#include "core/QxDownloadOutcome.h"

#include <wx/intl.h>

wxString qxDownloadFailureReason(const QxDownloadOutcome& outcome)
{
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
    case Result::eMalformed:
        if (outcome.linesLeftOut == 0)
            return _("the service's answer is malformed");
        return wxString::Format(wxPLURAL("the service's answer is malformed (its one price line held no valid prices)",
                                         "the service's answer is malformed (none of its %u price lines held valid "
                                         "prices)",
                                         outcome.linesLeftOut),
                                outcome.linesLeftOut);
    case Result::eLinesLeftOut:
        return wxString::Format(wxPLURAL("%u line of the service's answer held no valid prices and was left out",
                                         "%u lines of the service's answer held no valid prices and were left out",
                                         outcome.linesLeftOut),
                                outcome.linesLeftOut);
    case Result::eOther: break;
    }
    return outcome.detail.empty()
               ? wxString(_("the download failed"))
               : wxString::Format(_("the download failed (%s)"), wxString::FromUTF8(outcome.detail.c_str()));
}

wxString qxDownloadFailureText(const wxString& ticker, const QxDownloadOutcome& outcome)
{
    if (!outcome.failed())
        return wxString();
    if (outcome.result == QxDownloadOutcome::Result::eLinesLeftOut)
        return wxString::Format(_("Trendoria got the prices of %s, but %s."), ticker, qxDownloadFailureReason(outcome));
    return wxString::Format(_("Trendoria could not get the prices of %s: %s."), ticker,
                            qxDownloadFailureReason(outcome));
}
