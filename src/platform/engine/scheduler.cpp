// The routine scheduler: records for started coroutines, the wait lists of
// each frame phase, nesting and stopping.

#include <cmath>

#include "platform/engine/engine_state.h"
#include "platform/engine/time.h"

namespace rj {

using detail::CoroutineAccess;
using detail::CoroutineRecord;
using detail::State;
using detail::WaitKind;

Coroutine CoroutineRecord::handle() const { return CoroutineAccess::Make(index, generation); }

namespace detail {
namespace {

CoroutineRecord* Find(Coroutine c) {
  if (!c) return nullptr;
  auto& pool = State().coroutines;
  const std::uint32_t i = CoroutineAccess::Index(c);
  if (i >= pool.size()) return nullptr;
  CoroutineRecord* r = pool[i].get();
  return r->generation == CoroutineAccess::Generation(c) ? r : nullptr;
}

CoroutineRecord& NewRecord(Component& owner, Routine::Handle frame) {
  auto& st = State();
  std::uint32_t index;
  if (!st.freeCoroutines.empty()) {
    index = st.freeCoroutines.back();
    st.freeCoroutines.pop_back();
  } else {
    index = static_cast<std::uint32_t>(st.coroutines.size());
    st.coroutines.push_back(std::make_unique<CoroutineRecord>());
    // The free list has room for every record, so ending routines never grows it.
    st.freeCoroutines.reserve(st.coroutines.size());
  }
  CoroutineRecord& r = *st.coroutines[index];
  r = CoroutineRecord{};
  r.index = index;
  r.generation = st.coroutineGeneration++;
  if (st.coroutineGeneration == 0) st.coroutineGeneration = 1;
  r.frame = frame;
  r.owner = &owner;
  r.ownerId = owner.id();
  frame.promise().record = &r;
  ++EngineAccess::CoroutineCount(owner);
  return r;
}

void Resume(CoroutineRecord& r);

// Ends a routine for good: its nested child goes with it, its frame is freed,
// and routines waiting for it continue.
void Finish(CoroutineRecord& r) {
  if (r.finishing || r.generation == 0) return;
  r.finishing = true;
  const Coroutine self = r.handle();
  if (CoroutineRecord* child = Find(r.nestedChild)) {
    if (child->running) {
      child->stopRequested = true;
    } else {
      Finish(*child);
    }
  }
  std::vector<Coroutine> joiners = std::move(r.joiners);
  Routine::Handle frame = r.frame;
  const ObjectId ownerId = r.ownerId;
  Component* owner = r.owner;
  r.frame = {};
  r.predicate = nullptr;
  r.generation = 0;
  r.kind = WaitKind::None;
  State().freeCoroutines.push_back(r.index);
  // The owner may already be gone if it was torn down while this routine ran.
  if (Object::Lookup(ownerId) == owner) --EngineAccess::CoroutineCount(*owner);
  // Destroying the frame runs the destructors of the routine's locals.
  if (frame) frame.destroy();
  for (Coroutine j : joiners) {
    CoroutineRecord* w = Find(j);
    if (w && !w->running && !w->finishing && (w->kind == WaitKind::Nested || w->kind == WaitKind::Other) &&
        w->waitingOn == self) {
      w->kind = WaitKind::None;
      w->waitingOn = {};
      if (w->nestedChild == self) w->nestedChild = {};
      Resume(*w);
    }
  }
}

void Resume(CoroutineRecord& r) {
  const Coroutine self = r.handle();
  r.kind = WaitKind::None;
  r.running = true;
  r.frame.resume();
  // The record may have been reused if the routine finished meanwhile.
  CoroutineRecord* again = Find(self);
  if (!again) return;
  again->running = false;
  if (again->frame.done() || again->stopRequested) Finish(*again);
}

bool IsAlive(Coroutine c) { return Find(c) != nullptr; }

// Walks one wait list; `ready` says whether a waiter resumes now. Waiters
// added while walking (routines that wait again) stay for the next walk.
template <class Ready>
void WalkWaiters(std::vector<Coroutine>& list, WaitKind kindA, WaitKind kindB, Ready ready) {
  const std::size_t n = list.size();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Coroutine c = list[i];
    CoroutineRecord* r = Find(c);
    if (!r || r->running || (r->kind != kindA && r->kind != kindB)) continue;  // stopped or moved on
    bool go = false;
    GuardedCall([&] { go = ready(*r); });
    if (!go) {
      list[w++] = c;
      continue;
    }
    Resume(*r);
  }
  // Keep the waiters appended during the walk after the ones that still wait.
  const std::size_t appended = list.size() - n;
  for (std::size_t i = 0; i < appended; ++i) list[w + i] = list[n + i];
  list.resize(w + appended);
}

}  // namespace

Coroutine StartRoutine(Component& owner, Routine::Handle frame) {
  CoroutineRecord& r = NewRecord(owner, frame);
  const Coroutine c = r.handle();
  Resume(r);
  return c;
}

void StopRoutine(Coroutine c, Component* owner) {
  CoroutineRecord* r = Find(c);
  if (!r || (owner && r->owner != owner)) return;
  if (r->running) {
    // It stopped itself (or a routine it runs did): end it at its next suspension.
    r->stopRequested = true;
    return;
  }
  Finish(*r);
}

void StopAllRoutines(Component& owner) {
  auto& pool = State().coroutines;
  for (std::size_t i = 0; i < pool.size() && EngineAccess::CoroutineCount(owner) > 0; ++i) {
    CoroutineRecord* r = pool[i].get();
    if (r->generation == 0 || r->owner != &owner) continue;
    if (r->running) {
      r->stopRequested = true;
    } else {
      Finish(*r);
    }
  }
}

bool SuspendRoutine(CoroutineRecord* r, WaitRequest& req) {
  auto& st = State();
  r->frameNumber = st.time.frameCount;
  switch (req.kind) {
    case WaitKind::NextFrame:
      r->kind = WaitKind::NextFrame;
      st.frameWaiters.push_back(r->handle());
      return true;
    case WaitKind::Seconds:
      r->kind = WaitKind::Seconds;
      r->target = req.seconds;
      r->anchored = false;
      st.frameWaiters.push_back(r->handle());
      return true;
    case WaitKind::SecondsRealtime:
      r->kind = WaitKind::SecondsRealtime;
      r->target = st.time.unscaledTime + req.seconds;
      st.frameWaiters.push_back(r->handle());
      return true;
    case WaitKind::Until:
    case WaitKind::While: {
      if (!req.predicate) return false;
      bool satisfied = false;
      GuardedCall([&] { satisfied = req.predicate() == (req.kind == WaitKind::Until); });
      if (satisfied) return false;
      r->kind = req.kind;
      r->predicate = std::move(req.predicate);
      st.frameWaiters.push_back(r->handle());
      return true;
    }
    case WaitKind::FixedUpdate:
      r->kind = WaitKind::FixedUpdate;
      st.fixedWaiters.push_back(r->handle());
      return true;
    case WaitKind::EndOfFrame:
      r->kind = WaitKind::EndOfFrame;
      st.endWaiters.push_back(r->handle());
      return true;
    case WaitKind::Nested: {
      auto frame = Routine::Handle::from_address(req.nested.address());
      req.nested = {};
      if (!frame) return false;
      const Coroutine self = r->handle();
      Component& owner = *r->owner;
      CoroutineRecord& child = NewRecord(owner, frame);
      const Coroutine childHandle = child.handle();
      // NewRecord may grow the pool; `r` stays valid because records are heap nodes.
      r->nestedChild = childHandle;
      child.joiners.push_back(self);
      Resume(child);
      if (!IsAlive(childHandle)) {
        r->nestedChild = {};
        return false;
      }
      r->kind = WaitKind::Nested;
      r->waitingOn = childHandle;
      return true;
    }
    case WaitKind::Other: {
      CoroutineRecord* target = Find(req.other);
      if (!target || target == r) return false;
      r->kind = WaitKind::Other;
      r->waitingOn = req.other;
      target->joiners.push_back(r->handle());
      return true;
    }
    default:
      return false;
  }
}

void ReportRoutineException() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in coroutine: ") + e.what());
  } catch (...) {
    Log::Error("Exception in coroutine: unknown");
  }
}

