#pragma once
// One security's holding in a portfolio: its buy and sell transactions in
// time order and what first-in-first-out matching of them leaves open.
// A position of open lots (CONSOLIDATED's) matches nothing: each of its
// transactions is a lot that stays open as it is.
#include "core/QxObject.h"
#include "core/QxSecurity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QxXmlWriter;
class wxString;
class wxXmlNode;

// The figures the portfolio manager shows are texts of fixed decimals in
// columns the user reads: a price, quantity or commission, and the amount a
// transaction moves (quantity times price), are each smaller than this in
// size. Larger ones, and the "inf" their totals soon become, push the
// columns out of view; they are refused where they are entered or read.
constexpr double kQxLargestFigure = 1e12;
// Whether value is a number the manager shows whole: finite, and smaller
// than kQxLargestFigure in size.
bool qxShownWhole(double value);

struct QxTransaction {
    double price = 0;     // per unit, never negative
    int64_t time = 0;     // packed timestamp of the transaction date
    double quantity = 0;  // > 0 buy, < 0 sell, never 0
    double load = 0;      // commission paid; carried along, in no value

    bool operator==(const QxTransaction& o) const
    {
        return price == o.price && time == o.time && quantity == o.quantity && load == o.load;
    }
    bool operator!=(const QxTransaction& o) const { return !(*this == o); }
    // Whether a transaction read from a file can be kept: price 0 or more,
    // quantity not 0, time after 0, and every figure and the amount shown
    // whole (qxShownWhole).
    bool isValid() const { return fault().empty(); }
    // Why it cannot be kept, for the user ("a negative price"); empty when
    // it can.
    wxString fault() const;
};

class QxPosition {
public:
    // Magnitudes below this count as zero, in the matching and in what is
    // open: what is left of a transaction below it is nothing (0).
    static constexpr double kZero = 0.00001;
    static bool isZero(double quantity);
    // (index of the counterpart transaction, matched quantity signed as the
    // transaction it is listed under)
    using Match = std::pair<size_t, double>;

    // key is the security's key; made from the security when empty.
    explicit QxPosition(QxSecurity* security, std::string key = std::string());
    // A position that holds lots, matched against nothing.
    static QxPosition ofOpenLots(QxSecurity* security, std::string key);

    // Inserts after every transaction of an equal or earlier time, so that
    // transactions of one day keep the order they were entered (and the
    // order of the file they were read from).
    void addTransaction(const QxTransaction& transaction);
    // Adds them all as addTransaction would one after the other, in time
    // linear in their number (but for one sort): one insert each took time
    // growing with the square of their number when they came out of order.
    void addTransactions(std::vector<QxTransaction> transactions);
    // Out-of-range indices change nothing.
    void removeTransaction(size_t index);

    double averagePrice() const;
    // What is open, lot by lot: the quantities and their costs summed with
    // their signs (a short lot's are negative).
    double openQuantity() const;
    double openCost() const;
    // The open lots' costs summed by size: what a gain is measured against,
    // so that long and short lots held together do not cancel out.
    double grossOpenCost() const;
    // Whether anything of the position is open (open lots may still add up
    // to no quantity: a long and a short of CONSOLIDATED's).
    bool isOpen() const;
    // Whether long and short lots are open together; only a position of
    // open lots can hold both.
    bool holdsBothSides() const;
    // What is still open of the transaction at index: its quantity minus
    // the sum of its matches (0 when out of range or below kZero).
    double openQuantityOf(size_t index) const;
    // The matches listed under the transaction at index.
    const std::vector<Match>& matchesOf(size_t index) const;
    // What removing the transaction at index would leave short: each sale
    // whose short open part would grow (a buy that closed it gone), by its
    // index here, with the quantity of it then open short (positive).
    struct ShortLeft {
        size_t sale;
        double quantity;
    };
    std::vector<ShortLeft> salesLeftShortWithout(size_t index) const;

    const std::vector<QxTransaction>& transactions() const { return m_transactions; }
    QxSecurity* security() const { return m_security.get(); }
    // The key the position was made under, kept so that writing the file
    // never has to ask the security's category and provider again.
    const std::string& key() const { return m_key; }
    // Holds security under key from now on: a position read by the key its
    // file gives, before the security was found.
    void bind(QxSecurity* security, std::string key);

    // Replaces the transactions by the valid "transaction" children of
    // element; returns how many were dropped.
    size_t fromXml(const wxXmlNode* element);
    // Replaces the transactions by these, read from a file, as fromXml
    // replaces them by those of an element.
    void setTransactions(std::vector<QxTransaction> transactions);
    // Appends a "position" element (even without transactions) to parent.
    wxXmlNode* toXml(wxXmlNode* parent) const;
    // Writes the same element.
    void write(QxXmlWriter& writer) const;

private:
    void recompute() const;
    void ensure() const
    {
        if (m_dirty)
            recompute();
    }

    QxObjectSmartPtr<QxSecurity> m_security;
    std::string m_key;
    bool m_matching = true;
    std::vector<QxTransaction> m_transactions;
    mutable std::vector<std::vector<Match>> m_matches;
    mutable double m_averagePrice = 0;
    mutable double m_openQuantity = 0;
    mutable double m_openCost = 0;
    mutable double m_grossOpenCost = 0;
    mutable bool m_openLong = false;
    mutable bool m_openShort = false;
    mutable bool m_dirty = false;
};
