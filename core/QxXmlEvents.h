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
#include <string>
#include <string_view>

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

// Reads the file at path as qxLoadXmlFile does (a file larger than
// limits.maxBytes refused unread, what an interrupted write left removed)
// and hands its events to handler. bytes gets the file's bytes (empty
// unless eRead): the one copy of them the reading makes.
QxXmlRead qxLoadXmlEvents(const wxString& path, const QxXmlLimits& limits, QxXmlEventHandler& handler,
                          const wxString& rootName, wxString* why, std::string* bytes);

// The attribute's value in attributes (as startElement has them), or null.
const char* qxXmlAttribute(const char** attributes, const char* name);
