#include "core/trading/QxAlertFile.h"

#include "core/QxLongWork.h"
#include "core/QxTime.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlWriter.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <utility>

namespace {

const char* const kRootName = "AlertSettings";
// Alerts on or before 1 January 1900 are not alerts of ours.
constexpr int64_t kEarliestAlert = 19000101000000000LL;

int64_t startOfDay(int64_t ts)
{
    const QxSplitTime t = splitTimestamp(ts);
    return makeTimestamp(t.day, t.month, t.year);
}

// Says how far a read of the file is: it is parsed twice, once to check it
// and once to take it.
class ReadProgress {
public:
    explicit ReadProgress(QxLongWork* work) : m_work(work) {}
    void checked(size_t done, size_t size) const
    {
        if (m_work)
            m_work->progress(done, 2 * size);
    }
    void taken(size_t done, size_t size) const
    {
        if (m_work)
            m_work->progress(size + done, 2 * size);
    }

private:
    QxLongWork* m_work;
};

// Checks a text against its reader's limits, holding nothing of it.
class Check : public QxXmlEventHandler {
public:
    explicit Check(const ReadProgress& progress) : m_progress(progress) {}
    void startElement(const char*, const char**) override {}
    void endElement() override {}
    void progress(size_t done, size_t size) override { m_progress.checked(done, size); }

private:
    const ReadProgress& m_progress;
};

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

// The security's key as the file names it: a key that is no UTF-8 is
// written empty, as the toolkit's strings made it.
std::string keyText(const QxSecurity* security)
{
    std::string key = makeSecurityKey(security);
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        key = wxString::FromUTF8(key).utf8_string();
    return key;
}

} // namespace

// Reads the settings of a file's events straight into the sink: a setting
// is made of its element's attributes, each of its securities is looked up
// as it starts and its alerts are taken as they come. The securities not
// found are recorded under their setting as they came (the setting's own
// texts left out), and an element that is no setting is recorded among
// those kept. Nothing of the file is held as a tree.
class QxAlertFile::Reader : public QxXmlEventHandler {
public:
    Reader(QxAlertFile& file, QxDatabase* database, QxAlertFileSink& sink, const ReadProgress& progress)
        : m_file(file), m_sink(sink), m_resolver(database), m_progress(progress)
    {
    }

    void startElement(const char* name, const char** attributes) override
    {
        const int depth = m_depth++;
        if (depth == 0)
            return;
        if (m_inKept) {
            m_file.m_kept.startElement(name, attributes);
        } else if (depth == 1) {
            startSetting(name, attributes);
        } else if (depth == 2) {
            startSecurity(name, attributes);
        } else if (m_recording) {
            m_file.m_unresolved.record.startElement(name, attributes);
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
            m_file.m_kept.endElement();
            m_inKept = depth > 1;
        } else if (depth == 1) {
            if (m_headRecorded)
                m_file.m_unresolved.record.endElement();
            m_headRecorded = false;
            m_setting.reset();
        } else if (m_recording) {
            m_file.m_unresolved.record.endElement();
            m_recording = depth > 2;
        } else if (depth == 2) {
            m_security.reset();
            m_alerts = nullptr;
        }
    }
    void text(std::string_view content) override
    {
        if (m_inKept)
            m_file.m_kept.text(content);
        else if (m_recording)
            m_file.m_unresolved.record.text(content);
    }
    void cdata(std::string_view content) override
    {
        if (m_inKept)
            m_file.m_kept.cdata(content);
        else if (m_recording)
            m_file.m_unresolved.record.cdata(content);
    }
    void comment(const char* content) override
    {
        if (m_inKept)
            m_file.m_kept.comment(content);
        else if (m_recording)
            m_file.m_unresolved.record.comment(content);
    }
    void instruction(const char* target, const char* content) override
    {
        if (m_inKept)
            m_file.m_kept.instruction(target, content);
        else if (m_recording)
            m_file.m_unresolved.record.instruction(target, content);
    }
    void progress(size_t done, size_t size) override { m_progress.taken(done, size); }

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
            m_file.m_kept.startElement(name, attributes);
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
            Unresolved& kept = m_file.m_unresolved;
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
        m_held = nullptr;
        m_alerts = m_sink.takeSetting(security, m_setting.get(), lastEvaluation, m_held);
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
            m_sink.takeDeleted(*m_alerts, alert.timestamp);
            return;
        }
        if (alert.status >= QxAlert::eMarker)
            return;
        m_sink.takeAlert(*m_alerts, alert, m_security.get(), m_held);
    }

    QxAlertFile& m_file;
    QxAlertFileSink& m_sink;
    QxSecurityResolver m_resolver;
    const ReadProgress& m_progress;
    int m_depth = 0;
    bool m_inKept = false;         // in an element that is no setting
    QxAlertSettingPtr m_setting;   // the setting being read
    HeldStart m_head;              // its element's start
    bool m_headRecorded = false;   // a security of it did not resolve
    bool m_recording = false;      // in such a security
    QxSecurityPtr m_security;      // a security found, while in its element
    QxAlertSetting* m_held = nullptr;
    QxAlertList* m_alerts = nullptr; // its list, when the pair was taken
};

