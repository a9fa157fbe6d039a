#pragma once
// The process-wide keeper of alert settings and of the alerts they fired.
// Every setting maps to the securities that carry it and each such pair to
// its alert list. Settings are evaluated at idle time whenever a security's
// daily prices change or a setting is added; observers hear of every change.
// The manager is created at the end of start-up, loads "alert_repo.xml" from
// the user data folder (QxAlertFile), and writes it whenever the user
// changes something (a setting added or removed, an alert read, marked
// unread or deleted), once at the end of each pass of evaluations that
// fired alerts, and at exit; a failed write is told once and the state
// stays in memory. A file another Trendoria changed since this one read it
// is not written over.
//
// A setting whose trading system the store no longer lists or cannot read
// stays with its security and alerts, not evaluated, until the user removes
// it. Securities the manager cannot resolve in this run (of another
// database, or no database at all) are carried through the run, listed as
// orphans that the user may remove, and written back as they came, as are
// elements of the file that describe no setting. A file it cannot read
// is renamed out of the way (the user is told once) and never written over.
#include "core/QxIdleTaskQueue.h"
#include "core/QxDataReactors.h"
#include "core/QxSecurity.h"
#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "core/trading/QxAlertFile.h"
#include "core/trading/QxAlertSetting.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QxDatabase;

// A setting of the file that is not evaluated in this run, as the file
// names it, with the reason in a sentence.
struct QxOrphanAlertSetting {
    unsigned id = 0;      // for removeOrphan; stable while the manager lives
    wxString security;    // the security as the file names it
    wxString description; // the rule, as a setting describes itself
    wxString reason;
};

// One alert of a pair, as a change of one or many alerts names it. In what
// the manager tells, setting is the one it holds for the pair.
struct QxPairAlert {
    QxSecurity* security = nullptr;
    QxAlertSetting* setting = nullptr;
    QxAlert alert;          // for a change of status, with the new status
    unsigned oldStatus = 0; // for a change of status, the status before
};

// A pair of a security and a setting it carries.
struct QxAlertPair {
    QxSecurity* security = nullptr;
    QxAlertSetting* setting = nullptr;
};

// What a user's command does to many alerts or settings at once (all the
// alerts deleted, every setting removed) is one change: the reactors hear
// of it once, with all it touched.
class QxAlertSettingReactor {
public:
    virtual void onAlertSettingAdded(QxSecurity* security, QxAlertSetting* setting) = 0;
    // These pairs went, in one change; their alerts were told of first.
    virtual void onAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs) = 0;
    // The setting is no longer evaluated (its trading system was deleted);
    // it stays, with its alerts.
    virtual void onAlertSettingChanged(QxSecurity* security, QxAlertSetting* setting) = 0;

protected:
    ~QxAlertSettingReactor() = default;
};

class QxAlertReactor {
public:
    virtual void onAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting) = 0;
    // These alerts took a new status, in one change.
    virtual void onAlertsStatusChanged(const std::vector<QxPairAlert>& alerts) = 0;
    // These alerts went (deleted, or with their settings), in one change.
    virtual void onAlertsRemoved(const std::vector<QxPairAlert>& alerts) = 0;

protected:
    ~QxAlertReactor() = default;
};

class QxAlertMgr : public QxPriceHistoryChangeReactor, public QxIdleEventHandler, private QxAlertFileSink {
public:
    using SecurityAlerts = QxSecurityAlerts;
    using SettingsIndex = QxAlertSettingsIndex;
    using SecuritiesIndex = std::map<QxSecurityPtr, std::set<QxAlertSettingPtr, QxLessAlertSetting>, QxLessSecurity>;

    // Each evaluation task posted while n - 1 wait is due n times this late.
    static constexpr unsigned kEvaluationSpacingMs = 500;

    // The manager, created on the first call with an evaluation start one
    // calendar month before now; creating it loads the alert file.
    static QxAlertMgr* get();
    // The manager if it exists, without creating it.
    static QxAlertMgr* existing();
    // Deletes the manager without saving; a later get() creates a new one.
    static void destroy();

