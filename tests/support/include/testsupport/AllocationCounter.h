// Counts every operator new of a test binary that links client_test_allocation_counter
// (it replaces the global allocation functions, so only suites that measure link it).
#pragma once

namespace testsupport {
long AllocationCount();
}
