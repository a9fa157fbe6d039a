#pragma once
// A home for the real program that starts quietly: past the first start,
// with a database of one security, AA.QUIET.STOCK's QUIET ("Quiet
// Industries") with a month of bars to today and no price service, and a
// picker that opens on that category, its one security first.
#include <string>

namespace TestSupport {

// Fails the test (fatally) when the database could not be made.
void prepareQuietHome(const std::string& home);

} // namespace TestSupport
