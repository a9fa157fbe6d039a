#include "core/trading/QxAlertMgr.h"

#include "core/QxCalculator.h"
#include "core/QxCurrentDatabase.h"
#include "core/QxDataChangeReactorMgr.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxDatabase.h"
#include "core/QxPriceHistory.h"
#include "core/QxTime.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlWriter.h"
#include "core/QxXmlFile.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

QxAlertMgr* g_alertMgr = nullptr;

const char* const kRootName = "AlertSettings";
// Alerts on or before 1 January 1900 are not alerts of ours.
constexpr int64_t kEarliestAlert = 19000101000000000LL;

// The alert file is shallow: settings, their securities, their alerts.
// Anything deeper or larger was not written by the program.
const QxXmlLimits kAlertFileLimits = {64u << 20, 32};

// One deferred evaluation: the calculator holds the security's prices in
// the cache until the task has run or is dropped.
struct QxAlertEvalTask {
    QxSecurityPtr security;
    QxObjectSmartPtr<QxCalculator> calculator;
    QxAlertSettingPtr setting;
};

int64_t startOfDay(int64_t ts)
{
    const QxSplitTime t = splitTimestamp(ts);
    return makeTimestamp(t.day, t.month, t.year);
}

} // namespace

QxAlertMgr* QxAlertMgr::get()
{
    if (!g_alertMgr)
        g_alertMgr = new QxAlertMgr(subtractDateSpan(timestampNow(), wxDateSpan(0, 1, 0, 0)));
    return g_alertMgr;
}

QxAlertMgr* QxAlertMgr::existing() { return g_alertMgr; }

void QxAlertMgr::destroy()
{
    delete g_alertMgr;
    g_alertMgr = nullptr;
}

QxAlertMgr::QxAlertMgr(int64_t evaluationStart)
    : m_evaluationStart(evaluationStart), m_writeNotice(_("The alert settings"))
{
    m_loading = true;
    load();
    m_loading = false;
}

QxAlertMgr::~QxAlertMgr()
{
    withdrawIdleCalls(); // the tasks hold references that must be released
    unwatchAll();
}

wxString QxAlertMgr::filePath()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "alert_repo", "xml").GetFullPath();
}

// ---- loading and saving

namespace {

// Checks a text against its reader's limits, holding nothing of it.
class NoEvents : public QxXmlEventHandler {
public:
    void startElement(const char*, const char**) override {}
    void endElement() override {}
};

} // namespace

void QxAlertMgr::load()
{
    const wxString path = filePath();
    wxString why;
    // The bytes read are the bytes parsed: should another program write
    // after the read, the next write here finds the file changed and
    // leaves it alone. A first pass only checks the file, so that nothing
    // of a damaged one is taken.
    NoEvents check;
    m_kept.clear();
    switch (qxLoadXmlEvents(path, kAlertFileLimits, check, wxString(), &why, &m_file.content)) {
    case QxXmlRead::eRead:
        m_file.present = true;
        break;
    case QxXmlRead::eMissing:
        m_file.present = false;
        return;
    case QxXmlRead::eDamaged:
        // Kept aside so that the next write does not replace it; when it
        // cannot be moved, nothing is written over it.
        m_file.keptAside = qxKeepDamagedFileAside(path, why);
        m_file.writable = !m_file.keptAside.empty();
        m_file.present = false;
        m_file.content.clear();
        return;
    }
    loadEvents(m_file.content, qxCurrentDatabase());
}

namespace {

// An element's start as an event gave it, held after the event.
struct HeldStart {
    std::string name;
    std::vector<std::string> attributes; // name, value, name, value, ...
    std::vector<const char*> list;

    void assign(const char* elementName, const char** given)
    {
        name = elementName;
        attributes.clear();
        for (const char** a = given; *a; ++a)
            attributes.emplace_back(*a);
    }
    // name, value, ..., then null, as startElement has them.
    const char** pointers()
    {
        list.clear();
        for (const std::string& a : attributes)
            list.push_back(a.c_str());
        list.push_back(nullptr);
        return list.data();
    }
};

// An element of name with the attributes given and no children.
std::unique_ptr<wxXmlNode> shallowElement(const char* name, const char** attributes)
{
    auto element = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, wxString::FromUTF8(name));
    QxXmlAppender list(element.get());
    for (const char** a = attributes; *a; a += 2)
        list.addAttribute(wxString::FromUTF8(a[0]), wxString::FromUTF8(a[1]));
    return element;
}

