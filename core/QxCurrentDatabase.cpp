#include "core/QxCurrentDatabase.h"

#include <utility>

namespace {

// Never destroyed at exit: the database comes from a plug-in, which may be
// unloaded by then. The application lets go of it before that.
QxObjectSmartPtr<QxDatabase>& held()
{
    static auto* current = new QxObjectSmartPtr<QxDatabase>;
    return *current;
}

} // namespace

QxDatabase* qxCurrentDatabase() { return held().get(); }

void qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase> database) { held() = std::move(database); }
