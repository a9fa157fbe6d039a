/*
 * Links children and attributes to wxXmlNode elements behind a remembered last entry, so each
 * append costs constant time, and builds deep copies on top of that. An appender finds the
 * element's last child and attribute once, when it is made; appends through other means after that
 * would be missed. qxCopyXmlNode walks the original with its own stack of appenders, and
 * qxKeptElement trims the writer's indentation from such a copy.
 */
#include "core/QxXmlAppender.h"

#include <wx/xml/xml.h>

#include <utility>
#include <vector>

QxXmlAppender::QxXmlAppender(wxXmlNode* element) : m_element(element)
{
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        m_lastChild = child;
    for (wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
        m_lastAttribute = attribute;
}

wxXmlNode* QxXmlAppender::addChild(wxXmlNode* child)
{
    if (!child)
        return nullptr;
    child->SetParent(m_element);
    // Cleared so that a node still linked to former siblings does not bring them into the list
    // behind it.
    child->SetNext(nullptr);
    if (m_lastChild)
        m_lastChild->SetNext(child);
    else
        m_element->SetChildren(child);
    m_lastChild = child;
    return child;
}

void QxXmlAppender::addAttribute(const wxString& name, const wxString& value)
{
    auto* attribute = new wxXmlAttribute(name, value);
    if (m_lastAttribute)
        m_lastAttribute->SetNext(attribute);
    else
        m_element->SetAttributes(attribute);
    m_lastAttribute = attribute;
}

namespace {

// The node alone: its kind, name, content and attributes.
wxXmlNode* shallowCopy(const wxXmlNode& node)
{
    auto* copy = new wxXmlNode(node.GetType(), node.GetName(), node.GetContent(), node.GetLineNumber());
    copy->SetNoConversion(node.GetNoConversion());
    QxXmlAppender attributes(copy);
    for (const wxXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        attributes.addAttribute(a->GetName(), a->GetValue());
    return copy;
}

} // namespace

wxXmlNode* qxCopyXmlNode(const wxXmlNode& node)
{
    wxXmlNode* root = shallowCopy(node);
    // Level by level without recursion: each original beside the appender
    // of its copy, for the children still to be copied.
    std::vector<std::pair<const wxXmlNode*, QxXmlAppender>> open;
    open.emplace_back(node.GetChildren(), QxXmlAppender(root));
    while (!open.empty()) {
        auto& [next, copies] = open.back();
        if (!next) {
            open.pop_back();
            continue;
        }
        const wxXmlNode* original = next;
        // Advanced before the push below, which may move the vector and leave next and copies
        // dangling.
        next = original->GetNext();
        wxXmlNode* copy = copies.addChild(shallowCopy(*original));
        // Only an original with children gets an entry; its appender starts on a copy that has no
        // children yet.
        if (original->GetChildren())
            open.emplace_back(original->GetChildren(), QxXmlAppender(copy));
    }
    return root;
}

namespace {

void dropWriterIndentation(wxXmlNode* node)
{
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        const wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_TEXT_NODE && next && next->GetType() != wxXML_TEXT_NODE) {
            // "\n" and spaces: what the writer adds before the next element.
            wxString text = child->GetContent();
            // Example: "abc\n  " has end 2 and a newline at 3, so it becomes "abc"; "\n  " alone
            // has no end and becomes empty; "abc  " has no newline after its text and is kept
            // whole.
            const size_t end = text.find_last_not_of(" \t\r\n");
            const size_t newline = text.find('\n', end == wxString::npos ? 0 : end + 1);
            if (newline != wxString::npos) {
                text.erase(newline);
                child->SetContent(text);
            }
        }
        // Every child is visited, text nodes included, so the trim reaches all depths.
        dropWriterIndentation(child);
    }
}

} // namespace

wxXmlNode* qxKeptElement(const wxXmlNode& element)
{
    wxXmlNode* copy = qxCopyXmlNode(element);
    dropWriterIndentation(copy);
    return copy;
}
