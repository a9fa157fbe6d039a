#include "plugins/webproviders/QxGoogleDataDownloader.h"

#include "plugins/webproviders/QxServedBars.h"

#include "core/QxAssetClass.h"
#include "core/QxCategory.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "core/platform/QxHttpClient.h"
#include "core/platform/QxServiceAddress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace {

const QxWebProviderInfo kInfo = {"Google", "tickpull", "google_index", "tickpuller", "QxART_google"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Blanks within a line, the carriage return before its line feed among them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

const char* skipBlanks(const char* p, const char* eol)
{
    while (p < eol && isBlank(*p))
        ++p;
    return p;
}

// Digits at p (at most maxDigits of them) as a number; false when there are
// none or too many.
bool readDigits(const char*& p, const char* end, int maxDigits, int64_t& value)
{
    const char* start = p;
    int64_t v = 0;
    while (p < end && isDigit(*p)) {
        if (p - start == maxDigits)
            return false;
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (p == start)
        return false;
    value = v;
    return true;
}

// The day of a row (the base row's Unix time, an offset row's count of
// days): digits that fill the row's first field.
bool readDay(const char*& p, const char* eol, int maxDigits, int64_t& value)
{
    if (!readDigits(p, eol, maxDigits, value))
        return false;
    p = skipBlanks(p, eol);
    return p == eol || *p == ',';
}

// close,high,low,open,volume
struct RowValues {
    double close = 0, high = 0, low = 0, open = 0, volume = 0;
};

// The five values behind a row's day, each a number filling its field,
// all within the row's line: a row that ends early lacks a value, whatever
// the next line holds. Columns after the volume are not read.
bool readValues(const char* p, const char* eol, RowValues& v)
{
    double* targets[5] = {&v.close, &v.high, &v.low, &v.open, &v.volume};
    for (double* target : targets) {
        if (p >= eol || *p != ',')
            return false;
        p = skipBlanks(p + 1, eol);
        if (p < eol && *p == '+')
            ++p;
        const auto res = std::from_chars(p, eol, *target, std::chars_format::general);
        if (res.ec != std::errc())
            return false;
        p = skipBlanks(res.ptr, eol);
    }
    return p == eol || *p == ',';
}

// The packed date (00:00:00) of a Unix time; 0 outside the years a
// timestamp can hold.
int64_t dateOfUnixTime(int64_t t)
{
    int64_t days = t / 86400;
    if (t % 86400 < 0)
        --days;
    // Civil date from days since 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    if (y < 1970 || y > 9999)
        return 0;
    return makeTimestamp(static_cast<uint8_t>(d), static_cast<int32_t>(m), static_cast<uint16_t>(y));
}

class BarCollector {
public:
    BarCollector(QxPriceHistory& history, int64_t lastStored, int64_t offsetSeconds)
        : m_history(history), m_lastStored(lastStored), m_offset(offsetSeconds),
          m_latest(qxLatestServedDay())
    {
    }

    // Whether a row of that time would be of a day asked for: one after
    // the last stored, or one whose day cannot be told. A bad row of a day
    // stored already loses nothing.
    bool asked(int64_t unixTime) const
    {
        const int64_t time = dateOfUnixTime(unixTime + m_offset);
        return time <= 0 || time > m_lastStored;
    }

    // Takes the row's bar when it is later than the last one stored; what
    // keeps the row from holding a day's trading.
    QxServedBarFault offer(int64_t unixTime, const RowValues& v)
    {
        const int64_t time = dateOfUnixTime(unixTime + m_offset);
        const QxServedBarFault fault = servedBarFault(QxServedBar{time, v.open, v.high, v.low, v.close, v.volume},
                                                      m_latest);
        if (fault != QxServedBarFault::eNone || time <= m_lastStored)
            return fault;
        const unsigned i = m_history.numBars();
        m_history.resize(i + 1);
        m_history.timestamp()[i] = time;
        m_history.open()[i] = v.open;
        m_history.high()[i] = v.high;
        m_history.low()[i] = v.low;
        m_history.close()[i] = v.close;
        m_history.volume()[i] = v.volume;
        return fault;
    }

private:
    QxPriceHistory& m_history;
    int64_t m_lastStored;
    int64_t m_offset;
    int64_t m_latest;
};

const char* lineEnd(const char* p, const char* end)
{
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return lf ? static_cast<const char*>(lf) : end;
}

} // namespace

std::string googleExchangeCode(const QxCategory* category)
{
    static const std::map<std::string, std::string> indexCodes = {
        {"BOM", "INDEXBOM"},   {"HANGSENG", "INDEXHANGSENG"}, {"NIKKEI", "INDEXNIKKEI"},
        {"FTSE", "INDEXFTSE"}, {"DJX", "INDEXDJX"},           {"NASDAQ", "INDEXNASDAQ"},
    };
    if (!category)
        return std::string();
    const char* exchange = category->exchange();
    std::string code = exchange ? exchange : "";
    const QxAssetClass* assetClass = category->assetClass();
    if (assetClass && assetClass->code() && std::strcmp(assetClass->code(), "INDEX") == 0) {
        auto it = indexCodes.find(code);
        if (it != indexCodes.end())
            code = it->second;
    }
    return code;
}

QxGoogleDataDownloader::QxGoogleDataDownloader(const QxWebProviderPaths& paths)
    : QxWebDataDownloader(kInfo, paths)
{
}

std::string QxGoogleDataDownloader::serviceUrl()
{
    return QxServiceAddress::join(QxServiceAddress::get(serviceName, "http://www.google.com"), servicePath);
}

std::string QxGoogleDataDownloader::queryPeriod(int64_t lastBarTime, const wxDateTime& today)
{
    wxDateTime last(1, wxDateTime::Jan, 1970);
    if (lastBarTime > 0 && isValidTimestamp(lastBarTime)) {
        const QxSplitTime t = splitTimestamp(lastBarTime);
        last = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1), int(t.year));
    }
    const wxDateTime todayDate = today.GetDateOnly();
    if (!todayDate.IsValid() || !todayDate.IsLaterThan(last))
        return std::string();
    const wxDateSpan span = todayDate.DiffAsDateSpan(last);
    const int years = span.GetYears(), months = span.GetMonths();
    const int days = span.GetWeeks() * 7 + span.GetDays();
    if (years > 0)
        return std::to_string(std::min(years + 1, 40)) + "Y";
    if (months > 0)
        return std::to_string(months + 1) + "M";
    if (days > 0)
        return std::to_string(days) + "d";
    return std::string();
}