// Hands events to a writer.
class ToWriter : public QxXmlEventHandler {
public:
    explicit ToWriter(QxXmlWriter& writer) : m_writer(writer) {}
    void startElement(const char* name, const char** attributes) override
    {
        m_writer.start(name);
        for (const char** a = attributes; *a; a += 2)
            m_writer.attribute(a[0], a[1]);
    }
    void endElement() override { m_writer.end(); }
    void text(std::string_view content) override { m_writer.text(content); }
    void cdata(std::string_view content) override { m_writer.cdata(content); }
    void comment(const char* content) override { m_writer.comment(content); }
    void instruction(const char* target, const char* content) override { m_writer.instruction(target, content); }

private:
    QxXmlWriter& m_writer;
};

} // namespace

// Reads the settings of a file's events straight into the manager: a
// setting is made of its element's attributes, each of its securities is
// looked up as it starts and its alerts are taken as they come. The
// securities not found are recorded under their setting as they came (the
// setting's own texts left out), and an element that is no setting is
// recorded among those kept. Nothing of the file is held as a tree.
class QxAlertMgr::FileReader : public QxXmlEventHandler {
public:
    FileReader(QxAlertMgr& mgr, QxDatabase* database) : m_mgr(mgr), m_resolver(database) {}

    void startElement(const char* name, const char** attributes) override
    {
        const int depth = m_depth++;
        if (depth == 0)
            return;
        if (m_inKept) {
            m_mgr.m_kept.startElement(name, attributes);
        } else if (depth == 1) {
            startSetting(name, attributes);
        } else if (depth == 2) {
            startSecurity(name, attributes);
        } else if (m_recording) {
            m_mgr.m_unresolved.record.startElement(name, attributes);
        } else if (depth == 3 && m_alerts) {
            takeAlert(attributes);
        }
    }
    void endElement() override
    {
        const int depth = --m_depth;
        if (depth == 0)
            return;
        if (m_inKept) {
            m_mgr.m_kept.endElement();
            m_inKept = depth > 1;
        } else if (depth == 1) {
            if (m_headRecorded)
                m_mgr.m_unresolved.record.endElement();
            m_headRecorded = false;
            m_setting.reset();
        } else if (m_recording) {
            m_mgr.m_unresolved.record.endElement();
            m_recording = depth > 2;
        } else if (depth == 2) {
            m_security.reset();
            m_alerts = nullptr;
        }
    }
    void text(std::string_view content) override
    {
        if (m_inKept)
            m_mgr.m_kept.text(content);
        else if (m_recording)
            m_mgr.m_unresolved.record.text(content);
    }
    void cdata(std::string_view content) override
    {
        if (m_inKept)
            m_mgr.m_kept.cdata(content);
        else if (m_recording)
            m_mgr.m_unresolved.record.cdata(content);
    }
    void comment(const char* content) override
    {
        if (m_inKept)
            m_mgr.m_kept.comment(content);
        else if (m_recording)
            m_mgr.m_unresolved.record.comment(content);
    }
    void instruction(const char* target, const char* content) override
    {
        if (m_inKept)
            m_mgr.m_kept.instruction(target, content);
        else if (m_recording)
            m_mgr.m_unresolved.record.instruction(target, content);
    }

private:
    void startSetting(const char* name, const char** attributes)
    {
        // A setting whose system is gone comes as one that is not
        // evaluated: it keeps its securities and alerts, and its system
        // may come back.
        m_setting = QxAlertSetting::fromXml(shallowElement(name, attributes).get());
        if (!m_setting) {
            // Not a setting this version knows (a later one's, say): it
            // goes back into the file as it came.
            m_inKept = true;
            m_mgr.m_kept.startElement(name, attributes);
            return;
        }
        m_head.assign(name, attributes);
        m_headRecorded = false;
    }

    void startSecurity(const char* name, const char** attributes)
    {
        if (!m_setting)
            return;
        const char* key = qxXmlAttribute(attributes, "Name");
        // A name that finds no security (none at all, say) is kept with the
        // other securities this database does not know.
        QxSecurity* security = key && *key ? m_resolver.find(key) : nullptr;
        if (!security) { // another database's security, or no database now
            Unresolved& kept = m_mgr.m_unresolved;
            if (!m_headRecorded) {
                kept.record.startElement(m_head.name.c_str(), m_head.pointers());
                m_headRecorded = true;
            }
            kept.record.startElement(name, attributes);
            kept.removed.push_back(false);
            ++kept.left;
            m_recording = true;
            return;
        }
        // A file written by hand or by an older program may not say when the
        // pair was last evaluated: it is kept and evaluated from now on, as a
        // setting the user adds, rather than dropped (the bars before today
        // would bring alerts the user may have seen long ago).
        wxLongLong_t lastEvaluation = 0;
        const char* last = qxXmlAttribute(attributes, "LastEvaluationTime");
        if (!wxString::FromUTF8(last ? last : "").ToLongLong(&lastEvaluation) || lastEvaluation <= 0)
            lastEvaluation = timestampNow();
        m_security = security;
        if (!m_mgr.addSetting(security, m_setting.get(), lastEvaluation))
            return;
        m_canonical = m_mgr.heldSetting(m_setting.get());
        m_alerts = m_mgr.findList(security, m_canonical);
    }

