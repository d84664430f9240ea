#pragma once
// ScoreManager: the round's distance in metres past a reference point at the
// ramp's end, the live floating display after landing, the best distance ever
// flown and its marker in the level, and the distance report at round end.

#include <string>

#include "core/scene_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

namespace rj {
class TextMeshWorld;
}  // namespace rj
class Player;

class ScoreManager : public SceneSingleton<ScoreManager> {
 public:
  /// The round's distance, metres.
  float score = 0.0f;
  /// Best distance ever, metres; loaded and saved with the progress.
  float bestScore = 0.0f;
  /// The floating score display (set with the scene).
  rj::Handle<rj::GameObject> scoreObject;
  /// The text inside it (set with the scene).
  rj::Handle<rj::TextMeshWorld> scoreText;
  /// Placed at the best distance when there is one (set with the scene).
  rj::ObjectTemplate bestScoreMarkerTemplate;
  /// The distance reference point; only its world z is used (set with the scene).
  rj::Handle<rj::GameObject> endRampPosition;
  /// The vehicle has landed and the score is live.
  bool displayScore = false;
  /// The vehicle (taken at start).
  rj::Handle<Player> mPlayer;
  /// This round has beaten the best distance.
  bool isBestScore = false;

  /// Starts the live score if the vehicle is at or past the reference point;
  /// false (and nothing shown) when it is behind it.
  bool DisplayScore();
  /// Recomputes the score, moves the display and checks for a new best.
  void UpdateScore();
  /// The score rounded to the nearest whole number (halves to even), then "M".
  std::string GetScoreText() const;
  /// The localized "BEST_SCORE_PREFIX", ": ", the rounded best score, "M".
  std::string GetBestScoreText() const;
  /// Logs "HighScore update" and reports the score, fraction dropped, to analytics.
  void SubmitDistance();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  /// World z of the vehicle (0 when it is missing) and of the reference point.
  float VehicleZ() const;
  float ReferenceZ() const;
};
