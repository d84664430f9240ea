#pragma once
// SceneLoader: the loading scene's component. It loads the game scene once the
// player has accepted the terms, the consent scene until then, in the
// background, with a progress bar and a percentage label.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace rj {
class Slider;
class Text;
}  // namespace rj

class SceneLoader : public rj::Component {
 public:
  /// Progress bar; set up with the scene (may be absent, or go before the load is done).
  rj::Handle<rj::Slider> loadingSlider;
  /// Percentage label; set up with the scene (may be absent; needs the slider).
  rj::Handle<rj::Text> loadingText;
  /// The scene loaded once the terms are accepted.
  std::string nextScene = "MainGame";

  static constexpr float kStartDelay = 0.2f;

  void Start() override;
  /// Picks the target scene and starts the loading routine.
  void StartLoading();
  /// Loads `sceneName` in the background, updating the bar and label every frame.
  rj::Routine LoadAsync(std::string sceneName);
};
