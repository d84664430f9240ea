#pragma once
// SettingsSave: the one live keeper of the player's preferences, counters,
// selections and per-item unlock state. Every value lives in a field (what the
// game reads) and under a fixed preference-store key (what survives a restart).
// Reading a property never touches the store; writing one sets the field and
// then the key at once. Booleans are stored as 1 and 0 and read true only for 1.
//
// The component is created in the first scene and kept across every later load;
// a second copy removes itself when it is created. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

class SettingsSave : public rj::Component {
 public:
  /// Event with no argument (raised after the field and the store were updated).
  using OnValueChanged = rj::Event<>;
  /// Event with one float argument.
  using OnFloatValueChanged = rj::Event<float>;
  /// Event with one bool argument.
  using OnBoolValueChanged = rj::Event<bool>;

  // Preference-store keys.
  static constexpr std::string_view GDPR_AGREED = "GDPR_AGREED";
  static constexpr std::string_view PERSONALIZED_ADS = "GDPR_PERSONALIZED_ADS";
  static constexpr std::string_view ANALYTICS_ON = "GDPR_ANALYTICS_ON";
  static constexpr std::string_view ONBOARDING = "ON_BOARDING";
  static constexpr std::string_view VIBRATE = "VIBRATE";
  static constexpr std::string_view INFINITY_BOOST = "INFINITY_BOOST";
  static constexpr std::string_view UNLOCK_ALL_ITEMS = "UNLOCK_ALL_ITEMS";
  static constexpr std::string_view FIRST_RUN_LOGGED = "FIRST_RUN_LOGGED";
  static constexpr std::string_view RAGDOLL = "RAGDOLL";
  static constexpr std::string_view FIRST_BUTTON_CLICKED = "FIRST_BUTTON_CLICKED";
  static constexpr std::string_view CAR_GLIDER = "CAR_GLIDER";
  static constexpr std::string_view SHOW_FPS = "SHOW_FPS";
  static constexpr std::string_view UP_BOOST_FORCE = "UP_BOOST_FORCE";
  static constexpr std::string_view LOG_GDPR = "LOG_GDPR";
  static constexpr std::string_view CAMERA_SELECTED = "CAMERA_SELECTED";
  static constexpr std::string_view GRAVITY_VALUE = "GRAVITY_VALUE";
  static constexpr std::string_view DRAG_VALUE = "DRAG_VALUE";
  static constexpr std::string_view TOTAL_UPGRADE_COUNT = "TOTAL_UPGRADE_COUNT";
  static constexpr std::string_view ROUNDS_PLAYED = "ROUNDS_PLAYED";
  static constexpr std::string_view RATING_NEXT_ROUND = "RATING_NEXT_ROUND";
  static constexpr std::string_view RANDOM_CAR_UNLOCKED_COUNT = "RANDOM_CAR_UNLOCKED_COUNT";
  static constexpr std::string_view RANDOM_CHARACTER_UNLOCKED_COUNT = "RANDOM_CHARACTER_UNLOCKED_COUNT";
  static constexpr std::string_view RANDOM_PARTICLE_UNLOCKED_COUNT = "RANDOM_PARTICLE_UNLOCKED_COUNT";
  static constexpr std::string_view LOCALIZATION_SELECTED_LANGUAGE = "LOCALIZATION_SELECTED_LANGUAGE";
  static constexpr std::string_view LAST_SUBMITTED_DISTANCE = "LAST_SUBMITTED_DISTANCE";
  static constexpr std::string_view CHAR_SELECTION = "CHAR_SELECTION";
  static constexpr std::string_view CAR_SELECTION = "CAR_SELECTION";
  static constexpr std::string_view PARTICLE_EFFECT_SELECTION = "PARTICLE_EFFECT_SELECTION";
  // Per-item key prefixes; the item id follows in "D3" form (CAR_007, PARTICLE_1234).
  static constexpr std::string_view CAR_UNLOCKED_PREFIX = "CAR_";
  static constexpr std::string_view CHAR_UNLOCKED_PREFIX = "CHAR_";
  static constexpr std::string_view PARTICLE_UNLOCKED_PREFIX = "PARTICLE_";
  static constexpr std::string_view CAR_VIDEO_COUNT_PREFIX = "CAR_VIDEO_COUNT_";
  static constexpr std::string_view CHAR_VIDEO_COUNT_PREFIX = "CHAR_VIDEO_COUNT_";
  static constexpr std::string_view PARTICLE_VIDEO_COUNT_PREFIX = "PARTICLE_VIDEO_COUNT_";

