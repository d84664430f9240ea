/*
 * Feeds SDL events to the runtime's InputSource, pauses and resumes the Application, and hands
 * quit, resize and expose requests back to the caller. Handle is the entry point; the positions it
 * passes on go through ToPixels, which relies on the scales, height and area from SetGeometry, so
 * that must run before pointer events and again when the window or game area changes. The held
 * buttons and keys are remembered so that a release is forwarded only when its press was. Pausing
 * clears that memory together with the runtime's own input state.
 */
#include "app/input_bridge.h"

#include "platform/engine/application.h"

namespace rj::desktop {

// The three ranges are mapped by offset, so SDLK_c becomes KeyCode::A + 2. This holds only while
// the letters, digits and F1 to F12 stay consecutive in KeyCode.
KeyCode KeyCodeFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // the back button, as phones report it
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return KeyCode::None;
  }
}

void InputBridge::SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                              PixelRect gameArea) {
  // Drawable pixels per window unit: a 540-unit window with 1080 pixels gives 2. A window size of
  // zero falls back to 1 instead of dividing by zero.
  scaleX_ = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
  scaleY_ = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  drawableHeight_ = drawableHeight;
  area_ = gameArea.width > 0 && gameArea.height > 0 ? gameArea : PixelRect{0, 0, drawableWidth, drawableHeight};
}

Vector2 InputBridge::ToPixels(int x, int y) const {
  // Pixel centres: window row 0 is the top pixel row, which is row H-1 from the bottom.
  const float px = (static_cast<float>(x) + 0.5f) * scaleX_ - static_cast<float>(area_.x);
  // In an unscaled 960-row window with the area at 0, y = 0 gives 959.5 and y = 959 gives 0.5. At
  // a scale of 2 the half unit lands in the middle of the two pixels.
  const float py = static_cast<float>(drawableHeight_) - (static_cast<float>(y) + 0.5f) * scaleY_ -
                   static_cast<float>(area_.y);
  return {px, py};
}

Vector2 InputBridge::ToAreaTopLeft(float x, float y) const {
  // The pixel rows above the game area: a drawable 1000 high with an area at y = 100 and height
  // 800 leaves 1000 - 900 = 100. Unlike ToPixels, y keeps counting downwards and no half unit is
  // added.
  const float areaTop = static_cast<float>(drawableHeight_ - (area_.y + area_.height));
  return {x * scaleX_ - static_cast<float>(area_.x), y * scaleY_ - areaTop};
}

void InputBridge::SetPaused(bool paused) {
  // Minimising can bring both a minimise and a focus event; this keeps the Application to one
  // notification per change.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // Nothing stays pressed while the game is away; buttons are re-pressed on return.
    InputSource::ReleaseAll();
    // Cleared along with ReleaseAll, so a button or key let go during the pause does not send a
    // second release.
    heldButtons_ = 0;
    heldKeys_.reset();
  }
  Application::SetPaused(paused);
}

InputBridge::Request InputBridge::Handle(const SDL_Event& e, bool overlayWantsMouse, bool overlayWantsKeys) {
  switch (e.type) {
    case SDL_QUIT: return Request::Quit;
    case SDL_WINDOWEVENT:
      // Close, resize and expose are answered before the lifecycle_ test, so scripted runs that
      // switch lifecycle events off still get them.
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return Request::Quit;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: return Request::Resized;
        case SDL_WINDOWEVENT_EXPOSED: return Request::Exposed;
        default: break;
      }
      if (!lifecycle_) return Request::None;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A window that has the focus is on screen.
          focusLost_ = false;
          minimised_ = false;
          break;
        default: return Request::None;
      }
      // Either reason alone keeps the game paused. A window restored without focus clears
      // minimised_ but stays paused until the focus returns.
      SetPaused(minimised_ || focusLost_);
      return Request::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      // SDL also makes mouse events out of touches; these are dropped here, as are buttons other
      // than the three mapped above.
      if (button < 0 || e.button.which == SDL_TOUCH_MOUSEID) return Request::None;
      const Vector2 at = ToPixels(e.button.x, e.button.y);
      const unsigned bit = 1u << button;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A press refused here sets no bit, so its later release is dropped as well.
        if (overlayWantsMouse || paused_) return Request::None;
        heldButtons_ |= bit;
        InputSource::PointerDown(button, at);
      } else if (heldButtons_ & bit) {
        heldButtons_ &= ~bit;
        InputSource::PointerUp(button, at);
      }
      return Request::None;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Request::None;
      // While a button pressed in the game is held, motion goes through even over an overlay, so a
      // drag is not cut off halfway.
      if (!overlayWantsMouse || heldButtons_ != 0) InputSource::PointerMove(ToPixels(e.motion.x, e.motion.y));
      return Request::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
      if (key == KeyCode::None) return Request::None;
      const auto index = static_cast<size_t>(key);
      if (e.type == SDL_KEYDOWN) {
        // The held test also covers two SDL keys with one KeyCode: with Return down, keypad Enter
        // adds no second press, and letting go of either one ends it.
        if (e.key.repeat != 0 || overlayWantsKeys || paused_ || heldKeys_.test(index)) return Request::None;
        heldKeys_.set(index);
        InputSource::KeyDown(key);
      } else if (heldKeys_.test(index)) {
        heldKeys_.reset(index);
        InputSource::KeyUp(key);
      }
      return Request::None;
    }
    default: return Request::None;
  }
}

}  // namespace rj::desktop
