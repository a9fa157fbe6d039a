#pragma once
// How the program shows work that takes a while (QxLongWork): a small
// window over the one the user works in, saying what is done, with a bar of
// how far it is. While it shows, the work runs on the thread of the windows,
// so the other windows take no input (nothing may reach into the work half
// done), but at each step of the work they are painted, what the user typed
// or clicked meanwhile is taken (and goes nowhere, not to a window once the
// work is over), and the desktop is answered, so that it never offers to
// end a program that seems hung. Events the program posted itself and idle
// work wait until the work is over.
#include "core/QxLongWork.h"

#include <memory>

class wxDialog;
class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class QxLongWorkDialog : public QxLongWorkView {
public:
    QxLongWorkDialog();
    ~QxLongWorkDialog();
    QxLongWorkDialog(const QxLongWorkDialog&) = delete;
    QxLongWorkDialog& operator=(const QxLongWorkDialog&) = delete;

    void show(const wxString& what, double done) override;
    void update(double done) override;
    void hide() override;

    // The window while work shows, else null.
    wxDialog* window() const { return m_dialog; }
    // How often the windows were let paint and answer.
    unsigned long yields() const { return m_yields; }

    static constexpr int kGaugeRange = 1000;

private:
    // Lets the windows paint and the desktop be answered.
    void yield();

    wxDialog* m_dialog = nullptr;
    wxStaticText* m_text = nullptr;
    wxGauge* m_gauge = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    unsigned long m_yields = 0;
    bool m_yielding = false;
};
