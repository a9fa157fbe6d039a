#include "core/portfolio/QxPortfolioBook.h"

#include "core/portfolio/QxPortfolioNames.h"
#include "core/QxNames.h"
#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlAppender.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kConsolidatedName = "CONSOLIDATED";

template <class Map>
typename Map::mapped_type::element_type* lookUp(const Map& lists, int id)
{
    const auto it = lists.find(id);
    return it == lists.end() ? nullptr : it->second.get();
}

// Appends what is open of each transaction of position to lots, in the
// position's order; security is the position's once it gives the first.
void collectOpenLots(const QxPosition& position, std::vector<QxTransaction>& lots, QxSecurity*& security)
{
    for (size_t i = 0; i < position.transactions().size(); ++i) {
        QxTransaction lot = position.transactions()[i];
        lot.quantity = position.openQuantityOf(i);
        if (lot.quantity == 0)
            continue;
        if (lots.empty())
            security = position.security();
        lots.push_back(lot);
    }
}

void putOpenLots(QxPortfolio::Positions& consolidated, const std::string& key, QxSecurity* security,
                 std::vector<QxTransaction> lots)
{
    if (lots.empty())
        return;
    consolidated.emplace(key, QxPosition::ofOpenLots(security, key)).first->second.addTransactions(std::move(lots));
}

// The names of lists but the one of id except, CONSOLIDATED's too when
// asked, handed one at a time: the names of a book of many lists are not
// copied all at once.
template <class Map>
QxEachName namesOf(const Map& lists, int except, bool withConsolidated = false)
{
    return [&lists, except, withConsolidated](const std::function<void(const wxString&)>& visit) {
        for (const auto& [id, list] : lists)
            if (id != except)
                visit(list->name());
        if (withConsolidated)
            visit(kConsolidatedName);
    };
}

} // namespace

QxPortfolioBook::QxPortfolioBook() : QxPortfolioBook(qxPortfoliosFilePath(), qxWatchlistsFilePath()) {}

QxPortfolioBook::QxPortfolioBook(const wxString& portfoliosPath, const wxString& watchlistsPath)
    : m_portfoliosPath(portfoliosPath), m_watchlistsPath(watchlistsPath),
      m_consolidated(new QxPortfolio(kConsolidatedName))
{
}

QxPortfolioBook::~QxPortfolioBook() = default;

QxPortfolio* QxPortfolioBook::portfolio(int id) const
{
    return id == kConsolidatedId ? m_consolidated.get() : lookUp(m_portfolios, id);
}

QxWatchlist* QxPortfolioBook::watchlist(int id) const { return lookUp(m_watchlists, id); }

void QxPortfolioBook::load(QxDatabase* database)
{
    m_portfolios.clear();
    m_watchlists.clear();
    m_consolidated = new QxPortfolio(kConsolidatedName);
    m_nextPortfolioId = m_nextWatchlistId = 0;
    m_portfolioFile = m_watchlistFile = QxListFileState();
    m_portfolioWrites = m_watchlistWrites = Writes();
    // Each list goes into the book as it is read: a file of many small
    // ones is not held twice over while it is read.
    if (!qxLoadPortfolios(m_portfoliosPath, database, &m_portfolioFile, &m_keptPortfolios,
                          [this](QxObjectSmartPtr<QxPortfolio> p) {
                              m_portfolios.emplace_hint(m_portfolios.end(), ++m_nextPortfolioId, std::move(p));
                          })) {
        m_portfolios.clear();
        m_nextPortfolioId = 0;
    }
    m_byName.clear();
    consolidateAll();
    if (!qxLoadWatchlists(m_watchlistsPath, database, &m_watchlistFile, &m_keptWatchlists,
                          [this](QxObjectSmartPtr<QxWatchlist> w) {
                              m_watchlists.emplace_hint(m_watchlists.end(), ++m_nextWatchlistId, std::move(w));
                          })) {
        m_watchlists.clear();
        m_nextWatchlistId = 0;
    }
    // Entries the reader refused were told and the file as read kept
    // beside it: the file is written at once without them, so that it
    // holds what the window shows and the next start says nothing again.
    // (A failed write is told.)
    if (m_portfolioFile.refused > 0 && m_portfolioFile.writable)
        (void)savePortfolios();
    if (m_watchlistFile.refused > 0 && m_watchlistFile.writable)
        (void)saveWatchlists();
}

