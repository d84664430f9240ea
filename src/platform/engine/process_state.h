#pragma once
// Process-wide state and its one reset. The engine's own state is reset by
// Engine::Reset; every other library that keeps process-wide state (render
// settings, haptics, the culture, the preference store, the game's tuning
// registries and statics) registers a function that puts it back to what a
// fresh process has. The registration is made by a namespace-scope
// initialiser in the file that holds the state, so it is present whenever
// that state is linked in, and the engine never names the libraries above it:
//
//   namespace { const bool kReset = rj::RegisterProcessReset(&Haptics::Reset); }

namespace rj {

/// A function that restores one library's state to its start-up values.
using ResetFunction = void (*)();

/// Adds `reset` to the functions ResetProcessState runs, after those
/// registered before it. Returns true, for use in an initialiser.
bool RegisterProcessReset(ResetFunction reset);

/// Adds `reset` to the functions run at every scene load, after the old
/// scenes are unloaded and before the new scene is built: state that belongs
/// to one scene (its sky and fog) starts from its defaults in the next.
/// Returns true, for use in an initialiser.
bool RegisterSceneLoadReset(ResetFunction reset);

/// The state of a freshly started process: Engine::Reset, the wall clock back
/// to the system's, then every function given to RegisterProcessReset. The
/// asset directory is kept. Main thread only, never from inside a frame.
void ResetProcessState();

namespace detail {
/// Runs the functions given to RegisterSceneLoadReset (called by the scene loader).
void RunSceneLoadResets();
}  // namespace detail

}  // namespace rj
