// Input: raw events queue up between frames and are folded into the frame's
// records by SampleInput at the start of each frame.

#include "platform/engine/input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/engine_state.h"

namespace rj {

using detail::State;
using detail::TrackedTouch;

namespace {

// Explicit touches use their finger id as key in the same list, so no finger id may equal this
// value.
constexpr int kMouseTouchKey = -1000;  // tracking key of the mouse-driven touch
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 60.0f;

// Rejects None (0) and accepts 1 to 511, which keeps every queued key code inside the per-key
// arrays.
bool ValidKey(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCodeCount; }
bool ValidButton(int b) { return b >= 0 && b < 3; }

void Push(RawInputEvent::Type type, int code, Vector2 p = {}) { State().input.pending.push_back({type, code, p}); }

// Finished touches stay listed until their final phase is reported, so they are skipped here. The
// same finger can therefore go down again in that frame and get a second entry.
TrackedTouch* FindTracked(int key) {
  for (auto& t : State().input.tracked)
    if (t.key == key && !t.ended && !t.canceled) return &t;
  return nullptr;
}

bool AnyExplicitTouch() {
  for (auto& t : State().input.tracked)
    if (t.key != kMouseTouchKey && !t.ended && !t.canceled) return true;
  return false;
}

// The first explicit touch still down drives mouse button 0.
bool IsPrimary(const TrackedTouch& t) {
  // Compares addresses, so t must be an element of the tracked list. When the first finger lifts,
  // the next one becomes primary and moves the pointer, but button 0 is not pressed again for it.
  for (auto& o : State().input.tracked) {
    if (o.key == kMouseTouchKey || o.ended || o.canceled) continue;
    return &o == &t;
  }
  return false;
}

void Begin(int key, int fingerId, Vector2 p) {
  auto& in = State().input;
  if (FindTracked(key)) return;
  const double now = State().time.unscaledTime;
  int taps = 1;
  // Time and distance are measured from the previous touch start, whichever finger made it. Starts
  // at 1.0, 1.4 and 1.8 s on one spot count 1, 2 and 3; another at 2.5 s is 0.7 s later and counts
  // 1 again.
  if (now - in.lastTapTime <= kMultiTapSeconds && Vector2::Distance(p, in.lastTapPosition) <= kMultiTapPixels)
    taps = in.lastTapCount + 1;
  in.lastTapTime = now;
  in.lastTapPosition = p;
  in.lastTapCount = taps;
  TrackedTouch t;
  t.key = key;
  t.fingerId = fingerId;
  t.position = t.previous = p;
  t.beganThisFrame = true;
  t.tapCount = taps;
  in.tracked.push_back(t);
}

void MouseDown(int b, Vector2 p) {
  auto& in = State().input;
  in.mousePosition = p;
  // A repeated press still moves the pointer but gives no second Down. The index is unchecked
  // because InputSource queues only buttons 0 to 2.
  if (in.mouseHeldRaw[b]) return;
  in.mouseHeldRaw[b] = true;
  in.mouseDown[b] = true;
}

void MouseUp(int b, Vector2 p) {
  auto& in = State().input;
  in.mousePosition = p;
  if (!in.mouseHeldRaw[b]) return;
  in.mouseHeldRaw[b] = false;
  in.mouseUp[b] = true;
}

void Apply(const RawInputEvent& e) {
  auto& in = State().input;
  switch (e.type) {
    case RawInputEvent::PointerDown:
      MouseDown(e.code, e.position);
      // While an explicit touch is down, a mouse press still sets the button but creates no
      // simulated touch.
      if (e.code == 0 && !AnyExplicitTouch()) Begin(kMouseTouchKey, 0, e.position);
      break;
    case RawInputEvent::PointerUp:
      MouseUp(e.code, e.position);
      if (e.code == 0)
        if (TrackedTouch* t = FindTracked(kMouseTouchKey)) {
          t->position = e.position;
          t->ended = true;
        }
      break;
    case RawInputEvent::PointerMove:
      in.mousePosition = e.position;
      if (TrackedTouch* t = FindTracked(kMouseTouchKey)) t->position = e.position;
      break;
    case RawInputEvent::KeyDown:
      // The raw flag filters repeats: a second KeyDown without a KeyUp between them does not set
      // keyDown again in a later frame.
      if (!in.keyHeldRaw[e.code]) {
        in.keyHeldRaw[e.code] = true;
        in.keyDown[e.code] = true;
      }
      break;
    case RawInputEvent::KeyUp:
      if (in.keyHeldRaw[e.code]) {
        in.keyHeldRaw[e.code] = false;
        in.keyUp[e.code] = true;
      }
      break;
    case RawInputEvent::TouchDown: {
      if (FindTracked(e.code)) break;
      // Must be read before Begin, which adds this finger to the list and would make
      // AnyExplicitTouch true.
      const bool first = !AnyExplicitTouch();
      Begin(e.code, e.code, e.position);
      if (first) MouseDown(0, e.position);
      break;
    }
    case RawInputEvent::TouchMove:
      if (TrackedTouch* t = FindTracked(e.code)) {
        t->position = e.position;
        if (IsPrimary(*t)) in.mousePosition = e.position;
      }
      break;
    case RawInputEvent::TouchUp:
    case RawInputEvent::TouchCancel:
      if (TrackedTouch* t = FindTracked(e.code)) {
        // Must be read before the flags below are set, because IsPrimary skips ended and canceled
        // touches and button 0 would then stay held.
        const bool primary = IsPrimary(*t);
        if (e.type == RawInputEvent::TouchUp) {
          t->position = e.position;
          t->ended = true;
        } else {
          t->canceled = true;
        }
        // Uses the touch's stored position, since a cancel event carries none and would otherwise
        // move the pointer to the default position.
        if (primary) MouseUp(0, t->position);
      }
      break;
    case RawInputEvent::ReleaseAll:
      for (int b = 0; b < 3; ++b)
        if (in.mouseHeldRaw[b]) MouseUp(b, in.mousePosition);
      for (int k = 0; k < kKeyCodeCount; ++k)
        if (in.keyHeldRaw[k]) {
          in.keyHeldRaw[k] = false;
          in.keyUp[k] = true;
        }
      // Touches finish as Canceled rather than Ended and keep their last position.
      for (auto& t : in.tracked)
        if (!t.ended && !t.canceled) t.canceled = true;
      break;
  }
}

}  // namespace

namespace detail {

void SampleInput() {
  auto& in = State().input;
  // Down and Up flags last one frame, so they are cleared before the queued events set new ones.
  std::fill(std::begin(in.mouseDown), std::end(in.mouseDown), false);
  std::fill(std::begin(in.mouseUp), std::end(in.mouseUp), false);
  std::fill(std::begin(in.keyDown), std::end(in.keyDown), false);
  std::fill(std::begin(in.keyUp), std::end(in.keyUp), false);
  // Touches whose final phase was reported last frame are gone now.
  std::erase_if(in.tracked, [](const TrackedTouch& t) { return t.reportedFinal; });
  // Taken before the events are applied, so the reported delta covers all movement queued for this
  // frame, however many move events it came in.
  for (auto& t : in.tracked) {
    t.previous = t.position;
    t.beganThisFrame = false;
  }
  for (std::size_t i = 0; i < in.pending.size(); ++i) Apply(in.pending[i]);
  in.pending.clear();

  in.anyKey = in.anyKeyDown = false;
  // After a press and release in one frame the raw flag is false but mouseDown is true, so the
  // button still reads as held for this frame.
  for (int b = 0; b < 3; ++b) in.mouseHeld[b] = in.mouseHeldRaw[b] || in.mouseDown[b];
  // Eight key codes at a time (a bool is one byte holding 0 or 1, so OR-ing
  // the bytes of a word ORs the eight flags): this runs each frame for all keys.
  static_assert(sizeof(bool) == 1 && kKeyCodeCount % 8 == 0);
  std::uint64_t anyHeld = 0, anyDown = 0;
  for (int k = 0; k < kKeyCodeCount; k += 8) {
    std::uint64_t raw, down;
    // memcpy reads and writes the flags as words without breaking aliasing or alignment rules.
    // OR-ing raw with down gives keys the same one-frame hold as the buttons above.
    std::memcpy(&raw, &in.keyHeldRaw[k], 8);
    std::memcpy(&down, &in.keyDown[k], 8);
    const std::uint64_t held = raw | down;
    std::memcpy(&in.keyHeld[k], &held, 8);
    anyHeld |= held;
    anyDown |= down;
  }
  in.anyKey = anyHeld != 0;
  in.anyKeyDown = anyDown != 0;
  // Mouse buttons count as keys for both summaries, matching GetKey, which accepts mouse key
  // codes.
  for (int b = 0; b < 3; ++b) {
    in.anyKey = in.anyKey || in.mouseHeld[b];
    in.anyKeyDown = in.anyKeyDown || in.mouseDown[b];
  }

  in.touches.clear();
  for (auto& t : in.tracked) {
    Touch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    out.tapCount = t.tapCount;
    // Movement in the starting frame shows only in the position; the delta stays zero, and the
    // next frame measures from that position.
    if (t.beganThisFrame) {
      // A touch that also ended this frame reports Began now and Ended next frame.
      out.phase = TouchPhase::Began;
    } else if (t.ended || t.canceled) {
      out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      out.deltaPosition = t.position - t.previous;
      // Lets the next SampleInput drop the touch. A tap within frame 1 reports Began there without
      // this mark, Ended in frame 2 with it, and is gone in frame 3.
      t.reportedFinal = true;
    } else {
      out.deltaPosition = t.position - t.previous;
      // Only the net movement counts: a finger that moves away and back to the same point between
      // two samples is Stationary.
      out.phase = out.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    in.touches.push_back(out);
  }
}

}  // namespace detail

int Input::touchCount() { return static_cast<int>(State().input.touches.size()); }
Touch Input::GetTouch(int i) {
  const auto& t = State().input.touches;
  if (i < 0 || i >= static_cast<int>(t.size())) {
    Log::Error("Index out of bounds.");
    // The default Touch has phase Began and finger id 0, so callers must check touchCount() rather
    // than rely on the result.
    return {};
  }
  return t[static_cast<std::size_t>(i)];
}
Vector3 Input::mousePosition() { return Vector3(State().input.mousePosition); }
bool Input::GetMouseButton(int b) { return ValidButton(b) && State().input.mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && State().input.mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && State().input.mouseUp[b]; }

namespace {
// Maps codes 323 to 325 to buttons 0 to 2, so 324 gives 1; other codes give -1.
int MouseButtonOf(KeyCode k) {
  const int v = static_cast<int>(k);
  return v >= static_cast<int>(KeyCode::Mouse0) && v <= static_cast<int>(KeyCode::Mouse2)
             ? v - static_cast<int>(KeyCode::Mouse0)
             : -1;
}
}  // namespace

bool Input::GetKey(KeyCode k) {
  // Mouse codes must be answered from the button records, because InputSource turns them into
  // pointer events and their keyHeld entries are never set.
  if (int b = MouseButtonOf(k); b >= 0) return GetMouseButton(b);
  return ValidKey(k) && State().input.keyHeld[static_cast<int>(k)];
}
bool Input::GetKeyDown(KeyCode k) {
  if (int b = MouseButtonOf(k); b >= 0) return GetMouseButtonDown(b);
  return ValidKey(k) && State().input.keyDown[static_cast<int>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  if (int b = MouseButtonOf(k); b >= 0) return GetMouseButtonUp(b);
  return ValidKey(k) && State().input.keyUp[static_cast<int>(k)];
}
bool Input::anyKey() { return State().input.anyKey; }
bool Input::anyKeyDown() { return State().input.anyKeyDown; }

float Input::GetAxis(std::string_view name) {
  const auto& axes = State().input.axes;
  auto it = axes.find(name);
  if (it == axes.end()) return 0.0f;
  const detail::InputAxis& a = it->second;
  // The fixed value and the keys add up without clamping: a value of 0.5 with the positive key
  // held gives 1.5, and both keys together cancel out.
  float v = a.value;
  if (a.negative != KeyCode::None && GetKey(a.negative)) v -= 1.0f;
  if (a.positive != KeyCode::None && GetKey(a.positive)) v += 1.0f;
  return v;
}

void Input::DefineAxis(std::string name, KeyCode negative, KeyCode positive) {
  // Redefining an existing axis replaces its keys but keeps the value given by SetAxis, which in
  // turn leaves the keys alone.
  auto& a = State().input.axes[std::move(name)];
  a.negative = negative;
  a.positive = positive;
}

void Input::SetAxis(std::string name, float value) { State().input.axes[std::move(name)].value = value; }

void InputSource::PointerDown(int button, Vector2 p) {
  // Invalid buttons are dropped here without a log, because Apply indexes the button arrays with
  // the code unchecked.
  if (ValidButton(button)) Push(RawInputEvent::PointerDown, button, p);
}
void InputSource::PointerUp(int button, Vector2 p) {
  if (ValidButton(button)) Push(RawInputEvent::PointerUp, button, p);
}
void InputSource::PointerMove(Vector2 p) { Push(RawInputEvent::PointerMove, 0, p); }
void InputSource::KeyDown(KeyCode k) {
  // As a pointer event, a Mouse0 key press can also start the simulated touch.
  if (int b = MouseButtonOf(k); b >= 0) return PointerDown(b, State().input.mousePosition);
  if (ValidKey(k)) Push(RawInputEvent::KeyDown, static_cast<int>(k));
}
void InputSource::KeyUp(KeyCode k) {
  if (int b = MouseButtonOf(k); b >= 0) return PointerUp(b, State().input.mousePosition);
  if (ValidKey(k)) Push(RawInputEvent::KeyUp, static_cast<int>(k));
}
void InputSource::TouchDown(int fingerId, Vector2 p) { Push(RawInputEvent::TouchDown, fingerId, p); }
void InputSource::TouchMove(int fingerId, Vector2 p) { Push(RawInputEvent::TouchMove, fingerId, p); }
void InputSource::TouchUp(int fingerId, Vector2 p) { Push(RawInputEvent::TouchUp, fingerId, p); }
void InputSource::TouchCancel(int fingerId) { Push(RawInputEvent::TouchCancel, fingerId); }
void InputSource::ReleaseAll() { Push(RawInputEvent::ReleaseAll, 0); }

// Goes through the public calls instead of queueing the event directly, so range checks and the
// mouse code mapping apply to fed events too. A new event type needs a case both here and in
// Apply.
void InputSource::Feed(const RawInputEvent& e) {
  switch (e.type) {
    case RawInputEvent::PointerDown: return PointerDown(e.code, e.position);
    case RawInputEvent::PointerUp: return PointerUp(e.code, e.position);
    case RawInputEvent::PointerMove: return PointerMove(e.position);
    case RawInputEvent::KeyDown: return KeyDown(static_cast<KeyCode>(e.code));
    case RawInputEvent::KeyUp: return KeyUp(static_cast<KeyCode>(e.code));
    case RawInputEvent::TouchDown: return TouchDown(e.code, e.position);
    case RawInputEvent::TouchMove: return TouchMove(e.code, e.position);
    case RawInputEvent::TouchUp: return TouchUp(e.code, e.position);
    case RawInputEvent::TouchCancel: return TouchCancel(e.code);
    case RawInputEvent::ReleaseAll: return ReleaseAll();
  }
}

// Returns the live queue, which grows with each accepted event and is emptied by SampleInput; copy
// it to keep the events beyond that.
const std::vector<RawInputEvent>& InputSource::Pending() { return State().input.pending; }

}  // namespace rj
