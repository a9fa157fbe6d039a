/*
 * Writes and reads the input series of indicators as XML, and joins inputs that name another
 * indicator of the same document by a number. For writing, addMember registers every indicator
 * first. writeInputs then uses positionOf and memberFor to write an input whose indicator is a
 * member, or equivalent to one, as an "IndicatorId" and "OutputIndex" pair, and gives referenced
 * members an "Id" through isReferenced. For reading, readOwnInputs sets the inputs stated as
 * series ids, and noteOf and noteRead record each element's number and pending references. join
 * then fills those references with clones of the named members, depth first and within size and
 * copy limits. addMember clears the lazily built caches m_byEquivalence and m_referenced, so every
 * member must be added before anything is written.
 */
#include "core/QxIndicatorLinks.h"

#include "core/QxErrorCode.h"
#include "core/QxIndicator.h"
#include "core/QxSeriesId.h"

#include <wx/intl.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* const kInputSeries = "InputSeries";

// Returns the first element child whose name matches regardless of case; a null node or no match
// gives null.
const wxXmlNode* childNoCase(const wxXmlNode* node, const char* name)
{
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(name, false))
            return child;
    return nullptr;
}

bool readNumber(const wxXmlNode* node, const char* attribute, long& out)
{
    wxString text;
    // Fails when the attribute is absent or is not a whole base-10 number (for example "12x");
    // callers then skip the element or the value.
    return node->GetAttribute(attribute, &text) && text.ToLong(&out, 10);
}

// Each input "Input" with its position; the assigned inputs only (price
// inputs are fixed by the function).
template <class Visit>
void forEachAssignedInput(const QxIndicator& indicator, Visit visit)
{
    const std::vector<uint32_t>& kinds = indicator.inputInfos();
    for (unsigned i = 0; i < kinds.size(); ++i) {
        const QxSeriesId& id = indicator.getInputSeries(i);
        // Inputs of other kinds, and invalid ids, never reach visit.
        if (kinds[i] == QxSeriesId::eSeriesIndicator && id.isValid())
            visit(i, id);
    }
}

// Appends to key what isEquivalent compares of a number: its type and its
// value, negative zero as zero. A value equal to no other (NaN, an unknown
// type) gets the address of what holds it, so that only that holder (which
// is equivalent to itself) has its key.
void appendNumberKey(const QxValue& value, const void* holder, std::string& key)
{
    const uint64_t bits = value.rawBits();
    double number = 0;
    switch (value.type()) {
    case QxValue::eInt32:
    case QxValue::eUns32:
        // Both 32-bit integer types share the "i" prefix and only the low 32 bits, so an eInt32
        // and an eUns32 with the same bits give the same key.
        key += "i" + std::to_string(bits & 0xFFFFFFFFu);
        return;
    case QxValue::eInt64:
    case QxValue::eUns64:
        key += "l" + std::to_string(bits);
        return;
    // The float is widened to double, so its key is built from the same double bits as an eFloat64
    // value but keeps its own "f" prefix.
    case QxValue::eFloat32: {
        float f = 0;
        const uint32_t low = static_cast<uint32_t>(bits);
        std::memcpy(&f, &low, sizeof f);
        number = f;
        key += "f";
        break;
    }
    case QxValue::eFloat64:
        std::memcpy(&number, &bits, sizeof number);
        key += "d";
        break;
    default:
        // The holder's address makes the key unique to that holder.
        key += "#" + std::to_string(reinterpret_cast<uintptr_t>(holder));
        return;
    }
    if (std::isnan(number)) {
        key += "#" + std::to_string(reinterpret_cast<uintptr_t>(holder));
        return;
    }
    uint64_t exact = 0;
    // -0.0 compares equal to 0, so both become +0.0, whose bits are 0: an eFloat64 of either sign
    // gives "d0".
    number = number == 0 ? 0.0 : number;
    std::memcpy(&exact, &number, sizeof exact);
    key += std::to_string(exact);
}

