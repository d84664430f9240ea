// InputBridge: window events become the runtime's touches, keys and the
// application's pause, resume and quit.

#include "app/input_bridge.h"

#include "platform/ui/game_viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "rampjet_test.h"

namespace rj::desktop {
namespace {

// SDL_Event is a union, so the coordinates must go into the member that belongs to the type:
// motion for moves, button for presses and releases. The button argument has no effect on a move.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// A non-zero repeat marks the event as the keyboard's auto-repeat of a key already down.
SDL_Event Key(Uint32 type, SDL_Keycode key, int repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

// Window events share one outer type; what happened is told by the inner event code.
SDL_Event WindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

/// Notes the pause notifications the game's components receive.
struct PauseLog : Component {
  // Points at the test's own vector and is used without a check, so it must be set before the
  // first pause notification.
  std::vector<bool>* log = nullptr;
  void OnApplicationPause(bool paused) override { log->push_back(paused); }
};

// Most tests here follow one pattern: hand events to the bridge, run a frame, then read the
// engine's input state. The state is read after the frame because that is when the events show up
// in it.
class InputBridgeTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    // A high-density display: the window is half the drawable's size.
    bridge_.SetGeometry(540, 960, 1080, 1920);
  }
  static void Frame() { Engine::Instance().Step(1.0 / 30.0); }

  InputBridge bridge_;
};

// Follows one press through its whole life: Began, Moved, Stationary, Ended, then no touch, with
// one frame for each stage.
TEST_F(InputBridgeTest, MouseIsTouchZeroInPixelsFromTheBottomLeft) {
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The top-left window unit covers pixels 0-1 of the top two rows.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{1, 1919}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  bridge_.Handle(Mouse(SDL_MOUSEMOTION, 270, 480));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Two pixels per window unit and one more to reach the middle of the unit: x is 270 * 2 + 1 =
  // 541. Y is flipped, 1920 - (480 * 2 + 1) = 959.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{541, 959}));
  // A frame without a new event turns the moved touch into a resting one.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  bridge_.Handle(Mouse(SDL_MOUSEBUTTONUP, 270, 480));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The ended touch is visible for exactly one frame, so the count drops only now.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  // The right button is button 1 and no finger.
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputBridgeTest, ALetterboxedWindowMapsIntoTheGamesArea) {
  // A 1280 x 720 window (HiDPI: 2560 x 1440 pixels) with the game in a centred 810 x 1440 area.
  const PixelRect area = GameViewport(2560, 1440, {0.8f, 9.0f / 16.0f});
  // The height of 1440 at 9:16 gives a width of 810, and (2560 - 810) / 2 = 875 pixels remain on
  // either side.
  ASSERT_EQ(area, (PixelRect{875, 0, 810, 1440}));
  bridge_.SetGeometry(1280, 720, 2560, 1440, area);
  const struct {
    // The expected x is the pixel position less the area's left edge: 438 * 2 + 1 - 875 = 2. In
    // the bar it is 201 - 875 = -674; the result is left negative instead of being clamped to the
    // edge, where it could hit a button.
    int x, y;
    Vector2 game;
    const char* why;
  } cases[] = {
      {640, 360, {1281 - 875, 719}, "the window's centre is the area's centre"},
      {438, 719, {2, 1}, "the bottom row of the area's first whole window unit"},
      {100, 360, {201 - 875, 719}, "in a bar: left of the area, hitting nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(bridge_.ToPixels(c.x, c.y), c.game) << c.why;
  // The overlays draw from the area's top-left.
  EXPECT_EQ(bridge_.ToAreaTopLeft(437.5f, 0.0f), (Vector2{0, 0}));
  // Unlike ToPixels, this mapping keeps y running downwards and adds no half unit: 842.5 * 2 - 875
  // = 810 and 720 * 2 = 1440, the area's far corner.
  EXPECT_EQ(bridge_.ToAreaTopLeft(842.5f, 720.0f), (Vector2{810, 1440}));
}

TEST_F(InputBridgeTest, KeyBIsHeldUntilReleasedAndRepeatsAreIgnored) {
  bridge_.Handle(Key(SDL_KEYDOWN, SDLK_b));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
  // The same key-down event with the repeat mark must leave the key held without reporting a fresh
  // press.
  bridge_.Handle(Key(SDL_KEYDOWN, SDLK_b, 1));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::B)) << "an auto-repeat is no new press";
  EXPECT_TRUE(Input::GetKey(KeyCode::B));
  bridge_.Handle(Key(SDL_KEYUP, SDLK_b));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::B));
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
}