    void takeAlert(const char** attributes)
    {
        wxXmlNode element(wxXML_ELEMENT_NODE, "Alert");
        for (const char* name : {"TimeStamp", "Status"})
            if (const char* value = qxXmlAttribute(attributes, name))
                element.AddAttribute(name, wxString::FromUTF8(value));
        const QxAlert alert = QxAlert::fromXml(&element);
        if (alert.timestamp <= kEarliestAlert)
            return;
        if (alert.status == QxAlert::eDeleted) {
            m_mgr.m_deleted[m_alerts].insert(alert.timestamp);
            return;
        }
        if (alert.status >= QxAlert::eMarker)
            return;
        if (m_alerts->emplace(alert.timestamp, alert).second)
            m_mgr.notifyAlertAdded(alert, m_security.get(), m_canonical);
    }

    QxAlertMgr& m_mgr;
    QxSecurityResolver m_resolver;
    int m_depth = 0;
    bool m_inKept = false;         // in an element that is no setting
    QxAlertSettingPtr m_setting;   // the setting being read
    HeldStart m_head;              // its element's start
    bool m_headRecorded = false;   // a security of it did not resolve
    bool m_recording = false;      // in such a security
    QxSecurityPtr m_security;      // a security found, while in its element
    QxAlertSetting* m_canonical = nullptr;
    QxAlertList* m_alerts = nullptr; // its list, when the pair was added
};

// Walks the record of the settings kept unresolved: hands each, with the
// securities the user did not remove, to out (when given) as their events,
// a setting left without any left out; and tells onSecurity of each such
// security, with the number of its setting (from 0) and the setting's
// element without children.
class QxAlertMgr::UnresolvedWalk : public QxXmlEventHandler {
public:
    using OnSecurity = std::function<void(unsigned id, size_t setting, const wxXmlNode& element,
                                          const char** attributes)>;
    UnresolvedWalk(const Unresolved& kept, QxXmlEventHandler* out, OnSecurity onSecurity = {})
        : m_kept(kept), m_out(out), m_onSecurity(std::move(onSecurity))
    {
    }

    void startElement(const char* name, const char** attributes) override
    {
        const int depth = m_depth++;
        if (depth == 0) {
            ++m_setting;
            m_head.assign(name, attributes);
            m_headSent = false;
            m_headElement.reset();
            return;
        }
        if (depth == 1) {
            const size_t index = m_index++;
            m_skipping = index >= m_kept.removed.size() || m_kept.removed[index];
            if (m_skipping)
                return;
            if (!m_headSent && m_out)
                m_out->startElement(m_head.name.c_str(), m_head.pointers());
            m_headSent = true;
            if (m_onSecurity) {
                if (!m_headElement)
                    m_headElement = shallowElement(m_head.name.c_str(), m_head.pointers());
                m_onSecurity(m_kept.firstId + static_cast<unsigned>(index), m_setting - 1, *m_headElement,
                             attributes);
            }
        } else if (m_skipping) {
            return;
        }
        if (m_out)
            m_out->startElement(name, attributes);
    }
    void endElement() override
    {
        const int depth = --m_depth;
        if (depth == 0) {
            if (m_headSent && m_out)
                m_out->endElement();
            return;
        }
        if (m_skipping) {
            m_skipping = depth > 1;
            return;
        }
        if (m_out)
            m_out->endElement();
    }
    void text(std::string_view content) override
    {
        if (passes())
            m_out->text(content);
    }
    void cdata(std::string_view content) override
    {
        if (passes())
            m_out->cdata(content);
    }
    void comment(const char* content) override
    {
        if (passes())
            m_out->comment(content);
    }
    void instruction(const char* target, const char* content) override
    {
        if (passes())
            m_out->instruction(target, content);
    }

private:
    bool passes() const { return m_out && m_depth >= 2 && !m_skipping; }

    const Unresolved& m_kept;
    QxXmlEventHandler* m_out;
    OnSecurity m_onSecurity;
    int m_depth = 0;
    size_t m_setting = 0; // settings started
    size_t m_index = 0;   // securities started
    HeldStart m_head;
    std::unique_ptr<wxXmlNode> m_headElement;
    bool m_headSent = false;
    bool m_skipping = false; // in a security the user removed
};

void QxAlertMgr::loadEvents(const std::string& text, QxDatabase* database)
{
    m_unresolved = Unresolved();
    m_unresolved.firstId = m_nextOrphanId;
    m_unresolved.noDatabase = database == nullptr;
    FileReader reader(*this, database);
    (void)qxReadXmlEvents(text.data(), text.size(), kAlertFileLimits, reader, wxString(), nullptr);
    m_nextOrphanId += static_cast<unsigned>(m_unresolved.removed.size());
}

