/*
 * Turns a "portfolio" element into a portfolio and back. The Reader takes XML events by depth: the
 * portfolio element (0) makes the portfolio, position elements (1) are looked up through the
 * resolver, and transaction elements (2) are parsed into m_read, which moves into the position
 * when its element ends. A position element whose security is not found is recorded as it stands
 * into the unresolved record. With keepKeys it is also parsed into a ToBind entry, which bindKept
 * later resolves, dropping its record. Held is made only on demand, so a portfolio without
 * positions holds just its name.
 */
#include "core/portfolio/QxPortfolio.h"

#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxSecurityKey.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlRecord.h"
#include "core/QxXmlWriter.h"

#include <wx/xml/xml.h>

QxPortfolio::QxPortfolio(const wxString& name) : m_name(name.ToStdWstring()) {}

struct QxPortfolio::Held {
    Positions positions;
    std::unique_ptr<QxXmlRecord> unresolved;
    std::vector<ToBind> toBind;
};

QxPortfolio::~QxPortfolio() = default;

QxPortfolio::Held& QxPortfolio::held()
{
    if (!m_held)
        m_held = std::make_unique<Held>();
    return *m_held;
}

const QxPortfolio::Positions& QxPortfolio::positions() const
{
    // One shared empty map, so reading the positions of a portfolio that holds nothing never makes
    // Held.
    static const Positions none;
    return m_held ? m_held->positions : none;
}

QxPortfolio::Positions& QxPortfolio::changePositions() { return held().positions; }

QxPosition* QxPortfolio::getPosition(QxSecurity* security, bool create)
{
    if (!security)
        return nullptr;
    // Returns before changePositions, which would make Held just for a lookup that cannot succeed.
    if (!m_held && !create)
        return nullptr;
    std::string key = makeSecurityKey(security);
    Positions& all = changePositions();
    auto it = all.find(key);
    if (it == all.end()) {
        if (!create)
            return nullptr;
        it = all.emplace(key, QxPosition(security, key)).first;
    }
    return &it->second;
}

size_t QxPortfolio::numUnresolved() const
{
    // Zero until the first unresolved element has been recorded.
    return m_held && m_held->unresolved ? m_held->unresolved->numElements() : 0;
}

QxXmlRecord& QxPortfolio::unresolved()
{
    Held& h = held();
    if (!h.unresolved)
        h.unresolved = std::make_unique<QxXmlRecord>();
    return *h.unresolved;
}

size_t QxPortfolio::numHeldPositions() const
{
    size_t held = numUnresolved();
    // Positions without transactions are not written, so they are not counted; each unresolved
    // element is counted. Example: two positions, one with transactions, plus three unresolved
    // elements gives 4.
    for (const auto& entry : positions())
        held += entry.second.transactions().empty() ? 0 : 1;
    return held;
}

QxPortfolio* QxPortfolio::fromXml(const wxXmlNode* element, QxSecurityResolver& resolver)
{
    if (!element)
        return nullptr;
    Reader reader(resolver);
    qxXmlEventsOf(*element, reader);
    return reader.take();
}

namespace {

bool isTransactionElement(const char* name)
{
    return wxString::FromUTF8(name).IsSameAs("transaction", false);
}

} // namespace

void QxPortfolio::Reader::readTransaction(const char* name, const char** attributes, int depth)
{
    QxTransaction t;
    wxString why;
    if (!qxParseTransaction(qxXmlAttribute(attributes, "price"), qxXmlAttribute(attributes, "time"),
                            qxXmlAttribute(attributes, "quantity"), qxXmlAttribute(attributes, "load"), t, &why)) {
        // Left out of what is kept too: the next write of the file holds
        // none of it (the file as read was kept beside it).
        if (m_refused++ == 0)
            m_firstRefusal = why;
        m_passingOver = depth;
        return;
    }
    // A kept transaction goes into m_read only when the kept element is also read for bindKept.
    if (m_keeping)
        m_portfolio->unresolved().startElement(name, attributes);
    if (!m_keeping || m_reading)
        m_read.push_back(t);
}

void QxPortfolio::Reader::startElement(const char* name, const char** attributes)
{
    // The depth before the increment; the portfolio element is 0.
    const int depth = m_depth++;
    if (m_passingOver >= 0)
        return;
    // A transaction element outside a position being read or kept falls through to the cases
    // below.
    if (depth == 2 && (m_keeping || m_position) && isTransactionElement(name)) {
        readTransaction(name, attributes, depth);
        return;
    }
    if (m_keeping) {
        m_portfolio->unresolved().startElement(name, attributes);
        return;
    }
    if (depth == 0) {
        const char* portfolioName = qxXmlAttribute(attributes, "name");
        m_portfolio.reset(new QxPortfolio(portfolioName ? wxString::FromUTF8(portfolioName) : wxString()));
    } else if (depth == 1) {
        const char* key = qxXmlAttribute(attributes, "security");
        // A missing or empty key is never looked up and is kept as unresolved.
        QxSecurity* security = key && *key ? m_resolver.find(key) : nullptr;
        if (!security) {
            m_keeping = true;
            // Only an element with a key can be bound later.
            m_reading = m_keepKeys && key && *key;
            if (m_reading)
                m_key = key;
            m_read.clear();
            m_portfolio->unresolved().startElement(name, attributes);
            return;
        }
        m_position = m_portfolio->getPosition(security, true);
        m_read.clear();
    }
}

