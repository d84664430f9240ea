#pragma once
// SplitGrass: the pieces a cut tile scatters into. When started each piece is
// thrown up and out to the side the mower's model faces (or away from it when
// the piece lies behind the mower); the effect removes itself after `timeout`.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class Rigidbody;
}

class SplitGrass : public rj::Component {
 public:
  std::vector<rj::Handle<rj::Rigidbody>> grassParts;
  /// Seconds until the effect destroys itself.
  float timeout = 3.0f;

  void Start() override;
};
