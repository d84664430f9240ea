#pragma once
// The advertising and analytics services of a run, built into the scenes that
// hold them.

namespace rj {
class Scene;
}

/// Adds to the loading scene the run-wide advertising and analytics
/// components: the ad pacing component (with its mediation keys and the SDK
/// event log), the store-rating component on its canvas with its like and
/// rate windows (kept across loads; a reload adds no second one), the ad
/// controller and the analytics manager, each on its own
/// root and kept across every later load (a copy built by a later load of the
/// loading scene removes itself), and the consent controller that hands the
/// stored consent choices to the SDKs on every start. Call after the settings
/// store and the play-time counter have been added.
void BuildRunWideServices(rj::Scene& scene);

/// Adds to a game scene its session recorder, with the project key and round
/// limit of the settings asset.
void BuildSessionRecording(rj::Scene& scene);
