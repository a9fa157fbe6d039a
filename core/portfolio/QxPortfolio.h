#pragma once
// A named set of positions, one per security, keyed by security key.
// Position elements of the portfolio file whose security is not in the
// current database are kept as they were read and written back, so that
// opening another database for a while loses nothing.
#include "core/portfolio/QxPosition.h"
#include "core/QxObject.h"
#include "core/QxXmlEvents.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QxSecurityResolver;
class QxXmlRecord;
class QxXmlWriter;
class wxXmlNode;

class QxPortfolio : public QxObject {
public:
    using Positions = std::map<std::string, QxPosition>;

    explicit QxPortfolio(const wxString& name);
    ~QxPortfolio() override;

    wxString name() const { return wxString(m_name); }
    // The name's characters as held, for callers of many lists that need
    // no string of their own.
    const std::wstring& nameText() const { return m_name; }
    void setName(const wxString& name) { m_name = name.ToStdWstring(); }
    // The order of the names as wxString::Cmp gives it (<0, 0, >0), without
    // a copy of either.
    int compareName(const QxPortfolio& other) const { return m_name.compare(other.m_name); }

    // The position of the security; when absent, a new empty one if create
    // is set, else null. Null for no security.
    QxPosition* getPosition(QxSecurity* security, bool create);

    const Positions& positions() const;
    // The positions to change (made when there are none yet).
    Positions& changePositions();
    // Position elements read from the file whose security did not resolve.
    size_t numUnresolved() const;
    // The positions the file keeps for it: those with transactions, and
    // those of securities of another database.
    size_t numHeldPositions() const;

    // A new portfolio from a "portfolio" element: positions resolved by
    // resolver (none resolve without a database).
    static QxPortfolio* fromXml(const wxXmlNode* element, QxSecurityResolver& resolver);
    // Appends a "portfolio" element: the positions that have transactions,
    // in key order, then the unresolved ones as they came.
    wxXmlNode* toXml(wxXmlNode* parent) const;
    // Writes the same element.
    void write(QxXmlWriter& writer) const;

    // Positions read without a database by a Reader that keeps keys: each
    // is kept as read (numUnresolved) and, already read, by the key its
    // file gives. bindKept finds their securities through resolver, at once
    // for the whole portfolio, and leaves it as a read of its element
    // against the database makes it; what finds no security stays kept as
    // it was. The entries are entriesToBind() until then.
    size_t entriesToBind() const;
    void bindKept(QxSecurityResolver& resolver);

    // Reads one "portfolio" element from its events, its start first,
    // straight into a new portfolio: nothing of the element is held but
    // what the portfolio keeps.
    class Reader : public QxXmlEventHandler {
    public:
        // With keepKeys, a position whose security is not found is read
        // as well as kept, for bindKept.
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
        // Whether the element has ended.
        bool done() const { return m_done; }
        // The portfolio read, for the caller to hold.
        QxPortfolio* take() { return m_portfolio.release(); }
        // The transactions refused (QxTransaction::fault), which the
        // portfolio holds nothing of, not even among what it keeps of
        // positions not found; why the first was.
        size_t refused() const { return m_refused; }
        const wxString& firstRefusal() const { return m_firstRefusal; }

    private:
        // A "transaction" element at depth 2: read into m_read (and kept,
        // when keeping); refused, it and what it holds are passed over.
        void readTransaction(const char* name, const char** attributes, int depth);

        QxSecurityResolver& m_resolver;
        std::unique_ptr<QxPortfolio> m_portfolio;
        int m_depth = 0;
        bool m_done = false;
        QxPosition* m_position = nullptr; // the position being read, at depth 2
        std::vector<QxTransaction> m_read;
        bool m_keeping = false; // an unresolved position element is being recorded
        bool m_keepKeys = false;
        bool m_reading = false; // the kept element is read for bindKept too
        std::string m_key;      // its key
        size_t m_refused = 0;
        wxString m_firstRefusal;
        int m_passingOver = -1; // the depth of a refused transaction being passed over, else -1
    };

private:
    QxXmlRecord& unresolved();

    // A position read by its file's key, and which unresolved element it
    // is, in file order.
    struct ToBind {
        QxPosition position;
        size_t element;
    };
    // A file of many portfolios without positions holds little more than
    // these: the name's characters alone (without the rest of a toolkit
    // string), and what the portfolio holds (its positions, the elements
    // that did not resolve, those to bind), made with its first position
    // or the first position element that does not resolve.
    std::wstring m_name;
    struct Held;
    Held& held();
    std::unique_ptr<Held> m_held;
};