// Appends to key what isEquivalent compares of an indicator: the same key
// for two indicators exactly when one is equivalent to the other.
void appendEquivalenceKey(const QxIndicator& indicator, std::string& key)
{
    const std::string name = indicator.getName().string().utf8_string();
    // The length prefix keeps the name from running into what follows: "AB" gives "2:AB".
    key += std::to_string(name.size()) + ":" + name;
    const std::vector<QxParamInfo>& params = indicator.paramInfos();
    // The parameter count goes in first, so indicators with different numbers of parameters never
    // share a key.
    key += "(" + std::to_string(params.size());
    for (const QxParamInfo& param : params) {
        key += ",";
        // Passing the indicator as holder means a NaN parameter makes the key match only this
        // indicator.
        appendNumberKey(param.value, &indicator, key);
    }
    key += ")";
    // Only the first assignable input counts, as differsFrom compares it.
    const std::vector<uint32_t>& inputs = indicator.inputInfos();
    for (unsigned i = 0; i < inputs.size(); ++i) {
        if (inputs[i] != QxSeriesId::eSeriesIndicator)
            continue;
        const QxSeriesId& id = indicator.getInputSeries(i);
        // The kind is written as a number; then each kind adds its own details.
        key += "[" + std::to_string(id.kind());
        if (id.kind() == QxSeriesId::eSeriesConstant) {
            key += ",";
            appendNumberKey(QxValue(id.value()), &indicator, key);
        } else if (id.kind() == QxSeriesId::eSeriesIndicator) {
            key += "," + std::to_string(id.outputIndex()) + ",";
            if (id.indicator())
                appendEquivalenceKey(*id.indicator(), key);
        } else if (id.kind() > QxSeriesId::eSeriesIndicator) {
            key += ",#" + std::to_string(reinterpret_cast<uintptr_t>(&indicator)); // differs from every id
        }
        key += "]";
        // Stops after the first eSeriesIndicator position, whatever its id holds.
        break;
    }
}

// The elements and attributes of element and of everything below it.
size_t nodesOf(const wxXmlNode* element)
{
    size_t count = 0;
    // An explicit stack avoids deep recursion on deeply nested XML. Nodes that are not elements,
    // such as text, count zero. Example: an element with two attributes and one bare child element
    // gives 4.
    std::vector<const wxXmlNode*> open{element};
    while (!open.empty()) {
        const wxXmlNode* node = open.back();
        open.pop_back();
        if (!node || node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        ++count;
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            ++count;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            open.push_back(child);
    }
    return count;
}

std::string equivalenceKey(const QxIndicator& indicator)
{
    std::string key;
    appendEquivalenceKey(indicator, key);
    return key;
}

} // namespace

QxIndicatorLinks::QxIndicatorLinks() = default;

QxIndicatorLinks::~QxIndicatorLinks() = default;

size_t QxIndicatorLinks::inputTreeSize(const QxIndicator* indicator, size_t limit)
{
    // A null indicator has an empty tree.
    if (!indicator)
        return 0;
    size_t count = 0;
    std::vector<const QxIndicator*> open{indicator};
    // Depth first with an explicit stack. An input reached twice is counted twice. The loop stops
    // once count passes limit, so the result is at most limit + 1, which callers detect with ">
    // limit".
    while (!open.empty() && count <= limit) {
        const QxIndicator* next = open.back();
        open.pop_back();
        ++count;
        const size_t inputs = next->inputInfos().size();
        for (unsigned i = 0; i < inputs; ++i)
            if (const QxIndicator* input = next->getInputSeries(i).indicator())
                open.push_back(input);
    }
    return count;
}

size_t QxIndicatorLinks::inputTreeSizeWith(const QxIndicator& indicator, unsigned input, const QxSeriesId& id,
                                           size_t limit)
{
    // The 1 is indicator itself. Input number input is counted as id's indicator in place of the
    // current one. The sum can pass limit, but once it does no further inputs are added.
    size_t count = 1;
    const size_t inputs = indicator.inputInfos().size();
    for (unsigned i = 0; i < inputs && count <= limit; ++i)
        count += inputTreeSize(i == input ? id.indicator() : indicator.getInputSeries(i).indicator(), limit);
    return count;
}

wxString QxIndicatorLinks::tooManyIndicatorsText(const QxIndicator& source, size_t count, const wxString& then)
{
    return wxString::Format(_("An indicator and the indicators it is computed from can be at most %u together, "
                              "so that a chart saved with them opens whole again. Over %s they would be %s.\n\n%s"),
                            unsigned(kMaxBuiltIndicators), source.getDisplayName(),
                            count > kMaxJoinedIndicators ? wxString::Format(_("more than %u"),
                                                                            unsigned(kMaxJoinedIndicators))
                                                         : wxString::Format("%u", unsigned(count)),
                            then);
}

void QxIndicatorLinks::addMember(const QxIndicator* indicator)
{
    // emplace keeps the first position when the same pointer is added twice, although m_members
    // still gets the repeat.
    m_positions.emplace(indicator, m_members.size());
    m_members.push_back(indicator);
    // Emptying both caches makes the next memberFor and isReferenced rebuild them with the new
    // member.
    m_referenced.clear();
    m_byEquivalence.clear();
}

