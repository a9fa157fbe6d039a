/*
 * Routes texts meant for the user. The innermost capture of the calling thread takes every text.
 * Failing that, the newest live hold collects them without duplicates, and otherwise the installed
 * sink or standard error shows them. Holds are one process-wide list; captures form a per-thread
 * chain in which each capture remembers the one it hid.
 */
#include "core/QxUserNotice.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::function<void(const wxString&)>& sink()
{
    static std::function<void(const wxString&)> current;
    return current;
}

// The holds that live, the last made last.
std::vector<QxUserNoticeHold*>& holds()
{
    static std::vector<QxUserNoticeHold*> all;
    return all;
}

// The capture of this thread, the last made.
thread_local QxUserNoticeCapture* t_capture = nullptr;

} // namespace

QxUserNoticeHold::QxUserNoticeHold() { holds().push_back(this); }

QxUserNoticeHold::~QxUserNoticeHold() { release(); }

void QxUserNoticeHold::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    std::vector<QxUserNoticeHold*>& all = holds();
    // The hold leaves the list before passing its texts on, so they go to the next older hold or
    // out to the user rather than back to itself.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    std::vector<wxString> held;
    held.swap(m_held);
    for (const wxString& text : held)
        qxNotifyUser(text);
}

QxUserNoticeCapture::QxUserNoticeCapture() : m_outer(t_capture) { t_capture = this; }

// Restores the hidden capture, so captures must end in the reverse order of their creation.
QxUserNoticeCapture::~QxUserNoticeCapture() { t_capture = m_outer; }

void qxNotifyUser(const wxString& text)
{
    if (t_capture) {
        // No duplicate check here: a capture keeps every text, in order.
        t_capture->m_texts.push_back(text);
        return;
    }
    if (!holds().empty()) {
        // What one action told twice (a write that failed at the add and
        // again at the name typed for it) is one failure: one box.
        std::vector<wxString>& held = holds().back()->m_held;
        if (std::find(held.begin(), held.end(), text) == held.end())
            held.push_back(text);
        return;
    }
    if (sink())
        sink()(text);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}

void qxSetUserNoticeSink(std::function<void(const wxString&)> s) { sink() = std::move(s); }

bool QxWriteFailureNotice::report(bool written, const wxString& path, const wxString& why)
{
    if (written)
        return true;
    qxNotifyUser(wxString::Format(_("%s could not be written to \"%s\": %s.\n\nThey are kept while "
                                    "Trendoria runs and written with the next change."),
                                  m_what, path, why));
    return false;
}

bool QxWriteFailureNotice::reportLast(bool written, const wxString& path, const wxString& why)
{
    if (written)
        return true;
    // When loss was accepted the notice is skipped, but false is still returned.
    if (!m_lossAccepted)
        qxNotifyUser(wxString::Format(_("%s could not be written to \"%s\": %s.\n\nTrendoria is ending, so they are "
                                    "lost."),
                                  m_what, path, why));
    return false;
}
