/*
 * Builds what the round draws over and beside the vehicle, and connects it to the components that
 * run it. The three Build functions are independent of each other and follow one pattern: create
 * the objects, then store handles to them in a manager or menu component. Parts that must not show
 * at once are switched off before the function returns. Labels and markers needed later are stored
 * as templates, whose build functions run only when a copy is made.
 */
#include "scenes/main_game/overlay.h"

#include <array>

#include "core/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/math/vector.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh_world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/gameplay_menu.h"
#include "round/headlight.h"
#include "round/score_manager.h"
#include "round/tutorial_manager.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

namespace main_game {

using scene_kit::AddRoot;
using scene_kit::AddShape;

namespace {

// A big centred text; with a key, it shows that key's localized text.
rj::ObjectTemplate TextTemplate(const char* name, const char* text, rj::Color color, const char* key = nullptr) {
  rj::ObjectTemplate t;
  t.name = name;
  // The build function runs after this call has returned and captures only the pointers, not the
  // characters. Text and key must therefore outlive the template, as the string literals passed in
  // this file do.
  t.build = [text, color, key](rj::GameObject& root) {
    UiBuilder ui(root);
    // The anchors run from 0 to 1 on both axes, so the label fills whichever root the copy is
    // built on.
    rj::Text& label = ui.AddText(root, "Text", text, {0, 0}, {1, 1}, 120, color);
    if (key != nullptr) UiBuilder::Localize(label, key);
  };
  return t;
}

}  // namespace

// Links a ScoreManager to the ramp's end, the floating distance text and the flag template. The
// display and its text are made here at once, while the flag is only described.
void BuildScore(rj::Scene& scene, rj::GameObject& rampEnd) {
  auto& score = scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
  score.endRampPosition = rampEnd.handle();
  rj::GameObject& scoreDisplay = AddRoot(scene, "ScoreDisplay", {0, 0, 0});
  // As a child of the display, the text keeps its place 6 units above it wherever the display is
  // moved.
  rj::GameObject& scoreTextObject = scene.CreateObject("ScoreText", &scoreDisplay.transform());
  scoreTextObject.transform().SetLocalPosition({0, 6, 0});
  auto& scoreText = scoreTextObject.AddComponent<rj::TextMeshWorld>();
  scoreText.SetCharacterSize(1.5f);
  scoreText.SetKeepInFrame(true);  // the distance beside the vehicle is always read whole
  score.scoreObject = scoreDisplay.handle();
  score.scoreText = rj::MakeHandle(&scoreText);
  rj::ObjectTemplate marker;
  marker.name = "BestScoreMarker";
  marker.build = [](rj::GameObject& root) {
    AddShape(root, "Pole", rj::PrimitiveType::Cylinder, {-8, 4, 0}, {0.3f, 4, 0.3f}, rj::Color::white());
    // The flag is 2 wide and centred at x = -7, so it spans -8 to -6 and starts on the pole's axis
    // at x = -8.
    AddShape(root, "Flag", rj::PrimitiveType::Box, {-7, 7, 0}, {2, 1.2f, 0.1f}, {1, 0.85f, 0.1f, 1});
  };
  score.bestScoreMarkerTemplate = marker;
}

// Creates the widgets first, then the headlight, then the menu that takes handles to all of them.
// Switching the overlay off comes last and covers the whole canvas, the menu included; the
// headlight objects are scene roots and are not affected by it.
void BuildOverlay(rj::Scene& scene, GameManager& game) {
  UiBuilder ui(scene, "GameplayCanvas", ui_theme::kGameplayCanvas);
  rj::GameObject& overlay = ui.root();
  // Fuel bar.
  rj::GameObject& boostBar = ui.AddGroup(overlay, "BoostBar", {0.1f, 0.06f}, {0.9f, 0.1f});
  ui.AddImage(boostBar, "Back", {0, 0}, {1, 1}, ui_theme::kUiDark).SetRaycastTarget(false);
  // Inset by 1% of the width and 10% of the height on each side, so the dark back shows as a frame
  // around the fill.
  rj::Image& fill = ui.AddImage(boostBar, "Fill", {0.01f, 0.1f}, {0.99f, 0.9f}, rj::Color::green());
  // A filled image draws only a fraction of itself, so the bar can run down without its rectangle
  // being resized.
  fill.SetType(rj::Image::Type::Filled);
  fill.SetFillMethod(rj::Image::FillMethod::Horizontal);
  fill.SetRaycastTarget(false);
  rj::Text& outOfFuel = ui.AddLocalizedText(overlay, "OutOfFuel", "OUT_OF_FUEL", "OUT OF FUEL", {0.1f, 0.11f},
                                            {0.9f, 0.16f}, 60, {1, 0.3f, 0.25f, 1});
  rj::Text& hint =
      ui.AddLocalizedText(overlay, "BoostHint", "BOOST_HINT", "HOLD TO BOOST!", {0.1f, 0.2f}, {0.9f, 0.26f}, 64);
  // High enough that the distance beside the vehicle, drawn at about three
  // quarters of the screen's height, never runs into it.
  rj::Text& best = ui.AddLocalizedText(overlay, "NewBest", "NEW_BEST_SCORE", "NEW BEST!", {0.1f, 0.87f},
                                       {0.9f, 0.93f}, 80, ui_theme::kGold);
  rj::Text& ready =
      ui.AddLocalizedText(overlay, "GetReady", "GET_READY", "GET READY", {0.1f, 0.6f}, {0.9f, 0.68f}, 96);
  // Uses the same rectangle as GET READY, so the two would overlap if both were active; both start
  // hidden.
  rj::Text& go =
      ui.AddLocalizedText(overlay, "Go", "GO", "GO!", {0.1f, 0.6f}, {0.9f, 0.68f}, 120, ui_theme::kLime);
  rj::GameObject& counts = ui.AddGroup(overlay, "Countdown", {0.2f, 0.55f}, {0.8f, 0.7f});
  rj::GameObject& results = ui.AddGroup(overlay, "Results", {0.2f, 0.55f}, {0.8f, 0.7f});
  rj::Text& countdown = ui.AddText(overlay, "CountdownText", "", {0.2f, 0.45f}, {0.8f, 0.55f}, 110);

  // The headlight: three lamps on a bar that slides in above the ramp.
  rj::GameObject& lights = AddRoot(scene, "Headlights", {0, 30, -40});
  AddShape(lights, "Bar", rj::PrimitiveType::Box, {0, 0, 0}, {7, 1.6f, 0.6f}, {0.15f, 0.15f, 0.15f, 1});
  std::array<rj::MeshRenderer*, 3> lamps{};
  // The lamps sit at x = -2.2, 0 and 2.2, and z = -0.4 brings them forward of the bar, whose face
  // is at -0.3. Index 0 is the lamp at -2.2, which becomes light01.
  for (int i = 0; i < 3; ++i)
    lamps[static_cast<size_t>(i)] = &AddShape(lights, "Lamp", rj::PrimitiveType::Sphere,
                                              {-2.2f + 2.2f * static_cast<float>(i), 0, -0.4f}, {1.2f, 1.2f, 1.2f},
                                              {0.3f, 0.3f, 0.3f, 1});
  // A root of its own rather than a child of the lights, so it stays put when they move. It lies
  // 30 units straight above the place where they are built.
  rj::GameObject& lightsStart = AddRoot(scene, "HeadlightsStart", {0, 60, -40});
  auto& headlight = lights.AddComponent<Headlight>();
  headlight.headlightsContainer = lights.handle();
  headlight.startPosition = lightsStart.handle();
  headlight.light01 = rj::MakeHandle(lamps[0]);
  headlight.light02 = rj::MakeHandle(lamps[1]);
  headlight.light03 = rj::MakeHandle(lamps[2]);
  // The first colour is the same grey the lamps were built with, so the off state matches their
  // starting look.
  headlight.lightsOff = {{0.3f, 0.3f, 0.3f, 1}, rj::Color::black()};
  headlight.lightsRed = {{0.9f, 0.1f, 0.1f, 1}, {1.5f, 0.1f, 0.1f, 1}};
  headlight.lightsGreen = {{0.1f, 0.9f, 0.2f, 1}, {0.1f, 1.5f, 0.2f, 1}};

  auto& menu = overlay.AddComponent<GameplayMenu>();
  menu.boostFillBar = rj::MakeHandle(&fill);
  menu.outOfFuelText = outOfFuel.gameObject().handle();
  menu.tutorialBoost = hint.gameObject().handle();
  menu.boostBar = boostBar.handle();
  menu.newBestScore = best.gameObject().handle();
  menu.getReadyText = ready.gameObject().handle();
  menu.goText = go.gameObject().handle();
  menu.headlight = rj::MakeHandle(&headlight);
  // The menu gets both the rectangle and the text component of this one label, so it can move or
  // scale it as well as write to it.
  menu.countdownRectTransform = rj::MakeHandle(countdown.GetComponent<rj::RectTransform>());
  menu.countdownText = rj::MakeHandle(&countdown);
  // Has neither text nor key, so a copy stays blank until its number is written in.
  menu.countdownTemplate = TextTemplate("CountdownNumber", "", rj::Color::white());
  menu.perfectTemplate = TextTemplate("Perfect", "PERFECT!", {1, 0.85f, 0.1f, 1}, "RAMP_RESULT_PERFECT");
  menu.greatTemplate = TextTemplate("Great", "GREAT!", {0.4f, 0.9f, 1, 1}, "RAMP_RESULT_GREAT");
  menu.countContiner = counts.handle();
  menu.resultContainer = results.handle();
  // These four start hidden on their own, so that showing the overlay does not bring them up with
  // it. The fuel bar and the boost hint are left active here.
  outOfFuel.gameObject().SetActive(false);
  best.gameObject().SetActive(false);
  ready.gameObject().SetActive(false);
  go.gameObject().SetActive(false);
  overlay.SetActive(false);  // the start sequence shows it
  game.gameplayMenu = overlay.handle();
}

// Puts the hints on a canvas of their own, apart from the gameplay overlay, so they do not depend
// on that overlay being active.
void BuildTutorial(rj::Scene& scene) {
  UiBuilder ui(scene, "TutorialCanvas", ui_theme::kTutorialCanvas);
  rj::GameObject& endRamp = ui.AddGroup(ui.root(), "EndRampHint", {0, 0}, {1, 1});
  ui.AddImage(endRamp, "Shade", {0, 0}, {1, 1}, {0, 0, 0, 0.4f});
  ui.AddLocalizedText(endRamp, "Text", "TUTORIAL_END_RAMP", "HOLD TO FLY!", {0.1f, 0.45f}, {0.9f, 0.55f}, 96);
  rj::GameObject& outOfFuel = ui.AddGroup(ui.root(), "OutOfFuelHint", {0, 0.6f}, {1, 0.75f});
  // These anchors are relative to the hint's group, which itself covers 0.6 to 0.75 of the canvas
  // height, so the text fills that band.
  ui.AddLocalizedText(outOfFuel, "Text", "TUTORIAL_OUT_OF_FUEL", "UPGRADE YOUR JETPACK!", {0.05f, 0}, {0.95f, 1}, 72);
  endRamp.SetActive(false);
  outOfFuel.SetActive(false);
  // The manager lives on a separate object, so hiding both layers does not switch it off.
  auto& tutorial = scene.CreateObject("TutorialManager").AddComponent<TutorialManager>();
  tutorial.endRampLayer = {endRamp.handle()};
  tutorial.outOfFuelLayer = {outOfFuel.handle()};
}

}  // namespace main_game
