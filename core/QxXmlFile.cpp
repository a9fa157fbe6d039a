#include "core/QxXmlFile.h"

#include "core/QxInterruptedWrites.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlEvents.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlWriter.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a reader gives for a file it does not accept: an empty document and why.
QxXmlRead refused(wxXmlDocument& doc, wxString* why, const wxString& reason)
{
    if (why)
        *why = reason;
    doc = wxXmlDocument();
    return QxXmlRead::eDamaged;
}

// What in holds, in blocks, stopping once more than limit bytes were read
// (a byte at a time took longer than the parse); false on a read error.
bool readBlocks(std::istream& in, size_t limit, std::string& bytes)
{
    bytes.clear();
    char block[1 << 16];
    while (bytes.size() <= limit && in.read(block, sizeof block))
        bytes.append(block, sizeof block);
    if (bytes.size() <= limit)
        bytes.append(block, static_cast<size_t>(in.gcount()));
    return !in.bad();
}

wxString tooLarge(unsigned long long size, unsigned long long maxBytes)
{
    return wxString::Format(_("It is larger (%llu bytes) than such a file can be (%llu bytes)."), size, maxBytes);
}

} // namespace

namespace {

// Six letters or digits for the name of a temporary file.
std::string randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string suffix(6, 'A');
    for (char& c : suffix)
        c = letters[pick(engine)];
    return suffix;
}

// Bytes a write may still put on the "disk" while a test stands in for a
// full one; negative for no limit.
long long g_writeSpace = -1;

// Passes writes on until the space set for tests is used up, then fails
// as a full disk does.
class SpaceLimitedStream : public wxFilterOutputStream {
public:
    explicit SpaceLimitedStream(wxOutputStream& out) : wxFilterOutputStream(out) {}
    // Seekable as the file is, so an archive is laid out as it would be
    // written to the file directly.
    bool IsSeekable() const override { return GetFilterOutputStream()->IsSeekable(); }

protected:
    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override
    {
        return GetFilterOutputStream()->SeekO(pos, mode);
    }
    wxFileOffset OnSysTell() const override { return GetFilterOutputStream()->TellO(); }
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        size_t allowed = size;
        if (g_writeSpace >= 0) {
            allowed = static_cast<size_t>(std::min<long long>(g_writeSpace, static_cast<long long>(size)));
            g_writeSpace -= static_cast<long long>(allowed);
        }
        const size_t written = allowed ? GetFilterOutputStream()->Write(buffer, allowed).LastWrite() : 0;
        if (written < size) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            if (allowed < size)
                errno = ENOSPC;
        }
        return written;
    }
};

} // namespace

void qxSetWriteSpaceForTests(long long bytes)
{
    g_writeSpace = bytes;
}

namespace {
// The error a test makes every write fail with, as a folder that may not be
// written does; 0 for none.
int g_writeRefusal = 0;
}

void qxRefuseWritesForTests(int error)
{
    g_writeRefusal = error;
}

namespace {
thread_local int g_lastWriteError = 0;
}

int qxLastWriteError() { return g_lastWriteError; }

