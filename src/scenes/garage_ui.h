#pragma once
// The MainGame scene's garage: its button on the main menu and the garage
// screen over the menu, with a tab of tiles for the soapboxes, the characters
// and the particle trails, the random unlocks, the video unlocks, the cash
// video button and the overlay shown while a video plays.

namespace rj {
class Scene;
}

class GameManager;

/// Builds the garage into `scene`. Call after the vehicles and the menus were
/// built: the tiles follow the scene's soapboxes (its CarSelector), the
/// characters of the first soapbox and the settings record's particle trails
/// (plus trail 0, the soapbox's own); the garage button goes on `game`'s main
/// menu and goes away with it when a round starts. Call before the front end
/// so the garage's canvas follows the screen's shape.
void BuildGarage(rj::Scene& scene, GameManager& game);
