#pragma once
// What the program knows of one top-level window's placement, kept with the
// window itself and gone with it: the place and size the program gave it
// last, whether it is being placed now, the place it was given back, and
// the watch on its first showing for a frame the window manager told of
// late. Found through the window: every part of the window code that asks
// or changes these asks the window's record, and no list of windows is
// kept beside them.
#include <wx/clntdata.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;

class QxPlacementRecord : public wxClientData {
public:
    // The window's record; null while it has none (nothing was given it, it
    // was never placed nor watched).
    static QxPlacementRecord* of(const wxTopLevelWindow* window);
    // The window's record, made on first use. It is held as the window's
    // client object (no other part of the program gives a top-level window
    // one) and deleted with the window.
    static QxPlacementRecord& at(wxTopLevelWindow* window);

    // The place and size with the frame the program gave the window last
    // (rather than the user), as it was asked for; null when none, or once
    // forgotten.
    const wxRect* given() const { return m_hasGiven ? &m_given : nullptr; }
    void give(const wxRect& outer)
    {
        m_given = outer;
        m_hasGiven = true;
        m_hasAsked = false;
    }
    // Where the window settled once placed, as the toolkit had it then: the
    // program's too. The size it was given before stays the program's as
    // well: the toolkit may settle a window at a size it passes through (its
    // minimum counted without the frame, a moment before the frame is
    // known) and take the given one after.
    void settle(const wxRect& outer)
    {
        if (m_hasGiven && !m_hasAsked && outer.GetSize() != m_given.GetSize()) {
            m_asked = m_given.GetSize();
            m_hasAsked = true;
        }
        m_given = outer;
        m_hasGiven = true;
    }
    // Whether the program gave the window this size: the one given last, or
    // the one it was given before it settled.
    bool gave(const wxSize& size) const
    {
        return m_hasGiven && (m_given.GetSize() == size || (m_hasAsked && m_asked == size));
    }
    void forgetGiven() { m_hasGiven = m_hasAsked = false; }

    // Whether the window is being placed now: shown, and not yet taken in,
    // framed and put where it goes.
    bool beingPlaced = false;

    // The place and size with the frame the window was given back (its
    // remembered place); null when none.
    const wxRect* restored() const { return m_hasRestored ? &m_restored : nullptr; }
    void restore(const wxRect& outer)
    {
        m_restored = outer;
        m_hasRestored = true;
    }

    // The watch on the window's first showing for a frame told late: not
    // yet begun, begun (with the size and frame seen last), or over.
    enum class Watch { NotBegun, Watching, Over };
    Watch watch = Watch::NotBegun;
    wxSize watchedOuter; // the whole size seen last while watching
    wxSize watchedFrame; // the frame the toolkit counted then

private:
    wxRect m_given;
    bool m_hasGiven = false;
    wxSize m_asked; // the size given before the window settled at another
    bool m_hasAsked = false;
    wxRect m_restored;
    bool m_hasRestored = false;
};