bool qxWriteFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write, wxString* why)
{
    wxLogNull quiet; // failures are reported by the result
    g_lastWriteError = 0;
    // The step that failed, with the system's word for it.
    auto failed = [why](const wxString& step, int error) {
        g_lastWriteError = error ? error : EIO;
        if (why)
            *why = error ? wxString::Format("%s (%s)", step, wxString::FromUTF8(std::strerror(error))) : step;
        return false;
    };
    const wxFileName target(wxFileName(path).GetAbsolutePath());
    if (target.DirExists(path)) {
        g_lastWriteError = EISDIR;
        if (why)
            *why = _("there is a folder of that name");
        return false; // a folder is never replaced
    }
    // What an earlier run left when it was stopped in the middle of a write.
    qxRemoveLeftoverTemporaryFiles(path);
    const wxString cannotMake = wxString::Format(_("no file can be made in the folder \"%s\""), target.GetPath());
    if (g_writeRefusal)
        return failed(cannotMake, g_writeRefusal);
    // ".<name>.XXXXXX" beside the target, hidden. Its name is noted before
    // it is made, so that only a file this write made is ever removed as
    // its leftover.
    QxWriteNote note(target.GetFullPath());
    int fd = -1;
    wxString temp;
    errno = 0;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = wxFileName(target.GetPath(), "." + target.GetFullName() + "." + randomSuffix()).GetFullPath();
        (void)note.name(temp); // unnoted, a write that is stopped leaves its file
        fd = ::open(temp.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failed(cannotMake, errno);
    wxFile tempFile(fd);
    bool written;
    bool closed;
    int error = 0;
    {
        wxFileOutputStream file(tempFile);
        SpaceLimitedStream out(file);
        errno = 0;
        written = file.IsOk() && write(out) && out.IsOk();
        error = written ? 0 : errno;
        errno = 0;
        closed = out.Close() && file.Close();
    }
    closed = closed && tempFile.Flush();
    closed = tempFile.Close() && closed;
    if (!written || !closed) {
        if (!error)
            error = errno;
        wxRemoveFile(temp);
        return failed(written ? _("the file could not be completed on the disk") : _("writing the file failed"),
                      error);
    }
    // The temporary file is private; the result gets the old file's
    // permissions, or those of an ordinary new file.
    struct stat old;
    const mode_t mode = ::stat(path.fn_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // rename() replaces the target in one step.
    errno = 0;
    if (::chmod(temp.fn_str(), mode) == 0 && std::rename(temp.fn_str(), path.fn_str()) == 0)
        return true;
    error = errno;
    wxRemoveFile(temp);
    return failed(_("the new file could not take the place of the one there, which is kept"), error);
}

namespace {

// Keeps what is written in a string that grows by doubling. A
// wxMemoryOutputStream grows its buffer by what each write needs, so the
// many small writes of a document copied it over and over.
class StringOutputStream : public wxOutputStream {
public:
    explicit StringOutputStream(std::string& text) : m_text(text) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        m_text.append(static_cast<const char*>(buffer), size);
        return size;
    }

private:
    std::string& m_text;
};

// Whether doc could be saved (it has a root) into text.
bool saveText(const wxXmlDocument& doc, int indent, std::string& text)
{
    text.clear();
    StringOutputStream out(text);
    return doc.Save(out, indent);
}

} // namespace

std::string qxXmlText(const wxXmlDocument& doc, int indent)
{
    std::string text;
    (void)saveText(doc, indent, text); // without a root there is no text
    return text;
}

bool qxSaveXmlFile(const wxXmlDocument& doc, const wxString& path, int indent, const QxXmlLimits& limits,
                   wxString* why)
{
    // Made in memory first, the text reaches the file in one write; whether
    // its reader takes it is decided as it is made.
    const QxXmlText text = qxXmlTextFor(doc, indent, limits);
    if (!text.taken) {
        if (why)
            *why = text.why;
        return false;
    }
    return qxSaveBytesFile(text.text, path, why);
}

bool qxSaveBytesFile(const std::string& bytes, const wxString& path, wxString* why)
{
    return qxWriteFileReplacing(
        path, [&bytes](wxOutputStream& out) { return out.WriteAll(bytes.data(), bytes.size()); }, why);
}

namespace {

// Goes over the text once with the parser and hands the nodes that
// wxXmlDocument::Load would build (elements, text without the runs of
// white space alone, CDATA sections, comments, processing instructions)
// to a handler as events. What the limits refuse stops the parse before
// anything of it is handed on, so a handler never sees an element deeper
// than allowed, and never more nodes than the limits allow for the bytes
// read so far (a tree of them costs some hundred bytes a node: a file of
// nothing but tiny elements cost eighty times its size). The text goes to
// the parser in blocks: given whole, the parser copies it whole first.
class EventReader {
public:
    // With no handler, the text is only checked against the limits: the
    // same nodes are counted, nothing is handed on.
    EventReader(const QxXmlLimits& limits, QxXmlEventHandler* handler) : m_limits(limits), m_handler(handler) {}

    QxXmlShape parse(const char* text, size_t size)
    {
        if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
            return QxXmlShape::eMalformed;
        size_t at = 0;
        return parseBlocks([&](bool& last) {
            // Blocks large enough that a token split between two is parsed
            // again only a few times, however long it is. Each ends before a
            // "<" where there is one: the parser hands on a text in pieces
            // where a block ends, and a piece of white space alone at the
            // start of a text is left out, as where a line ends.
            size_t n = std::min(kBlock, size - at);
            if (at + n < size) {
                const void* markup = memrchr(text + at + 1, '<', n - 1);
                // A text longer than a block goes whole, up to the markup after it.
                if (!markup)
                    markup = std::memchr(text + at + n, '<', size - at - n);
                n = markup ? static_cast<size_t>(static_cast<const char*>(markup) - (text + at)) : size - at;
            }
            const std::string_view block(text + at, n);
            at += n;
            last = at == size;
            m_progress = {at, size};
            return block;
        });
    }

    // The same for text that source hands over piece by piece, none of it
    // kept beyond the block being parsed. eTooLarge past limits.maxBytes;
    // eUnreadable when source fails.
    QxXmlShape parse(const QxXmlSource& source)
    {
        std::string pending;
        size_t consumed = 0; // bytes handed to the parser before pending
        bool ended = false;
        bool failed = false;
        const QxXmlShape shape = parseBlocks([&](bool& last) -> std::string_view {
            pending.erase(0, m_fed);
            consumed += m_fed;
            m_fed = 0;
            size_t searchFrom = 1;
            while (true) {
                if (!ended) {
                    const size_t before = pending.size();
                    pending.resize(before + kBlock);
                    const long got = source(pending.data() + before, kBlock);
                    pending.resize(before + static_cast<size_t>(std::max(got, 0L)));
                    if (got < 0)
                        failed = true;
                    ended = got <= 0;
                    if (consumed + pending.size() > m_limits.maxBytes) {
                        m_tooLarge = true;
                        ended = true;
                        pending.clear();
                    }
                }
                if (ended || failed) {
                    last = true;
                    m_fed = pending.size();
                    m_progress = {consumed + m_fed, consumed + m_fed};
                    return failed || m_tooLarge ? std::string_view() : std::string_view(pending);
                }
                // Up to the last markup, as parse(text, size) splits.
                const size_t markup = pending.size() > searchFrom ? pending.rfind('<') : std::string::npos;
                if (markup != std::string::npos && markup >= searchFrom) {
                    last = false;
                    m_fed = markup;
                    m_progress = {consumed + markup, 0};
                    return std::string_view(pending.data(), markup);
                }
                searchFrom = std::max<size_t>(1, pending.size());
            }
        });
        if (failed)
            return QxXmlShape::eUnreadable;
        if (m_tooLarge)
            return QxXmlShape::eTooLarge;
        return shape;
    }

    // Nodes counted, and the bytes read when the parse stopped counting.
    size_t nodes() const { return m_nodes; }
    size_t bytesRead() const { return m_bytesRead; }
    const std::string& rootName() const { return m_rootName; }

private:
    static constexpr size_t kBlock = size_t(1) << 20;

    // Feeds the parser the blocks next gives (it sets its argument on the
    // last one) until the text ends or the parse stops.
    template <class Next>
    QxXmlShape parseBlocks(Next next)
    {
        m_parser = XML_ParserCreate(nullptr);
        if (!m_parser)
            return QxXmlShape::eMalformed;
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, onStart, onEnd);
        XML_SetCharacterDataHandler(m_parser, onText);
        XML_SetCdataSectionHandler(m_parser, onCdataStart, onCdataEnd);
        XML_SetCommentHandler(m_parser, onComment);
        XML_SetProcessingInstructionHandler(m_parser, onInstruction);
        XML_SetStartDoctypeDeclHandler(m_parser, onDoctype);
        bool parsed = true;
        bool last = false;
        do {
            const std::string_view block = next(last);
            if (block.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
                parsed = false;
                break;
            }
            parsed = XML_Parse(m_parser, block.data(), static_cast<int>(block.size()), last ? XML_TRUE : XML_FALSE) ==
                     XML_STATUS_OK;
            if (m_handler && parsed && !stopped())
                m_handler->progress(m_progress.first, m_progress.second);
        } while (parsed && !last && !stopped());
        XML_ParserFree(m_parser);
        m_parser = nullptr;
        if (m_shape == QxXmlShape::eFits && !parsed)
            m_shape = QxXmlShape::eMalformed;
        return m_shape;
    }

    const QxXmlLimits& m_limits;
    QxXmlEventHandler* const m_handler;
    XML_Parser m_parser = nullptr;
    int m_depth = 0; // elements open
    size_t m_nodes = 0;     // elements, attributes, texts, comments and instructions so far
    size_t m_bytesRead = 0; // up to the end of the last node counted
    QxXmlShape m_shape = QxXmlShape::eFits;
    std::string m_rootName;
    size_t m_fed = 0; // bytes of the pending text of parse(source) handed to the parser
    std::pair<size_t, size_t> m_progress; // done and size once the block being parsed is through
    bool m_tooLarge = false;
    // Text read since the last node: it becomes one text (or CDATA) node.
    std::string m_text;
    bool m_textOpen = false;

    static EventReader& of(void* data) { return *static_cast<EventReader*>(data); }

    // The parser may still call a handler or two after it was stopped.
    bool stopped() const { return m_shape != QxXmlShape::eFits; }

    void stop(QxXmlShape why)
    {
        m_shape = why;
        XML_StopParser(m_parser, XML_FALSE);
    }

    // Counts n nodes more; false (the parse stopped) when they are more than
    // the bytes read up to the end of this event allow.
    bool count(size_t n)
    {
        m_nodes += n;
        m_bytesRead = static_cast<size_t>(XML_GetCurrentByteIndex(m_parser) + XML_GetCurrentByteCount(m_parser));
        if (m_nodes <= m_bytesRead / m_limits.bytesPerNode + QxXmlLimits::kNodeAllowance)
            return true;
        stop(QxXmlShape::eTooDense);
        return false;
    }

    // Ends the text read so far, as Load does at every other node; false
    // when it was one node too many.
    bool endText()
    {
        if (!m_textOpen)
            return true;
        m_textOpen = false;
        if (!count(1))
            return false;
        if (m_handler)
            m_handler->text(m_text);
        m_text.clear();
        return true;
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        EventReader& b = of(data);
        if (b.stopped())
            return;
        if (b.m_depth >= b.m_limits.maxDepth)
            return b.stop(QxXmlShape::eTooDeep);
        size_t n = 0;
        while (attributes[2 * n])
            ++n;
        if (n > b.m_limits.maxAttributes)
            return b.stop(QxXmlShape::eTooManyAttributes);
        if (!b.endText() || !b.count(1 + n))
            return;
        if (b.m_depth == 0)
            b.m_rootName = name;
        ++b.m_depth;
        if (b.m_handler)
            b.m_handler->startElement(name, attributes);
    }

    static void XMLCALL onEnd(void* data, const XML_Char*)
    {
        EventReader& b = of(data);
        if (b.stopped() || !b.endText())
            return;
        --b.m_depth;
        if (b.m_handler)
            b.m_handler->endElement();
    }

    // Load keeps text that starts with a piece of white space alone only
    // from the next piece on; the parser's pieces end at line ends.
    static void XMLCALL onText(void* data, const XML_Char* text, int length)
    {
        EventReader& b = of(data);
        if (b.stopped())
            return;
        if (!b.m_textOpen) {
            if (std::all_of(text, text + length,
                            [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }))
                return;
            b.m_textOpen = true;
        }
        if (b.m_handler)
            b.m_text.append(text, static_cast<size_t>(length));
    }

    static void XMLCALL onCdataStart(void* data)
    {
        EventReader& b = of(data);
        if (b.stopped() || !b.endText())
            return;
        b.m_textOpen = true; // even white space alone is kept
    }

    static void XMLCALL onCdataEnd(void* data)
    {
        EventReader& b = of(data);
        if (b.stopped())
            return;
        b.m_textOpen = false;
        if (!b.count(1))
            return;
        if (b.m_handler)
            b.m_handler->cdata(b.m_text);
        b.m_text.clear();
    }

    static void XMLCALL onComment(void* data, const XML_Char* text)
    {
        EventReader& b = of(data);
        if (b.stopped() || !b.endText() || !b.count(1))
            return;
        if (b.m_handler)
            b.m_handler->comment(text);
    }

    static void XMLCALL onInstruction(void* data, const XML_Char* target, const XML_Char* text)
    {
        EventReader& b = of(data);
        if (b.stopped() || !b.endText() || !b.count(1))
            return;
        if (b.m_handler)
            b.m_handler->instruction(target, text);
    }

    // No file of the program declares a document type; one that does could
    // define entities that expand into markup, so it is refused before its
    // internal subset is read.
    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of(data).stop(QxXmlShape::eDocumentType);
    }
};

