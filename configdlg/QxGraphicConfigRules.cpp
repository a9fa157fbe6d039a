/*
 * Implements the window-free rules for the graphics and input-series pages. It packs and unpacks
 * an input entry's client value and maps a series id back to one. It also lists the graphic kinds
 * an indicator's output count can feed, binds a new graphic's roles, works out which list buttons
 * are enabled and builds a text summary of a graphic's bindings. Every function reads only its
 * arguments, QxSeriesId, QxDrawable and the drawable registry.
 */
#include "configdlg/QxGraphicConfigRules.h"

#include "chart/QxDrawable.h"
#include "chart/QxDrawableRegistry.h"
#include "core/QxIndicator.h"
#include "core/QxSeriesText.h"

namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, so 8 is a single
// bit, while 12 & 11 is 8, so 12 is not.
bool isSingleBit(uint32_t kind) { return kind != 0 && (kind & (kind - 1)) == 0; }

size_t outputCountOf(const QxIndicator* indicator) { return indicator ? indicator->outputInfos().size() : 0; }

} // namespace

const std::vector<uint32_t>& inputPriceKinds()
{
    static const std::vector<uint32_t> kinds{QxSeriesId::eSeriesOpen, QxSeriesId::eSeriesHigh,
                                             QxSeriesId::eSeriesLow, QxSeriesId::eSeriesClose,
                                             QxSeriesId::eSeriesVolume};
    return kinds;
}

uint32_t inputEntryValue(unsigned position, unsigned output)
{
    // Each field has eight bits, so a position or output of 256 or more cannot be packed; 0 stands
    // for no entry.
    if (position >= kMaxInputSources || output >= kMaxInputSources)
        return 0;
    // Position 2, output 1 packs as eSeriesIndicator + 0x20000 + 0x1000000.
    return QxSeriesId::eSeriesIndicator + (position << 16) + (output << 24);
}

QxSeriesId inputEntrySeries(uint32_t value, const QxIndicatorList& sources)
{
    // Price fields are stored as their own kind, so the value is the series kind itself.
    if (value < QxSeriesId::eSeriesIndicator)
        return QxSeriesId(value);
    const size_t position = (value >> 16) & 255;
    const uint32_t output = value >> 24;
    if (position >= sources.size())
        return QxSeriesId();
    // The constructor leaves the id null for a missing indicator or output.
    return QxSeriesId(sources[position].get(), output);
}

uint32_t inputEntryValueOf(const QxSeriesId& id, const QxIndicatorList& sources)
{
    const uint32_t kind = id.kind();
    // A zero kind or a combination of several kinds has no entry of its own, so the close is
    // selected.
    if (!isSingleBit(kind))
        return QxSeriesId::eSeriesClose;
    if (kind < QxSeriesId::eSeriesIndicator) {
        for (uint32_t price : inputPriceKinds())
            if (price == kind)
                return kind;
        // A single price kind not listed by inputPriceKinds has no entry.
        return 0;
    }
    if (kind == QxSeriesId::eSeriesIndicator) {
        // A missing indicator, or an output index past its outputs, falls back to the close.
        if (!id.indicator() || id.outputIndex() >= outputCountOf(id.indicator()))
            return QxSeriesId::eSeriesClose;
        // The first position holding the indicator wins when the list holds it more than once.
        for (size_t p = 0; p < sources.size(); ++p)
            if (sources[p].get() == id.indicator())
                return inputEntryValue(static_cast<unsigned>(p), id.outputIndex());
        return 0;
    }
    if (kind == QxSeriesId::eSeriesConstant)
        return 0;
    return QxSeriesId::eSeriesClose;
}

size_t dataRoleCount(const QxDrawable& drawable)
{
    size_t count = 0;
    for (const QxDataInfo& role : drawable.getParamInfos())
        if (role.kind == QxSeriesId::eSeriesIndicator)
            ++count;
    return count;
}

std::vector<QxAtom> offeredGraphicKinds(size_t outputCount)
{
    std::vector<QxAtom> kinds;
    QxDrawableRegistry& registry = QxDrawableRegistry::instance();
    for (const QxAtom& name : registry.getNames()) {
        if (name.isNull())
            continue;
        const QxDrawable* prototype = registry.find(name);
        // A kind with two data roles is offered only when outputCount is at least 2; a kind with
        // none is always offered.
        if (prototype && dataRoleCount(*prototype) <= outputCount)
            kinds.push_back(name);
    }
    return kinds;
}

void bindNewGraphicRoles(QxDrawable& drawable, QxIndicator* indicator)
{
    const size_t outputs = outputCountOf(indicator);
    size_t next = 0;
    for (const QxDataInfo& role : drawable.getParamInfos()) {
        if (role.kind == QxSeriesId::eSeriesIndicator) {
            // With 2 outputs and three data roles, the roles get outputs 0, 1 and 0. With no
            // outputs, next stays 0 and every data role gets the null id.
            drawable.setSeries(role.name, next < outputs ? QxSeriesId(indicator, static_cast<uint32_t>(next))
                                                         : QxSeriesId());
            if (outputs > 0)
                next = (next + 1) % outputs;
        } else if (role.kind > QxSeriesId::eSeriesIndicator) {
            // Kinds above eSeriesIndicator are treated as constant roles and start at 0.0.
            drawable.setSeries(role.name, QxSeriesId::constant(0.0));
        }
    }
}

QxGraphicButtonStates graphicButtonStates(long selected, size_t count)
{
    QxGraphicButtonStates states;
    // An out-of-range row, including -1, leaves every button disabled.
    if (selected < 0 || static_cast<size_t>(selected) >= count)
        return states;
    const size_t i = static_cast<size_t>(selected);
    states.modify = true;
    // For row 0 of 3, Modify, Remove and Move Down are enabled and Move Up is not; with a single
    // row, only Modify is.
    states.remove = count > 1;
    states.moveUp = count > 1 && i > 0;
    states.moveDown = count > 1 && i + 1 < count;
    return states;
}

wxString describeGraphic(const QxDrawable& drawable)
{
    wxString text;
    for (const QxDataInfo& role : drawable.getParamInfos()) {
        if (role.kind < QxSeriesId::eSeriesIndicator)
            continue;
        const QxSeriesId& id = drawable.getSeries(role.name);
        wxString value;
        if (role.kind == QxSeriesId::eSeriesIndicator) {
            // No reference of our own: releasing it would set off the
            // teardown of an indicator that only its own graphics hold.
            indicatorSeriesText(id.indicator(), id.outputIndex(), value);
        } else {
            // A constant of 1.5 reads as "1.50".
            value = wxString::Format("%.2lf", id.value());
        }
        if (!text.empty())
            text << ", ";
        text << role.text << "= " << value;
    }
    return text;
}