void QxPortfolio::Reader::endElement()
{
    // After the decrement this equals the depth startElement gave the element now ending.
    const int depth = --m_depth;
    if (m_passingOver >= 0) {
        if (depth == m_passingOver)
            m_passingOver = -1;
        return;
    }
    if (m_keeping) {
        m_portfolio->unresolved().endElement();
        // Keeping stops only when the position element itself (depth 1) ends.
        m_keeping = depth > 1;
        if (!m_keeping && m_reading) {
            // Read as a position of its key, as it would be once found.
            const size_t element = m_portfolio->numUnresolved() - 1;
            QxPosition position(nullptr, std::move(m_key));
            position.setTransactions(std::move(m_read));
            // Leaves the moved-from vector empty for the next position.
            m_read = std::vector<QxTransaction>();
            m_portfolio->held().toBind.push_back({std::move(position), element});
            m_reading = false;
        }
        return;
    }
    if (depth == 1 && m_position) {
        // A second element of the same security replaces the first.
        m_position->setTransactions(std::move(m_read));
        m_read = std::vector<QxTransaction>();
        m_position = nullptr;
    } else if (depth == 0) {
        m_done = true;
    }
}

void QxPortfolio::Reader::text(std::string_view content)
{
    // Text is kept only inside an unresolved element and never inside a refused transaction; text
    // of resolved positions is dropped.
    if (m_keeping && m_passingOver < 0)
        m_portfolio->unresolved().text(content);
}

void QxPortfolio::Reader::cdata(std::string_view content)
{
    if (m_keeping && m_passingOver < 0)
        m_portfolio->unresolved().cdata(content);
}

void QxPortfolio::Reader::comment(const char* content)
{
    if (m_keeping && m_passingOver < 0)
        m_portfolio->unresolved().comment(content);
}

void QxPortfolio::Reader::instruction(const char* target, const char* content)
{
    if (m_keeping && m_passingOver < 0)
        m_portfolio->unresolved().instruction(target, content);
}

wxXmlNode* QxPortfolio::toXml(wxXmlNode* parent) const
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "portfolio");
    element->AddAttribute("name", name());
    QxXmlAppender children(element);
    // The map's order gives the key order.
    for (const auto& [key, position] : positions())
        if (!position.transactions().empty())
            children.addChild(position.toXml(nullptr));
    if (m_held && m_held->unresolved)
        for (auto& kept : m_held->unresolved->toNodes())
            children.addChild(kept.release());
    if (parent)
        parent->AddChild(element);
    return element;
}

void QxPortfolio::write(QxXmlWriter& writer) const
{
    writer.start("portfolio");
    std::string name;
    // A name that does not convert to UTF-8 marks the writer as failed.
    if (!qxUtf8Of(this->name(), name))
        writer.fail();
    writer.attribute("name", name);
    for (const auto& [key, position] : positions())
        if (!position.transactions().empty())
            position.write(writer);
    if (m_held && m_held->unresolved)
        m_held->unresolved->write(writer);
    writer.end();
}

size_t QxPortfolio::entriesToBind() const { return m_held ? m_held->toBind.size() : 0; }

void QxPortfolio::bindKept(QxSecurityResolver& resolver)
{
    if (!m_held || m_held->toBind.empty())
        return;
    Held& h = *m_held;
    // In file order, as a read against the database goes: a second element
    // of the same security replaces the first.
    std::vector<char> kept(numUnresolved(), 1);
    size_t found = 0;
    for (ToBind& entry : h.toBind) {
        QxSecurity* security = resolver.find(entry.position.key());
        if (!security)
            continue;
        kept[entry.element] = 0;
        ++found;
        // The position is filed under the resolver's key for the security, not the key the file
        // gave.
        std::string key = resolver.keyOf(security);
        entry.position.bind(security, key);
        auto [it, added] = h.positions.try_emplace(std::move(key), std::move(entry.position));
        if (!added)
            it->second = std::move(entry.position);
    }
    h.toBind.clear();
    // Releases the entries' memory as well as clearing them.
    h.toBind.shrink_to_fit();
    // All bound drops the record; some bound keeps only the unbound elements; none bound leaves it
    // untouched. Example: three elements, one bound, leaves two.
    if (found == kept.size())
        h.unresolved.reset();
    else if (found > 0)
        h.unresolved->retain(kept);
}
