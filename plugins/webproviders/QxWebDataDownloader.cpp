#include "plugins/webproviders/QxWebDataDownloader.h"

#include "core/QxCategory.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxPriceHistory.h"
#include "core/QxQuote.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "core/QxUserNotice.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

namespace {

wxDEFINE_EVENT(QX_EVT_DOWNLOAD_WAKE, wxThreadEvent);

// Increments a counter for the lifetime of a call.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }

private:
    int& m_depth;
};

// The folder of the library this code lives in. The plug-ins sit beside the
// executable, so this is the program folder, also when a test executable
// elsewhere loads them.
wxString ownModuleFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&ownModuleFolder), &info) && info.dli_fname && *info.dli_fname)
        return wxFileName(wxString::FromUTF8(info.dli_fname)).GetPath();
    return wxString();
}

// The user's index folder, seeded from the folder of the shipped index files.
QxSymbolIndexFolder makeIndexFolder(const QxWebProviderInfo& info, const QxWebProviderPaths& paths)
{
    wxeStandardPaths standardPaths;
    const wxString userData = paths.userDataDir.empty() ? standardPaths.GetUserDataDir() : paths.userDataDir;
    wxString program = paths.programDir;
    if (program.empty())
        program = ownModuleFolder();
    if (program.empty())
        program = wxFileName(standardPaths.GetExecutablePath()).GetPath();

    wxFileName user, shipped;
    user.AssignDir(userData);
    user.AppendDir(info.userFolder);
    user.AppendDir(info.indexFolder);
    shipped.AssignDir(program);
    shipped.AppendDir("data");
    shipped.AppendDir(info.shippedFolder);
    return QxSymbolIndexFolder(user, shipped);
}

wxString utf8(const char* s) { return wxString::FromUTF8(s ? s : ""); }

} // namespace

// ---------------------------------------------------------------------------

QxWebDownloadThread::QxWebDownloadThread(wxEvtHandler* sink, int id, const std::string& url,
                                         QxSecurity* security, const QxHttpOptions& options)
    : QxDownloadThread(sink, id, url, options), m_security(security)
{
}

QxWebDownloadThread::~QxWebDownloadThread() = default;

// ---------------------------------------------------------------------------

QxWebDataDownloader::DownloadThreadEvtHandler::DownloadThreadEvtHandler(QxWebDataDownloader* owner)
    : m_owner(owner)
{
    Bind(QX_EVT_DOWNLOAD_WAKE, &DownloadThreadEvtHandler::onWake, this);
}

QxWebDataDownloader::DownloadThreadEvtHandler::~DownloadThreadEvtHandler()
{
    Unbind(QX_EVT_DOWNLOAD_WAKE, &DownloadThreadEvtHandler::onWake, this);
}

void QxWebDataDownloader::DownloadThreadEvtHandler::QueueEvent(wxEvent* event)
{
    if (event && event->GetEventType() == QX_EVT_DOWNLOAD_COMPLETE) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_completions.emplace_back(static_cast<QxDownloadEvent*>(event));
        }
        // The GUI thread picks the completion up when this arrives, unless
        // the provider drained it already.
        wxEvtHandler::QueueEvent(new wxThreadEvent(QX_EVT_DOWNLOAD_WAKE));
        return;
    }
    wxEvtHandler::QueueEvent(event);
}

std::unique_ptr<QxDownloadEvent> QxWebDataDownloader::DownloadThreadEvtHandler::takeCompletion()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_completions.empty())
        return nullptr;
    std::unique_ptr<QxDownloadEvent> event = std::move(m_completions.front());
    m_completions.pop_front();
    return event;
}

void QxWebDataDownloader::DownloadThreadEvtHandler::onWake(wxThreadEvent&)
{
    m_owner->drainCompletions();
}

// ---------------------------------------------------------------------------

QxWebDataDownloader::QxWebDataDownloader(const QxWebProviderInfo& info, const QxWebProviderPaths& paths)
    : m_info(info), m_name(info.providerName), m_handler(this),
      m_index(makeIndexFolder(info, paths))
{
    m_httpOptions.connectTimeoutMs = 10000;
    m_httpOptions.totalTimeoutMs = 45000;
}

QxWebDataDownloader::~QxWebDataDownloader()
{
    if (m_registered) {
        QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::instance();
        if (m_changeReactorRegistered)
            hub->remDatabaseChangeReactor(this);
        hub->remDatabaseReactor(this);
    }
    // Threads post into m_handler: none may outlive it.
    abortRunningDownloads();
    joinAll();
    m_queue.clear();
}

// ---------------------------------------------------------------------------
// Registration

void QxWebDataDownloader::registerProvider()
{
    if (m_registered)
        return;
    QxDataProviderRepository::instance()->addObj(this);
    QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::instance();
    m_changeReactorRegistered = hub->addDatabaseChangeReactor(this);
    hub->addDatabaseReactor(this);
    m_registered = true;
}

