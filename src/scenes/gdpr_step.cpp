/*
 * Assembles the consent screens in an order where later steps lean on earlier ones. The data
 * holder comes first because the three switches and the Consent component point at it. Consent
 * follows, so that buttons can be bound to its methods, then the canvas with its four full-screen
 * panels, and last the references from Consent back to panels and switches. A tap on a switch runs
 * that switch's own Switching, while the other buttons call Consent. The builder deactivates none
 * of the panels, so which one shows is settled at run time.
 */
#include "scenes/gdpr_step.h"

#include <string>

#include "analytics/consent.h"
#include "analytics/gdpr_controller.h"
#include "analytics/persistent_data_gdpr.h"
#include "analytics/toggle_controller.h"
#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

using namespace ui_theme;

namespace {

// Switch animation: the progress moves twice per frame, so at 30 frames per
// second a switch takes about a sixth of a second.
constexpr float kSwitchSpeed = 3.0f;
// AddSwitch copies this and the speed into the control it makes, so a change here affects all
// three switches alike.
constexpr float kHandleOffset = 6.0f;

// Titles of the first three panels. The warning panel has no title and passes its own size, 52,
// for its single text.
constexpr int kTitleSize = 72;
// Longer texts and captions pass smaller sizes (40, 34) in place, so changing this constant does
// not scale them.
constexpr int kBodySize = 44;

// A panel covering the screen; its opaque background keeps clicks from
// reaching a panel underneath.
rj::GameObject& AddPanel(UiBuilder& ui, std::string name, rj::Color color) {
  // Anchors from (0, 0) to (1, 1) stretch the image over the whole root. The image's object is
  // returned because it also serves as the parent of the panel's content.
  return ui.AddImage(ui.root(), std::move(name), {0, 0}, {1, 1}, color).gameObject();
}

// A sliding switch: a tappable background with a handle child. Returns the
// switch component (of kind T) set up on the background's object.
template <class T>
T& AddSwitch(UiBuilder& ui, rj::GameObject& parent, std::string name, rj::Vector2 anchorMin, rj::Vector2 anchorMax,
             rj::GameObject& dataHolder) {
  // Starts in the off colour; the control receives both colours below and repaints this same image
  // through toggleBgImage.
  rj::Image& background = ui.AddImage(parent, std::move(name), anchorMin, anchorMax, kOff);
  // The handle takes 40% of the background's width, centred (0.3 to 0.7), with a tenth of the
  // height free above and below.
  rj::Image& handle = ui.AddImage(background.gameObject(), "Handle", {0.3f, 0.1f}, {0.7f, 0.9f}, kHandle);
  // Taps on the handle belong to the switch.
  handle.SetRaycastTarget(false);

  // T can be any component that has the fields set here and a Switching method; the template
  // spares the three switch types a common base for this wiring.
  T& control = background.gameObject().AddComponent<T>();
  control.onColorBg = kOn;
  control.offColorBg = kOff;
  control.toggleBgImage = rj::MakeHandle(background);
  control.toggle = rj::MakeHandle(background.gameObject().GetComponent<rj::RectTransform>());
  control.handle = handle.gameObject().handle();
  // The three switches receive the same holder object, so their choices meet in one
  // PersistentDataGDPR.
  control.data = dataHolder.handle();
  control.handleOffset = kHandleOffset;
  control.speed = kSwitchSpeed;

  // The button shares the background's object, so the whole switch area takes the tap.
  rj::Button& tap = background.gameObject().AddComponent<rj::Button>();
  // The switch paints its own background.
  tap.SetTransition(rj::Selectable::Transition::None);
  // Bound through T itself, so the tap runs the Switching of the concrete switch type.
  OnClick(tap, control, &T::Switching);
  return control;
}

}  // namespace

