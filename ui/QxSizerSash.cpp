/*
 * Draws and drags a sash in the gap between two side-by-side sizers of one window, handling that
 * window's paint and mouse events. The gap is never stored: rect() works it out anew from both
 * sizers' current positions, so painting, hit tests and dragging always follow the latest layout.
 * A drag runs from a left press inside the gap, through motion events that call moveTo, to the
 * left release or a lost capture.
 */
#include "ui/QxSizerSash.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>

QxSizerSash::QxSizerSash(wxWindow* window, wxSizer* left, wxSizer* right, Cursor cursor)
    : m_window(window), m_left(left), m_right(right), m_cursor(std::move(cursor))
{
    m_window->Bind(wxEVT_PAINT, &QxSizerSash::onPaint, this);
    m_window->Bind(wxEVT_MOTION, &QxSizerSash::onMotion, this);
    m_window->Bind(wxEVT_LEFT_DOWN, &QxSizerSash::onLeftDown, this);
    m_window->Bind(wxEVT_LEFT_UP, &QxSizerSash::onLeftUp, this);
    m_window->Bind(wxEVT_LEAVE_WINDOW, &QxSizerSash::onLeave, this);
    m_window->Bind(wxEVT_MOUSE_CAPTURE_LOST, &QxSizerSash::onCaptureLost, this);
}

QxSizerSash::~QxSizerSash()
{
    // Releasing before unbinding gives a captured mouse back even when the window is destroyed
    // mid-drag.
    release();
    m_window->Unbind(wxEVT_PAINT, &QxSizerSash::onPaint, this);
    m_window->Unbind(wxEVT_MOTION, &QxSizerSash::onMotion, this);
    m_window->Unbind(wxEVT_LEFT_DOWN, &QxSizerSash::onLeftDown, this);
    m_window->Unbind(wxEVT_LEFT_UP, &QxSizerSash::onLeftUp, this);
    m_window->Unbind(wxEVT_LEAVE_WINDOW, &QxSizerSash::onLeave, this);
    m_window->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &QxSizerSash::onCaptureLost, this);
}

void QxSizerSash::release()
{
    if (m_window->HasCapture())
        m_window->ReleaseMouse();
    m_dragging = false;
}

wxRect QxSizerSash::rect() const
{
    const int left = m_left->GetPosition().x + m_left->GetSize().x;
    const int right = m_right->GetPosition().x;
    // The width is kept at least 1, so sizers that touch or overlap still leave a one-pixel strip
    // to grab.
    return wxRect(left, 0, std::max(right - left, 1), m_window->GetClientSize().y);
}

void QxSizerSash::paint(wxDC& dc) const
{
    const wxRect gap = rect();
    const int x = gap.x + gap.width / 2;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(x, gap.y + 5, x, gap.GetBottom() - 5);
    // A grip of dots in the middle.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    const int middle = gap.y + gap.height / 2;
    for (int dot = -2; dot <= 2; ++dot)
        dc.DrawRectangle(x - 1, middle + dot * 5 - 1, 3, 3);
}

void QxSizerSash::moveTo(int x)
{
    const wxRect gap = rect();
    // The gap's middle is put at x: with gap x=200, width 6, left at 0, right at 206 width 194,
    // x=250 gives left 247 and right 400-253=147. An odd width gives its extra pixel to the right
    // side.
    const int leftWidth = x - gap.width / 2 - m_left->GetPosition().x;
    const int rightWidth = m_right->GetPosition().x + m_right->GetSize().x - (x + (gap.width + 1) / 2);
    // A move that would push either sizer below zero width is ignored, so the sash stops at both
    // ends.
    if (leftWidth < 0 || rightWidth < 0)
        return;
    m_left->SetMinSize(wxSize(leftWidth, -1));
    m_right->SetMinSize(wxSize(rightWidth, -1));
    m_moved = true;
    m_window->Layout();
    m_window->Refresh();
}

void QxSizerSash::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(m_window);
    paint(dc);
}

void QxSizerSash::onMotion(wxMouseEvent& event)
{
    if (m_dragging)
        moveTo(event.GetX());
    else if (rect().Contains(event.GetPosition()))
        m_cursor.showSizing();
    else if (m_cursor.sizingShown())
        m_cursor.reset();
    event.Skip();
}

void QxSizerSash::onLeftDown(wxMouseEvent& event)
{
    if (rect().Contains(event.GetPosition())) {
        m_cursor.showSizing();
        m_dragging = true;
        if (!m_window->HasCapture())
            m_window->CaptureMouse();
    }
    event.Skip();
}

void QxSizerSash::onLeftUp(wxMouseEvent& event)
{
    release();
    event.Skip();
}

void QxSizerSash::onLeave(wxMouseEvent& event)
{
    if (!m_dragging && m_cursor.sizingShown())
        m_cursor.reset();
    event.Skip();
}

void QxSizerSash::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // Capture is already gone here, so nothing is released; the drag just ends.
    m_dragging = false;
    m_cursor.reset();
}