// Walks the record of the settings kept unresolved: hands each, with the
// securities not removed, to out (when given) as their events, a setting
// left without any left out; and tells onSecurity of each such security,
// with the number of its setting (from 0) and the setting's element
// without children.
class QxAlertFile::UnresolvedWalk : public QxXmlEventHandler {
public:
    UnresolvedWalk(const Unresolved& kept, QxXmlEventHandler* out, OnUnresolved onSecurity = {})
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
    OnUnresolved m_onSecurity;
    int m_depth = 0;
    size_t m_setting = 0; // settings started
    size_t m_index = 0;   // securities started
    HeldStart m_head;
    std::unique_ptr<wxXmlNode> m_headElement;
    bool m_headSent = false;
    bool m_skipping = false; // in a security removed
};

wxString QxAlertFile::defaultPath()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "alert_repo", "xml").GetFullPath();
}

const QxXmlLimits& QxAlertFile::limits()
{
    // Anything deeper or larger was not written by the program.
    static const QxXmlLimits kLimits = {64u << 20, 32};
    return kLimits;
}

QxAlertFile::QxAlertFile(const wxString& path) : m_path(path) {}

QxAlertFile::~QxAlertFile() = default;

void QxAlertFile::load(QxDatabase* database, QxAlertFileSink& sink)
{
    QxLongWork work(_("Reading the alert settings ..."));
    const ReadProgress progress(&work);
    wxString why;
    // The bytes read are the bytes parsed: should another program write
    // after the read, the next write here finds the file changed and
    // leaves it alone. A first pass only checks the file, so that nothing
    // of a damaged one is taken.
    Check check(progress);
    m_kept.clear();
    switch (qxLoadXmlEvents(m_path, limits(), check, wxString(), &why, &m_state.content)) {
    case QxXmlRead::eRead:
        m_state.present = true;
        break;
    case QxXmlRead::eMissing:
        m_state.present = false;
        return;
    case QxXmlRead::eDamaged:
        // Kept aside so that the next write does not replace it; when it
        // cannot be moved, nothing is written over it.
        m_state.keptAside = qxKeepDamagedFileAside(m_path, why);
        m_state.writable = !m_state.keptAside.empty();
        m_state.present = false;
        m_state.content.clear();
        return;
    }
    startReading(database);
    Reader reader(*this, database, sink, progress);
    const std::string& text = m_state.content;
    (void)qxReadXmlEvents(text.data(), text.size(), limits(), reader, wxString(), nullptr);
    endReading();
}

void QxAlertFile::startReading(QxDatabase* database)
{
    m_unresolved = Unresolved();
    m_unresolved.firstId = m_nextOrphanId;
    m_unresolved.noDatabase = database == nullptr;
}

void QxAlertFile::endReading() { m_nextOrphanId += static_cast<unsigned>(m_unresolved.removed.size()); }

