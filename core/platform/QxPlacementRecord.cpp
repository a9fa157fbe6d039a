/*
 * Finds a window's placement record through its client object, making and attaching one on first
 * use so later lookups return that same record.
 */
#include "core/platform/QxPlacementRecord.h"

#include <wx/toplevel.h>

QxPlacementRecord* QxPlacementRecord::of(const wxTopLevelWindow* window)
{
    // A null window, or a client object of another type, gives null.
    return window ? dynamic_cast<QxPlacementRecord*>(window->GetClientObject()) : nullptr;
}

QxPlacementRecord& QxPlacementRecord::at(wxTopLevelWindow* window)
{
    if (QxPlacementRecord* record = of(window))
        return *record;
    auto* record = new QxPlacementRecord;
    window->SetClientObject(record); // the window deletes it
    return *record;
}