// Covers both ends of the letters and digits, keys that share a code, such as the keypad's Enter
// with Return, and a key the game has no code for, which gives None.
TEST_F(InputBridgeTest, KeysMapToTheGamesCodes) {
  const struct {
    SDL_Keycode sdl;
    KeyCode key;
  } cases[] = {
      {SDLK_a, KeyCode::A},        {SDLK_z, KeyCode::Z},          {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},   {SDLK_F12, KeyCode::F12},      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape},  // a phone's back button
      {SDLK_SPACE, KeyCode::Space}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_CAPSLOCK, KeyCode::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

// The overlay's claim blocks a press but not a release. If the release were blocked too, a finger
// put down in the game and lifted over an overlay would stay down.
TEST_F(InputBridgeTest, AnOverlayTakesPressesButNeverKeepsAButtonHeld) {
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), /*overlayWantsMouse=*/true);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0) << "a press on an overlay window is not the game's";

  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 100), /*overlayWantsMouse=*/true);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "the release of a game press reaches the game";

  // The mouse and the keyboard are claimed separately; here only the keys are.
  bridge_.Handle(Key(SDL_KEYDOWN, SDLK_b), false, /*overlayWantsKeys=*/true);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
}

TEST_F(InputBridgeTest, FocusAndMinimisingPauseAndResumeTheApplication) {
  std::vector<bool> log;
  GameObject::Create("Watcher").AddComponent<PauseLog>().log = &log;
  Frame();
  // Drops whatever was logged while the component started, so the log holds only what the window
  // events cause.
  log.clear();

  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  bridge_.Handle(Key(SDL_KEYDOWN, SDLK_b));
  Frame();
  // The bridge reports the pause at once, but the component and the touch are checked only after
  // the next frame.
  bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(bridge_.paused());
  Frame();
  EXPECT_EQ(log, (std::vector<bool>{true}));
  EXPECT_TRUE(Application::isPaused());
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "nothing stays pressed while away";
  EXPECT_FALSE(Input::GetKey(KeyCode::B));

  // Minimised as well: focus alone coming back means it is on screen again.
  bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  EXPECT_EQ(log, (std::vector<bool>{true})) << "no second pause";
  EXPECT_EQ(Input::touchCount(), 0) << "no presses while paused";
  // This single event ends a pause that had two causes, the lost focus and the minimising, without
  // a restore event.
  bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frame();
  EXPECT_EQ(log, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Application::isPaused());

  // Minimising alone pauses; restoring resumes.
  bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Frame();
  bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Frame();
  // The log keeps the whole history, so a doubled or missing notification at any point would show
  // here.
  EXPECT_EQ(log, (std::vector<bool>{true, false, true, false}));
}

// With lifecycle events off, losing focus no longer pauses, so a scripted run does not depend on
// which window is in front. Requests to the main loop still come back from Handle.
TEST_F(InputBridgeTest, ScriptedRunsIgnoreFocusButEveryRunHearsCloseAndResize) {
  bridge_.SetLifecycleEvents(false);
  bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(bridge_.paused());
  // Closing the window and the application-wide quit event are different SDL events but lead to
  // the same request.
  EXPECT_EQ(bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE)), InputBridge::Request::Quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(bridge_.Handle(quit), InputBridge::Request::Quit);
  EXPECT_EQ(bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)), InputBridge::Request::Resized);
  // An uncovered window must be shown its frame again, even when no new one is drawn.
  EXPECT_EQ(bridge_.Handle(WindowEvent(SDL_WINDOWEVENT_EXPOSED)), InputBridge::Request::Exposed);
}

}  // namespace
}  // namespace rj::desktop
