/*
 * Downloads a URL over HTTP with libcurl and turns the outcome into a QxHttpResponse. Each get
 * call puts the destination for the body into the sink of a Transfer that lives on its stack, and
 * perform sets up one easy handle for that call. libcurl then calls onWrite with each piece of the
 * body and onProgress from time to time, both reading the same Transfer. At the end, failureOf
 * sorts the result code, the status and the size flag into one Failure.
 */
#include "core/platform/QxHttpClient.h"

#include <wx/stream.h>

#include <curl/curl.h>

#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

// Receives the body piece by piece; false stops the transfer.
using Sink = std::function<bool(const char*, std::size_t)>;

// The state of one transfer, passed to both callbacks through their user pointer; it must outlive
// curl_easy_perform.
struct Transfer {
    Sink sink;
    std::size_t received = 0;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* abortFlag = nullptr;
};

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Example: with maxBytes 10 and 8 bytes already received, a 4-byte piece gives 12 > 10, so the
    // transfer is flagged and returning 0 makes libcurl stop with a write error.
    if (t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->received += n;
    // A sink that refuses a piece also returns 0, which stops the transfer with a write error that
    // failureOf reports as eOther.
    return t->sink(data, n) ? n : 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which is reported as
    // eAborted.
    return (t->abortFlag && t->abortFlag->load()) ? 1 : 0;
}

// A proxy from the environment must never see requests to this machine
// (tests and local services), so loopback is added to whatever the user
// already exempts.
std::string noProxyList()
{
    std::string list = "127.0.0.1,localhost,::1";
    // Only the first of the two variables that is set and non-empty is used; "*" alone means no
    // host goes through a proxy.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            if (std::string(v) == "*")
                return "*";
            list += ",";
            list += v;
            break;
        }
    }
    return list;
}

QxHttpResponse::Failure failureOf(CURLcode rc, long status, bool tooLarge)
{
    using Failure = QxHttpResponse::Failure;
    // Checked before the code, since a body over the limit ends with a write error code.
    if (tooLarge)
        return Failure::eTooLarge;
    switch (rc) {
    // A completed transfer with a status outside 2xx, such as 404, is eStatus.
    case CURLE_OK: return status >= 200 && status < 300 ? Failure::eNone : Failure::eStatus;
    case CURLE_OPERATION_TIMEDOUT: return Failure::eNoAnswer;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return Failure::eUnreachable;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return Failure::eNoReply;
    case CURLE_FILESIZE_EXCEEDED: return Failure::eTooLarge;
    case CURLE_TOO_MANY_REDIRECTS: return Failure::eRedirects;
    case CURLE_ABORTED_BY_CALLBACK: return Failure::eAborted;
    default: return Failure::eOther;
    }
}

QxHttpResponse perform(const std::string& url, Transfer& transfer, const QxHttpOptions& options)
{
    // Called here as well, so a caller that never called it still works.
    QxHttpClient::globalInit();
    QxHttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.transportError = CURLE_FAILED_INIT;
        response.failure = QxHttpResponse::Failure::eOther;
        response.errorText = "cannot create an HTTP session";
        return response;
    }
    transfer.maxBytes = options.maxBodyBytes;
    transfer.abortFlag = options.abortFlag;

    // libcurl writes its message here during the transfer, so the buffer must stay in scope until
    // the transfer ends.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const std::string noProxy = noProxyList();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Timeouts then use no signals, which is needed when transfers run on threads other than the
    // main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // An empty string accepts every encoding libcurl can decode, so onWrite sees decoded bytes and
    // maxBodyBytes limits the decoded size.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Trendoria/1.0");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Turns on the progress callback, without which abortFlag would never be read.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Read before cleanup; it stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    response.status = status;
    response.transportError = rc;
    response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    response.aborted = rc == CURLE_ABORTED_BY_CALLBACK;
    response.failure = failureOf(rc, status, transfer.tooLarge);
    // For the text, the size limit comes first, then libcurl's own message, then its generic text
    // for the code.
    if (rc != CURLE_OK) {
        if (transfer.tooLarge)
            response.errorText = "response body too large";
        else if (errorBuffer[0])
            response.errorText = errorBuffer;
        else
            response.errorText = curl_easy_strerror(rc);
    } else if (!response.ok()) {
        response.errorText = "HTTP status " + std::to_string(status);
    }
    return response;
}

} // namespace

namespace QxHttpClient {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QxHttpResponse get(const std::string& url, std::string& body, const QxHttpOptions& options)
{
    // On failure, body keeps whatever arrived before the transfer stopped.
    body.clear();
    Transfer transfer;
    transfer.sink = [&body](const char* data, std::size_t n) {
        body.append(data, n);
        return true;
    };
    return perform(url, transfer, options);
}

QxHttpResponse get(const std::string& url, wxOutputStream& out, const QxHttpOptions& options)
{
    Transfer transfer;
    transfer.sink = [&out](const char* data, std::size_t n) {
        out.Write(data, n);
        // A short or failed write stops the transfer.
        return out.IsOk() && out.LastWrite() == n;
    };
    return perform(url, transfer, options);
}

std::string percentEncode(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte becomes at most three characters.
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Example: a space (0x20) gives "%20"; the UTF-8 bytes 0xC3 0xA9 give "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace QxHttpClient
