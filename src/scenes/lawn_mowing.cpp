/*
 * Builds the lawn mowing scene from code and tables of hand-set values. The table of yards is
 * walked in order: for each entry a yard is built with its floor, fence, tiles, props, mower,
 * boost and win effect, and its GrassLevel is added to the GrassManager's list. Short-lived things
 * such as cut pieces, floating cash, shards and sparks are handed over as templates, whose build
 * callbacks run when a copy is needed. Mowers, blades, boosts and win effects start switched off
 * and wait for play to enable them. The camera and the screen are shared by the yards and come
 * last.
 */
#include "scenes/lawn_mowing.h"

#include <array>
#include <string>
#include <vector>

#include "lawn/blade_control.h"
#include "lawn/boost.h"
#include "lawn/cut_grass_on_touch.h"
#include "lawn/destroy_on_touch.h"
#include "lawn/floating_cash.h"
#include "lawn/grass.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_camera.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_interface.h"
#include "lawn/lawn_markers.h"
#include "lawn/lawn_progress.h"
#include "lawn/obstacle.h"
#include "lawn/random_grass.h"
#include "lawn/split_grass.h"
#include "persistence/settings_save.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/frontend_ui.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

using namespace ui_theme;

using scene_kit::AddRoot;
using scene_kit::AddShape;

