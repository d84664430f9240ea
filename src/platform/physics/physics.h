#pragma once
// Physics: world-wide settings and queries for game code.

#include <cstdint>
#include <limits>

#include "platform/math/vector.h"
#include "platform/physics/collision.h"

namespace rj {

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr std::uint32_t AllLayers = 0xffffffffu;
  /// Layer 2, "Ignore Raycast".
  static constexpr int IgnoreRaycastLayer = 2;
  /// Every layer but "Ignore Raycast": the default mask of ray casts.
  static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);

  /// World gravity, m/s²; default (0, −9.81, 0). May be set at any time; acts from the next step.
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  /// Whether queries with UseGlobal see triggers; default true.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  /// Closest hit along the ray within maxDistance. Colliders containing the origin are not
  /// reported; `layerMask` selects object layers. Returns false (hit untouched) on a miss.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Whether the ray hits anything that the closest-hit form would report; cheaper, as it
  /// stops at the first hit found.
  static bool Raycast(Vector3 origin, Vector3 direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace rj
