#pragma once
// Stand-in for the device haptics library: plays feedback patterns of a kind
// and says whether the device supports haptics. Every pattern played is kept
// in a log that tests and the headless runner read.

#include <cstdint>
#include <string_view>
#include <vector>

namespace rj {

/// Kinds of haptic feedback pattern.
enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, None };

/// The kind's name as written in logs ("Selection", "LightImpact", ...).
std::string_view HapticTypeName(HapticTypes type);

/// One pattern played: when and which.
struct HapticPlay {
  /// Frame counter and scaled time (seconds) of the runtime when it was played.
  int64_t frame = 0;
  float time = 0.0f;
  HapticTypes type = HapticTypes::None;
};

/// The device's haptics. Static: one device per process.
class Haptics {
 public:
  /// Whether the device can play haptics (true unless a test or app says otherwise).
  static bool IsSupported();
  static void SetSupported(bool supported);

  /// Plays a pattern. Nothing is played (or logged) for None or on a device
  /// without haptics.
  static void Play(HapticTypes type);

  /// The log holds at most this many plays; when full, its older half is dropped.
  static constexpr std::size_t kPlayLogCapacity = 1024;
  /// The patterns played since the last ClearLog (the most recent ones), oldest first.
  static const std::vector<HapticPlay>& PlayLog();
  static void ClearLog();
  /// Support back on and an empty log.
  static void Reset();
};

}  // namespace rj
