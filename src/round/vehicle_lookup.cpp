#include "round/vehicle_lookup.h"

#include "platform/engine/game_object.h"
#include "round/camera_target.h"
#include "round/player.h"

// Inactive objects count too: a trigger notification names a collider whose
// object may have been switched off in the same step.
Player* FindPlayer(const rj::GameObject& object) { return object.GetComponentInParent<Player>(true); }

CameraTarget* FindCameraTarget(const rj::GameObject& object) { return object.GetComponentInParent<CameraTarget>(true); }
