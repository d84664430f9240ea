#pragma once
// Screen: size of the display in pixels (set by the app; 1080x1920 by
// default) and the sleep setting.

namespace rj {

/// Values for Screen::SetSleepTimeout.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width();
  static int height();
  /// Set by the app when the window or surface changes size.
  static void SetResolution(int width, int height);
  /// Dots per inch of the display (0 when unknown, the default).
  static float dpi();
  static void SetDpi(float dpi);
  /// Seconds of inactivity before the screen dims, or a SleepTimeout value.
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
};

}  // namespace rj