void QxWebDataDownloader::unregisterProvider()
{
    if (!m_registered)
        return;
    m_registered = false;
    QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::instance();
    if (m_changeReactorRegistered)
        hub->remDatabaseChangeReactor(this);
    m_changeReactorRegistered = false;
    hub->remDatabaseReactor(this);
    // Keeps this object alive through the repository's release.
    QxObjectSmartPtr<QxWebDataDownloader> self(this);
    QxDataProviderRepository::instance()->delObj(this);
}

bool QxWebDataDownloader::ownsCategory(const QxCategory* category) const
{
    if (!category)
        return false;
    const char* provider = category->dataProvider();
    return provider && *provider && utf8(provider) == m_name.string();
}

const wxBitmap* QxWebDataDownloader::icon() const
{
    // Loaded on first use: the art provider needs the GUI toolkit, which a
    // provider working without a display never asks for.
    if (!m_iconLoaded) {
        m_iconLoaded = true;
        if (wxTheApp && wxTheApp->IsGUI())
            m_icon = wxArtProvider::GetBitmap(m_info.artId, wxART_OTHER, wxSize(16, 16));
    }
    return &m_icon;
}

// ---------------------------------------------------------------------------
// Categories

wxFileName QxWebDataDownloader::indexFile(const char* categoryName) const { return m_index.indexFile(categoryName); }

void QxWebDataDownloader::populateDatabase(QxDatabase* database)
{
    if (!database)
        return;
    const wxArrayString files = m_index.indexFiles();
    if (files.empty())
        return;

    // The securities added here come from the files: they must not be
    // appended to them again.
    QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::instance();
    const bool reRegister = m_changeReactorRegistered && hub->remDatabaseChangeReactor(this);
    if (reRegister)
        m_changeReactorRegistered = false;
    m_index.fill(database, m_name.string().utf8_string(), files);
    if (reRegister)
        m_changeReactorRegistered = hub->addDatabaseChangeReactor(this);
}

void QxWebDataDownloader::databaseOpened(QxDatabase* database)
{
    if (database && !database->isReadOnly())
        populateDatabase(database);
}

void QxWebDataDownloader::databaseWillBeClosed(QxDatabase* database)
{
    if (!database)
        return;
    // Its ids may name other securities of the next database at the same address.
    auto forget = [database](auto& byKey) {
        for (auto it = byKey.begin(); it != byKey.end();)
            it = it->first.first == database ? byKey.erase(it) : std::next(it);
    };
    forget(m_outcomes);
    forget(m_fetched);
    forget(m_aheadTold);
    m_index.databaseWillBeClosed(database, m_name.string().utf8_string());
}

void QxWebDataDownloader::categoryWillBeDeleted(QxCategory* category)
{
    // Another provider's category of the same name leaves this file alone.
    if (ownsCategory(category))
        m_index.categoryWillBeDeleted(category->name());
}

void QxWebDataDownloader::securityAdded(QxSecurity* security)
{
    QxCategory* category = security ? security->category() : nullptr;
    if (ownsCategory(category))
        m_index.securityAdded(category->name(), security);
}

void QxWebDataDownloader::securityWillBeDeleted(QxSecurity* security)
{
    QxCategory* category = security ? security->category() : nullptr;
    if (ownsCategory(category))
        m_index.securityWillBeDeleted(category->name());
}

// ---------------------------------------------------------------------------
// Downloads

unsigned QxWebDataDownloader::maxRunningDownloads()
{
    // -1 (unknown) compares as the largest unsigned: no limit.
    return static_cast<unsigned>(wxThread::GetCPUCount());
}

bool QxWebDataDownloader::isDownloading(QxSecurity* security) const
{
    return security && m_inProgress.count(QxObjectSmartPtr<QxSecurity>(security)) != 0;
}

QxWebDataDownloader::SecurityKey QxWebDataDownloader::keyOf(const QxSecurity* security)
{
    const QxCategory* category = security ? security->category() : nullptr;
    return SecurityKey(category ? category->database() : nullptr, security ? security->id() : 0);
}

QxDownloadOutcome QxWebDataDownloader::lastDownload(const QxSecurity* security) const
{
    const auto it = m_outcomes.find(keyOf(security));
    return it == m_outcomes.end() ? QxDownloadOutcome() : it->second;
}

std::chrono::steady_clock::time_point QxWebDataDownloader::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

bool QxWebDataDownloader::recentlyFetched(QxSecurity* security) const
{
    const auto it = m_fetched.find(keyOf(security));
    // Bars deleted (or added by hand) since change the last one: asked again.
    return it != m_fetched.end() && now() - it->second.at < kFreshFor &&
           (it->second.lastBar == kAnyLastBar || it->second.lastBar == lastBarTime(security));
}

