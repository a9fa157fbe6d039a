/*
 * Builds, once, a registry of indicator functions from the TA library's group and function tables,
 * skipping the names in kAbsent and those that own definitions replace, then adds the own
 * definitions to their groups in alphabetical place. Library entries use the library's records
 * except where copies in the registry give BBANDS a period default of 20 or turn integer outputs
 * into real ones. Every public call first reaches the registry, which maps names and handles to
 * entries. A QxTaParamHolder either wraps a library holder or collects pointers and settings for
 * an own function, and callFunc passes it to the library or to the own definition's call.
 */
#include "core/ta/QxTaFunctionSet.h"

#include "core/ta/QxOwnFunctionTable.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Library functions this program does without.
const char* const kAbsent[] = {"MAXINDEX", "MININDEX", "MINMAXINDEX", "AVGDEV", "IMI"};

// One function of the set: a library function (lib set, records partly
// replaced) or an own one (own set).
struct Entry
{
    // The function's record; for own functions it comes from the definition, for library functions
    // from TA_GetFuncInfo.
    const TA_FuncInfo* info = nullptr;
    // Set only for own functions; callers test it to choose between the library and the own
    // definition.
    const QxOwnFunctionDef* own = nullptr;
    // One pointer per optional input, either the library's record or a replacement copy in the
    // registry's deques.
    std::vector<const TA_OptInputParameterInfo*> optInputs;
    std::vector<const TA_OutputParameterInfo*> outputs;
    // Library functions only: optional inputs whose default differs from the
    // library's, and outputs the library writes as integers.
    std::vector<bool> changedDefault;
    // True where the library writes integers; the record in outputs then says real, so callers
    // only see doubles.
    std::vector<bool> integerOutput;
    // Lets callFunc take the direct library call when no output needs converting.
    bool anyIntegerOutput = false;
};

// Everything the set knows, built once by build() and then only read.
struct Registry
{
    // Result of build(); public calls that return a code pass it on when building failed.
    TA_RetCode status = TA_SUCCESS;
    std::vector<const char*> groups;
    // Parallel to groups: functions[g] lists the names of groups[g].
    std::vector<std::vector<const char*>> functions;   // per group, alphabetical
    std::map<std::string, Entry> byName;
    // Keyed by handle pointer, so only handles handed out by this set are found; values point into
    // byName's nodes, which std::map keeps in place.
    std::unordered_map<const TA_FuncHandle*, const Entry*> byHandle;
    // Replacement records (stable addresses).
    std::deque<TA_OptInputParameterInfo> optCopies;
    // Deques, because push_back leaves earlier elements where they are, so entries may keep
    // pointers to them.
    std::deque<TA_OutputParameterInfo> outputCopies;
};

// Linear search over the short kAbsent list; matching is exact and case-sensitive.
bool isAbsent(const char* name)
{
    for (const char* absent : kAbsent)
        if (std::strcmp(name, absent) == 0)
            return true;
    return false;
}

// Linear search over the own definitions, so a library function with the same name (BOP, STOCHRSI)
// is replaced by the own one rather than listed twice.
bool isOwnName(const char* name)
{
    size_t count = 0;
    const QxOwnFunctionDef* defs = qxOwnFunctionDefs(&count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(defs[i].info->name, name) == 0)
            return true;
    return false;
}

