#pragma once
// Security keys name a security across runs, independently of database ids:
// provider name, category name and ticker joined by "|". The ordering
// functions give the key order of the containers of securities.
#include "core/QxObject.h"

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

class QxCategory;
class QxDatabase;
class QxSecurity;

// "provider|category|ticker"; a category without provider gives "|category|ticker".
std::string makeSecurityKey(const QxSecurity* security);
// The security the key names in the database, or null. The ticker is all the
// text after the second "|" and may itself hold "|".
QxSecurity* findSecurityByKey(QxDatabase* database, const std::string& key);

// Resolves the many keys of one file against a database: each distinct key
// once (the same security is handed out for it again), each category once,
// and all of it inside one transaction of the database, which a database
// file reads as one read rather than a lock and a check of the file for
// every lookup. Live for one pass over a file only, on the database's
// thread: nothing is written to the database while it is held.
class QxSecurityResolver {
public:
    explicit QxSecurityResolver(QxDatabase* database);
    ~QxSecurityResolver();
    QxSecurityResolver(const QxSecurityResolver&) = delete;
    QxSecurityResolver& operator=(const QxSecurityResolver&) = delete;

    // The security the key names, as findSecurityByKey finds it, or null.
    // The resolver holds a count on it while it lives.
    QxSecurity* find(const std::string& key);
    // makeSecurityKey of a security find handed out, made once for each.
    const std::string& keyOf(QxSecurity* security);
    // The security of ticker in the category of that name and provider.
    QxSecurity* find(const std::string& provider, const std::string& category, const std::string& ticker);
    // The same, not remembered, for a caller that asks for each security
    // once (a file of many distinct ones would otherwise be held twice).
    QxObjectSmartPtr<QxSecurity> findOnce(const std::string& provider, const std::string& category,
                                          const std::string& ticker);

private:
    QxCategory* categoryOf(const std::string& provider, const std::string& name);
    // Looked up now, with a count of 0.
    QxSecurity* lookUp(const std::string& provider, const std::string& category, const std::string& ticker);

    QxDatabase* m_database;
    int m_transaction = 0;
    bool m_begun = false;
    std::unordered_map<std::string, QxObjectSmartPtr<QxSecurity>> m_securities;
    std::unordered_map<const QxSecurity*, std::string> m_keys;
    std::map<std::tuple<std::string, std::string, std::string>, QxObjectSmartPtr<QxSecurity>> m_symbols;
    std::map<std::pair<std::string, std::string>, QxObjectSmartPtr<QxCategory>> m_categories;
};

// Three-way comparisons (-1, 0, 1): by id, then by owner (database of a
// category, category of a security) as object identities.
int compareDataObjects(const QxCategory* a, const QxCategory* b);
int compareSecurities(const QxSecurity* a, const QxSecurity* b);
bool lessSecurity(const QxSecurity* a, const QxSecurity* b);

// Orders smart or raw pointers to securities by lessSecurity.
struct QxLessSecurity {
    using is_transparent = void; // maps keyed by counted references are searched with plain pointers
    template <class P, class Q>
    bool operator()(const P& a, const Q& b) const { return lessSecurity(&*a, &*b); }
};
