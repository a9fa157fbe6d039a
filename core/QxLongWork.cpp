/*
 * Keeps a chain of nested long work, linked through m_outer, with s_innermost at its newest link,
 * and only that innermost work reports to the one shared view. Construction pushes onto the chain
 * and destruction pops it, so works must end in reverse order of starting.
 */
#include "core/QxLongWork.h"

#include <algorithm>

namespace {

QxLongWorkView* s_view = nullptr;
std::chrono::milliseconds s_showAfter = QxLongWork::kShowAfter;
QxLongWork* s_innermost = nullptr;

// Updates more often than this only cost time: the view yields at each.
constexpr std::chrono::milliseconds kUpdateEvery{40};

} // namespace

QxLongWork::QxLongWork(const wxString& what)
    : m_what(what), m_start(Clock::now()), m_lastUpdate(m_start), m_outer(s_innermost)
{
    s_innermost = this;
}

QxLongWork::~QxLongWork()
{
    s_innermost = m_outer;
    if (!m_shown || !s_view)
        return;
    // The view is handed back to the outer work at its last fraction, or hidden.
    if (m_outer && m_outer->m_shown)
        s_view->show(m_outer->m_what, m_outer->m_done);
    else
        s_view->hide();
}

void QxLongWork::progress(size_t done, size_t total)
{
    // Zero total gives 0; done past total is capped, so 7 of 5 gives 1.0.
    m_done = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 0.0;
    if (!s_view || s_innermost != this)
        return;
    const Clock::time_point now = Clock::now();
    if (!m_shown) {
        // Inside work that is shown already, this work is shown at once.
        if (now - m_start < s_showAfter && !(m_outer && m_outer->m_shown))
            return;
        m_shown = true;
        m_lastUpdate = now;
        s_view->show(m_what, m_done);
        return;
    }
    // Completion always gets through the throttle.
    if (now - m_lastUpdate < kUpdateEvery && m_done < 1.0)
        return;
    m_lastUpdate = now;
    s_view->update(m_done);
}

QxLongWorkView* QxLongWork::setView(QxLongWorkView* view)
{
    QxLongWorkView* before = s_view;
    s_view = view;
    return before;
}

std::chrono::milliseconds QxLongWork::setShowAfter(std::chrono::milliseconds after)
{
    const std::chrono::milliseconds before = s_showAfter;
    s_showAfter = after;
    return before;
}