// Builds the tree of a document from the events, as wxXmlDocument::Load
// would build it, but linking every node and attribute behind the last
// one: Load adds each attribute by walking the element's list, so one
// element of many attributes took time growing with their square.
class TreeBuilder : public QxXmlEventHandler {
public:
    TreeBuilder() : m_document(new wxXmlNode(wxXML_DOCUMENT_NODE, "")) { m_open.emplace_back(m_document.get()); }

    // The document node with everything read below it.
    wxXmlNode* take() { return m_document.release(); }

    void startElement(const char* name, const char** attributes) override
    {
        auto* element = m_open.back().addChild(new wxXmlNode(wxXML_ELEMENT_NODE, utf8(name)));
        m_open.emplace_back(element);
        for (const char** a = attributes; *a; a += 2)
            m_open.back().addAttribute(utf8(a[0]), utf8(a[1]));
    }
    void endElement() override { m_open.pop_back(); }
    void text(std::string_view content) override
    {
        m_open.back().addChild(new wxXmlNode(wxXML_TEXT_NODE, "text", utf8(content)));
    }
    void cdata(std::string_view content) override
    {
        m_open.back().addChild(new wxXmlNode(wxXML_CDATA_SECTION_NODE, "cdata", utf8(content)));
    }
    void comment(const char* content) override
    {
        m_open.back().addChild(new wxXmlNode(wxXML_COMMENT_NODE, "comment", utf8(content)));
    }
    void instruction(const char* target, const char* content) override
    {
        m_open.back().addChild(new wxXmlNode(wxXML_PI_NODE, utf8(target), utf8(content)));
    }

private:
    static wxString utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

