/*
 * Routes every message through one function-local sink and falls back to the message box while
 * that sink is empty. qxTell fills an empty caption with the program's title before passing the
 * message on. The helper functions only build a message of the right kind and buttons. The box
 * maps kinds to icons and buttons to styles, then turns the box's result back into an answer.
 */
#include "ui/QxMessages.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {

QxMessageSink& currentSink()
{
    // Empty until a sink is set, so qxTell shows the message box until then.
    static QxMessageSink sink;
    return sink;
}

long iconStyle(QxMessageKind kind)
{
    switch (kind) {
    case QxMessageKind::Error:
        return wxICON_ERROR;
    case QxMessageKind::Warning:
        return wxICON_WARNING;
    case QxMessageKind::Information:
        return wxICON_INFORMATION;
    case QxMessageKind::Question:
        return wxICON_QUESTION;
    case QxMessageKind::Plain:
        break;
    }
    return wxICON_NONE;
}

long buttonStyle(QxMessageButtons buttons)
{
    switch (buttons) {
    case QxMessageButtons::YesNo:
        return wxYES_NO;
    case QxMessageButtons::YesNoCancel:
        return wxYES_NO | wxCANCEL;
    case QxMessageButtons::Ok:
        break;
    }
    return wxOK;
}

} // namespace

QxMessage::QxMessage(QxMessageKind kind, wxString text, wxWindow* parent, QxMessageButtons buttons)
    : kind(kind), text(std::move(text)), buttons(buttons), parent(parent)
{
}

const wxString& qxProgramTitle()
{
    static const wxString title("Corvane Trendoria 2014");
    return title;
}

QxAnswer qxTell(const QxMessage& message)
{
    // A copy, so that the caption can be filled in without touching the caller's message.
    QxMessage told = message;
    if (told.caption.empty())
        told.caption = qxProgramTitle();
    // A copy, so that a sink may replace itself while it answers.
    const QxMessageSink sink = currentSink();
    return sink ? sink(told) : qxShowMessageBox(told);
}

void qxShowError(const wxString& text, wxWindow* parent) { qxTell(QxMessage(QxMessageKind::Error, text, parent)); }

void qxShowWarning(const wxString& text, wxWindow* parent) { qxTell(QxMessage(QxMessageKind::Warning, text, parent)); }

void qxShowInformation(const wxString& text, wxWindow* parent)
{
    qxTell(QxMessage(QxMessageKind::Information, text, parent));
}

bool qxAskYesNo(const wxString& text, wxWindow* parent)
{
    // No, Cancel and a box closed without an answer all give false.
    return qxTell(QxMessage(QxMessageKind::Question, text, parent, QxMessageButtons::YesNo)) == QxAnswer::Yes;
}

bool qxAskBeforeLoss(const wxString& text, wxWindow* parent, QxMessageKind kind)
{
    QxMessage question(kind, text, parent, QxMessageButtons::YesNo);
    // The kind is the caller's, so a loss question may carry a warning icon instead of the
    // question icon.
    question.noDefault = true;
    return qxTell(question) == QxAnswer::Yes;
}

QxAnswer qxAskYesNoCancel(const wxString& text, wxWindow* parent)
{
    return qxTell(QxMessage(QxMessageKind::Question, text, parent, QxMessageButtons::YesNoCancel));
}

QxMessageSink qxSetMessageSink(QxMessageSink sink)
{
    // Swaps the new sink in and hands the old one back through the parameter; an empty function
    // makes qxTell show the box again.
    std::swap(currentSink(), sink);
    return sink;
}

QxAnswer qxShowMessageBox(const QxMessage& message)
{
    long style = wxCENTRE | buttonStyle(message.buttons) | iconStyle(message.kind);
    // A box with only OK has no No button, so wxNO_DEFAULT is left out there.
    if (message.noDefault && message.buttons != QxMessageButtons::Ok)
        style |= wxNO_DEFAULT;
    // Repeats qxTell's check, so that a sink calling this directly with a message of its own still
    // gets the title.
    const wxString& caption = message.caption.empty() ? qxProgramTitle() : message.caption;
    switch (wxMessageBox(message.text, caption, style, message.parent)) {
    case wxYES:
        return QxAnswer::Yes;
    case wxNO:
        return QxAnswer::No;
    case wxCANCEL:
        return QxAnswer::Cancel;
    default:
        break;
    }
    // OK, or a question's box closed without an answer.
    return message.buttons == QxMessageButtons::Ok ? QxAnswer::Ok : QxAnswer::Cancel;
}
