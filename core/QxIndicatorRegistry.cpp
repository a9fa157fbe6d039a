/*
 * A process-wide table of indicator prototypes by name, and of their names by group. instance
 * creates it on first use and destroy deletes it. addIndicator takes ownership of an indicator
 * under its name and appends the name to its group; getIndicator finds it and removeIndicator
 * drops it. addBuiltInIndicators fills the table with a TaLibIndicator for each function of the
 * function set, leaving out the excluded groups and names.
 */
#include "core/QxIndicatorRegistry.h"

#include "core/QxErrorCode.h"
#include "core/QxIndicator.h"
#include "core/TaLibIndicator.h"
#include "core/ta/QxTaFunctionSet.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

namespace {
QxIndicatorRegistry* s_instance = nullptr;
}

QxIndicatorRegistry* QxIndicatorRegistry::instance()
{
    if (!s_instance)
        s_instance = new QxIndicatorRegistry;
    return s_instance;
}

void QxIndicatorRegistry::destroy()
{
    QxIndicatorRegistry* doomed = s_instance;
    // The pointer is cleared before delete, so an instance() call after this point creates a new
    // registry.
    s_instance = nullptr;
    delete doomed;
}

QxIndicatorRegistry::~QxIndicatorRegistry()
{
    // Release outside the map, so an indicator whose destruction looks
    // names up finds a consistent (empty) registry.
    std::map<QxAtom, QxObjectSmartPtr<QxIndicator>> doomed;
    doomed.swap(m_indicators);
}

int QxIndicatorRegistry::addIndicator(QxIndicator* indicator)
{
    // The checks run before any change: a null, unnamed, duplicate or groupless indicator leaves
    // both maps as they were.
    if (!indicator)
        return eInvalidIndicatorName;
    const QxAtom name = indicator->getName();
    if (name.isNull())
        return eInvalidIndicatorName;
    if (m_indicators.count(name))
        return eIndicatorNameAlreadyExists;
    const QxAtom group = indicator->getGroup();
    if (group.isNull())
        return eInvalidIndicatorGroupName;
    m_groups[group].push_back(name);
    // The registry's smart pointer now holds the indicator; on any failure above it takes no hold.
    m_indicators[name].reset(indicator);
    return eNoError;
}

QxIndicator* QxIndicatorRegistry::getIndicator(const QxAtom& name)
{
    auto it = m_indicators.find(name);
    return it == m_indicators.end() ? nullptr : it->second.get();
}

const QxIndicator* QxIndicatorRegistry::getIndicator(const QxAtom& name) const
{
    auto it = m_indicators.find(name);
    return it == m_indicators.end() ? nullptr : it->second.get();
}

int QxIndicatorRegistry::removeIndicator(const QxAtom& name)
{
    auto it = m_indicators.find(name);
    if (it == m_indicators.end())
        return eIndicatorNotFound;
    // The extra reference keeps the indicator alive after the erase, so getGroup can still be
    // called on it.
    QxObjectSmartPtr<QxIndicator> doomed = it->second;
    m_indicators.erase(it);
    auto group = m_groups.find(doomed->getGroup());
    if (group != m_groups.end()) {
        auto& names = group->second;
        // The group stays in m_groups even when its last name goes, so getIndicatorGroups still
        // lists it.
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    }
    return eNoError;
}

int QxIndicatorRegistry::getIndicatorGroups(std::vector<QxAtom>& groups) const
{
    // Appends to groups without clearing it first.
    for (const auto& entry : m_groups)
        groups.push_back(entry.first);
    return eNoError;
}

int QxIndicatorRegistry::getIndicatorNames(const QxAtom& group, std::vector<QxAtom>& names) const
{
    auto it = m_groups.find(group);
    // For an unknown group, names is left unchanged and the result is still eNoError.
    if (it != m_groups.end())
        names = it->second;
    return eNoError;
}

void QxIndicatorRegistry::addBuiltInIndicators()
{
    // Whole groups the catalogue leaves to conditions and own code, and
    // single functions it leaves out (parts of others, or of no use alone).
    static const char* const kExcludedGroups[] = {"Pattern Recognition", "Math Operators", "Math Transform",
                                                  "Statistic Functions"};
    static const char* const kExcludedNames[] = {"DX",    "MACDFIX", "RMO",   "MINUS_DI", "MINUS_DM",
                                                 "PLUS_DI", "PLUS_DM", "NVIMA", "PVIMA",   "PVI_MACD",
                                                 "BETA",  "CORREL",  "TRANGE"};

    QxTaFunctionSet::initialize();
    TA_StringTable* groups = nullptr;
    if (QxTaFunctionSet::groupTableAlloc(&groups) != TA_SUCCESS || !groups)
        return;

    // Exclusion by name is resolved to function handles, so the check below compares handles.
    std::set<const TA_FuncHandle*> excluded;
    for (const char* name : kExcludedNames) {
        const TA_FuncHandle* handle = nullptr;
        if (QxTaFunctionSet::getFuncHandle(name, &handle) == TA_SUCCESS && handle)
            excluded.insert(handle);
    }

    for (unsigned g = 0; g < groups->size; ++g) {
        const char* group = groups->string[g];
        // Group names are compared exactly, with strcmp.
        if (std::any_of(std::begin(kExcludedGroups), std::end(kExcludedGroups),
                        [group](const char* x) { return std::strcmp(x, group) == 0; }))
            continue;
        TA_StringTable* names = nullptr;
        if (QxTaFunctionSet::funcTableAlloc(group, &names) != TA_SUCCESS || !names)
            continue;
        for (unsigned f = 0; f < names->size; ++f) {
            const TA_FuncHandle* handle = nullptr;
            if (QxTaFunctionSet::getFuncHandle(names->string[f], &handle) != TA_SUCCESS || !handle ||
                excluded.count(handle))
                continue;
            // A prototype the registry refuses goes with this pointer.
            QxObjectSmartPtr<QxIndicator> prototype(new TaLibIndicator(handle));
            // A refused prototype, such as one whose name is already present, is released when the
            // smart pointer goes out of scope.
            addIndicator(prototype.get());
        }
        // Each name table is freed after its group's loop; a group whose table could not be
        // allocated has nothing to free.
        QxTaFunctionSet::funcTableFree(names);
    }
    QxTaFunctionSet::groupTableFree(groups);
}
