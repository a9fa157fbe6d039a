#include "app/QxApplication.h"

#include "app/QxDataSelectorDlg.h"
#include "app/QxGlobalVars.h"
#include "app/QxStartupDlg.h"
#include "app/QxUpdateCheck.h"
#include "core/ArtProvider.h"
#include "core/QxUtils.h"
#include "app/QxGatewayFrame.h"
#include "core/QxIdleTaskQueue.h"
#include "core/QxIndicatorRegistry.h"
#include "chart/QxColorSchemeRegistry.h"
#include "chart/QxDrawableRegistry.h"
#include "app/QxPluginLoader.h"
#include "app/QxTopLevelWindow.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxErrorCode.h"
#include "core/QxInterruptedWrites.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "core/platform/CorvAlloc.h"
#include "core/platform/QxRunningInstance.h"
#include "core/platform/QxWindowFront.h"
#include "core/platform/wxeStandardPaths.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "core/trading/QxAlertMgr.h"
#include "core/trading/QxConditionFactory.h"
#include "trading/QxIdeaFindingThread.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "ui/QxLongWorkDialog.h"
#include "ui/QxMessages.h"

#include <wx/busyinfo.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {


// Automatic update checks are at least this many whole days apart.
const int kUpdateCheckIntervalDays = 11;

