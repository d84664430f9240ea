#pragma once
// PauseMenu: the in-game settings menu. Its button freezes the game and opens
// a panel with the vibration switch, the language list, the privacy settings
// (back to the consent scene), restart and resume. The developer menu lives
// inside it and can ask for the round to restart when the menu is left.
//
// ShowFPS: shows the frame-rate display while the ShowFPS setting is on.
// FrameRateCounter: the display's text, refreshed twice a second.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class Text;
class Toggle;
}  // namespace rj

class PauseMenu : public rj::Component {
 public:
  /// The menu panel; set up with the scene.
  rj::Handle<rj::GameObject> pauseMenu;
  /// Vibration on/off; set up with the scene.
  rj::Handle<rj::Toggle> vibrationToggle;
  /// The language list panel; set up with the scene.
  rj::Handle<rj::GameObject> languageMenu;
  /// Resume must restart the round (set by the developer menu).
  bool reloadOnExit = false;

  /// Name the first-button report gives the settings button.
  static constexpr const char* kButtonName = "Settings";
  /// The consent scene the privacy settings open.
  static constexpr const char* kPrivacyScene = "GDPRStep";

  /// Reports the first button, freezes the game (time scale 0), shows the menu.
  void OnPausePressed();
  /// Unfreezes; restarts the round if a restart was asked for, else hides the menu.
  void OnUnpausePressed();
  /// Unfreezes and restarts the round (progress saved, scene reloaded).
  void RestartLevel();
  /// Stores the vibration toggle's state.
  void OnVibrationToggleClicked();
  void OpenLanguageMenu();
  void CloseLanguageMenu();
  /// Stores the chosen language number; the localization manager follows.
  void OnLanguageSelected(std::int32_t languageId);
  /// Reports the click, unfreezes and opens the consent scene.
  void OnGDPRClicked();
  /// Resume will restart the round (called by the developer menu).
  void ReloadOnExit();

  /// Shows the stored vibration choice; hides the menu and the language list.
  void Start() override;
};

class ShowFPS : public rj::Component {
 public:
  /// The frame-rate display; set up with the scene.
  rj::Handle<rj::GameObject> FPS;

  /// Shows the display when `value` is true, hides it otherwise.
  void CheckFPSDisplay(bool value);

  /// Follows the ShowFPS setting from now on.
  void Start() override;
  void OnDestroy() override;

 private:
  rj::ScopedConnection fpsChanged_;
};

class FrameRateCounter : public rj::Component {
 public:
  /// Seconds over which frames are counted before the text is refreshed.
  static constexpr float kSampleSeconds = 0.5f;

  /// The text showing the rate; the one on this object when not set.
  rj::Handle<rj::Text> text;

  void Start() override;
  /// Counts frames in real time, so a frozen game still shows its rate.
  void Update() override;

 private:
  int frames_ = 0;
  float elapsed_ = 0.0f;
};
