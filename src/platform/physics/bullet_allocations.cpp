#include "platform/physics/bullet_allocations.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace rj {

namespace {

// Blocks of up to 2 KiB, in classes of 32 B, 64 B, ... 2 KiB; each class is cut from its own
// 64 KiB runs, aligned to their size, so that a block's run is found from its address alone.
constexpr std::size_t kSmallestBlock = 32;
constexpr int kClasses = 7;
constexpr std::size_t kRun = 64 * 1024;

int ClassOf(std::size_t size) {
  int c = 0;
  for (std::size_t block = kSmallestBlock; block < size; block *= 2) {
    if (++c == kClasses) return -1;
  }
  return c;
}

struct Run {
  std::uintptr_t start;
  int blockClass;
  bool operator<(const Run& other) const { return start < other.start; }
};

struct Pool {
  std::mutex mutex;
  std::array<void*, kClasses> free{};  // each free block holds the next one in its first word
  std::array<char*, kClasses> cut{}, runEnd{};
  std::vector<Run> runs;  // sorted by start
  std::atomic<long> asked{0}, fromHeap{0};

  /// The class of the run holding `block`, or -1 for a block of the heap's own.
  int ClassHolding(const void* block) const {
    const Run key{reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(kRun - 1), 0};
    const auto it = std::lower_bound(runs.begin(), runs.end(), key);
    return it != runs.end() && it->start == key.start ? it->blockClass : -1;
  }
};

// Never destroyed: Bullet gives blocks back while the program exits.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

void* Take(std::size_t size) {
  Pool& pool = ThePool();
  pool.asked.fetch_add(1, std::memory_order_relaxed);
  const int c = ClassOf(size);
  if (c < 0) {
    pool.fromHeap.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
  }
  std::lock_guard lock(pool.mutex);
  if (void* block = pool.free[c]) {
    pool.free[c] = *static_cast<void**>(block);
    return block;
  }
  if (pool.cut[c] == pool.runEnd[c]) {
    auto* run = static_cast<char*>(std::aligned_alloc(kRun, kRun));
    if (run == nullptr) return nullptr;
    pool.fromHeap.fetch_add(1, std::memory_order_relaxed);
    const Run added{reinterpret_cast<std::uintptr_t>(run), c};
    pool.runs.insert(std::upper_bound(pool.runs.begin(), pool.runs.end(), added), added);
    pool.cut[c] = run;
    pool.runEnd[c] = run + kRun;
  }
  void* block = pool.cut[c];
  pool.cut[c] += kSmallestBlock << c;
  return block;
}

void Give(void* block) {
  if (block == nullptr) return;
  Pool& pool = ThePool();
  {
    std::lock_guard lock(pool.mutex);
    if (const int c = pool.ClassHolding(block); c >= 0) {
      *static_cast<void**>(block) = pool.free[c];
      pool.free[c] = block;
      return;
    }
  }
  std::free(block);
}

}  // namespace

void UseBulletBlockPool() {
  static std::once_flag once;
  std::call_once(once, [] {
    ThePool();
#if defined(__SANITIZE_ADDRESS__)
    // Recycled blocks would hide Bullet's use of freed ones from the address checker; the
    // requests are still counted.
    btAlignedAllocSetCustom(
        [](std::size_t size) {
          ThePool().asked.fetch_add(1, std::memory_order_relaxed);
          ThePool().fromHeap.fetch_add(1, std::memory_order_relaxed);
          return std::malloc(size);
        },
        std::free);
#else
    btAlignedAllocSetCustom(Take, Give);
#endif
  });
}

long BulletAllocations() { return ThePool().asked.load(std::memory_order_relaxed); }

long BulletHeapAllocations() { return ThePool().fromHeap.load(std::memory_order_relaxed); }

}  // namespace rj