void QxAlertFile::readAgain(const QxXmlRecord& held, QxDatabase* database, QxAlertFileSink& sink)
{
    const Unresolved before = std::move(m_unresolved);
    startReading(database);
    {
        // The settings given, then those kept unresolved, as the file's
        // events would come.
        const ReadProgress progress(nullptr);
        Reader reader(*this, database, sink, progress);
        const char* none[] = {nullptr};
        reader.startElement(kRootName, none);
        held.replay(reader);
        UnresolvedWalk walk(before, &reader);
        before.record.replay(walk);
        reader.endElement();
    }
    endReading();
}

bool QxAlertFile::writeSettings(QxXmlEventHandler& out, const QxAlertSettingsIndex& settings,
                                const QxDeletedAlerts& deleted, int64_t evaluationStart)
{
    bool whole = true;
    std::vector<std::string> texts;
    std::vector<const char*> attributes;
    char marker[24];
    for (const auto& [setting, securities] : settings) {
        if (securities.empty())
            continue;
        texts.clear();
        bool utf8 = true;
        if (!setting->xmlAttributes(texts, &utf8))
            continue; // a setting of type 0 has no element
        whole = whole && utf8;
        attributes.clear();
        for (const std::string& text : texts)
            attributes.push_back(text.c_str());
        attributes.push_back(nullptr);
        out.startElement("AlertSetting", attributes.data());
        for (const auto& [security, alerts] : securities) {
            if (alerts.empty())
                continue;
            const std::string key = keyText(security.get());
            const int64_t last = alerts.rbegin()->first;
            *std::to_chars(marker, marker + sizeof marker - 1, last).ptr = '\0';
            const char* securityAttributes[] = {"Name", key.c_str(), "LastEvaluationTime", marker, nullptr};
            out.startElement("Security", securityAttributes);
            auto alert = [&out](const QxAlert& record) {
                const QxAlert::XmlTexts values = record.xmlTexts();
                const char* alertAttributes[] = {"TimeStamp", values.timestamp, "Status", values.status, nullptr};
                out.startElement("Alert", alertAttributes);
                out.endElement();
            };
            for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
                if (it->first > evaluationStart)
                    alert(it->second);
            // Deleted alerts of bars the next evaluation looks at again.
            const auto gone = deleted.find(&alerts);
            if (gone != deleted.end())
                for (int64_t ts : gone->second)
                    if (ts >= startOfDay(last))
                        alert(QxAlert{ts, QxAlert::eDeleted});
            out.endElement();
        }
        out.endElement();
    }
    return whole;
}

QxXmlText QxAlertFile::text(const QxAlertSettingsIndex& settings, const QxDeletedAlerts& deleted,
                            int64_t evaluationStart) const
{
    QxXmlText text;
    text.text.reserve(m_state.content.size() + m_state.content.size() / 2 + 4096);
    QxXmlWriter writer(text.text, limits(), 2);
    writer.start(kRootName);
    ToWriter toWriter(writer);
    if (!writeSettings(toWriter, settings, deleted, evaluationStart))
        writer.fail();
    // What is kept as it was read is written from where it is held.
    UnresolvedWalk unresolved(m_unresolved, &toWriter);
    m_unresolved.record.replay(unresolved);
    m_kept.write(writer);
    writer.end();
    text.taken = writer.finish(&text.why);
    return text;
}

QxOwnedWrite QxAlertFile::write(QxXmlText&& text, wxString* why)
{
    return qxWriteOwnedFile(m_path, std::move(text), m_state, why);
}

wxString QxAlertFile::setChangedFileAside()
{
    const wxString aside = qxSetAsideChangedFile(m_path);
    if (!aside.empty()) {
        m_state.present = false; // nothing there now: the write makes the file anew
        m_state.content.clear();
    }
    return aside;
}

void QxAlertFile::walkUnresolved(const OnUnresolved& onSecurity) const
{
    UnresolvedWalk walk(m_unresolved, nullptr, onSecurity);
    m_unresolved.record.replay(walk);
}

bool QxAlertFile::removeUnresolved(unsigned id)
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
    return true;
}

bool QxAlertFile::holdsNothingElse() const
{
    return m_unresolved.left == 0 && m_kept.empty() && !m_state.present;
}
