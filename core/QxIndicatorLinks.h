#pragma once
// The input series of indicators in their XML form. An input is written as
// the child "InputSeries" of the indicator's element, which readers of files
// from before it simply do not look for. Within one document (a chart file,
// a template) an input that names another indicator of that document is
// written as a reference to it, so that a composite such as an average of an
// RSI comes back over that RSI; any other input is written as a series id,
// with its indicator's own inputs nested inside.
#include "core/QxObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class QxIndicator;
class QxSeriesId;
class wxString;
class wxXmlNode;

class QxIndicatorLinks {
public:
    // Out of line: they count references to the (here incomplete) indicator.
    QxIndicatorLinks();
    ~QxIndicatorLinks();
    QxIndicatorLinks(const QxIndicatorLinks&) = delete;
    QxIndicatorLinks& operator=(const QxIndicatorLinks&) = delete;

    // Writing: each indicator of the document, before any is written.
    void addMember(const QxIndicator* indicator);
    // Appends indicator's "InputSeries" to its element (nothing when it has
    // no assigned input and no other member refers to it). Without links,
    // every input is written in the series-id form.
    static void writeInputs(const QxIndicator& indicator, wxXmlNode* element, const QxIndicatorLinks* links);

    // Reading, first step: sets the inputs of indicator that element states
    // as series ids; references to other indicators wait for join().
    static void readOwnInputs(const wxXmlNode* element, QxIndicator& indicator);
    // An input of an element that names another indicator of the document.
    struct Pending {
        unsigned input;
        long target;
        uint32_t output;
    };
    // What an indicator's element says of its place among the document's
    // references, taken while the element is at hand: a reader that drops
    // each element once it made its indicator notes the indicator later.
    struct Note {
        size_t nodes = 0; // elements and attributes of the element
        bool hasList = false;
        std::vector<Pending> pending;
        bool hasNumber = false;
        long number = 0;
    };
    static Note noteOf(const wxXmlNode* element);
    // Reading, second step: held is the indicator the document keeps for
    // element (what readOwnInputs was given, or a copy of it): it is known
    // by the element's reference number, and its references are noted.
    void noteRead(const wxXmlNode* element, QxIndicator* held);
    void noteRead(Note note, QxIndicator* held);
    // Gives every noted reference its indicator: a private copy of the
    // member it names, as an indicator added to a chart holds its inputs.
    // The number of references that could not be joined (a member that is
    // not in the document, an output it does not have, a loop, a copy
    // that would make the indicator's input tree hold more than
    // kMaxJoinedIndicators indicators, or copies of more indicators in all
    // than the noted elements have nodes (elements and attributes), and
    // kMaxJoinedIndicators squared more: a copy costs what a few nodes of
    // the document cost, so the copies stay within a small multiple of its
    // size).
    unsigned join();

    // How many indicators an indicator and those it is computed from may be
    // together (its input tree, each counted as often as the tree reaches
    // it, as a copy of it copies them). The dialogs that let a user build
    // composites stop at kMaxBuiltIndicators, which is far more than anyone
    // builds (an indicator over an indicator over ... a few levels). A
    // reader goes to twice that, so that whatever the program wrote comes
    // back whole, and no further: each reference is joined as a private
    // copy of its member's whole input tree, so a file chaining references
    // could otherwise make trees that grow with the square of its length,
    // or double with each level of two inputs. Bounded so, a document's
    // copies are at most kMaxJoinedIndicators for each indicator it has.
    static constexpr size_t kMaxBuiltIndicators = 16;
    static constexpr size_t kMaxJoinedIndicators = 2 * kMaxBuiltIndicators;

    // The number of indicators of indicator's input tree, itself included,
    // counted as above; counting stops past limit.
    static size_t inputTreeSize(const QxIndicator* indicator, size_t limit);
    // The same for indicator once its input number input is id.
    static size_t inputTreeSizeWith(const QxIndicator& indicator, unsigned input, const QxSeriesId& id,
                                    size_t limit);
    // What a dialog tells the user when it does not take source as an
    // input because the tree would hold count indicators; then says what
    // happens instead.
    static wxString tooManyIndicatorsText(const QxIndicator& source, size_t count, const wxString& then);

private:
    struct Read {
        QxObjectSmartPtr<QxIndicator> held;
        std::vector<Pending> pending;
        enum { eWaiting, eJoining, eJoined } state = eWaiting;
    };

    // The member an input's indicator stands for: itself, else an
    // equivalent one, the nearest before position, else the first after;
    // -1 for none.
    long memberFor(const QxIndicator* input, size_t position) const;
    long positionOf(const QxIndicator* indicator) const;
    bool isReferenced(size_t position) const;
    unsigned joinOne(Read& read, size_t depth, size_t& copiesLeft);

    std::vector<const QxIndicator*> m_members;
    // The first position of each member, and the positions of the members
    // by what makes indicators equivalent (made on the first look-up): a
    // search through every member for each input took time growing with
    // the square of their number.
    std::unordered_map<const QxIndicator*, size_t> m_positions;
    mutable std::unordered_map<std::string, std::vector<size_t>> m_byEquivalence;
    mutable std::vector<bool> m_referenced; // worked out on the first write
    std::vector<Read> m_read;
    size_t m_nodesRead = 0; // elements and attributes of the noted elements
    std::map<long, size_t> m_byNumber; // reference number -> m_read entry
};
