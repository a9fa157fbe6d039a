/*
 * Holds a named watchlist of items, keyed by security key, plus the watch entries of a file that
 * could not yet be tied to a security. A Reader takes the XML events of a watchlist element. It
 * turns entries whose security resolves into items, and copies the rest, with their children and
 * text, into a record so they are written back. When the Reader keeps keys, bindKept can later
 * resolve those entries in batches. After the last batch it drops the copies of the entries it
 * found from the record. The Held part is allocated only when something is stored.
 */
#include "core/portfolio/QxWatchlist.h"

#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxSecurityKey.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlRecord.h"
#include "core/QxXmlWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/intl.h>
#include <wx/xml/xml.h>

QxWatchlist::QxWatchlist(const wxString& name) : m_name(name.ToStdWstring()) {}

struct QxWatchlist::Held {
    Items items;
    std::unique_ptr<QxXmlRecord> unresolved;
    // Those to bind; the first bound of them are done, kept says which
    // unresolved elements stay.
    std::vector<ToBind> toBind;
    size_t bound = 0;
    std::vector<char> kept;
};

const QxWatchlist::Items& QxWatchlist::items() const
{
    // A list with nothing stored returns this shared empty set and allocates no Held part.
    static const Items none;
    return m_held ? m_held->items : none;
}

QxWatchlist::~QxWatchlist() = default;

QxWatchlist::Held& QxWatchlist::held()
{
    if (!m_held)
        m_held = std::make_unique<Held>();
    return *m_held;
}

void QxWatchlist::setItem(const QxWatchItem& item)
{
    // An item without a security has no key and is ignored. An item under a key already held
    // replaces the old one.
    if (!item.security)
        return;
    held().items[makeSecurityKey(item.security.get())] = item;
}

bool QxWatchlist::removeItem(const std::string& key) { return m_held && m_held->items.erase(key) > 0; }

size_t QxWatchlist::numUnresolved() const
{
    return m_held && m_held->unresolved ? m_held->unresolved->numElements() : 0;
}

QxXmlRecord& QxWatchlist::unresolved()
{
    Held& h = held();
    if (!h.unresolved)
        h.unresolved = std::make_unique<QxXmlRecord>();
    return *h.unresolved;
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
    // depth is this element's level: 0 for the watchlist and 1 for its entries.
    const int depth = m_depth++;
    if (m_keeping) {
        m_watchlist->unresolved().startElement(name, attributes);
        return;
    }
    if (depth == 0) {
        const char* listName = qxXmlAttribute(attributes, "name");
        // Without a non-empty name no list is made, and the depth-1 test below then ignores every
        // entry.
        if (listName && *listName)
            m_watchlist.reset(new QxWatchlist(wxString::FromUTF8(listName)));
        return;
    }
    if (depth != 1 || !m_watchlist)
        return;
    // Every element one level down is read this way, whatever its name, and the first failed check
    // gives the reason.
    const char* key = qxXmlAttribute(attributes, "security");
    long long time = 0;
    QxWatchItem item;
    wxString why;
    if (!key || !*key)
        why = _("no security");
    else if (!qxParseFileInteger(qxXmlAttribute(attributes, "time"), &time))
        why = _("no date");
    else if (!qxParseFileDouble(qxXmlAttribute(attributes, "price"), &item.price) || !std::isfinite(item.price))
        why = _("a start price that is not a number");
    else if (!qxShownWhole(item.price))
        why = wxString::Format(_("a start price too large to be shown (%g)"), item.price);
    // A refused entry is neither stored nor copied into the record, so it is gone when the list is
    // next written.
    if (!why.empty()) {
        // Only what is meant as an item counts as one refused.
        if (wxString::FromUTF8(name).IsSameAs("watchitem", false) && m_refused++ == 0)
            m_firstRefusal = why;
        return;
    }
    item.time = time;
    item.security = m_resolver.find(key);
    if (item.security) {
        m_watchlist->setItem(item);
        return;
    }
    // The entry is not found, so it is copied whole into the record up to its end tag. Its figures
    // are noted together with the record's element count before it, which is the index bindKept
    // uses in kept.
    m_keeping = true;
    if (m_keepKeys)
        m_watchlist->held().toBind.push_back({key, item.time, item.price, m_watchlist->numUnresolved()});
    m_watchlist->unresolved().startElement(name, attributes);
}

