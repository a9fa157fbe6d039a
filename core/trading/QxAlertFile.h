#pragma once
// The alert file, "alert_repo.xml" in the user data folder, in which the
// alert manager keeps its settings and alerts between runs:
//
//   <AlertSettings>
//     <AlertSetting Type="9" PriceOfInterest="12.3457">   (or TradingSystem="...")
//       <Security Name="<security key>" LastEvaluationTime="<packed time>">
//         <Alert TimeStamp="<packed time>" Status="<status>"/>   (latest first)
//
// The file is read as a stream of events: each setting on a security of the
// database is handed to a QxAlertFileSink (the manager) as it comes, with
// its alerts. The securities that do not resolve (another database's, or
// any while none is open) are recorded under their setting as they came,
// and elements that describe no setting are recorded as they came too;
// both are written back after the settings, so that nothing of the file is
// lost. The text is written straight from the manager's settings and those
// records into a QxXmlWriter, never through a tree. The bytes of the file
// as last read or written are kept (QxOwnedFile): a file another program
// changed since is not written over, and a file the reader refuses is kept
// aside, the user told once, and never written over.
#include "core/QxSecurity.h"
#include "core/QxSecurityKey.h"
#include "core/QxXmlEvents.h"
#include "core/QxXmlFile.h"
#include "core/QxXmlRecord.h"
#include "core/trading/QxAlertSetting.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class QxDatabase;
class QxXmlWriter;
struct QxXmlText;
class wxXmlNode;

using QxAlertSettingPtr = QxObjectSmartPtr<QxAlertSetting>;
using QxSecurityPtr = QxObjectSmartPtr<QxSecurity>;
// The alerts of one pair by timestamp; the latest entry is the marker.
using QxAlertList = std::map<int64_t, QxAlert>;
// Every setting, the securities that carry it, and the list of each pair.
using QxSecurityAlerts = std::map<QxSecurityPtr, QxAlertList, QxLessSecurity>;
using QxAlertSettingsIndex = std::map<QxAlertSettingPtr, QxSecurityAlerts, QxLessAlertSetting>;
// Alerts the user deleted whose bars may be evaluated again, by pair.
using QxDeletedAlerts = std::map<const QxAlertList*, std::set<int64_t>>;

// What the reader hands on as it reads: the settings on securities of the
// database, their alerts and the alerts the user deleted.
class QxAlertFileSink {
public:
    // A setting of the file on a security of the database, last evaluated
    // at lastEvaluation: the pair's alert list, with held set to the
    // setting kept for settings equal to setting; null when the security
    // carries an equal setting already (its alerts are then not read).
    virtual QxAlertList* takeSetting(QxSecurity* security, QxAlertSetting* setting, int64_t lastEvaluation,
                                     QxAlertSetting*& held) = 0;
    // An alert of a pair taken (after 1 January 1900, status below the
    // marker's).
    virtual void takeAlert(QxAlertList& list, const QxAlert& alert, QxSecurity* security, QxAlertSetting* held) = 0;
    // An alert of a pair taken that the user deleted: its bar brings none
    // when it is evaluated again.
    virtual void takeDeleted(const QxAlertList& list, int64_t timestamp) = 0;

protected:
    ~QxAlertFileSink() = default;
};

class QxAlertFile {
public:
    // "alert_repo.xml" in the user data folder.
    static wxString defaultPath();
    // The file is shallow: settings, their securities, their alerts; up to
    // 64 MB.
    static const QxXmlLimits& limits();

    explicit QxAlertFile(const wxString& path);
    ~QxAlertFile();
    QxAlertFile(const QxAlertFile&) = delete;
    QxAlertFile& operator=(const QxAlertFile&) = delete;

    const wxString& path() const { return m_path; }
    // The file as last read or written here.
    const QxOwnedFile& state() const { return m_state; }

    // Reads the file, handing what resolves in database (none: nothing
    // does) to sink and keeping the rest. A missing file holds nothing; a
    // damaged one is kept aside (the user told once) and read as empty.
    // A read that takes a while says how far it is (QxLongWork).
    void load(QxDatabase* database, QxAlertFileSink& sink);
    // After the program changed its database: the settings recorded in
    // held (by writeSettings), then those kept unresolved, are read again
    // against database as the file's events would come.
    void readAgain(const QxXmlRecord& held, QxDatabase* database, QxAlertFileSink& sink);

    // The events of settings as the file holds them: each setting that has
    // securities, each security whose list is not empty with the time of
    // its latest entry, its alerts after evaluationStart (latest first),
    // then the deleted alerts that the next evaluation looks at again.
    // False when a text had no UTF-8 form (the file is then not written).
    static bool writeSettings(QxXmlEventHandler& out, const QxAlertSettingsIndex& settings,
                              const QxDeletedAlerts& deleted, int64_t evaluationStart);
    // The file's text: those settings, then the settings kept unresolved
    // (but the securities removed), then the elements kept as read.
    QxXmlText text(const QxAlertSettingsIndex& settings, const QxDeletedAlerts& deleted,
                   int64_t evaluationStart) const;
    // Writes text through a temporary file, unless another program changed
    // the file since it was last read or written here, or a damaged file
    // could not be kept aside; why says what failed.
    [[nodiscard]] QxOwnedWrite write(QxXmlText&& text, wxString* why);
    // Moves a file another program changed aside ("...other-<date>"), so
    // that the next write makes the file anew; its new path, or empty when
    // it could not be moved.
    wxString setChangedFileAside();

    // Settings kept unresolved: one orphan for each security of them not
    // removed, numbered for removeUnresolved, in file order. onSecurity
    // gets its id, the number of its setting (from 0), the setting's
    // element without children, and the security's attributes.
    using OnUnresolved =
        std::function<void(unsigned id, size_t setting, const wxXmlNode& element, const char** attributes)>;
    void walkUnresolved(const OnUnresolved& onSecurity) const;
    // Whether they did not resolve because no database was open.
    bool readWithoutDatabase() const { return m_unresolved.noDatabase; }
    // Leaves out the orphan of id from now on (a setting whose securities
    // are all removed goes with the last); false for an unknown id.
    [[nodiscard]] bool removeUnresolved(unsigned id);
    // Whether the file holds nothing the settings do not: no orphan left,
    // no element kept, and no file on the disk that a write would change.
    bool holdsNothingElse() const;

private:
    class Reader;
    class UnresolvedWalk;

    // "AlertSetting" elements of the file that did not resolve in this run,
    // each holding only the "Security" elements that did not, as recorded
    // events: about their size in the file, however many there are. The
    // securities of the record are the orphans, their ids counted from
    // firstId in record order; one removed is marked, left out of what is
    // written and listed, and a setting whose securities are all removed
    // goes with the last of them.
    struct Unresolved {
        QxXmlRecord record;
        std::vector<bool> removed; // by security, in record order
        size_t left = 0;           // securities not removed
        unsigned firstId = 0;
        bool noDatabase = false; // why they did not resolve: no database was open
    };

    // Reads the settings of a text (or of events handed to the result)
    // afresh: what was unresolved is dropped first.
    void startReading(QxDatabase* database);
    void endReading();

    wxString m_path;
    QxOwnedFile m_state;
    Unresolved m_unresolved;
    // Elements of the file that are no setting, kept as read to be written back.
    QxXmlRecord m_kept;
    unsigned m_nextOrphanId = 1;
};
