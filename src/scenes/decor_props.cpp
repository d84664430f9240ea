#include "scenes/decor_props.h"

#include <memory>
#include <string>
#include <string_view>

#include "decor/delay_display.h"
#include "decor/effect.h"
#include "decor/lerp_between_colors.h"
#include "decor/mesh_merge.h"
#include "decor/rotate_simple.h"
#include "decor/scale_sin_function.h"
#include "decor/scale_transition.h"
#include "decor/sin_up_and_down.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

using namespace ui_theme;

namespace {

// ---- Hand-set values ---------------------------------------------------------
// The track runs along +z from the ramp's end at z = 0; the ground's top is y = 0.
struct DecorValues {
  float fenceX = 24.0f;          // both sides, well clear of the landing line and the side cameras
  float fenceStartZ = 20.0f;     // from just past the ramp's lip...
  float fenceEndZ = 620.0f;      // ...to where most first flights come down
  float postSpacing = 12.0f;
  float postHeight = 1.6f;
  float railHeights[2] = {0.6f, 1.3f};
  // Windmills far out on either side, where the side cameras look across the track.
  float windmillSpeed = 45.0f;   // degrees per second: a lazy turn
  // Menu: a gentle pulse of the tap-to-play line, a bob of the upgrade hint (canvas
  // units of the 1080 x 1920 reference), a blink of the first-round highlights.
  float tapPulseSize = 0.08f, tapPulseSpeed = 4.0f;
  float hintBobSpeed = 4.0f, hintBobHeight = 10.0f;
  float highlightBlinkSpeed = 1.5f;
  // Round complete: the title zooms in; the restart button waits until the payout is offered.
  float restartDelay = 3.0f;
};
constexpr DecorValues kDecor{};

constexpr rj::Color kFenceColor{0.93f, 0.93f, 0.88f, 1};
constexpr rj::Color kTowerColor{0.85f, 0.8f, 0.72f, 1};
constexpr rj::Color kBladeColor{0.95f, 0.95f, 0.95f, 1};
constexpr rj::Color kPaleGold{1, 0.97f, 0.75f, 1};

rj::GameObject* FindRoot(rj::Scene& scene, std::string_view name) {
  for (rj::GameObject* g : scene.GetRootGameObjects())
    if (g->name() == name) return g;
  return nullptr;
}

// "Root/child/grandchild" among the scene's roots, or null.
// `path` is under the canvas's safe area, where a screen canvas keeps its content.
rj::GameObject* FindPath(rj::Scene& scene, std::string_view root, std::string_view path) {
  rj::GameObject* r = FindRoot(scene, root);
  if (r == nullptr) return nullptr;
  rj::Transform* t = r->transform().Find(std::string(UiBuilder::kSafeAreaName) + "/" + std::string(path));
  return t ? &t->gameObject() : nullptr;
}

// A fence piece: a box with its own mesh, drawn as the Box primitive until merged.
void AddFencePiece(rj::GameObject& fence, const std::shared_ptr<rj::Mesh>& box, rj::Vector3 centre,
                   rj::Vector3 size) {
  rj::GameObject& piece = rj::GameObject::Create("FencePiece", &fence.transform());
  piece.transform().SetLocalPosition(centre);
  piece.transform().SetLocalScale(size);
  piece.AddComponent<rj::MeshFilter>(box);
  piece.AddComponent<rj::MeshRenderer>(rj::PrimitiveType::Box, scene_kit::ColorMaterial(kFenceColor));
}

void BuildFence(rj::Scene& scene) {
  rj::GameObject& fence = scene_kit::AddRoot(scene, "TrackFence", rj::Vector3::zero());
  const std::shared_ptr<rj::Mesh> box = rj::MakeBoxMesh();
  const float railLength = kDecor.postSpacing;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * kDecor.fenceX;
    for (float z = kDecor.fenceStartZ; z <= kDecor.fenceEndZ; z += kDecor.postSpacing) {
      AddFencePiece(fence, box, {x, kDecor.postHeight / 2, z}, {0.25f, kDecor.postHeight, 0.25f});
      if (z + kDecor.postSpacing > kDecor.fenceEndZ) break;
      for (float h : kDecor.railHeights)
        AddFencePiece(fence, box, {x, h, z + railLength / 2}, {0.1f, 0.18f, railLength});
    }
  }
  auto& merge = fence.AddComponent<MeshMerge>();
  rj::ObjectTemplate merged;
  merged.name = "TrackFenceMesh";
  merged.build = [](rj::GameObject& root) {
    root.AddComponent<rj::MeshFilter>();
    root.AddComponent<rj::MeshRenderer>(rj::PrimitiveType::Box, scene_kit::ColorMaterial(kFenceColor));
  };
  merge.newObjectTemplate = merged;
}

