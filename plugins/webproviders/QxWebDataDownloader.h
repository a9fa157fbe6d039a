#pragma once
// The provider both web price-download plug-ins share: registration, the
// categories of its symbol-index folder (QxSymbolIndexFolder), and
// foreground and background updates of one security with a bounded pool of
// download threads whose completions are handled on the GUI thread, and
// how each security's last download ended.
// A plug-in derives one provider from it and supplies the two protocol
// operations, buildQueryUrl and parseResponse.
#include "core/QxAtom.h"
#include "core/QxDataProvider.h"
#include "core/QxDataReactors.h"
#include "core/QxObject.h"
#include "core/QxSecurityKey.h"
#include "core/platform/QxDownloadThread.h"
#include "core/platform/QxHttpClient.h"
#include "plugins/webproviders/QxSymbolIndexFolder.h"

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class QxCategory;
class QxPriceHistory;
class QxSecurity;

// What tells the two providers apart besides their protocol.
struct QxWebProviderInfo {
    const char* providerName;  // "Google", "Yahoo!"
    const char* userFolder;    // below the user data folder: "tickpull"
    const char* indexFolder;   // below that: "google_index"
    const char* shippedFolder; // below "data" of the program folder: "tickpuller"
    const char* artId;         // "QxART_google"
};

// What a provider made of a service's answer.
struct QxParsedAnswer {
    // The answer is the service's price list (its header is there, with
    // or without days after it); false for a web page, garbage or nothing.
    bool priceList = false;
    // Lines of the list that held a whole, valid bar (stored, or of a day
    // stored already); of a day given twice, the first.
    unsigned validLines = 0;
    // Lines of the days asked for that were left out, by what was wrong
    // with them.
    QxLinesLeftOut linesLeftOut;
    // The service's list, but nothing in it could be used.
    bool malformed() const { return priceList && validLines == 0 && linesLeftOut.total() > 0; }
};

// Where a provider keeps its files; empty members take the standard paths.
struct QxWebProviderPaths {
    wxString userDataDir;
    wxString programDir;
};

// A download thread working for one security.
class QxWebDownloadThread : public QxDownloadThread {
public:
    QxWebDownloadThread(wxEvtHandler* sink, int id, const std::string& url, QxSecurity* security,
                        const QxHttpOptions& options);
    ~QxWebDownloadThread() override;
    QxSecurity* security() const { return m_security.get(); }

private:
    QxObjectSmartPtr<QxSecurity> m_security;
};

