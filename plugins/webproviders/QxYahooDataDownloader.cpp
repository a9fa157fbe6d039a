/*
 * The Yahoo provider's protocol: it builds the request for the days after the last stored bar up
 * to now, and reads the service's comma-separated answer into a daily stock history that the
 * shared base stores. parseResponse hands the text to parsePrices. That rejects any answer not
 * opening with the "Date" header, reads every line, drops bars past the latest served day, sorts
 * the rest oldest first and counts each kind of left-out line. storeHistory is called only when at
 * least one bar remains.
 */
#include "plugins/webproviders/QxYahooDataDownloader.h"

#include "plugins/webproviders/QxServedBars.h"

#include "core/QxAsciiParser.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "core/platform/QxHttpClient.h"
#include "core/platform/QxServiceAddress.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The names and folders that set this provider apart, in the field order of QxWebProviderInfo.
const QxWebProviderInfo kInfo = {"Yahoo!", "barfetch", "yahoo_index", "barfetcher", "QxART_yahoo"};

// The list's header names its first column "Date": an answer without it
// (a web page, a message) is not the service's list, whatever lines that
// look like prices it holds.
bool startsWithHeader(const char* text, std::size_t length)
{
    static const char kDate[] = "date,";
    std::size_t i = 0;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        i = 3; // byte-order mark
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    // Compares case-insensitively with "date,", so "Date,Open,..." passes; text that ends before
    // the fifth character fails on the length check.
    for (std::size_t k = 0; kDate[k]; ++k, ++i)
        if (i >= length || std::tolower(static_cast<unsigned char>(text[i])) != kDate[k])
            return false;
    return true;
}

} // namespace

QxYahooDataDownloader::QxYahooDataDownloader(const QxWebProviderPaths& paths) : QxWebDataDownloader(kInfo, paths) {}

std::string QxYahooDataDownloader::serviceUrl()
{
    return QxServiceAddress::join(QxServiceAddress::get(serviceName, "http://ichart.finance.yahoo.com"), servicePath);
}

int64_t QxYahooDataDownloader::addDateSpan(int64_t ts, const wxDateSpan& span)
{
    // A timestamp of 0 or below counts from the start of 1970; one that cannot be converted comes
    // back unchanged, without the span.
    wxDateTime dt(1, wxDateTime::Jan, 1970);
    if (ts > 0) {
        dt = dateTimeFromTimestamp(ts);
        if (!dt.IsValid())
            return ts;
    }
    dt.Add(span);
    return timestampFromDateTime(dt);
}

std::string QxYahooDataDownloader::makeQueryUrl(const std::string& baseUrl, const std::string& ticker, int64_t start,
                                                int64_t end)
{
    const QxSplitTime s = splitTimestamp(start), e = splitTimestamp(end);
    char query[160];
    // The service counts months from zero, hence month - 1: a start on day 5 of March gives
    // a=2&b=5.
    std::snprintf(query, sizeof query, "&a=%d&b=%d&c=%d&d=%d&e=%d&f=%d&g=d&ignore=.csv", s.month - 1, int(s.day),
                  int(s.year), e.month - 1, int(e.day), int(e.year));
    return baseUrl + "?s=" + QxHttpClient::percentEncode(ticker) + query;
}

std::string QxYahooDataDownloader::buildQueryUrl(QxSecurity* security, int64_t lastBarTime)
{
    if (!security)
        return std::string();
    // Asks from the day after the last stored bar; with no bars (0) it asks from 1970, which
    // brings the whole history.
    const int64_t start = addDateSpan(lastBarTime, wxDateSpan::Day());
    const int64_t end = timestampNow();
    const char* ticker = security->ticker();
    return makeQueryUrl(serviceUrl(), ticker ? ticker : "", start, end);
}

QxObjectSmartPtr<QxPriceHistory> QxYahooDataDownloader::parsePrices(const char* text, std::size_t length,
                                                                    QxParsedAnswer* answer)
{
    using Field = QxAsciiParser::QxAsciiFieldId;
    static const Field fields[] = {Field::eDate, Field::eOpen, Field::eHigh, Field::eLow, Field::eClose, Field::eVolume};
    if (answer)
        *answer = QxParsedAnswer();
    // The length limit keeps the cast to unsigned for the parser exact.
    if (!text || length == 0 || length > std::numeric_limits<unsigned>::max() || !startsWithHeader(text, length))
        return nullptr;
    QxObjectSmartPtr<QxPriceHistory> history(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    std::vector<unsigned> badLines, invalidPriceLines;
    // Every line is read, whatever lines before it held: a day left out
    // before the last one stored is never asked for again. The answer's
    // size is bounded by the transfer.
    QxAsciiParser::parseWholeLines(text, static_cast<unsigned>(length), fields, 6, true,
                                   Qx::QxDateFormat::eYearMonthDay, std::numeric_limits<unsigned>::max(), badLines,
                                   history.get(), &invalidPriceLines);
    QxLinesLeftOut leftOut;
    // badLines also holds the invalid-price lines, so subtracting them leaves only the unreadable
    // ones.
    leftOut.unreadable = static_cast<unsigned>(badLines.size() - invalidPriceLines.size());
    leftOut.invalidPrices = static_cast<unsigned>(invalidPriceLines.size());
    // Bars dated after the latest day the service can have served are removed and counted in
    // leftOut.
    dropUnservedBars(*history, qxLatestServedDay(), leftOut);
    // The service lists the newest day first; a day given twice keeps its
    // first line.
    leftOut.dayTwice = sortBarsAscending(*history);
    if (answer) {
        // Set even when no bar survives, so malformed() can tell a list whose lines were all
        // rejected from an answer that is no list at all.
        answer->priceList = true;
        answer->validLines = history->numBars();
        answer->linesLeftOut = leftOut;
    }
    if (history->numBars() == 0)
        return nullptr;
    return history;
}

QxParsedAnswer QxYahooDataDownloader::parseResponse(QxSecurity* security, const char* text, std::size_t length)
{
    QxParsedAnswer answer;
    QxObjectSmartPtr<QxPriceHistory> history = parsePrices(text, length, &answer);
    // An empty or null history is not stored, but the answer is returned either way.
    if (security && history && history->numBars() > 0)
        storeHistory(security, history.get());
    return answer;
}
