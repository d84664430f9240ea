/*
 * Keeps the player's settings, selections and counters as fields backed by the preference store.
 * Awake makes the first instance the shared one and runs LoadData, which fills the fields and
 * gives absent keys their defaults. After that a setter changes the field and its key together,
 * and some setters also notify listeners. Unlocks and video counts of single items are not loaded
 * up front: they are read on first use into maps keyed by item id, which then answer later
 * queries. Code that writes a key directly would leave the field or map out of step.
 */
#include "persistence/settings_save.h"

#include "core/game_settings_manager.h"
#include "platform/engine/object_functions.h"
#include "platform/physics/physics.h"
#include "platform/sdk/haptics.h"
#include "platform/store/preference_store.h"
#include "platform/text/number_format.h"
#include "tuning/dvr.h"

namespace {

// The store is given booleans as integers, 1 or 0, which is the form ReadBool expects.
void WriteBool(std::string_view key, bool value) { rj::Prefs().SetInt(key, value ? 1 : 0); }

// A stored boolean is true only when it is exactly 1.
bool ReadBool(std::string_view key) { return rj::Prefs().GetInt(key, 0) == 1; }

// Tells an absent key from a stored 0 or false, which a read with a default of 0 cannot do.
// LoadData relies on it to decide whether a default is due.
bool Has(std::string_view key) { return rj::Prefs().HasKey(key); }

// The onboarding variant of a fresh install, from the game settings record.
OnboardingType StartOnBoarding() {
  // Without a settings record the variant comes from a default-constructed GameSettings, so the
  // fallback stays in step with that type's own default.
  const GameSettings* settings = GameSettingsManager::Instance();
  return settings ? settings->startOnBoarding : GameSettings{}.startOnBoarding;
}

}  // namespace

void SettingsSave::Awake() {
  // A second copy, for example from loading its scene again, destroys itself before it reads or
  // writes any setting. The return is needed because the rest of Awake would otherwise still run
  // and replace the shared instance.
  if (instance) {
    rj::Destroy(*this);
    return;
  }
  // Set before LoadData, because loading can already raise events, and a listener that goes
  // through instance must find this object.
  instance = rj::MakeHandle(this);
  rj::DontDestroyOnLoad(gameObject());
  LoadData();
}

// --- properties ------------------------------------------------------------

void SettingsSave::SetGDPRAgreed(bool value) {
  // Stores the value even when it equals the field. LoadData depends on that to record the
  // default: with a change check, a field already false would leave the key absent.
  gdprAgreed = value;
  WriteBool(GDPR_AGREED, value);
}

void SettingsSave::SetPersonalizedAds(bool value) {
  // Setting the same value again neither writes nor notifies. On a change, the field and the store
  // are updated before the event, so a listener that reads either one gets the new value.
  if (personalizedAds == value) return;
  personalizedAds = value;
  WriteBool(PERSONALIZED_ADS, value);
  OnPersonalizedAdsChanged.Invoke();
}

void SettingsSave::SetAnalyticsOn(bool value) {
  if (analyticsOn == value) return;
  analyticsOn = value;
  WriteBool(ANALYTICS_ON, value);
  OnAnalyticsOnChanged.Invoke();
}

void SettingsSave::SetOnboarding(std::int32_t value) {
  onboarding = value;
  // The number is stored as given, with no range check against OnboardingType.
  rj::Prefs().SetInt(ONBOARDING, value);
}

void SettingsSave::SetVibrate(bool vibrate) {
  shouldVibrate = vibrate;
  SaveData();
}

// Writes the vibration flag and nothing else; the other settings are stored by their own setters.
void SettingsSave::SaveData() { WriteBool(VIBRATE, shouldVibrate); }

void SettingsSave::SetInfinityBoost(bool value) {
  infinityBoost = value;
  WriteBool(INFINITY_BOOST, value);
}

void SettingsSave::SetUnlockAllItems(bool value) {
  unlockAllItems = value;
  WriteBool(UNLOCK_ALL_ITEMS, value);
}

void SettingsSave::SetFirstRun(bool value) {
  firstRunLogged = value;
  WriteBool(FIRST_RUN_LOGGED, value);
}

void SettingsSave::SetRagdoll(bool value) {
  ragdoll = value;
  WriteBool(RAGDOLL, value);
}

void SettingsSave::SetFirstButtonClicked(bool value) {
  firstButtonClicked = value;
  WriteBool(FIRST_BUTTON_CLICKED, value);
}