class QxWebDataDownloader : public QxDataProvider,
                            public QxDatabaseChangeReactor,
                            public QxDatabaseReactor {
public:
    // Receives the download threads' completions. Threads hand them over
    // from their own thread; they are kept here and handled on the GUI
    // thread, either when the wake-up event arrives there or when the
    // provider drains them itself (waiting for a download, winding up).
    class DownloadThreadEvtHandler : public wxEvtHandler {
    public:
        explicit DownloadThreadEvtHandler(QxWebDataDownloader* owner);
        ~DownloadThreadEvtHandler() override;
        void QueueEvent(wxEvent* event) override;
        // The oldest completion not yet handled, or null.
        std::unique_ptr<QxDownloadEvent> takeCompletion();

    private:
        void onWake(wxThreadEvent& event);

        QxWebDataDownloader* m_owner;
        std::mutex m_lock;
        std::deque<std::unique_ptr<QxDownloadEvent>> m_completions;
    };

    ~QxWebDataDownloader() override;

    // QxDataProvider
    QxAtom name() const override { return m_name; }
    void populateDatabase(QxDatabase* database) override;
    const wxBitmap* icon() const override;
    void update(QxSecurity* security, bool inBackground) override;
    void windup() override;

    // QxDatabaseChangeReactor
    void categoryWillBeDeleted(QxCategory* category) override;
    void securityAdded(QxSecurity* security) override;
    void securityWillBeDeleted(QxSecurity* security) override;

    // QxDatabaseReactor
    void databaseOpened(QxDatabase* database) override;
    void databaseWillBeClosed(QxDatabase* database) override;

    // The protocol: the request for the bars after lastBarTime (empty when
    // there is nothing to ask for), and storing the bars of a response:
    // whether it is a price list of the service at all, and how many of its
    // lines were left out.
    virtual std::string buildQueryUrl(QxSecurity* security, int64_t lastBarTime) = 0;
    virtual QxParsedAnswer parseResponse(QxSecurity* security, const char* text, std::size_t length) = 0;

    // Registers with the provider repository and the change hub (once);
    // unregisters from both.
    void registerProvider();
    void unregisterProvider();

    // Whether the category is bound to this provider.
    bool ownsCategory(const QxCategory* category) const;

    const wxFileName& indexFolder() const { return m_index.folder(); }
    // The index file of a category name; invalid when the name cannot be a
    // plain file name (it would reach outside the index folder).
    wxFileName indexFile(const char* categoryName) const;

    // Transfer limits of every download, foreground and background.
    void setHttpOptions(const QxHttpOptions& options) { m_httpOptions = options; }

    // Downloads running at once at most: the number of processors (no limit
    // when the system does not say).
    static unsigned maxRunningDownloads();
    std::size_t numRunningDownloads() const { return m_threads.size(); }
    std::size_t numQueuedDownloads() const { return m_queue.size(); }
    bool isDownloading(QxSecurity* security) const;
    // Downloading now or queued to.
    bool isUpdating(QxSecurity* security) const override;
    QxDownloadOutcome lastDownload(const QxSecurity* security) const override;
    // How long bars brought stay the newest to be had: a security whose
    // download succeeded is not asked for again within this, whichever
    // window asks (a second look seconds later finds nothing new), and is
    // after it, so a program left open over the close gets the day's bar.
    static constexpr std::chrono::minutes kFreshFor{15};
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // What the rest is measured with (a test's own); null: the steady clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Whether the security's bars were brought less than kFreshFor ago and
    // nothing has taken them away since.
    bool recentlyFetched(QxSecurity* security) const;

    // Handles every completion that has arrived; GUI thread only.
    void drainCompletions();

    // The time of the security's last stored daily bar that can be a day's
    // trading, dated no later than tomorrow; 0 when none. Bars dated further
    // ahead (an earlier build stored such, or the user typed them) do not hide
    // the days missing before them: ahead, when given, gets the time of the
    // last of them, 0 when there are none.
    static int64_t lastBarTime(QxSecurity* security, int64_t* ahead = nullptr);

protected:
    QxWebDataDownloader(const QxWebProviderInfo& info, const QxWebProviderPaths& paths);

    // The request of a download thread; a plug-in may name its own thread class.
    virtual QxWebDownloadThread* createDownloadThread(int id, const std::string& url, QxSecurity* security);
    // Stores the bars of a response. A refusal is told, once until a store
    // succeeds again, so that a database refusing every write does not
    // bring a message for each security.
    void storeHistory(QxSecurity* security, QxPriceHistory* history);

private:
    struct Request {
        QxObjectSmartPtr<QxSecurity> security;
        int64_t lastBarTime;
    };
    // A security of a database, without holding either: what is kept of
    // it goes when its database closes.
    using SecurityKey = std::pair<const QxDatabase*, unsigned>;
    static SecurityKey keyOf(const QxSecurity* security);
    struct Fetched {
        std::chrono::steady_clock::time_point at; // when the bars were brought
        int64_t lastBar = 0; // the last stored bar after that (kAnyLastBar while they are stored)
    };
    std::chrono::steady_clock::time_point now() const;
    static constexpr int64_t kAnyLastBar = -1;

    // Downloads the bars after lastBarTime, at once or in the background.
    void download(QxSecurity* security, int64_t lastBarTime, bool inBackground);
    // Tells the user that the security holds bars dated ahead, up to ahead,
    // once for each last such bar. A download over them tells it as it ends.
    void tellBarsAhead(QxSecurity* security, int64_t ahead);
    void startOrQueueDownload(QxSecurity* security, int64_t lastBarTime);
    bool startDownload(QxSecurity* security, int64_t lastBarTime);
    void startQueuedDownloads();
    void onDownloadComplete(QxDownloadEvent& event);
    // Stores what an answer brought and remembers how the download ended.
    void takeAnswer(QxSecurity* security, const QxHttpResponse& response, const std::string& body);
    void abortRunningDownloads();
    // Waits for every thread and deletes it, dropping what it brought.
    void joinAll();

    friend class DownloadThreadEvtHandler;

    QxWebProviderInfo m_info;
    QxAtom m_name;
    DownloadThreadEvtHandler m_handler;
    QxSymbolIndexFolder m_index;
    // Security -> id of its running thread.
    std::map<QxObjectSmartPtr<QxSecurity>, int, QxLessSecurity> m_inProgress;
    std::map<int, QxWebDownloadThread*> m_threads;
    std::deque<Request> m_queue;
    std::map<SecurityKey, QxDownloadOutcome> m_outcomes;
    std::map<SecurityKey, Fetched> m_fetched;
    // The last bar dated ahead the user was told of, by security.
    std::map<SecurityKey, int64_t> m_aheadTold;
    Clock m_clock;
    bool m_stop = false;
    int m_nextThreadId = 6000;
    int m_updateDepth = 0;
    bool m_registered = false;
    bool m_changeReactorRegistered = false;
    long m_windupGraceMs = 500;
    bool m_storeFailing = false;
    QxHttpOptions m_httpOptions;
    mutable wxBitmap m_icon;
    mutable bool m_iconLoaded = false;
};

// The body of a plug-in's trdxMain: the one provider is created on the
// first call whatever the command; 1 registers it, 2 unregisters and drops it.
template <class Provider>
bool runWebProviderEntry(int command, Provider*& provider)
{
    if (!provider) {
        provider = new Provider;
        provider->addRef(); // the plug-in's own reference
    }
    if (command == 1) {
        provider->registerProvider();
    } else if (command == 2) {
        provider->unregisterProvider();
        Provider* old = provider;
        provider = nullptr;
        old->release();
    }
    return true;
}
