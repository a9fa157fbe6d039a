/*
 * Records the events of whole XML elements as a compact run of bytes, then plays them back to a
 * writer, to another event handler or as wx trees. The QxXmlEventHandler overrides are the
 * recording side. They encode each event through op() as one code byte plus zero-ended texts,
 * appended to a list of blocks. each() decodes those bytes back into (code, first, second)
 * triples, which write(), replay() and retain() consume. A text waits in m_text until the next
 * event decides, through flushText, whether its trailing indentation is cut. qxXmlEventsOf turns a
 * wx tree into the same events, which append() records and NodesBuilder turns back into trees.
 */
#include "core/QxXmlRecord.h"

#include "core/QxXmlWriter.h"
#include "core/QxXmlAppender.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Upper bound for the doubling of block capacity. A single event larger than this still gets a
// block reserved at its own size, because op() takes the larger of the two.
constexpr size_t kBlockBytes = size_t(1) << 20;

// Code byte written in front of each event. An end carries no text, an attribute and an
// instruction carry two, and the rest carry one. each() finds the codes only by position, so text
// that contains these letters is never mistaken for a code.
enum : char {
    kStart = 'S',
    kAttribute = 'A',
    kEnd = 'E',
    kText = 'T',
    kCdata = 'D',
    kComment = 'C',
    kInstruction = 'P',
};

// An empty input returns at once, without building a conversion buffer.
std::string utf8Of(const wxString& text)
{
    if (text.empty())
        return std::string();
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

} // namespace

// Returns the record to the state of a new one. shrink_to_fit also gives back the vector's own
// slots, not only the blocks.
void QxXmlRecord::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_text.clear();
    m_hasText = false;
    m_depth = 0;
    m_elements = 0;
}

// Appends one event: the code byte, then as many of first and second as texts says (0, 1 or 2),
// each followed by a zero byte. For example, the attribute id="7" takes 1 + 3 + 2 = 6 bytes.
void QxXmlRecord::op(char code, std::string_view first, std::string_view second, int texts)
{
    const size_t size = 1 + (texts > 0 ? first.size() + 1 : 0) + (texts > 1 ? second.size() + 1 : 0);
    // A block never grows past its reserved capacity, so bytes already written never move and an
    // event is never split between blocks. This lets each() read every text with strlen.
    if (m_blocks.empty() || m_blocks.back().size() + size > m_blocks.back().capacity()) {
        // Small records stay small: each block twice the last, up to a
        // megabyte.
        const size_t last = m_blocks.empty() ? 32 : m_blocks.back().capacity();
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(size, std::min(kBlockBytes, 2 * last)));
    }
    std::string& block = m_blocks.back();
    block.push_back(code);
    if (texts > 0)
        block.append(first).push_back('\0');
    if (texts > 1)
        block.append(second).push_back('\0');
}

// Emits the pending text, if any, as one text event. With beforeSibling, the white tail after the
// last non-white character is cut from its first newline on. For example, "abc\n  " becomes "abc",
// "abc  \n  " becomes "abc  ", and the all-white "\n    " becomes an empty text event. A white
// tail with no newline is kept.
void QxXmlRecord::flushText(bool beforeSibling)
{
    if (!m_hasText)
        return;
    m_hasText = false;
    if (beforeSibling) {
        // "\n" and spaces: what the writer adds before the next element.
        const size_t end = m_text.find_last_not_of(" \t\r\n");
        const size_t newline = m_text.find('\n', end == std::string::npos ? 0 : end + 1);
        if (newline != std::string::npos)
            m_text.erase(newline);
    }
    op(kText, m_text, {}, 1);
    m_text.clear();
}

// Pending text is flushed first, with its indentation cut. attributes is a null-ended list of
// name/value pairs and is dereferenced at once, so it must not itself be null. A start is recorded
// at any depth, which is how each top-level element begins.
void QxXmlRecord::startElement(const char* name, const char** attributes)
{
    flushText(true);
    op(kStart, name, {}, 1);
    for (const char** a = attributes; *a; a += 2)
        op(kAttribute, a[0], a[1], 2);
    ++m_depth;
}

// An end with nothing open is dropped. Text just before an end is kept whole, indentation
// included. Reaching depth zero completes one element, which numElements() then counts.
void QxXmlRecord::endElement()
{
    if (m_depth == 0)
        return;
    flushText(false);
    op(kEnd);
    if (--m_depth == 0)
        ++m_elements;
}

// The content is copied because the view need not outlive the call. It waits in m_text until the
// next event decides how it is stored.
void QxXmlRecord::text(std::string_view content)
{
    if (m_depth == 0)
        return;
    m_text.assign(content.data(), content.size());
    m_hasText = true;
}

