#pragma once
// ParticleSpawnPoint: empty marker on a child of the soapbox's parent object;
// a chosen particle trail from the garage is attached there.

#include "platform/engine/component.h"

class ParticleSpawnPoint : public rj::Component {};