std::vector<QxOrphanAlertSetting> QxAlertMgr::orphans() const
{
    std::vector<QxOrphanAlertSetting> out;
    const wxString reason = m_unresolved.noDatabase ? _("Not evaluated: no database is open.")
                                                    : _("Not evaluated: the security is not in the current database.");
    wxString description;
    size_t described = SIZE_MAX;
    UnresolvedWalk walk(m_unresolved, nullptr,
                        [&](unsigned id, size_t setting, const wxXmlNode& element, const char** attributes) {
                            if (setting != described) {
                                description = QxAlertSetting::describeStored(&element);
                                described = setting;
                            }
                            const char* name = qxXmlAttribute(attributes, "Name");
                            out.push_back({id, wxString::FromUTF8(name ? name : ""), description, reason});
                        });
    m_unresolved.record.replay(walk);
    return out;
}

std::vector<wxString> QxAlertMgr::settingsUsing(const QxAtom& system) const
{
    std::vector<wxString> lines;
    for (const auto& [setting, securities] : m_settings) {
        if (setting->systemName() != system)
            continue;
        const wxString rule = setting->describe(false);
        for (const auto& entry : securities)
            lines.push_back(wxString::FromUTF8(entry.first->ticker()) + ": " + rule);
    }
    std::optional<wxString> rule; // of the setting walked, when it uses system
    size_t looked = SIZE_MAX;
    UnresolvedWalk walk(m_unresolved, nullptr,
                        [&](unsigned, size_t setting, const wxXmlNode& element, const char** attributes) {
                            if (setting != looked) {
                                looked = setting;
                                QxAlertSettingPtr stored(QxAlertSetting::fromXml(&element));
                                rule.reset();
                                if (stored && stored->systemName() == system)
                                    rule = stored->describe(false);
                            }
                            if (!rule)
                                return;
                            const char* name = qxXmlAttribute(attributes, "Name");
                            lines.push_back(wxString::FromUTF8(name ? name : "") + ": " + *rule);
                        });
    m_unresolved.record.replay(walk);
    return lines;
}

void QxAlertMgr::systemDeleted(const QxAtom& system)
{
    std::vector<std::pair<QxSecurityPtr, QxAlertSettingPtr>> pairs;
    for (const auto& [setting, securities] : m_settings) {
        if (setting->systemName() != system)
            continue;
        // Its place among the settings goes by the name, which stays.
        setting->forgetSystem();
        for (const auto& entry : securities)
            pairs.emplace_back(entry.first, setting);
    }
    for (const auto& [security, setting] : pairs)
        for (QxAlertSettingReactor* reactor :
             std::vector<QxAlertSettingReactor*>(m_settingReactors.begin(), m_settingReactors.end()))
            if (m_settingReactors.count(reactor))
                reactor->onAlertSettingChanged(security.get(), setting.get());
}

bool QxAlertMgr::removeOrphan(unsigned id)
{
    Unresolved& kept = m_unresolved;
    const size_t index = id - kept.firstId;
    if (id < kept.firstId || index >= kept.removed.size() || kept.removed[index])
        return false;
    kept.removed[index] = true;
    if (--kept.left == 0) {
        // Nothing of the record is written any more: it goes.
        kept.record.clear();
        kept.removed = std::vector<bool>();
    }
    changed();
    return true;
}

QxAlertMgr::Changes::Changes()
{
    if (QxAlertMgr* mgr = existing())
        ++mgr->m_changeDepth;
}

QxAlertMgr::Changes::~Changes()
{
    QxAlertMgr* mgr = existing();
    if (!mgr || mgr->m_changeDepth == 0)
        return;
    if (--mgr->m_changeDepth == 0 && mgr->m_changedInBatch) {
        mgr->m_changedInBatch = false;
        (void)mgr->write(); // a failure is told by write, and the next change writes again
    }
}

void QxAlertMgr::changed()
{
    if (m_loading)
        return;
    if (m_changeDepth > 0)
        m_changedInBatch = true;
    else
        (void)write(); // a failure is told by write, and the next change writes again
}

void QxAlertMgr::alertsFired()
{
    if (m_loading)
        return;
    if (m_changeDepth > 0) {
        m_changedInBatch = true;
        return;
    }
    // Evaluations come by themselves, as prices arrive: a failure already
    // told is not told again at each one until a write succeeds.
    const bool toldBefore = m_lastWriteFailed;
    m_lastWhy.clear();
    const QxOwnedWrite result = writeFile(&m_lastWhy);
    if (result == QxOwnedWrite::eWritten || !toldBefore)
        (void)tellWritten(result, false);
}