    std::unique_ptr<wxXmlNode> m_document;
    // The element being read and those around it, the document node first.
    std::vector<QxXmlAppender> m_open;
};

} // namespace

wxString qxXmlRefusalReason(QxXmlShape shape, const QxXmlLimits& limits, size_t nodes, size_t bytesRead)
{
    switch (shape) {
    case QxXmlShape::eFits:
        break;
    case QxXmlShape::eTooDense:
        return wxString::Format(_("It holds more elements, attributes and texts for its size than any file of this "
                                  "program (%zu in its first %zu bytes)."),
                                nodes, bytesRead);
    case QxXmlShape::eTooDeep:
        return wxString::Format(_("Its elements are nested deeper than %d levels."), limits.maxDepth);
    case QxXmlShape::eTooManyAttributes:
        return wxString::Format(_("One of its elements has more than %zu attributes."), limits.maxAttributes);
    case QxXmlShape::eDocumentType:
        return _("It declares a document type, which no file of this program does.");
    case QxXmlShape::eMalformed:
        return _("It is not well-formed XML (damaged or cut short).");
    case QxXmlShape::eTooLarge:
        return wxString::Format(_("It is larger than such a file can be (%zu bytes)."), limits.maxBytes);
    case QxXmlShape::eUnreadable:
        return _("It could not be read to its end.");
    }
    return wxString();
}

