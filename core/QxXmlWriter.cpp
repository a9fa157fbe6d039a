/*
 * Writes XML text into a caller's string in the same layout as the toolkit's document writer.
 * While writing, it decides whether the program's reader, under the given limits, would take the
 * text back. Each output call first goes through beginChild, which closes a pending start tag and
 * writes indentation; it then checks names and characters and escapes text. closeStartTag, endText
 * and count keep a running node tally that is compared with the bytes written so far. Refused
 * output is still written: refuse keeps only the first problem found, and finish weighs it,
 * together with the final size, against the limits.
 */
#include "core/QxXmlWriter.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace {

// The four characters XML counts as white space.
bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The ASCII part of the XML name rules. Bytes from 0x80 up are left to the parser in validName.
bool asciiNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool asciiNameChar(unsigned char c)
{
    return asciiNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Whether the parser takes text as a whole document.
bool parserTakes(const std::string& text)
{
    // Each call uses a fresh expat parser. XML_TRUE marks the text as final, so an incomplete
    // document counts as refused. A parser that cannot be created also counts as a refusal.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

} // namespace

// out is cleared before the declaration is written. out and limits are held by reference, so both
// must outlive the writer.
QxXmlWriter::QxXmlWriter(std::string& out, const QxXmlLimits& limits, int indentStep)
    : m_out(out), m_limits(limits), m_step(indentStep)
{
    m_out.clear();
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// Only the first refusal is kept, so later problems never change the reason reported.
void QxXmlWriter::refuse(Shape shape)
{
    if (m_shape == Shape::eFits)
        m_shape = shape;
}

// Adds n nodes and compares the total with the density the reader allows: bytes so far divided by
// bytesPerNode, plus a fixed allowance. With bytesPerNode 8 and 400 bytes written, more than 50
// plus kNodeAllowance nodes is refused as too dense. bytesPerNode must not be zero.
void QxXmlWriter::count(size_t n)
{
    if (m_shape != Shape::eFits)
        return; // the figures of the refusal stay as they were
    m_nodes += n;
    m_bytesCounted = m_out.size();
    if (m_nodes > m_bytesCounted / m_limits.bytesPerNode + QxXmlLimits::kNodeAllowance)
        refuse(Shape::eTooDense);
}

void QxXmlWriter::endText()
{
    // The reader makes one node of the text between two pieces of markup,
    // unless it is white space alone, and counts it with the markup after it.
    if (!m_textPending)
        return;
    // Cleared before counting, so one run of text is counted once even though several later calls
    // reach endText.
    m_textPending = false;
    count(1);
}

// A negative step writes nothing, not even the line end. Otherwise it writes a line end and depth
// × step spaces; step 2 at depth 3 gives "\n" and six spaces.
void QxXmlWriter::indent(size_t depth)
{
    if (m_step < 0)
        return;
    m_out += '\n';
    m_out.append(depth * static_cast<size_t>(m_step), ' ');
}

// Closes the open start tag with "/>" when the element has no child, or ">" otherwise. It then
// checks depth and attribute count and counts the element with its attributes as 1 + attributes
// nodes. m_open.size() includes this element, so a root has depth 1. A negative maxDepth is
// treated as 0, which refuses every element.
void QxXmlWriter::closeStartTag(bool empty)
{
    m_out += empty ? "/>" : ">";
    m_tagOpen = false;
    const size_t attributes = m_attributeNames.size();
    m_attributeNames.clear();
    // In the order the reader checks a start tag.
    if (m_open.size() > static_cast<size_t>(std::max(m_limits.maxDepth, 0)))
        refuse(Shape::eTooDeep);
    if (attributes > m_limits.maxAttributes)
        refuse(Shape::eTooManyAttributes);
    endText();
    count(1 + attributes);
}

// Requires an open element. Records whether the latest child is text; end() uses this to decide
// whether the closing tag goes on its own line.
void QxXmlWriter::beginChild(bool isText)
{
    Open& parent = m_open.back();
    if (m_tagOpen)
        closeStartTag(false);
    parent.hasChildren = true;
    parent.lastWasText = isText;
    // As the document writer does: a line and the indentation before every
    // child that is not text.
    if (!isText)
        indent(m_open.size());
}

// A start with no element open is the root. A second root is refused but still written, like any
// refused output; only finish's result reflects the refusal.
void QxXmlWriter::start(std::string_view name)
{
    if (m_open.empty()) {
        if (m_rootSeen)
            refuse(Shape::eMalformed); // a second root element
        m_rootSeen = true;
    } else {
        beginChild(false);
    }
    if (!validName(name))
        refuse(Shape::eMalformed);
    m_out += '<';
    m_out.append(name);
    // The name is copied because the caller's view need not live until end().
    m_open.push_back(Open{std::string(name)});
    m_tagOpen = true;
}

// Attributes are allowed only while the start tag is open, that is, before any child. A late
// attribute is refused and not written.
void QxXmlWriter::attribute(std::string_view name, std::string_view value)
{
    if (!m_tagOpen) {
        refuse(Shape::eMalformed);
        return;
    }
    if (!validName(name) || !validChars(value))
        refuse(Shape::eMalformed);
    // The parser refuses an element that names an attribute twice.
    if (m_shape == Shape::eFits)
        for (const auto& [at, length] : m_attributeNames)
            if (std::string_view(m_out).substr(at, length) == name) {
                refuse(Shape::eMalformed);
                break;
            }
    m_out += ' ';
    // The offset is taken after the space, where the name begins.
    m_attributeNames.emplace_back(m_out.size(), name.size());
    m_out.append(name);
    m_out += "=\"";
    // Escaped as an attribute, so quotes, tabs and line ends become references. A reader would
    // otherwise normalise the tabs and line ends to spaces.
    escape(value, true);
    m_out += '"';
}

// An end with nothing open is refused and writes nothing. An element with no child closes as "/>".
// Otherwise its closing tag goes on a new line unless the last child was text. Closing the root
// writes a final line end and marks the document complete.
void QxXmlWriter::end()
{
    if (m_open.empty()) {
        refuse(Shape::eMalformed);
        return;
    }
    if (m_tagOpen) {
        closeStartTag(true);
    } else {
        const Open& element = m_open.back();
        if (element.hasChildren && !element.lastWasText)
            indent(m_open.size() - 1);
        m_out += "</";
        m_out += element.name;
        m_out += '>';
        // Text written just before the closing tag is counted together with it.
        endText();
    }
    m_open.pop_back();
    if (m_open.empty()) {
        m_rootClosed = true;
        m_out += '\n';
    }
}

void QxXmlWriter::text(std::string_view content)
{
    // Each piece is checked where the reader meets it: after what comes
    // before it (the start tag of its parent).
    const bool white = std::all_of(content.begin(), content.end(), isWhite);
    if (m_open.empty()) {
        // Outside the root only white space may stand, and no reference (the
        // writer writes a carriage return as one).
        if (content.find_first_not_of(" \t\n") != std::string_view::npos)
            refuse(Shape::eMalformed);
        escape(content, false);
        m_out += '\n';
        return;
    }
    beginChild(true);
    if (!validChars(content))
        refuse(Shape::eMalformed);
    escape(content, false);
    // White-only text is written but not counted, because the reader makes no node of it.
    if (!white)
        m_textPending = true;
}

// CDATA outside the root is refused but still written. Its content goes out unescaped, so it may
// not hold "]]>", which would end the section early. Pending text is counted only after
// "<![CDATA[" is appended, so the opening marker is included in the size that check uses.
void QxXmlWriter::cdata(std::string_view content)
{
    if (!m_open.empty())
        beginChild(false);
    if (m_open.empty() || !validChars(content) || content.find("]]>") != std::string_view::npos)
        refuse(Shape::eMalformed);
    m_out += "<![CDATA[";
    endText();
    m_out.append(content);
    m_out += "]]>";
    count(1);
}

// Content holding "--" or ending in "-" is refused, because the closing "-->" would make it
// ill-formed; "a-" would give "<!--a--->". A comment outside the root is allowed and gets its own
// line end.
void QxXmlWriter::comment(std::string_view content)
{
    const bool topLevel = m_open.empty();
    if (!topLevel)
        beginChild(false);
    if (!validChars(content) || content.find("--") != std::string_view::npos ||
        (!content.empty() && content.back() == '-'))
        refuse(Shape::eMalformed);
    m_out += "<!--";
    m_out.append(content);
    m_out += "-->";
    endText();
    count(1);
    if (topLevel)
        m_out += '\n';
}

void QxXmlWriter::instruction(std::string_view target, std::string_view content)
{
    // OR-ing 0x20 folds ASCII upper case to lower, so "XML", "xml" and "XmL" are all reserved.
    // Longer targets such as "xml-stylesheet" are not.
    const bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                          (target[2] | 0x20) == 'l';
    const bool topLevel = m_open.empty();
    if (!topLevel)
        beginChild(false);
    // A target the parser would read otherwise (with white space in it, say)
    // is refused too: the text would not read back as written.
    if (!validName(target) || reserved || !validChars(content) || content.find("?>") != std::string_view::npos)
        refuse(Shape::eMalformed);
    m_out += "<?";
    m_out.append(target);
    // A space always separates target and content, even when the content is empty.
    m_out += ' ';
    m_out.append(content);
    m_out += "?>";
    endText();
    count(1);
    if (topLevel)
        m_out += '\n';
}

// A missing root or one left open is refused here. The text is taken only when nothing was refused
// and its size is within maxBytes. Otherwise why gets the size message, with a refusal reason
// added only when a shape was refused.
bool QxXmlWriter::finish(wxString* why)
{
    if (!m_rootClosed || !m_open.empty())
        refuse(Shape::eMalformed); // no root, or one left open
    if (m_out.size() <= m_limits.maxBytes && m_shape == Shape::eFits)
        return true;
    if (why)
        *why = qxNotReadBack(m_out.size(), m_limits,
                             m_shape == Shape::eFits ? wxString()
                                                     : qxXmlRefusalReason(m_shape, m_limits, m_nodes, m_bytesCounted));
    return false;
}

// Copies the runs between special characters in one append each. <, >, & and carriage return are
// always replaced; the carriage return so that the reader's line-end handling does not turn it
// into "\n". In attributes, quote, tab and line end are replaced too, so a"b becomes a&quot;b.
void QxXmlWriter::escape(std::string_view content, bool attribute)
{
    size_t from = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        const char* entity = nullptr;
        switch (content[i]) {
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '&': entity = "&amp;"; break;
        case '\r': entity = "&#xD;"; break;
        case '"': entity = attribute ? "&quot;" : nullptr; break;
        case '\t': entity = attribute ? "&#x9;" : nullptr; break;
        case '\n': entity = attribute ? "&#xA;" : nullptr; break;
        default: break;
        }
        if (!entity)
            continue;
        m_out.append(content.substr(from, i - from));
        m_out += entity;
        from = i + 1;
    }
    m_out.append(content.substr(from));
}

// ASCII names are checked here by the name rules. At the first byte of 0x80 or above, the whole
// name goes to the parser as "<name/>". A name the parser accepts is cached in m_namesChecked, so
// later calls skip the parser; a refused name is parsed again each time.
bool QxXmlWriter::validName(std::string_view name)
{
    if (name.empty())
        return false;
    bool ascii = true;
    for (size_t i = 0; i < name.size() && ascii; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            ascii = false;
        else if (!(i == 0 ? asciiNameStart(c) : asciiNameChar(c)))
            return false;
    }
    if (ascii)
        return true;
    // Which letters beyond ASCII a name may hold is the parser's to say: it
    // is asked once for each such name, with the name alone.
    std::string key(name);
    if (m_namesChecked.count(key))
        return true;
    if (!validChars(name) || !parserTakes("<" + key + "/>"))
        return false;
    m_namesChecked.insert(std::move(key));
    return true;
}

// Among control bytes, only tab, line end and carriage return are allowed. From 0x80 up, only
// well-formed shortest UTF-8 sequences are allowed: code points up to 0x10FFFF, excluding
// surrogates, 0xFFFE and 0xFFFF. Lead bytes 0x80–0xC1 and 0xF5–0xFF are refused outright. E2 82 AC
// decodes to 0x20AC and passes. E0 80 80 decodes to 0, below 0x800, and fails.
bool QxXmlWriter::validChars(std::string_view content)
{
    const auto* p = reinterpret_cast<const unsigned char*>(content.data());
    const auto* end = p + content.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        // One UTF-8 sequence, in its shortest form, naming a character XML allows.
        int length;
        unsigned long code;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The smallest code point each length may carry; anything lower is an overlong form.
        const unsigned long least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
            code == 0xFFFF)
            return false;
        p += length;
    }
    return true;
}

