#include "core/portfolio/QxWatchlist.h"

#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxSecurityKey.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlRecord.h"
#include "core/QxXmlWriter.h"

#include <algorithm>
#include <cstdio>

#include <wx/xml/xml.h>

QxWatchlist::QxWatchlist(const wxString& name) : m_name(name) {}

QxWatchlist::~QxWatchlist() = default;

void QxWatchlist::setItem(const QxWatchItem& item)
{
    if (item.security)
        m_items[makeSecurityKey(item.security.get())] = item;
}

bool QxWatchlist::removeItem(const std::string& key) { return m_items.erase(key) > 0; }

size_t QxWatchlist::numUnresolved() const { return m_unresolved ? m_unresolved->numElements() : 0; }

QxXmlRecord& QxWatchlist::unresolved()
{
    if (!m_unresolved)
        m_unresolved.reset(new QxXmlRecord);
    return *m_unresolved;
}

QxWatchlist* QxWatchlist::fromXml(const wxXmlNode* element, QxSecurityResolver& resolver)
{
    if (!element)
        return nullptr;
    Reader reader(resolver);
    qxXmlEventsOf(*element, reader);
    return reader.take();
}

void QxWatchlist::Reader::startElement(const char* name, const char** attributes)
{
    const int depth = m_depth++;
    if (m_keeping) {
        m_watchlist->unresolved().startElement(name, attributes);
        return;
    }
    if (depth == 0) {
        const char* listName = qxXmlAttribute(attributes, "name");
        if (listName && *listName)
            m_watchlist.reset(new QxWatchlist(wxString::FromUTF8(listName)));
        return;
    }
    if (depth != 1 || !m_watchlist)
        return;
    const char* key = qxXmlAttribute(attributes, "security");
    long long time = 0;
    QxWatchItem item;
    if (!key || !*key || !qxParseFileInteger(qxXmlAttribute(attributes, "time"), &time) ||
        !qxParseFileDouble(qxXmlAttribute(attributes, "price"), &item.price))
        return;
    item.time = time;
    item.security = m_resolver.find(key);
    if (item.security) {
        m_watchlist->setItem(item);
        return;
    }
    m_keeping = true;
    if (m_keepKeys)
        m_watchlist->m_toBind.push_back({key, item.time, item.price, m_watchlist->numUnresolved()});
    m_watchlist->unresolved().startElement(name, attributes);
}

void QxWatchlist::Reader::endElement()
{
    const int depth = --m_depth;
    if (m_keeping) {
        m_watchlist->unresolved().endElement();
        m_keeping = depth > 1;
    } else if (depth == 0) {
        m_done = true;
    }
}

void QxWatchlist::Reader::text(std::string_view content)
{
    if (m_keeping)
        m_watchlist->unresolved().text(content);
}

void QxWatchlist::Reader::cdata(std::string_view content)
{
    if (m_keeping)
        m_watchlist->unresolved().cdata(content);
}

void QxWatchlist::Reader::comment(const char* content)
{
    if (m_keeping)
        m_watchlist->unresolved().comment(content);
}

void QxWatchlist::Reader::instruction(const char* target, const char* content)
{
    if (m_keeping)
        m_watchlist->unresolved().instruction(target, content);
}

wxXmlNode* QxWatchlist::toXml(wxXmlNode* parent) const
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "watchlist");
    QxXmlAppender children(element);
    for (const auto& [key, item] : m_items) {
        auto* node = children.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "watchitem"));
        node->AddAttribute("security", wxString::FromUTF8(key));
        node->AddAttribute("time", wxString::Format("%lld", static_cast<long long>(item.time)));
        node->AddAttribute("price", qxFileDoubleText(item.price));
    }
    if (m_unresolved)
        for (auto& kept : m_unresolved->toNodes())
            children.addChild(kept.release());
    element->AddAttribute("name", m_name);
    if (parent)
        parent->AddChild(element);
    return element;
}

void QxWatchlist::write(QxXmlWriter& writer) const
{
    writer.start("watchlist");
    std::string name;
    if (!qxUtf8Of(m_name, name))
        writer.fail();
    writer.attribute("name", name);
    char number[32];
    for (const auto& [key, item] : m_items) {
        writer.start("watchitem");
        writer.attribute("security", key);
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(item.time));
        writer.attribute("time", number);
        writer.attribute("price", qxFileDoubleUtf8(item.price));
        writer.end();
    }
    if (m_unresolved)
        m_unresolved->write(writer);
    writer.end();
}

size_t QxWatchlist::bindKept(QxSecurityResolver& resolver, size_t count)
{
    if (m_bound == 0 && !m_toBind.empty())
        m_kept.assign(numUnresolved(), 1);
    const size_t end = m_bound + std::min(count, m_toBind.size() - m_bound);
    const size_t taken = end - m_bound;
    // In file order: a later item of a security replaces an earlier one.
    for (; m_bound < end; ++m_bound) {
        const ToBind& entry = m_toBind[m_bound];
        QxSecurity* security = resolver.find(entry.key);
        if (!security)
            continue;
        m_kept[entry.element] = 0;
        QxWatchItem& item = m_items[resolver.keyOf(security)];
        item.security = security;
        item.time = entry.time;
        item.price = entry.price;
    }
    if (m_bound < m_toBind.size() || m_toBind.empty())
        return taken;
    const size_t found = static_cast<size_t>(std::count(m_kept.begin(), m_kept.end(), char(0)));
    if (found == m_kept.size())
        m_unresolved.reset();
    else if (found > 0)
        m_unresolved->retain(m_kept);
    m_toBind = std::vector<ToBind>();
    m_kept = std::vector<char>();
    m_bound = 0;
    return taken;
}
