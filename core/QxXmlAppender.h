#pragma once
// Building XML trees in time linear in their size. wxXmlNode::AddChild and
// wxXmlNode::AddAttribute walk the whole list of an element's children or
// attributes to find its end, and the copy constructor of wxXmlNode appends
// through them; a list of many entries then costs the square of its length
// (100,000 portfolios took minutes to save). Every writer that appends to a
// list of any length goes through QxXmlAppender instead, and every copy of
// an element read from a file through qxCopyXmlNode.
class wxString;
class wxXmlAttribute;
class wxXmlNode;

// Appends children and attributes to one element, behind what it holds when
// the appender is made (found once), each in constant time.
class QxXmlAppender {
public:
    explicit QxXmlAppender(wxXmlNode* element);

    // Links child, which has no parent yet, as the element's last child;
    // returns it. A null child is passed over.
    wxXmlNode* addChild(wxXmlNode* child);
    // Adds an attribute behind the element's last one.
    void addAttribute(const wxString& name, const wxString& value);

private:
    wxXmlNode* m_element;
    wxXmlNode* m_lastChild = nullptr;
    wxXmlAttribute* m_lastAttribute = nullptr;
};

// A deep copy of node (its children, their attributes and content) with no
// parent and no next sibling, made in time linear in its size.
wxXmlNode* qxCopyXmlNode(const wxXmlNode& node);

// A copy of an element of a file that is kept as it was read and written
// back (one the reader does not take, or whose security is not in the
// database). The indentation the writer puts before an element that follows
// text is taken off that text, so that the element reads back the same
// after every save.
wxXmlNode* qxKeptElement(const wxXmlNode& element);
