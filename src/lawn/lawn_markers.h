#pragma once
// Empty marker components of the lawn-mowing mode, looked up by type.

#include "platform/engine/component.h"

/// On a fever blade's collider: tiles it touches are cut.
class Blade : public rj::Component {};

/// On a yard's floor pieces: recoloured with the yard's grass colour.
class Floor : public rj::Component {};

/// On a yard's win effects: switched on when the yard is cleared.
class YardWinEffect : public rj::Component {};
