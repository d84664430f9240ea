/*
 * Counts heap requests by replacing the global operator new with one built on malloc, adding one
 * to a shared total each time. Releases do not lower the total, so a test takes the difference of
 * two readings.
 */
#include "counting_new.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Atomic because threads may allocate at the same time, and constant-initialised, so it is ready
// for allocations made during static start-up.
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form is replaced, so that whatever allocates, its release matches.
void* operator new(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which would look like exhausted memory, so one byte is requested
  // instead.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwarding to the single-object form counts an array once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

long rj::test::Allocations() { return g_allocations.load(); }
