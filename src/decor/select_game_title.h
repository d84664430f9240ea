#pragma once
// SelectGameTitle: on the round-complete screen, shows the new-best title
// when the round beat the best distance and the plain one otherwise.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class SelectGameTitle : public rj::Component {
 public:
  /// The plain title (set with the scene).
  rj::Handle<rj::GameObject> awesomeTitle;
  /// The new-best title (set with the scene).
  rj::Handle<rj::GameObject> bestScoreTitle;

  void Start() override;
};
