#pragma once
// Writing XML text as the toolkit's document writes it (wxXmlDocument::Save
// with an indentation step), byte for byte, and deciding while it writes
// whether the program's reader with given limits will take it back: the
// same nodes counted at the same places as the reader counts them, the
// nesting and attributes per element it allows, and what its parser
// refuses as not well-formed (names, characters, comments, CDATA). So a
// file is never written that its reader refuses, and the check costs no
// second pass over the text.
//
// Texts and names are given in UTF-8. Writers of large files write their
// model straight into one of these; a document tree goes through
// qxXmlTextFor.
#include "core/QxXmlFile.h"

#include <wx/string.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

class QxXmlWriter {
public:
    // Starts out (cleared) with the declaration "<?xml version="1.0"
    // encoding="utf-8"?>" and a line end. A negative indentStep writes no
    // indentation.
    QxXmlWriter(std::string& out, const QxXmlLimits& limits, int indentStep);
    QxXmlWriter(const QxXmlWriter&) = delete;
    QxXmlWriter& operator=(const QxXmlWriter&) = delete;

    // An element; its attributes follow at once, then its children, then end().
    void start(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    void end();
    void text(std::string_view content);
    void cdata(std::string_view content);
    void comment(std::string_view content);
    void instruction(std::string_view target, std::string_view content);

    // Ends the document: whether its reader takes the text written; when
    // not, why (when given) says why in a few words, as qxReaderTakes does.
    bool finish(wxString* why);

    // Marks the text as one no document can be made of (a name or text that
    // has no UTF-8 form).
    void fail() { refuse(Shape::eMalformed); }

private:
    using Shape = QxXmlShape;
    struct Open {
        std::string name;
        bool hasChildren = false;
        bool lastWasText = false;
    };

    void refuse(Shape shape);
    // Closes a start tag still open, as its first child or its end closes it.
    void closeStartTag(bool empty);
    // Before a child: the start tag closed, the indentation of a non-text child.
    void beginChild(bool isText);
    void indent(size_t depth);
    // Counts n nodes ending where the text now ends, as the reader counts them.
    void count(size_t n);
    // Counts the text since the last markup, when it is more than white space.
    void endText();
    void escape(std::string_view content, bool attribute);
    bool validName(std::string_view name);
    // Whether content is made of characters XML allows (and is UTF-8).
    static bool validChars(std::string_view content);

    std::string& m_out;
    const QxXmlLimits& m_limits;
    const int m_step;
    std::vector<Open> m_open;
    bool m_tagOpen = false; // the start tag of m_open.back() awaits ">" or "/>"
    // Where the attribute names of the open start tag stand in m_out.
    std::vector<std::pair<size_t, size_t>> m_attributeNames;
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_textPending = false; // text with more than white space since the last markup
    size_t m_nodes = 0;
    size_t m_bytesCounted = 0;
    Shape m_shape = Shape::eFits;
    std::unordered_set<std::string> m_namesChecked;
};

// text in UTF-8, in out; false when it has no UTF-8 form (the writer must
// then fail()).
bool qxUtf8Of(const wxString& text, std::string& out);

// Writes node and everything in it, as qxXmlTextFor writes a document's.
void qxWriteXmlNode(QxXmlWriter& writer, const wxXmlNode& node);

// The text of doc as wxXmlDocument::Save(indentStep) writes it, with whether
// a reader with limits takes it.
struct QxXmlText {
    std::string text;
    bool taken = false;
    wxString why; // when not taken
};
QxXmlText qxXmlTextFor(const wxXmlDocument& doc, int indentStep, const QxXmlLimits& limits);