void QxPortfolioBook::orderPortfolioNames()
{
    std::vector<PortfolioMap::const_iterator> lists;
    lists.reserve(m_portfolios.size());
    for (auto it = m_portfolios.cbegin(); it != m_portfolios.cend(); ++it)
        lists.push_back(it);
    std::stable_sort(lists.begin(), lists.end(),
                     [](const auto& a, const auto& b) { return a->second->compareName(*b->second) < 0; });
    m_byName.clear();
    m_byName.reserve(lists.size());
    for (const auto& it : lists)
        m_byName.push_back(it->first);
}

void QxPortfolioBook::rebind(QxDatabase* database)
{
    // Through the elements the files hold: positions whose security is not
    // in database are kept aside exactly as reading a file keeps them.
    QxSecurityResolver resolver(database);
    auto again = [&resolver](const auto& list) {
        std::unique_ptr<wxXmlNode> element(list->toXml(nullptr));
        return std::remove_pointer_t<decltype(list.get())>::fromXml(element.get(), resolver);
    };
    for (auto& [id, p] : m_portfolios)
        p = again(p);
    for (auto& [id, w] : m_watchlists)
        w = again(w);
    consolidateAll();
}

namespace {

// The number of entries a list holds (what it took from its file).
size_t entriesOf(const QxPortfolio& p) { return std::max<size_t>(p.positions().size() + p.numUnresolved(), 1); }
size_t entriesOf(const QxWatchlist& w) { return std::max<size_t>(w.items().size() + w.numUnresolved(), 1); }

// An element of the same name and attributes, without children.
std::unique_ptr<wxXmlNode> emptyLike(const wxXmlNode& element)
{
    auto copy = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, element.GetName());
    QxXmlAppender attributes(copy.get());
    for (const wxXmlAttribute* a = element.GetAttributes(); a; a = a->GetNext())
        attributes.addAttribute(a->GetName(), a->GetValue());
    return copy;
}

template <class List>
QxObjectSmartPtr<List> resolvedAgain(const QxObjectSmartPtr<List>& list, QxSecurityResolver& resolver)
{
    std::unique_ptr<wxXmlNode> element(list->toXml(nullptr));
    return QxObjectSmartPtr<List>(List::fromXml(element.get(), resolver));
}

} // namespace

bool QxPortfolioBook::rebindSome(QxDatabase* database, size_t entries, size_t piece)
{
    QxSecurityResolver resolver(database);
    return rebindSome(resolver, entries, piece);
}

bool QxPortfolioBook::rebindFor(QxDatabase* database, std::chrono::milliseconds duration, size_t entries)
{
    // One resolver for the whole time: each security is looked up once.
    QxSecurityResolver resolver(database);
    const auto end = std::chrono::steady_clock::now() + duration;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end)
        done = rebindSome(resolver, entries, 1000);
    return done;
}

bool QxPortfolioBook::rebindSome(QxSecurityResolver& resolver, size_t entries, size_t piece)
{
    size_t budget = std::max<size_t>(entries, 1);
    for (auto it = m_portfolios.upper_bound(m_reboundPortfolio); it != m_portfolios.end() && budget > 0; ++it) {
        budget -= std::min(budget, entriesOf(*it->second));
        // A list read without a database finds its securities in place.
        if (it->second->entriesToBind() > 0)
            it->second->bindKept(resolver);
        else
            it->second = resolvedAgain(it->second, resolver);
        m_reboundPortfolio = it->first;
        ++m_rebound;
    }
    for (auto it = m_watchlists.upper_bound(m_reboundWatchlist); it != m_watchlists.end() && budget > 0; ++it) {
        if (it->second->entriesToBind() > 0) {
            budget -= std::min(budget, it->second->bindKept(resolver, budget));
            if (it->second->entriesToBind() > 0)
                break;
        } else if (entriesOf(*it->second) > piece || (m_pieces && m_pieces->id == it->first)) {
            if (!rebindWatchlistPiece(it->first, resolver, budget, piece))
                break;
        } else {
            budget -= std::min(budget, entriesOf(*it->second));
            it->second = resolvedAgain(it->second, resolver);
        }
        m_reboundWatchlist = it->first;
        ++m_rebound;
    }
    if (m_portfolios.upper_bound(m_reboundPortfolio) != m_portfolios.end() ||
        m_watchlists.upper_bound(m_reboundWatchlist) != m_watchlists.end())
        return false;
    consolidateAll();
    m_reboundPortfolio = m_reboundWatchlist = 0;
    m_rebound = 0;
    return true;
}