namespace {

wxString refusalReason(QxXmlShape shape, const QxXmlLimits& limits, const EventReader& parse)
{
    return qxXmlRefusalReason(shape, limits, parse.nodes(), parse.bytesRead());
}

} // namespace

QxXmlRead qxParseXml(const char* text, size_t size, wxXmlDocument& doc, const QxXmlLimits& limits,
                     const wxString& rootName, wxString* why)
{
    auto damaged = [&](const wxString& reason) { return refused(doc, why, reason); };
    if (size > limits.maxBytes)
        return damaged(tooLarge(size, limits.maxBytes));
    TreeBuilder builder;
    EventReader reader(limits, &builder);
    const QxXmlShape shape = reader.parse(text, size);
    if (shape != QxXmlShape::eFits)
        return damaged(refusalReason(shape, limits, reader));
    doc = wxXmlDocument();
    doc.SetDocumentNode(builder.take()); // the parser accepts no document without a root
    if (!rootName.empty() && doc.GetRoot()->GetName() != rootName)
        return damaged(wxString::Format(_("Its root element is \"%s\", not \"%s\"."), doc.GetRoot()->GetName(),
                                        rootName));
    return QxXmlRead::eRead;
}

QxXmlRead qxReadXmlEvents(const char* text, size_t size, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                          const wxString& rootName, wxString* why)
{
    auto damaged = [why](const wxString& reason) {
        if (why)
            *why = reason;
        return QxXmlRead::eDamaged;
    };
    if (size > limits.maxBytes)
        return damaged(tooLarge(size, limits.maxBytes));
    EventReader reader(limits, &handler);
    const QxXmlShape shape = reader.parse(text, size);
    if (shape != QxXmlShape::eFits)
        return damaged(refusalReason(shape, limits, reader));
    const wxString root = wxString::FromUTF8(reader.rootName());
    if (!rootName.empty() && root != rootName)
        return damaged(wxString::Format(_("Its root element is \"%s\", not \"%s\"."), root, rootName));
    return QxXmlRead::eRead;
}

