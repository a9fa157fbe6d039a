#include "ui/QxPricesWait.h"

#include "core/QxCategory.h"
#include "core/QxDataProvider.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxPriceHistory.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "core/platform/QxModelessInput.h"
#include "ui/QxMessages.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace {

QxDataProvider* providerOf(QxSecurity* security)
{
    return security ? QxDataProviderRepository::instance()->providerOf(security) : nullptr;
}

QxDatabase* databaseOf(const QxSecurity* security)
{
    const QxCategory* category = security ? security->category() : nullptr;
    return category ? category->database() : nullptr;
}

} // namespace

// What a wait is to the program's change of database: it may end while
// its done still has to run, and what it brought then belongs to a database
// the program has left.
struct QxPricesWait::Ticket {
    const QxDatabase* database = nullptr;
    bool left = false;
    wxWeakRef<QxPricesWait> wait;
};

std::vector<std::weak_ptr<QxPricesWait::Ticket>>& QxPricesWait::tickets()
{
    static std::vector<std::weak_ptr<Ticket>> all;
    // Those of waits ended and done go.
    all.erase(std::remove_if(all.begin(), all.end(), [](const std::weak_ptr<Ticket>& t) { return t.expired(); }),
              all.end());
    return all;
}

int QxPricesWait::s_questions = 0;

std::vector<std::function<void()>>& QxPricesWait::held()
{
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

QxPricesWait::DatabaseQuestion::DatabaseQuestion() { ++s_questions; }

QxPricesWait::DatabaseQuestion::~DatabaseQuestion()
{
    if (--s_questions > 0)
        return;
    std::vector<std::function<void()>> goOn;
    goOn.swap(held());
    for (std::function<void()>& next : goOn)
        if (wxTheApp)
            wxTheApp->CallAfter(std::move(next));
}

void QxPricesWait::databaseLeft(const QxDatabase* database)
{
    std::vector<std::weak_ptr<Ticket>>& all = tickets();
    std::vector<wxWeakRef<QxPricesWait>> ending;
    for (const std::weak_ptr<Ticket>& weak : all)
        if (std::shared_ptr<Ticket> ticket = weak.lock(); ticket && ticket->database == database) {
            ticket->left = true;
            if (ticket->wait)
                ending.push_back(ticket->wait);
        }
    for (const wxWeakRef<QxPricesWait>& wait : ending)
        if (wait)
            wait->finish(false, QxDownloadOutcome());
}

QxPricesWait* QxPricesWait::start(QxSecurity* security, wxWindow* parent, Done done)
{
    QxDataProvider* provider = providerOf(security);
    if (provider)
        (void)security->updateFromProvider(true); // eInvalidOperation: no provider, nothing comes
    if (!provider || !provider->isUpdating(security)) {
        // Nothing asked: an outcome of an earlier download is not this one's.
        done(Result{true, QxDownloadOutcome()});
        return nullptr;
    }
    auto* wait = new QxPricesWait(security, parent, std::move(done));
    wait->appear();
    return wait;
}

void QxPricesWait::appear()
{
    // Over the window it blocks, so that window must be on the screen
    // first (the quote editor starts waiting before it shows): a window
    // manager keeps a window above the one it belongs to only when that one
    // is there when it comes.
    if (m_blocked && !m_blocked->IsShown()) {
        m_blocked->Bind(wxEVT_SHOW, &QxPricesWait::onBlockedShown, this);
        return;
    }
    CentreOnParent();
    if (m_blocked)
        m_blocked->Bind(wxEVT_ACTIVATE, &QxPricesWait::onActivated, this);
    Bind(wxEVT_ACTIVATE, &QxPricesWait::onActivated, this);
    Show();
    keepInFront();
    // A modal dialog (the quote editor, the transaction dialog) may be what
    // waits: the window must take the Cancel beside it.
    qxAcceptInputBesideModal(this);
}

void QxPricesWait::onBlockedShown(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown() || !m_blocked)
        return;
    m_blocked->Unbind(wxEVT_SHOW, &QxPricesWait::onBlockedShown, this);
    CallAfter([this] {
        if (m_done)
            appear();
    });
}

QxPricesWait::QxPricesWait(QxSecurity* security, wxWindow* parent, Done done)
    : wxDialog(parent, wxID_ANY, qxProgramTitle(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX),
      m_security(security), m_parent(parent), m_blocked(parent ? wxGetTopLevelParent(parent) : nullptr),
      m_hadParent(parent != nullptr), m_done(std::move(done)), m_timer(this)
{
    m_ticket = std::make_shared<Ticket>();
    m_ticket->database = databaseOf(security);
    m_ticket->wait = this;
    tickets().push_back(m_ticket);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                wxString::Format(_("Getting the latest prices of %s ..."),
                                                 wxString::FromUTF8(security->ticker()))),
               0, wxALL, 10);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(320, -1));
    sizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    m_cancel = new wxButton(this, wxID_CANCEL);
    sizer->Add(m_cancel, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    m_gauge->Pulse();
    Bind(wxEVT_TIMER, &QxPricesWait::onTimer, this);
    m_cancel->Bind(wxEVT_BUTTON, &QxPricesWait::onCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &QxPricesWait::onClose, this);
    m_timer.Start(kPollMs);
}