    // False, changing nothing, when the security already has an equal
    // setting. Otherwise the pair gets a list holding the marker at
    // lastEvaluation, the security is asked to update in the background,
    // an evaluation is scheduled, and list (when given) points to the pair's list.
    [[nodiscard]] bool addSetting(QxSecurity* security, QxAlertSetting* setting, int64_t lastEvaluation,
                    const QxAlertList** list = nullptr);
    // Removes the pair and its alerts (see removeSettings).
    void removeSetting(QxSecurity* security, QxAlertSetting* setting);
    // Removes these pairs and their alerts as one change: the alert
    // reactors are told once of every alert, then the setting reactors once
    // of every pair; the file is written once. Pairs not held are passed over.
    void removeSettings(const std::vector<QxAlertPair>& pairs);
    // The setting the manager holds for settings equal to setting (the one
    // object the reactors are told of); null when none is held.
    QxAlertSetting* heldSetting(const QxAlertSetting* setting) const;
    // The pair's list, or null.
    const QxAlertList* alertsOf(QxSecurity* security, QxAlertSetting* setting) const;
    // Changes one alert's status (not the marker's); record is updated too.
    void setAlertStatus(QxAlert& record, unsigned newStatus, QxSecurity* security, QxAlertSetting* setting);
    // Gives these alerts (by their pair and timestamp) newStatus as one
    // change, told once and written once. Each entry's alert takes the
    // status its alert has now and oldStatus the one it had; a marker, or an
    // alert no longer held, is passed over. The number of alerts changed.
    size_t setAlertsStatus(std::vector<QxPairAlert>& alerts, unsigned newStatus);
    // Erases the pair's alert at timestamp (never the marker) and tells the
    // reactors; false when there is none. A deleted alert does not come back
    // when its bar is evaluated again.
    [[nodiscard]] bool removeAlert(int64_t timestamp, QxSecurity* security, QxAlertSetting* setting);
    // Erases these alerts (by their pair and timestamp) as one change, told
    // once and written once; markers and alerts no longer held are passed
    // over. The number erased.
    size_t removeAlerts(const std::vector<QxPairAlert>& alerts);

    // The settings of the file not evaluated in this run.
    std::vector<QxOrphanAlertSetting> orphans() const;

    // The settings that watch the trading system named system, one line
    // each ("ORCL: When trading system ..."), those of other databases last.
    std::vector<wxString> settingsUsing(const QxAtom& system) const;
    // The trading system named system was deleted: its settings stay, with
    // their alerts, and are no longer evaluated (the reactors are told).
    void systemDeleted(const QxAtom& system);
    // Forgets an orphan for good (it is not written again); false for an
    // unknown id.
    [[nodiscard]] bool removeOrphan(unsigned id);

    // Changes made while one lives are written once, when the last ends.
    class Changes {
    public:
        Changes();
        ~Changes();
        Changes(const Changes&) = delete;
        Changes& operator=(const Changes&) = delete;
    };

    const SettingsIndex& settingsIndex() const { return m_settings; }
    const SecuritiesIndex& securitiesIndex() const { return m_securities; }

    // A reactor is held once; removing an unknown one does nothing.
    void addAlertSettingReactor(QxAlertSettingReactor* reactor) { if (reactor) m_settingReactors.insert(reactor); }
    void removeAlertSettingReactor(QxAlertSettingReactor* reactor) { m_settingReactors.erase(reactor); }
    void addAlertReactor(QxAlertReactor* reactor) { if (reactor) m_alertReactors.insert(reactor); }
    void removeAlertReactor(QxAlertReactor* reactor) { m_alertReactors.erase(reactor); }
    size_t numAlertReactors() const { return m_alertReactors.size(); }
    size_t numAlertSettingReactors() const { return m_settingReactors.size(); }

    int numNewAlerts() const { return m_newCount; }
    int numUnreadAlerts() const { return m_unreadCount; }
    int numReadAlerts() const { return m_readCount; }
    // Evaluation tasks posted and not yet run.
    int pendingEvaluations() const { return m_pending; }
    // Writes of the alert file this manager made (or tried), for a count of
    // what a change or a pass of evaluations costs.
    unsigned long writesMade() const { return m_writes; }

    // Bars before this packed timestamp are never evaluated; alerts not
    // after it are not saved.
    int64_t evaluationStart() const { return m_evaluationStart; }

    // Writes the alert file (through a temporary file, so a failed write
    // keeps the old one) and empties the manager without telling anyone.
    // False when nothing was written, e.g. for a file that could not be read;
    // true also when a write failed with nothing to keep (holdsNothingToWrite).
    // This is the write at exit: a failure is told as a loss, unless the
    // user already chose to end without the settings (acceptLossAtExit).
    [[nodiscard]] bool save();
    // When the user asks to end the program, before any window closes:
    // writes the alert file as it is held now. False when the write failed
    // (a full disk, say) or another program changed the file since this one
    // read it (changedElsewhere then true), with why in a few words, and
    // nothing told: the caller tells the user and offers to stay.
    [[nodiscard]] bool writeBeforeExit(wxString* why, bool* changedElsewhere = nullptr);
    // Whether there is nothing a failed write could lose: no setting, no
    // element kept from the file, and no file that would have to change.
    bool holdsNothingToWrite() const;
    // The user chose to end although the settings could not be written.
    void acceptLossAtExit()
    {
        m_lossAccepted = true;
        m_writeNotice.lossAccepted();
    }
    // Writes the alert file as the manager holds it now; false (told) when
    // it could not be, or when another Trendoria changed the file since
    // this one read or wrote it.
    [[nodiscard]] bool write();
    // Writes the alert file after moving a file another program changed
    // aside to "alert_repo.xml.other-<date>" (keptAs gets its path, empty
    // when it could not be moved); false (told) when still not written.
    [[nodiscard]] bool writeKeepingOtherFile(wxString* keptAs);

