/*
 * Keeps a security's transactions sorted by time and works out, only when asked, what
 * first-in-first-out matching leaves open of them. Every change marks the position dirty, and
 * every reader of a derived figure calls ensure first, so a run of edits costs one matching.
 * recompute fills one list of matches per transaction, with each match listed under both
 * transactions it joins. openQuantityOf subtracts those matches from the quantity that was
 * entered. Files hold only the transactions, so the matches are made again after loading.
 */
#include "core/portfolio/QxPosition.h"

#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxSecurityKey.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlWriter.h"

#include <wx/intl.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Returned by reference for an index past the end, so it must live as long as the program.
const std::vector<QxPosition::Match> kNoMatches;

} // namespace

bool QxPosition::isZero(double quantity) { return std::fabs(quantity) < kZero; }

// A NaN fails isfinite, so it is never taken as shown whole, even though every comparison with it
// is false.
bool qxShownWhole(double value) { return std::isfinite(value) && std::fabs(value) < kQxLargestFigure; }

wxString QxTransaction::fault() const
{
    // Non-numbers are tested first: a NaN passes the sign and zero tests below, because every
    // comparison with it is false.
    if (!std::isfinite(price) || !std::isfinite(quantity) || !std::isfinite(load))
        return _("a figure that is not a number");
    if (price < 0)
        return _("a negative price");
    if (quantity == 0)
        return _("a quantity of 0");
    // The checks stop at the first fault, so a transaction with several faults gets only one
    // reason. The default time of 0 counts as no date.
    if (time <= 0)
        return _("no date");
    if (!qxShownWhole(price))
        return wxString::Format(_("a price too large to be shown (%g)"), price);
    if (!qxShownWhole(quantity))
        return wxString::Format(_("a quantity too large to be shown (%g)"), quantity);
    if (!qxShownWhole(load))
        return wxString::Format(_("a commission too large to be shown (%g)"), load);
    // The amount is tested last because each factor can be shown whole while their product is not:
    // 2e6 units at 1e6 make 2e12.
    if (!qxShownWhole(quantity * price))
        return wxString::Format(_("an amount too large to be shown (%g)"), quantity * price);
    return wxString();
}

// An empty key with a null security stays empty. A key that is given is kept as it is.
QxPosition::QxPosition(QxSecurity* security, std::string key)
    : m_security(security), m_key(key.empty() && security ? makeSecurityKey(security) : std::move(key))
{
}

// Nothing is marked dirty here: matching reads only the transactions, not the security.
void QxPosition::bind(QxSecurity* security, std::string key)
{
    m_security = security;
    m_key = std::move(key);
}

QxPosition QxPosition::ofOpenLots(QxSecurity* security, std::string key)
{
    QxPosition lots(security, std::move(key));
    // With matching off, recompute makes no matches, so each transaction stays open at its full
    // quantity, long and short side by side.
    lots.m_matching = false;
    return lots;
}

void QxPosition::addTransaction(const QxTransaction& transaction)
{
    // upper_bound with a strict less-than finds the first later time. With times 5, 7, 7, 9, a new
    // 7 lands between the second 7 and the 9.
    const auto at = std::upper_bound(m_transactions.begin(), m_transactions.end(), transaction.time,
                                     [](int64_t time, const QxTransaction& t) { return time < t.time; });
    m_transactions.insert(at, transaction);
    m_dirty = true;
}

void QxPosition::addTransactions(std::vector<QxTransaction> transactions)
{
    const auto byTime = [](const QxTransaction& a, const QxTransaction& b) { return a.time < b.time; };
    // Both steps are stable: each goes behind the held ones of its time and
    // the earlier given ones of its time, as it would one by one.
    std::stable_sort(transactions.begin(), transactions.end(), byTime);
    const auto held = static_cast<std::ptrdiff_t>(m_transactions.size());
    m_transactions.insert(m_transactions.end(), transactions.begin(), transactions.end());
    std::inplace_merge(m_transactions.begin(), m_transactions.begin() + held, m_transactions.end(), byTime);
    m_dirty = true;
}

void QxPosition::removeTransaction(size_t index)
{
    if (index < m_transactions.size())
        m_transactions.erase(m_transactions.begin() + static_cast<std::ptrdiff_t>(index));
    // Even an index past the end marks the position dirty, which costs only one recompute.
    m_dirty = true;
}