void SettingsSave::SetCarGlider(bool value) {
  carGlider = value;
  WriteBool(CAR_GLIDER, value);
}

// Notifies even when the value is unchanged. LoadData calls this on each load, so the display's
// listeners learn the starting state, and outside debug builds the false passed there replaces a
// stored 1.
void SettingsSave::SetShowFPS(bool value) {
  showFPS = value;
  WriteBool(SHOW_FPS, value);
  OnFPSValueChanged.Invoke(value);
}

void SettingsSave::SetUpBoostForce(bool value) {
  upBoostForce = value;
  WriteBool(UP_BOOST_FORCE, value);
}

void SettingsSave::SetLogGDPR(bool value) {
  logGDPR = value;
  WriteBool(LOG_GDPR, value);
}

void SettingsSave::SetCameraSelection(std::int32_t value) {
  cameraSelection = value;
  rj::Prefs().SetInt(CAMERA_SELECTED, value);
}

void SettingsSave::SetGravityValue(float value) {
  // The value is the downward strength, so a positive number becomes a negative y: 10 gives
  // gravity.y = -10. The vector is read first so that x and z keep what the physics world has.
  gravityValue = value;
  rj::Vector3 gravity = rj::Physics::gravity();
  gravity.y = -value;
  rj::Physics::SetGravity(gravity);
  rj::Prefs().SetFloat(GRAVITY_VALUE, value);
}

void SettingsSave::SetDragValue(float value) {
  dragValue = value;
  rj::Prefs().SetFloat(DRAG_VALUE, value);
  // Raised without a change check, so loading hands the starting drag to listeners that are
  // already registered.
  OnDragValueChanged.Invoke(dragValue);
}

// Takes the new total, not an increment; the caller does the adding. The other counter setters
// below work the same way.
void SettingsSave::SetTotalUpgradeCount(std::int32_t value) {
  totalUpgradeCount = value;
  rj::Prefs().SetInt(TOTAL_UPGRADE_COUNT, value);
}

void SettingsSave::SetRoundsPlayed(std::int32_t value) {
  roundsPlayed = value;
  rj::Prefs().SetInt(ROUNDS_PLAYED, value);
}

// Once this has written the key, LoadData uses the stored round instead of the tuning default.
void SettingsSave::SetNextRating(std::int32_t value) {
  ratingNextRound = value;
  rj::Prefs().SetInt(RATING_NEXT_ROUND, value);
}

void SettingsSave::SetRandomCarsUnlockedCount(std::int32_t value) {
  randomCarsUnlockedCount = value;
  rj::Prefs().SetInt(RANDOM_CAR_UNLOCKED_COUNT, value);
}

void SettingsSave::SetRandomCharactersUnlockedCount(std::int32_t value) {
  randomCharactersUnlockedCount = value;
  rj::Prefs().SetInt(RANDOM_CHARACTER_UNLOCKED_COUNT, value);
}

void SettingsSave::SetRandomParticlesUnlockedCount(std::int32_t value) {
  randomParticlesUnlockedCount = value;
  rj::Prefs().SetInt(RANDOM_PARTICLE_UNLOCKED_COUNT, value);
}

void SettingsSave::SetLocalizationSelectedLanguage(std::int32_t value) {
  // Choosing the current language again is neither stored nor announced, which spares the
  // listeners a needless refresh.
  if (localizationSelectedLanguage == value) return;
  localizationSelectedLanguage = value;
  rj::Prefs().SetInt(LOCALIZATION_SELECTED_LANGUAGE, value);
  OnLanguageSelectionChanged.Invoke();
}

void SettingsSave::SetLastSubmittedDistance(std::int32_t value) {
  lastSubmittedDistance = value;
  rj::Prefs().SetInt(LAST_SUBMITTED_DISTANCE, value);
}

// Selecting does not unlock the item or check that it is available. The same holds for cars and
// particle effects.
void SettingsSave::SetCharSelection(std::int32_t value) {
  charSelection = value;
  rj::Prefs().SetInt(CHAR_SELECTION, value);
}

void SettingsSave::SetCarSelection(std::int32_t value) {
  carSelection = value;
  rj::Prefs().SetInt(CAR_SELECTION, value);
}

void SettingsSave::SetParticleEffect(std::int32_t value) {
  particleEffect = value;
  rj::Prefs().SetInt(PARTICLE_EFFECT_SELECTION, value);
}

