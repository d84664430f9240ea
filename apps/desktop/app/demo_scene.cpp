/*
 * Registers a scene that BuildDemo assembles entirely in code: coloured meshes, particles, a line,
 * a trail, a world text and a small UI, all at constant positions. Shape makes the mesh objects,
 * while Element and Label make UI rectangles and texts anchored to fractions of their parent.
 * Colours that the tests look for come from the header's constants, so the two stay in step. Once
 * built, the scene changes through its components: DemoOrbit moves the comet, and the button's
 * handler rewrites the click count.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/text_mesh_world.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace rj::desktop {

namespace {

// Adds an alpha of 1. Taking the array by reference lets the compiler reject one that does not
// have three elements.
Color C(const float (&c)[3]) { return {c[0], c[1], c[2], 1.0f}; }

/// Moves its object round a horizontal circle (the trail has something to follow).
class DemoOrbit : public Component {
 public:
  Vector3 center;
  float radius = 1.5f;
  float degreesPerSecond = 120.0f;
  // Scaling by the frame's time keeps the speed independent of the frame rate: 120 degrees per
  // second is one turn in 3 seconds. The position is computed afresh from the center each time, so
  // a position set from elsewhere lasts only until the next Update.
  void Update() override {
    angle_ += degreesPerSecond * Time::deltaTime() * Mathf::Deg2Rad;
    transform().SetPosition(center + Vector3{std::cos(angle_) * radius, 0, std::sin(angle_) * radius});
  }

 private:
  float angle_ = 0;
};

GameObject& Shape(Scene& scene, const char* name, PrimitiveType type, Vector3 position, Vector3 scale, Color color) {
  GameObject& g = scene.CreateObject(name);
  g.transform().SetPosition(position);
  g.transform().SetLocalScale(scale);
  g.AddComponent<MeshRenderer>(type, Material(color));
  return g;
}

RectTransform& Element(GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  auto& rt = g.AddComponent<RectTransform>();
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  // With no extra size, the rectangle spans exactly the area between its anchors and follows its
  // parent's size. A caller that gives both anchors the same x or y must set a size on that axis
  // itself.
  rt.SetSizeDelta({0, 0});
  return rt;
}

Text& Label(GameObject& parent, const char* name, std::string text, Vector2 anchorMin, Vector2 anchorMax, int size) {
  Text& t = Element(parent, name, anchorMin, anchorMax).gameObject().AddComponent<Text>();
  t.SetText(std::move(text));
  t.SetFontSize(size);
  t.SetColor(Color::white());
  t.SetAlignment(TextAnchor::MiddleCenter);
  // Keeps texts out of pointer hit tests, so a click on the button's label reaches the button's
  // image behind it.
  t.SetRaycastTarget(false);
  return t;
}

void BuildDemo(Scene& scene) {
  // These settings are static rather than owned by the scene, so building it overwrites whatever
  // was set before.
  RenderSettings::skyboxTopColor = C(demo::kSkyTop);
  RenderSettings::skyboxBottomColor = C(demo::kSkyBottom);
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  // The fog takes the colour of the lower sky, so distant shapes fade into the horizon. It is
  // linear from 40 to 120, so it is half strength at a distance of 80.
  RenderSettings::fogColor = C(demo::kSkyBottom);
  RenderSettings::fogStartDistance = 40.0f;
  RenderSettings::fogEndDistance = 120.0f;

  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 4, -9});
  cam.transform().SetEulerAngles({18, 0, 0});
  cam.AddComponent<Camera>().SetFieldOfView(60);

  // Centred at -0.5 and 1 high, the ground has its top at y = 0. Boxes stand on it when their y is
  // half their height, as RedBox does with 0.75 and 1.5.
  Shape(scene, "Ground", PrimitiveType::Box, {0, -0.5f, 20}, {40, 1, 60}, C(demo::kGround));
  Shape(scene, "Ramp", PrimitiveType::Wedge, {0, 1.0f, 2.0f}, {3, 2, 4}, C(demo::kRamp));
  Shape(scene, "RedBox", PrimitiveType::Box, {-3.5f, 0.75f, 3}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.1f, 0.1f, 1});
  Shape(scene, "BlueBox", PrimitiveType::Box, {3.5f, 0.5f, 6}, {1, 1, 1}, {0.1f, 0.2f, 0.9f, 1});
  GameObject& sun = Shape(scene, "GlowSphere", PrimitiveType::Sphere, {-2.5f, 3.5f, 8}, {1.5f, 1.5f, 1.5f},
                          {0.9f, 0.8f, 0.1f, 1});
  sun.GetComponent<MeshRenderer>()->material().SetColor("_EmissionColor", {0.3f, 0.25f, 0.0f, 1});
  Shape(scene, "Pillar", PrimitiveType::Cylinder, {4.5f, 1.5f, 12}, {1, 1.5f, 1}, {0.6f, 0.6f, 0.65f, 1});
  Shape(scene, "Capsule", PrimitiveType::Capsule, {-4.5f, 1.0f, 10}, {1, 1, 1}, {0.5f, 0.2f, 0.7f, 1});
  // The only mesh here with an alpha below 1, so it is the one that shows blending.
  Shape(scene, "Glass", PrimitiveType::Box, {2.0f, 1.0f, 0.5f}, {0.8f, 2.0f, 0.2f}, {0.6f, 0.9f, 1.0f, 0.4f});

  GameObject& sparks = scene.CreateObject("Sparks");
  sparks.transform().SetPosition({0, 2.2f, 4.2f});
  sparks.transform().SetEulerAngles({-60, 0, 0});
  auto& ps = sparks.AddComponent<ParticleSystem>(200);
  ps.SetStartColor({1.0f, 0.9f, 0.3f, 1});
  ps.SetEndColor({1.0f, 0.3f, 0.0f, 0});
  ps.SetStartSize(0.35f);
  ps.SetStartLifetime(1.2f);
  ps.SetStartSpeed(4.0f);
  // At 60 a second and a lifetime of 1.2 seconds, about 72 particles are alive at once.
  ps.SetRateOverTime(60);
  ps.SetGravityModifier(0.5f);
  ps.SetSimulationSpace(ParticleSimulationSpace::World);
  // A fixed seed makes the particles' random values repeat from run to run.
  ps.SetRandomSeed(7);

  GameObject& band = scene.CreateObject("Band");
  auto& line = band.AddComponent<LineRenderer>();
  line.SetPositions({{-1.6f, 2.2f, 0.0f}, {0.0f, 1.6f, -0.8f}, {1.6f, 2.2f, 0.0f}});
  line.SetStartWidth(0.12f);
  line.SetEndWidth(0.12f);
  line.SetStartColor({0.15f, 0.1f, 0.05f, 1});
  line.SetEndColor({0.15f, 0.1f, 0.05f, 1});

  GameObject& comet = Shape(scene, "Comet", PrimitiveType::Sphere, {0, 5, 14}, {0.5f, 0.5f, 0.5f}, Color::white());
  auto& orbit = comet.AddComponent<DemoOrbit>();
  // Must be given as well as the shape's position, because DemoOrbit does not read where its
  // object starts. The first Update moves the comet from this center out onto the circle.
  orbit.center = {0, 5, 14};
  orbit.radius = 3.0f;
  auto& trail = comet.AddComponent<TrailRenderer>();
  // One second at the default 120 degrees per second leaves a trail about a third of the circle
  // long.
  trail.SetTime(1.0f);
  trail.SetStartWidth(0.4f);
  trail.SetEndWidth(0.0f);
  trail.SetStartColor({0.3f, 1.0f, 1.0f, 1});
  trail.SetEndColor({0.3f, 0.3f, 1.0f, 0});

  GameObject& sign = scene.CreateObject("Sign");
  sign.transform().SetPosition({0, 6.5f, 18});
  auto& words = sign.AddComponent<TextMeshWorld>();
  words.SetText("123 m");
  words.SetCharacterSize(1.5f);
  words.SetColor({1, 1, 1, 1});

  GameObject& ui = scene.CreateObject("DemoCanvas");
  ui.AddComponent<RectTransform>();
  ui.AddComponent<Canvas>();
  auto& scaler = ui.AddComponent<CanvasScaler>();
  scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // Font sizes and fixed sizes such as the timer's 150 are in units of this portrait reference
  // screen, not in pixels.
  scaler.SetReferenceResolution({1080, 1920});
  scaler.SetMatchWidthOrHeight(0.5f);
  scene.CreateObject("EventSystem").AddComponent<EventSystem>();

  Label(ui, "Title", "Renderer demo", {0.05f, 0.88f}, {0.95f, 0.97f}, 72);
  Text& count = Label(ui, "ClickCount", "Clicks: 0", {0.05f, 0.80f}, {0.95f, 0.87f}, 56);

  RectTransform& barBack = Element(ui, "FuelBack", {0.1f, 0.74f}, {0.9f, 0.77f});
  barBack.gameObject().AddComponent<Image>().SetColor({0.1f, 0.1f, 0.15f, 0.8f});
  // A child of the background that covers it fully; the fill amount, not the rectangle, sets how
  // much of the bar shows.
  RectTransform& bar = Element(barBack.gameObject(), "FuelFill", {0, 0}, {1, 1});
  Image& fill = bar.gameObject().AddComponent<Image>();
  fill.SetColor({0.2f, 0.9f, 0.3f, 1});
  fill.SetType(Image::Type::Filled);
  fill.SetFillMethod(Image::FillMethod::Horizontal);
  fill.SetFillAmount(0.6f);

  RectTransform& timer = Element(ui, "Timer", {0.8f, 0.62f}, {0.95f, 0.62f});
  // Both anchors lie at y = 0.62, so the height has to come from here. The width still comes from
  // the anchors: 0.15 of the canvas, or 162 units at the reference width of 1080.
  timer.SetSizeDelta({0, 150});
  Image& dial = timer.gameObject().AddComponent<Image>();
  dial.SetColor({1.0f, 1.0f, 1.0f, 0.9f});
  dial.SetType(Image::Type::Filled);
  dial.SetFillMethod(Image::FillMethod::Radial360);
  dial.SetFillAmount(0.7f);

  RectTransform& buttonRect = Element(ui, "DemoButton", {0.25f, 0.05f}, {0.75f, 0.12f});
  buttonRect.gameObject().AddComponent<Image>().SetColor(C(demo::kButton));
  auto& button = buttonRect.gameObject().AddComponent<Button>();
  Label(buttonRect.gameObject(), "Label", "Click me", {0, 0}, {1, 1}, 56);
  // The handler outlives this function, so the count is held in a shared integer that the lambda
  // owns; it starts at 0 for each build.
  auto clicks = std::make_shared<int>(0);
  button.onClick.Subscribe([clicks, handle = Handle<Text>(&count)] {
    ++*clicks;
    // The handle is looked up on each click, so a click after the text is gone still counts but
    // writes nothing.
    if (Text* t = handle.Get()) t->SetText("Clicks: " + std::to_string(*clicks));
  });
}

}  // namespace

// Hands over the builder without calling it, so registering creates no objects and leaves the
// render settings alone.
void RegisterDemoScene() { SceneManager::RegisterScene(std::string(kDemoSceneName), BuildDemo); }

}  // namespace rj::desktop
