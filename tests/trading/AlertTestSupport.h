#pragma once
// The alert manager's fixture for tests that open windows: under a running
// application object, with which the frames register and whose idle
// processing runs what the tests leave to it.
#include "support/AlertFixture.h"
#include "support/FramesTestSupport.h"

namespace alerttest {

using AlertMgrTest = AlertMgrFixture<framestest::ScopedApplication>;

} // namespace alerttest
