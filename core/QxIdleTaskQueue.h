#pragma once
// Deferred calls run on the GUI thread from the application's idle
// processing. A pass runs the entries that are due, in posting order, and
// stops once 500 ms have been spent, so that a burst of deferred work cannot
// freeze the user interface. While only entries that are not yet due wait,
// the loop sleeps: a timer wakes idle processing when the first of them
// falls due, so a program with work waiting for later takes no processor
// time meanwhile.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>

class wxTimer;

// Receives deferred calls. Destroying a handler withdraws its pending
// calls: a handler is never called after its destruction has begun.
class QxIdleEventHandler {
public:
    // The deferred call, with the delay and argument it was posted with.
    virtual void onIdle(unsigned delayMs, long arg) = 0;
    // Called instead of onIdle for a call that will never run (the queue is
    // cleared, or the handler withdraws it), so that the poster can free
    // whatever arg stands for.
    virtual void destroyCallData(long arg) = 0;

protected:
    QxIdleEventHandler() = default;
    QxIdleEventHandler(const QxIdleEventHandler&) = default;
    QxIdleEventHandler& operator=(const QxIdleEventHandler&) = default;
    // Drops any call still pending without calling the handler (its derived
    // part is gone by now, so destroyCallData cannot run here).
    virtual ~QxIdleEventHandler();

    // Withdraws this handler's pending calls, handing each argument to
    // destroyCallData. Handlers whose arguments own memory call it from
    // their own destructor.
    void withdrawIdleCalls();
};

class QxIdleTaskQueue {
public:
    // Wall-clock milliseconds; replaceable so tests can move time.
    using Clock = int64_t (*)();

    static QxIdleTaskQueue* instance();
    // Frees pending entries without calling their handlers.
    static void destroy();
    // The queue if it exists, without creating it.
    static QxIdleTaskQueue* existing();

    // Appends a one-shot call due delayMs after now. Wakes idle processing
    // when the call falls due before the queue would be looked at next (an
    // empty queue is never looked at).
    void post(QxIdleEventHandler* handler, unsigned delayMs, long arg);
    // One pass (see the class comment). Re-entering it from inside a call
    // returns at once. True when entries are due already (the pass ended
    // early): the caller asks for more idle time. Otherwise the queue's timer
    // wakes idle processing when the first waiting entry falls due.
    bool dispatch();
    // Milliseconds until the queue wants idle processing again: 0 when
    // entries are due, -1 when none waits.
    int64_t nextWakeInMs() const;
    // Hands every pending call to its handler's destroyCallData, never to
    // onIdle, and empties the queue.
    void clear();

    unsigned count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Drops the handler's pending calls; with releaseData each argument goes
    // to destroyCallData first.
    void withdraw(QxIdleEventHandler* handler, bool releaseData);

    // How many entries clear and withdraw have looked at since the queue was
    // made: their work, which stays in proportion to what they release.
    uint64_t entriesLookedAt() const { return m_lookedAt; }

    static void setClock(Clock clock);
    static int64_t now();

private:
    struct Entry {
        QxIdleEventHandler* handler; // null once withdrawn while running
        unsigned delayMs;
        long arg;
        int64_t postedAt;
        uint64_t serial;
    };
    using Entries = std::list<Entry>;

    QxIdleTaskQueue();
    ~QxIdleTaskQueue();
    QxIdleTaskQueue(const QxIdleTaskQueue&) = delete;
    QxIdleTaskQueue& operator=(const QxIdleTaskQueue&) = delete;

    // Takes the entry out of the queue and out of its handler's entries;
    // the entry after it.
    Entries::iterator erase(Entries::iterator it);
    // Takes the entry out of its handler's entries only.
    void unlist(const Entry& entry);

    Entries m_entries;
    // Each handler's entries by serial, so in posting order; a handler with
    // none is not here. Withdrawing a handler's calls (every destroyed
    // calculator's cache entry does, as thousands of alert evaluations are
    // released at exit) then looks at its own entries, never searching the
    // whole queue.
    std::unordered_map<QxIdleEventHandler*, std::map<uint64_t, Entries::iterator>> m_byHandler;
    unsigned m_count = 0;
    bool m_postedDuringDispatch = false;
    Entry* m_running = nullptr;
    int64_t m_budgetMs = 500;
    uint64_t m_nextSerial = 0;
    uint64_t m_lookedAt = 0;

    // When idle processing will look at the queue next, on the queue's
    // clock: kSoon (it was woken, or a pass ended with entries due), the
    // time the wake timer is set for, or kNever.
    static constexpr int64_t kSoon = INT64_MIN;
    static constexpr int64_t kNever = INT64_MAX;
    void wakeAt(int64_t when);
    int64_t m_lookAt = kNever;
    std::unique_ptr<wxTimer> m_wake;
};
