/*
 * Holds a working copy of the consent choices: Load() fills it from the settings store, the fields
 * are then edited in place, and each save operation fixes one field before writing the whole copy
 * back through Save().
 */
#include "analytics/persistent_data_gdpr.h"

#include "persistence/settings_save.h"
#include "platform/store/preference_store.h"

void PersistentDataGDPR::Awake() { Load(); }

void PersistentDataGDPR::Load() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  if (settings == nullptr) return;
  hasAccepted = settings->GDPRAgreed();
  personalisedAds = settings->PersonalizedAds();
  analyticsOn = settings->AnalyticsOn();
  // Starts equal to hasAccepted, but Save() never writes it: moving the consent switch stores
  // nothing until SaveHasAccepted() is called.
  consentOn = settings->GDPRAgreed();
}

void PersistentDataGDPR::Save() {
  SettingsSave* settings = SettingsSave::GetInstance();
  if (settings == nullptr) return;
  // The three consent flags reach the store together.
  rj::PreferenceBatch batch(rj::Prefs());
  settings->SetGDPRAgreed(hasAccepted);
  // These two setters raise their change events only for a real change.
  settings->SetPersonalizedAds(personalisedAds);
  settings->SetAnalyticsOn(analyticsOn);
}

void PersistentDataGDPR::SaveHasAccepted() {
  hasAccepted = true;
  Save();
}

void PersistentDataGDPR::SavePersonal() {
  personalisedAds = true;
  Save();
}

void PersistentDataGDPR::SaveNonPersonal() {
  personalisedAds = false;
  Save();
}

void PersistentDataGDPR::SaveAnalyticsOn() {
  analyticsOn = true;
  Save();
}

void PersistentDataGDPR::SaveAnalyticsOff() {
  analyticsOn = false;
  Save();
}