  /// The live settings store, or null when none has been created (or it was destroyed).
  static SettingsSave* GetInstance() { return instance.Get(); }

  // Fields, in declaration order. They hold the values the game reads; the
  // properties below keep the store in step with them.
  bool gdprAgreed = false;
  bool personalizedAds = true;
  bool analyticsOn = true;
  bool shouldVibrate = false;
  bool unlockAllItems = false;
  bool infinityBoost = false;
  bool upBoostForce = false;
  bool carGlider = false;
  bool showFPS = false;
  bool ragdoll = false;
  bool firstRunLogged = false;
  bool firstButtonClicked = false;
  bool logGDPR = false;
  /// Onboarding variant (an OnboardingType value).
  std::int32_t onboarding = 0;
  std::int32_t charSelection = 0;
  std::int32_t carSelection = 0;
  std::int32_t particleEffect = 0;
  std::int32_t cameraSelection = 0;
  std::int32_t totalUpgradeCount = 0;
  std::int32_t roundsPlayed = 0;
  std::int32_t ratingNextRound = 0;
  std::int32_t lastSubmittedDistance = 0;
  /// Language index; -1 is stored while none was ever chosen.
  std::int32_t localizationSelectedLanguage = 0;
  /// Downward gravity of the physics world (positive, world units per s²).
  float gravityValue = 0.0f;
  /// Linear drag the vehicle applies.
  float dragValue = 0.0f;
  OnFloatValueChanged OnDragValueChanged;
  OnBoolValueChanged OnFPSValueChanged;
  OnValueChanged OnLanguageSelectionChanged;
  OnValueChanged OnPersonalizedAdsChanged;
  OnValueChanged OnAnalyticsOnChanged;
  /// Per-item unlock flags and rewarded-video counters, filled lazily from the store.
  std::unordered_map<std::int32_t, bool> unlockedCars, unlockedChars, unlockedParticles;
  std::unordered_map<std::int32_t, std::int32_t> videoCountCars, videoCountChars, videoCountParticles;
  std::int32_t randomCarsUnlockedCount = 0;
  std::int32_t randomCharactersUnlockedCount = 0;
  std::int32_t randomParticlesUnlockedCount = 0;

