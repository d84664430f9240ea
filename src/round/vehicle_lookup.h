#pragma once
// Lookups shared by the world's trigger components: the vehicle or the thrown
// character behind a collider, found on its object or one of its parents.

namespace rj {
class Collider;
class GameObject;
}  // namespace rj
class CameraTarget;
class Player;

/// The Player on `object` or its nearest ancestor, or null.
Player* FindPlayer(const rj::GameObject& object);
/// The CameraTarget on `object` or its nearest ancestor, or null.
CameraTarget* FindCameraTarget(const rj::GameObject& object);
