#pragma once
// Modal dialogs looked at on the display as a user sees them: once shown and
// placed by the window manager, where they stand, whether they hold the keys,
// and a picture of the screen.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TestSupport {

// While it lives, every modal dialog is looked at once it is shown and the
// window manager has placed it (its place held for a quarter second): its
// rectangle with the frame, whether it holds the keys and stands in front,
// a picture of the screen (named after the dialog's title, or the file
// dialog's message, after shotPrefix). Then `then` runs in the dialog's own
// loop, to close it.
class DialogsLookedAt : public wxModalDialogHook {
public:
    struct Seen {
        wxString title;
        wxString message; // a message box's or a file dialog's text
        wxRect outer;
        bool active = false;
    };
    using Then = std::function<void(wxDialog*)>;
    explicit DialogsLookedAt(Then then, std::string shotPrefix = "dialog-");
    ~DialogsLookedAt() override;
    std::vector<Seen> seen;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    Then m_then;
    std::string m_shotPrefix;
    std::set<wxDialog*> m_watched;
    // One per dialog looked at, stopped once it has looked.
    std::vector<std::unique_ptr<wxTimer>> m_timers;
};

} // namespace TestSupport
