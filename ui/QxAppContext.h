#pragma once
// The windows of the running application that dialogs and frames of every
// layer open over: the frame the user works in, and the hidden parent of
// dialogs that block every frame. The application installs itself as the
// context when it starts, as it sets the notice sink; without a context
// both are null and a dialog opens with no parent.
class wxFrame;
class wxWindow;

class QxAppContext {
public:
    // The frame last activated that is still open, or null.
    virtual wxFrame* activeFrame() const = 0;
    // The hidden window application-modal dialogs are parented to, or null.
    virtual wxWindow* appModalParent() const = 0;

protected:
    ~QxAppContext() = default;
};

wxFrame* qxActiveFrame();
wxWindow* qxModalParent();

// Installs context (null: none) and returns the one it replaces, for the
// caller to put back when it goes.
QxAppContext* qxSetAppContext(QxAppContext* context);
