#pragma once
// CameraSet: the three framed views of one camera arrangement.

#include "platform/engine/handle.h"

namespace rj {
class VirtualCamera;
}  // namespace rj

/// Menu, take-off and player views of one set (scene objects with a virtual camera).
struct CameraSet {
  rj::Handle<rj::VirtualCamera> menuVCam;
  rj::Handle<rj::VirtualCamera> takeOffVCam;
  rj::Handle<rj::VirtualCamera> playerVCam;
};
