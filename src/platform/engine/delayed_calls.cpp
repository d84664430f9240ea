// Delayed calls by name (Invoke, InvokeRepeating), in scaled time.

#include <algorithm>

#include "platform/engine/engine_state.h"

namespace rj {

using detail::InvokeRecord;
using detail::State;

namespace {

// Reuses a spare record if there is one, otherwise allocates. The owner's count goes up here and
// down in Kill, so it equals the owner's live records.
void Schedule(Component& owner, std::string name, float delay, float rate, std::function<void()> fn) {
  auto& st = State();
  std::unique_ptr<InvokeRecord> rec;
  if (st.spareInvokes.empty()) {
    rec = std::make_unique<InvokeRecord>();
  } else {
    rec = std::move(st.spareInvokes.back());
    st.spareInvokes.pop_back();
    rec->dead = false;
  }
  rec->owner = &owner;
  rec->name = std::move(name);
  // A negative delay counts as zero, so the call is due at the current scaled time.
  rec->due = st.time.time + std::max(0.0f, delay);
  rec->rate = rate;
  rec->fn = std::move(fn);
  st.invokes.push_back(std::move(rec));
  ++EngineAccess::InvokeCount(owner);
}

// Only marks the record, so it can be called while the list is being walked; Compact removes it
// later. The early return keeps the count from dropping twice.
void Kill(InvokeRecord& r) {
  if (r.dead) return;
  r.dead = true;
  --EngineAccess::InvokeCount(*r.owner);
}

// Moves dead records to the spare list and closes the gaps in order: live A, dead B, live C
// becomes A, C. Does nothing during a pass, which compacts when it ends.
void Compact() {
  auto& st = State();
  if (st.invokeWalking > 0) return;
  const std::size_t firstSpare = st.spareInvokes.size();
  std::size_t live = 0;
  for (std::unique_ptr<InvokeRecord>& r : st.invokes) {
    if (r->dead) st.spareInvokes.push_back(std::move(r));
    else st.invokes[live++] = std::move(r);
  }
  st.invokes.resize(live);
  // The calls' captures go now, as with a freed record; their destructors may
  // schedule or cancel calls, so the lists are complete before.
  for (std::size_t i = firstSpare; i < st.spareInvokes.size(); ++i) {
    std::function<void()> dropped;
    dropped.swap(st.spareInvokes[i]->fn);
  }
}

}  // namespace

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  if (tornDown_ || !fn) return;
  Schedule(*this, std::move(name), delay, 0.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
  if (tornDown_ || !fn) return;
  // A stored rate of 0 marks a single call, so a repeating one must be above it.
  if (rate <= 0.00001f) {
    Log::Error("Invoke repeat rate has to be larger than 0.00001F");
    return;
  }
  Schedule(*this, std::move(name), delay, rate, std::move(fn));
}

void Component::CancelInvoke() {
  // The count spares a scan of every component's records.
  if (invokeCount_ == 0) return;
  detail::CancelInvokes(*this);
}

void Component::CancelInvoke(std::string_view name) {
  if (invokeCount_ == 0) return;
  for (auto& r : State().invokes)
    if (!r->dead && r->owner == this && r->name == name) Kill(*r);
  Compact();
}

bool Component::IsInvoking(std::string_view name) const {
  if (invokeCount_ == 0) return false;
  for (auto& r : State().invokes)
    if (!r->dead && r->owner == this && r->name == name) return true;
  return false;
}

bool Component::IsInvoking() const { return invokeCount_ > 0; }

namespace detail {

void CancelInvokes(Component& owner) {
  for (auto& r : State().invokes)
    if (!r->dead && r->owner == &owner) Kill(*r);
  Compact();
}

void RunDueInvokes() {
  auto& st = State();
  if (st.invokes.empty()) return;
  const double now = st.time.time;
  ++st.invokeWalking;
  // Calls scheduled by the calls below wait for the next pass.
  const std::size_t n = st.invokes.size();
  for (std::size_t i = 0; i < n; ++i) {
    InvokeRecord* r = st.invokes[i].get();  // records are heap nodes: stable while the list grows
    // A late repeating call catches up: due 1.0, rate 0.5 and now 2.1 run it three times, leaving
    // due at 2.5. Rechecking dead stops it once the callback cancels it.
    while (!r->dead && now >= r->due) {
      if (r->rate > 0) {
        r->due += r->rate;
      } else {
        // Killed before it runs, so IsInvoking no longer counts it inside its own callback.
        Kill(*r);
      }
      GuardedCall([&] { r->fn(); });
    }
  }
  --st.invokeWalking;
  Compact();
}

// Owners' counts are not adjusted; Engine::Reset tears down the scenes first.
void ClearInvokes() {
  State().invokes.clear();
  State().spareInvokes.clear();
  State().invokeWalking = 0;
}

}  // namespace detail
}  // namespace rj