void QxAlertMgr::databaseChanged(QxDatabase* database)
{
    // The settings as the file holds them, by their securities' keys; every
    // pair of the old database goes as a removal would (the reactors drop
    // its rows, the counts follow), then the keys are resolved again.
    wxXmlDocument doc;
    buildDocument(doc);
    Unresolved before = std::move(m_unresolved);
    m_loading = true;
    std::vector<std::pair<QxSecurityPtr, QxAlertSettingPtr>> pairs;
    for (const auto& [setting, securities] : m_settings)
        for (const auto& [security, alerts] : securities)
            pairs.emplace_back(security, setting);
    for (const auto& [security, setting] : pairs)
        removeSetting(security.get(), setting.get());
    unwatchAll();
    m_securities.clear();
    m_securityIds.clear();
    m_deleted.clear();
    m_unresolved = Unresolved();
    m_unresolved.firstId = m_nextOrphanId;
    m_unresolved.noDatabase = database == nullptr;
    {
        // The settings evaluated until now, then those kept unresolved, as
        // the file's events would come.
        FileReader reader(*this, database);
        const char* none[] = {nullptr};
        reader.startElement(kRootName, none);
        for (const wxXmlNode* child = doc.GetRoot()->GetChildren(); child; child = child->GetNext())
            qxXmlEventsOf(*child, reader);
        UnresolvedWalk walk(before, &reader);
        before.record.replay(walk);
        reader.endElement();
    }
    m_nextOrphanId += static_cast<unsigned>(m_unresolved.removed.size());
    m_loading = false;
}

void QxAlertMgr::buildDocument(wxXmlDocument& doc) const
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRootName);
    doc.SetRoot(root);
    QxXmlAppender settings(root);
    for (const auto& [setting, securities] : m_settings) {
        if (securities.empty())
            continue;
        wxXmlNode* element = settings.addChild(setting->toXml(nullptr));
        if (!element)
            continue;
        QxXmlAppender securityNodes(element);
        for (const auto& [security, alerts] : securities) {
            if (alerts.empty())
                continue;
            auto* node = securityNodes.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Security"));
            node->AddAttribute("Name", wxString::FromUTF8(makeSecurityKey(security.get())));
            const int64_t marker = alerts.rbegin()->first;
            node->AddAttribute("LastEvaluationTime", wxString::Format("%lld", static_cast<long long>(marker)));
            QxXmlAppender alertNodes(node);
            for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
                if (it->first > m_evaluationStart)
                    alertNodes.addChild(it->second.toXml(nullptr));
            // Deleted alerts of bars the next evaluation looks at again.
            const auto deleted = m_deleted.find(&alerts);
            if (deleted != m_deleted.end())
                for (int64_t ts : deleted->second)
                    if (ts >= startOfDay(marker))
                        alertNodes.addChild(QxAlert{ts, QxAlert::eDeleted}.toXml(nullptr));
        }
    }
    // Those kept unresolved and the elements kept as read follow, written
    // from their records.
}

QxOwnedWrite QxAlertMgr::writeFile(wxString* why)
{
    // What is kept as it was read is written from where it is held, not
    // copied into the document first.
    wxXmlDocument doc;
    buildDocument(doc);
    QxXmlText text;
    text.text.reserve(m_file.content.size() + m_file.content.size() / 2 + 4096);
    QxXmlWriter writer(text.text, kAlertFileLimits, 2);
    writer.start(kRootName);
    for (const wxXmlNode* child = doc.GetRoot()->GetChildren(); child; child = child->GetNext())
        qxWriteXmlNode(writer, *child);
    ToWriter toWriter(writer);
    UnresolvedWalk unresolved(m_unresolved, &toWriter);
    m_unresolved.record.replay(unresolved);
    m_kept.write(writer);
    writer.end();
    text.taken = writer.finish(&text.why);
    const QxOwnedWrite result = qxWriteOwnedFile(filePath(), std::move(text), kAlertFileLimits, m_file, why);
    m_lastWriteFailed = result != QxOwnedWrite::eWritten;
    return result;
}

bool QxAlertMgr::write()
{
    m_lastWhy.clear();
    return tellWritten(writeFile(&m_lastWhy), false);
}

bool QxAlertMgr::tellWritten(QxOwnedWrite result, bool last)
{
    const wxString path = filePath();
    const wxString& why = m_lastWhy;
    switch (result) {
    case QxOwnedWrite::eWritten:
        return m_writeNotice.report(true, path, why);
    case QxOwnedWrite::eFailed:
        return last ? m_writeNotice.reportLast(false, path, why) : m_writeNotice.report(false, path, why);
    case QxOwnedWrite::eChangedElsewhere:
        // Every change that is not saved is told, unless the user chose to
        // end without them.
        if (!m_lossAccepted)
            qxNotifyUser(wxString::Format(
                _("\"%s\" was changed by another program (another Trendoria, perhaps) since this one read "
                  "it. The alert changes made here are not saved over it, so that nothing of the other "
                  "program's is lost. They stay here while Trendoria runs; when it ends you may save them with "
                  "the other program's file kept beside them."),
                path));
        return false;
    case QxOwnedWrite::eRefused:
        break; // the user was told when the file could not be read
    }
    return false;
}

