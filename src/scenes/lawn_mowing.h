#pragma once
// The lawn-mowing mode's scene: a row of yards of grass tiles, each with its
// mower, the yard sequence, the mode's progress, camera and screen.

namespace rj {
class Scene;
}

/// Name the scene is registered under.
inline constexpr const char* kLawnMowingScene = "LawnMowing";

/// Builds the "LawnMowing" scene: three yards (an open lawn, one with a tree
/// and a shed that block the grass under them, one with breakable props and
/// its own grass colour), the mowers, the fever pickups, the yard sequence,
/// the mode's progress and its camera and screen. Adds a settings store when
/// the run has none yet, so the scene also plays when loaded first.
void BuildLawnMowing(rj::Scene& scene);