double QxPosition::averagePrice() const
{
    // ensure reruns the matching only after a change; otherwise the cached figure is returned.
    ensure();
    return m_averagePrice;
}

double QxPosition::openQuantity() const
{
    ensure();
    return m_openQuantity;
}

double QxPosition::openCost() const
{
    ensure();
    return m_openCost;
}

double QxPosition::grossOpenCost() const
{
    ensure();
    return m_grossOpenCost;
}

bool QxPosition::isOpen() const
{
    ensure();
    return m_openLong || m_openShort;
}

bool QxPosition::holdsBothSides() const
{
    ensure();
    return m_openLong && m_openShort;
}

const std::vector<QxPosition::Match>& QxPosition::matchesOf(size_t index) const
{
    ensure();
    // ensure must come before the size test, because only recompute resizes m_matches; before it
    // runs, the list may be shorter than the transactions.
    return index < m_matches.size() ? m_matches[index] : kNoMatches;
}

double QxPosition::openQuantityOf(size_t index) const
{
    if (index >= m_transactions.size())
        return 0;
    // One subtraction of the sum, so that a lot closed in several parts
    // lands where its quantity minus those parts does.
    double matched = 0;
    for (const Match& match : matchesOf(index))
        matched += match.second;
    const double open = m_transactions[index].quantity - matched;
    // Float noise, such as sales of 0.1, 0.2 and 0.7 against a buy of 1, leaves a remainder far
    // below kZero, which reads as 0.
    return isZero(open) ? 0 : open;
}

std::vector<QxPosition::ShortLeft> QxPosition::salesLeftShortWithout(size_t index) const
{
    std::vector<ShortLeft> left;
    // A position of open lots matches nothing, so removing one lot cannot change another lot's
    // open part.
    if (!m_matching || index >= m_transactions.size())
        return left;
    QxPosition without(*this);
    without.removeTransaction(index);
    for (size_t i = 0; i < m_transactions.size(); ++i) {
        if (i == index || m_transactions[i].quantity >= 0)
            continue;
        const double before = openQuantityOf(i);
        // In the copy, every index after the removed one has moved down by one.
        const double after = without.openQuantityOf(i < index ? i : i - 1);
        // A smaller after means more of the sale is now open short. Example: buy 10, then sell 10.
        // Without the buy, the sale is open at -10 instead of 0, so {1, 10} is reported.
        if (after < before && !isZero(after - before))
            left.push_back({i, -after});
    }
    return left;
}

// First in, first out: a transaction first closes the open lots of the
// other side, oldest first; what is left of it opens a lot of its own side,
// which waits behind that side's current lot. Only one side ever has an
// open remainder.
void QxPosition::recompute() const
{
    const size_t n = m_transactions.size();
    m_matches.assign(n, {});
    // Index 0 is the long side and 1 the short. cursor[s] is the transaction whose lot of side s
    // is being closed, and remaining[s] is what is left of it, signed like that transaction.
    size_t cursor[2] = {0, 0};
    double remaining[2] = {0, 0};
    for (size_t i = 0; m_matching && i < n; ++i) {
        double q = m_transactions[i].quantity;
        const int side = q > 0 ? 0 : 1;
        const int other = 1 - side;
        // When nothing is open on the other side, this transaction opens a lot. It becomes the
        // current lot if its side has none; otherwise it waits, unmatched, until the scan below
        // reaches it.
        if (isZero(remaining[other])) {
            if (isZero(remaining[side])) {
                cursor[side] = i;
                remaining[side] = q;
            }
            continue;
        }
        while (!isZero(remaining[other]) && !isZero(q)) {
            // m has q's sign and the smaller size of q and the lot's remainder. A lot of 10
            // against a sale of -15 gives m = -10, which closes the lot, and the sale carries on
            // with -5.
            const double m = std::fabs(q) < std::fabs(remaining[other]) ? q : -remaining[other];
            m_matches[cursor[other]].emplace_back(i, -m);
            // Each match is signed like the transaction it is listed under, so subtracting the sum
            // in openQuantityOf works for either side.
            m_matches[i].emplace_back(cursor[other], m);
            remaining[other] += m;
            if (isZero(remaining[other])) {
                // The lot is closed, so the next lot of its side is the first one after it, found
                // by scanning. That transaction waited unmatched, so its full quantity is still
                // open. If none is found, remaining stays 0 and the loop ends.
                for (size_t j = cursor[other] + 1; j < i; ++j) {
                    const int sideOfJ = m_transactions[j].quantity > 0 ? 0 : 1;
                    if (sideOfJ == other) {
                        cursor[other] = j;
                        remaining[other] = m_transactions[j].quantity;
                        break;
                    }
                }
            }
            q -= m;
        }
        // The rest of q opens a lot only when its side has none. A sale of -15 against a lot of 10
        // becomes the short lot with -5.
        if (isZero(remaining[side])) {
            cursor[side] = i;
            remaining[side] = q;
        }
    }
    // Clearing the flag first also stops matchesOf, called through openQuantityOf, from starting
    // recompute again.
    m_dirty = false; // openQuantityOf below reads the matches just made
    m_openQuantity = 0;
    m_openCost = 0;
    m_grossOpenCost = 0;
    m_openLong = m_openShort = false;
    for (size_t i = 0; i < n; ++i) {
        const double open = openQuantityOf(i);
        const double cost = m_transactions[i].price * open;
        m_openQuantity += open;
        m_openCost += cost;
        // The cost is also summed by size: a long lot costing 500 and a short one at -300 give an
        // open cost of 200 but a gross cost of 800.
        m_grossOpenCost += std::fabs(cost);
        m_openLong = m_openLong || open > 0;
        m_openShort = m_openShort || open < 0;
    }
    // Long lots of 10 at 5 and 5 at 8 cost 90 for 15, an average of 6. Lots that cancel to no
    // quantity give 0, not a division by zero.
    m_averagePrice = isZero(m_openQuantity) ? 0 : m_openCost / m_openQuantity;
}

