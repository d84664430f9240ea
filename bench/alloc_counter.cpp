/*
 * Routes global new and delete through malloc and free, adding one to a shared atomic count per
 * request.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// g++ mistakes the replaced operator new's malloc/free pairing for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would throw here as if memory had run out, so zero asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Frees never lower the total: the difference of two readings counts requests, not live blocks.
long bench::Allocations() { return g_allocations.load(std::memory_order_relaxed); }
