#include "core/platform/QxRememberedSize.h"

#include "core/platform/QxWindowPlacement.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace {

// Whether a frame of this size fills the screen it is on, as a maximised
// one does (a few pixels of frame either way).
bool fillsScreen(const wxTopLevelWindow* frame, const wxSize& size)
{
    const int index = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    return size.x >= area.width - 16 && size.y >= area.height - 16;
}

// The window manager's frame around the window as the toolkit counts it:
// none until the window manager has told it.
wxSize windowManagersFrame(const wxTopLevelWindow* frame)
{
    const wxTopLevelWindow::DecorSize& counted = frame->m_decorSize;
    return wxSize(counted.left + counted.right, counted.top + counted.bottom);
}

} // namespace

QxRememberedSize::QxRememberedSize(wxSize& size, bool* maximized) : m_size(size), m_maximized(maximized), m_before(size)
{
}

QxRememberedSize::~QxRememberedSize()
{
    if (m_frame)
        m_frame->Unbind(wxEVT_IDLE, &QxRememberedSize::onIdle, this);
}

void QxRememberedSize::attach(wxTopLevelWindow* frame)
{
    if (!frame || m_frame)
        return;
    m_frame = frame;
    const wxSize size = m_size;
    m_openedMaximized = m_maximized && *m_maximized;
    m_attaching = true;
    frame->SetSize(size);
    // What the frame took: a stored size below its minimum is not kept.
    m_size = m_before = m_given = frame->GetSize();
    if (!dynamic_cast<wxDialog*>(frame))
        qxPlaceNewFrame(frame);
    if (m_openedMaximized)
        frame->Maximize(true);
    m_attaching = false;
    m_seenMaximized = frame->IsMaximized();
    frame->Bind(wxEVT_IDLE, &QxRememberedSize::onIdle, this);
}

void QxRememberedSize::fitted(const wxSize& size)
{
    if (!m_frame || m_frame->IsShown())
        return;
    m_attaching = true;
    m_frame->SetSize(size);
    m_size = m_before = m_frame->GetSize();
    m_fittedFrame = windowManagersFrame(m_frame);
    m_fittedInside = m_fittedFrame == wxSize() ? m_frame->GetClientSize() : wxDefaultSize;
    qxPlaceNewFrame(m_frame); // at its new size
    m_attaching = false;
}

bool QxRememberedSize::refit()
{
    if (m_fittedInside == wxDefaultSize)
        return false;
    const wxSize frame = windowManagersFrame(m_frame);
    if (frame == m_fittedFrame)
        return false;
    const wxSize inside = m_fittedInside;
    m_fittedInside = wxDefaultSize;
    if (m_frame->IsMaximized() || m_frame->IsFullScreen())
        return false;
    // Counted without the frame, the size was short by it: so was the
    // minimum (the toolkit keeps the whole size and shrinks the inside).
    const wxSize grown = frame - m_fittedFrame;
    wxSize minimum = m_frame->GetMinSize();
    if (minimum.x > 0)
        minimum.x += grown.x;
    if (minimum.y > 0)
        minimum.y += grown.y;
    m_attaching = true;
    m_frame->SetMinSize(minimum);
    m_frame->SetClientSize(inside);
    m_size = m_before = m_frame->GetSize();
    m_attaching = false;
    return true;
}

void QxRememberedSize::sized(const wxSize& size)
{
    // Only the user sizes a frame on the screen: a hidden one (a frame
    // being closed hears of its inside's size) and one going are not.
    if (!m_frame || m_attaching || m_frame->IsIconized() || !m_frame->IsShown() || m_frame->IsBeingDeleted())
        return;
    if (refit())
        return;
    if (m_frame->IsMaximized()) {
        if (m_maximized)
            *m_maximized = true;
        // The same size, taken while the state was still on its way, was
        // the screen's.
        if (size == m_size && fillsScreen(m_frame, size))
            m_size = m_before;
        return;
    }
    if (m_maximized)
        *m_maximized = false;
    // Fitted onto a smaller screen, say: the program's size, not the user's.
    if (!qxSizedByUser(m_frame, size))
        return;
    qxForgetGivenSize(m_frame); // the user's now
    if (size != m_size) {
        m_before = m_size;
        m_size = size;
        m_sizedByUser = true;
    }
}

void QxRememberedSize::give(const wxSize& size)
{
    if (!m_frame)
        return;
    m_given = size;
    if (size != m_frame->GetSize())
        qxGiveSize(m_frame, size);
}

void QxRememberedSize::take()
{
    if (!m_frame)
        return;
    const wxSize now = m_frame->GetSize();
    if (now == m_given || qxGivenByProgram(m_frame, now))
        return;
    m_size = m_given = now;
    m_sizedByUser = true;
}

void QxRememberedSize::onIdle(wxIdleEvent& event)
{
    event.Skip();
    takeState();
}

void QxRememberedSize::takeState()
{
    if (!m_frame || m_frame->IsIconized() || m_frame->IsBeingDeleted())
        return;
    const bool maximized = m_frame->IsMaximized();
    if (maximized == m_seenMaximized)
        return;
    m_seenMaximized = maximized;
    if (m_maximized)
        *m_maximized = maximized;
    const wxSize now = m_frame->GetSize();
    if (maximized) {
        // A size that came before the state and fills the screen was the
        // maximised one. (When the state came first, the frame still has
        // the size to restore to.)
        if (m_size == now && fillsScreen(m_frame, now))
            m_size = m_before;
    } else if (now != m_size && !fillsScreen(m_frame, now) && qxSizedByUser(m_frame, now)) {
        // Restored: the size the frame went back to, unless the size event
        // is still to come.
        qxForgetGivenSize(m_frame);
        m_before = m_size;
        m_size = now;
        m_sizedByUser = true;
    }
}