  // Properties. Each setter writes the field, then its key, then raises its event.
  bool GDPRAgreed() const { return gdprAgreed; }
  void SetGDPRAgreed(bool value);
  bool PersonalizedAds() const { return personalizedAds; }
  /// Only a different value is written; then OnPersonalizedAdsChanged is raised.
  void SetPersonalizedAds(bool value);
  bool AnalyticsOn() const { return analyticsOn; }
  /// Only a different value is written; then OnAnalyticsOnChanged is raised.
  void SetAnalyticsOn(bool value);
  std::int32_t Onboarding() const { return onboarding; }
  void SetOnboarding(std::int32_t value);
  bool ShouldVibrate() const { return shouldVibrate; }
  /// Sets the flag and saves it (SaveData).
  void SetVibrate(bool vibrate);
  bool InfinityBoost() const { return infinityBoost; }
  void SetInfinityBoost(bool value);
  bool UnlockAllItems() const { return unlockAllItems; }
  void SetUnlockAllItems(bool value);
  bool FirstRun() const { return firstRunLogged; }
  void SetFirstRun(bool value);
  bool Ragdoll() const { return ragdoll; }
  void SetRagdoll(bool value);
  bool FirstButtonClicked() const { return firstButtonClicked; }
  void SetFirstButtonClicked(bool value);
  bool CarGlider() const { return carGlider; }
  void SetCarGlider(bool value);
  bool ShowFPS() const { return showFPS; }
  /// Always writes, then raises OnFPSValueChanged(value).
  void SetShowFPS(bool value);
  bool UpBoostForce() const { return upBoostForce; }
  void SetUpBoostForce(bool value);
  bool LogGDPR() const { return logGDPR; }
  void SetLogGDPR(bool value);
  std::int32_t CameraSelection() const { return cameraSelection; }
  void SetCameraSelection(std::int32_t value);
  float GravityValue() const { return gravityValue; }
  /// Sets the field, the physics world's gravity to (x, -value, z), then the key.
  void SetGravityValue(float value);
  float DragValue() const { return dragValue; }
  /// Always writes, then raises OnDragValueChanged with the field's value.
  void SetDragValue(float value);
  std::int32_t TotalUpgradeCount() const { return totalUpgradeCount; }
  void SetTotalUpgradeCount(std::int32_t value);
  std::int32_t RoundsPlayed() const { return roundsPlayed; }
  void SetRoundsPlayed(std::int32_t value);
  /// Round at which the rating prompt is shown next.
  std::int32_t NextRating() const { return ratingNextRound; }
  void SetNextRating(std::int32_t value);
  std::int32_t RandomCarsUnlockedCount() const { return randomCarsUnlockedCount; }
  void SetRandomCarsUnlockedCount(std::int32_t value);
  std::int32_t RandomCharactersUnlockedCount() const { return randomCharactersUnlockedCount; }
  void SetRandomCharactersUnlockedCount(std::int32_t value);
  std::int32_t RandomParticlesUnlockedCount() const { return randomParticlesUnlockedCount; }
  void SetRandomParticlesUnlockedCount(std::int32_t value);
  std::int32_t LocalizationSelectedLanguage() const { return localizationSelectedLanguage; }
  /// Only a different value is written; then OnLanguageSelectionChanged is raised.
  void SetLocalizationSelectedLanguage(std::int32_t value);
  std::int32_t LastSubmittedDistance() const { return lastSubmittedDistance; }
  void SetLastSubmittedDistance(std::int32_t value);
  std::int32_t CharSelection() const { return charSelection; }
  void SetCharSelection(std::int32_t value);
  std::int32_t CarSelection() const { return carSelection; }
  void SetCarSelection(std::int32_t value);
  std::int32_t ParticleEffect() const { return particleEffect; }
  void SetParticleEffect(std::int32_t value);

  /// Writes the "VIBRATE" key from shouldVibrate (every other value is written by its property).
  void SaveData();
  /// Reads every key in the fixed order, applying defaults (and writing some of
  /// them) where the store has none. Runs once, when this becomes the live instance.
  void LoadData();

  // Per-item unlock state and rewarded-video counters. The first query of an
  // item reads the store; later ones are answered from the maps.
  bool IsCarAvailable(std::int32_t id);
  bool IsCharAvailable(std::int32_t id);
  bool IsParticleAvailable(std::int32_t id);
  void UnblockCar(std::int32_t id);
  void UnblockChar(std::int32_t id);
  void UnblockParticle(std::int32_t id);
  /// Counts one more video watched towards the item; returns the new count.
  std::int32_t CarVideoWatched(std::int32_t id);
  std::int32_t CharVideoWatched(std::int32_t id);
  std::int32_t ParticleVideoWatched(std::int32_t id);
  /// Videos watched so far towards the item.
  std::int32_t GetCarVideoCount(std::int32_t id);
  std::int32_t GetCharVideoCount(std::int32_t id);
  std::int32_t GetParticlesVideoCount(std::int32_t id);

  /// The key of item `id` under `prefix`: the id in "D3" form after the prefix.
  static std::string ItemKey(std::string_view prefix, std::int32_t id);

  /// Becomes the live instance, is kept across scene loads and loads; a later
  /// copy removes itself instead (without loading).
  void Awake() override;

 private:
  static inline rj::Handle<SettingsSave> instance;

  static bool IsAvailable(std::unordered_map<std::int32_t, bool>& map, std::string_view prefix, std::int32_t id);
  static void Unblock(std::unordered_map<std::int32_t, bool>& map, std::string_view prefix, std::int32_t id);
  static std::int32_t VideoWatched(std::unordered_map<std::int32_t, std::int32_t>& map, std::string_view prefix,
                                   std::int32_t id);
  static std::int32_t GetVideoCount(std::unordered_map<std::int32_t, std::int32_t>& map, std::string_view prefix,
                                    std::int32_t id);
};