// --- load ------------------------------------------------------------------

void SettingsSave::LoadData() {
  // Setters called below may notify listeners while loading is still under way. A drag listener,
  // for instance, runs before the selected language and items are read, so it must not rely on
  // those fields yet.
  rj::PreferenceStore& prefs = rj::Prefs();
  // Every default a fresh install writes goes to the file in one commit; on a
  // later launch the store skips the values it already holds.
  rj::PreferenceBatch batch(prefs);

  // The usual pattern here: a present key only fills the field, an absent one goes through the
  // setter, which also stores the default. A default stored once stays with that install, even if
  // the default is changed later.
  if (Has(GDPR_AGREED)) gdprAgreed = ReadBool(GDPR_AGREED);
  else SetGDPRAgreed(false);

  // The field starts true and the setter only acts on a change, so an absent
  // key stays absent (and reads true) until the player first changes it.
  if (Has(PERSONALIZED_ADS)) personalizedAds = ReadBool(PERSONALIZED_ADS);
  else SetPersonalizedAds(true);

  // The setter acts only on a change, so if the field is already true the key stays absent and
  // this default applies again at the next load.
  if (Has(ANALYTICS_ON)) analyticsOn = ReadBool(ANALYTICS_ON);
  else SetAnalyticsOn(true);

  // The variant is fixed at the first load: a later change to the settings record does not move a
  // player whose key exists.
  if (Has(ONBOARDING)) onboarding = prefs.GetInt(ONBOARDING, 0);
  else SetOnboarding(static_cast<std::int32_t>(StartOnBoarding()));

  // The first default follows what the device supports. Afterwards the stored choice counts and
  // support is not asked again.
  if (Has(VIBRATE)) {
    shouldVibrate = ReadBool(VIBRATE);
  } else {
    shouldVibrate = rj::Haptics::IsSupported();
    WriteBool(VIBRATE, shouldVibrate);
  }

  // A present value also passes through the setter, which brings it to 0 or 1: a stored 2 reads as
  // false and is written back as 0.
  if (Has(INFINITY_BOOST)) SetInfinityBoost(ReadBool(INFINITY_BOOST));
  else SetInfinityBoost(false);

  if (Has(UNLOCK_ALL_ITEMS)) unlockAllItems = ReadBool(UNLOCK_ALL_ITEMS);
  else SetUnlockAllItems(false);

  if (Has(FIRST_RUN_LOGGED)) firstRunLogged = ReadBool(FIRST_RUN_LOGGED);
  else SetFirstRun(false);

  if (Has(RAGDOLL)) ragdoll = ReadBool(RAGDOLL);
  else SetRagdoll(false);

  if (Has(FIRST_BUTTON_CLICKED)) firstButtonClicked = ReadBool(FIRST_BUTTON_CLICKED);
  else SetFirstButtonClicked(false);

  if (Has(CAR_GLIDER)) SetCarGlider(ReadBool(CAR_GLIDER));
  else SetCarGlider(false);

  // The frame-rate display exists only in debug builds.
  if (!GameSettingsManager::IsDebug()) SetShowFPS(false);
  else if (Has(SHOW_FPS)) SetShowFPS(ReadBool(SHOW_FPS));
  else SetShowFPS(false);

  // Unlike the other boost flag, this one starts switched on.
  if (Has(UP_BOOST_FORCE)) {
    upBoostForce = ReadBool(UP_BOOST_FORCE);
  } else {
    upBoostForce = true;
    WriteBool(UP_BOOST_FORCE, true);
  }

  if (Has(LOG_GDPR)) logGDPR = ReadBool(LOG_GDPR);
  else SetLogGDPR(false);

  if (Has(CAMERA_SELECTED)) SetCameraSelection(prefs.GetInt(CAMERA_SELECTED, 0));
  else SetCameraSelection(0);

  // The setters apply the values: gravity to the physics world, drag to its listeners.
  SetGravityValue(Has(GRAVITY_VALUE) ? prefs.GetFloat(GRAVITY_VALUE, 0.0f)
                                     : static_cast<float>(static_cast<std::int64_t>(DVR::GRAVITY)));
  // The default is converted by way of double, which keeps a fraction; the gravity default above
  // goes through a whole number and would lose it.
  SetDragValue(Has(DRAG_VALUE) ? prefs.GetFloat(DRAG_VALUE, 0.0f)
                               : static_cast<float>(static_cast<double>(DVR::DRAG)));

  if (Has(TOTAL_UPGRADE_COUNT)) totalUpgradeCount = prefs.GetInt(TOTAL_UPGRADE_COUNT, 0);
  else SetTotalUpgradeCount(0);

  if (Has(ROUNDS_PLAYED)) roundsPlayed = prefs.GetInt(ROUNDS_PLAYED, 0);
  else SetRoundsPlayed(0);

  // Never written here: the rating prompt writes it once it has been shown.
  ratingNextRound = Has(RATING_NEXT_ROUND)
                        ? prefs.GetInt(RATING_NEXT_ROUND, 0)
                        : static_cast<std::int32_t>(static_cast<std::int64_t>(DVR::RATING_POPUP_FIRST_TIME));

  if (Has(RANDOM_CAR_UNLOCKED_COUNT)) randomCarsUnlockedCount = prefs.GetInt(RANDOM_CAR_UNLOCKED_COUNT, 0);
  else SetRandomCarsUnlockedCount(0);
  if (Has(RANDOM_CHARACTER_UNLOCKED_COUNT))
    randomCharactersUnlockedCount = prefs.GetInt(RANDOM_CHARACTER_UNLOCKED_COUNT, 0);
  else SetRandomCharactersUnlockedCount(0);
  if (Has(RANDOM_PARTICLE_UNLOCKED_COUNT))
    randomParticlesUnlockedCount = prefs.GetInt(RANDOM_PARTICLE_UNLOCKED_COUNT, 0);
  else SetRandomParticlesUnlockedCount(0);

  // The field starts at 0, so writing -1 is a change: it is stored and the
  // language listeners hear about it once.
  if (Has(LOCALIZATION_SELECTED_LANGUAGE))
    localizationSelectedLanguage = prefs.GetInt(LOCALIZATION_SELECTED_LANGUAGE, 0);
  else SetLocalizationSelectedLanguage(-1);

  if (Has(LAST_SUBMITTED_DISTANCE)) lastSubmittedDistance = prefs.GetInt(LAST_SUBMITTED_DISTANCE, 0);
  else SetLastSubmittedDistance(0);

  // A new player starts with the base items selected and unlocked.
  if (Has(CHAR_SELECTION)) {
    // An existing selection is restored without unlocking anything; its unlock has a key of its
    // own.
    SetCharSelection(prefs.GetInt(CHAR_SELECTION, 0));
  } else {
    const auto id = static_cast<std::int32_t>(static_cast<std::int64_t>(DVR::BASE_CHARACTER_SKIN));
    // Both calls are needed. With the selection alone, IsCharAvailable would find no unlock key,
    // answer false and store 0 for the very item in use.
    SetCharSelection(id);
    UnblockChar(id);
  }
  if (Has(CAR_SELECTION)) {
    SetCarSelection(prefs.GetInt(CAR_SELECTION, 0));
  } else {
    const auto id = static_cast<std::int32_t>(static_cast<std::int64_t>(DVR::BASE_CAR_SKIN));
    SetCarSelection(id);
    UnblockCar(id);
  }
  if (!Has(PARTICLE_EFFECT_SELECTION)) {
    const auto id = static_cast<std::int32_t>(static_cast<std::int64_t>(DVR::BASE_TRAIL_SKIN));
    SetParticleEffect(id);
    UnblockParticle(id);
  } else {
    // Fills the field only, whereas the character and car branches pass the stored value through
    // their setters.
    particleEffect = prefs.GetInt(PARTICLE_EFFECT_SELECTION, 0);
  }
}

