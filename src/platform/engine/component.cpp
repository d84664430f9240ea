/*
 * Implements the parts of a component that depend on engine bookkeeping: binding to its owner,
 * enabling, dropping unused per-frame calls and starting or stopping coroutines.
 */
#include "platform/engine/component.h"

#include <cstdlib>

#include "platform/engine/engine_state.h"

namespace rj {

GameObject* ConstructingOwner();

// Bits are handed out in call order: 1, 2, 4 and so on up to 1u << 31. A further request aborts,
// since shifting a 32-bit value by 32 is undefined.
std::uint32_t Component::RegisterKind() {
  static std::uint32_t next = 0;
  if (next >= 32) {
    Log::Error("Component::RegisterKind: more than 32 component families");
    std::abort();
  }
  return 1u << next++;
}

// gameObject() dereferences the owner unchecked, so construction without one cannot continue.
Component::Component() : gameObject_(ConstructingOwner()) {
  if (!gameObject_) {
    Log::Error("Components can only be created with GameObject::AddComponent");
    std::abort();
  }
}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // During a build or after teardown only the flag is stored, with no callbacks run from here.
  if (!gameObject_->building_ && !tornDown_) EngineAccess::Refresh(*this);
}

// Follows the callbacks rather than the enabled_ flag.
bool Component::isActiveAndEnabled() const { return enabledCalled_; }

// The base versions run only for components that do not override them: they
// take the component off that phase's list for good.
void Component::FixedUpdate() {
  wantsCalls_ &= ~(1u << detail::kFixedCall);
  EngineAccess::UnregisterCall(*this, detail::kFixedCall);
}
void Component::Update() {
  // Clearing bit 1 turns the initial 0x7 into 0x5, leaving the other two phases wanted.
  wantsCalls_ &= ~(1u << detail::kUpdateCall);
  EngineAccess::UnregisterCall(*this, detail::kUpdateCall);
}
void Component::LateUpdate() {
  wantsCalls_ &= ~(1u << detail::kLateCall);
  EngineAccess::UnregisterCall(*this, detail::kLateCall);
}

Coroutine Component::StartCoroutine(Routine routine) {
  // The enabled flag is not tested, so a disabled component on an active object can still start
  // coroutines.
  if (!gameObject_->activeInHierarchy() || tornDown_ || gameObject_->tornDown_) {
    Log::Error("Coroutine couldn't be started because the the game object '" + gameObject_->name() + "' is inactive!");
    return {};
  }
  if (!routine) {
    Log::Error("StartCoroutine called with an empty routine");
    return {};
  }
  return detail::StartRoutine(*this, routine.Release());
}

void Component::StopCoroutine(Coroutine c) {
  if (!c) {
    Log::Error("StopCoroutine called with an empty coroutine handle");
    return;
  }
  detail::StopRoutine(c, this);
}

void Component::StopAllCoroutines() { detail::StopAllRoutines(*this); }

}  // namespace rj