// A long watchlist a piece at a time: each piece of its element is read as
// a watchlist of its own, its items kept and its unresolved entries set
// aside in order; at the end those entries make the list and the items
// found go into it (a later item of a security replacing an earlier one),
// so that it is what reading the whole element makes.
bool QxPortfolioBook::rebindWatchlistPiece(int id, QxSecurityResolver& resolver, size_t& budget, size_t piece)
{
    QxObjectSmartPtr<QxWatchlist>& list = m_watchlists[id];
    if (!m_pieces || m_pieces->id != id) {
        m_pieces = std::make_unique<Pieces>();
        m_pieces->id = id;
        m_pieces->entries = entriesOf(*list);
        m_pieces->left.reset(list->toXml(nullptr));
        m_pieces->found = new QxWatchlist(list->name());
        m_pieces->unresolved = emptyLike(*m_pieces->left);
        m_pieces->aside = std::make_unique<QxXmlAppender>(m_pieces->unresolved.get());
    }
    Pieces& pieces = *m_pieces;
    while (budget > 0 && pieces.left->GetChildren()) {
        // The next entries, in a watchlist element of their own.
        std::unique_ptr<wxXmlNode> part = emptyLike(*pieces.left);
        QxXmlAppender into(part.get());
        const size_t take = std::min(budget, piece);
        size_t taken = 0;
        for (wxXmlNode* child = pieces.left->GetChildren(); child && taken < take; child = pieces.left->GetChildren()) {
            pieces.left->RemoveChild(child);
            into.addChild(child);
            ++taken;
        }
        budget -= std::min(budget, taken);
        pieces.done += taken;
        QxObjectSmartPtr<QxWatchlist> read(QxWatchlist::fromXml(part.get(), resolver));
        if (!read)
            continue;
        for (const auto& [key, item] : read->items())
            pieces.found->setItem(item);
        // What it writes after its items is what found no security.
        std::unique_ptr<wxXmlNode> back(read->toXml(nullptr));
        size_t skip = read->items().size();
        for (wxXmlNode* child = back->GetChildren(); child;) {
            wxXmlNode* next = child->GetNext();
            if (child->GetType() == wxXML_ELEMENT_NODE && skip > 0) {
                --skip;
            } else {
                back->RemoveChild(child);
                pieces.aside->addChild(child);
            }
            child = next;
        }
    }
    if (pieces.left->GetChildren())
        return false;
    QxSecurityResolver none(nullptr);
    QxObjectSmartPtr<QxWatchlist> whole(QxWatchlist::fromXml(pieces.unresolved.get(), none));
    if (whole) {
        for (const auto& [key, item] : pieces.found->items())
            whole->setItem(item);
        list = whole;
    }
    m_pieces.reset();
    return true;
}

double QxPortfolioBook::rebindProgress() const
{
    const size_t lists = m_portfolios.size() + m_watchlists.size();
    if (lists == 0)
        return 1;
    double done = static_cast<double>(m_rebound);
    if (m_pieces && m_pieces->entries > 0)
        done += static_cast<double>(m_pieces->done) / static_cast<double>(m_pieces->entries);
    const auto next = m_watchlists.upper_bound(m_reboundWatchlist);
    if (!m_pieces && next != m_watchlists.end() && next->second->entriesBound() > 0)
        done += static_cast<double>(next->second->entriesBound()) /
                static_cast<double>(next->second->entriesBound() + next->second->entriesToBind());
    return std::min(done / static_cast<double>(lists), 1.0);
}

// CONSOLIDATED holds what each portfolio holds as it computes itself: the
// open lots of all of them, matched against nothing, so that its totals are
// the sums of theirs, whatever order the file gives the portfolios in.
void QxPortfolioBook::consolidate(const std::string& key)
{
    m_consolidated->changePositions().erase(key);
    std::vector<QxTransaction> lots;
    QxSecurity* security = nullptr;
    for (const auto& [id, p] : m_portfolios) {
        const auto it = p->positions().find(key);
        if (it != p->positions().end())
            collectOpenLots(it->second, lots, security);
    }
    putOpenLots(m_consolidated->changePositions(), key, security, std::move(lots));
}