namespace {

// ---- The mode's hand-set values ---------------------------------------------
// Yards lie side by side along +x; each yard's floor top is y = 0 and its tiles
// sit one world unit apart.
constexpr float kYardSpacing = 40.0f;   // far enough apart that a camera frames one yard
constexpr float kTileSpacing = 1.0f;    // the random tile scale [1, 1.6] closes the gaps
constexpr float kFenceHeight = 1.2f;    // higher than the mower, low enough to see over
constexpr float kMowerHeight = 0.45f;   // the body's centre: it hovers just clear of the floor
constexpr float kMowerMass = 60.0f;     // scattered pieces bounce off without moving it
constexpr float kPieceMass = 0.004f;    // a tuft: the side throw lifts it a couple of metres
constexpr int kPiecesPerTile = 4;

constexpr rj::Color kSky{0.55f, 0.78f, 0.98f, 1};
constexpr rj::Color kFloorColor{0.42f, 0.30f, 0.17f, 1};
constexpr rj::Color kFenceColor{0.95f, 0.93f, 0.88f, 1};
// BuildTile picks from these with a remainder of 3, so adding or removing a green means changing
// that number too.
constexpr std::array<rj::Color, 3> kGreens = {{
    {0.22f, 0.62f, 0.20f, 1}, {0.30f, 0.70f, 0.22f, 1}, {0.18f, 0.55f, 0.26f, 1}}};

// Each kind has its own case in BuildProp. A kind without one would still get a body and a
// collider, but no shape and no size of its own.
enum class PropKind { Tree, Shed, FlowerPot, Gnome };

// Height is not part of the layout, as BuildProp stands props on y = 0. Positions should stay
// within half the yard's size: BackYard, 12 by 14, reaches from -6 to 6 in x and from -7 to 7 in
// z.
struct PropLayout {
  PropKind kind;
  float x, z;  // on the yard, from its centre
};

// The grass colour is copied to the level even when changeGrassColor is false, so both fields have
// to be set to recolour a yard.
struct YardLayout {
  const char* name;
  int columns, rows;  // tiles along x and z
  bool changeGrassColor;
  rj::Color grassColor;
  std::vector<PropLayout> props;
};

// The order counts: an entry's index gives both its place along x and its place in the manager's
// list of levels.
std::vector<YardLayout> Yards() {
  return {
      {"FrontYard", 10, 12, false, kGreens[0], {}},
      {"BackYard", 12, 14, false, kGreens[0], {{PropKind::Tree, -3, 2}, {PropKind::Shed, 3, -3}}},
      {"Meadow",
       12,
       16,
       true,
       {0.62f, 0.74f, 0.22f, 1},
       {{PropKind::Tree, 0, 0}, {PropKind::FlowerPot, -4, 4}, {PropKind::FlowerPot, 4, 4}, {PropKind::Gnome, -4, -4},
        {PropKind::Gnome, 4, -5}}},
  };
}

// ---- Templates ----------------------------------------------------------------

// A tuft of three blades: the extra look every tile gets.
rj::ObjectTemplate TuftTemplate() {
  // The callback runs later, on the root of each copy. Each blade's centre is half its height
  // above the root (0.25 for a height of 0.5), so the blades stand on the ground whatever their
  // length.
  rj::ObjectTemplate t;
  t.name = "Tuft";
  t.build = [](rj::GameObject& root) {
    AddShape(root, "BladeA", rj::PrimitiveType::Box, {-0.2f, 0.25f, 0}, {0.12f, 0.5f, 0.12f}, kGreens[1]);
    AddShape(root, "BladeB", rj::PrimitiveType::Box, {0.15f, 0.2f, 0.15f}, {0.12f, 0.4f, 0.12f}, kGreens[1]);
    AddShape(root, "BladeC", rj::PrimitiveType::Box, {0.05f, 0.22f, -0.2f}, {0.12f, 0.44f, 0.12f}, kGreens[1]);
  };
  return t;
}

// The scattering pieces of a cut tile.
rj::ObjectTemplate SplitGrassTemplate() {
  rj::ObjectTemplate t;
  t.name = "SplitGrass";
  t.build = [](rj::GameObject& root) {
    // Added before the pieces, because the loop registers each piece's body with it.
    auto& split = root.AddComponent<SplitGrass>();
    // The array takes its size from kPiecesPerTile. Raising the constant without adding places
    // would leave the extra pieces at the origin, inside one another. The four places are 0.4
    // apart and the pieces 0.1 wide, so they start without touching.
    const rj::Vector3 places[kPiecesPerTile] = {{-0.2f, 0.3f, -0.2f}, {0.2f, 0.3f, -0.2f}, {-0.2f, 0.3f, 0.2f},
                                                {0.2f, 0.3f, 0.2f}};
    for (const rj::Vector3& p : places) {
      rj::GameObject& piece = AddShape(root, "Piece", rj::PrimitiveType::Box, p, {0.1f, 0.3f, 0.1f}, kGreens[1])
                                  .gameObject();
      // A body for each piece, not one for the root, lets the pieces fly apart.
      auto& body = piece.AddComponent<rj::Rigidbody>();
      // Against the mower's 60 this is a ratio of 15000 to 1, which is why hitting pieces does not
      // slow the mower noticeably.
      body.SetMass(kPieceMass);
      body.SetDrag(1.0f);
      piece.AddComponent<rj::BoxCollider>();
      // SplitGrass can push only the bodies listed here; a piece left out would simply fall.
      split.grassParts.push_back(rj::MakeHandle(&body));
    }
  };
  return t;
}

// A floating cash piece: a bright tuft that spins its way to the cash corner.
rj::ObjectTemplate FloatingCashTemplate() {
  // The piece has no collider or body, so on its way to the corner it neither hits anything nor
  // sets off a trigger.
  rj::ObjectTemplate t;
  t.name = "FloatingCash";
  t.build = [](rj::GameObject& root) {
    AddShape(root, "Tuft", rj::PrimitiveType::Box, {}, {0.35f, 0.35f, 0.35f}, {0.55f, 0.95f, 0.35f, 1});
    root.AddComponent<FloatingCash>();
  };
  return t;
}

// The broken form of a flower pot or a gnome.
rj::ObjectTemplate ShardsTemplate(rj::Color color) {
  rj::ObjectTemplate t;
  t.name = "Shards";
  // The colour is captured by value because the callback runs after this function has returned.
  t.build = [color](rj::GameObject& root) {
    AddShape(root, "ShardA", rj::PrimitiveType::Box, {-0.25f, 0.08f, 0.1f}, {0.3f, 0.15f, 0.2f}, color);
    AddShape(root, "ShardB", rj::PrimitiveType::Box, {0.2f, 0.06f, -0.15f}, {0.25f, 0.12f, 0.3f}, color);
    AddShape(root, "ShardC", rj::PrimitiveType::Box, {0.05f, 0.05f, 0.3f}, {0.2f, 0.1f, 0.15f}, color);
  };
  return t;
}

// A short burst that cleans up after itself: 120 particles per second for 0.2 seconds make about
// 24. The last of them fade out at about 0.6 seconds, before the root is destroyed at 1 second.
// Keep duration plus lifetime below that delay, or sparks vanish in mid-flight.
rj::ObjectTemplate SparkTemplate() {
  rj::ObjectTemplate t;
  t.name = "BladeSpark";
  t.build = [](rj::GameObject& root) {
    auto& ps = root.AddComponent<rj::ParticleSystem>(40);
    ps.SetStartColor({1, 0.9f, 0.4f, 1});
    ps.SetEndColor({1, 0.5f, 0.1f, 0});
    ps.SetStartSize(0.25f);
    ps.SetStartLifetime(0.4f);
    ps.SetStartSpeed(4.0f);
    ps.SetShapeAngle(60.0f);
    ps.SetLoop(false);
    ps.SetDuration(0.2f);
    ps.SetRateOverTime(120);
    ps.SetPlayOnAwake(true);
    rj::Destroy(root, 1.0f);
  };
  return t;
}

// ---- Yard parts -------------------------------------------------------------------

rj::GameObject& AddSolidBox(rj::GameObject& parent, const char* name, rj::Vector3 localCentre, rj::Vector3 size,
                            rj::Color color) {
  // Solid, not a trigger: the floor and the fence use this, and the fence has to stop the mower.
  rj::GameObject& go = AddShape(parent, name, rj::PrimitiveType::Box, localCentre, size, color).gameObject();
  go.AddComponent<rj::BoxCollider>();
  return go;
}

// The variant must not be negative, as it becomes an array index. It shifts the greens of the
// three shapes so that they differ within a tile: variant 4 gives green 1 to the clump, 2 to the
// left blade and 0 to the right.
void BuildTile(rj::GameObject& tiles, rj::Vector3 localPos, int variant) {
  rj::GameObject& tile = rj::GameObject::Create("Grass", &tiles.transform());
  tile.transform().SetLocalPosition(localPos);
  auto& grass = tile.AddComponent<Grass>();
  auto& collider = tile.AddComponent<rj::BoxCollider>();
  // At 0.9 the boxes of unscaled neighbours stay 0.1 apart. With its centre at 0.3 the box spans
  // heights 0 to 0.6, which overlaps the mower's box, 0.05 to 0.85.
  collider.SetSize({0.9f, 0.6f, 0.9f});
  collider.SetCenter({0, 0.3f, 0});
  // A trigger reports the mower without stopping it; a solid box would turn the lawn into a wall.
  collider.SetIsTrigger(true);
  tile.AddComponent<CutGrassOnTouch>().grass = rj::MakeHandle(&grass);
  auto& looks = tile.AddComponent<RandomGrass>();
  looks.grassTemplate = TuftTemplate();
  // Two looks of its own: a low clump and a taller blade pair.
  rj::GameObject& clump = rj::GameObject::Create("Clump", &tile.transform());
  AddShape(clump, "Clump", rj::PrimitiveType::Box, {0, 0.18f, 0}, {0.7f, 0.36f, 0.7f},
           kGreens[static_cast<size_t>(variant % 3)]);
  rj::GameObject& pair = rj::GameObject::Create("Pair", &tile.transform());
  AddShape(pair, "Left", rj::PrimitiveType::Box, {-0.15f, 0.27f, 0}, {0.3f, 0.54f, 0.45f},
           kGreens[static_cast<size_t>((variant + 1) % 3)]);
  AddShape(pair, "Right", rj::PrimitiveType::Box, {0.18f, 0.2f, 0.1f}, {0.3f, 0.4f, 0.4f},
           kGreens[static_cast<size_t>((variant + 2) % 3)]);
  // The two looks sit under objects of their own, so RandomGrass can handle each as a whole, the
  // pair's two blades included.
  looks.grassTypes = {clump.handle(), pair.handle()};
}

// A prop standing on the yard. Trees and sheds block the mower and the grass
// under them; pots and gnomes block the grass and break when mowed into.
void BuildProp(rj::GameObject& yard, const PropLayout& prop) {
  rj::GameObject& go = rj::GameObject::Create("Prop", &yard.transform());
  go.transform().SetLocalPosition({prop.x, 0, prop.z});
  auto& body = go.AddComponent<rj::Rigidbody>();
  // Kinematic, so that the mower cannot push a prop away and gravity does not act on it.
  body.SetIsKinematic(true);
  go.AddComponent<Obstacle>();
  // Solid by default, which the tree and the shed keep. The breakable props turn it into a trigger
  // in their cases.
  auto& box = go.AddComponent<rj::BoxCollider>();
  switch (prop.kind) {
    case PropKind::Tree:
      go.SetName("Tree");
      // The box is 1.6 wide while the crown is 3.2, so the mower can drive under the crown's edge
      // and is stopped near the trunk.
      box.SetSize({1.6f, 3.0f, 1.6f});
      box.SetCenter({0, 1.5f, 0});
      AddShape(go, "Trunk", rj::PrimitiveType::Cylinder, {0, 1.0f, 0}, {0.7f, 1.0f, 0.7f}, {0.45f, 0.3f, 0.16f, 1});
      AddShape(go, "Crown", rj::PrimitiveType::Sphere, {0, 3.0f, 0}, {3.2f, 2.6f, 3.2f}, {0.12f, 0.45f, 0.16f, 1});
      break;
    case PropKind::Shed:
      go.SetName("Shed");
      // Lies between the walls (3.0 by 2.4) and the roof's overhang (3.4 by 2.8), and its top at
      // 2.4 matches the top of the roof.
      box.SetSize({3.2f, 2.4f, 2.6f});
      box.SetCenter({0, 1.2f, 0});
      AddShape(go, "Walls", rj::PrimitiveType::Box, {0, 1.0f, 0}, {3.0f, 2.0f, 2.4f}, {0.72f, 0.28f, 0.2f, 1});
      AddShape(go, "Roof", rj::PrimitiveType::Box, {0, 2.2f, 0}, {3.4f, 0.4f, 2.8f}, {0.3f, 0.3f, 0.32f, 1});
      break;
    case PropKind::FlowerPot: {
      go.SetName("FlowerPot");
      box.SetSize({0.9f, 0.9f, 0.9f});
      box.SetCenter({0, 0.45f, 0});
      // As a trigger the pot does not halt the mower, which drives on through it while it breaks.
      box.SetIsTrigger(true);
      const rj::Color clay{0.78f, 0.4f, 0.22f, 1};
      AddShape(go, "Pot", rj::PrimitiveType::Cylinder, {0, 0.3f, 0}, {0.8f, 0.3f, 0.8f}, clay);
      AddShape(go, "Flowers", rj::PrimitiveType::Sphere, {0, 0.8f, 0}, {0.8f, 0.5f, 0.8f}, {0.95f, 0.35f, 0.6f, 1});
      auto& breakable = go.AddComponent<DestroyOnTouch>();
      // The shards take the pot's own colour, so the pieces visibly belong to what was broken.
      breakable.destroyedObject = ShardsTemplate(clay);
      break;
    }
    case PropKind::Gnome: {
      go.SetName("Gnome");
      box.SetSize({0.8f, 1.2f, 0.8f});
      box.SetCenter({0, 0.6f, 0});
      box.SetIsTrigger(true);
      const rj::Color coat{0.2f, 0.35f, 0.8f, 1};
      AddShape(go, "Body", rj::PrimitiveType::Capsule, {0, 0.45f, 0}, {0.6f, 0.35f, 0.6f}, coat);
      AddShape(go, "Hat", rj::PrimitiveType::Cylinder, {0, 1.05f, 0}, {0.45f, 0.2f, 0.45f}, {0.9f, 0.15f, 0.15f, 1});
      // Gnomes are sturdy: only a fever mower knocks them over.
      auto& breakable = go.AddComponent<DestroyOnTouch>();
      breakable.destroyedObject = ShardsTemplate(coat);
      breakable.onlyOnFever = true;
      break;
    }
  }
}

// The side is +1 or -1 along the model's z. It places the pivot 1.5 from the middle and picks the
// turn, 0 or 180 degrees, so that one outward slide along the pivot's +z works for both blades.
BladeControl& BuildBlade(rj::GameObject& model, const char* name, float side) {
  rj::GameObject& pivot = rj::GameObject::Create(name, &model.transform());
  pivot.transform().SetLocalPosition({0, -0.1f, side * 1.5f});
  // The blade slides out along the pivot's +z, away from the mower's flank.
  pivot.transform().SetLocalRotation(rj::Quaternion::Euler(0, side > 0 ? 0.0f : 180.0f, 0));
  rj::GameObject& blade = rj::GameObject::Create("Blade", &pivot.transform());
  AddShape(blade, "Steel", rj::PrimitiveType::Box, {}, {1.6f, 0.12f, 1.4f}, {0.85f, 0.87f, 0.9f, 1});
  AddShape(blade, "Edge", rj::PrimitiveType::Box, {0, 0.02f, 0.65f}, {1.6f, 0.14f, 0.12f}, {0.95f, 0.25f, 0.2f, 1});
  auto& cutter = blade.AddComponent<rj::BoxCollider>();
  // Much taller than the steel, 0.8 against 0.12. The pivot is 0.35 above the floor, so the cutter
  // spans from just below the floor to 0.75 and meets the full height of the tiles' triggers.
  cutter.SetSize({1.6f, 0.8f, 1.4f});
  cutter.SetIsTrigger(true);
  blade.AddComponent<Blade>();
  // Sits on the pivot, not on the blade: the blade is switched off between fevers, and a component
  // on an inactive object would not be updated.
  auto& control = pivot.AddComponent<BladeControl>();
  control.blade = blade.handle();
  control.bladeParticleEffect = SparkTemplate();
  blade.SetActive(false);  // out only during a fever
  return control;
}

// The mower, driving in the yard's axes. Its model faces its own -x, with the
// discharge chute on its +z side (the model's forward, where cut grass flies).
LawnControl& BuildMower(rj::GameObject& yard, rj::Vector3 localStart) {
  // The root carries the physics and the child model carries the looks. This lets the model turn
  // to face the driving direction while the body keeps the yard's axes.
  rj::GameObject& mower = rj::GameObject::Create("Mower", &yard.transform());
  mower.transform().SetLocalPosition(localStart);
  auto& body = mower.AddComponent<rj::Rigidbody>();
  body.SetMass(kMowerMass);
  body.SetUseGravity(false);
  // Together with gravity being off, the frozen height keeps the box's underside 0.05 above the
  // floor (0.45 less half of 0.8), so it does not catch on it. Frozen rotation keeps a bump
  // against the fence from spinning the mower.
  body.SetConstraints(rj::RigidbodyConstraints::FreezePositionY | rj::RigidbodyConstraints::FreezeRotation);
  auto& box = mower.AddComponent<rj::BoxCollider>();
  box.SetSize({1.4f, 0.8f, 1.4f});
  box.SetEnabled(false);  // the yard switches it on when it comes into play

  rj::GameObject& model = rj::GameObject::Create("Model", &mower.transform());
  // Faces up the yard (+z) until the first swipe.
  model.transform().SetLocalRotation(rj::Quaternion::Euler(0, 90, 0));
  AddShape(model, "Deck", rj::PrimitiveType::Box, {0, -0.15f, 0}, {1.4f, 0.3f, 1.3f}, {0.85f, 0.15f, 0.12f, 1});
  AddShape(model, "Hood", rj::PrimitiveType::Wedge, {-0.35f, 0.15f, 0}, {0.7f, 0.3f, 1.1f}, {0.95f, 0.3f, 0.2f, 1})
      .transform()
      .SetLocalRotation(rj::Quaternion::Euler(0, -90, 0));
  AddShape(model, "Engine", rj::PrimitiveType::Box, {0.2f, 0.15f, 0}, {0.5f, 0.35f, 0.6f}, {0.2f, 0.2f, 0.22f, 1});
  AddShape(model, "Chute", rj::PrimitiveType::Box, {0.1f, -0.1f, 0.75f}, {0.5f, 0.2f, 0.3f}, {0.25f, 0.25f, 0.25f, 1});
  AddShape(model, "Handle", rj::PrimitiveType::Box, {0.9f, 0.45f, 0}, {0.1f, 0.1f, 1.1f}, {0.15f, 0.15f, 0.15f, 1});
  for (float z : {-0.55f, 0.55f}) {
    AddShape(model, "Bar", rj::PrimitiveType::Box, {0.65f, 0.2f, z}, {0.6f, 0.08f, 0.08f}, {0.15f, 0.15f, 0.15f, 1})
        .transform()
        .SetLocalRotation(rj::Quaternion::Euler(0, 0, 40));
  }
  // Turning the cylinders by 90 degrees about x lays their axis along z, across the driving
  // direction, as an axle needs. Their centres end up 0.2 above the floor.
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.6f, 0.6f})
      AddShape(model, "Wheel", rj::PrimitiveType::Cylinder, {x, -0.25f, z}, {0.4f, 0.08f, 0.4f},
               {0.1f, 0.1f, 0.1f, 1})
          .transform()
          .SetLocalRotation(rj::Quaternion::Euler(90, 0, 0));

  auto& lawn = mower.AddComponent<LawnControl>();
  // LawnControl gets the model as a separate object, so the shapes and both blades turn with it.
  lawn.mesh = model.handle();
  // The blades hang under the model, so they turn with it. Facing up the yard, side -1 is on the
  // mower's left and +1, where the chute is, on its right.
  lawn.leftBlade = rj::MakeHandle(&BuildBlade(model, "LeftBlade", -1.0f));
  lawn.rightBlade = rj::MakeHandle(&BuildBlade(model, "RightBlade", 1.0f));
  lawn.SetEnabled(false);  // the yard switches it on when it comes into play
  return lawn;
}

