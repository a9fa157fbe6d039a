#pragma once
// A named set of watched securities, at most one item per security: when
// the watch began and the price it had then. Like portfolios, items whose
// security is not in the current database are kept as read and written back.
#include "core/QxObject.h"
#include "core/QxSecurity.h"
#include "core/QxXmlEvents.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QxSecurityResolver;
class QxXmlRecord;
class QxXmlWriter;
class wxXmlNode;

struct QxWatchItem {
    QxObjectSmartPtr<QxSecurity> security;
    int64_t time = 0;  // packed timestamp of the start of the watch
    double price = 0;  // the price at the start
};

class QxWatchlist : public QxObject {
public:
    using Items = std::map<std::string, QxWatchItem>;

    explicit QxWatchlist(const wxString& name);
    ~QxWatchlist() override;

    wxString name() const { return wxString(m_name); }
    void setName(const wxString& name) { m_name = name.ToStdWstring(); }

    // Stores the item under its security's key, replacing that security's
    // item; an item without a security is ignored.
    void setItem(const QxWatchItem& item);
    // Removes the item of the security key; false when there is none.
    bool removeItem(const std::string& key);

    const Items& items() const;
    size_t numUnresolved() const;

    // A new watchlist from a "watchlist" element, or null when its name is
    // empty or missing; items resolved by resolver.
    static QxWatchlist* fromXml(const wxXmlNode* element, QxSecurityResolver& resolver);
    // Appends a "watchlist" element: the items in key order, then the
    // unresolved ones as they came.
    wxXmlNode* toXml(wxXmlNode* parent) const;
    // Writes the same element.
    void write(QxXmlWriter& writer) const;

    // Reads one "watchlist" element from its events, its start first,
    // straight into a new watchlist (none when it has no name).
    class Reader : public QxXmlEventHandler {
    public:
        explicit Reader(QxSecurityResolver& resolver) : m_resolver(resolver) {}
        void startElement(const char* name, const char** attributes) override;
        void endElement() override;
        void text(std::string_view content) override;
        void cdata(std::string_view content) override;
        void comment(const char* content) override;
        void instruction(const char* target, const char* content) override;
        bool done() const { return m_done; }
        // The watchlist read, for the caller to hold; null without a name.
        QxWatchlist* take() { return m_watchlist.release(); }

    private:
        QxSecurityResolver& m_resolver;
        std::unique_ptr<QxWatchlist> m_watchlist;
        int m_depth = 0;
        bool m_done = false;
        bool m_keeping = false; // an unresolved item element is being recorded
    };

private:
    QxXmlRecord& unresolved();

    // As a portfolio's: the name's characters alone, and what the list
    // holds, made with its first item or the first item element that does
    // not resolve.
    std::wstring m_name;
    struct Held;
    Held& held();
    std::unique_ptr<Held> m_held;
};