QxXmlRead qxReadXmlEventsFrom(const QxXmlSource& source, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                              const wxString& rootName, wxString* why, QxXmlShape* shapeOut)
{
    EventReader reader(limits, &handler);
    const QxXmlShape shape = reader.parse(source);
    if (shapeOut)
        *shapeOut = shape;
    if (shape != QxXmlShape::eFits) {
        if (why)
            *why = refusalReason(shape, limits, reader);
        return QxXmlRead::eDamaged;
    }
    const wxString root = wxString::FromUTF8(reader.rootName());
    if (!rootName.empty() && root != rootName) {
        if (why)
            *why = wxString::Format(_("Its root element is \"%s\", not \"%s\"."), root, rootName);
        return QxXmlRead::eDamaged;
    }
    return QxXmlRead::eRead;
}

namespace {

wxString fromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

} // namespace

void QxXmlInsideRoot::startElement(const char* name, const char** attributes)
{
    if (m_depth++ > 0)
        m_inside.startElement(name, attributes);
}

void QxXmlInsideRoot::endElement()
{
    if (m_depth > 0 && --m_depth > 0)
        m_inside.endElement();
}

void QxXmlInsideRoot::text(std::string_view content)
{
    if (m_depth > 1)
        m_inside.text(content);
}

void QxXmlInsideRoot::cdata(std::string_view content)
{
    if (m_depth > 1)
        m_inside.cdata(content);
}

void QxXmlInsideRoot::comment(const char* content)
{
    if (m_depth > 1)
        m_inside.comment(content);
}

void QxXmlInsideRoot::instruction(const char* target, const char* content)
{
    if (m_depth > 1)
        m_inside.instruction(target, content);
}

QxXmlElementBuilder::QxXmlElementBuilder() = default;
QxXmlElementBuilder::~QxXmlElementBuilder() = default;

std::unique_ptr<wxXmlNode> QxXmlElementBuilder::take()
{
    if (!m_complete)
        return nullptr;
    m_complete = false;
    return std::move(m_element);
}

void QxXmlElementBuilder::startElement(const char* name, const char** attributes)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, fromUtf8(name));
    if (m_open.empty()) {
        m_element.reset(element);
        m_complete = false;
    } else {
        m_open.back()->addChild(element);
    }
    m_open.push_back(std::make_unique<QxXmlAppender>(element));
    for (const char** a = attributes; *a; a += 2)
        m_open.back()->addAttribute(fromUtf8(a[0]), fromUtf8(a[1]));
}

void QxXmlElementBuilder::endElement()
{
    if (m_open.empty())
        return;
    m_open.pop_back();
    m_complete = m_open.empty();
}

void QxXmlElementBuilder::text(std::string_view content)
{
    if (!m_open.empty())
        m_open.back()->addChild(new wxXmlNode(wxXML_TEXT_NODE, "text", fromUtf8(content)));
}

void QxXmlElementBuilder::cdata(std::string_view content)
{
    if (!m_open.empty())
        m_open.back()->addChild(new wxXmlNode(wxXML_CDATA_SECTION_NODE, "cdata", fromUtf8(content)));
}

void QxXmlElementBuilder::comment(const char* content)
{
    if (!m_open.empty())
        m_open.back()->addChild(new wxXmlNode(wxXML_COMMENT_NODE, "comment", fromUtf8(content)));
}

void QxXmlElementBuilder::instruction(const char* target, const char* content)
{
    if (!m_open.empty())
        m_open.back()->addChild(new wxXmlNode(wxXML_PI_NODE, fromUtf8(target), fromUtf8(content)));
}

const char* qxXmlAttribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; *a; a += 2)
        if (std::strcmp(a[0], name) == 0)
            return a[1];
    return nullptr;
}

wxString qxNotReadBack(size_t size, const QxXmlLimits& limits, const wxString& reason)
{
    const wxString what =
        size > limits.maxBytes
            ? wxString::Format(_("the file would be %llu bytes, more than the %llu bytes Trendoria reads back"),
                               static_cast<unsigned long long>(size), static_cast<unsigned long long>(limits.maxBytes))
            : wxString::Format(_("Trendoria would not read the file back (%s)"), reason);
    return what + _(", so the file there keeps what it held");
}

bool qxReaderTakes(const std::string& text, const QxXmlLimits& limits, wxString* why)
{
    wxString reason;
    if (text.size() <= limits.maxBytes) {
        EventReader checker(limits, nullptr);
        const QxXmlShape shape = checker.parse(text.data(), text.size());
        if (shape == QxXmlShape::eFits)
            return true;
        reason = refusalReason(shape, limits, checker);
    }
    if (why)
        *why = qxNotReadBack(text.size(), limits, reason);
    return false;
}