// Describes a library function as this set presents it.
TA_RetCode addLibraryFunction(Registry& reg, const char* name, std::vector<const char*>& list)
{
    // Returns the first failing library code, leaving nothing of this function in the registry.
    const TA_FuncHandle* handle = nullptr;
    const TA_FuncInfo* info = nullptr;
    TA_RetCode rc = TA_GetFuncHandle(name, &handle);
    if (rc == TA_SUCCESS)
        rc = TA_GetFuncInfo(handle, &info);
    if (rc != TA_SUCCESS)
        return rc;

    Entry entry;
    entry.info = info;
    for (unsigned i = 0; i < info->nbOptInput; ++i) {
        const TA_OptInputParameterInfo* opt = nullptr;
        if ((rc = TA_GetOptInputParameterInfo(handle, i, &opt)) != TA_SUCCESS)
            return rc;
        bool changed = false;
        // Only BBANDS' period changes: the record is copied and the copy's default set to 20, so
        // describing and allocating both see 20 while the library's record stays as it was.
        if (std::strcmp(name, "BBANDS") == 0 && std::strcmp(opt->paramName, "optInTimePeriod") == 0) {
            reg.optCopies.push_back(*opt);
            reg.optCopies.back().defaultValue = 20;
            opt = &reg.optCopies.back();
            changed = true;
        }
        entry.optInputs.push_back(opt);
        entry.changedDefault.push_back(changed);
    }
    for (unsigned i = 0; i < info->nbOutput; ++i) {
        const TA_OutputParameterInfo* out = nullptr;
        if ((rc = TA_GetOutputParameterInfo(handle, i, &out)) != TA_SUCCESS)
            return rc;
        // An integer output is described through a copy marked real; integerOutput remembers the
        // true type so callFunc can give the library an integer buffer and convert afterwards.
        const bool integer = out->type == TA_Output_Integer;
        if (integer) {
            reg.outputCopies.push_back(*out);
            reg.outputCopies.back().type = TA_Output_Real;
            out = &reg.outputCopies.back();
            entry.anyIntegerOutput = true;
        }
        entry.outputs.push_back(out);
        entry.integerOutput.push_back(integer);
    }
    // When the name is already present, emplace keeps the existing entry and the handle is mapped
    // to it.
    const Entry& stored = reg.byName.emplace(info->name, std::move(entry)).first->second;
    reg.byHandle[handle] = &stored;
    list.push_back(info->name);
    return TA_SUCCESS;
}

void addOwnFunction(Registry& reg, const QxOwnFunctionDef& def)
{
    // Must run after the library groups are loaded, since the own function goes into the group
    // whose name matches info->group.
    const TA_FuncInfo* info = def.info;
    auto group = std::find_if(reg.groups.begin(), reg.groups.end(),
                              [&](const char* g) { return std::strcmp(g, info->group) == 0; });
    if (group == reg.groups.end())
        return;   // cannot happen with the library's group names
    Entry entry;
    entry.info = info;
    entry.own = &def;
    // The counts come from the function's record, so the definition's arrays must hold at least
    // nbOptInput and nbOutput records.
    entry.optInputs.assign(def.optInputs, def.optInputs + info->nbOptInput);
    entry.outputs.assign(def.outputs, def.outputs + info->nbOutput);
    // Own records are used as they are: no default is replaced and no output needs converting.
    entry.changedDefault.assign(info->nbOptInput, false);
    entry.integerOutput.assign(info->nbOutput, false);
    const Entry& stored = reg.byName.emplace(info->name, std::move(entry)).first->second;
    reg.byHandle[info->handle] = &stored;

    auto& list = reg.functions[static_cast<size_t>(group - reg.groups.begin())];
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const char* n) { return std::strcmp(n, info->name) > 0; });
    list.insert(at, info->name);
}

TA_RetCode build(Registry& reg)
{
    // Stops at the first failing library call; the registry then holds what was added before it
    // and status carries the code.
    TA_RetCode rc = TA_Initialize();
    if (rc != TA_SUCCESS)
        return rc;
    TA_StringTable* groups = nullptr;
    if ((rc = TA_GroupTableAlloc(&groups)) != TA_SUCCESS)
        return rc;
    for (unsigned g = 0; g < groups->size && rc == TA_SUCCESS; ++g) {
        reg.groups.push_back(groups->string[g]);
        reg.functions.emplace_back();
        TA_StringTable* names = nullptr;
        if ((rc = TA_FuncTableAlloc(groups->string[g], &names)) != TA_SUCCESS)
            break;
        for (unsigned f = 0; f < names->size && rc == TA_SUCCESS; ++f) {
            const char* name = names->string[f];
            // Absent functions and those the own set replaces are not loaded from the library.
            if (!isAbsent(name) && !isOwnName(name))
                rc = addLibraryFunction(reg, name, reg.functions.back());
        }
        TA_FuncTableFree(names);
    }
    TA_GroupTableFree(groups);
    if (rc != TA_SUCCESS)
        return rc;

    // Own functions are added only when every library group loaded.
    size_t count = 0;
    const QxOwnFunctionDef* defs = qxOwnFunctionDefs(&count);
    for (size_t i = 0; i < count; ++i)
        addOwnFunction(reg, defs[i]);
    return TA_SUCCESS;
}