bool QxWebDataDownloader::isUpdating(QxSecurity* security) const
{
    if (!security)
        return false;
    if (isDownloading(security))
        return true;
    const QxLessSecurity less;
    return std::any_of(m_queue.begin(), m_queue.end(), [&](const Request& r) {
        return !less(r.security.get(), security) && !less(security, r.security.get());
    });
}

int64_t QxWebDataDownloader::lastBarTime(QxSecurity* security, int64_t* ahead)
{
    if (ahead)
        *ahead = 0;
    QxQuote quote;
    int64_t since = 0;
    if (!security || security->lastQuote(since, quote) != 0)
        return 0;
    if (quote.time <= qxLatestServedDay())
        return quote.time;
    if (ahead)
        *ahead = quote.time;
    // The missing days begin after the last bar that can be a day's trading.
    int64_t from = 0, to = qxLatestServedDay();
    QxObjectSmartPtr<QxPriceHistory> stored(security->getHistory(Qx::eDaily, from, to));
    return qxLastServedBar(stored.get());
}

void QxWebDataDownloader::update(QxSecurity* security, bool inBackground)
{
    if (!security || m_updateDepth > 0)
        return;
    DepthGuard guard(m_updateDepth);
    QxObjectSmartPtr<QxSecurity> hold(security);

    if (isDownloading(security)) {
        if (inBackground)
            return;
        // The running download brings the bars: wait for it and handle its
        // completion, so they are stored when this returns. Its transfer
        // ends within the timeouts.
        while (isDownloading(security)) {
            drainCompletions();
            if (isDownloading(security))
                wxMilliSleep(5);
        }
        return;
    }

    const int64_t last = lastBarTime(security);
    if (last < todayTimestamp() && !recentlyFetched(security))
        download(security, last, inBackground);
}

void QxWebDataDownloader::download(QxSecurity* security, int64_t lastBarTime, bool inBackground)
{
    if (inBackground) {
        if (!m_stop)
            startOrQueueDownload(security, lastBarTime);
        return;
    }
    const std::string url = buildQueryUrl(security, lastBarTime);
    if (url.empty())
        return;
    std::string body;
    const QxHttpResponse response = QxHttpClient::get(url, body, m_httpOptions);
    takeAnswer(security, response, body);
}

void QxWebDataDownloader::tellBarsAhead(QxSecurity* security, int64_t ahead)
{
    int64_t& told = m_aheadTold[keyOf(security)];
    if (told == ahead)
        return;
    told = ahead;
    qxNotifyUser(wxString::Format(_("The stored prices of \"%s\" include days after tomorrow, up to %s. Trendoria "
                                    "still gets the prices of the days up to today; the Quote Editor can remove the "
                                    "days dated ahead."),
                                  wxString::FromUTF8(security->ticker()), formatTimestamp(ahead, "%x")));
}

void QxWebDataDownloader::takeAnswer(QxSecurity* security, const QxHttpResponse& response, const std::string& body)
{
    using Failure = QxHttpResponse::Failure;
    using Result = QxDownloadOutcome::Result;
    if (!security || response.failure == Failure::eAborted)
        return; // the program is ending: nobody waits for it
    QxDownloadOutcome outcome;
    switch (response.failure) {
    case Failure::eNone: {
        // Observers told of the new bars while they are stored may ask for
        // more: what this answer brings counts as brought already.
        const SecurityKey key = keyOf(security);
        m_fetched[key] = Fetched{now(), kAnyLastBar};
        // An error page or an empty answer is no price list.
        const QxParsedAnswer answer =
            body.empty() ? QxParsedAnswer() : parseResponse(security, body.c_str(), body.size());
        if (answer.malformed()) {
            // No day came: nothing to wait a while for.
            m_fetched.erase(key);
            outcome.result = Result::eMalformed;
            outcome.linesLeftOut = answer.linesLeftOut;
        } else if (answer.priceList) {
            m_fetched[key] = Fetched{now(), lastBarTime(security)};
            if (answer.linesLeftOut.total() > 0) {
                outcome.result = Result::eLinesLeftOut;
                outcome.linesLeftOut = answer.linesLeftOut;
            }
        } else {
            m_fetched.erase(key);
            outcome.result = Result::eNotPriceList;
        }
        break;
    }
    case Failure::eNoAnswer: outcome.result = Result::eNoAnswer; break;
    case Failure::eUnreachable: outcome.result = Result::eUnreachable; break;
    case Failure::eNoReply: outcome.result = Result::eNoReply; break;
    case Failure::eTooLarge: outcome.result = Result::eTooLarge; break;
    case Failure::eRedirects: outcome.result = Result::eRedirects; break;
    case Failure::eStatus: outcome.result = Result::eRefused; break;
    case Failure::eAborted:
    case Failure::eOther: outcome.result = Result::eOther; break;
    }
    outcome.httpStatus = response.status;
    if (outcome.result == Result::eOther)
        outcome.detail = response.errorText;
    m_outcomes[keyOf(security)] = outcome;
    // Told as the download ends, not as a window asks for the prices: a
    // window may ask while it paints, and must not wait on a message then.
    int64_t ahead = 0;
    (void)lastBarTime(security, &ahead);
    if (ahead != 0)
        tellBarsAhead(security, ahead);
}

