#pragma once
// LawnProgress: the lawn-mowing mode's saved progress, as far as mowing needs
// it: the cash the mower earns and the number of the level being played. Both
// are written to the preference store at once, under the mode's own keys.

#include <cstdint>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class LawnProgress : public rj::Component {
 public:
  static constexpr std::string_view CASH = "cash";
  static constexpr std::string_view CURRENT_LEVEL = "current_level";

  /// The live instance, or null.
  static LawnProgress* Instance() { return instance.Get(); }

  /// Cash earned in the mode (whole units), and the level being played (from 0).
  std::int32_t cash = 0;
  std::int32_t currentLevel = 0;

  /// Adds `amount` cash and saves it.
  void AddCash(std::int32_t amount);
  /// The level was won: the next one becomes current and is saved.
  void LevelSucceeded();

  /// Reads both values from the store; the first instance becomes the live one.
  void Awake() override;

 private:
  static inline rj::Handle<LawnProgress> instance;
};
