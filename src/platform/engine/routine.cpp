#include "platform/engine/routine.h"

#include <new>
#include <vector>

namespace rj::detail {
namespace {

// Ended frames by size, per thread (a frame ended on another thread simply
// joins that thread's store: every frame is a plain operator new block).
class FrameStore {
 public:
  ~FrameStore() {
    gone_ = true;
    for (Bin& bin : bins_)
      for (void* frame : bin.frames) ::operator delete(frame, bin.size);
  }

  void* Take(std::size_t size) {
    Bin& bin = BinOf(size);
    if (!bin.frames.empty()) {
      void* frame = bin.frames.back();
      bin.frames.pop_back();
      return frame;
    }
    // Every frame made here can be kept at once: the room is taken now, with the frame, so
    // routines ending together take no memory.
    if (bin.frames.capacity() < ++bin.made) bin.frames.reserve(2 * bin.made);
    return ::operator new(size);
  }

  void Keep(void* frame, std::size_t size) noexcept {
    try {
      BinOf(size).frames.push_back(frame);
    } catch (const std::bad_alloc&) {
      ::operator delete(frame, size);
    }
  }

  // A frame freed while the thread's store is being destroyed (or after) goes back to the heap.
  static bool gone() { return gone_; }

 private:
  struct Bin {
    std::size_t size;
    std::vector<void*> frames;
    std::size_t made = 0;  ///< frames of this size made by this store
  };
  Bin& BinOf(std::size_t size) {
    for (Bin& bin : bins_)
      if (bin.size == size) return bin;
    return bins_.emplace_back(Bin{size, {}});
  }

  std::vector<Bin> bins_;
  static thread_local bool gone_;
};

thread_local bool FrameStore::gone_ = false;
thread_local FrameStore t_frames;

}  // namespace

void* AllocateRoutineFrame(std::size_t size) { return FrameStore::gone() ? ::operator new(size) : t_frames.Take(size); }

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  if (FrameStore::gone()) {
    ::operator delete(frame, size);
    return;
  }
  t_frames.Keep(frame, size);
}

}  // namespace rj::detail
