#pragma once
// Reading an XML file as a stream of events, straight into a model, with
// the limits and the nodes of qxParseXml (QxXmlFile.h) but without its
// tree: a reader that keeps only what it takes holds no more than that,
// however many nodes the file has. The text is handed to the parser in
// blocks, so the parser's own buffer stays small too.
//
// The events are the nodes the tree would hold, in document order: an
// element's start with its attributes, its children, its end; a text as
// the tree keeps it (runs of white space alone before it left out, the
// pieces the parser gives joined); CDATA sections, comments, processing
// instructions. Names and texts are UTF-8.
#include "core/QxXmlFile.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QxXmlAppender;
class wxXmlNode;

class QxXmlEventHandler {
public:
    virtual ~QxXmlEventHandler() = default;
    // attributes: name, value, name, value, ..., then null.
    virtual void startElement(const char* name, const char** attributes) = 0;
    virtual void endElement() = 0;
    virtual void text(std::string_view) {}
    virtual void cdata(std::string_view) {}
    virtual void comment(const char*) {}
    virtual void instruction(const char*, const char*) {}
    // After each block of the text the parser took: done of size bytes,
    // for a reader that says how far it is.
    virtual void progress(size_t /*done*/, size_t /*size*/) {}
};

// Hands the events of size bytes of text to handler, within limits. eRead
// when the whole text was read; eDamaged when it is not one the reader
// accepts (why then says why, in a sentence for the user): the handler
// may have had events before that, and must then drop what it made of
// them. rootName as for qxParseXml.
QxXmlRead qxReadXmlEvents(const char* text, size_t size, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                          const wxString& rootName, wxString* why);

// Where a text read as it comes is taken from: fills buffer with up to
// size bytes and gives how many, 0 at the end, -1 when it failed.
using QxXmlSource = std::function<long(char* buffer, size_t size)>;

// The same as qxReadXmlEvents for a text that source hands over piece by
// piece (an entry of an archive as it is unpacked): no more of it is held
// than the block the parser is at, so a text that is mostly what the
// handler does not take costs its parse and nothing more. A text of more
// than limits.maxBytes is refused once that many bytes came; a source
// that fails makes the text eDamaged. The handler's progress gets 0 for
// the size until the end.
// shape, when given, gets what made the reader refuse the text.
QxXmlRead qxReadXmlEventsFrom(const QxXmlSource& source, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                              const wxString& rootName, wxString* why, QxXmlShape* shape = nullptr);

// Reads the file at path as qxLoadXmlFile does (a file larger than
// limits.maxBytes refused unread, what an interrupted write left removed)
// and hands its events to handler. bytes gets the file's bytes (empty
// unless eRead): the one copy of them the reading makes.
QxXmlRead qxLoadXmlEvents(const wxString& path, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                          const wxString& rootName, wxString* why, std::string* bytes);

// The attribute's value in attributes (as startElement has them), or null.
const char* qxXmlAttribute(const char** attributes, const char* name);

// Hands the events inside a document's root element (its children and
// everything in them, not the root itself) on to another handler: for a
// reader of a file whose root, whatever its name, only holds a list.
class QxXmlInsideRoot : public QxXmlEventHandler {
public:
    explicit QxXmlInsideRoot(QxXmlEventHandler& inside) : m_inside(inside) {}

    void startElement(const char* name, const char** attributes) override;
    void endElement() override;
    void text(std::string_view content) override;
    void cdata(std::string_view content) override;
    void comment(const char* content) override;
    void instruction(const char* target, const char* content) override;

private:
    QxXmlEventHandler& m_inside;
    int m_depth = 0;
};

// Builds the tree of one element and everything in it from its events, as
// the tree reader builds a document's: for a reader that takes a file's
// elements one at a time, makes its object of each and drops the tree, so
// that it never holds more tree than its largest element.
class QxXmlElementBuilder : public QxXmlEventHandler {
public:
    QxXmlElementBuilder();
    ~QxXmlElementBuilder() override;
    QxXmlElementBuilder(const QxXmlElementBuilder&) = delete;
    QxXmlElementBuilder& operator=(const QxXmlElementBuilder&) = delete;

    // Whether an element is being built: its start came, its end not yet.
    bool building() const { return !m_open.empty(); }
    // The element, once its end came (null before); the builder is then
    // ready for the next one.
    std::unique_ptr<wxXmlNode> take();

    void startElement(const char* name, const char** attributes) override;
    void endElement() override;
    void text(std::string_view content) override;
    void cdata(std::string_view content) override;
    void comment(const char* content) override;
    void instruction(const char* target, const char* content) override;

private:
    std::unique_ptr<wxXmlNode> m_element;
    bool m_complete = false;
    // The element being built and those around it, the outermost first.
    std::vector<std::unique_ptr<QxXmlAppender>> m_open;
};