// The pickup is made at the yard's centre and left inactive; no place is chosen here. Its trigger
// reaches from below the floor to 1.5, so the low mower box cannot pass under it.
rj::GameObject& BuildBoost(rj::GameObject& yard) {
  rj::GameObject& pickup = rj::GameObject::Create("Boost", &yard.transform());
  auto& body = pickup.AddComponent<rj::Rigidbody>();
  body.SetIsKinematic(true);
  auto& sphere = pickup.AddComponent<rj::SphereCollider>();
  sphere.SetRadius(0.9f);
  sphere.SetCenter({0, 0.6f, 0});
  sphere.SetIsTrigger(true);
  pickup.AddComponent<Boost>();
  rj::MeshRenderer& orb =
      AddShape(pickup, "Orb", rj::PrimitiveType::Sphere, {0, 0.8f, 0}, {1.1f, 1.1f, 1.1f}, {1.0f, 0.8f, 0.1f, 1});
  // An emission colour makes the orb look bright regardless of how the light falls on it.
  orb.material().SetColor("_EmissionColor", {0.8f, 0.5f, 0.0f, 1});
  AddShape(pickup, "Ring", rj::PrimitiveType::Cylinder, {0, 0.05f, 0}, {1.8f, 0.04f, 1.8f}, {1.0f, 0.95f, 0.5f, 1});
  pickup.SetActive(false);
  return pickup;
}

