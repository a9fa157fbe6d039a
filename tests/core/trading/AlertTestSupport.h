#pragma once
// The alert manager's fixture for tests of the manager alone: no windows and
// no application object, only the current database it works on.
#include "support/AlertFixture.h"
#include "support/CurrentDatabase.h"

namespace alerttest {

using AlertMgrTest = AlertMgrFixture<TestSupport::ScopedCurrentDatabase>;

} // namespace alerttest
