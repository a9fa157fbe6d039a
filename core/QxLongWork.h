#pragma once
// Work on the GUI thread that can take a while (reading a large file of the
// user's, listing many rows) says how far it is. Once it has run for half a
// second the application shows that, and lets its windows paint and answer
// meanwhile, so that the program never looks hung. The model reports here
// and never opens a window itself; the application installs the view.
//
// Work that starts inside other work is shown in its place while it runs;
// the outer work is shown again when it ends.
#include <wx/string.h>

#include <chrono>
#include <cstddef>

class QxLongWorkView {
public:
    // Shows what the work does, done (0 to 1) of it: the first time, or
    // again for the outer work once inner work ended.
    virtual void show(const wxString& what, double done) = 0;
    // How far the shown work is now; lets the windows paint and answer.
    virtual void update(double done) = 0;
    // The shown work ended.
    virtual void hide() = 0;

protected:
    ~QxLongWorkView() = default;
};

class QxLongWork {
public:
    // what: the work in a few words for the user ("Reading the alert
    // settings ...").
    explicit QxLongWork(const wxString& what);
    ~QxLongWork();
    QxLongWork(const QxLongWork&) = delete;
    QxLongWork& operator=(const QxLongWork&) = delete;

    // done units of total so far.
    void progress(size_t done, size_t total);
    // Whether the work is shown now.
    bool shown() const { return m_shown; }

    // The view of the application (null: nothing is shown); returns the one
    // it replaces.
    static QxLongWorkView* setView(QxLongWorkView* view);
    // How long work runs unseen; tests shorten it. Returns the one it replaces.
    static std::chrono::milliseconds setShowAfter(std::chrono::milliseconds after);
    static constexpr std::chrono::milliseconds kShowAfter{500};

private:
    using Clock = std::chrono::steady_clock;

    wxString m_what;
    Clock::time_point m_start;
    Clock::time_point m_lastUpdate;
    double m_done = 0;
    bool m_shown = false;
    QxLongWork* m_outer;
};
