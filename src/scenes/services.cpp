#include "scenes/services.h"

#include "ads/ad_manager.h"
#include "ads/ads_frequency_manager.h"
#include "ads/key_settings.h"
#include "ads/vantry_events.h"
#include "ads/vantry_store_rate.h"
#include "analytics/analytics_manager.h"
#include "analytics/gdpr_controller.h"
#include "analytics/rating_app_controller.h"
#include "analytics/session_recording_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"
#include "tuning/krsdk_manager.h"

using namespace ui_theme;

namespace {

/// One window: a shade that takes every touch, a box with the question and two answers.
struct Window {
  rj::GameObject* root;
  rj::Button* yes;
  rj::Button* no;
};

Window BuildWindow(UiBuilder& ui, const char* name, const char* questionKey, const char* questionEnglish,
                   const char* yesName, const char* yesKey, const char* yesEnglish, const char* noName,
                   const char* noKey, const char* noEnglish) {
  rj::GameObject& root = ui.AddImage(ui.root(), name, {0, 0}, {1, 1}, kShade).gameObject();
  rj::GameObject& box = ui.AddImage(root, "Box", {0.08f, 0.36f}, {0.92f, 0.64f}, kPanel).gameObject();
  ui.AddLocalizedText(box, "Question", questionKey, questionEnglish, {0.06f, 0.5f}, {0.94f, 0.92f}, 60, kGold);
  rj::Button& yes = ui.AddLocalizedButton(box, yesName, yesKey, yesEnglish, {0.06f, 0.1f}, {0.48f, 0.4f}, kGreen, 48);
  rj::Button& no = ui.AddLocalizedButton(box, noName, noKey, noEnglish, {0.52f, 0.1f}, {0.94f, 0.4f}, kGrey, 48);
  root.SetActive(false);
  return {&root, &yes, &no};
}

// The publisher SDK's store-rating component on its own canvas, with the like
// and rate windows. The canvas is the component's object, so the windows are
// kept across loads with it.
void BuildVantryStoreRate(rj::Scene& scene) {
  UiBuilder ui(scene, "VantryStoreRate", kStoreRateCanvas);
  auto& rating = ui.canvasObject().AddComponent<VantryStoreRate>();
  // A fresh install is in its first session until its state file says otherwise.
  rating.isFirstSession = true;

  const Window like = BuildWindow(ui, "LikeWindow", "STORE_RATE_LIKE_QUESTION", "Do you like this game?",
                                  "StoreRateLikeYesButton", "YES", "YES", "StoreRateLikeNoButton", "NO", "NO");
  const Window rate =
      BuildWindow(ui, "RateWindow", "STORE_RATE_RATE_QUESTION", "Would you rate us in the store?",
                  "StoreRateRateYesButton", "RATE_NOW", "RATE NOW", "StoreRateRateNoButton", "NOT_NOW", "NOT NOW");
  rating.likeWindow = like.root->handle();
  rating.rateWindow = rate.root->handle();

  // A player who likes the game is asked for a rating next; a yes there takes
  // them to the store page.
  OnClick(*like.yes, rating, [](VantryStoreRate& r) {
    r.YesLikeWindow();
    r.ShowRateWindow();
  });
  OnClick(*like.no, rating, [](VantryStoreRate& r) { r.NoLikeWindow(); });
  OnClick(*rate.yes, rating, [](VantryStoreRate& r) {
    r.YesRateWindow();
    rj::Application::OpenURL(RatingAppController::StorePageAddress());
  });
  OnClick(*rate.no, rating, [](VantryStoreRate& r) { r.NoRateWindow(); });
}

}  // namespace

void BuildRunWideServices(rj::Scene& scene) {
  // The pacing component does not remove its later copies, so a reload of the
  // loading scene adds none.
  if (AdsFrequencyManager::Instance() == nullptr) {
    rj::GameObject& pacing = scene.CreateObject("AdsFrequencyManager");
    pacing.AddComponent<KeySettings>();
    pacing.AddComponent<AdsFrequencyManager>();
    pacing.AddComponent<VantryEvents>();
  }
  // A later copy would stay alive beside the first, so a reload adds none.
  if (VantryStoreRate::Instance() == nullptr) BuildVantryStoreRate(scene);
  scene.CreateObject("AdManager").AddComponent<AdManager>();
  scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  // Not kept across loads: the consent screen's accept path reloads the
  // loading scene, whose new controller then connects the attribution SDK
  // with the acceptance. It wakes after the pacing component, which it needs.
  scene.CreateObject("GDPRController").AddComponent<GDPRController>();
  // Starts the attribution SDK with the testing id; kept across loads, a later
  // copy removes itself.
  scene.CreateObject("KRSDKManager").AddComponent<KRSDK::KRSDKManager>();
}

void BuildSessionRecording(rj::Scene& scene) {
  scene.CreateObject("SessionRecordingManager").AddComponent<SessionRecordingManager>().LoadFromAsset();
}
