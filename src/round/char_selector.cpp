/*
 * Picks one character with the same index rule as the cars, so an invalid stored selection falls
 * back to entry 0, then activates it and destroys the other listed ones; if the chosen entry is
 * empty, the others still go and currentCharacter stays unset.
 */
#include "round/char_selector.h"

#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_functions.h"
#include "round/car_selector.h"

void CharSelector::Awake() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  const int selected =
      CarSelector::SelectionIndex(settings ? settings->CharSelection() : 0, static_cast<int>(characters.size()));
  for (size_t i = 0; i < characters.size(); ++i) {
    rj::GameObject* character = characters[i].Get();
    if (character == nullptr) continue;
    if (static_cast<int>(i) == selected) {
      currentCharacter = character->handle();
      character->SetActive(true);
    } else {
      rj::Destroy(*character);
    }
  }
}
