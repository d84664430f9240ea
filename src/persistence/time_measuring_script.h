#pragma once
// TimeMeasuringScript: accumulates the total time the app has been open, over
// all sessions, for analytics. One live instance, kept across scene loads.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class TimeMeasuringScript : public rj::Component {
 public:
  /// Preference key of the play time already written (float, seconds).
  static constexpr std::string_view TOTAL_TIME_KEY = "TOTAL TIMESPENT";
  /// Seconds of play time gathered before they are written.
  static constexpr float MAX_SAVE_INTERVAL = 15.0f;

  /// Seconds of unscaled time not yet written.
  float deltaTime = 0.0f;
  /// Seconds already written under TOTAL_TIME_KEY.
  float lastSavedTime = 0.0f;

  /// The live instance, or null.
  static TimeMeasuringScript* Instance() { return instance.Get(); }
  /// Total play time in seconds of the live instance, or 0 when there is none.
  static float TotalTime() {
    TimeMeasuringScript* live = Instance();
    return live ? live->GetTotalTimeSpent() : 0.0f;
  }
  /// lastSavedTime + deltaTime of this instance.
  float GetTotalTimeSpent() const { return lastSavedTime + deltaTime; }

  /// Becomes the live instance, or destroys its object when one already exists.
  void Awake() override;
  /// Reads the stored play time (writing 0 when there is none).
  void Start() override;
  /// Adds the frame's unscaled time; writes it once more than 15 s have gathered.
  void Update() override;

 private:
  bool IsLive() const { return instance.Get() == this; }

  static inline rj::Handle<TimeMeasuringScript> instance;
};
