#include "core/QxIdleTaskQueue.h"

#include <wx/app.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <algorithm>
#include <climits>

namespace {
QxIdleTaskQueue* s_queue = nullptr;
QxIdleTaskQueue::Clock s_clock = nullptr;
} // namespace

QxIdleEventHandler::~QxIdleEventHandler()
{
    if (QxIdleTaskQueue* queue = QxIdleTaskQueue::existing())
        queue->withdraw(this, false);
}

void QxIdleEventHandler::withdrawIdleCalls()
{
    if (QxIdleTaskQueue* queue = QxIdleTaskQueue::existing())
        queue->withdraw(this, true);
}

QxIdleTaskQueue* QxIdleTaskQueue::instance()
{
    if (!s_queue)
        s_queue = new QxIdleTaskQueue;
    return s_queue;
}

QxIdleTaskQueue* QxIdleTaskQueue::existing()
{
    return s_queue;
}

void QxIdleTaskQueue::destroy()
{
    QxIdleTaskQueue* doomed = s_queue;
    s_queue = nullptr;
    delete doomed;
}

void QxIdleTaskQueue::setClock(Clock clock)
{
    s_clock = clock;
}

int64_t QxIdleTaskQueue::now()
{
    return s_clock ? s_clock() : wxGetUTCTimeMillis().GetValue();
}

QxIdleTaskQueue::QxIdleTaskQueue() = default;

QxIdleTaskQueue::~QxIdleTaskQueue() = default;

void QxIdleTaskQueue::wakeAt(int64_t when)
{
    m_lookAt = when;
    if (when == kSoon || when == kNever) {
        if (m_wake)
            m_wake->Stop();
        if (when == kSoon)
            wxWakeUpIdle();
        return;
    }
    if (!wxAppConsole::GetInstance())
        return; // no loop to wake
    if (!m_wake) {
        m_wake = std::make_unique<wxTimer>();
        m_wake->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_lookAt = kSoon;
            wxWakeUpIdle();
        });
    }
    const int64_t in = std::clamp<int64_t>(when - now(), 1, INT_MAX);
    m_wake->StartOnce(static_cast<int>(in));
}

int64_t QxIdleTaskQueue::nextWakeInMs() const
{
    if (m_entries.empty() || m_lookAt == kNever)
        return -1;
    if (m_lookAt == kSoon)
        return 0;
    return std::max<int64_t>(m_lookAt - now(), 0);
}

void QxIdleTaskQueue::post(QxIdleEventHandler* handler, unsigned delayMs, long arg)
{
    if (!handler)
        return;
    const bool wasEmpty = m_entries.empty();
    const int64_t postedAt = now();
    const uint64_t serial = m_nextSerial++;
    const Entries::iterator it = m_entries.insert(m_entries.end(), Entry{handler, delayMs, arg, postedAt, serial});
    std::map<uint64_t, Entries::iterator>& own = m_byHandler[handler];
    own.emplace_hint(own.end(), serial, it);
    ++m_count;
    if (m_running)
        m_postedDuringDispatch = true;
    // A pass that ends with only later entries waiting lets the loop sleep
    // until the first of them: one due sooner must wake it.
    if (wasEmpty || postedAt + static_cast<int64_t>(delayMs) < m_lookAt)
        wakeAt(kSoon);
}

bool QxIdleTaskQueue::dispatch()
{
    // A handler that runs a nested event loop (a modal dialog) must not have
    // other entries run inside it; the pass it interrupted looks on.
    if (m_running)
        return false;
    const int64_t start = now();
    // The earliest time an entry passed over falls due.
    int64_t firstDue = kNever;
    bool endedEarly = false;
    auto it = m_entries.begin();
    while (it != m_entries.end()) {
        Entry& entry = *it;
        // Unsigned: an entry stamped after the pass start (the clock was set
        // back) is due at once.
        const uint64_t waited = static_cast<uint64_t>(start - entry.postedAt);
        if (waited < entry.delayMs) {
            firstDue = std::min(firstDue, start + static_cast<int64_t>(entry.delayMs - waited));
            ++it;
            continue;
        }
        if (entry.handler) {
            m_running = &entry;
            entry.handler->onIdle(entry.delayMs, entry.arg);
            m_running = nullptr;
        }
        // The running entry stays in place whatever the call withdrew or
        // cleared, so its successor is taken only now.
        it = erase(it);
        if (m_postedDuringDispatch) {
            m_postedDuringDispatch = false;
            endedEarly = true;
            break;
        }
        if (now() - start >= m_budgetMs) {
            endedEarly = true;
            break;
        }
    }
    // Entries left behind by an early end are looked at in the next pass;
    // otherwise what waits is not due before firstDue.
    if (endedEarly && !m_entries.empty()) {
        m_lookAt = kSoon;
        if (m_wake)
            m_wake->Stop();
        return true;
    }
    wakeAt(m_entries.empty() ? kNever : firstDue);
    return false;
}

void QxIdleTaskQueue::clear()
{
    // Entries posted by destroyCallData itself are left for later, so a
    // handler that re-posts cannot keep this loop going.
    const uint64_t limit = m_nextSerial;
    for (;;) {
        auto it = m_entries.begin();
        for (; it != m_entries.end(); ++it) {
            ++m_lookedAt;
            if (&*it != m_running && it->serial < limit)
                break;
        }
        if (it == m_entries.end())
            break;
        const Entry entry = *it;
        erase(it);
        // Looked up afresh each round: the call may withdraw other entries.
        if (entry.handler)
            entry.handler->destroyCallData(entry.arg);
    }
}

void QxIdleTaskQueue::withdraw(QxIdleEventHandler* handler, bool releaseData)
{
    if (!handler)
        return;
    if (m_running && m_running->handler == handler) {
        // It stays in place until its call returns (see dispatch).
        unlist(*m_running);
        m_running->handler = nullptr;
    }
    // The handler's first entry afresh each round: destroyCallData may
    // post, withdraw or clear.
    for (auto own = m_byHandler.find(handler); own != m_byHandler.end(); own = m_byHandler.find(handler)) {
        ++m_lookedAt;
        const Entries::iterator it = own->second.begin()->second;
        const long arg = it->arg;
        erase(it);
        if (releaseData)
            handler->destroyCallData(arg);
    }
}

QxIdleTaskQueue::Entries::iterator QxIdleTaskQueue::erase(Entries::iterator it)
{
    unlist(*it);
    --m_count;
    return m_entries.erase(it);
}

void QxIdleTaskQueue::unlist(const Entry& entry)
{
    if (!entry.handler)
        return; // withdrawn while it ran: unlisted then
    const auto own = m_byHandler.find(entry.handler);
    if (own == m_byHandler.end())
        return;
    own->second.erase(entry.serial);
    if (own->second.empty())
        m_byHandler.erase(own);
}