long QxIndicatorLinks::positionOf(const QxIndicator* indicator) const
{
    const auto found = m_positions.find(indicator);
    return found == m_positions.end() ? -1 : static_cast<long>(found->second);
}

long QxIndicatorLinks::memberFor(const QxIndicator* input, size_t position) const
{
    if (!input)
        return -1;
    const long self = positionOf(input);
    if (self >= 0)
        return static_cast<size_t>(self) == position ? -1 : self;
    // A chart's indicators hold private copies of their inputs: the copy
    // stands for the member that computes the same. Only members of the
    // input's key can be equivalent to it.
    if (m_byEquivalence.empty())
        for (size_t i = 0; i < m_members.size(); ++i)
            if (m_members[i])
                m_byEquivalence[equivalenceKey(*m_members[i])].push_back(i);
    const auto found = m_byEquivalence.find(equivalenceKey(*input));
    if (found == m_byEquivalence.end())
        return -1;
    const std::vector<size_t>& candidates = found->second; // in member order
    // With candidates {1,4,7} and position 5, after points at 7 and before also points at 7; the
    // backward walk tries 4, then 1, and only then does 7 get tried. With position 4, the backward
    // walk tries only 1, so position itself is never returned.
    const auto after = std::upper_bound(candidates.begin(), candidates.end(), position);
    auto before = std::lower_bound(candidates.begin(), after, position);
    while (before != candidates.begin())
        if (m_members[*--before]->isEquivalent(input))
            return static_cast<long>(*before);
    for (auto it = after; it != candidates.end(); ++it)
        if (m_members[*it]->isEquivalent(input))
            return static_cast<long>(*it);
    return -1;
}

bool QxIndicatorLinks::isReferenced(size_t position) const
{
    // A size mismatch means the cache is stale; addMember's clear guarantees a rebuild after each
    // addition.
    if (m_referenced.size() != m_members.size()) {
        m_referenced.assign(m_members.size(), false);
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (!m_members[i])
                continue;
            forEachAssignedInput(*m_members[i], [&](unsigned, const QxSeriesId& id) {
                // memberFor returns -1 for a member's own position, so a member never marks itself
                // referenced.
                const long target = memberFor(id.indicator(), i);
                if (target >= 0)
                    m_referenced[static_cast<size_t>(target)] = true;
            });
        }
    }
    return position < m_referenced.size() && m_referenced[position];
}

void QxIndicatorLinks::writeInputs(const QxIndicator& indicator, wxXmlNode* element, const QxIndicatorLinks* links)
{
    if (!element)
        return;
    // Without links, or for an indicator that is not a member, position is -1, so every input
    // takes the series-id form.
    const long position = links ? links->positionOf(&indicator) : -1;
    std::vector<std::pair<unsigned, const QxSeriesId*>> inputs;
    forEachAssignedInput(indicator, [&](unsigned i, const QxSeriesId& id) { inputs.emplace_back(i, &id); });
    // links is dereferenced only when position is at least 0, which needs links to be non-null.
    const bool referenced = position >= 0 && links->isReferenced(static_cast<size_t>(position));
    if (inputs.empty() && !referenced)
        return;

    auto* list = new wxXmlNode(element, wxXML_ELEMENT_NODE, kInputSeries);
    if (referenced)
        list->AddAttribute("Id", wxString::Format("%ld", position));
    // Each new node goes first under its parent: the last input first.
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
        const QxSeriesId& id = *it->second;
        auto* input = new wxXmlNode(list, wxXML_ELEMENT_NODE, "Input");
        input->AddAttribute("Index", wxString::Format("%u", it->first));
        const long target =
            position >= 0 ? links->memberFor(id.indicator(), static_cast<size_t>(position)) : -1;
        if (target >= 0) {
            input->AddAttribute("IndicatorId", wxString::Format("%ld", target));
            input->AddAttribute("OutputIndex", wxString::Format("%u", id.outputIndex()));
        } else {
            // toXml writes the series id itself, nesting the inputs of its indicator.
            id.toXml(input);
        }
    }
}

void QxIndicatorLinks::readOwnInputs(const wxXmlNode* element, QxIndicator& indicator)
{
    const wxXmlNode* list = childNoCase(element, kInputSeries);
    if (!list)
        return;
    for (const wxXmlNode* input = list->GetChildren(); input; input = input->GetNext()) {
        long index = 0;
        // Inputs with a missing or negative index are skipped. So are references (those with
        // "IndicatorId"), which are resolved later by join.
        if (input->GetType() != wxXML_ELEMENT_NODE || !readNumber(input, "Index", index) || index < 0 ||
            input->HasAttribute("IndicatorId"))
            continue;
        const QxSeriesId id = QxSeriesId::fromXml(childNoCase(input, "SeriesId"));
        // A damaged or looping id leaves the input as the function has it.
        if (id.isValid())
            indicator.setInputSeries(static_cast<unsigned>(index), id);
    }
}

