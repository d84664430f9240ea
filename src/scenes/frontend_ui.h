#pragma once
// The MainGame scene's front end: the settings button on the main menu, the
// pause menu with its language list and, in debug builds, the developer panel;
// the frame-rate display; and the screen-shape adaptation of the scene's
// screen canvases.

namespace rj {
class Scene;
}

class GameManager;

/// Builds the front end into `scene`. Call after the menus were built: the
/// settings button goes on `game`'s main menu (and goes away with it when a
/// round starts), and every screen canvas built so far follows the screen's
/// shape.
void BuildFrontendUi(rj::Scene& scene, GameManager& game);

/// Makes every screen canvas built so far in `scene` follow the screen's
/// shape: its reference resolution, and its safe area kept above the banner.
void BuildAspectManagers(rj::Scene& scene);

/// One modal at a time over `game`'s screens: the rating prompt, the garage
/// and the reward panels and popup wait for one another. Call after they
/// were built.
void BuildModalStack(rj::Scene& scene, GameManager& game);