    // After the program changed its database: the settings and alerts of
    // the old one are let go (the reactors told of each), and what the file
    // holds is resolved again by the securities' keys in database. Nothing
    // is written: the settings stay as they are stored.
    void databaseChanged(QxDatabase* database);

    // "alert_repo.xml" in the user data folder.
    static wxString filePath();

    // Posts one task per setting of the security (setting null) or one for
    // the setting.
    void scheduleEvaluation(QxSecurity* security, QxAlertSetting* setting);
    // Records the alerts of the bars since the pair's last evaluation. What
    // it fires is written when no other evaluation waits: once for a pass
    // of evaluations, however many of them fire.
    void evaluate(QxSecurity* security, QxAlertSetting* setting, QxCalculator* calculator);

    void eodPriceHistoryChanged(unsigned securityId) override;
    void intradayPriceHistoryChanged(unsigned) override {}
    void onIdle(unsigned delayMs, long arg) override;
    void destroyCallData(long arg) override;

private:
    explicit QxAlertMgr(int64_t evaluationStart);
    ~QxAlertMgr() override;
    QxAlertMgr(const QxAlertMgr&) = delete;
    QxAlertMgr& operator=(const QxAlertMgr&) = delete;

    // What the file's reader hands on.
    QxAlertList* takeSetting(QxSecurity* security, QxAlertSetting* setting, int64_t lastEvaluation,
                             QxAlertSetting*& held) override;
    void takeAlert(QxAlertList& list, const QxAlert& alert, QxSecurity* security, QxAlertSetting* held) override;
    void takeDeleted(const QxAlertList& list, int64_t timestamp) override;

    // The user changed something: written now, or when the last Changes ends.
    void changed();
    // A pass of evaluations that fired alerts ended: written as a change
    // is, a failure told once until a write succeeds.
    void alertsFired();
    // Writes the file as the manager holds it now; why says what failed.
    QxOwnedWrite writeFile(wxString* why);
    // Tells the user what result means (a failure as a loss when last) and
    // says whether the file was written.
    bool tellWritten(QxOwnedWrite result, bool last);
    void count(unsigned status, int delta);
    void notifyAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting);
    // Tell the reactors of one change (nothing when empty); the counts
    // are the caller's.
    void notifyAlertsRemoved(const std::vector<QxPairAlert>& alerts);
    void notifyAlertsStatusChanged(const std::vector<QxPairAlert>& alerts);
    void notifyAlertSettingsRemoved(const std::vector<QxAlertPair>& pairs);
    void watchPrices(QxSecurity* security);
    void unwatchPrices(QxSecurity* security);
    void unwatchAll();
    QxAlertList* findList(QxSecurity* security, QxAlertSetting* setting);

    SettingsIndex m_settings;
    SecuritiesIndex m_securities;
    std::set<QxAlertSettingReactor*> m_settingReactors;
    std::set<QxAlertReactor*> m_alertReactors;
    int m_newCount = 0;
    int m_unreadCount = 0;
    int m_readCount = 0;
    int m_pending = 0;
    int64_t m_evaluationStart;
    // Security ids this manager is registered for with the data-change hub.
    std::set<unsigned> m_watched;
    // How many securities of m_securities carry each id (two databases hand
    // out the same ids), so that the last one's going is known at once.
    std::map<unsigned, unsigned> m_securityIds;
    // Alerts the user deleted whose bars may be evaluated again, by pair.
    QxDeletedAlerts m_deleted;
    bool m_loading = false;
    int m_changeDepth = 0;
    bool m_changedInBatch = false;
    // Alerts fired since the file was last written.
    bool m_alertsUnwritten = false;
    unsigned long m_writes = 0;
    // The file, what it holds besides the settings, and its bytes as this
    // manager last read or wrote them.
    QxAlertFile m_file;
    QxWriteFailureNotice m_writeNotice;
    wxString m_lastWhy; // why the last write failed
    bool m_lossAccepted = false; // the user chose to end without what is not written
    bool m_lastWriteFailed = false;
};