namespace {

} // namespace

// A text of the toolkit's in UTF-8; false when it has none.
bool qxUtf8Of(const wxString& text, std::string& out)
{
    // An empty text is a valid empty result. A non-empty text whose conversion gives no bytes is
    // taken as having no UTF-8 form.
    out.clear();
    if (text.empty())
        return true;
    const wxScopedCharBuffer buffer = text.utf8_str();
    if (buffer.length() == 0)
        return false;
    out.assign(buffer.data(), buffer.length());
    return true;
}

namespace {

// Recursively writes node and its subtree in document order. a and b are scratch strings reused
// for every node. qxUtf8Of clears them first, so after a failed conversion the writer is marked
// failed and then sent empty strings.
void writeNode(QxXmlWriter& writer, const wxXmlNode* node, std::string& a, std::string& b)
{
    auto both = [&](const wxString& first, const wxString& second) {
        if (!qxUtf8Of(first, a) || !qxUtf8Of(second, b))
            writer.fail();
    };
    switch (node->GetType()) {
    case wxXML_ELEMENT_NODE:
        // An empty second text leaves b cleared, so only a carries the name.
        both(node->GetName(), wxString());
        writer.start(a);
        for (const wxXmlAttribute* attr = node->GetAttributes(); attr; attr = attr->GetNext()) {
            both(attr->GetName(), attr->GetValue());
            writer.attribute(a, b);
        }
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            writeNode(writer, child, a, b);
        writer.end();
        break;
    case wxXML_TEXT_NODE:
        both(node->GetContent(), wxString());
        writer.text(a);
        break;
    case wxXML_CDATA_SECTION_NODE:
        both(node->GetContent(), wxString());
        writer.cdata(a);
        break;
    case wxXML_COMMENT_NODE:
        both(node->GetContent(), wxString());
        writer.comment(a);
        break;
    case wxXML_PI_NODE:
        both(node->GetName(), node->GetContent());
        writer.instruction(a, b);
        break;
    default:
        // Node kinds other than the five handled make the output unusable as a whole.
        writer.fail(); // the document writer writes no other kind
        break;
    }
}

} // namespace

