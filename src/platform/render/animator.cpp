/*
 * Runs a small state table by name, with named triggers, bools, floats and ints beside it. Game
 * code writes parameters at any time, and they take effect when Evaluate advances the clock, tries
 * the controller's transitions and, if none fires, follows the state's timed move to its next
 * state. State changes go through Enter, so the name and the clock change together. Trigger names
 * map to small ids that index both the set flags and the history ring.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/render/render_registry.h"
#include "platform/render/render_driver.h"

namespace rj {

namespace {

// Trigger names an animator holds without growing its tables (a character's
// few triggers, met first in flight).
constexpr std::size_t kReservedTriggers = 8;

// Linear search by name, null when absent. The pointer goes into the vector, so it must not be
// kept across a push_back.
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

Animator::Animator() {
  // Room for the usual few, not a cap: the tables still grow past it.
  triggerNames_.reserve(kReservedTriggers);
  triggerSet_.reserve(kReservedTriggers);
}

// Parameters, set triggers and history survive a change of controller; only the state and its
// clock start over. With a null or empty controller the state name stays empty, which makes
// Evaluate do nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  state_.clear();
  stateTime_ = 0.0f;
  if (!controller_ || controller_->states.empty()) return;
  Enter(controller_->entry.empty() ? controller_->states.front().name : controller_->entry);
}

// Lookup without side effects, so querying or resetting an unknown name doesn't register it.
Animator::TriggerId Animator::FindTrigger(std::string_view name) const {
  for (std::size_t id = 0; id < triggerNames_.size(); ++id)
    if (triggerNames_[id] == name) return static_cast<TriggerId>(id);
  return kNoTrigger;
}

Animator::TriggerId Animator::TriggerIdOf(std::string_view name) {
  const TriggerId known = FindTrigger(name);
  if (known != kNoTrigger) return known;
  triggerNames_.emplace_back(name);
  // Both tables must grow together, since one id indexes the two.
  triggerSet_.push_back(false);
  return static_cast<TriggerId>(triggerNames_.size() - 1);
}

void Animator::SetTrigger(std::string_view name) {
  const TriggerId id = TriggerIdOf(name);
  triggerSet_[id] = true;
  // Once the ring is full the new id replaces the oldest and the start moves on: with start 0,
  // slot 0 is overwritten and slot 1 becomes the oldest. Setting a trigger that is already set is
  // recorded again.
  if (historyCount_ == kHistoryLimit) {
    history_[historyStart_] = id;
    historyStart_ = (historyStart_ + 1) % kHistoryLimit;
  } else {
    history_[(historyStart_ + historyCount_++) % kHistoryLimit] = id;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  const TriggerId id = FindTrigger(name);
  if (id != kNoTrigger) triggerSet_[id] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const TriggerId id = FindTrigger(name);
  return id != kNoTrigger && triggerSet_[id];
}

std::vector<std::string> Animator::triggerHistory() const {
  std::vector<std::string> names;
  names.reserve(historyCount_);
  for (std::size_t i = 0; i < historyCount_; ++i)
    names.push_back(triggerNames_[history_[(historyStart_ + i) % kHistoryLimit]]);
  return names;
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

void Animator::Enter(std::string_view name) {
  state_.assign(name);
  stateTime_ = 0.0f;
}

void Animator::Play(std::string_view stateName) {
  if (!FindState(stateName)) {
    Log::Warning("Animator.Play: state could not be found");
    return;
  }
  Enter(stateName);
}

// Table order is priority: the first transition that can fire wins, and later ones wait for the
// next call. Needs a controller, which Evaluate checks first.
bool Animator::TryTransitions() {
  for (const AnimatorTransition& t : controller_->transitions) {
    const bool fromAny = t.from == AnimatorController::kAnyState;
    if (!fromAny && t.from != state_) continue;
    // An any-state transition into the state we are in would restart it every frame.
    if (fromAny && t.to == state_) continue;
    // A trigger takes precedence: when a transition names both a trigger and a bool, the bool
    // isn't looked at.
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
  // The clock moves before the transitions are tried; one that fires resets it to zero, dropping
  // this step's time.
  stateTime_ += dt * speed_;
  // At most one transition per evaluation: a chain of satisfied transitions
  // advances one state a frame.
  if (TryTransitions()) return;
  const AnimatorState* s = FindState(state_);
  if (s && s->duration > 0.0f && !s->next.empty() && stateTime_ >= s->duration && FindState(s->next)) {
    // The overshoot passes to the next state so that timed chains don't drift: a 0.5 s state left
    // at 0.6 s starts the next one at 0.1 s. Enter zeroes the clock, so the carry is taken before
    // it and restored after.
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