// Takes the distances from the yard's centre to the middle of the fence, so the four fountains
// stand on the fence's corners, at its top.
rj::GameObject& BuildWinEffect(rj::GameObject& yard, float halfWidth, float halfDepth) {
  rj::GameObject& effects = rj::GameObject::Create("WinEffects", &yard.transform());
  // The level is given no handle to this object; the component is what tells it apart among the
  // yard's children.
  effects.AddComponent<YardWinEffect>();
  for (float x : {-halfWidth, halfWidth}) {
    for (float z : {-halfDepth, halfDepth}) {
      rj::GameObject& fountain = rj::GameObject::Create("Fountain", &effects.transform());
      fountain.transform().SetLocalPosition({x, kFenceHeight, z});
      // Pitches the emitter's forward axis upwards, so that the particles shoot into the sky.
      fountain.transform().SetLocalRotation(rj::Quaternion::Euler(-90, 0, 0));
      auto& ps = fountain.AddComponent<rj::ParticleSystem>(120);
      ps.SetStartColor({1.0f, 0.85f, 0.2f, 1});
      ps.SetEndColor({1.0f, 0.3f, 0.6f, 0});
      ps.SetStartSize(0.35f);
      ps.SetStartLifetime(1.2f);
      ps.SetStartSpeed(9.0f);
      ps.SetShapeAngle(20.0f);
      ps.SetGravityModifier(1.0f);
      ps.SetRateOverTime(60);
      // Loops for as long as the parent is active. With play on awake, activating the parent is
      // enough to start all four fountains, and none has to be started by itself.
      ps.SetLoop(true);
      ps.SetPlayOnAwake(true);
    }
  }
  effects.SetActive(false);
  return effects;
}

