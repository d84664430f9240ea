#pragma once
// LawnInterface: the lawn-mowing mode's screen. Before play it shows the start
// prompt; during play the cash, the yard's cut fraction, the combo multiplier
// and the fever banner; between yards the click-to-continue; after the last
// yard the win screen.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class Image;
class Text;
}  // namespace rj

class LawnInterface : public rj::Component {
 public:
  /// The live instance, or null.
  static LawnInterface* Instance() { return instance.Get(); }

  rj::Handle<rj::GameObject> startScreen;
  rj::Handle<rj::GameObject> feverBanner;
  rj::Handle<rj::GameObject> clickToContinue;
  rj::Handle<rj::GameObject> winScreen;
  rj::Handle<rj::Text> cashText;
  rj::Handle<rj::Text> levelText;
  rj::Handle<rj::Text> comboText;
  rj::Handle<rj::Image> comboFill;
  rj::Handle<rj::Image> yardFill;
  /// Scene to load for the next level from the win screen.
  std::string nextLevelScene;

  // What the yards and the mower ask of the screen.
  void ShowFeverBanner();
  void ShowClickToContinue();
  void ShowWinScreen();

  // The screen's buttons.
  /// The start prompt was tapped: play begins.
  void OnStartClicked();
  /// Click-to-continue was tapped: on to the next yard.
  void OnContinueClicked();
  /// The win screen's button: the next level.
  void OnNextLevelClicked();

  void Awake() override;
  void Update() override;

 private:
  static inline rj::Handle<LawnInterface> instance;
};