// Function-local statics are initialized once, thread-safely, so the first caller from any thread
// builds the registry and later callers wait for it.
Registry& registry()
{
    // Built in place: entries point into each other.
    static Registry reg;
    // The comma expression stores build's result in status and gives true, so the build runs only
    // as part of that one-time initialization.
    static const bool built = (reg.status = build(reg), true);
    (void)built;
    return reg;
}

// Null or unknown handles give null; callers turn that into TA_INVALID_HANDLE.
const Entry* entryOf(const TA_FuncHandle* handle)
{
    if (!handle)
        return nullptr;
    const Registry& reg = registry();
    auto it = reg.byHandle.find(handle);
    return it == reg.byHandle.end() ? nullptr : it->second;
}

// String tables handed out: the tag tells group tables from function tables.
const char kGroupTableTag = 'G';
const char kFuncTableTag = 'F';

// The table points at the registry vector's own array, which never changes after building, so it
// stays valid until freed; only the small table record is allocated.
TA_RetCode allocTable(const std::vector<const char*>& strings, const char* tag,
                      TA_StringTable** table)
{
    auto* t = new (std::nothrow) TA_StringTable;
    if (!t) {
        *table = nullptr;
        return TA_ALLOC_ERR;
    }
    t->size = static_cast<unsigned>(strings.size());
    t->string = const_cast<const char**>(strings.data());
    // The tag's address marks which kind of table this is; freeTable compares addresses.
    t->hiddenData = const_cast<char*>(tag);
    *table = t;
    return TA_SUCCESS;
}

TA_RetCode freeTable(TA_StringTable* table, const char* tag)
{
    if (!table)
        return TA_SUCCESS;
    // A table freed through the wrong function, or not made here, is refused with TA_BAD_OBJECT
    // and not deleted.
    if (table->hiddenData != tag)
        return TA_BAD_OBJECT;
    delete table;
    return TA_SUCCESS;
}

// Number of args.in slots an input takes: one for a non-price input, otherwise one per price field
// flagged; e.g. high, low and close give 3.
unsigned fieldCount(const TA_InputParameterInfo* input)
{
    if (input->type != TA_Input_Price)
        return 1;
    unsigned n = 0;
    // The six price flags are consecutive bits from TA_IN_PRICE_OPEN up to
    // TA_IN_PRICE_OPENINTEREST, so shifting walks them in field order.
    for (int flag = TA_IN_PRICE_OPEN; flag <= TA_IN_PRICE_OPENINTEREST; flag <<= 1)
        if (input->flags & flag)
            ++n;
    return n;
}

} // namespace

// Library functions use lib, integerTargets and integerBuffers; own functions use args, inputSlot
// and the missing masks.
class QxTaParamHolder
{
public:
    // Tells the set functions which entry the holder was made for and whether it is an own
    // function.
    const Entry* entry = nullptr;

    // Library functions.
    TA_ParamHolder* lib = nullptr;
    // The caller's double arrays for integer outputs, held here because the library is given
    // integer buffers instead.
    std::vector<TA_Real*> integerTargets;              // per output; null when not integer
    std::vector<std::vector<TA_Integer>> integerBuffers;

    // Own functions.
    QxOwnFunctionArgs args;
    // E.g. inputs price (high, low, close) then real give slots 0 and 3.
    std::vector<unsigned> inputSlot;   // first args.in slot of each input
    // Bit i set while input i is unbound; callFunc refuses an own call until the mask is zero.
    unsigned inputsMissing = 0;
    // Same for outputs; library holders do not use these masks and leave the check to the library.
    unsigned outputsMissing = 0;
};

// The first call to registry() builds it; later calls only return the stored result.
TA_RetCode QxTaFunctionSet::initialize()
{
    return registry().status;
}

