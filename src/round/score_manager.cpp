/*
 * Measures how far the vehicle is past a reference point and keeps the display and the record in
 * step with it. DisplayScore is the gate: until it succeeds, Update does nothing and the display
 * stays hidden. After that, each frame recomputes the score, moves the display ahead of the
 * vehicle and may raise the record. World z is converted to metres through unitsPerMetre.
 */
#include "round/score_manager.h"

#include <cmath>

#include "analytics/analytics_manager.h"
#include "core/customization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/render/text_mesh_world.h"
#include "platform/text/to_text.h"
#include "round/car_selector.h"
#include "round/gameplay_menu.h"
#include "round/player.h"
#include "round/round_display_common.h"

namespace {

/// Whole metres as shown: nearest whole number, halves to the even neighbour.
std::string RoundedMetres(float metres) {
  // nearbyint follows the default rounding mode (to nearest, ties to even);
  // adding 0 turns a rounded -0 into 0 so a score just behind the mark reads "0".
  return rj::ToText(std::nearbyint(metres) + 0.0f);
}

}  // namespace

void ScoreManager::Awake() {
  if (rj::GameObject* display = scoreObject.Get()) display->SetActive(false);
  isBestScore = false;
}

void ScoreManager::Start() {
  if (rj::GameObject* car = CarSelector::Instance().GetCar()) mPlayer = rj::Handle<Player>(car->GetComponent<Player>());
  // The marker is placed only here, so bestScore must already be loaded when Start runs. With the
  // reference at z 500, a best of 120 and 2 units per metre, it stands at z 740.
  if (bestScore > 0.0f && bestScoreMarkerTemplate) {
    const float z = ReferenceZ() + bestScore * CustomizationManager::Instance().unitsPerMetre;
    rj::GameObject& marker = rj::Instantiate(bestScoreMarkerTemplate);
    marker.transform().SetPosition({0.0f, 0.0f, z});
  }
}

void ScoreManager::Update() {
  if (displayScore) UpdateScore();
}

// Falls back to the selected car's own transform when no Player component is available.
float ScoreManager::VehicleZ() const {
  if (const Player* player = mPlayer.Get()) return player->transform().position().z;
  if (const rj::GameObject* car = CarSelector::Instance().GetCar()) return car->transform().position().z;
  return 0.0f;
}

float ScoreManager::ReferenceZ() const {
  if (const rj::GameObject* reference = endRampPosition.Get()) return reference->transform().position().z;
  return 0.0f;
}

bool ScoreManager::DisplayScore() {
  // A vehicle exactly at the reference passes with a score of 0. A refusal changes nothing, so the
  // call can be repeated later.
  if (VehicleZ() - ReferenceZ() < 0.0f) return false;
  UpdateScore();
  displayScore = true;
  if (rj::GameObject* display = scoreObject.Get()) display->SetActive(true);
  return true;
}

void ScoreManager::UpdateScore() {
  const CustomizationManager& custom = CustomizationManager::Instance();
  const float vehicleZ = VehicleZ();
  score = (vehicleZ - ReferenceZ()) / custom.unitsPerMetre;
  if (rj::TextMeshWorld* text = scoreText.Get()) text->SetText(GetScoreText());
  if (rj::GameObject* display = scoreObject.Get()) {
    display->transform().SetPosition({0.0f, 0.0f, vehicleZ + custom.scoreDistanceFromCar});
  }
  // Equalling the record does not count. Since bestScore rises with the score, the menu is called
  // again on each update that extends the record.
  if (score > bestScore) {
    bestScore = score;
    isBestScore = true;
    if (GameplayMenu* menu = GameplayMenu::Instance()) menu->ShowNewBestScore();
  }
}

// A score of 12.5 reads as 12 and 13.5 as 14, because halves go to the even neighbour.
std::string ScoreManager::GetScoreText() const { return RoundedMetres(score) + "M"; }

std::string ScoreManager::GetBestScoreText() const {
  return round_display::LocalizedText("BEST_SCORE_PREFIX") + ": " + RoundedMetres(bestScore) + "M";
}

// Converting NaN or an out-of-range float to int is undefined, so such scores are reported as 0.
void ScoreManager::SubmitDistance() {
  rj::Log::Info("HighScore update");
  // The report drops the fraction (123.9 m is 123), unlike the display's rounding.
  const int distance = std::isfinite(score) && std::fabs(score) < 2.0e9f ? static_cast<int>(score) : 0;
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogDistanceAchievedEvent(distance);
}