// Everything made here is a child of the yard and placed relative to its centre, so centreX alone
// moves the whole yard.
GrassLevel& BuildYard(rj::Scene& scene, const YardLayout& layout, float centreX) {
  rj::GameObject& yard = AddRoot(scene, layout.name, {centreX, 0, 0});
  const float width = static_cast<float>(layout.columns) * kTileSpacing;
  const float depth = static_cast<float>(layout.rows) * kTileSpacing;

  // Bare earth under the tiles shows where the mower has been.
  AddSolidBox(yard, "Earth", {0, -0.25f, 0}, {width + 1, 0.5f, depth + 1}, kFloorColor);
  // The fence keeps the mower in.
  const float fx = width / 2 + 0.75f, fz = depth / 2 + 0.75f;
  // Worked for FrontYard, 10 by 12: fx is 5.75 and fz 6.75, so with a thickness of 0.5 the inner
  // faces are at 5.5 and 6.5, exactly where the earth ends. North and south are 13 long and reach
  // past the outer faces at 6, while east and west fit between them, so the corners have no gap.
  AddSolidBox(yard, "FenceNorth", {0, kFenceHeight / 2, fz}, {width + 3, kFenceHeight, 0.5f}, kFenceColor);
  AddSolidBox(yard, "FenceSouth", {0, kFenceHeight / 2, -fz}, {width + 3, kFenceHeight, 0.5f}, kFenceColor);
  AddSolidBox(yard, "FenceEast", {fx, kFenceHeight / 2, 0}, {0.5f, kFenceHeight, depth + 1}, kFenceColor);
  AddSolidBox(yard, "FenceWest", {-fx, kFenceHeight / 2, 0}, {0.5f, kFenceHeight, depth + 1}, kFenceColor);
  // The lawn around the fence takes the yard's grass colour.
  AddShape(yard, "Verge", rj::PrimitiveType::Box, {0, -0.6f, 0}, {width + 14, 0.5f, depth + 14},
           {0.3f, 0.55f, 0.25f, 1})
      .gameObject()
      .AddComponent<Floor>();

  rj::GameObject& tiles = rj::GameObject::Create("Tiles", &yard.transform());
  for (int row = 0; row < layout.rows; ++row) {
    for (int col = 0; col < layout.columns; ++col) {
      // The half tile puts the position at the tile's centre, and subtracting half the width
      // centres the grid: with 10 columns, x runs from -4.5 to 4.5.
      const float x = (static_cast<float>(col) + 0.5f) * kTileSpacing - width / 2;
      const float z = (static_cast<float>(row) + 0.5f) * kTileSpacing - depth / 2;
      // Numbers the tiles row by row. With 10 columns the greens shift by one from row to row;
      // with 12, a multiple of 3, they line up in stripes.
      BuildTile(tiles, {x, 0, z}, row * layout.columns + col);
    }
  }
  for (const PropLayout& prop : layout.props) BuildProp(yard, prop);

  auto& level = yard.AddComponent<GrassLevel>();
  // The mower starts in the middle of the near edge, on the grass.
  level.lawn = rj::MakeHandle(&BuildMower(yard, {0, kMowerHeight, -depth / 2 + 0.5f}));
  // The level needs the handle because the pickup is inactive until it is brought into play.
  level.boost = BuildBoost(yard).handle();
  BuildWinEffect(yard, fx, fz);
  level.changeGrassColor = layout.changeGrassColor;
  level.grassColor = layout.grassColor;
  return level;
}

