// The replaced global allocation functions live in their own file: where the compiler sees
// them inline beside their callers it takes malloc and free for a mismatched pair.
#include "testsupport/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

long testsupport::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

// GCC cannot always see that these replace the global functions as a set and may warn of
// a free() of what new gave; they are the set, so the warning does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow form too: the library frees what it takes (a temporary buffer of a stable
// sort, say) with the plain delete above, so both must come from the same allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
