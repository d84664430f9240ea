#pragma once
// ShowAndHide: shows a container for a moment (a fever banner, a bonus flash).

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class ShowAndHide : public rj::Component {
 public:
  /// What Show() reveals (set with the scene).
  rj::Handle<rj::GameObject> feverContainer;
  /// Seconds (scaled) it stays up.
  float timeout = 1.0f;

  /// Shows the container and hides it again `timeout` seconds later.
  void Show();
  void Hide();
};
