/*
 * Turns the page's touch, mouse and key events into InputSource calls and remembers what is held,
 * so that a press goes out once and a release only follows a press that went out. Positions pass
 * through ToPixels, which depends on the sizes last given to SetGeometry; until that first call
 * the scales are 1 and the height is 0. A press the overlay takes is never recorded, so its later
 * release is dropped as well.
 */
#include "web_input.h"

#include <cstring>
#include <string_view>

namespace rj::web {

// Letters, digits and function keys are found by offset, so KeyCode must keep A to Z, Alpha0 to
// Alpha9 and F1 to F12 consecutive: "KeyC" gives A + 2.
KeyCode KeyCodeFromDom(const char* code) {
  const std::string_view c = code ? code : "";
  if (c.size() == 4 && c.starts_with("Key") && c[3] >= 'A' && c[3] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c[3] - 'A'));
  if (c.size() == 6 && c.starts_with("Digit") && c[5] >= '0' && c[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c[5] - '0'));
  if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F' && c[1] >= '1' && c[1] <= '9') {
    // "F5" gives 5 and "F12" gives 1 * 10 + 2 = 12; "F13" is in range for the test above but ends
    // as None.
    const int n = c.size() == 2 ? c[1] - '0' : (c[1] - '0') * 10 + (c[2] - '0');
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    return KeyCode::None;
  }
  static constexpr struct {
    std::string_view dom;
    KeyCode key;
  } kNamed[] = {
      {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
      {"Enter", KeyCode::Return},          {"NumpadEnter", KeyCode::Return},
      {"Pause", KeyCode::Pause},           {"Escape", KeyCode::Escape},
      {"BrowserBack", KeyCode::Escape},    {"Space", KeyCode::Space},
      {"Delete", KeyCode::Delete},         {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},   {"ArrowRight", KeyCode::RightArrow},
      {"ArrowLeft", KeyCode::LeftArrow},   {"ShiftRight", KeyCode::RightShift},
      {"ShiftLeft", KeyCode::LeftShift},   {"ControlRight", KeyCode::RightControl},
      {"ControlLeft", KeyCode::LeftControl}, {"AltRight", KeyCode::RightAlt},
      {"AltLeft", KeyCode::LeftAlt},
  };
  for (const auto& n : kNamed)
    if (n.dom == c) return n.key;
  return KeyCode::None;
}

void WebInput::SetGeometry(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight,
                           const PixelRect& gameArea) {
  // A canvas without a size on the page would divide by zero, so its scale stays 1.
  scaleX_ = cssWidth > 0 ? static_cast<float>(pixelWidth / cssWidth) : 1.0f;
  scaleY_ = cssHeight > 0 ? static_cast<float>(pixelHeight / cssHeight) : 1.0f;
  pixelHeight_ = pixelHeight;
  area_ = gameArea.width > 0 && gameArea.height > 0 ? gameArea : PixelRect{0, 0, pixelWidth, pixelHeight};
}

// With a scale of 2, a buffer 800 pixels high and an area starting at x 100, y 0, the CSS point
// (150, 100) becomes (300 - 100, 800 - 200 - 0) = (200, 600).
Vector2 WebInput::ToPixels(double x, double y) const {
  return {static_cast<float>(x) * scaleX_ - static_cast<float>(area_.x),
          static_cast<float>(pixelHeight_) - static_cast<float>(y) * scaleY_ - static_cast<float>(area_.y)};
}

void WebInput::TouchStart(int id, double x, double y, bool overlayWantsPointer) {
  if (overlayWantsPointer || touches_.count(id)) return;
  touches_.insert(id);
  InputSource::TouchDown(id, ToPixels(x, y));
}

void WebInput::TouchMove(int id, double x, double y) {
  if (touches_.count(id)) InputSource::TouchMove(id, ToPixels(x, y));
}

void WebInput::TouchEnd(int id, double x, double y) {
  // erase returns 0 for a finger that is not held, so an end without a recorded start sends
  // nothing.
  if (touches_.erase(id)) InputSource::TouchUp(id, ToPixels(x, y));
}

void WebInput::TouchCancel(int id) {
  if (touches_.erase(id)) InputSource::TouchCancel(id);
}

namespace {
// The runtime's button numbers: 0 primary, 1 secondary, 2 middle.
int RuntimeButton(int domButton) { return domButton == 0 ? 0 : domButton == 2 ? 1 : domButton == 1 ? 2 : -1; }
}  // namespace

void WebInput::MouseDown(int button, double x, double y, bool overlayWantsPointer) {
  const int b = RuntimeButton(button);
  // The negative button must be turned away before the shift below, which is undefined for it.
  if (b < 0 || overlayWantsPointer) return;
  const unsigned bit = 1u << b;
  if (heldButtons_ & bit) return;
  heldButtons_ |= bit;
  InputSource::PointerDown(b, ToPixels(x, y));
}

void WebInput::MouseUp(int button, double x, double y) {
  const int b = RuntimeButton(button);
  if (b < 0) return;
  const unsigned bit = 1u << b;
  if (!(heldButtons_ & bit)) return;
  heldButtons_ &= ~bit;
  InputSource::PointerUp(b, ToPixels(x, y));
}

void WebInput::MouseMove(double x, double y, bool overlayWantsPointer) {
  // A drag that began in the game keeps moving over an overlay until its last button is up.
  if (!overlayWantsPointer || heldButtons_ != 0) InputSource::PointerMove(ToPixels(x, y));
}

void WebInput::KeyDown(KeyCode key, bool repeat) {
  // Repeats are dropped even when the key is not marked as held, so a key still down after
  // ReleaseAll does not press again by itself.
  if (key == KeyCode::None || repeat) return;
  const auto i = static_cast<size_t>(key);
  if (heldKeys_.test(i)) return;
  heldKeys_.set(i);
  InputSource::KeyDown(key);
}

void WebInput::KeyUp(KeyCode key) {
  if (key == KeyCode::None) return;
  const auto i = static_cast<size_t>(key);
  if (!heldKeys_.test(i)) return;
  heldKeys_.reset(i);
  InputSource::KeyUp(key);
}

// Clearing the records too makes the page's late releases for these presses do nothing.
void WebInput::ReleaseAll() {
  InputSource::ReleaseAll();
  touches_.clear();
  heldButtons_ = 0;
  heldKeys_.reset();
}

}  // namespace rj::web
