#include "platform/physics/bullet_allocations.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

namespace rj {

namespace {

std::atomic<long> g_blocks{0};

// Bullet's aligned blocks are carved out of these plain ones, so replacing only the
// plain pair keeps every block taken before with malloc freeable with free.
void* CountedAlloc(size_t size) {
  g_blocks.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

void Free(void* block) { std::free(block); }

}  // namespace

void CountBulletAllocations() { btAlignedAllocSetCustom(CountedAlloc, Free); }

long BulletAllocations() { return g_blocks.load(std::memory_order_relaxed); }

}  // namespace rj
