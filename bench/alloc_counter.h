#pragma once
// Heap allocations made by this process so far, counted by a replaced global
// operator new (alloc_counter.cpp, linked into the benchmarks that report
// allocations), to show that a steady frame or step allocates nothing.
// Bullet's own blocks bypass it: rj::BulletAllocations counts those.

namespace bench {

long Allocations();

}  // namespace bench