void QxWebDataDownloader::storeHistory(QxSecurity* security, QxPriceHistory* history)
{
    const int code = security->saveHistory(history);
    if (code == 0) {
        m_storeFailing = false;
        return;
    }
    if (!m_storeFailing)
        qxNotifyUser(wxString::Format(_("The downloaded prices of \"%s\" could not be stored: %s"),
                                      wxString::FromUTF8(security->ticker()), qxErrorCause(code)));
    m_storeFailing = true;
}

void QxWebDataDownloader::startOrQueueDownload(QxSecurity* security, int64_t lastBarTime)
{
    if (m_threads.size() < maxRunningDownloads())
        startDownload(security, lastBarTime);
    else
        m_queue.push_back(Request{QxObjectSmartPtr<QxSecurity>(security), lastBarTime});
}

QxWebDownloadThread* QxWebDataDownloader::createDownloadThread(int id, const std::string& url,
                                                               QxSecurity* security)
{
    return new QxWebDownloadThread(&m_handler, id, url, security, m_httpOptions);
}

bool QxWebDataDownloader::startDownload(QxSecurity* security, int64_t lastBarTime)
{
    const std::string url = buildQueryUrl(security, lastBarTime);
    if (url.empty())
        return false;
    const int id = m_nextThreadId++;
    QxWebDownloadThread* thread = createDownloadThread(id, url, security);
    m_threads[id] = thread;
    m_inProgress[QxObjectSmartPtr<QxSecurity>(security)] = id;
    if (!thread->start()) {
        m_threads.erase(id);
        m_inProgress.erase(QxObjectSmartPtr<QxSecurity>(security));
        delete thread;
        return false;
    }
    return true;
}

void QxWebDataDownloader::startQueuedDownloads()
{
    const int64_t today = todayTimestamp();
    while (!m_stop && !m_queue.empty() && m_threads.size() < maxRunningDownloads()) {
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        QxSecurity* security = request.security.get();
        // A security asked for twice is downloaded once at a time; the last
        // bar is read again since an earlier download may have stored it.
        if (isDownloading(security))
            continue;
        const int64_t last = lastBarTime(security);
        if (last >= today || recentlyFetched(security))
            continue;
        startDownload(security, last);
    }
}

void QxWebDataDownloader::onDownloadComplete(QxDownloadEvent& event)
{
    auto it = m_threads.find(event.downloadId());
    if (it == m_threads.end())
        return;
    QxWebDownloadThread* thread = it->second;
    m_threads.erase(it);
    QxObjectSmartPtr<QxSecurity> security(thread->security());
    auto running = m_inProgress.find(security);
    if (running != m_inProgress.end() && running->second == event.downloadId())
        m_inProgress.erase(running);
    // The thread posted this as its last act, so this returns at once.
    thread->Wait();
    delete thread;

    // The maps are consistent again before anything else runs: the next
    // queued download starts, and storing the bars may reach observers
    // that ask this provider for more.
    startQueuedDownloads();
    takeAnswer(security.get(), event.response(), event.body());
}

void QxWebDataDownloader::drainCompletions()
{
    while (std::unique_ptr<QxDownloadEvent> event = m_handler.takeCompletion())
        onDownloadComplete(*event);
}

void QxWebDataDownloader::abortRunningDownloads()
{
    for (auto& entry : m_threads)
        entry.second->abort();
}

void QxWebDataDownloader::joinAll()
{
    std::map<int, QxWebDownloadThread*> threads;
    threads.swap(m_threads);
    m_inProgress.clear();
    for (auto& entry : threads) {
        entry.second->Wait();
        delete entry.second;
    }
    while (m_handler.takeCompletion()) {
    }
}

void QxWebDataDownloader::windup()
{
    using Clock = std::chrono::steady_clock;
    m_stop = true;
    m_queue.clear();

    // Downloads about to finish may still store their bars; the rest are
    // aborted and end within about a second.
    const auto graceEnd = Clock::now() + std::chrono::milliseconds(m_windupGraceMs);
    bool aborted = false;
    while (!m_threads.empty()) {
        drainCompletions();
        if (m_threads.empty())
            break;
        if (!aborted && Clock::now() >= graceEnd) {
            abortRunningDownloads();
            aborted = true;
        }
        wxMilliSleep(10);
    }
}
