#pragma once
// Helpers of the frame and dialog tests: a QxApplication standing in as the
// running application, a hook that answers modal dialogs and message boxes
// instead of showing them, and screenshots of windows.
#include "app/QxApplication.h"
#include "app/QxGlobalVars.h"
#include "core/QxDatabase.h"

#include "support/CurrentDatabase.h"
#include "support/DialogAnswers.h"
#include "support/WindowShot.h"

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace framestest {

// Makes a QxApplication the running application for its lifetime, as the
// program's own: frames register with it, it drives the idle-task queue and
// holds the settings store, and it starts with no current database. The
// test program's own application object, settings and current database
// come back afterwards.
class ScopedApplication {
public:
    ScopedApplication();
    ~ScopedApplication();
    QxApplication& app() { return *m_app; }

private:
    wxAppConsole* m_previous;
    wxAssertHandler_t m_previousAssertHandler;
    // The settings held in memory, back as they were when it goes: windows
    // keep their sizes there, and the next test opens them afresh.
    QxGlobalVars m_savedVars;
    TestSupport::ScopedCurrentDatabase m_database;
    QxApplication* m_app;
};

// What most window tests need of the running program without an application
// object: a current database (none at first) and the settings held in
// memory, back as they were when it goes. The windows reach both through
// the program's own facades.
class ScopedDatabase {
public:
    ScopedDatabase() : m_savedVars(QxGlobalVars::get()) {}
    ~ScopedDatabase() { QxGlobalVars::get() = m_savedVars; }
    ScopedDatabase(const ScopedDatabase&) = delete;
    ScopedDatabase& operator=(const ScopedDatabase&) = delete;
    // As the user's change of database makes it.
    void changeDatabase(QxObjectSmartPtr<QxDatabase> database) { m_database.set(std::move(database)); }

private:
    QxGlobalVars m_savedVars;
    TestSupport::ScopedCurrentDatabase m_database;
};

using TestSupport::SeenDialog;

// While it lives, every modal dialog is answered without being shown: the
// handler (when set) may look at it or work with it and gives the result
// ShowModal returns (wxID_NONE shows it after all); without a handler the
// answer is wxID_CANCEL.
class DialogCatcher : public TestSupport::DialogAnswers {
public:
    using Handler = std::function<int(wxDialog*)>;
    explicit DialogCatcher(Handler handler = nullptr);
};

// Makes the program's art (from beside the program) the art of every test
// of the program, once however often it is called; gives true.
bool useProgramArt();

// Clicks with the display's own pointer, as a user's hand does, at a point
// of target's client area, and gives the milliseconds from the press to
// target's handler seeing it; negative when it did not within 30 s. Whether
// the GUI thread answers while something waits: the point must show target
// itself, not a window above it.
double clickToHandlerMs(wxWindow* target, const wxPoint& client);

using TestSupport::saveWindowShot;

// What is wrong with the layout of the docked toolbars around a frame's
// centre window, one line each: a toolbar shown over the centre, one docked
// at the top that does not lie wholly above it, one docked at a side that is
// not upright or not beside it. Empty when all lie where they are docked.
std::vector<std::string> dockedToolbarFaults(wxWindow* centre);

} // namespace framestest