size_t QxPosition::fromXml(const wxXmlNode* element)
{
    // The transactions are cleared before the null test, so a null element leaves an empty
    // position with nothing dropped.
    m_transactions.clear();
    m_matches.clear();
    m_dirty = true;
    size_t dropped = 0;
    if (!element)
        return 0;
    std::vector<QxTransaction> read;
    // The lambda copies the value into out and returns a pointer into it, or null when the
    // attribute is absent. Each attribute has its own string, so all four pointers stay valid
    // during the call.
    auto attribute = [](const wxXmlNode* node, const char* name, std::string& out) {
        wxString value;
        if (!node->GetAttribute(name, &value))
            return static_cast<const char*>(nullptr);
        out = value.utf8_string();
        return out.c_str();
    };
    std::string price, time, quantity, load;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        // Text and comment children are skipped and are not counted as dropped.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        QxTransaction t;
        if (qxParseTransaction(attribute(child, "price", price), attribute(child, "time", time),
                               attribute(child, "quantity", quantity), attribute(child, "load", load), t))
            read.push_back(t);
        else
            ++dropped;
    }
    // addTransactions is stable, so transactions of the same time keep the order of the file.
    addTransactions(std::move(read));
    return dropped;
}

void QxPosition::setTransactions(std::vector<QxTransaction> transactions)
{
    m_transactions.clear();
    m_matches.clear();
    m_dirty = true;
    addTransactions(std::move(transactions));
}

// Streams the same element that toXml builds, attribute for attribute, without making a node tree.
void QxPosition::write(QxXmlWriter& writer) const
{
    writer.start("position");
    writer.attribute("security", m_key);
    // 32 characters hold any 64-bit integer in decimal, with its sign and the terminator.
    char number[32];
    for (const QxTransaction& t : m_transactions) {
        writer.start("transaction");
        writer.attribute("price", qxFileDoubleUtf8(t.price));
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(t.time));
        writer.attribute("time", number);
        writer.attribute("quantity", qxFileDoubleUtf8(t.quantity));
        writer.attribute("load", qxFileDoubleUtf8(t.load));
        writer.end();
    }
    writer.end();
}

wxXmlNode* QxPosition::toXml(wxXmlNode* parent) const
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "position");
    element->AddAttribute("security", wxString::FromUTF8(m_key));
    QxXmlAppender children(element);
    for (const QxTransaction& t : m_transactions) {
        auto* node = children.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "transaction"));
        node->AddAttribute("price", qxFileDoubleText(t.price));
        node->AddAttribute("time", wxString::Format("%lld", static_cast<long long>(t.time)));
        node->AddAttribute("quantity", qxFileDoubleText(t.quantity));
        node->AddAttribute("load", qxFileDoubleText(t.load));
    }
    // Without a parent, the element is returned unattached, and the caller must place or delete
    // it.
    if (parent)
        parent->AddChild(element);
    return element;
}