namespace {

// The bytes of the file at path within limits, or eMissing, or eDamaged
// with why.
QxXmlRead readXmlFileBytes(const wxString& path, const QxXmlLimits& limits, std::string& text, wxString* why)
{
    auto damaged = [why](const wxString& reason) {
        if (why)
            *why = reason;
        return QxXmlRead::eDamaged;
    };
    text.clear();
    qxRemoveLeftoverTemporaryFiles(path);
    if (!wxFileName::FileExists(path))
        return wxFileName::Exists(path) ? damaged(_("It is not a file.")) : QxXmlRead::eMissing;
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0)
        return damaged(_("It could not be read."));
    if (static_cast<unsigned long long>(info.st_size) > limits.maxBytes)
        return damaged(tooLarge(static_cast<unsigned long long>(info.st_size), limits.maxBytes));
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    if (!in)
        return damaged(_("It could not be read."));
    // Room for the whole file at once: grown block by block, the text
    // would at one moment be held twice.
    text.reserve(static_cast<size_t>(info.st_size) + 1);
    if (!readBlocks(in, limits.maxBytes, text) || text.size() > limits.maxBytes) {
        text.clear();
        return damaged(_("It could not be read."));
    }
    return QxXmlRead::eRead;
}

} // namespace

QxXmlRead qxLoadXmlFile(const wxString& path, wxXmlDocument& doc, const QxXmlLimits& limits,
                        const wxString& rootName, wxString* why)
{
    std::string text;
    const QxXmlRead read = readXmlFileBytes(path, limits, text, why);
    if (read != QxXmlRead::eRead) {
        doc = wxXmlDocument();
        return read;
    }
    return qxParseXml(text.data(), text.size(), doc, limits, rootName, why);
}

QxXmlRead qxLoadXmlEvents(const wxString& path, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                          const wxString& rootName, wxString* why, std::string* bytes)
{
    std::string local;
    std::string& text = bytes ? *bytes : local;
    QxXmlRead read = readXmlFileBytes(path, limits, text, why);
    if (read == QxXmlRead::eRead)
        read = qxReadXmlEvents(text.data(), text.size(), limits, handler, rootName, why);
    if (read != QxXmlRead::eRead)
        text.clear();
    return read;
}

namespace {

// "<path>.<tag>-<date>", a number added when that is taken; empty when no
// free name was found.
wxString asideName(const wxString& path, const char* tag)
{
    const wxString base = path + "." + tag + "-" + wxDateTime::Now().Format("%Y-%m-%d");
    wxString aside = base;
    for (int n = 2; wxFileName::Exists(aside); ++n) {
        if (n > 1000)
            return wxString();
        aside = wxString::Format("%s-%d", base, n);
    }
    return aside;
}

// Renames path to its asideName; the new path, or empty when the rename
// failed.
wxString setAside(const wxString& path, const char* tag)
{
    const wxString aside = asideName(path, tag);
    // rename() never replaces anything here: the name was free just now.
    return !aside.empty() && std::rename(path.fn_str(), aside.fn_str()) == 0 ? aside : wxString();
}

// Where the files set aside because another program changed them are
// listed until the next start has told them: a line each, the file and
// the name it was kept under, separated by a tab.
wxString keptAsideListPath()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "kept-aside").GetFullPath();
}

} // namespace

wxString qxSetAsideDamagedFile(const wxString& path) { return setAside(path, "damaged"); }

wxString qxChangedFileAsideName(const wxString& path) { return asideName(path, "other"); }

wxString qxKeepCopyAside(const wxString& path, const std::string& bytes)
{
    const wxString aside = asideName(path, "as-read");
    return !aside.empty() && qxSaveBytesFile(bytes, aside) ? aside : wxString();
}

wxString qxSetAsideChangedFile(const wxString& path)
{
    const wxString aside = setAside(path, "other");
    if (aside.empty())
        return aside;
    // Told now by the caller, and again at the next start: it is easily
    // missed as the program ends.
    const std::string line = std::string(path.utf8_str()) + "\t" + std::string(aside.utf8_str()) + "\n";
    wxLogNull quiet;
    const wxString list = keptAsideListPath();
    wxFileName::Mkdir(wxFileName(list).GetPath(), 0700, wxPATH_MKDIR_FULL);
    const int fd = ::open(list.fn_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        (void)!::write(fd, line.data(), line.size());
        ::close(fd);
    }
    return aside;
}

