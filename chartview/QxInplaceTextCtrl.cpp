#include "chartview/QxInplaceTextCtrl.h"

#include "chartview/QxTextAnnot.h"
#include "chartview/QxTextLayout.h"
#include "core/platform/QxTextControlLayout.h"

#include <algorithm>

QxInplaceTextCtrl::QxInplaceTextCtrl(wxWindow* parent, const wxRect& rect, const wxString& text,
                                     const wxFont& font, const wxColour& colour, QxInplaceTextCtrlOwner* owner)
    : m_owner(owner)
{
    m_placeholder = text.empty();
    Create(parent, wxID_ANY, wxEmptyString, rect.GetPosition(), rect.GetSize(),
           wxTE_MULTILINE | wxTE_NO_VSCROLL | wxTE_WORDWRAP | wxBORDER_NONE);
    if (font.IsOk())
        SetFont(font);
    SetForegroundColour(colour);
    // The same free space around the text, and the same wrapping, as the
    // chart's drawing of the text.
    QxTextControlLayout::prepareEditor(this, QxTextLayout::kMargin);
    ChangeValue(m_placeholder ? QxTextAnnot::placeholder() : text);
    if (m_placeholder)
        SelectAll();
    Bind(wxEVT_KEY_DOWN, &QxInplaceTextCtrl::onKeyDown, this);
    Bind(wxEVT_TEXT, &QxInplaceTextCtrl::onText, this);
    Bind(wxEVT_KILL_FOCUS, &QxInplaceTextCtrl::onKillFocus, this);
    growToFit();
}

QxInplaceTextCtrl::~QxInplaceTextCtrl()
{
    Unbind(wxEVT_KEY_DOWN, &QxInplaceTextCtrl::onKeyDown, this);
    Unbind(wxEVT_TEXT, &QxInplaceTextCtrl::onText, this);
    Unbind(wxEVT_KILL_FOCUS, &QxInplaceTextCtrl::onKillFocus, this);
}

wxString QxInplaceTextCtrl::userText() const { return m_placeholder ? wxString() : GetValue(); }

void QxInplaceTextCtrl::finish()
{
    QxInplaceTextCtrlOwner* owner = m_owner;
    if (!owner)
        return;
    m_owner = nullptr;
    owner->onInplaceTextDone(userText());
    goAway();
}

wxString QxInplaceTextCtrl::abandon()
{
    const wxString text = userText();
    if (!m_owner)
        return text;
    m_owner = nullptr;
    goAway();
    return text;
}

void QxInplaceTextCtrl::goAway()
{
    // Not at once: not while one of the editor's own events is handled, nor
    // while the focus is being handed from it to the chart. Gone first, then
    // the chart takes the keys: while the editor is its child the chart
    // hands the focus on to it, and an editor hidden with the focus leaves
    // the window with no focus at all (the next keys lost, the first arrow
    // only moving the focus to a toolbar).
    CallAfter([this] {
        wxWindow* parent = GetParent();
        const bool hadKeys = FindFocus() == this;
        Destroy();
        if (hadKeys && parent)
            parent->SetFocus();
    });
}

void QxInplaceTextCtrl::placeCaretAt(const wxPoint& client)
{
    if (m_placeholder)
        return;
    const QxTextLayout layout(GetFont(), GetValue(), GetClientSize().x);
    SetInsertionPoint(static_cast<long>(layout.charAt(client)));
}

void QxInplaceTextCtrl::growToFit()
{
    const wxString text = GetValue();
    wxSize size = GetSize();
    // A word longer than a line widens the editor rather than break, as far
    // as the view shows it; a wider word breaks at the view's edge.
    const int word = QxTextLayout::wordBoxWidth(GetFont(), text);
    if (word > size.x && GetParent()) {
        const int room = GetParent()->GetClientSize().x - GetPosition().x;
        size.x = std::max(size.x, std::min(word, room));
    }
    // Lines below the last one shown: whole lines more.
    const QxTextLayout layout(GetFont(), text, size.x);
    size.y = std::max(size.y, layout.boxHeight());
    if (size != GetSize())
        SetSize(size);
}

void QxInplaceTextCtrl::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && !event.ControlDown()) {
        if (m_owner)
            m_owner->onInplaceTextCancel();
        return;
    }
    event.Skip();
}

void QxInplaceTextCtrl::onText(wxCommandEvent& event)
{
    m_placeholder = false;
    growToFit();
    event.Skip();
}

void QxInplaceTextCtrl::onKillFocus(wxFocusEvent& event)
{
    finish();
    event.Skip();
}