bool QxAlertMgr::holdsNothingToWrite() const
{
    return m_settings.empty() && m_unresolved.left == 0 && m_kept.empty() && !m_file.present;
}

bool QxAlertMgr::writeBeforeExit(wxString* why, bool* changedElsewhere)
{
    m_lastWhy.clear();
    const QxOwnedWrite result = writeFile(&m_lastWhy);
    if (changedElsewhere)
        *changedElsewhere = false;
    // No settings to lose: nothing to ask about (a read-only data folder
    // that never held an alert file, say).
    if (result == QxOwnedWrite::eFailed && holdsNothingToWrite())
        return true;
    if (changedElsewhere)
        *changedElsewhere = result == QxOwnedWrite::eChangedElsewhere;
    if (result == QxOwnedWrite::eFailed || result == QxOwnedWrite::eChangedElsewhere) {
        if (why)
            *why = m_lastWhy;
        return false;
    }
    // Written, or nothing that staying would help with (told as ever).
    (void)tellWritten(result, false);
    return true;
}

bool QxAlertMgr::writeKeepingOtherFile(wxString* keptAs)
{
    const wxString aside = qxSetAsideChangedFile(filePath());
    if (!aside.empty()) {
        m_file.present = false; // nothing there now: the write makes the file anew
        m_file.content.clear();
    }
    if (keptAs)
        *keptAs = aside;
    return write();
}

bool QxAlertMgr::save()
{
    m_lastWhy.clear();
    const QxOwnedWrite result = writeFile(&m_lastWhy);
    // Nothing to keep, so nothing lost: not told as a loss.
    const bool written = result == QxOwnedWrite::eFailed && holdsNothingToWrite() ? true : tellWritten(result, true);
    unwatchAll();
    m_settings.clear();
    m_securities.clear();
    m_securityIds.clear();
    m_deleted.clear();
    return written;
}

// ---- settings and alerts

QxAlertList* QxAlertMgr::findList(QxSecurity* security, QxAlertSetting* setting)
{
    auto s = m_settings.find(setting);
    if (s == m_settings.end())
        return nullptr;
    auto p = s->second.find(security);
    return p == s->second.end() ? nullptr : &p->second;
}

const QxAlertList* QxAlertMgr::alertsOf(QxSecurity* security, QxAlertSetting* setting) const
{
    return const_cast<QxAlertMgr*>(this)->findList(security, setting);
}

QxAlertSetting* QxAlertMgr::heldSetting(const QxAlertSetting* setting) const
{
    if (!setting)
        return nullptr;
    const auto held = m_settings.find(setting);
    return held == m_settings.end() ? nullptr : held->first.get();
}

bool QxAlertMgr::addSetting(QxSecurity* security, QxAlertSetting* setting, int64_t lastEvaluation,
                            const QxAlertList** list)
{
    if (!security || !setting)
        return false;
    QxSecurityPtr securityRef(security);
    QxAlertSettingPtr given(setting);
    // Equal settings of several securities are one object, so that every
    // window finds each security's rows under the same setting.
    if (QxAlertSetting* held = heldSetting(setting))
        setting = held;
    QxAlertSettingPtr settingRef(setting);
    auto known = m_securities.find(security);
    if (known != m_securities.end() && known->second.count(setting))
        return false;
    // Evaluated on the stored bars until (or unless) new ones arrive.
    if (setting->isEvaluated())
        (void)security->updateFromProvider(true);
    watchPrices(security);
    const auto entry = m_securities.try_emplace(securityRef);
    if (entry.second)
        ++m_securityIds[security->id()];
    entry.first->second.insert(settingRef);
    QxAlertList& alerts = m_settings[settingRef][securityRef];
    alerts.emplace(lastEvaluation, QxAlert{lastEvaluation, QxAlert::eMarker});
    for (QxAlertSettingReactor* reactor : std::vector<QxAlertSettingReactor*>(m_settingReactors.begin(), m_settingReactors.end()))
        if (m_settingReactors.count(reactor))
            reactor->onAlertSettingAdded(security, setting);
    if (list)
        *list = findList(security, setting);
    scheduleEvaluation(security, setting);
    changed();
    return true;
}