void qxWriteXmlNode(QxXmlWriter& writer, const wxXmlNode& node)
{
    std::string a, b;
    writeNode(writer, &node, a, b);
}

// An invalid document returns empty text, not taken, with a reason. A document that is not version
// 1.0 or not UTF-8 (compared ignoring case) is written by qxXmlText and checked over the finished
// text. Any other document is written and checked in one pass. Only the document node's children
// are written, because the writer's constructor already wrote the declaration.
QxXmlText qxXmlTextFor(const wxXmlDocument& doc, int indentStep, const QxXmlLimits& limits)
{
    QxXmlText result;
    if (!doc.IsOk()) {
        result.why = _("there is no document to write");
        return result;
    }
    if (doc.GetVersion() != "1.0" || !doc.GetFileEncoding().IsSameAs("UTF-8", false)) {
        // Not a document of the program's: written and checked the long way.
        result.text = qxXmlText(doc, indentStep);
        result.taken = qxReaderTakes(result.text, limits, &result.why);
        return result;
    }
    QxXmlWriter writer(result.text, limits, indentStep);
    std::string a, b;
    for (const wxXmlNode* node = doc.GetDocumentNode()->GetChildren(); node; node = node->GetNext())
        writeNode(writer, node, a, b);
    result.taken = writer.finish(&result.why);
    return result;
}
