#pragma once
// Fixture of the consent tests: a clean runtime and tuning table, an in-memory
// preference store (optionally holding a later launch's stored choices), the
// settings store created as the loading scene would, and the real consent
// scene loaded in front of a stand-in loading scene that counts its loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/consent.h"
#include "analytics/gdpr_controller.h"
#include "analytics/persistent_data_gdpr.h"
#include "analytics/toggle_controller.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "rampjet_test.h"
#include "scenes/gdpr_step.h"
#include "tuning/dvr.h"

namespace consent_testing {

/// The stored consent choices, as the store holds them (1 and 0).
struct Stored {
  int agreed, analytics, ads, log;
  bool operator==(const Stored&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Stored& s) {
  return os << "{agreed " << s.agreed << ", analytics " << s.analytics << ", ads " << s.ads << ", log " << s.log
            << "}";
}

class ConsentTest : public RampjetTest {
 public:
  /// Frame length of the runs (the game's 30 frames per second).
  static constexpr double kFrame = 1.0 / 30.0;

  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
  }


  /// Stores choices as an earlier launch would have left them.
  static void StoreChoices(bool agreed, bool analytics, bool ads) {
    rj::Prefs().SetInt(SettingsSave::GDPR_AGREED, agreed ? 1 : 0);
    rj::Prefs().SetInt(SettingsSave::ANALYTICS_ON, analytics ? 1 : 0);
    rj::Prefs().SetInt(SettingsSave::PERSONALIZED_ADS, ads ? 1 : 0);
  }

  /// What the store holds. The analytics and personalised-ads keys stay absent
  /// until first changed, and an absent one reads as on at the next launch.
  static Stored ReadStored() {
    auto& p = rj::Prefs();
    return {p.GetInt(SettingsSave::GDPR_AGREED, -1), p.GetInt(SettingsSave::ANALYTICS_ON, 1),
            p.GetInt(SettingsSave::PERSONALIZED_ADS, 1), p.GetInt(SettingsSave::LOG_GDPR, -1)};
  }

  /// The settings store (kept across loads), then the consent scene after its first frame.
  void OpenConsentScreen() {
    rj::SceneManager::RegisterScene("LoadingScreen", [this](rj::Scene&) { ++loadingScreenLoads; });
    rj::SceneManager::RegisterScene("GDPRStep", BuildGDPRStep);
    settings = &rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>();
    rj::SceneManager::LoadScene("GDPRStep");
    Frames(1);
    consent = rj::FindObjectOfType<Consent>();
    ASSERT_NE(consent, nullptr);
    data = consent->data.Get();
    consentSwitch = consent->toggleControllerAge.Get();
    analyticsSwitch = consent->toggleControllerAnalytics.Get();
    adsSwitch = consent->toggleControllerPersonalisedAds.Get();
    ASSERT_TRUE(data && consentSwitch && analyticsSwitch && adsSwitch);
  }

  static void Frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) rj::Engine::Instance().Step(seconds);
  }

  /// The object at `path` ("Canvas/SafeArea/FirstWindow/Play") in the active scene, active or not.
  static rj::GameObject* Find(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
      const std::size_t slash = path.find('/', start);
      parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    rj::GameObject* current = nullptr;
    for (rj::GameObject* root : rj::SceneManager::GetActiveScene().GetRootGameObjects()) {
      if (root->name() == parts[0]) current = root;
    }
    for (std::size_t i = 1; current != nullptr && i < parts.size(); ++i) {
      rj::GameObject* next = nullptr;
      for (rj::Transform* child : current->transform().children()) {
        if (child->gameObject().name() == parts[i]) next = &child->gameObject();
      }
      current = next;
    }
    return current;
  }

  static rj::Button& ButtonAt(std::string_view path) {
    rj::GameObject* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    rj::Button* button = go ? go->GetComponent<rj::Button>() : nullptr;
    EXPECT_NE(button, nullptr) << path;
    return *button;
  }

  /// Clicks the button at `path` (through its onClick, as the event system does).
  static void Click(std::string_view path) { ButtonAt(path).Press(); }

  /// Taps a switch and runs frames until its animation has ended.
  static void Flip(ConsentSwitch& s) {
    if (rj::Button* tap = s.GetComponent<rj::Button>()) tap->Press();
    for (int i = 0; i < 120 && s.switching; ++i) Frames(1);
    ASSERT_FALSE(s.switching);
  }

  /// Which of the four panels are active, as "1---" (first shown, the others hidden).
  std::string Panels() const {
    std::string out;
    for (const auto* panel : {&consent->firstWindow, &consent->secondWindow, &consent->thirdWindow,
                              &consent->fourthWindow}) {
      const rj::GameObject* go = panel->Get();
      out += go != nullptr && go->activeSelf() ? std::to_string(out.size() + 1) : "-";
    }
    return out;
  }

  int loadingScreenLoads = 0;
  SettingsSave* settings = nullptr;
  Consent* consent = nullptr;
  PersistentDataGDPR* data = nullptr;
  ToggleController* consentSwitch = nullptr;
  ToggleControllerAnalytics* analyticsSwitch = nullptr;
  ToggleControllerPersonalisedAds* adsSwitch = nullptr;
};

}  // namespace consent_testing
