/*
 * Builds and parses the text keys of securities and resolves them against a database, either
 * directly or through a resolver. The resolver caches each key, each provider-category-ticker
 * triple and each category it has looked up, including those that found nothing. It opens at most
 * one transaction, on its first lookup, and commits that transaction when destroyed, after
 * releasing every cached reference. The comparison functions order categories and securities by
 * id, then by the address of the owning database or category, so equal ids from different owners
 * stay distinct.
 */
#include "core/QxSecurityKey.h"

#include "core/QxCategory.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"

#include <functional>

namespace {

void appendText(std::string& out, const char* text)
{
    // A null text adds nothing, so a missing name leaves its field empty between the separators.
    if (text)
        out += text;
}

template <class T>
int compareIdentity(const T* a, const T* b)
{
    // std::less gives a total order even over unrelated pointers.
    if (std::less<const T*>()(a, b))
        return -1;
    return std::less<const T*>()(b, a) ? 1 : 0;
}

int compareIds(unsigned a, unsigned b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

std::string makeSecurityKey(const QxSecurity* security)
{
    std::string key;
    // A null security gives the empty key, which has no separators and so resolves to nothing.
    if (!security)
        return key;
    const QxCategory* category = security->category();
    if (category)
        appendText(key, category->dataProvider());
    key += '|';
    if (category)
        appendText(key, category->name());
    key += '|';
    appendText(key, security->ticker());
    return key;
}

QxSecurity* findSecurityByKey(QxDatabase* database, const std::string& key)
{
    if (!database)
        return nullptr;
    const std::string::size_type first = key.find('|');
    if (first == std::string::npos)
        return nullptr;
    const std::string::size_type second = key.find('|', first + 1);
    if (second == std::string::npos)
        return nullptr;
    const std::string provider = key.substr(0, first);
    const std::string categoryName = key.substr(first + 1, second - first - 1);
    // For "P|Stocks|AB|C" the provider is "P", the category "Stocks" and the ticker "AB|C".
    const std::string ticker = key.substr(second + 1);

    // Held only for the lookup: a security keeps its own category alive.
    QxObjectSmartPtr<QxCategory> category(database->findCategory(categoryName.c_str(), provider.c_str()));
    if (!category)
        return nullptr;
    return category->findSecurity(ticker.c_str());
}

QxSecurityResolver::QxSecurityResolver(QxDatabase* database) : m_database(database) {}

QxSecurityResolver::~QxSecurityResolver()
{
    // The cached references are released first, while any transaction is still open.
    m_keys.clear();
    m_securities.clear();
    m_symbols.clear();
    m_categories.clear();
    // Nothing was written inside: the end of a read.
    if (m_begun && m_transaction != 0)
        (void)m_database->commit(m_transaction);
}

QxCategory* QxSecurityResolver::categoryOf(const std::string& provider, const std::string& name)
{
    auto [it, added] = m_categories.try_emplace({provider, name});
    // A category that is not found is cached as null too, so it is not searched for again.
    if (added)
        it->second = m_database->findCategory(name.c_str(), provider.c_str());
    return it->second.get();
}

QxSecurity* QxSecurityResolver::find(const std::string& provider, const std::string& category,
                                     const std::string& ticker)
{
    auto [it, added] = m_symbols.try_emplace({provider, category, ticker});
    if (added)
        it->second = lookUp(provider, category, ticker);
    return it->second.get();
}

QxObjectSmartPtr<QxSecurity> QxSecurityResolver::findOnce(const std::string& provider, const std::string& category,
                                                         const std::string& ticker)
{
    // Not cached per triple, though the category itself is still cached through categoryOf.
    return QxObjectSmartPtr<QxSecurity>(lookUp(provider, category, ticker));
}

QxSecurity* QxSecurityResolver::lookUp(const std::string& provider, const std::string& category,
                                       const std::string& ticker)
{
    if (!m_database)
        return nullptr;
    // Only the first lookup begins a transaction; m_begun stays set even when it returned 0, so a
    // begin that gave 0 is not tried again.
    if (!m_begun) {
        m_begun = true;
        m_transaction = m_database->beginTransaction(); // 0: read without one
    }
    QxCategory* found = categoryOf(provider, category);
    return found ? found->findSecurity(ticker.c_str()) : nullptr;
}

QxSecurity* QxSecurityResolver::find(const std::string& key)
{
    const auto known = m_securities.find(key);
    if (known != m_securities.end())
        return known->second.get();
    QxSecurity* security = nullptr;
    const std::string::size_type first = key.find('|');
    // With no first "|" the second search is skipped; a key with fewer than two separators is
    // cached as null without any lookup.
    const std::string::size_type second = first == std::string::npos ? first : key.find('|', first + 1);
    if (second != std::string::npos)
        security = lookUp(key.substr(0, first), key.substr(first + 1, second - first - 1), key.substr(second + 1));
    return m_securities.emplace(key, security).first->second.get();
}

const std::string& QxSecurityResolver::keyOf(QxSecurity* security)
{
    auto [it, added] = m_keys.try_emplace(security);
    // A null security gets the empty key.
    if (added)
        it->second = makeSecurityKey(security);
    return it->second;
}

int compareDataObjects(const QxCategory* a, const QxCategory* b)
{
    if (a == b)
        return 0;
    // Null sorts before any category.
    if (!a || !b)
        return a ? 1 : -1;
    if (int byId = compareIds(a->id(), b->id()))
        return byId;
    // Same id: categories of different databases are ordered by the databases' addresses.
    return compareIdentity<QxDatabase>(a->database(), b->database());
}

int compareSecurities(const QxSecurity* a, const QxSecurity* b)
{
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? 1 : -1;
    if (int byId = compareIds(a->id(), b->id()))
        return byId;
    // Same id: the categories decide, by the same rules.
    return compareDataObjects(a->category(), b->category());
}

bool lessSecurity(const QxSecurity* a, const QxSecurity* b)
{
    return compareSecurities(a, b) < 0;
}
