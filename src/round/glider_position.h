#pragma once
// GliderPosition: empty marker on a character. Its transform is where the
// soapbox's glider sits for that character, and its local x scale is the
// glider's size factor.

#include "platform/engine/component.h"

class GliderPosition : public rj::Component {};
