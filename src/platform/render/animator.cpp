#include "platform/render/animator.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/render/render_registry.h"
#include "platform/render/render_driver.h"

namespace rj {

namespace {

constexpr size_t kHistoryLimit = 64;

template <class T>
T* FindParam(std::vector<T>& v, std::string_view name) {
  auto it = std::find_if(v.begin(), v.end(), [&](const T& p) { return p.name == name; });
  return it != v.end() ? &*it : nullptr;
}
template <class T>
const T* FindParam(const std::vector<T>& v, std::string_view name) {
  auto it = std::find_if(v.begin(), v.end(), [&](const T& p) { return p.name == name; });
  return it != v.end() ? &*it : nullptr;
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  state_.clear();
  stateTime_ = 0.0f;
  if (!controller_ || controller_->states.empty()) return;
  Enter(controller_->entry.empty() ? controller_->states.front().name : controller_->entry);
}

void Animator::SetTrigger(std::string_view name) {
  if (!IsTriggerSet(name)) triggers_.emplace_back(name);
  if (history_.size() == kHistoryLimit) history_.erase(history_.begin());
  history_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(std::string_view name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = FindParam(bools_, name)) {
    p->value = value;
  } else {
    bools_.push_back({std::string(name), value});
  }
}

bool Animator::GetBool(std::string_view name) const {
  const auto* p = FindParam(bools_, name);
  return p ? p->value : false;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = FindParam(floats_, name)) {
    p->value = value;
  } else {
    floats_.push_back({std::string(name), value});
  }
}

float Animator::GetFloat(std::string_view name) const {
  const auto* p = FindParam(floats_, name);
  return p ? p->value : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = FindParam(ints_, name)) {
    p->value = value;
  } else {
    ints_.push_back({std::string(name), value});
  }
}

int Animator::GetInteger(std::string_view name) const {
  const auto* p = FindParam(ints_, name);
  return p ? p->value : 0;
}

const AnimatorState* Animator::FindState(std::string_view name) const {
  if (!controller_) return nullptr;
  for (const AnimatorState& s : controller_->states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Enter(const std::string& name) {
  state_ = name;
  stateTime_ = 0.0f;
}

void Animator::Play(std::string_view stateName) {
  if (!FindState(stateName)) {
    Log::Warning("Animator.Play: state could not be found");
    return;
  }
  Enter(std::string(stateName));
}

bool Animator::TryTransitions() {
  for (const AnimatorTransition& t : controller_->transitions) {
    const bool fromAny = t.from == AnimatorController::kAnyState;
    if (!fromAny && t.from != state_) continue;
    // An any-state transition into the state we are in would restart it every frame.
    if (fromAny && t.to == state_) continue;
    if (!t.trigger.empty()) {
      if (!IsTriggerSet(t.trigger)) continue;
      ResetTrigger(t.trigger);
    } else if (!t.boolName.empty()) {
      if (GetBool(t.boolName) != t.boolValue) continue;
    }
    if (!FindState(t.to)) continue;
    Enter(t.to);
    return true;
  }
  return false;
}

void Animator::Evaluate(float dt) {
  if (!controller_ || state_.empty()) return;
  stateTime_ += dt * speed_;
  // At most one transition per evaluation: a chain of satisfied transitions
  // advances one state a frame.
  if (TryTransitions()) return;
  const AnimatorState* s = FindState(state_);
  if (s && s->duration > 0.0f && !s->next.empty() && stateTime_ >= s->duration && FindState(s->next)) {
    const float carry = stateTime_ - s->duration;
    Enter(s->next);
    stateTime_ = carry;
  }
}

const std::vector<Animator*>& Animator::all() { return RenderRegistry<Animator>::all(); }

void Animator::OnEnable() {
  RenderDriver::Ensure();
  RenderRegistry<Animator>::Add(this);
}

void Animator::OnDisable() { RenderRegistry<Animator>::Remove(this); }

}  // namespace rj