void BuildWindmill(rj::Scene& scene, rj::Vector3 base, float facing) {
  using scene_kit::AddShape;
  rj::GameObject& mill = scene_kit::AddRoot(scene, "Windmill", base, rj::Quaternion::Euler(0, facing, 0));
  AddShape(mill, "Tower", rj::PrimitiveType::Cylinder, {0, 9, 0}, {3, 9, 3}, kTowerColor);
  AddShape(mill, "Cap", rj::PrimitiveType::Box, {0, 18.5f, -0.5f}, {2.5f, 2, 3.5f}, {0.6f, 0.25f, 0.2f, 1});
  // The rotor's own z axis points at the track; the blades lie in its xy plane.
  rj::GameObject& rotor = rj::GameObject::Create("Rotor", &mill.transform());
  rotor.transform().SetLocalPosition({0, 18.5f, 1.6f});
  AddShape(rotor, "Hub", rj::PrimitiveType::Sphere, {0, 0, 0}, {1.2f, 1.2f, 1.2f}, {0.3f, 0.3f, 0.3f, 1});
  for (int i = 0; i < 4; ++i) {
    rj::GameObject& arm = rj::GameObject::Create("Arm", &rotor.transform());
    arm.transform().SetLocalRotation(rj::Quaternion::Euler(0, 0, 90.0f * static_cast<float>(i)));
    AddShape(arm, "Blade", rj::PrimitiveType::Box, {0, 4.5f, 0}, {1.4f, 8, 0.15f}, kBladeColor);
  }
  auto& turn = rotor.AddComponent<RotateSimple>();
  turn.axis = {0, 0, 1};
  turn.speed = kDecor.windmillSpeed;
}

void DecorateMenus(rj::Scene& scene) {
  if (rj::GameObject* tap = FindPath(scene, "MenuCanvas", "TapToPlay")) {
    auto& pulse = tap->AddComponent<ScaleSinFunction>();
    pulse.deltaSize = kDecor.tapPulseSize;
    pulse.speed = kDecor.tapPulseSpeed;
  }
  if (rj::GameObject* hint = FindPath(scene, "MenuCanvas", "UpgradeTutorial")) {
    auto& bob = hint->AddComponent<SinUpAndDown>();
    bob.speed = kDecor.hintBobSpeed;
    bob.delta = kDecor.hintBobHeight;
  }
  for (const char* button : {"UpgradeRamp", "UpgradeJetpack", "UpgradeOffline"}) {
    rj::GameObject* highlight = FindPath(scene, "MenuCanvas", std::string(button) + "/TutorialHighlight");
    if (highlight == nullptr || highlight->GetComponent<rj::Image>() == nullptr) continue;
    auto& blink = highlight->AddComponent<LerpBetweenColors>();
    blink.color1 = kPaleGold;
    blink.color2 = kGold;
    blink.speed = kDecor.highlightBlinkSpeed;
  }

  rj::GameObject* restart = FindPath(scene, "RoundCompleteCanvas", "SkipButton");
  rj::Button* restartButton = restart ? restart->GetComponent<rj::Button>() : nullptr;
  for (const char* title : {"Title", "BestScoreTitle"}) {
    rj::GameObject* t = FindPath(scene, "RoundCompleteCanvas", title);
    if (t == nullptr) continue;
    auto& zoom = t->AddComponent<ScaleTransition>();
    zoom.contentContainer = t->handle();
    zoom.startButton = rj::MakeHandle(restartButton);
  }
  if (restart != nullptr) restart->AddComponent<DelayDisplay>().delay = kDecor.restartDelay;
}

}  // namespace

void AddDecor(rj::Scene& scene) {
  BuildFence(scene);
  BuildWindmill(scene, {-48, 0, 140}, 90);
  BuildWindmill(scene, {52, 0, 420}, -90);
  if (rj::GameObject* camera = FindRoot(scene, "MainCamera")) camera->AddComponent<Effect>();
  DecorateMenus(scene);
}