QxPricesWait::~QxPricesWait() { letGo(); }

void QxPricesWait::letGo()
{
    if (m_blocked) {
        m_blocked->Unbind(wxEVT_SHOW, &QxPricesWait::onBlockedShown, this);
        m_blocked->Unbind(wxEVT_ACTIVATE, &QxPricesWait::onActivated, this);
    }
    m_blocked = nullptr;
}

void QxPricesWait::onActivated(wxActivateEvent& event)
{
    event.Skip();
    // Once the activation has settled: which window the user works in now.
    CallAfter([this] { keepInFront(); });
}

void QxPricesWait::keepInFront()
{
    // A window manager keeps a window above the one it belongs to only
    // while that one is not modal (the quote editor, the transaction dialog
    // are): a click into it would bury the wait with its Cancel. So the
    // wait stays above every window while the user works in the window it
    // blocks (or in the wait), and only then: a dialog the user opens over
    // that window meanwhile, Change Database say, stands in front of it.
    wxWindow* active = wxGetActiveWindow();
    active = active ? wxGetTopLevelParent(active) : nullptr;
    // A modal dialog opened over the blocked window meanwhile: the user
    // works in it, even before the window manager gave it the focus. The
    // toolkit still names a window active for a moment after it was
    // hidden (the security picker that started the wait): that one is
    // gone, and raised it would be shown again.
    wxWindow* other = active && active != this && active != m_blocked.get() && active->IsShown() ? active : nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            !other && dialog && dialog != this && dialog != m_blocked.get() && dialog->IsShown() && dialog->IsModal())
            other = dialog;
    const bool on = m_blocked && IsShown() && !other && (active == this || active == m_blocked.get());
    const long style = GetWindowStyleFlag();
    const long wanted = on ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP;
    if (wanted != style)
        SetWindowStyleFlag(wanted);
    // A window manager leaves the wait where it stood when it stops being
    // kept above: the window the user went to is raised over it, once.
    if (other && other != m_raised.get())
        other->Raise();
    m_raised = other;
}

void QxPricesWait::onTimer(wxTimerEvent&)
{
    QxDataProvider* provider = providerOf(m_security.get());
    if (provider && provider->isUpdating(m_security.get())) {
        m_gauge->Pulse();
        // A window opened meanwhile (a dialog over the blocked window) is
        // told by no event of the windows the wait hears of.
        if (IsShown())
            keepInFront();
        return;
    }
    finish(true, provider ? provider->lastDownload(m_security.get()) : QxDownloadOutcome());
}

void QxPricesWait::onCancel(wxCommandEvent&) { finish(false, QxDownloadOutcome()); }

void QxPricesWait::onClose(wxCloseEvent&) { finish(false, QxDownloadOutcome()); }

void QxPricesWait::finish(bool ready, const QxDownloadOutcome& download)
{
    if (!m_done)
        return;
    m_timer.Stop();
    Done done = std::move(m_done);
    m_done = nullptr;
    std::shared_ptr<Ticket> ticket = m_ticket;
    letGo();
    Hide();
    Destroy();
    // From the event loop, not from within this window's own handler: done
    // may open a window or end a modal dialog.
    wxWeakRef<wxWindow> parent = m_parent;
    const bool hadParent = m_hadParent;
    if (!wxTheApp)
        return;
    std::function<void()> goOn = [done = std::move(done), parent, hadParent, ready, download, ticket] {
        if (hadParent && !parent)
            return;
        // The program left the database after the download ended: what
        // it brought belongs to a database no longer shown.
        done(Result{ready && !ticket->left, download});
    };
    wxTheApp->CallAfter([goOn = std::move(goOn)]() mutable {
        // Nothing opens over the question for another database: it goes on
        // once the question is answered.
        if (s_questions > 0)
            held().push_back(std::move(goOn));
        else
            goOn();
    });
}

void qxTellFailedDownload(const QxSecurity* security, const QxDownloadOutcome& outcome, const wxString& nowShown,
                          bool nothingShown, wxWindow* parent)
{
    if (!security || !outcome.failed())
        return;
    wxString text = qxDownloadFailureText(wxString::FromUTF8(security->ticker()), outcome);
    if (!nowShown.empty())
        text << "\n" << nowShown;
    qxTell(QxMessage(nothingShown ? QxMessageKind::Error : QxMessageKind::Warning, text, parent));
}

wxString qxLastBarDate(const QxPriceHistory* history)
{
    if (!history || history->numBars() == 0)
        return wxString();
    return formatTimestamp(history->timestamp()[history->numBars() - 1], "%x");
}
