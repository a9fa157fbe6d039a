#pragma once
// Brings a security's daily prices up to date before something reads them,
// without the GUI thread waiting on the price service. The security's
// provider downloads in the background, in its own threads, whose results
// come back to the GUI thread as queued events (the way alerts and the idea
// finder have their bars brought); meanwhile this small window says what is
// awaited, with a moving bar and Cancel, stays in front of the window that
// waits (and of no other: of every window while the user works in that one
// only), and every window of the program keeps answering. Once the
// provider has stored the new bars (or given up), done runs on the GUI
// thread; it then reads what is stored, never the network.
//
// A wait belongs to the database of its security: when the program leaves
// that database, the wait ends as if cancelled, so nothing opens over the
// next one.
#include "core/QxDownloadOutcome.h"
#include "core/QxObject.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <vector>

class QxDatabase;
class QxPriceHistory;
class QxSecurity;
class wxActivateEvent;
class wxShowEvent;
class wxGauge;

class QxPricesWait : public wxDialog {
public:
    struct Result {
        // False when the user cancelled or the security's database closed:
        // nothing is to go on then.
        bool ready = false;
        // How the download ended (eNone when it brought the bars or nothing
        // had to be asked).
        QxDownloadOutcome download;
    };
    using Done = std::function<void(const Result&)>;

    // Starts bringing the security's prices in. When there is nothing to
    // wait for (no provider, nothing to download, no security) done runs
    // before this returns, ready, and the result is null. Otherwise the
    // result is the window, shown over parent (and taking input beside a
    // modal dialog); it goes with parent, and done then never runs.
    static QxPricesWait* start(QxSecurity* security, wxWindow* parent, Done done);

    wxButton* cancelButton() const { return m_cancel; }
    // The window the wait stands in front of (parent's top-level window).
    wxWindow* blocked() const { return m_blocked; }

    // The program leaves the database (Change Database): every wait for a
    // security of it ends as if cancelled, also one whose done is still to
    // run.
    static void databaseLeft(const QxDatabase* database);

    // While one lives the user is asked for another database: a wait that
    // ends meanwhile opens nothing (no report over the question), and what
    // it brought goes on once the question is answered, unless the program
    // left its database then.
    class DatabaseQuestion {
    public:
        DatabaseQuestion();
        ~DatabaseQuestion();
        DatabaseQuestion(const DatabaseQuestion&) = delete;
        DatabaseQuestion& operator=(const DatabaseQuestion&) = delete;
    };

    // How often the provider is asked whether the bars are in (it tells no
    // one when a download ends).
    static constexpr int kPollMs = 50;

    ~QxPricesWait() override;

private:
    struct Ticket;
    static std::vector<std::weak_ptr<Ticket>>& tickets();
    // What ended waits go on with, held while a database is asked for.
    static int s_questions;
    static std::vector<std::function<void()>>& held();

    QxPricesWait(QxSecurity* security, wxWindow* parent, Done done);

    void onTimer(wxTimerEvent& event);
    void onCancel(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    // Shows the window over the one it blocks, once that one is shown.
    void appear();
    void onBlockedShown(wxShowEvent& event);
    // The blocked window or the wait became active, or stopped being.
    void onActivated(wxActivateEvent& event);
    // In front of every window while the user works in the blocked one (or
    // in the wait), back among them otherwise.
    void keepInFront();
    // Stops hearing of the blocked window.
    void letGo();
    // Ends the wait once: the window goes, and done runs after it from the
    // event loop, unless parent went or the database closed meanwhile.
    void finish(bool ready, const QxDownloadOutcome& download);

    QxObjectSmartPtr<QxSecurity> m_security;
    wxWeakRef<wxWindow> m_parent;
    wxWeakRef<wxWindow> m_blocked;
    wxWeakRef<wxWindow> m_raised; // raised over the wait last, while not in front
    bool m_hadParent;
    Done m_done;
    std::shared_ptr<Ticket> m_ticket;
    wxTimer m_timer;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancel = nullptr;
};

// The one way every window tells a failed download: what happened
// ("Trendoria could not get the prices of XOM: the service did not
// answer."), then what the window shows now, nowShown. An error box when the
// window shows no prices (nothing stored), else a warning.
void qxTellFailedDownload(const QxSecurity* security, const QxDownloadOutcome& outcome, const wxString& nowShown,
                          bool nothingShown, wxWindow* parent);

// The date of the history's last bar in the locale's form, for the texts of
// what a window shows ("up to 3/14/2026"); empty without bars.
wxString qxLastBarDate(const QxPriceHistory* history);
