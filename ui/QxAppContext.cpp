/*
 * Keeps the one installed application context in a file-local pointer; both lookups return null
 * while none is installed.
 */
#include "ui/QxAppContext.h"

namespace {
QxAppContext* s_context = nullptr;
} // namespace

wxFrame* qxActiveFrame() { return s_context ? s_context->activeFrame() : nullptr; }

wxWindow* qxModalParent() { return s_context ? s_context->appModalParent() : nullptr; }

QxAppContext* qxSetAppContext(QxAppContext* context)
{
    QxAppContext* previous = s_context;
    s_context = context;
    return previous;
}
