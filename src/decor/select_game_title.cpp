#include "decor/select_game_title.h"

#include "round/score_manager.h"

void SelectGameTitle::Start() {
  // Looked up, never created: a scene without a score keeper has no best round.
  const ScoreManager* score = ScoreManager::StoredInstance();
  if (score == nullptr) score = rj::FindObjectOfType<ScoreManager>();
  const bool best = score != nullptr && score->isBestScore;
  if (rj::GameObject* t = bestScoreTitle.Get()) t->SetActive(best);
  if (rj::GameObject* t = awesomeTitle.Get()) t->SetActive(!best);
}