// ---- Camera and screen --------------------------------------------------------

void BuildCamera(rj::Scene& scene) {
  // Starts behind and above the first yard, whose centre is the origin.
  rj::GameObject& go = AddRoot(scene, "MainCamera", {0, 24, -14});
  go.SetTag("MainCamera");
  auto& camera = go.AddComponent<rj::Camera>();
  camera.SetFieldOfView(55.0f);
  camera.SetBackgroundColor(kSky);
  camera.SetClearFlags(rj::CameraClearFlags::SolidColor);
  auto& follow = go.AddComponent<LawnCamera>();
  // The cash corner: the top left of the view, 12 m ahead, where the cash counter is.
  rj::GameObject& corner = rj::GameObject::Create("CashTarget", &go.transform());
  // At a depth of 12, half of a 55 degree vertical view is about 6.2 high. A height of 5.2
  // therefore lands at about 92% of the screen, inside the top bar that begins at 90%. Recalculate
  // this when changing the field of view, the depth or the bar.
  corner.transform().SetLocalPosition({-2.6f, 5.2f, 12.0f});
  follow.cashTarget = corner.handle();
  // A child of the camera, so the burst appears in front of the view in whichever yard the game
  // is.
  rj::GameObject& burst = rj::GameObject::Create("WinBurst", &go.transform());
  burst.transform().SetLocalPosition({0, -2, 14});
  burst.transform().SetLocalRotation(rj::Quaternion::Euler(-90, 0, 0));
  auto& ps = burst.AddComponent<rj::ParticleSystem>(300);
  ps.SetStartColor({1, 1, 1, 1});
  ps.SetEndColor({1.0f, 0.8f, 0.2f, 0});
  ps.SetStartSize(0.3f);
  ps.SetStartLifetime(1.5f);
  ps.SetStartSpeed(12.0f);
  ps.SetShapeAngle(45.0f);
  ps.SetGravityModifier(1.5f);
  ps.SetRateOverTime(400);
  ps.SetDuration(0.4f);
  ps.SetLoop(false);
  // Unlike the yard's fountains this one waits to be started through winEffect. One play gives
  // about 160 particles, 400 per second for 0.4 seconds.
  ps.SetPlayOnAwake(false);
  follow.winEffect = rj::MakeHandle(&ps);
}