std::string QxGoogleDataDownloader::makeQueryUrl(const std::string& baseUrl, const std::string& ticker,
                                                 const std::string& exchange, const std::string& period)
{
    return baseUrl + "?q=" + QxHttpClient::percentEncode(ticker) + "&x=" + QxHttpClient::percentEncode(exchange) +
           "&i=86400&p=" + period + "&f=d,c,h,l,o,v";
}

std::string QxGoogleDataDownloader::buildQueryUrl(QxSecurity* security, int64_t lastBarTime)
{
    if (!security)
        return std::string();
    const std::string period = queryPeriod(lastBarTime, wxDateTime::Today());
    if (period.empty())
        return std::string();
    const char* ticker = security->ticker();
    return makeQueryUrl(serviceUrl(), ticker ? ticker : "", googleExchangeCode(security->category()), period);
}

QxObjectSmartPtr<QxPriceHistory> QxGoogleDataDownloader::parsePrices(const char* text, std::size_t length,
                                                                    int64_t lastStoredTime, QxParsedAnswer* answer)
{
    static const char kHeader[] = "TIMEZONE_OFFSET=";
    QxParsedAnswer ignored;
    QxParsedAnswer& parsed = answer ? *answer : ignored;
    parsed = QxParsedAnswer();
    const std::size_t headerLength = sizeof(kHeader) - 1;
    if (!text || length == 0)
        return nullptr;
    const char* const end = text + length;
    const char* p = std::search(text, end, kHeader, kHeader + headerLength);
    if (p == end)
        return nullptr;
    p += headerLength;
    int64_t offset = 0;
    {
        const char* q = p;
        bool negative = false;
        if (q < end && (*q == '-' || *q == '+')) {
            negative = *q == '-';
            ++q;
        }
        if (!readDigits(q, end, 9, offset))
            return nullptr;
        if (negative)
            offset = -offset;
    }
    parsed.priceList = true;

    QxObjectSmartPtr<QxPriceHistory> history(new QxPriceHistory(Qx::eStock, Qx::eDaily));
    history->reserve(1000);
    BarCollector bars(*history, lastStoredTime, offset);

    // A row is read once: it holds a valid bar, or it is left out, and
    // counted by its fault when its day is one asked for.
    auto take = [&](int64_t unixTime, const RowValues* values) {
        const QxServedBarFault fault = values ? bars.offer(unixTime, *values) : QxServedBarFault::eUnreadable;
        if (fault == QxServedBarFault::eNone)
            ++parsed.validLines;
        else if (bars.asked(unixTime))
            countLineLeftOut(parsed.linesLeftOut, fault);
    };

    // The rows follow the header's line, one to a line. Offset rows count
    // days from the last base row; before the first one, or after one
    // whose time cannot be read, they have no day and are left out.
    bool haveBase = false;
    int64_t base = 0;
    for (const char* line = lineEnd(p, end); line < end;) {
        const char* const eol = lineEnd(line + 1, end);
        const char* q = skipBlanks(line + 1, eol);
        line = eol;
        if (q == eol)
            continue;
        RowValues values;
        int64_t count = 0;
        if (*q == 'a' && q + 1 < eol && isDigit(q[1])) {
            // A base row: "a" and the Unix time, then the values. Cut short,
            // its time still dates the rows after it.
            ++q;
            haveBase = readDay(q, eol, 12, base);
            if (haveBase)
                take(base, readValues(q, eol, values) ? &values : nullptr);
            else
                ++parsed.linesLeftOut.unreadable;
        } else if (isLetter(*q)) {
            // Another header line inside the data, such as a new time-zone
            // offset: the rows after it still count from the base row.
        } else if (haveBase && readDay(q, eol, 9, count)) {
            take(base + count * 86400, readValues(q, eol, values) ? &values : nullptr);
        } else {
            ++parsed.linesLeftOut.unreadable; // of no day that can be told
        }
    }

    if (history->numBars() == 0)
        return nullptr;
    // A day given twice keeps its first row.
    const unsigned twice = sortBarsAscending(*history);
    parsed.linesLeftOut.dayTwice += twice;
    parsed.validLines -= twice;
    return history;
}

QxParsedAnswer QxGoogleDataDownloader::parseResponse(QxSecurity* security, const char* text, std::size_t length)
{
    QxParsedAnswer answer;
    QxObjectSmartPtr<QxPriceHistory> history =
        parsePrices(text, length, security ? lastBarTime(security) : 0, &answer);
    if (security && history && history->numBars() > 0)
        storeHistory(security, history.get());
    return answer;
}