void QxPortfolioBook::consolidateAll()
{
    // What consolidate gives each key, in one pass over all positions: a
    // pass per key took time growing with the square of their number.
    std::map<std::string, std::pair<QxSecurity*, std::vector<QxTransaction>>> lots;
    for (const auto& [id, p] : m_portfolios)
        for (const auto& [key, position] : p->positions()) {
            auto& [security, list] = lots[key];
            collectOpenLots(position, list, security);
        }
    m_consolidated->changePositions().clear();
    for (auto& [key, entry] : lots)
        putOpenLots(m_consolidated->changePositions(), key, entry.first, std::move(entry.second));
}

int QxPortfolioBook::addPortfolio()
{
    const wxString name = qxUniqueName(_("Portfolio"), namesOf(m_portfolios, kConsolidatedId, true));
    const int id = ++m_nextPortfolioId;
    m_portfolios[id] = new QxPortfolio(name);
    m_byName.clear();
    (void)savePortfolios(); // a failure has been told; the next change writes again
    return id;
}

int QxPortfolioBook::addWatchlist()
{
    const wxString name = qxUniqueName(_("Watchlist"), namesOf(m_watchlists, kNoWatchlist));
    const int id = ++m_nextWatchlistId;
    m_watchlists[id] = new QxWatchlist(name);
    (void)saveWatchlists();
    return id;
}

bool QxPortfolioBook::renamePortfolio(int id, const wxString& typed)
{
    const wxString name = qxNameAsTaken(typed);
    QxPortfolio* p = lookUp(m_portfolios, id);
    if (!p || !qxMayRename(name, namesOf(m_portfolios, id, true)))
        return false;
    // The name a new portfolio's editor offers, accepted as it is, changes
    // nothing: the add wrote the file already.
    if (name == p->name())
        return true;
    p->setName(name);
    m_byName.clear();
    (void)savePortfolios();
    return true;
}

bool QxPortfolioBook::renameWatchlist(int id, const wxString& typed)
{
    const wxString name = qxNameAsTaken(typed);
    QxWatchlist* w = lookUp(m_watchlists, id);
    if (!w || !qxMayRename(name, namesOf(m_watchlists, id)))
        return false;
    if (name == w->name())
        return true;
    w->setName(name);
    (void)saveWatchlists();
    return true;
}

bool QxPortfolioBook::removePortfolio(int id)
{
    const auto it = m_portfolios.find(id);
    if (it == m_portfolios.end())
        return false;
    // What the portfolio brought into CONSOLIDATED leaves with it.
    std::vector<std::string> keys;
    for (const auto& entry : it->second->positions())
        keys.push_back(entry.first);
    m_portfolios.erase(it);
    m_byName.clear();
    for (const std::string& key : keys)
        consolidate(key);
    (void)savePortfolios();
    return true;
}

bool QxPortfolioBook::removeWatchlist(int id)
{
    if (m_watchlists.erase(id) == 0)
        return false;
    (void)saveWatchlists();
    return true;
}

bool QxPortfolioBook::addTransaction(int id, QxSecurity* security, const QxTransaction& transaction)
{
    // What the file would refuse to read back is not taken either.
    QxPortfolio* p = transaction.isValid() ? lookUp(m_portfolios, id) : nullptr;
    QxPosition* position = p ? p->getPosition(security, true) : nullptr;
    if (!position)
        return false;
    position->addTransaction(transaction);
    consolidate(position->key());
    (void)savePortfolios();
    return true;
}

bool QxPortfolioBook::removeTransaction(int id, const std::string& key, size_t index)
{
    QxPortfolio* p = lookUp(m_portfolios, id);
    if (!p || !p->positions().count(key))
        return false;
    const auto it = p->changePositions().find(key);
    if (index >= it->second.transactions().size())
        return false;
    it->second.removeTransaction(index);
    consolidate(key);
    (void)savePortfolios();
    return true;
}

bool QxPortfolioBook::setWatchItem(int id, const QxWatchItem& item)
{
    QxWatchlist* w = lookUp(m_watchlists, id);
    if (!w || !item.security)
        return false;
    w->setItem(item);
    (void)saveWatchlists();
    return true;
}

bool QxPortfolioBook::removeWatchItem(int id, const std::string& key)
{
    QxWatchlist* w = lookUp(m_watchlists, id);
    if (!w || !w->removeItem(key))
        return false;
    (void)saveWatchlists();
    return true;
}