QxIndicatorLinks::Note QxIndicatorLinks::noteOf(const wxXmlNode* element)
{
    Note note;
    // Nodes are counted even when there is no list, so join's copy budget grows with every noted
    // element.
    note.nodes = nodesOf(element);
    const wxXmlNode* list = childNoCase(element, kInputSeries);
    if (!list)
        return note;
    note.hasList = true;
    for (const wxXmlNode* input = list->GetChildren(); input; input = input->GetNext()) {
        long index = 0;
        long target = 0;
        long output = 0;
        // Only references are noted; series-id inputs were already handled by readOwnInputs.
        if (input->GetType() != wxXML_ELEMENT_NODE || !readNumber(input, "IndicatorId", target))
            continue;
        if (!readNumber(input, "Index", index) || index < 0 || !readNumber(input, "OutputIndex", output) ||
            output < 0) {
            // A target of -1 never matches in m_byNumber, so joinOne counts the reference as
            // failed.
            note.pending.push_back({0, -1, 0}); // counted as not joined
            continue;
        }
        note.pending.push_back({static_cast<unsigned>(index), target, static_cast<uint32_t>(output)});
    }
    // The "Id" belongs to the list element, not to the indicator's element.
    note.hasNumber = readNumber(list, "Id", note.number);
    return note;
}

void QxIndicatorLinks::noteRead(const wxXmlNode* element, QxIndicator* held) { noteRead(noteOf(element), held); }

void QxIndicatorLinks::noteRead(Note note, QxIndicator* held)
{
    // Nodes are added before the early return, so elements without a list or without a held
    // indicator still widen the budget.
    m_nodesRead += note.nodes;
    if (!note.hasList || !held)
        return;
    Read read;
    read.held = held;
    read.pending = std::move(note.pending);
    m_read.push_back(std::move(read));
    // A number given twice names the first indicator that has it.
    if (note.hasNumber)
        m_byNumber.emplace(note.number, m_read.size() - 1);
}

unsigned QxIndicatorLinks::joinOne(Read& read, size_t depth, size_t& copiesLeft)
{
    // Each Read is joined only once; a second call returns 0 and adds no failures.
    if (read.state != Read::eWaiting)
        return 0;
    // eJoining stays set while the Read's targets are being joined, which is how a loop back to it
    // is detected below.
    read.state = Read::eJoining;
    unsigned failed = 0;
    for (const Pending& link : read.pending) {
        // A negative target never looks up a number, so the malformed entries from noteOf fail
        // here.
        const auto found = link.target >= 0 ? m_byNumber.find(link.target) : m_byNumber.end();
        if (found == m_byNumber.end()) {
            ++failed;
            continue;
        }
        Read& target = m_read[found->second];
        // The member's own inputs first, so the copy taken below has them;
        // a member already being joined is a loop in the file. A chain of
        // references longer than a tree may be is not followed.
        if (target.state == Read::eJoining || link.output >= target.held->outputInfos().size() ||
            depth >= kMaxJoinedIndicators) {
            ++failed;
            continue;
        }
        // The target's own references are filled before it is cloned, so the clone carries them.
        failed += joinOne(target, depth + 1, copiesLeft);
        const size_t copied = inputTreeSize(target.held.get(), kMaxJoinedIndicators);
        // Example: a current tree of 20 plus a copy of 15 is 35, over 32, so the reference fails
        // and nothing is copied.
        if (inputTreeSize(read.held.get(), kMaxJoinedIndicators) + copied > kMaxJoinedIndicators ||
            copied > copiesLeft) {
            ++failed;
            continue;
        }
        // The copy budget is shared by every Read and shrinks only for copies that pass the
        // checks.
        copiesLeft -= copied;
        QxObjectSmartPtr<QxIndicator> copy(
            target.held->clone(QxIndicator::eCloneParams | QxIndicator::eCloneInputs));
        if (!copy || read.held->setInputSeries(link.input, QxSeriesId(copy.get(), link.output)) != eNoError)
            ++failed;
    }
    read.state = Read::eJoined;
    return failed;
}

unsigned QxIndicatorLinks::join()
{
    unsigned failed = 0;
    // Example: noted elements with 500 nodes allow 500 + 32 × 32 = 1524 copied indicators in all.
    size_t copiesLeft = m_nodesRead + kMaxJoinedIndicators * kMaxJoinedIndicators;
    for (Read& read : m_read)
        failed += joinOne(read, 0, copiesLeft);
    return failed;
}
