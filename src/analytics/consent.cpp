/*
 * Drives a consent dialogue of four panels by showing and hiding them as buttons are clicked, and
 * passes the edited choices on to the settings store. The switches' positions are read from the
 * shared PersistentDataGDPR object, whose save operations each write all the stored flags, not
 * just the one they are named after. Play and confirm save first and then test the consent switch:
 * on, the acceptance is stored and the loading scene requested; off, the player ends up on the
 * first panel. Panels and data are reached through handles that are checked before use.
 */
#include "analytics/consent.h"

#include <string>

#include "persistence/settings_save.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/store/preference_store.h"

void Consent::Awake() {
  Show(firstWindow, true);
  Show(secondWindow, false);
  Show(thirdWindow, false);
  Show(fourthWindow, false);
}

void Consent::Show(const rj::Handle<rj::GameObject>& panel, bool shown) {
  if (rj::GameObject* go = panel.Get()) go->SetActive(shown);
}

// Missing data counts as no consent, so the screen can't be left without the edited choices.
bool Consent::ConsentOn() const {
  const PersistentDataGDPR* choices = data.Get();
  return choices != nullptr && choices->consentOn;
}

// Picks the operation matching the switch's current value, so the field keeps its value and the
// effect lies in the write that follows. With analyticsOn false, SaveAnalyticsOff() sets false
// again and stores it.
void Consent::SaveAnalyticsChoice() {
  PersistentDataGDPR* choices = data.Get();
  if (choices == nullptr) return;
  if (choices->analyticsOn) {
    choices->SaveAnalyticsOn();
  } else {
    choices->SaveAnalyticsOff();
  }
}

void Consent::SavePersonalisedAdsChoice() {
  PersistentDataGDPR* choices = data.Get();
  if (choices == nullptr) return;
  if (choices->personalisedAds) {
    choices->SavePersonal();
  } else {
    choices->SaveNonPersonal();
  }
}

void Consent::SaveChoices() {
  // Each of the two calls below writes all three flags; the batch gathers both rounds of writes.
  rj::PreferenceBatch batch(rj::Prefs());
  SaveAnalyticsChoice();
  SavePersonalisedAdsChoice();
}

void Consent::SetLogGDPR() {
  if (SettingsSave* settings = SettingsSave::GetInstance()) settings->SetLogGDPR(true);
}

void Consent::AcceptAndLeave() {
  {
    // The acceptance and its log flag reach the store together.
    rj::PreferenceBatch batch(rj::Prefs());
    if (PersistentDataGDPR* choices = data.Get()) choices->SaveHasAccepted();
    SetLogGDPR();
  }
  rj::SceneManager::LoadScene(kLoadingScene);
}

void Consent::ClickedPlayFirstWindow() {
  SaveChoices();
  if (ConsentOn()) AcceptAndLeave();
}

void Consent::ClickedPlayThirdWindow() {
  PersistentDataGDPR* choices = data.Get();
  if (choices == nullptr) return;
  // Returns before any save: the switched-off analytics choice exists only in the edited data
  // until the warning is confirmed.
  if (!choices->analyticsOn) {
    Show(thirdWindow, false);
    Show(fourthWindow, true);
    return;
  }
  choices->SaveAnalyticsOn();
  SavePersonalisedAdsChoice();
  if (ConsentOn()) {
    AcceptAndLeave();
    // The scene is still alive here, since a requested load completes only at the next frame
    // start.
    Show(firstWindow, false);
    Show(thirdWindow, false);
    Show(fourthWindow, false);
  } else {
    Show(thirdWindow, false);
    Show(firstWindow, true);
  }
}

void Consent::ClickIUnderstand() {
  SaveChoices();
  Show(fourthWindow, false);
  if (ConsentOn()) {
    SetLogGDPR();
    rj::SceneManager::LoadScene(kLoadingScene);
    // The load completes at the next frame start, so the acceptance is stored before it.
    if (PersistentDataGDPR* choices = data.Get()) choices->SaveHasAccepted();
  } else {
    Show(firstWindow, true);
  }
}

void Consent::FixSettings() {
  Show(fourthWindow, false);
  Show(thirdWindow, true);
}

void Consent::ClickedMoreInfoFirstWindow() {
  Show(firstWindow, false);
  Show(secondWindow, true);
}

void Consent::ClickedMoreInfoSecondWindow() {
  Show(secondWindow, false);
  Show(thirdWindow, true);
}

void Consent::ClickedBackSecondWindow() {
  Show(secondWindow, false);
  Show(firstWindow, true);
}

void Consent::ClickOnSettings() {
  Show(thirdWindow, true);
  if (ToggleControllerPersonalisedAds* ads = toggleControllerPersonalisedAds.Get()) ads->CheckPersonalisedAds();
  if (ToggleControllerAnalytics* analytics = toggleControllerAnalytics.Get()) analytics->CheckAnalyticsChoice();
}

void Consent::ClickOnSave() {
  Show(thirdWindow, false);
  // This first save already writes the edited analytics value too, because every save operation
  // stores the whole set.
  SavePersonalisedAdsChoice();
  SaveAnalyticsChoice();
}

void Consent::ClickedPrivacyPolicy() {
  const std::string url = rj::Resources::LoadSettings(kPrivacySettings).GetString(kPrivacyPolicyUrlKey);
  if (url.empty()) {
    rj::Log::Warning("Privacy policy address is not set");
    return;
  }
  rj::Application::OpenURL(url);
}