bool QxPortfolioBook::write(const wxString& path, QxXmlText text, QxListFileState& state, Writes& writes,
                            const wxString& what)
{
    writes.why.clear();
    writes.last = qxWriteListFile(path, std::move(text), state, &writes.why);
    // Every change that is not saved is told: the user must not believe it
    // kept. (Of a damaged file that could not be moved aside, too.)
    switch (writes.last) {
    case QxListWrite::eWritten:
        return true;
    case QxListWrite::eFailed:
        qxNotifyUser(wxString::Format(_("%s could not be saved to \"%s\": %s.\n\nThey stay as they are in the "
                                        "Portfolio & Watchlist window, and are saved with the next change made "
                                        "there."),
                                      what, path, writes.why));
        break;
    case QxListWrite::eChangedElsewhere:
        writes.why = _("another program changed the file since the window read it");
        qxNotifyUser(wxString::Format(
            _("%s are not saved: \"%s\" was changed by another program (another Trendoria, perhaps) since the "
              "Portfolio & Watchlist window read it, and is not written over, so that nothing of the other "
              "program's is lost. The changes made in the window stay there; when it closes you may save them "
              "with the other program's file kept beside them."),
            what, path));
        break;
    case QxListWrite::eRefused:
        writes.why = _("the file could not be read, nor moved aside, so it is not written over");
        qxNotifyUser(wxString::Format(_("%s are not saved: \"%s\" could not be read, nor moved aside, so it is "
                                        "not written over. The changes made in the Portfolio & Watchlist window "
                                        "stay there while it is open."),
                                      what, path));
        break;
    }
    return false;
}

bool QxPortfolioBook::savePortfolios()
{
    std::vector<const QxPortfolio*> portfolios;
    for (const auto& [id, p] : m_portfolios)
        portfolios.push_back(p.get());
    return write(m_portfoliosPath, qxPortfoliosText(portfolios, m_keptPortfolios, m_portfolioFile.content.size()),
                 m_portfolioFile,
                 m_portfolioWrites, _("The portfolios"));
}

bool QxPortfolioBook::saveWatchlists()
{
    std::vector<const QxWatchlist*> watchlists;
    for (const auto& [id, w] : m_watchlists)
        watchlists.push_back(w.get());
    return write(m_watchlistsPath, qxWatchlistsText(watchlists, m_keptWatchlists, m_watchlistFile.content.size()),
                 m_watchlistFile,
                 m_watchlistWrites, _("The watchlists"));
}

void QxPortfolioBook::retryFailedWrites()
{
    if (m_portfolioWrites.last == QxListWrite::eFailed)
        (void)savePortfolios();
    if (m_watchlistWrites.last == QxListWrite::eFailed)
        (void)saveWatchlists();
}

wxString QxPortfolioBook::unsavedText() const
{
    wxString text;
    if (!m_portfolioWrites.saved())
        text << wxString::Format(_("The portfolios, to \"%s\": %s."), m_portfoliosPath, m_portfolioWrites.why) << "\n";
    if (!m_watchlistWrites.saved())
        text << wxString::Format(_("The watchlists, to \"%s\": %s."), m_watchlistsPath, m_watchlistWrites.why) << "\n";
    return text.Trim();
}

bool QxPortfolioBook::changedElsewhere() const
{
    return m_portfolioWrites.last == QxListWrite::eChangedElsewhere ||
           m_watchlistWrites.last == QxListWrite::eChangedElsewhere;
}

std::vector<wxString> QxPortfolioBook::filesChangedElsewhere() const
{
    std::vector<wxString> files;
    if (m_portfolioWrites.last == QxListWrite::eChangedElsewhere)
        files.push_back(m_portfoliosPath);
    if (m_watchlistWrites.last == QxListWrite::eChangedElsewhere)
        files.push_back(m_watchlistsPath);
    return files;
}

bool QxPortfolioBook::saveKeepingOtherFiles(std::vector<wxString>* keptAs)
{
    auto keepOther = [keptAs](const wxString& path, QxListFileState& state, const Writes& writes) {
        if (writes.last != QxListWrite::eChangedElsewhere)
            return;
        const wxString aside = qxSetAsideChangedFile(path);
        if (aside.empty())
            return; // the next write finds it changed again, and says so
        if (keptAs)
            keptAs->push_back(aside);
        state.present = false; // nothing there now: the write makes the file anew
        state.content.clear();
    };
    keepOther(m_portfoliosPath, m_portfolioFile, m_portfolioWrites);
    keepOther(m_watchlistsPath, m_watchlistFile, m_watchlistWrites);
    bool saved = true;
    if (!m_portfolioWrites.saved())
        saved = savePortfolios() && saved;
    if (!m_watchlistWrites.saved())
        saved = saveWatchlists() && saved;
    return saved;
}
