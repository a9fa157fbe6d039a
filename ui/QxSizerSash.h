#pragma once
// A sash drawn by the window itself in the gap between two sizers laid out
// side by side: a line with a grip of dots, so that the user sees there is
// something to drag. Over the gap the window shows a sizing cursor; a left
// press there starts a drag (the mouse is captured), and while dragging the
// minimum widths of both sizers are set so that the gap's middle follows the
// mouse, and the window is laid out again. The helper binds the window's
// paint, mouse and capture-lost events and lets every one of them go on.
#include <wx/gdicmn.h>

#include <functional>

class wxDC;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxSizer;
class wxWindow;

class QxSizerSash {
public:
    // How the window shows its cursor: the sizing cursor on, back to the
    // one before, and whether the sizing cursor is on now.
    struct Cursor {
        std::function<void()> showSizing;
        std::function<void()> reset;
        std::function<bool()> sizingShown;
    };

    QxSizerSash(wxWindow* window, wxSizer* left, wxSizer* right, Cursor cursor);
    ~QxSizerSash();
    QxSizerSash(const QxSizerSash&) = delete;
    QxSizerSash& operator=(const QxSizerSash&) = delete;

    // The gap between the two sizers, in the window's coordinates.
    wxRect rect() const;
    void paint(wxDC& dc) const;
    bool dragging() const { return m_dragging; }
    // Whether the user has moved the sash since the window was made.
    bool moved() const { return m_moved; }
    // Ends a drag and gives the mouse back; for a window that goes.
    void release();

private:
    void moveTo(int x);
    void onPaint(wxPaintEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    wxWindow* m_window;
    wxSizer* m_left;
    wxSizer* m_right;
    Cursor m_cursor;
    bool m_dragging = false;
    bool m_moved = false;
};
