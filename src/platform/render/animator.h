#pragma once
// Animator: named parameters (triggers, bools, floats, ints) and an optional
// small state table. There is no skeletal or curve animation; the current
// state's name is what game code and tests observe, and the renderer may use
// it to pick a look.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace rj {

/// One state: after `duration` seconds (when > 0) it moves on to `next`
/// (when not empty); otherwise it stays until a transition fires.
struct AnimatorState {
  std::string name;
  float duration = 0.0f;
  std::string next;
};

/// A transition from state `from` (or from any state when `from` equals
/// AnimatorController::kAnyState) to `to`, taken when its trigger is set (the
/// trigger is then consumed) or, for a bool condition, when the bool has the
/// given value. A transition with neither fires at once.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string trigger;
  std::string boolName;
  bool boolValue = true;
};

/// A state table shared by the animators that use it.
struct AnimatorController {
  static constexpr std::string_view kAnyState = "Any State";
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  /// Entry state; the first state when empty.
  std::string entry;
};

/// How an animator's clock runs.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
 public:
  /// Triggers kept in the history.
  static constexpr std::size_t kHistoryLimit = 64;

  Animator();

  /// Uses `controller` (may be null: parameters only, no states).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  /// False for a name never set.
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  /// Jumps to a state by name (unknown names are logged and ignored).
  void Play(std::string_view stateName);
  /// The current state's name ("" without a controller).
  const std::string& currentStateName() const { return state_; }
  /// Seconds spent in the current state.
  float currentStateTime() const { return stateTime_; }
  bool IsInState(std::string_view name) const { return state_ == name; }
  /// Triggers set so far, oldest first (the last kHistoryLimit), as a new list.
  std::vector<std::string> triggerHistory() const;

  /// Playback speed multiplier.
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

  /// Advances the state table by `dt` seconds (before speed). The frame loop
  /// calls it in the animation phase; tests may call it directly.
  void Evaluate(float dt);

  /// Every enabled animator on an active object.
  static const std::vector<Animator*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class T>
  struct Param {
    std::string name;
    T value;
  };
  // A trigger's id is the index of its name in triggerNames_, given when the
  // animator first meets the name, so setting a trigger again copies no text.
  using TriggerId = std::uint16_t;
  static constexpr TriggerId kNoTrigger = UINT16_MAX;
  TriggerId FindTrigger(std::string_view name) const;
  TriggerId TriggerIdOf(std::string_view name);

  const AnimatorState* FindState(std::string_view name) const;
  bool TryTransitions();
  void Enter(std::string_view name);

  std::shared_ptr<const AnimatorController> controller_;
  std::string state_;
  float stateTime_ = 0.0f;
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  std::vector<std::string> triggerNames_;
  std::vector<bool> triggerSet_;  // by TriggerId
  std::vector<Param<bool>> bools_;
  std::vector<Param<float>> floats_;
  std::vector<Param<int>> ints_;
  // A ring of the last kHistoryLimit triggers set: historyCount_ of them, the oldest at historyStart_.
  std::array<TriggerId, kHistoryLimit> history_{};
  std::size_t historyStart_ = 0;
  std::size_t historyCount_ = 0;
};

}  // namespace rj