// cdata, comment and instruction all behave alike here. They are dropped outside an element, and
// any pending text loses its trailing indentation, as it does before any non-text sibling.
void QxXmlRecord::cdata(std::string_view content)
{
    if (m_depth == 0)
        return;
    flushText(true);
    op(kCdata, content, {}, 1);
}

void QxXmlRecord::comment(const char* content)
{
    if (m_depth == 0)
        return;
    flushText(true);
    op(kComment, content, {}, 1);
}

void QxXmlRecord::instruction(const char* target, const char* content)
{
    if (m_depth == 0)
        return;
    flushText(true);
    op(kInstruction, target, content, 2);
}

// Walks the blocks in order and passes the code plus pointers into the blocks themselves. second
// is null except for attributes and instructions. For an end, first points at the next byte and
// holds no text. The pointers are valid only while the record is unchanged.
template <class F>
void QxXmlRecord::each(F f) const
{
    for (const std::string& block : m_blocks) {
        const char* p = block.data();
        const char* end = p + block.size();
        while (p < end) {
            const char code = *p++;
            const char* first = p;
            const char* second = nullptr;
            if (code != kEnd) {
                p += std::strlen(p) + 1;
                if (code == kAttribute || code == kInstruction) {
                    second = p;
                    p += std::strlen(p) + 1;
                }
            }
            f(code, first, second);
        }
    }
}

// Rebuilds the record with only those top-level elements whose keep entry is nonzero, counted in
// recording order. Entries past the end of keep count as not set, so keep {1,0,1} over four
// elements keeps the first and the third. Each kept event is re-encoded through op() exactly as it
// was read.
void QxXmlRecord::retain(const std::vector<char>& keep)
{
    QxXmlRecord kept;
    size_t element = 0;
    int depth = 0;
    each([&](char code, const char* first, const char* second) {
        // element is the index of the top-level element this event belongs to. It advances only
        // when that element's end brings depth back to zero.
        const bool taken = element < keep.size() && keep[element];
        if (taken) {
            // The text count follows the code, matching what each() read for it.
            const int texts = code == kEnd ? 0 : code == kAttribute || code == kInstruction ? 2 : 1;
            kept.op(code, first ? std::string_view(first) : std::string_view(),
                    second ? std::string_view(second) : std::string_view(), texts);
        }
        if (code == kStart) {
            ++depth;
        } else if (code == kEnd && --depth == 0) {
            kept.m_elements += taken ? 1 : 0;
            ++element;
        }
    });
    // The pending text and the depth of an element still being recorded carry over, so recording
    // can go on after retain().
    kept.m_text = std::move(m_text);
    kept.m_hasText = m_hasText;
    kept.m_depth = m_depth;
    *this = std::move(kept);
}

// Maps each code to the writer call of the same name. A recorded element is therefore written back
// with the writer's own indentation and checks.
void QxXmlRecord::write(QxXmlWriter& writer) const
{
    each([&writer](char code, const char* first, const char* second) {
        switch (code) {
        case kStart: writer.start(first); break;
        case kAttribute: writer.attribute(first, second); break;
        case kEnd: writer.end(); break;
        case kText: writer.text(first); break;
        case kCdata: writer.cdata(first); break;
        case kComment: writer.comment(first); break;
        case kInstruction: writer.instruction(first, second); break;
        }
    });
}

void QxXmlRecord::replay(QxXmlEventHandler& handler) const
{
    // The attributes of a start go with it: they follow it in the record.
    std::string name;
    std::vector<std::string> attributes;
    bool open = false;
    // Hands over the held start at most once. It builds the name, value, …, null pointer array the
    // handler expects; the pointers refer into attributes, which stays unchanged through the call.
    auto startOpen = [&] {
        if (!open)
            return;
        open = false;
        std::vector<const char*> list;
        for (const std::string& a : attributes)
            list.push_back(a.c_str());
        list.push_back(nullptr);
        handler.startElement(name.c_str(), list.data());
    };
    // startOpen runs before the switch, so a start that directly follows another start is
    // delivered before the second one replaces name.
    each([&](char code, const char* first, const char* second) {
        if (code != kAttribute)
            startOpen();
        switch (code) {
        case kStart:
            open = true;
            name = first;
            attributes.clear();
            break;
        case kAttribute:
            attributes.emplace_back(first);
            attributes.emplace_back(second);
            break;
        case kEnd: handler.endElement(); break;
        case kText: handler.text(first); break;
        case kCdata: handler.cdata(first); break;
        case kComment: handler.comment(first); break;
        case kInstruction: handler.instruction(first, second); break;
        }
    });
    // A record that ends on a start with no later event still delivers that start.
    startOpen();
}

