#pragma once
// DisableAndEnableUI: greys one text and one image of a button while the
// button is unavailable and gives them back their own colours afterwards.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/math/vector.h"

namespace rj {
class Image;
class Text;
}  // namespace rj

class DisableAndEnableUI : public rj::Component {
 public:
  /// The text and image to tint; when unset, the ones on this object are taken
  /// at the first SetEnabled.
  rj::Handle<rj::Text> text;
  rj::Handle<rj::Image> image;
  /// Colour of both while disabled: components of 200 (not 200/255), alpha 0.5.
  rj::Color disabledColor{200.0f, 200.0f, 200.0f, 0.5f};
  /// The colours the text and the image had when they were taken.
  rj::Color initialTextColor{};
  rj::Color initialImageColor{};

  /// Takes the missing text and image from this object and remembers their
  /// colours (once), then EnableUI() when `value`, else DisableUI().
  void SetEnabled(bool value);
  /// Gives the text and the image their remembered colours.
  void EnableUI();
  /// Gives the text and the image disabledColor.
  void DisableUI();

 private:
  bool textColorTaken_ = false;
  bool imageColorTaken_ = false;
};
