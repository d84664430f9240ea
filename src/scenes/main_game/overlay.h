#pragma once
// What the round shows over and beside the vehicle: the score, the gameplay overlay with its
// fuel bar, countdown and headlights, and the tutorial hints.

namespace rj {
class GameObject;
class Scene;
}  // namespace rj
class GameManager;

namespace main_game {

/// The score manager, measured from `rampEnd`, with the floating distance and the best-score flag.
void BuildScore(rj::Scene& scene, rj::GameObject& rampEnd);
/// The gameplay overlay; `game` shows it once the start sequence runs.
void BuildOverlay(rj::Scene& scene, GameManager& game);
/// The tutorial's hint layers and its manager.
void BuildTutorial(rj::Scene& scene);

}  // namespace main_game
