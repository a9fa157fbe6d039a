#pragma once
// Elements of a file that a reader does not take but must write back as
// they were (those of a later version, those of securities of another
// database), held as their events in one compact run of bytes: about
// their size in the file, where a tree of them costs some hundred bytes a
// node. What the writer of the file puts before an element that follows
// text (a line end and indentation) is taken off that text, as
// qxKeptElement does, so that an element reads back the same after every
// save.
#include "core/QxXmlEvents.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QxXmlWriter;
class wxXmlNode;

class QxXmlRecord : public QxXmlEventHandler {
public:
    // Whole elements recorded so far.
    size_t numElements() const { return m_elements; }
    bool empty() const { return m_elements == 0; }
    void clear();

    // Recording: the events of one element and everything in it, then the
    // next. Events outside an element are not taken.
    void startElement(const char* name, const char** attributes) override;
    void endElement() override;
    void text(std::string_view content) override;
    void cdata(std::string_view content) override;
    void comment(const char* content) override;
    void instruction(const char* target, const char* content) override;
    // Whether an element is being recorded (started and not yet ended).
    bool recording() const { return m_depth > 0; }

    // Keeps only the elements whose entry of keep (by their order) is set,
    // each exactly as it was recorded.
    void retain(const std::vector<char>& keep);

    // Records element, read from a tree, as its events would be.
    void append(const wxXmlNode& element);

    // Writes every element recorded, in order.
    void write(QxXmlWriter& writer) const;
    // Hands the events of every element recorded to handler.
    void replay(QxXmlEventHandler& handler) const;
    // The elements as trees.
    std::vector<std::unique_ptr<wxXmlNode>> toNodes() const;

private:
    // A text waits for what follows it: writer indentation goes before a
    // sibling that is no text, stays before the end of its element.
    void flushText(bool beforeSibling);
    // One event: its code and its texts, each ended by a zero byte (XML
    // holds none), all in one block.
    void op(char code, std::string_view first = {}, std::string_view second = {}, int texts = 0);
    template <class F>
    void each(F f) const;

    // Blocks of about a megabyte: the record grows without copying what it
    // holds, and wastes no more than the end of its last block.
    std::vector<std::string> m_blocks;
    std::string m_text;
    bool m_hasText = false;
    int m_depth = 0;
    size_t m_elements = 0;
};

// Hands the events of element (a tree read from a file, or made) to
// handler, as reading its text would.
void qxXmlEventsOf(const wxXmlNode& element, QxXmlEventHandler& handler);
