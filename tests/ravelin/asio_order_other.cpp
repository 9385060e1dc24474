// The other half of asio_order_test.cpp: a standard header first, then Asio.
#include <vector>

#include <asio.hpp>

bool AsioAlignedAllocAfterStandardHeader() {
#if defined(ASIO_HAS_STD_ALIGNED_ALLOC)
  return true;
#else
  return false;
#endif
}

void AsioFreeInOtherSource(void* block) { asio::aligned_delete(block); }
