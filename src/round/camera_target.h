#pragma once
// CameraTarget: empty marker on a character; the point the cameras follow
// after a crash landing throws the character off the soapbox.

#include "platform/engine/component.h"

class CameraTarget : public rj::Component {};
