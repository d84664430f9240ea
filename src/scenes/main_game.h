#pragma once

namespace rj {
class Scene;
}

/// The game scene: the ramp and the track, the soapboxes with their riders,
/// the slingshot, the round's managers, cameras, menus and props.
void BuildMainGame(rj::Scene& scene);