void QxAlertMgr::removeSetting(QxSecurity* security, QxAlertSetting* setting)
{
    if (!security || !setting)
        return;
    QxSecurityPtr securityRef(security);
    QxAlertSettingPtr given(setting);
    if (QxAlertSetting* held = heldSetting(setting))
        setting = held;
    QxAlertSettingPtr settingRef(setting);
    bool removed = false;
    auto s = m_settings.find(setting);
    if (s != m_settings.end()) {
        auto p = s->second.find(security);
        if (p != s->second.end()) {
            QxAlertList& alerts = p->second;
            m_deleted.erase(&alerts);
            while (alerts.size() > 1) {
                const QxAlert alert = alerts.begin()->second;
                alerts.erase(alerts.begin());
                notifyAlertRemoved(alert, security, setting);
            }
            alerts.clear();
            for (QxAlertSettingReactor* reactor :
                 std::vector<QxAlertSettingReactor*>(m_settingReactors.begin(), m_settingReactors.end()))
                if (m_settingReactors.count(reactor))
                    reactor->onAlertSettingRemoved(security, setting);
            // A reactor may have changed the index: look the pair up again.
            s = m_settings.find(setting);
            if (s != m_settings.end()) {
                s->second.erase(security);
                if (s->second.empty())
                    m_settings.erase(s);
            }
            removed = true;
        }
    }
    auto known = m_securities.find(security);
    if (known != m_securities.end() && known->second.erase(setting) && known->second.empty()) {
        m_securities.erase(known);
        unwatchPrices(security);
    }
    if (removed)
        changed();
}

void QxAlertMgr::setAlertStatus(QxAlert& record, unsigned newStatus, QxSecurity* security, QxAlertSetting* setting)
{
    if (record.status == newStatus || record.status >= QxAlert::eMarker || newStatus >= QxAlert::eMarker)
        return;
    QxAlertList* alerts = findList(security, setting);
    if (!alerts)
        return;
    setting = heldSetting(setting);
    auto it = alerts->find(record.timestamp);
    if (it == alerts->end() || std::next(it) == alerts->end()) // absent, or the marker
        return;
    const unsigned oldStatus = it->second.status;
    count(oldStatus, -1);
    it->second.status = newStatus;
    record.status = newStatus;
    count(newStatus, +1);
    const QxAlert alert = it->second;
    for (QxAlertReactor* reactor : std::vector<QxAlertReactor*>(m_alertReactors.begin(), m_alertReactors.end()))
        if (m_alertReactors.count(reactor))
            reactor->onAlertStatusChanged(alert, oldStatus, security, setting);
    changed();
}

bool QxAlertMgr::removeAlert(int64_t timestamp, QxSecurity* security, QxAlertSetting* setting)
{
    QxAlertList* alerts = findList(security, setting);
    if (!alerts)
        return false;
    setting = heldSetting(setting);
    auto it = alerts->find(timestamp);
    if (it == alerts->end() || std::next(it) == alerts->end())
        return false;
    const QxAlert alert = it->second;
    alerts->erase(it);
    // Its bar may be looked at again (the marker's day is): it stays gone.
    m_deleted[alerts].insert(timestamp);
    notifyAlertRemoved(alert, security, setting);
    changed();
    return true;
}

void QxAlertMgr::count(unsigned status, int delta)
{
    if (status == QxAlert::eNew)
        m_newCount += delta;
    else if (status == QxAlert::eRead)
        m_readCount += delta;
    else
        m_unreadCount += delta;
}

void QxAlertMgr::notifyAlertAdded(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting)
{
    count(alert.status, +1);
    for (QxAlertReactor* reactor : std::vector<QxAlertReactor*>(m_alertReactors.begin(), m_alertReactors.end()))
        if (m_alertReactors.count(reactor))
            reactor->onAlertAdded(alert, security, setting);
}

void QxAlertMgr::notifyAlertRemoved(const QxAlert& alert, QxSecurity* security, QxAlertSetting* setting)
{
    count(alert.status, -1);
    for (QxAlertReactor* reactor : std::vector<QxAlertReactor*>(m_alertReactors.begin(), m_alertReactors.end()))
        if (m_alertReactors.count(reactor))
            reactor->onAlertRemoved(alert, security, setting);
}

// ---- watching prices

void QxAlertMgr::watchPrices(QxSecurity* security)
{
    const unsigned id = security->id();
    if (m_watched.count(id))
        return;
    // The hub refuses while it is delivering; the next added setting retries.
    if (QxDataChangeReactorMgr::instance()->addPriceHistoryChangeReactor(id, this))
        m_watched.insert(id);
}

void QxAlertMgr::unwatchPrices(QxSecurity* security)
{
    const unsigned id = security->id();
    const auto carried = m_securityIds.find(id);
    if (carried != m_securityIds.end() && --carried->second > 0)
        return; // another security of that id still carries settings
    if (carried != m_securityIds.end())
        m_securityIds.erase(carried);
    if (!m_watched.erase(id))
        return;
    if (QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::existing())
        hub->remPriceHistoryChangeReactor(id, this);
}

