#pragma once
// Counting of the heap blocks Bullet takes for itself (its btAlignedAlloc
// blocks: pair caches, tree nodes, contact manifolds, solver arrays), which
// never pass through operator new. For benchmarks and profiling tools that
// show a frame allocates nothing; the game does not use it.

namespace rj {

/// Routes Bullet's allocations through a counter from now on. May be called at
/// any time and more than once: blocks taken before are freed as before.
void CountBulletAllocations();

/// Blocks Bullet has taken since CountBulletAllocations was first called.
long BulletAllocations();

}  // namespace rj
