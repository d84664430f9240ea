#pragma once
// UpdateImageByLocalization: a UI image that shows a different picture per
// language, switching whenever the language changes. Needs the localization
// manager to exist before it starts.

#include <cstdint>
#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/image.h"

/// The picture shown for one language.
struct SpriteByLocalization {
  /// Language number (as in the language files' "ID").
  int32_t id = 0;
  /// Sprite name, as rj::Image takes it.
  std::string sprite;
};

class UpdateImageByLocalization : public rj::Component {
 public:
  /// Pictures per language, in lookup order; set up with the scene.
  std::vector<SpriteByLocalization> spriteByLocation;
  /// The UI image on the same scene object, looked up when the component starts.
  rj::Handle<rj::Image> mImage;

  /// Shows the sprite of the first entry whose id is the current language;
  /// when none matches (or the image is missing) the image keeps its picture.
  void UpdateSprite();

  /// Looks up `mImage`, refreshes once and starts following language changes.
  void Start() override;
  /// Stops following language changes.
  void OnDestroy() override;

 private:
  // The manager the refresh was added to, and the refresh's connection there.
  rj::Handle<LocalizationManager> manager_;
  rj::ScopedConnection listener_;
};