void QxAlertMgr::unwatchAll()
{
    // At exit the hub may be gone already; it is never created again here.
    if (QxDataChangeReactorMgr* hub = QxDataChangeReactorMgr::existing())
        for (unsigned id : m_watched)
            hub->remPriceHistoryChangeReactor(id, this);
    m_watched.clear();
}

void QxAlertMgr::eodPriceHistoryChanged(unsigned securityId)
{
    QxDatabase* database = qxCurrentDatabase();
    if (QxSecurity* security = database ? database->getSecurity(securityId) : nullptr) {
        QxSecurityPtr held(security);
        scheduleEvaluation(security, nullptr);
    }
}

// ---- evaluation

void QxAlertMgr::scheduleEvaluation(QxSecurity* security, QxAlertSetting* setting)
{
    if (!security)
        return;
    if (!setting) {
        auto known = m_securities.find(security);
        if (known == m_securities.end())
            return;
        for (const QxAlertSettingPtr& each : std::vector<QxAlertSettingPtr>(known->second.begin(), known->second.end()))
            scheduleEvaluation(security, each.get());
        return;
    }
    if (!setting->isEvaluated())
        return;
    ++m_pending;
    auto* task = new QxAlertEvalTask{QxSecurityPtr(security),
                                     QxObjectSmartPtr<QxCalculator>(new QxCalculator(security, Qx::eDaily)),
                                     QxAlertSettingPtr(setting)};
    QxIdleTaskQueue::instance()->post(this, kEvaluationSpacingMs * static_cast<unsigned>(m_pending),
                                      reinterpret_cast<long>(task));
}

void QxAlertMgr::onIdle(unsigned, long arg)
{
    std::unique_ptr<QxAlertEvalTask> task(reinterpret_cast<QxAlertEvalTask*>(arg));
    if (!task)
        return;
    evaluate(task->security.get(), task->setting.get(), task->calculator.get());
    --m_pending;
}

void QxAlertMgr::destroyCallData(long arg) { delete reinterpret_cast<QxAlertEvalTask*>(arg); }

void QxAlertMgr::evaluate(QxSecurity* security, QxAlertSetting* setting, QxCalculator* calculator)
{
    QxAlertList* alerts = findList(security, setting);
    if (!alerts || alerts->empty() || !calculator)
        return;
    setting = heldSetting(setting);
    if (!setting->isEvaluated())
        return; // its system went after the task was posted: the marker stays
    const int64_t markerTime = alerts->rbegin()->first;
    const int64_t start = std::max(startOfDay(markerTime), m_evaluationStart);
    // What is stored: new bars the provider still brings reach the hub when
    // they arrive, which schedules this again. Nothing here waits for them.
    QxPriceHistory* history = calculator->storedPrices(Qx::eDaily);
    alerts = findList(security, setting);
    if (!history || history->numBars() == 0 || !alerts || alerts->empty())
        return;
    const int64_t* times = history->timestamp();
    const unsigned n = history->numBars();
    unsigned i = static_cast<unsigned>(std::lower_bound(times, times + n, start) - times);
    if (i >= n)
        return; // nothing new: the marker keeps its time
    if (alerts->size() > 1 && std::prev(alerts->end(), 2)->first == times[i])
        ++i; // the latest alert already stands for that bar
    alerts->erase(std::prev(alerts->end()));
    const auto deletedEntry = m_deleted.find(alerts);
    std::set<int64_t> deleted;
    if (deletedEntry != m_deleted.end()) {
        // Only bars from the next evaluation's day on are looked at again.
        deleted.swap(deletedEntry->second);
        m_deleted.erase(deletedEntry);
    }
    const int64_t nextStart = startOfDay(timestampNow());
    for (int64_t ts : deleted)
        if (ts >= nextStart)
            m_deleted[alerts].insert(ts);
    bool fired = false;
    for (; i < n; ++i) {
        if (deleted.count(times[i]) || !setting->isTriggered(calculator, i))
            continue;
        const QxAlert alert{times[i], QxAlert::eNew};
        if (alerts->emplace(alert.timestamp, alert).second) {
            fired = true;
            notifyAlertAdded(alert, security, setting);
        }
    }
    // While bars are still coming the marker stays just after the last one
    // evaluated, so that the bars that arrive later, older than now, are
    // evaluated too.
    QxDataProvider* provider = QxDataProviderRepository::instance()->providerOf(security);
    const int64_t marker = provider && provider->isUpdating(security) ? times[n - 1] + 1 : timestampNow();
    alerts->emplace(marker, QxAlert{marker, QxAlert::eMarker});
    // The user may have seen them: they are in the file before anything
    // else can happen. A marker that moved alone is written with the next
    // change; until then the next start looks at those bars again.
    if (fired)
        alertsFired();
}