void BuildScreen(rj::Scene& scene) {
  UiBuilder ui(scene, "LawnCanvas");
  rj::GameObject& root = ui.root();
  // The component sits on the root and is handed the parts as they are made. A part whose handle
  // is not set cannot be updated or shown by it.
  auto& screen = root.AddComponent<LawnInterface>();
  screen.nextLevelScene = kLawnMowingScene;

  // Top bar: cash on the left (where the floating cash lands), level and cut fraction in the middle.
  rj::GameObject& top = ui.AddGroup(root, "TopBar", {0, 0.9f}, {1, 1});
  // Decorations do not take touches, so a swipe that begins on them is not swallowed.
  ui.AddImage(top, "Back", {0, 0}, {1, 1}, kLawnBar).SetRaycastTarget(false);
  ui.AddImage(top, "CashIcon", {0.03f, 0.25f}, {0.09f, 0.75f}, {0.55f, 0.95f, 0.35f, 1}).SetRaycastTarget(false);
  rj::Text& cash = ui.AddText(top, "Cash", "0", {0.1f, 0.1f}, {0.4f, 0.9f}, 64);
  cash.SetAlignment(rj::TextAnchor::MiddleLeft);
  screen.cashText = rj::MakeHandle(&cash);
  screen.levelText = rj::MakeHandle(&ui.AddText(top, "Level", "LEVEL 1", {0.4f, 0.45f}, {0.75f, 0.95f}, 48));
  rj::GameObject& bar = ui.AddGroup(top, "YardBar", {0.42f, 0.15f}, {0.73f, 0.4f});
  ui.AddImage(bar, "Back", {0, 0}, {1, 1}, {0, 0, 0, 0.5f}).SetRaycastTarget(false);
  // Each bar says what it measures; the label lies over the bar, above its fill.
  rj::Text& yardLabel = ui.AddLocalizedText(bar, "Label", "LAWN_YARD_BAR", "MOWN", {0, 0}, {1, 1}, 30);
  rj::Image& yardFill = ui.AddImage(bar, "Fill", {0, 0}, {1, 1}, {0.4f, 0.9f, 0.3f, 1});
  // A filled image is cropped by its amount, not resized, so the bar grows from empty without
  // moving its anchors.
  yardFill.SetType(rj::Image::Type::Filled);
  yardFill.SetFillMethod(rj::Image::FillMethod::Horizontal);
  yardFill.SetFillAmount(0);
  yardFill.SetRaycastTarget(false);
  screen.yardFill = rj::MakeHandle(&yardFill);
  // The fill was added after the label and would cover it; moving the label last draws it on top
  // again.
  yardLabel.transform().SetAsLastSibling();

  // Combo: the multiplier and the progress towards the next step, laid out
  // as the level and the yard's bar beside it (text above, bar of the same height).
  rj::Text& combo = ui.AddText(top, "Combo", "x2", {0.77f, 0.45f}, {0.97f, 0.95f}, 48, kGold);
  screen.comboText = rj::MakeHandle(&combo);
  rj::GameObject& comboBar = ui.AddGroup(top, "ComboBar", {0.77f, 0.15f}, {0.97f, 0.4f});
  ui.AddImage(comboBar, "Back", {0, 0}, {1, 1}, {0, 0, 0, 0.5f}).SetRaycastTarget(false);
  rj::Text& comboLabel = ui.AddLocalizedText(comboBar, "Label", "LAWN_COMBO_BAR", "COMBO", {0, 0}, {1, 1}, 30);
  rj::Image& comboFill = ui.AddImage(comboBar, "Fill", {0, 0}, {1, 1}, kGold);
  comboFill.SetType(rj::Image::Type::Filled);
  comboFill.SetFillMethod(rj::Image::FillMethod::Horizontal);
  comboFill.SetFillAmount(0);
  comboFill.SetRaycastTarget(false);
  screen.comboFill = rj::MakeHandle(&comboFill);
  // The same reordering as for the yard's label, needed for the same reason.
  comboLabel.transform().SetAsLastSibling();

  rj::Text& fever = ui.AddLocalizedText(root, "FeverBanner", "LAWN_FEVER", "FEVER!", {0.1f, 0.78f}, {0.9f, 0.87f}, 110,
                                        {1.0f, 0.45f, 0.1f, 1});
  fever.SetRaycastTarget(false);
  screen.feverBanner = fever.gameObject().handle();

  // Full-screen prompts: a tap anywhere answers them. The start prompt is the
  // one instruction: the first swipe's touch starts the mowing.
  rj::Button& start = ui.AddButton(root, "StartScreen", "", {0, 0}, {1, 0.9f}, {0, 0, 0, 0.25f});
  ui.AddLocalizedText(start.gameObject(), "Title", "LAWN_SWIPE_TO_MOW", "SWIPE TO MOW", {0.05f, 0.55f}, {0.95f, 0.65f},
                      96)
      .SetRaycastTarget(false);
  OnClick(start, screen, &LawnInterface::OnStartClicked);
  screen.startScreen = start.gameObject().handle();

  rj::Button& next = ui.AddButton(root, "ClickToContinue", "", {0, 0}, {1, 0.9f}, {0, 0, 0, 0.2f});
  ui.AddLocalizedText(next.gameObject(), "Cleared", "LAWN_YARD_CLEARED", "YARD CLEARED!", {0.05f, 0.55f},
                      {0.95f, 0.65f}, 96, {1.0f, 0.9f, 0.3f, 1})
      .SetRaycastTarget(false);
  ui.AddLocalizedText(next.gameObject(), "Tap", "LAWN_TAP_TO_CONTINUE", "TAP TO CONTINUE", {0.1f, 0.2f},
                      {0.9f, 0.27f}, 72)
      .SetRaycastTarget(false);
  OnClick(next, screen, &LawnInterface::OnContinueClicked);
  screen.clickToContinue = next.gameObject().handle();

  // A plain group, not a button: here a tap anywhere is not enough, the player has to press Next
  // Level.
  rj::GameObject& win = ui.AddGroup(root, "WinScreen", {0, 0}, {1, 0.9f});
  // Keeps taking touches, unlike the other backs, so that taps beside the button do not reach what
  // lies underneath.
  ui.AddImage(win, "Back", {0, 0}, {1, 1}, {0, 0, 0, 0.45f});
  ui.AddLocalizedText(win, "Title", "LAWN_LEVEL_COMPLETE", "LEVEL COMPLETE!", {0.05f, 0.55f}, {0.95f, 0.66f}, 100,
                      {1.0f, 0.9f, 0.3f, 1});
  rj::Button& again = ui.AddLocalizedButton(win, "NextLevel", "LAWN_NEXT_LEVEL", "NEXT LEVEL", {0.25f, 0.3f},
                                            {0.75f, 0.38f}, {0.25f, 0.7f, 0.25f, 1}, 64);
  OnClick(again, screen, &LawnInterface::OnNextLevelClicked);
  screen.winScreen = win.handle();
}

}  // namespace