// --- per-item state ----------------------------------------------------------

std::string SettingsSave::ItemKey(std::string_view prefix, std::int32_t id) {
  // Prefix and formatted id together form the key for reading and writing an item's state.
  // Changing either would cut players off from the unlocks and counts they have stored.
  std::string key(prefix);
  key += rj::FormatD(id, 3);
  return key;
}

bool SettingsSave::IsAvailable(std::unordered_map<std::int32_t, bool>& map, std::string_view prefix,
                               std::int32_t id) {
  // The map answers first, so the store is read at most once per item while this object lives. A
  // cached false stays until Unblock replaces it. The unlockAllItems flag plays no part in the
  // answer.
  if (auto it = map.find(id); it != map.end()) return it->second;
  const std::string key = ItemKey(prefix, id);
  if (Has(key)) {
    map[id] = ReadBool(key);
  } else {
    // Written on the first query, so the store lists every item ever asked about.
    map[id] = false;
    rj::Prefs().SetInt(key, 0);
  }
  return map[id];
}

void SettingsSave::Unblock(std::unordered_map<std::int32_t, bool>& map, std::string_view prefix, std::int32_t id) {
  // Returns early only for a cached true. An item that is cached as false, or was not queried yet,
  // gets true in the map and 1 in the store, so a later IsAvailable agrees at once.
  if (auto it = map.find(id); it != map.end() && it->second) return;
  map[id] = true;
  rj::Prefs().SetInt(ItemKey(prefix, id), 1);
}

