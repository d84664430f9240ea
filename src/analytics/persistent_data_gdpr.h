#pragma once
// PersistentDataGDPR: the consent choices the consent screen is editing. They
// are copied from the settings store when the component is created and
// written back only by the save operations; the switches change them freely.

#include "platform/engine/component.h"

class PersistentDataGDPR : public rj::Component {
 public:
  /// Consent accepted, as stored (GDPRAgreed).
  bool hasAccepted = false;
  /// Personalised-ads switch (PersonalizedAds).
  bool personalisedAds = true;
  /// Analytics switch (AnalyticsOn).
  bool analyticsOn = true;
  /// The consent switch's current position (starts from GDPRAgreed).
  bool consentOn = false;

  /// Copies the stored choices from the settings store; keeps the current
  /// values when there is no settings store.
  void Load();
  /// Writes GDPRAgreed, PersonalizedAds and AnalyticsOn, in that order, from
  /// the edited choices. Does nothing without a settings store.
  void Save();
  /// Sets hasAccepted, then Save().
  void SaveHasAccepted();
  /// Sets personalisedAds to true, then Save().
  void SavePersonal();
  /// Sets personalisedAds to false, then Save().
  void SaveNonPersonal();
  /// Sets analyticsOn to true, then Save().
  void SaveAnalyticsOn();
  /// Sets analyticsOn to false, then Save().
  void SaveAnalyticsOff();

  /// Loads the stored choices.
  void Awake() override;
};
