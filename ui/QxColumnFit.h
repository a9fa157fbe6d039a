#pragma once
// The columns of report lists fitted to the lists' widths: every column gets
// what it needs to show its header and texts whole (QxColumnNeeds), and the
// width left over is shared out, the first column taking two shares. A size
// change asks for a fit only when the list has a width it was not fitted to,
// since a fit lays its window out again and sizes the list once more.
#include <wx/listctrl.h>

#include <functional>
#include <map>
#include <vector>

// Whether every column of a list is at least as wide as it needs.
bool qxColumnsReadable(const wxListCtrl* list, const std::vector<int>& needed);

class QxColumnFitter {
public:
    // askFit is called when a list was sized to a new width; the owner
    // then fits (usually from idle time, once the layout has settled).
    explicit QxColumnFitter(std::function<void()> askFit) : m_askFit(std::move(askFit)) {}

    // For a list's size event.
    void sized(const wxWindow* list);
    // Fits a list's columns to its width; with onlyWhenCut, only when one of
    // them is narrower than it needs.
    void fit(wxListCtrl* list, const std::vector<int>& needed, bool onlyWhenCut);
    // For a list that goes.
    void forget(const wxWindow* list) { m_fittedWidths.erase(list); }

    // Guards a round of fits: a fit that lays the window out may size a
    // list again, and that round must not start another.
    class Round {
    public:
        explicit Round(QxColumnFitter& fitter) : m_fitter(fitter), m_first(!fitter.m_fitting)
        {
            m_fitter.m_fitting = true;
        }
        ~Round()
        {
            if (m_first)
                m_fitter.m_fitting = false;
        }
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;
        // False inside another round: nothing is to be fitted then.
        explicit operator bool() const { return m_first; }

    private:
        QxColumnFitter& m_fitter;
        bool m_first;
    };

private:
    std::function<void()> m_askFit;
    // The width each list's columns were last fitted to.
    std::map<const wxWindow*, int> m_fittedWidths;
    bool m_fitting = false;
};
