/*
 * Shows and hides the mode's panels on request and refreshes its readouts by polling in Update.
 * Other classes report only moments, such as a cleared yard or a started fever; cash, yard fill
 * and combo are read from LawnProgress and the current GrassLevel. The button handlers hide their
 * own panel, then hand control to GrassManager or the scene loader.
 */
#include "platform/text/format.h"
#include "lawn/lawn_interface.h"

#include "economy/my_tools.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_progress.h"
#include "localization/localization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene.h"
#include "platform/text/to_text.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

void Show(const rj::Handle<rj::GameObject>& object, bool shown) {
  // A panel that is not set, or whose object is gone, is skipped.
  if (rj::GameObject* g = object.Get()) g->SetActive(shown);
}

std::string Localized(std::string_view key, std::string_view english) {
  // The English text serves only when there is no manager; with one, a key it cannot find comes
  // back as "Undefined".
  if (const LocalizationManager* l = LocalizationManager::Instance()) return l->GetText(key);
  return std::string(english);
}

}  // namespace

void LawnInterface::Awake() {
  if (!instance) instance = rj::MakeHandle(this);
  Show(feverBanner, false);
  Show(clickToContinue, false);
  Show(winScreen, false);
  Show(startScreen, true);
}

void LawnInterface::ShowFeverBanner() { Show(feverBanner, true); }
void LawnInterface::ShowClickToContinue() { Show(clickToContinue, true); }
void LawnInterface::ShowWinScreen() { Show(winScreen, true); }

void LawnInterface::OnStartClicked() {
  Show(startScreen, false);
  // The started check keeps a second tap from activating the yard again.
  if (GrassManager* manager = GrassManager::GetInstance(); manager && !manager->HasGameStarted()) manager->StartGame();
}

void LawnInterface::OnContinueClicked() {
  Show(clickToContinue, false);
  if (GrassManager* manager = GrassManager::GetInstance()) manager->GoToNextYard();
}

void LawnInterface::OnNextLevelClicked() {
  Show(winScreen, false);
  // With no scene named, the button only closes the win screen.
  if (!nextLevelScene.empty()) rj::SceneManager::LoadScene(nextLevelScene);
}

void LawnInterface::Update() {
  if (const LawnProgress* progress = LawnProgress::Instance(); progress && cashText)
    cashText->SetText(MyTools::FormatCurrency(static_cast<float>(progress->cash)));
  // Levels are stored from 0 and shown from 1, so a stored 0 reads "LEVEL 1" in English.
  if (const LawnProgress* progress = LawnProgress::Instance(); progress && levelText)
    levelText->SetText(Localized("LAWN_LEVEL_PREFIX", "LEVEL") + " " + rj::ToText(progress->currentLevel + 1));

  const GrassManager* manager = GrassManager::GetInstance();
  const GrassLevel* level = manager ? manager->GetCurrentLevel() : nullptr;
  if (level == nullptr) return;
  if (rj::Image* fill = yardFill.Get()) fill->SetFillAmount(level->GetPercentCompleted());
  // A combo still at multiplier 1 fills the combo bar but shows no number.
  const bool combo = manager->HasGameStarted() && level->IsInCombo() && level->GetComboMultipler() > 1;
  if (rj::Text* text = comboText.Get()) {
    text->gameObject().SetActive(combo);
    if (combo) text->SetText(rj::Format("x{0}", level->GetComboMultipler()));
  }
  if (rj::Image* fill = comboFill.Get()) fill->SetFillAmount(level->IsInCombo() ? level->GetComboProgress() : 0.0f);
  // The banner stays while the fever lasts.
  const LawnControl* mower = level->lawn.Get();
  // No call reports the end of a fever, so the mower is checked each frame; without a mower the
  // banner goes too.
  if (feverBanner && feverBanner->activeSelf() && (mower == nullptr || !mower->IsFever())) Show(feverBanner, false);
}
