#pragma once
// Makes a database the program's current one for a while, as the
// application does when it opens one, for tests that run without an
// application object; the database current before comes back when it goes.
#include "core/QxCurrentDatabase.h"

#include <utility>

namespace TestSupport {

class ScopedCurrentDatabase {
public:
    explicit ScopedCurrentDatabase(QxObjectSmartPtr<QxDatabase> database = nullptr)
        : m_previous(qxCurrentDatabase())
    {
        qxSetCurrentDatabase(std::move(database));
    }
    ~ScopedCurrentDatabase() { qxSetCurrentDatabase(std::move(m_previous)); }
    ScopedCurrentDatabase(const ScopedCurrentDatabase&) = delete;
    ScopedCurrentDatabase& operator=(const ScopedCurrentDatabase&) = delete;

    // Another database (or none) from now on, as the user's change of
    // database makes it.
    void set(QxObjectSmartPtr<QxDatabase> database) { qxSetCurrentDatabase(std::move(database)); }

private:
    QxObjectSmartPtr<QxDatabase> m_previous;
};

} // namespace TestSupport
