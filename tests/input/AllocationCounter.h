// Counts every operator new of the test binary that links AllocationCounter.cpp.
#pragma once

namespace inputtest {
long AllocationCount();
}