// Creates a fresh set of objects on each call without looking for existing ones, so call it once
// per scene.
void BuildGDPRStep(rj::Scene& scene) {
  // Both the object and its component are kept: the switches take the object's handle, Consent
  // takes the component's.
  rj::GameObject& dataHolder = scene.CreateObject("PersistentDataGDPR");
  auto& data = dataHolder.AddComponent<PersistentDataGDPR>();
  scene.CreateObject("GDPRController").AddComponent<GDPRController>();

  // Consent goes on its own object now so that the buttons can be wired to it;
  // its fields are filled in below, before anything wakes up.
  auto& consent = scene.CreateObject("Consent").AddComponent<Consent>();

  UiBuilder ui(scene, "Canvas");
  // Under the content, over the whole screen.
  ui.AddImage(ui.canvasObject(), "Backdrop", {0, 0}, {1, 1}, kConsentBackdrop).transform().SetAsFirstSibling();

  // First panel: the consent switch and Play.
  rj::GameObject& first = AddPanel(ui, "FirstWindow", kConsentPanel);
  ui.AddLocalizedText(first, "Title", "GDPR_TITLE", "Your privacy matters", {0.05f, 0.82f}, {0.95f, 0.92f}, kTitleSize);
  ui.AddLocalizedText(first, "Info", "GDPR_INFO",
                      "We and our partners use data about how you play to improve the game and to show you ads. "
                      "You can change your choices at any time in the settings.",
                      {0.08f, 0.58f}, {0.92f, 0.8f}, kBodySize);
  // Kept by reference because two later steps need it: it is given the Play button once that
  // exists, and Consent gets a handle to it at the end.
  auto& consentSwitch =
      AddSwitch<ToggleController>(ui, first, "ConsentSwitch", {0.08f, 0.45f}, {0.28f, 0.5f}, dataHolder);
  ui.AddLocalizedText(first, "ConsentLabel", "GDPR_AGE_CONSENT",
                      "I am 16 or older and I accept the Terms of Use and the Privacy Policy.", {0.32f, 0.4f},
                      {0.92f, 0.55f}, 40)
      .SetAlignment(rj::TextAnchor::MiddleLeft);
  OnClick(ui.AddLocalizedButton(first, "PrivacyPolicy", "GDPR_PRIVACY_POLICY", "PRIVACY POLICY", {0.25f, 0.32f},
                             {0.75f, 0.37f}, kConsentPanel, 36), consent,
       &Consent::ClickedPrivacyPolicy);
  OnClick(ui.AddLocalizedButton(first, "MoreInfo", "MORE_INFO", "MORE INFO", {0.08f, 0.2f}, {0.48f, 0.27f}, kBox),
       consent, &Consent::ClickedMoreInfoFirstWindow);
  OnClick(ui.AddLocalizedButton(first, "Settings", "SETTINGS", "SETTINGS", {0.52f, 0.2f}, {0.92f, 0.27f}, kBox),
       consent, &Consent::ClickOnSettings);
  // Begins in the same off colour as the consent switch beside it, which is handed this button
  // below.
  rj::Button& playFirst =
      ui.AddLocalizedButton(first, "Play", "PLAY", "PLAY", {0.2f, 0.07f}, {0.8f, 0.16f}, kOff);
  OnClick(playFirst, consent, &Consent::ClickedPlayFirstWindow);
  // Lets the age switch reach the Play button of this panel. The Play on the third panel is tied
  // to no switch.
  consentSwitch.playButton = rj::MakeHandle(playFirst);

  // Second panel: more information.
  rj::GameObject& second = AddPanel(ui, "SecondWindow", kConsentPanel);
  ui.AddLocalizedText(second, "Title", "GDPR_TITLE", "Your privacy matters", {0.05f, 0.82f}, {0.95f, 0.92f},
                      kTitleSize);
  ui.AddLocalizedText(second, "Details", "GDPR_DETAILS",
             "While you play, the game records how far you fly, what you buy and how long you play, so that we "
             "can see what to improve. Our advertising partners use your device's advertising identifier to "
             "choose the ads you see and to count how often they are shown.\n\n"
             "In the settings you can turn usage analytics and personalised ads off. The game stays free and "
             "playable either way, and you can come back here from the game's settings menu at any time.",
             {0.08f, 0.4f}, {0.92f, 0.8f}, 40);
  OnClick(ui.AddLocalizedButton(second, "PrivacyPolicy", "GDPR_PRIVACY_POLICY", "PRIVACY POLICY", {0.25f, 0.32f},
                             {0.75f, 0.37f}, kConsentPanel, 36),
       consent, &Consent::ClickedPrivacyPolicy);
  // Leads on through a different method than the Settings button of the first panel, since another
  // panel is being left; keep the two apart when rewiring.
  OnClick(ui.AddLocalizedButton(second, "Settings", "SETTINGS", "SETTINGS", {0.52f, 0.12f}, {0.92f, 0.2f}, kPrimary),
       consent, &Consent::ClickedMoreInfoSecondWindow);
  OnClick(ui.AddLocalizedButton(second, "Back", "BACK", "BACK", {0.08f, 0.12f}, {0.48f, 0.2f}, kBox), consent,
       &Consent::ClickedBackSecondWindow);

  // Third panel: the two choices, Save and a Play of its own.
  rj::GameObject& third = AddPanel(ui, "ThirdWindow", kConsentPanel);
  ui.AddLocalizedText(third, "Title", "PRIVACY_SETTINGS", "PRIVACY SETTINGS", {0.05f, 0.82f}, {0.95f, 0.92f},
                      kTitleSize);
  // Each choice: its name and switch, and a line under them saying what it is for.
  ui.AddLocalizedText(third, "AnalyticsLabel", "GDPR_ANALYTICS", "Usage analytics", {0.08f, 0.66f}, {0.68f, 0.74f},
                      kBodySize)
      .SetAlignment(rj::TextAnchor::MiddleLeft);
  auto& analyticsSwitch =
      AddSwitch<ToggleControllerAnalytics>(ui, third, "AnalyticsSwitch", {0.72f, 0.675f}, {0.92f, 0.725f}, dataHolder);
  ui.AddLocalizedText(third, "AnalyticsCaption", "GDPR_ANALYTICS_INFO", "Help us improve the game",
                      {0.08f, 0.595f}, {0.92f, 0.655f}, 34)
      .SetAlignment(rj::TextAnchor::MiddleLeft);
  ui.AddLocalizedText(third, "PersonalisedAdsLabel", "GDPR_PERSONALISED_ADS", "Personalised ads", {0.08f, 0.48f},
                      {0.68f, 0.56f}, kBodySize)
      .SetAlignment(rj::TextAnchor::MiddleLeft);
  auto& adsSwitch = AddSwitch<ToggleControllerPersonalisedAds>(ui, third, "PersonalisedAdsSwitch", {0.72f, 0.495f},
                                                               {0.92f, 0.545f}, dataHolder);
  // Plain text without a translation key, unlike its neighbours: its wording belongs to the
  // switch, which is given the caption below. It starts with the "on" wording.
  rj::Text& caption =
      ui.AddText(third, "PersonalisedAdsCaption", std::string(ToggleControllerPersonalisedAds::kCaptionOn),
                 {0.08f, 0.415f}, {0.92f, 0.475f}, 34);
  caption.SetAlignment(rj::TextAnchor::MiddleLeft);
  // Without this handle the switch would have no way to reach its caption.
  adsSwitch.seePersonalisedAds = caption.gameObject().handle();
  OnClick(ui.AddLocalizedButton(third, "Save", "SAVE", "SAVE", {0.08f, 0.12f}, {0.48f, 0.2f}, kBox), consent,
       &Consent::ClickOnSave);
  // Has its own Consent method, separate from the first panel's Play, because it is pressed from
  // the settings.
  OnClick(ui.AddLocalizedButton(third, "Play", "PLAY", "PLAY", {0.52f, 0.12f}, {0.92f, 0.2f}, kPrimary), consent,
       &Consent::ClickedPlayThirdWindow);

  // Fourth panel: the warning when analytics is off.
  rj::GameObject& fourth = AddPanel(ui, "FourthWindow", kWarningPanel);
  ui.AddLocalizedText(fourth, "Warning", "GDPR_ANALYTICS_WARNING",
                      "Without analytics we cannot see what to improve in the game. Are you sure?", {0.08f, 0.45f},
                      {0.92f, 0.7f}, 52);
  // The warning offers two ways out, accepting or returning to the choices, and each has its own
  // Consent method.
  OnClick(ui.AddLocalizedButton(fourth, "IUnderstand", "I_UNDERSTAND", "I UNDERSTAND", {0.52f, 0.2f}, {0.92f, 0.28f},
                             kPrimary),
       consent, &Consent::ClickIUnderstand);
  OnClick(ui.AddLocalizedButton(fourth, "FixSettings", "FIX_SETTINGS", "CHANGE SETTINGS", {0.08f, 0.2f}, {0.48f, 0.28f},
                             kBox),
       consent, &Consent::FixSettings);

  // These can be set only now that the panels exist. A panel added later needs its handle passed
  // on here as well, or Consent cannot reach it.
  consent.firstWindow = first.handle();
  consent.secondWindow = second.handle();
  consent.thirdWindow = third.handle();
  consent.fourthWindow = fourth.handle();
  // Consent gets the switches as typed components, not as objects, so it can read them directly.
  consent.toggleControllerAge = rj::MakeHandle(consentSwitch);
  consent.toggleControllerPersonalisedAds = rj::MakeHandle(adsSwitch);
  consent.toggleControllerAnalytics = rj::MakeHandle(analyticsSwitch);
  consent.data = rj::MakeHandle(data);
}
