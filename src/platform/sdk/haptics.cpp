/*
 * Records haptic plays in memory instead of driving a device. Play appends the frame, time and
 * type to one shared state, unless the type is None or support is off; PlayLog exposes that list,
 * and the process reset restores support and empties it.
 */
#include "platform/sdk/haptics.h"

#include "platform/engine/process_state.h"
#include "platform/engine/time.h"

namespace rj {

namespace {

struct HapticsState {
  bool supported = true;
  std::vector<HapticPlay> log;
};

// Built on the first call, so a use during static initialisation finds it ready.
HapticsState& State() {
  static HapticsState state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset(&Haptics::Reset);

}  // namespace

std::string_view HapticTypeName(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection: return "Selection";
    case HapticTypes::Success: return "Success";
    case HapticTypes::Warning: return "Warning";
    case HapticTypes::Failure: return "Failure";
    case HapticTypes::LightImpact: return "LightImpact";
    case HapticTypes::MediumImpact: return "MediumImpact";
    case HapticTypes::HeavyImpact: return "HeavyImpact";
    case HapticTypes::RigidImpact: return "RigidImpact";
    case HapticTypes::SoftImpact: return "SoftImpact";
    case HapticTypes::None: return "None";
  }
  return "None";
}

bool Haptics::IsSupported() { return State().supported; }

void Haptics::SetSupported(bool supported) { State().supported = supported; }

void Haptics::Play(HapticTypes type) {
  HapticsState& s = State();
  if (type == HapticTypes::None || !s.supported) return;
  // The log keeps the recent plays only, in one buffer reserved up front, so a
  // long session neither grows it nor allocates while playing.
  if (s.log.capacity() < kPlayLogCapacity) s.log.reserve(kPlayLogCapacity);
  // At 1024 entries the oldest 512 go at once, leaving 513 after the new play. Erasing keeps the
  // capacity, so the buffer is not reallocated.
  if (s.log.size() == kPlayLogCapacity) s.log.erase(s.log.begin(), s.log.begin() + kPlayLogCapacity / 2);
  s.log.push_back(HapticPlay{Time::frameCount(), Time::time(), type});
}

// The live list, not a copy: a later Play or ClearLog changes it.
const std::vector<HapticPlay>& Haptics::PlayLog() { return State().log; }

void Haptics::ClearLog() { State().log.clear(); }

void Haptics::Reset() {
  State().supported = true;
  State().log.clear();
}

}  // namespace rj
