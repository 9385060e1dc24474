// Asio picks how it allocates handler memory by what was included before it. Two sources
// of one program that disagree free each other's recycled blocks with the wrong function
// (seen as an alloc-dealloc mismatch under AddressSanitizer in an optimised client). This
// source includes Asio before anything else; asio_order_other.cpp includes a standard header
// first.
#include <asio.hpp>

#include <gtest/gtest.h>

bool AsioAlignedAllocAfterStandardHeader();
void AsioFreeInOtherSource(void* block);

namespace {

#if defined(ASIO_HAS_STD_ALIGNED_ALLOC)
constexpr bool kAlignedAllocAsioFirst = true;
#else
constexpr bool kAlignedAllocAsioFirst = false;
#endif

TEST(AsioConfiguration, AllocationDoesNotDependOnIncludeOrder) {
  EXPECT_EQ(kAlignedAllocAsioFirst, AsioAlignedAllocAfterStandardHeader());
  // A block from one source's allocator freed by the other's: what Asio's recycling does.
  void* block = asio::aligned_new(ASIO_DEFAULT_ALIGN, 64);
  AsioFreeInOtherSource(block);
}

}  // namespace
