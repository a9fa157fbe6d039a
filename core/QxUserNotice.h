#pragma once
// Telling the user about something found outside any dialog (a damaged file
// read at start-up, a store that could not be used). Code of every layer
// reports here; the application decides when and how the user sees it, so
// a reader deep in the model never opens a window itself.
#include <wx/string.h>

#include <functional>
#include <vector>
#include <utility>

// Passes the text to the sink set by the application; without one it goes
// to standard error.
void qxNotifyUser(const wxString& text);

// The sink for qxNotifyUser; an empty function restores the default.
void qxSetUserNoticeSink(std::function<void(const wxString&)> sink);

// While one of these lives, notices wait in it, in the order told, until it
// lets them go (release, or its end): a notice about an action then comes
// after what the action shows, such as the editor of a new row's name. A
// text told again while it waits is held once: the action shows each
// failure once. The last one made takes them.
class QxUserNoticeHold {
public:
    QxUserNoticeHold();
    ~QxUserNoticeHold(); // releases
    QxUserNoticeHold(const QxUserNoticeHold&) = delete;
    QxUserNoticeHold& operator=(const QxUserNoticeHold&) = delete;
    // Passes the held notices on and holds no more.
    void release();

private:
    friend void qxNotifyUser(const wxString& text);
    std::vector<wxString> m_held;
    bool m_holding = true;
};

// While one of these lives, what qxNotifyUser is told on the thread that
// made it waits in it instead, holds and sink passed by: a worker thread
// reads with one, and the thread of the windows passes the notices on
// (qxNotifyUser) once the worker is done.
class QxUserNoticeCapture {
public:
    QxUserNoticeCapture();
    ~QxUserNoticeCapture();
    QxUserNoticeCapture(const QxUserNoticeCapture&) = delete;
    QxUserNoticeCapture& operator=(const QxUserNoticeCapture&) = delete;
    // The notices so far, in the order told; the capture keeps none.
    std::vector<wxString> take() { return std::move(m_texts); }

private:
    friend void qxNotifyUser(const wxString& text);
    std::vector<wxString> m_texts;
    QxUserNoticeCapture* m_outer;
};

// Tells the user that a file holding the user's work could not be written,
// at every write that fails: each change that is not saved is told, so that
// the user never believes it kept. What was not written stays in memory and
// goes with the next write.
class QxWriteFailureNotice {
public:
    // what: the work the file holds, for the message ("The alert settings").
    explicit QxWriteFailureNotice(wxString what) : m_what(std::move(what)) {}
    // Passes written on; a failure is told, with the file and why in a few
    // words.
    bool report(bool written, const wxString& path, const wxString& why);
    // The same for the last write, as the program ends: a failure is told
    // whatever was told before, since no next write will come, unless the
    // user already chose to end without what it holds (lossAccepted).
    bool reportLast(bool written, const wxString& path, const wxString& why);
    void lossAccepted() { m_lossAccepted = true; }

private:
    wxString m_what;
    bool m_lossAccepted = false;
};