std::int32_t SettingsSave::VideoWatched(std::unordered_map<std::int32_t, std::int32_t>& map,
                                        std::string_view prefix, std::int32_t id) {
  const std::string key = ItemKey(prefix, id);
  // The stored count must be fetched before adding. With 2 stored and nothing cached, the map gets
  // 2 and the call stores and returns 3; without this step the count would restart at 1 after a
  // launch.
  if (map.find(id) == map.end()) map[id] = rj::Prefs().GetInt(key, 0);
  const std::int32_t count = map[id] + 1;
  map[id] = count;
  rj::Prefs().SetInt(key, count);
  return count;
}

std::int32_t SettingsSave::GetVideoCount(std::unordered_map<std::int32_t, std::int32_t>& map,
                                         std::string_view prefix, std::int32_t id) {
  // Shares its map with VideoWatched, so a video just counted shows up here without another read.
  // The first query of an unknown item stores a 0.
  if (map.find(id) == map.end()) {
    const std::string key = ItemKey(prefix, id);
    if (Has(key)) {
      map[id] = rj::Prefs().GetInt(key, 0);
    } else {
      map[id] = 0;
      rj::Prefs().SetInt(key, 0);
    }
  }
  return map[id];
}

// The pairing of map and prefix must match the one in UnblockCar. With a different prefix, an
// unlock would look right until the next launch and then be missing.
bool SettingsSave::IsCarAvailable(std::int32_t id) { return IsAvailable(unlockedCars, CAR_UNLOCKED_PREFIX, id); }
bool SettingsSave::IsCharAvailable(std::int32_t id) { return IsAvailable(unlockedChars, CHAR_UNLOCKED_PREFIX, id); }
bool SettingsSave::IsParticleAvailable(std::int32_t id) {
  return IsAvailable(unlockedParticles, PARTICLE_UNLOCKED_PREFIX, id);
}

void SettingsSave::UnblockCar(std::int32_t id) { Unblock(unlockedCars, CAR_UNLOCKED_PREFIX, id); }
void SettingsSave::UnblockChar(std::int32_t id) { Unblock(unlockedChars, CHAR_UNLOCKED_PREFIX, id); }
void SettingsSave::UnblockParticle(std::int32_t id) { Unblock(unlockedParticles, PARTICLE_UNLOCKED_PREFIX, id); }

// Counts one more video for the car and returns the new total. It does not unlock anything;
// comparing the total with a price is left to the caller.
std::int32_t SettingsSave::CarVideoWatched(std::int32_t id) {
  return VideoWatched(videoCountCars, CAR_VIDEO_COUNT_PREFIX, id);
}
std::int32_t SettingsSave::CharVideoWatched(std::int32_t id) {
  return VideoWatched(videoCountChars, CHAR_VIDEO_COUNT_PREFIX, id);
}
std::int32_t SettingsSave::ParticleVideoWatched(std::int32_t id) {
  return VideoWatched(videoCountParticles, PARTICLE_VIDEO_COUNT_PREFIX, id);
}

// Reads the count without raising it, so it can be called repeatedly, for example to refresh a
// display.
std::int32_t SettingsSave::GetCarVideoCount(std::int32_t id) {
  return GetVideoCount(videoCountCars, CAR_VIDEO_COUNT_PREFIX, id);
}
std::int32_t SettingsSave::GetCharVideoCount(std::int32_t id) {
  return GetVideoCount(videoCountChars, CHAR_VIDEO_COUNT_PREFIX, id);
}
std::int32_t SettingsSave::GetParticlesVideoCount(std::int32_t id) {
  return GetVideoCount(videoCountParticles, PARTICLE_VIDEO_COUNT_PREFIX, id);
}
