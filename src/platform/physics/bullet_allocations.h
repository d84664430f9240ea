#pragma once
// Bullet's own heap blocks (its btAlignedAlloc blocks: pair caches, tree nodes,
// contact manifolds, the arrays of collision algorithms, solver arrays), which
// never pass through operator new. The small blocks Bullet gives back are kept
// for its next requests of their size, so a running scene whose pairs form and
// end, as a flight's do, takes nothing from the heap once it has run a while.

namespace rj {

/// Routes Bullet's blocks through the recycling pool. Every physics world does
/// this before it makes any Bullet object; calling it again changes nothing.
/// Blocks Bullet took before are freed to the heap as before.
void UseBulletBlockPool();

/// Blocks Bullet has asked for since the pool was set up, recycled or new.
long BulletAllocations();

/// How many times those requests took memory from the heap (a fresh run of
/// small blocks, or a large block).
long BulletHeapAllocations();

}  // namespace rj