// Test hook: TRENDORIA_SPLASH_HOLD_MS=n keeps the start-up dialog on the
// screen for n more milliseconds, so that an automated test can take its
// picture. Unset (always, outside tests) it costs nothing.
// Windows of this toolkit paint from the event loop only, and start-up runs
// before the loop: without a turn of it the start-up dialog would stay blank
// until it is hidden again. Runs the loop until the dialog has painted (or
// for at most a second).
void paintNow(wxWindow& window)
{
    bool painted = false;
    auto onPaint = [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    window.Bind(wxEVT_PAINT, onPaint);
    const wxLongLong_t end = wxGetLocalTimeMillis().GetValue() + 1000;
    while (!painted && wxGetLocalTimeMillis().GetValue() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    window.Unbind(wxEVT_PAINT, onPaint);
    wxTheApp->Yield(true); // and its labels, which paint after it
}

void holdStartupDialogForTests()
{
    const char* hold = std::getenv("TRENDORIA_SPLASH_HOLD_MS");
    if (!hold)
        return;
    const long ms = std::strtol(hold, nullptr, 10);
    const wxLongLong_t end = wxGetLocalTimeMillis().GetValue() + ms;
    while (wxGetLocalTimeMillis().GetValue() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// QxFrameTracker

unsigned QxFrameTracker::add(wxFrame* frame)
{
    if (frame)
        m_frames[frame] = ++m_counter;
    return count();
}

void QxFrameTracker::setActive(wxFrame* frame)
{
    if (!frame) {
        m_active = nullptr;
        return;
    }
    auto it = m_frames.find(frame);
    if (it == m_frames.end())
        return;
    m_active = frame;
    it->second = ++m_counter;
}

bool QxFrameTracker::remove(wxFrame* frame)
{
    if (m_active == frame)
        m_active = nullptr;
    return m_frames.erase(frame) != 0;
}

wxFrame* QxFrameTracker::mostRecent() const
{
    wxFrame* best = nullptr;
    uint32_t bestNumber = 0;
    for (const auto& entry : m_frames) {
        if (!best || entry.second > bestNumber) {
            best = entry.first;
            bestNumber = entry.second;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// QxApplication

QxApplication::QxApplication()
{
    // Only windows that ask for idle events get them; the application's own
    // idle processing still runs.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    // Framework assertions are silent in the program.
    wxSetAssertHandler(nullptr);
    // Everything that asks the framework for its configuration gets ours;
    // one made before (on demand) comes back when we go, so that the
    // framework still deletes it.
    m_previousConfig = wxConfigBase::Set(&m_config);
    m_previousContext = qxSetAppContext(this);
}

QxApplication::~QxApplication()
{
    if (m_longWork) // a start that failed ends without OnExit
        QxLongWork::setView(nullptr);
    QxSymbolSelectionDlg::destroy(); // it holds the database's categories
    qxSetCurrentDatabase(nullptr);
    QxGlobalVars::get().defaultTemplate = nullptr;
    QxIdleTaskQueue::destroy();
    QxDrawableRegistry::destroy();
    QxColorSchemeRegistry::destroy();
    QxDataReaderRepository::destroy();
    QxDataProviderRepository::destroy();
    QxDataChangeReactorMgr::destroy();
    QxAlertMgr::destroy();
    QxConditionFactory::destroy();
    QxTradingSystemMgr::destroy();
    m_plugins.reset(); // unloads the libraries
    QxIndicatorRegistry::destroy();
    wxTranslations::Set(nullptr); // deletes the translations object
    if (wxConfigBase::Get(false) == &m_config)
        wxConfigBase::Set(m_previousConfig);
    m_previousConfig = nullptr;
    qxSetAppContext(m_previousContext);
}

QxApplication* QxApplication::getApp() { return dynamic_cast<QxApplication*>(wxTheApp); }

int QxApplication::setCurrentDatabase(QxDatabase* database)
{
    if (!database)
        return eInvalidInputObject;
    if (qxCurrentDatabase())
        return eDatabaseAlreadyInUse;
    qxSetCurrentDatabase(database);
    return eNoError;
}

void QxApplication::changeDatabase(QxObjectSmartPtr<QxDatabase> database)
{
    qxSetCurrentDatabase(std::move(database));
}

wxWindow* QxApplication::GetTopWindow() const { return m_topWindow; }

wxWindow* QxApplication::appModalParent() const { return m_hiddenParent; }

wxWindow* QxApplication::makeAppModalParent()
{
    if (!m_hiddenParent)
        m_hiddenParent = new QxTopLevelWindow(nullptr, wxID_ANY, wxString(), wxPoint(-1000, -100), wxDefaultSize,
                                              wxDEFAULT_FRAME_STYLE, "frame");
    return m_hiddenParent;
}

void QxApplication::setActiveFrame(wxFrame* frame) { m_frames.setActive(frame); }

unsigned QxApplication::newFrameCreated(wxFrame* frame) { return m_frames.add(frame); }

unsigned QxApplication::frameWillBeDeleted(wxFrame* frame)
{
    const bool wasLive = m_frames.remove(frame);
    const unsigned left = m_frames.count();
    if (left > 0) {
        // Deferred, so the focus moves after the closing frame is gone.
        QxIdleTaskQueue::instance()->post(this, 0, 0);
        return left;
    }
    if (wasLive && m_hiddenParent && m_topWindow == m_hiddenParent)
        m_hiddenParent->Destroy(); // the program ends with its top window
    return 0;
}

void QxApplication::onIdle(unsigned, long)
{
    if (wxFrame* frame = m_frames.mostRecent())
        frame->SetFocus();
}

void QxApplication::destroyCallData(long) {}

void QxApplication::topLevelWindowGone(QxTopLevelWindow* window)
{
    if (m_topWindow == window)
        m_topWindow = nullptr;
    if (m_hiddenParent == window)
        m_hiddenParent = nullptr;
}

int QxApplication::loadPlugin(const wxString& path)
{
    if (!m_plugins)
        m_plugins = std::make_unique<QxPluginLoader>();
    return m_plugins->loadPlugin(path);
}

void QxApplication::loadPlugins()
{
    if (!m_plugins)
        m_plugins = std::make_unique<QxPluginLoader>();
    m_plugins->loadAll(QxPluginLoader::pluginsFolder()); // failures are skipped silently
}

wxString QxApplication::getErrorDesc(int code) const { return qxErrorDesc(code); }

void QxApplication::checkForUpdate(bool silent) const { QxUpdateCheck::run(silent); }

void QxApplication::readGlobalVars() { QxGlobalVars::get().readGlobal(m_config); }

void QxApplication::writeGlobalVars() { QxGlobalVars::get().writeGlobal(m_config); }

bool QxApplication::markFirstLaunch(wxConfigBase& config)
{
    const bool first = config.ReadBool("/first_time_launch", true);
    if (first)
        config.Write("/first_time_launch", false);
    return first;
}

QxApplication::UpdateSchedule QxApplication::runUpdateSchedule(wxConfigBase& config,
                                                               const wxDateTime& now,
                                                               const std::function<void()>& check)
{
    QxConfigPathGuard keepPath(config);
    config.SetPath("/last_update_check");
    const wxString stamp = now.FormatISOCombined('T');
    if (!config.HasEntry("timestamp")) {
        config.Write("timestamp", stamp);
        return UpdateSchedule::eFirstRecorded;
    }
    const wxDateTime last = readConfigDateTime(config, "timestamp", now);
    // An empty or unreadable value, and a time in the future, wait for a
    // value that makes sense; they are not overwritten.
    if (!last.IsValid() || last > now || (now - last).GetDays() < kUpdateCheckIntervalDays)
        return UpdateSchedule::eNotDue;
    if (check)
        check();
    config.Write("timestamp", stamp);
    return UpdateSchedule::eChecked;
}

bool QxApplication::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    CorvKeepFreedMemory();
    wxArtProvider::Push(new ArtProvider);
    SetVendorName("Corvane");
    SetAppName("Trendoria");

    // One program per data folder: a second one would write the user's
    // files over what the first wrote there. A later start hands over to the
    // running one before it touches anything.
    const wxString dataFolder = wxeStandardPaths().GetUserDataDir();
    m_instance = std::make_unique<QxRunningInstance>(dataFolder);
    if (m_instance->anotherHoldsFolder()) {
        const wxLongLong asked = wxGetLocalTimeMillis();
        if (m_instance->askHolderToComeForward(kHolderAnswerMs)) {
            // What the user sees is the running program's window.
            const wxString text = wxString::Format(_("Trendoria is already running on the data folder \"%s\": its "
                                                     "window is brought to the front, and this start ends."),
                                                   dataFolder);
            std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
            m_laterStart = true;
            return true; // OnRun ends at once
        }
        // A program that is ending answers no more and lets go of the
        // folder as its process goes: within the time given to answer, this
        // start takes the folder and runs.
        const long waited = (wxGetLocalTimeMillis() - asked).ToLong();
        if (!m_instance->takeOnceLetGo(static_cast<int>(kHolderAnswerMs - std::min<long>(waited, kHolderAnswerMs)))) {
            // Started from a menu, nobody reads the error output: the
            // window says why nothing else comes.
            const wxString text = heldFolderText(*m_instance, dataFolder);
            std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
            qxShowError(text, nullptr);
            m_laterStart = true;
            m_laterStartStatus = 1;
            return true; // OnRun ends at once
        }
    }

    QxStartupDlg startup(nullptr);
    if (markFirstLaunch(m_config))
        startup.setStatus(_("Trendoria is preparing for first time launch ..."));
    startup.Show();
    startup.Update();
    paintNow(startup);
    holdStartupDialogForTests();

    SetExitOnFrameDelete(true);
    // What start-up finds wrong is told once the home window is up.
    qxSetUserNoticeSink([this](const wxString& text) { tellUser(text); });
    m_longWork = std::make_unique<QxLongWorkDialog>();
    QxLongWork::setView(m_longWork.get());
    const wxString lockTrouble = lockTroubleText(*m_instance, dataFolder);
    if (!lockTrouble.empty())
        tellUser(lockTrouble);
    m_socketsInitialised = wxSocketBase::Initialize();
    // Chart files whose save an earlier run did not finish.
    qxRemoveInterruptedWriteLeftovers();
    loadPlugins();

    {
        wxBusyCursor busy;
        wxString why;
        QxObjectSmartPtr<QxDatabase> database = QxDataSelectorDlg::loadDefaultDataSource(&why);
        if (!database) {
            startup.Hide();
            // Nothing of this run is kept: the next start is still a first one.
            m_config.DisableAutoSave();
            showStartupFailure(why);
            return false;
        }
        qxSetCurrentDatabase(std::move(database));
    }

    runUpdateSchedule(m_config, wxDateTime::Now(), [this] { checkForUpdate(true); });
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    readGlobalVars();

    SetTopWindow(makeAppModalParent());

    startup.Hide();
    if (!QxGatewayFrame::instance())
        new QxGatewayFrame();
    QxAlertMgr::get();
    m_instance->answerLaterStarts([this] { comeForward(); });
    // What an earlier run kept beside a file another program had changed.
    qxTellFilesKeptAside();
    CallAfter([this] {
        m_startupDone = true;
        std::vector<wxString> notices;
        notices.swap(m_startupNotices);
        if (!notices.empty()) {
            wxString text;
            for (const wxString& notice : notices)
                text << (text.empty() ? "" : "\n\n") << notice;
            qxShowWarning(text, QxGatewayFrame::instance());
        }
    });
    return true;
}

void QxApplication::tellUser(const wxString& text)
{
    // Start-up's notices go in one box, where a failure told alike by two
    // parts (both price plug-ins filling one database) is said once.
    if (!m_startupDone &&
        std::find(m_startupNotices.begin(), m_startupNotices.end(), text) != m_startupNotices.end())
        return;
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    if (m_startupDone)
        qxShowWarning(text, m_frames.mostRecent());
    else
        m_startupNotices.push_back(text);
}

void QxApplication::showStartupFailure(const wxString& why)
{
    wxString text = _("Trendoria cannot start: no price history database could be opened.");
    if (!why.empty())
        text << "\n\n" << why;
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    qxShowError(text, nullptr);
}

void QxApplication::comeForward()
{
    wxFrame* frame = m_frames.active();
    if (!frame || !m_frames.isLive(frame))
        frame = m_frames.mostRecent();
    if (!frame)
        return;
    if (frame->IsIconized())
        frame->Iconize(false);
    // A dialog the program waits on is what the user must see first.
    wxTopLevelWindow* front = frame;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            front = dialog;
    }
    qxBringToFront(front);
}

wxString QxApplication::heldFolderText(const QxRunningInstance& instance, const wxString& dataFolder)
{
    const long pid = instance.otherProgram();
    if (pid == 0)
        return wxString::Format(_("The data folder \"%s\" is in use by a program Trendoria cannot name, and no "
                                  "Trendoria running on it answers. This start ends."),
                                dataFolder);
    if (!instance.otherIsTrendoria())
        return wxString::Format(_("The data folder \"%s\" is in use by another program (process %ld, \"%s\"), "
                                  "not by a Trendoria that answers. This start ends; Trendoria can run on the "
                                  "folder once that program lets go of it."),
                                dataFolder, pid, instance.otherProgramName());
    if (instance.otherIsAnotherUser())
        return wxString::Format(_("Trendoria is already running on the data folder \"%s\" as another user (\"%s\", "
                                  "process %ld), as a start with sudo does; it cannot be brought to the front from "
                                  "here. This start ends; end that program, then start Trendoria again."),
                                dataFolder, QxRunningInstance::userName(instance.otherUser()), pid);
    if (instance.nameTaken())
        return wxString::Format(_("Trendoria is already running on the data folder \"%s\" (process %ld), but "
                                  "another program (%s) has taken the name by which it is asked to come to the "
                                  "front, so it cannot be reached. This start ends."),
                                dataFolder, pid, processText(instance.nameTakenBy()));
    if (instance.otherProgramStopped())
        return wxString::Format(_("Trendoria is already running on the data folder \"%s\" (process %ld), but that "
                                  "program is stopped and cannot come to the front. This start ends; continue or "
                                  "end that program, then start Trendoria again."),
                                dataFolder, pid);
    return wxString::Format(_("Trendoria is already running on the data folder \"%s\" (process %ld), but it has "
                              "not answered within %d seconds: it may be busy or hung. This start ends."),
                            dataFolder, pid, kHolderAnswerMs / 1000);
}

wxString QxApplication::lockTroubleText(const QxRunningInstance& instance, const wxString& dataFolder)
{
    const wxString loss = _("two programs writing the same files lose each other's changes");
    using Foreign = QxRunningInstance::Foreign;
    if (instance.foreignLockFile() != Foreign::eNone) {
        const wxString what =
            instance.foreignLockFile() == Foreign::eLink
                ? wxString(_("a link to another file"))
            : instance.foreignLockFile() == Foreign::eOtherUsersFile
                ? wxString::Format(_("a file of another user (\"%s\")"),
                                   QxRunningInstance::userName(instance.foreignLockFileOwner()))
                : wxString(_("not a regular file"));
        return wxString::Format(_("The lock file \"%s\" of the data folder is %s, and Trendoria could not replace "
                                  "it with its own: a second Trendoria started on the folder would not find this "
                                  "one, and %s. Remove that file while Trendoria is not running."),
                                QxRunningInstance::lockFilePath(dataFolder), what, loss);
    }
    if (instance.noLocking())
        return wxString::Format(_("The file system of the data folder \"%s\" refuses every file lock: Trendoria "
                                  "cannot keep a second Trendoria off the folder, and %s. Run only one Trendoria "
                                  "on it at a time."),
                                dataFolder, loss);
    if (instance.holdsFolder() && instance.nameTaken())
        return wxString::Format(_("Another program (%s) has taken the name by which a later start of Trendoria "
                                  "reaches this one: a later start on the data folder \"%s\" cannot bring this "
                                  "window to the front, and ends saying so."),
                                processText(instance.nameTakenBy()), dataFolder);
    return wxString();
}

wxString QxApplication::processText(long pid)
{
    return pid > 0 ? wxString::Format(_("process %ld"), pid) : wxString(_("a process Trendoria cannot name"));
}

int QxApplication::OnRun()
{
    if (m_laterStart)
        return m_laterStartStatus;
    return wxApp::OnRun();
}

bool QxApplication::mayEndKeepingWork(wxWindow* parent)
{
    if (QxAlertMgr* alerts = QxAlertMgr::existing()) {
        wxString why;
        bool elsewhere = false;
        if (alerts->writeBeforeExit(&why, &elsewhere)) {
            // written
        } else if (elsewhere) {
            // Both kept: the other program's file beside, these in its place.
            switch (qxAskYesNoCancel(
                wxString::Format(_("The alert settings could not be written: \"%s\" was changed by another program "
                                   "since this Trendoria read it. They are lost if Trendoria ends now.\n\nSave "
                                   "them, keeping the file as the other program left it beside them as \"%s\"? No "
                                   "ends without them; Cancel stays in Trendoria."),
                                 QxAlertMgr::filePath(),
                                 wxFileName(qxChangedFileAsideName(QxAlertMgr::filePath())).GetFullName()),
                parent)) {
            case QxAnswer::Yes: {
                wxString keptAs;
                if (!alerts->writeKeepingOtherFile(&keptAs))
                    return false; // told
                break;
            }
            case QxAnswer::No:
                alerts->acceptLossAtExit();
                break;
            default:
                return false;
            }
        } else {
            // What the user can do depends on the cause: room on a full disk,
            // the right to write in a folder that may not be written.
            const wxString folder = wxFileName(QxAlertMgr::filePath()).GetPath();
            wxString remedy;
            switch (qxLastWriteError()) {
            case ENOSPC:
            case EDQUOT:
                remedy = _("To keep them, stay in Trendoria and free some space on the disk");
                break;
            case EROFS:
                remedy = wxString::Format(_("The folder \"%s\" is on a disk that may only be read. To keep them, "
                                            "stay in Trendoria and make the disk writable"),
                                          folder);
                break;
            case EACCES:
            case EPERM:
                remedy = wxString::Format(_("Trendoria has no permission to write in the folder \"%s\". To keep "
                                            "them, stay in Trendoria and give it that permission"),
                                          folder);
                break;
            default:
                remedy = _("To keep them, stay in Trendoria and mend what stops the write");
                break;
            }
            // Staying is the answer that loses nothing: it is the default.
            if (qxAskYesNo(wxString::Format(_("The alert settings could not be written to \"%s\": %s.\n\nThey are "
                                              "lost if Trendoria ends now. %s: they are written with the next "
                                              "change, or when you exit again.\n\nStay in Trendoria?"),
                                            QxAlertMgr::filePath(), why, remedy),
                           parent))
                return false;
            alerts->acceptLossAtExit();
        }
    }
    // The trading systems are written with each change; what could not be
    // (and was told then) is tried once more, and asked about.
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(false);
    if (store && store->hasUnwrittenChanges() && !store->save()) {
        if (qxAskYesNo(_("Changes to the trading systems could not be written (as told above). They are lost if "
                         "Trendoria ends now.\n\nStay in Trendoria?"),
                       parent))
            return false;
        store->acceptLossAtExit();
    }
    return true;
}

int QxApplication::OnExit()
{
    if (m_laterStart)
        return wxApp::OnExit();
    // Later starts are answered while the loop runs, not as it ends.
    if (m_instance)
        m_instance->stopAnswering();
    // Saves its preferences and lets go of the database's categories while
    // the plug-in that made them is still loaded.
    QxSymbolSelectionDlg::destroy();
    // A scan's worker must not outlive the application object it posts to.
    QxIdeaFindingThread::stopAllAndWait();
    QxDataProviderRepository::instance()->windupAll();
    // The stores tell their own failures; at exit there is no next try, and
    // the alert settings say they are lost (unless the user, asked when the
    // exit began, chose to end without them).
    (void)QxAlertMgr::get()->save();
    if (QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(false))
        (void)store->save();
    QxIdleTaskQueue::instance()->clear();
    if (m_plugins)
        m_plugins->exitPlugins();
    writeGlobalVars();
    m_config.Flush();
    QxUtils::closeHelp(); // help viewers are not frames of ours: they go with the program
    qxSetUserNoticeSink(nullptr);
    QxLongWork::setView(nullptr);
    m_longWork.reset();
    return wxApp::OnExit();
}

void QxApplication::CleanUp()
{
    if (m_socketsInitialised && wxSocketBase::IsInitialized())
        wxSocketBase::Shutdown();
    m_socketsInitialised = false;
    // The framework deletes its current configuration; ours is a member.
    if (wxConfigBase::Get(false) == &m_config)
        wxConfigBase::Set(m_previousConfig);
    m_previousConfig = nullptr;
    wxApp::CleanUp();
}

bool QxApplication::ProcessIdle()
{
    const bool frameworkWantsMore = wxApp::ProcessIdle();
    // More idle time only for entries due now: those due later wake the
    // loop themselves, and asking for it meanwhile would keep a processor
    // busy for nothing.
    const bool queueWantsMore = QxIdleTaskQueue::instance()->dispatch();
    return frameworkWantsMore || queueWantsMore;
}