namespace {

// Builds trees of the events, one for each element at the outside.
class NodesBuilder : public QxXmlEventHandler {
public:
    // The top-level trees, one for each outermost start. Nodes below them are attached through
    // m_open.
    std::vector<std::unique_ptr<wxXmlNode>> nodes;

    // A top-level start becomes a new entry of nodes; a nested one is added under the innermost
    // open element. The element is pushed before its attributes are added through its appender.
    void startElement(const char* name, const char** attributes) override
    {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxString::FromUTF8(name));
        if (m_open.empty())
            nodes.emplace_back(element);
        else
            m_open.back().addChild(element);
        m_open.emplace_back(element);
        for (const char** a = attributes; *a; a += 2)
            m_open.back().addAttribute(wxString::FromUTF8(a[0]), wxString::FromUTF8(a[1]));
    }
    void endElement() override { m_open.pop_back(); }
    void text(std::string_view content) override { add(wxXML_TEXT_NODE, "text", content); }
    void cdata(std::string_view content) override { add(wxXML_CDATA_SECTION_NODE, "cdata", content); }
    void comment(const char* content) override { add(wxXML_COMMENT_NODE, "comment", content); }
    void instruction(const char* target, const char* content) override
    {
        add(wxXML_PI_NODE, wxString::FromUTF8(target), content);
    }

private:
    // Content with no open element is dropped. The node names used are fixed here: "text",
    // "cdata", "comment", or the instruction's target.
    void add(wxXmlNodeType type, const wxString& name, std::string_view content)
    {
        if (!m_open.empty())
            m_open.back().addChild(
                new wxXmlNode(type, name, wxString::FromUTF8(content.data(), content.size())));
    }

    // Appenders of the currently open elements, innermost last; endElement pops one.
    std::vector<QxXmlAppender> m_open;
};

} // namespace

// Replays into a NodesBuilder and moves its trees out to the caller.
std::vector<std::unique_ptr<wxXmlNode>> QxXmlRecord::toNodes() const
{
    NodesBuilder builder;
    replay(builder);
    return std::move(builder.nodes);
}

// The tree's events pass through this record's own handlers, so its text gets the same indentation
// trimming as parsed input.
void QxXmlRecord::append(const wxXmlNode& element) { qxXmlEventsOf(element, *this); }

// The result is the same event order a parser would give. For example, <a><b/>x</a> yields start
// a, start b, end b, text x, end a. Node kinds other than the five handled here are skipped.
void qxXmlEventsOf(const wxXmlNode& element, QxXmlEventHandler& handler)
{
    // Level by level without recursion: each node beside whether its end
    // is still to be told.
    std::vector<std::pair<const wxXmlNode*, bool>> stack;
    stack.emplace_back(&element, false);
    std::vector<std::string> texts;
    std::vector<const char*> attributes;
    while (!stack.empty()) {
        auto [node, ending] = stack.back();
        stack.pop_back();
        if (ending) {
            handler.endElement();
            continue;
        }
        switch (node->GetType()) {
        case wxXML_ELEMENT_NODE: {
            // texts is filled completely before any pointer is taken, because push_back may move
            // the strings and leave earlier c_str pointers dangling.
            texts.clear();
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                texts.push_back(utf8Of(a->GetName()));
                texts.push_back(utf8Of(a->GetValue()));
            }
            attributes.clear();
            for (const std::string& t : texts)
                attributes.push_back(t.c_str());
            attributes.push_back(nullptr);
            // The temporary name string lives until the end of this full expression, so its
            // pointer stays valid through the call.
            handler.startElement(utf8Of(node->GetName()).c_str(), attributes.data());
            // Pushed before the children, so it pops only after all of them have been handled.
            stack.emplace_back(node, true);
            std::vector<const wxXmlNode*> children;
            for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
                children.push_back(child);
            // Children are pushed in reverse so that they pop in document order.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.emplace_back(*it, false);
            break;
        }
        case wxXML_TEXT_NODE: handler.text(utf8Of(node->GetContent())); break;
        case wxXML_CDATA_SECTION_NODE: handler.cdata(utf8Of(node->GetContent())); break;
        case wxXML_COMMENT_NODE: handler.comment(utf8Of(node->GetContent()).c_str()); break;
        case wxXML_PI_NODE:
            handler.instruction(utf8Of(node->GetName()).c_str(), utf8Of(node->GetContent()).c_str());
            break;
        default: break;
        }
    }
}
