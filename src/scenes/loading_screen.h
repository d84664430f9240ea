#pragma once

namespace rj {
class Scene;
}

/// The start-up scene: the run-wide components (each kept across every later
/// load) and the loader that goes on to the consent screen or the game.
void BuildLoadingScreen(rj::Scene& scene);
