/*
 * Loads cash and level on Awake, then changes the fields in memory first and writes the new value
 * straight to the store.
 */
#include "lawn/lawn_progress.h"

#include "platform/store/preference_store.h"

void LawnProgress::Awake() {
  if (!instance) instance = rj::MakeHandle(this);
  cash = rj::Prefs().GetInt(CASH, 0);
  currentLevel = rj::Prefs().GetInt(CURRENT_LEVEL, 0);
}

void LawnProgress::AddCash(std::int32_t amount) {
  cash += amount;
  rj::Prefs().SetInt(CASH, cash);
}

void LawnProgress::LevelSucceeded() {
  currentLevel += 1;
  rj::Prefs().SetInt(CURRENT_LEVEL, currentLevel);
}
