#pragma once
// Input: per-frame records of touches, mouse buttons and keys. The app or the
// simulation feeds raw events through InputSource at any time; the engine
// samples them once at the start of each frame, so every read during a frame
// (FixedUpdate, Update, LateUpdate) sees the same records.
//
// The mouse simulates touch 0 (finger id 0) while no explicit touch is down,
// and explicit touches drive mouse button 0 and the mouse position through the
// first touch. A press and release within one frame reports both Down and Up
// (and GetMouseButton/GetKey true) in that frame; a touch that begins and ends
// within one frame reports Began in that frame and Ended in the next.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace rj {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One touch in this frame's records. Positions in pixels, y from the bottom edge.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

/// Key codes. Printable keys take their ASCII code (A = 97, Alpha0 = 48), the
/// arrows, function and modifier keys the numbers from 273 up, the mouse
/// buttons 323 to 325; recordings and settings keep these values.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  Mouse0 = 323,
  Mouse1,
  Mouse2,
};
/// Number of distinct key codes tracked.
constexpr int kKeyCodeCount = 512;

class Input {
 public:
  static int touchCount();
  /// Touch number i of this frame, in the order fingers went down; i must be < touchCount().
  static Touch GetTouch(int i);
  static bool touchSupported() { return true; }
  /// Pointer position in pixels, y from the bottom (z is 0).
  static Vector3 mousePosition();
  /// Held (0 primary, 1 secondary, 2 middle).
  static bool GetMouseButton(int button);
  /// Pressed this frame.
  static bool GetMouseButtonDown(int button);
  /// Released this frame.
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  /// Value of a named axis; 0 for names never defined.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  /// Defines an axis driven by two keys: -1 while `negative` is held, +1 for `positive`.
  static void DefineAxis(std::string name, KeyCode negative, KeyCode positive);
  /// Sets an axis to a fixed value (defining it if needed); keys of a key axis then add to it.
  static void SetAxis(std::string name, float value);
};

/// One raw input event as fed to InputSource, before the frame samples it.
/// `code` is the button, finger id or key code; `position` is in pixels, y
/// from the bottom (unused by keys, cancels and ReleaseAll).
struct RawInputEvent {
  enum Type {
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    ReleaseAll
  };
  Type type;
  int code;
  Vector2 position;
};

/// Raw input fed by the app or the simulation; sampled at the next frame start.
class InputSource {
 public:
  /// Mouse button down / up at a position (pixels, y from the bottom).
  static void PointerDown(int button, Vector2 position);
  static void PointerUp(int button, Vector2 position);
  static void PointerMove(Vector2 position);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  /// Explicit touches by finger id.
  static void TouchDown(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchUp(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId);
  /// Releases every key, button and touch (e.g. on focus loss).
  static void ReleaseAll();
  /// Feeds one event as the call of its type would.
  static void Feed(const RawInputEvent& event);
  /// The events fed since the last frame started, in order; the next frame samples them.
  static const std::vector<RawInputEvent>& Pending();
};

}  // namespace rj
