#pragma once

namespace rj {
class Scene;
}

/// The level's decorations: a fence along the track merged into few meshes,
/// windmills turning beside it, the chroma screen effect on the main camera,
/// and the pulse, bob, blink, zoom and late showing of menu elements. Call it
/// once the level, the menus and the main camera are built; elements it does
/// not find are left alone.
void AddDecor(rj::Scene& scene);