// The manager is created before the yards because each yard built is added to its list at once.
void BuildLawnMowing(rj::Scene& scene) {
  // Loaded first (a tool or a test), the mode still has its settings store.
  if (SettingsSave::GetInstance() == nullptr) scene.CreateObject("SettingsSave").AddComponent<SettingsSave>();
  // These settings are static and outlive the scene, so another scene that wants a different sky
  // has to set its own.
  rj::RenderSettings::skyboxTopColor = kSky;
  rj::RenderSettings::skyboxBottomColor = {0.85f, 0.93f, 1.0f, 1};

  scene.CreateObject("LawnProgress").AddComponent<LawnProgress>();
  auto& manager = scene.CreateObject("GrassManager").AddComponent<GrassManager>();
  // The manager holds the templates once for all yards, so cut pieces and cash look the same in
  // each of them.
  manager.grassEffect = SplitGrassTemplate();
  manager.rotatingGrassTemplate = FloatingCashTemplate();
  const std::vector<YardLayout> yards = Yards();
  // Puts the yards at x = 0, 40 and 80. The widest verge is 26 (12 columns plus 14), so at least
  // 14 units stay free between neighbours.
  for (size_t i = 0; i < yards.size(); ++i)
    manager.levels.push_back(rj::MakeHandle(&BuildYard(scene, yards[i], static_cast<float>(i) * kYardSpacing)));

  BuildCamera(scene);
  BuildScreen(scene);
  // Kept last, when the camera and the canvas are already in the scene.
  BuildAspectManagers(scene);
}
