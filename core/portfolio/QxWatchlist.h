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
    // The name's characters as held, for callers of many lists that need
    // no string of their own.
    const std::wstring& nameText() const { return m_name; }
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

    // Items read without a database by a Reader that keeps keys: each is
    // kept as read (numUnresolved) and, already read, by the key its file
    // gives. bindKept finds the securities of up to count more of them
    // through resolver, in file order, and once all are found leaves the
    // watchlist as a read of its element against the database makes it;
    // what finds no security stays kept as it was. It returns how many it
    // took; entriesToBind() are left.
    size_t entriesToBind() const;
    size_t entriesBound() const;
    size_t bindKept(QxSecurityResolver& resolver, size_t count);

    // Reads one "watchlist" element from its events, its start first,
    // straight into a new watchlist (none when it has no name).
    class Reader : public QxXmlEventHandler {
    public:
        // With keepKeys, an item whose security is not found is read as
        // well as kept, for bindKept.
        explicit Reader(QxSecurityResolver& resolver, bool keepKeys = false)
            : m_resolver(resolver), m_keepKeys(keepKeys)
        {
        }
        void startElement(const char* name, const char** attributes) override;
        void endElement() override;
        void text(std::string_view content) override;
        void cdata(std::string_view content) override;
        void comment(const char* content) override;
        void instruction(const char* target, const char* content) override;
        bool done() const { return m_done; }
        // The watchlist read, for the caller to hold; null without a name.
        QxWatchlist* take() { return m_watchlist.release(); }
        // The "watchitem" elements refused (no security, no date, or a
        // start price the manager cannot show as a figure), which
        // the watchlist holds nothing of; why the first was.
        size_t refused() const { return m_refused; }
        const wxString& firstRefusal() const { return m_firstRefusal; }

    private:
        QxSecurityResolver& m_resolver;
        std::unique_ptr<QxWatchlist> m_watchlist;
        int m_depth = 0;
        bool m_done = false;
        bool m_keeping = false; // an unresolved item element is being recorded
        bool m_keepKeys = false;
        size_t m_refused = 0;
        wxString m_firstRefusal;
    };

private:
    QxXmlRecord& unresolved();

    // An item read by its file's key (its security not yet found), and
    // which unresolved element it is, in file order.
    struct ToBind {
        std::string key;
        int64_t time;
        double price;
        size_t element;
    };
    // As a portfolio's: the name's characters alone, and what the list
    // holds (its items, the elements that did not resolve, those to bind),
    // made with its first item or the first item element that does not
    // resolve.
    std::wstring m_name;
    struct Held;
    Held& held();
    std::unique_ptr<Held> m_held;
};
