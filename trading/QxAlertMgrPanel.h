#pragma once
// The alert manager's window content: the fired alerts and the alert
// settings of every security, kept in step with the alert manager as its
// observer. The panel holds the rows, in the order of their first column,
// and the lists show them as they are painted (virtual lists), so that tens
// of thousands of alerts are listed at once; a listing that still takes a
// while says how far it is (QxLongWork). Marking, deleting or removing
// any number of rows is one change of the manager, and the list is given
// its new rows once, painted after the command. Rows hold counted
// references to their security and setting, so a row outlives the manager
// emptying itself at exit.
#include "securities/QxProviderImages.h"
#include "trading/FBAlertMgrPanel.h"
#include "core/trading/QxAlertMgr.h"

#include <wx/imaglist.h>

#include <vector>

class QxAlertMgrPanel : public FBAlertMgrPanel, public QxAlertSettingReactor, public QxAlertReactor {
public:
    explicit QxAlertMgrPanel(wxWindow* parent);
    ~QxAlertMgrPanel() override;

    // The widths of the three columns of a list w pixels wide: w / 5 for the
    // outer ones, the rest for the description.
    static void columnWidths(int w, int widths[3]);

    QxVirtualListCtrl* alertsList() const { return m_alertsList; }
    QxVirtualListCtrl* settingsList() const { return m_settingsList; }
    wxNotebook* notebook() const { return m_notebook; }

    // The commands of the tools, as the tools run them.
    void markSelectedUnread();
    void deleteSelectedAlerts();
    void setAlert();
    void removeSettings();

    // The row at which a row with this first-column text keeps a list
    // sorted ascending (after the rows of equal text).
    static long sortedPosition(wxListCtrl* list, const wxString& text);

    // A setting's rule as a list shows it: with why it is not evaluated
    // when it is not.
    static wxString ruleText(const QxAlertSetting* setting);
    // Puts that text in the row's column, greyed when the setting is not
    // evaluated.
    static void showSetting(wxListCtrl* list, long row, int column, const QxAlertSetting* setting);

    static wxFont normalListFont();
    static wxFont boldListFont();
    static wxFont boldItalicListFont();

    void onAlertSettingAdded(QxSecurity* security, QxAlertSetting* setting) override;
    void onAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs) override;
    void onAlertSettingChanged(QxSecurity* security, QxAlertSetting* setting) override;
    void onAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting) override;
    void onAlertsStatusChanged(const std::vector<QxPairAlert>&) override {}
    void onAlertsRemoved(const std::vector<QxPairAlert>& alerts) override;

protected:
    void onMarkUnread(wxCommandEvent&) override { markSelectedUnread(); }
    void onMarkUnreadUpdate(wxUpdateUIEvent& event) override;
    void onDeleteAlerts(wxCommandEvent&) override { deleteSelectedAlerts(); }
    void onDeleteAlertsUpdate(wxUpdateUIEvent& event) override;
    void onAlertActivated(wxListEvent& event) override;
    void onAlertSelected(wxListEvent& event) override;
    void onAlertsListSize(wxSizeEvent& event) override;
    void onSetAlert(wxCommandEvent&) override { setAlert(); }
    void onRemoveSetting(wxCommandEvent&) override { removeSettings(); }
    void onRemoveSettingUpdate(wxUpdateUIEvent& event) override;
    void onSettingActivated(wxListEvent& event) override;
    void onSettingsListSize(wxSizeEvent& event) override;

private:
    struct SettingRow {
        QxSecurityPtr security;
        QxAlertSettingPtr setting;
        unsigned orphan = 0; // the manager's orphan id; then no security or setting
        wxString first;      // the ticker, or the orphan's security as the file names it
        wxString rule;
        wxString lastOccurred;
        bool greyed = false;
    };
    struct AlertRow {
        QxAlertSettingPtr setting;
        QxSecurityPtr security;
        QxAlert alert;
        wxString ticker;
    };

    void fillLists();
    void addSettingRow(QxSecurity* security, QxAlertSetting* setting);
    void addAlertRow(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting);
    // A setting of the file not evaluated in this run, greyed, with why.
    static SettingRow orphanRow(const QxOrphanAlertSetting& orphan);
    static SettingRow settingRow(QxSecurity* security, QxAlertSetting* setting);
    int rowImage(QxSecurity* security) const;
    long findSettingRow(QxSecurity* security, QxAlertSetting* setting) const;
    // Inserts a row into a list at row, the selection following its rows.
    void insertedRow(QxVirtualListCtrl* list, long row);
    // Takes the rows marked gone out of rows and out of list, as one change
    // of the list (its rows painted once, later); the selection and the
    // focus stay with the rows that stay.
    template <class Row>
    void removeRows(QxVirtualListCtrl* list, std::vector<Row>& rows, const std::vector<char>& gone);
    // Sets the "Last occurred on" of the settings rows of these pairs from
    // their lists, in one pass over the rows.
    void updateLastOccurred(const std::vector<QxAlertPair>& pairs);
    void setLastOccurred(long row, const wxString& date);
    const wxItemAttr* alertAttr(unsigned status) const;
    // Whether any row of list is selected; without walking them all.
    static bool anySelected(QxVirtualListCtrl* list);
    static void splitColumns(wxListCtrl* list);
    static void openChart(wxListCtrl* list, QxSecurity* security);

    std::vector<SettingRow> m_settingRows; // in the order of the settings list
    std::vector<AlertRow> m_alertRows;     // in the order of the alerts list
    bool m_removingSettings = false;
    bool m_deletingAlerts = false;
    bool m_filling = true;
    bool m_movingSelection = false; // rows keep their selection as another is inserted
    wxItemAttr m_normal, m_bold, m_boldItalic, m_greyed;
    wxImageList m_images{16, 16, true};
    QxProviderImages m_providerImages;
};