TA_RetCode QxTaFunctionSet::groupTableAlloc(TA_StringTable** table)
{
    if (!table)
        return TA_BAD_PARAM;
    *table = nullptr;
    const Registry& reg = registry();
    if (reg.status != TA_SUCCESS)
        return reg.status;
    // The caller receives the registry's group array itself, in the library's order.
    return allocTable(reg.groups, &kGroupTableTag, table);
}

TA_RetCode QxTaFunctionSet::groupTableFree(TA_StringTable* table)
{
    return freeTable(table, &kGroupTableTag);
}

TA_RetCode QxTaFunctionSet::funcTableAlloc(const char* group, TA_StringTable** table)
{
    if (!group || !table)
        return TA_BAD_PARAM;
    *table = nullptr;
    const Registry& reg = registry();
    if (reg.status != TA_SUCCESS)
        return reg.status;
    // Group names are matched exactly; the function list of the first match is returned.
    for (size_t g = 0; g < reg.groups.size(); ++g)
        if (std::strcmp(reg.groups[g], group) == 0)
            return allocTable(reg.functions[g], &kFuncTableTag, table);
    return TA_GROUP_NOT_FOUND;
}

TA_RetCode QxTaFunctionSet::funcTableFree(TA_StringTable* table)
{
    return freeTable(table, &kFuncTableTag);
}

TA_RetCode QxTaFunctionSet::getFuncHandle(const char* name, const TA_FuncHandle** handle)
{
    if (!name || !handle)
        return TA_BAD_PARAM;
    *handle = nullptr;
    const TA_FuncInfo* info = findFunction(name);
    // A failed build is reported in preference to not-found, so callers see why nothing is found.
    if (!info)
        return registry().status != TA_SUCCESS ? registry().status : TA_FUNC_NOT_FOUND;
    *handle = info->handle;
    return TA_SUCCESS;
}

const TA_FuncInfo* QxTaFunctionSet::findFunction(const char* name)
{
    if (!name)
        return nullptr;
    const Registry& reg = registry();
    // Exact, case-sensitive lookup in the std::map.
    auto it = reg.byName.find(name);
    return it == reg.byName.end() ? nullptr : it->second.info;
}