void ResumeFrameWaiters() {
  auto& st = State();
  const int frame = st.time.frameCount;
  const double now = st.time.time;
  const double unscaled = st.time.unscaledTime;
  auto ready = [&](CoroutineRecord& r) {
    // Nothing resumes in the frame its wait began.
    if (r.frameNumber >= frame) return false;
    switch (r.kind) {
      case WaitKind::NextFrame:
        return true;
      case WaitKind::Seconds:
        // Counting starts at the end of the frame the wait began in, i.e. at this frame's time.
        if (!r.anchored) {
          r.anchored = true;
          r.target += now;
        }
        return now >= r.target;
      case WaitKind::SecondsRealtime:
        return unscaled >= r.target;
      case WaitKind::Until:
        return r.predicate();
      case WaitKind::While:
        return !r.predicate();
      default:
        return false;
    }
  };
  // The list holds several kinds; walk it once for all of them.
  const std::size_t n = st.frameWaiters.size();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Coroutine c = st.frameWaiters[i];
    CoroutineRecord* r = Find(c);
    if (!r || r->running) continue;
    if (r->kind != WaitKind::NextFrame && r->kind != WaitKind::Seconds && r->kind != WaitKind::SecondsRealtime &&
        r->kind != WaitKind::Until && r->kind != WaitKind::While)
      continue;
    bool go = false;
    GuardedCall([&] { go = ready(*r); });
    if (!go) {
      st.frameWaiters[w++] = c;
      continue;
    }
    Resume(*r);
  }
  const std::size_t appended = st.frameWaiters.size() - n;
  for (std::size_t i = 0; i < appended; ++i) st.frameWaiters[w + i] = st.frameWaiters[n + i];
  st.frameWaiters.resize(w + appended);
}

void ResumeFixedWaiters() {
  WalkWaiters(State().fixedWaiters, WaitKind::FixedUpdate, WaitKind::FixedUpdate,
              [](CoroutineRecord&) { return true; });
}

void ResumeEndOfFrameWaiters() {
  WalkWaiters(State().endWaiters, WaitKind::EndOfFrame, WaitKind::EndOfFrame, [](CoroutineRecord&) { return true; });
}

void ClearRoutines() {
  auto& st = State();
  for (auto& r : st.coroutines) {
    if (r->generation != 0 && r->frame) r->frame.destroy();
  }
  st.coroutines.clear();
  st.freeCoroutines.clear();
  st.frameWaiters.clear();
  st.fixedWaiters.clear();
  st.endWaiters.clear();
}

}  // namespace detail

bool Coroutine::running() const {
  using namespace detail;
  if (!*this) return false;
  auto& pool = State().coroutines;
  if (index_ >= pool.size()) return false;
  return pool[index_]->generation == generation_;
}

}  // namespace rj