void qxTellFilesKeptAside()
{
    const wxString list = keptAsideListPath();
    std::string text;
    if (!qxReadWholeFile(list, 1u << 20, &text))
        return;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; begin = end + 1, end = text.find('\n', begin)) {
        const std::string line = text.substr(begin, end - begin);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const wxString path = wxString::FromUTF8(line.substr(0, tab));
        const wxString aside = wxString::FromUTF8(line.substr(tab + 1));
        if (!wxFileName::FileExists(aside))
            continue; // the user has dealt with it
        qxNotifyUser(wxString::Format(_("\"%s\" had been changed by another program when Trendoria wrote it "
                                        "last time. What that program wrote is kept as \"%s\"; take from it what "
                                        "you need, Trendoria does not read it."),
                                      path, aside));
    }
    wxLogNull quiet;
    wxRemoveFile(list);
}

wxString qxKeepDamagedFileAside(const wxString& path, const wxString& why)
{
    const wxString aside = qxSetAsideDamagedFile(path);
    wxString text = wxString::Format(_("The file \"%s\" could not be read. %s"), path, why);
    if (!aside.empty())
        text << "\n\n"
             << wxString::Format(_("It was kept as \"%s\"; a new file will be written in its place."), aside);
    else
        text << "\n\n" << _("It could not be moved aside, so it is left as it is and will not be written over.");
    qxNotifyUser(text);
    return aside;
}

bool qxReadWholeFile(const wxString& path, size_t limit, std::string* bytes)
{
    bytes->clear();
    const wxULongLong size = wxFileName::GetSize(path);
    if (!wxFileName::FileExists(path) || size == wxInvalidSize || size > limit)
        return false;
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (readBlocks(in, limit, *bytes) && bytes->size() <= limit)
        return true;
    bytes->clear();
    return false;
}

namespace {

// Whether the file at path holds exactly bytes, compared block by block
// (read whole, a large file was held twice while it was written).
bool fileHolds(const wxString& path, const std::string& bytes)
{
    const wxULongLong size = wxFileName::GetSize(path);
    if (size == wxInvalidSize || size != wxULongLong(static_cast<wxULongLong_t>(bytes.size())))
        return false;
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    if (!in)
        return false;
    char block[1 << 16];
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t n = std::min(sizeof block, bytes.size() - at);
        if (!in.read(block, static_cast<std::streamsize>(n)) || std::memcmp(block, bytes.data() + at, n) != 0)
            return false;
        at += n;
    }
    return in.peek() == std::char_traits<char>::eof();
}

} // namespace

namespace {

QxOwnedWrite writeOwnedFile(const wxString& path, const QxXmlText& checked, QxOwnedFile& state, wxString* why)
{
    g_lastWriteError = 0;
    if (!state.writable)
        return QxOwnedWrite::eRefused;
    if (!checked.taken) {
        if (why)
            *why = checked.why;
        return QxOwnedWrite::eFailed;
    }
    const std::string& text = checked.text;
    // A file that is gone holds nothing of anyone's to lose.
    const bool there = wxFileName::FileExists(path);
    if (there && !(state.present && fileHolds(path, state.content)))
        return QxOwnedWrite::eChangedElsewhere;
    // The file holds this text already: nothing to write (so nothing to fail
    // on a disk that is full or may not be written).
    if (there && state.present && state.content == text)
        return QxOwnedWrite::eWritten;
    const wxFileName file(path);
    {
        wxLogNull quiet; // told through why
        errno = 0;
        if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0777, wxPATH_MKDIR_FULL)) {
            g_lastWriteError = errno ? errno : EIO;
            if (why)
                *why = wxString::Format(_("the folder \"%s\" could not be made"), file.GetPath());
            return QxOwnedWrite::eFailed;
        }
    }
    if (!qxSaveBytesFile(text, path, why))
        return QxOwnedWrite::eFailed;
    state.present = true;
    return QxOwnedWrite::eWritten;
}

} // namespace

QxOwnedWrite qxWriteOwnedFile(const wxString& path, const QxXmlText& text, QxOwnedFile& state, wxString* why)
{
    const QxOwnedWrite written = writeOwnedFile(path, text, state, why);
    if (written == QxOwnedWrite::eWritten)
        state.content = text.text;
    return written;
}

QxOwnedWrite qxWriteOwnedFile(const wxString& path, QxXmlText&& text, QxOwnedFile& state, wxString* why)
{
    const QxOwnedWrite written = writeOwnedFile(path, text, state, why);
    if (written == QxOwnedWrite::eWritten) {
        state.content.clear();
        state.content.shrink_to_fit();
        state.content = std::move(text.text);
    }
    return written;
}