TA_RetCode QxTaFunctionSet::getFuncInfo(const TA_FuncHandle* handle, const TA_FuncInfo** info)
{
    if (!info)
        return TA_BAD_PARAM;
    const Entry* entry = entryOf(handle);
    if (!entry)
        return TA_INVALID_HANDLE;
    *info = entry->info;
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::getInputParameterInfo(const TA_FuncHandle* handle, unsigned int index,
                                                  const TA_InputParameterInfo** info)
{
    if (!info)
        return TA_BAD_PARAM;
    const Entry* entry = entryOf(handle);
    if (!entry)
        return TA_INVALID_HANDLE;
    if (index >= entry->info->nbInput)
        return TA_BAD_PARAM;
    // Own input records come from the definition; library input records are never replaced, so the
    // library is asked directly.
    if (entry->own) {
        *info = entry->own->inputs[index];
        return TA_SUCCESS;
    }
    return TA_GetInputParameterInfo(handle, index, info);
}

TA_RetCode QxTaFunctionSet::getOptInputParameterInfo(const TA_FuncHandle* handle,
                                                     unsigned int index,
                                                     const TA_OptInputParameterInfo** info)
{
    if (!info)
        return TA_BAD_PARAM;
    const Entry* entry = entryOf(handle);
    if (!entry)
        return TA_INVALID_HANDLE;
    // optInputs has nbOptInput elements, so this also checks against the function's record.
    if (index >= entry->optInputs.size())
        return TA_BAD_PARAM;
    *info = entry->optInputs[index];
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::getOutputParameterInfo(const TA_FuncHandle* handle, unsigned int index,
                                                   const TA_OutputParameterInfo** info)
{
    if (!info)
        return TA_BAD_PARAM;
    const Entry* entry = entryOf(handle);
    if (!entry)
        return TA_INVALID_HANDLE;
    if (index >= entry->outputs.size())
        return TA_BAD_PARAM;
    *info = entry->outputs[index];
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::paramHolderAlloc(const TA_FuncHandle* handle, QxTaParamHolder** holder)
{
    if (!holder)
        return TA_BAD_PARAM;
    *holder = nullptr;
    const Entry* entry = entryOf(handle);
    if (!entry)
        return TA_INVALID_HANDLE;

    auto* h = new (std::nothrow) QxTaParamHolder;
    if (!h)
        return TA_ALLOC_ERR;
    h->entry = entry;
    const TA_FuncInfo* info = entry->info;

    if (!entry->own) {
        // If allocation fails, h->lib may stay null; paramHolderFree handles both cases.
        TA_RetCode rc = TA_ParamHolderAlloc(handle, &h->lib);
        // The library starts a holder at its own defaults, so each replaced default (BBANDS'
        // period) is written in to match what getOptInputParameterInfo describes.
        for (unsigned i = 0; rc == TA_SUCCESS && i < info->nbOptInput; ++i) {
            if (!entry->changedDefault[i])
                continue;
            const TA_OptInputParameterInfo* opt = entry->optInputs[i];
            rc = opt->type == TA_OptInput_RealRange || opt->type == TA_OptInput_RealList
                     ? TA_SetOptInputParamReal(h->lib, i, opt->defaultValue)
                     : TA_SetOptInputParamInteger(h->lib, i, static_cast<TA_Integer>(opt->defaultValue));
        }
        if (rc != TA_SUCCESS) {
            paramHolderFree(h);
            return rc;
        }
        // Null targets mean an integer output not yet bound; buffers are sized only at call time,
        // when the range is known.
        h->integerTargets.assign(info->nbOutput, nullptr);
        h->integerBuffers.resize(info->nbOutput);
        *holder = h;
        return TA_SUCCESS;
    }

    // Own function: slots for the input arrays, defaults for the optional
    // inputs, every input and output still to be bound.
    unsigned slot = 0;
    for (unsigned i = 0; i < info->nbInput; ++i) {
        h->inputSlot.push_back(slot);
        slot += fieldCount(entry->own->inputs[i]);
    }
    for (unsigned i = 0; i < info->nbOptInput; ++i) {
        const TA_OptInputParameterInfo* opt = entry->optInputs[i];
        // Both forms are stored so the own function can read whichever type the input has.
        h->args.optReal[i] = opt->defaultValue;
        h->args.optInt[i] = static_cast<int>(opt->defaultValue);
    }
    // E.g. 3 inputs give mask 0b111; each successful set clears its bit.
    h->inputsMissing = (1u << info->nbInput) - 1;
    h->outputsMissing = (1u << info->nbOutput) - 1;
    *holder = h;
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::paramHolderFree(QxTaParamHolder* holder)
{
    if (!holder)
        return TA_SUCCESS;
    TA_RetCode rc = TA_SUCCESS;
    if (holder->lib)
        rc = TA_ParamHolderFree(holder->lib);
    delete holder;
    return rc;
}

TA_RetCode QxTaFunctionSet::setInputParamRealPtr(QxTaParamHolder* holder, unsigned int index,
                                                 const TA_Real* values)
{
    if (!holder || !values)
        return TA_BAD_PARAM;
    // Library holders forward unchanged; the library checks index and type.
    if (holder->lib)
        return TA_SetInputParamRealPtr(holder->lib, index, values);
    const QxOwnFunctionDef* own = holder->entry->own;
    if (index >= own->info->nbInput)
        return TA_BAD_PARAM;
    if (own->inputs[index]->type != TA_Input_Real)
        return TA_INVALID_PARAM_HOLDER_TYPE;
    // A real input takes one slot.
    holder->args.in[holder->inputSlot[index]] = values;
    holder->inputsMissing &= ~(1u << index);
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::setInputParamPricePtr(QxTaParamHolder* holder, unsigned int index,
                                                  const TA_Real* open, const TA_Real* high,
                                                  const TA_Real* low, const TA_Real* close,
                                                  const TA_Real* volume,
                                                  const TA_Real* openInterest)
{
    if (!holder)
        return TA_BAD_PARAM;
    if (holder->lib)
        return TA_SetInputParamPricePtr(holder->lib, index, open, high, low, close, volume,
                                        openInterest);
    const QxOwnFunctionDef* own = holder->entry->own;
    if (index >= own->info->nbInput)
        return TA_BAD_PARAM;
    const TA_InputParameterInfo* input = own->inputs[index];
    if (input->type != TA_Input_Price)
        return TA_INVALID_PARAM_HOLDER_TYPE;
    const TA_Real* fields[] = {open, high, low, close, volume, openInterest};
    const TA_Real* bound[6] = {};
    unsigned n = 0;
    for (unsigned f = 0; f < 6; ++f) {
        // Fields the input does not flag are skipped even when a pointer is given.
        if (!(input->flags & (TA_IN_PRICE_OPEN << f)))
            continue;
        // Returns before anything is written, so the input stays unbound and its missing bit set.
        if (!fields[f])
            return TA_BAD_PARAM;   // nothing bound
        bound[n++] = fields[f];
    }
    // Flagged fields go into consecutive slots in open-to-openInterest order, e.g. high, low,
    // close into slots 3, 4, 5.
    std::copy(bound, bound + n, holder->args.in + holder->inputSlot[index]);
    holder->inputsMissing &= ~(1u << index);
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::setOptInputParamInteger(QxTaParamHolder* holder, unsigned int index,
                                                    TA_Integer value)
{
    if (!holder)
        return TA_BAD_PARAM;
    const Entry* entry = holder->entry;
    if (index >= entry->optInputs.size())
        return TA_BAD_PARAM;
    const TA_OptInputParameterInfo* opt = entry->optInputs[index];
    if (opt->type != TA_OptInput_IntegerRange && opt->type != TA_OptInput_IntegerList)
        return TA_INVALID_PARAM_HOLDER_TYPE;
    // Replacing the marker here makes it select this set's default, which for BBANDS' period
    // differs from the library's.
    if (value == TA_INTEGER_DEFAULT)
        value = static_cast<TA_Integer>(opt->defaultValue);   // this set's default, not the library's
    if (holder->lib)
        return TA_SetOptInputParamInteger(holder->lib, index, value);
    holder->args.optInt[index] = value;
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::setOptInputParamReal(QxTaParamHolder* holder, unsigned int index,
                                                 TA_Real value)
{
    if (!holder)
        return TA_BAD_PARAM;
    const Entry* entry = holder->entry;
    if (index >= entry->optInputs.size())
        return TA_BAD_PARAM;
    const TA_OptInputParameterInfo* opt = entry->optInputs[index];
    if (opt->type != TA_OptInput_RealRange && opt->type != TA_OptInput_RealList)
        return TA_INVALID_PARAM_HOLDER_TYPE;
    // Same replacement for real optional inputs.
    if (value == TA_REAL_DEFAULT)
        value = opt->defaultValue;
    if (holder->lib)
        return TA_SetOptInputParamReal(holder->lib, index, value);
    holder->args.optReal[index] = value;
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::setOutputParamRealPtr(QxTaParamHolder* holder, unsigned int index,
                                                  TA_Real* values)
{
    if (!holder || !values)
        return TA_BAD_PARAM;
    const Entry* entry = holder->entry;
    if (index >= entry->outputs.size())
        return TA_BAD_PARAM;
    if (holder->lib) {
        // Real outputs bind straight through; an integer one only records the caller's array.
        if (!entry->integerOutput[index])
            return TA_SetOutputParamRealPtr(holder->lib, index, values);
        holder->integerTargets[index] = values;   // bound to a buffer at the call
        return TA_SUCCESS;
    }
    // Own outputs are bound directly; no conversion is needed.
    holder->args.out[index] = values;
    holder->outputsMissing &= ~(1u << index);
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::getLookback(const QxTaParamHolder* holder, TA_Integer* lookback)
{
    if (!holder || !lookback)
        return TA_BAD_PARAM;
    // An own lookback depends only on the optional inputs held in args.
    if (holder->lib)
        return TA_GetLookback(holder->lib, lookback);
    *lookback = holder->entry->own->lookback(holder->args);
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::callFunc(QxTaParamHolder* holder, TA_Integer startIdx,
                                     TA_Integer endIdx, TA_Integer* outBegIdx,
                                     TA_Integer* outNBElement)
{
    if (!holder || !outBegIdx || !outNBElement)
        return TA_BAD_PARAM;
    const Entry* entry = holder->entry;

    if (entry->own) {
        // Inputs are checked before outputs, so with both missing the input code is returned.
        if (holder->inputsMissing)
            return TA_INPUT_NOT_ALL_INITIALIZE;
        if (holder->outputsMissing)
            return TA_OUTPUT_NOT_ALL_INITIALIZE;
        return entry->own->call(holder->args, startIdx, endIdx, outBegIdx, outNBElement);
    }

    // Without integer outputs the library writes into the caller's arrays directly.
    if (!entry->anyIntegerOutput)
        return TA_CallFunc(holder->lib, startIdx, endIdx, outBegIdx, outNBElement);

    // Integer outputs: the library writes into buffers of ours, converted to
    // the caller's doubles afterwards. Bad indices are left to the library
    // to report.
    const size_t n = startIdx >= 0 && endIdx >= startIdx ? static_cast<size_t>(endIdx - startIdx) + 1 : 1;
    TA_RetCode rc = TA_SUCCESS;
    for (unsigned k = 0; k < entry->outputs.size(); ++k) {
        if (!entry->integerOutput[k] || !holder->integerTargets[k])
            continue;   // unbound outputs are reported by the library
        auto& buffer = holder->integerBuffers[k];
        try {
            buffer.resize(n);
        } catch (const std::bad_alloc&) {
            return TA_ALLOC_ERR;
        }
        // Bound again on every call because resize may move the buffer's data.
        if ((rc = TA_SetOutputParamIntegerPtr(holder->lib, k, buffer.data())) != TA_SUCCESS)
            return rc;
    }
    rc = TA_CallFunc(holder->lib, startIdx, endIdx, outBegIdx, outNBElement);
    if (rc != TA_SUCCESS)
        return rc;
    // Candlestick patterns report their direction only: the library grades
    // a few of them (80 for a partial engulfing, 200 for a confirmed
    // hikkake), callers expect 100, -100 or 0.
    const bool pattern = (entry->info->flags & TA_FUNC_FLG_CANDLESTICK) != 0;
    // Converts only the outNBElement values the library wrote; the caller's array must hold that
    // many.
    for (unsigned k = 0; k < entry->outputs.size(); ++k) {
        if (!entry->integerOutput[k])
            continue;
        const auto& buffer = holder->integerBuffers[k];
        TA_Real* target = holder->integerTargets[k];
        for (TA_Integer j = 0; j < *outNBElement; ++j) {
            const TA_Integer v = buffer[static_cast<size_t>(j)];
            // E.g. 80 becomes 100 and -200 becomes -100; outputs of other functions keep their
            // value, so HT_TRENDMODE's 1 stays 1.0.
            target[j] = pattern ? (v > 0 ? 100.0 : v < 0 ? -100.0 : 0.0) : v;
        }
    }
    return TA_SUCCESS;
}

TA_RetCode QxTaFunctionSet::plusDI(int startIdx, int endIdx, const double inHigh[],
                                   const double inLow[], const double inClose[],
                                   int optInTimePeriod, int* outBegIdx, int* outNBElement,
                                   double outReal[])
{
    // Passes straight to the library function, outside the registry and holders.
    return TA_PLUS_DI(startIdx, endIdx, inHigh, inLow, inClose, optInTimePeriod, outBegIdx,
                      outNBElement, outReal);
}

TA_RetCode QxTaFunctionSet::minusDI(int startIdx, int endIdx, const double inHigh[],
                                    const double inLow[], const double inClose[],
                                    int optInTimePeriod, int* outBegIdx, int* outNBElement,
                                    double outReal[])
{
    // Same direct pass for the minus directional indicator.
    return TA_MINUS_DI(startIdx, endIdx, inHigh, inLow, inClose, optInTimePeriod, outBegIdx,
                       outNBElement, outReal);
}