void QxWatchlist::Reader::endElement()
{
    const int depth = --m_depth;
    if (m_keeping) {
        m_watchlist->unresolved().endElement();
        // The end of the entry itself brings m_depth back to 1, which stops keeping. The end of a
        // child nested in it leaves 2, so keeping goes on.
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
    // Resolved items are written first and kept entries after them, so the file's mix of the two
    // is not reproduced.
    for (const auto& [key, item] : items()) {
        auto* node = children.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "watchitem"));
        node->AddAttribute("security", wxString::FromUTF8(key));
        node->AddAttribute("time", wxString::Format("%lld", static_cast<long long>(item.time)));
        node->AddAttribute("price", qxFileDoubleText(item.price));
    }
    if (m_held && m_held->unresolved)
        for (auto& kept : m_held->unresolved->toNodes())
            children.addChild(kept.release());
    element->AddAttribute("name", name());
    if (parent)
        parent->AddChild(element);
    return element;
}

void QxWatchlist::write(QxXmlWriter& writer) const
{
    writer.start("watchlist");
    std::string name;
    // A name that cannot be converted to UTF-8 makes the writer fail, but the rest is still
    // written.
    if (!qxUtf8Of(this->name(), name))
        writer.fail();
    writer.attribute("name", name);
    char number[32];
    for (const auto& [key, item] : items()) {
        writer.start("watchitem");
        writer.attribute("security", key);
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(item.time));
        writer.attribute("time", number);
        writer.attribute("price", qxFileDoubleUtf8(item.price));
        writer.end();
    }
    if (m_held && m_held->unresolved)
        m_held->unresolved->write(writer);
    writer.end();
}

size_t QxWatchlist::entriesToBind() const { return m_held ? m_held->toBind.size() - m_held->bound : 0; }

size_t QxWatchlist::entriesBound() const { return m_held ? m_held->bound : 0; }

size_t QxWatchlist::bindKept(QxSecurityResolver& resolver, size_t count)
{
    if (!m_held)
        return 0;
    Held& h = *m_held;
    // The first batch marks every record element as kept, and each entry found clears its own
    // flag.
    if (h.bound == 0 && !h.toBind.empty())
        h.kept.assign(numUnresolved(), 1);
    // Each call takes at most count entries. With 5 entries and a count of 2, three calls take 2,
    // 2 and 1, and only the third one finishes.
    const size_t end = h.bound + std::min(count, h.toBind.size() - h.bound);
    const size_t taken = end - h.bound;
    // In file order: a later item of a security replaces an earlier one.
    for (; h.bound < end; ++h.bound) {
        const ToBind& entry = h.toBind[h.bound];
        QxSecurity* security = resolver.find(entry.key);
        if (!security)
            continue;
        h.kept[entry.element] = 0;
        // The item is stored under the key the resolver gives and overwrites any item held under
        // it, including one found while reading.
        QxWatchItem& item = h.items[resolver.keyOf(security)];
        item.security = security;
        item.time = entry.time;
        item.price = entry.price;
    }
    if (h.bound < h.toBind.size() || h.toBind.empty())
        return taken;
    const size_t found = static_cast<size_t>(std::count(h.kept.begin(), h.kept.end(), char(0)));
    // If every entry was found, the record is dropped. If some were found, only the flagged
    // elements stay. If none were found, the record stays as it was read.
    if (found == h.kept.size())
        h.unresolved.reset();
    else if (found > 0)
        h.unresolved->retain(h.kept);
    // Assigning fresh vectors frees their memory, which clear would keep.
    h.toBind = std::vector<ToBind>();
    h.kept = std::vector<char>();
    h.bound = 0;
    return taken;
}
