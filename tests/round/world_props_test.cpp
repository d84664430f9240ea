/*
 * Tests the objects placed around the track: gravity and ramp areas, breakable crates, the rider's
 * push, the splash pool, the sky zone, spinning and drifting props, and the recycled ground
 * sections. Each test builds a small scene in the Load callback, keeps pointers or handles to what
 * it made, and uses them after loading. Area, crate and splash tests move a kinematic body through
 * trigger boxes and let the physics report the contact, while the sky, spin and cloud tests call
 * the trigger methods directly. Handles are used where an object may be destroyed, since they turn
 * false once it is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/customization_manager.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "round/air_rotation_script.h"
#include "round/atmo_change.h"
#include "round/boost_end_ramp.h"
#include "round/camera_target.h"
#include "round/cloudmove.h"
#include "round/destroy_if_out_of_view.h"
#include "round/destructable.h"
#include "round/double_gravity_area.h"
#include "round/player.h"
#include "round/pool_particle.h"
#include "round/ragdoll_force.h"
#include "round/recycle_if_out_of_view.h"
#include "round/section_spawn_manager.h"
#include "round_fixture.h"
#include "vehicle_scene.h"

namespace {

using round_test::kFixedStep;
using round_test::RoundTest;

// A trigger box along z from z0 to z1.
rj::GameObject& Zone(rj::Scene& s, const std::string& name, float z0, float z1) {
  // The box is centred between the two ends, so z1 must be greater than z0: 5 and 15 give a centre
  // of 10 and a length of 10. It reaches 5 units to either side in x and y.
  rj::GameObject& zone = s.CreateObject(name);
  zone.transform().SetPosition({0, 0, (z0 + z1) / 2});
  auto& box = zone.AddComponent<rj::BoxCollider>();
  box.SetSize({10, 10, z1 - z0});
  box.SetIsTrigger(true);
  return zone;
}

// Something that moves through the world on rails: a kinematic body with a small box,
// carrying the given marker component (Player or CameraTarget) on a child.
template <class Marker>
struct Mover {
  rj::GameObject* root = nullptr;
  rj::Rigidbody* rb = nullptr;
  Marker* marker = nullptr;
  void Build(rj::Scene& s, float z, const std::string& tag = "Untagged") {
    root = &s.CreateObject("Mover");
    root->SetTag(tag);
    root->transform().SetPosition({0, 0, z});
    rb = &root->AddComponent<rj::Rigidbody>();
    // Kinematic, so gravity and contacts leave it where the test puts it, while trigger boxes
    // still notice it.
    rb->SetIsKinematic(true);
    rj::GameObject& part = s.CreateObject("Part", &root->transform());
    part.AddComponent<rj::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    // The marker goes on the root while the collider sits on the child, so code that is handed the
    // collider has to reach the root to find it. With void as the marker type this block is not
    // compiled and the pointer stays null, which gives a body that nothing recognises.
    if constexpr (!std::is_same_v<Marker, void>) {
      marker = &root->AddComponent<Marker>();
      marker->SetEnabled(false);  // only looked up, never run
    }
  }
  // The move is only requested here and takes place in the next physics step, so callers must run
  // fixed steps before they look at the result.
  void MoveTo(float z) { rb->MovePosition({0, 0, z}); }
};

class WorldPropsTest : public RoundTest {};

// ---- Vehicle areas -----------------------------------------------------------------------

TEST_F(WorldPropsTest, LeavingOneOfTwoOverlappingAreasSwitchesTheFlagOff) {
  Mover<Player> vehicle;
  Load([&](rj::Scene& s) {
    Zone(s, "GravityA", 0, 10).AddComponent<DoubleGravityArea>();
    Zone(s, "GravityB", 5, 15).AddComponent<DoubleGravityArea>();
    Zone(s, "EndRamp", 20, 25).AddComponent<BoostEndRamp>();
    vehicle.Build(s, -5);
  });
  struct Stop {
    float z;
    bool gravity;
    bool endRamp;
  } stops[] = {{2, true, false},   {7, true, false},   {12, false, false},
               {17, false, false}, {22, false, true}, {30, false, false}};
  // The stop at z = 12 is the telling one: the vehicle is still inside the second area, from 5 to
  // 15, but has left the first, which ended at 10. Leaving clears the flag outright and no count
  // of areas is kept, so the gravity is back to normal there.
  for (const Stop& stop : stops) {
    vehicle.MoveTo(stop.z);
    FixedSteps(2);
    EXPECT_EQ(vehicle.marker->IncreaseGravity(), stop.gravity) << "z " << stop.z;
    EXPECT_EQ(vehicle.marker->IsEndRamp(), stop.endRamp) << "z " << stop.z;
  }
}

// ---- Breakable props ---------------------------------------------------------------------

struct Prop {
  Destructable* prop = nullptr;
  std::vector<rj::Rigidbody*> pieces;
  rj::Handle<rj::GameObject> whole;
  rj::Handle<rj::Animator> animator;

  // Builds a crate from a trigger box two units deep around z, an intact model, an animated child
  // and two loose pieces. Only the intact model is listed for destruction; the animator is left
  // for the component to find.
  void Build(rj::Scene& s, float z) {
    rj::GameObject& root = Zone(s, "Crate", z - 1, z + 1);
    whole = s.CreateObject("Whole", &root.transform()).handle();
    animator = rj::MakeHandle(&s.CreateObject("Wobble", &root.transform()).AddComponent<rj::Animator>());
    for (int i = 0; i < 2; ++i) {
      rj::GameObject& piece = s.CreateObject("Piece", &root.transform());
      // Pieces sit at x = 3 and x = 5, so their unit boxes do not overlap when the colliders come
      // on.
      piece.transform().SetLocalPosition({3.0f + 2.0f * static_cast<float>(i), 0, 0});
      piece.AddComponent<rj::BoxCollider>();
      pieces.push_back(&piece.AddComponent<rj::Rigidbody>());
    }
    // Added last, when the children it gathers its bodies and colliders from are already in place.
    prop = &root.AddComponent<Destructable>();
    prop->objectsToDestroy = {whole};
  }
};

TEST_F(WorldPropsTest, BreakableRestsAsKinematicPiecesWithCollidersOff) {
  Prop crate;
  Load([&](rj::Scene& s) { crate.Build(s, 10); });
  ASSERT_EQ(crate.prop->mRigidbodies.size(), 2u);
  // Three colliders exist below and on the crate, so two means that the root's own trigger box is
  // left out. Were it gathered too, it would be switched off with the rest and no visitor could be
  // noticed.
  ASSERT_EQ(crate.prop->mColliders.size(), 2u);
  for (rj::Rigidbody* piece : crate.pieces) {
    EXPECT_TRUE(piece->isKinematic());
    EXPECT_FALSE(piece->GetComponent<rj::Collider>()->enabled());
  }
}

TEST_F(WorldPropsTest, BreakableBreaksOnceForTheSoapboxOrTheThrownRider) {
  for (int who = 0; who < 3; ++who) {
    SCOPED_TRACE(who == 0 ? "soapbox" : who == 1 ? "thrown rider" : "anything else");
    // Each kind of visitor needs an unbroken crate, so the engine starts afresh in every pass. The
    // fixed step is set again after the reset and before the scene loads.
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    Prop crate;
    Mover<Player> soapbox;
    Mover<CameraTarget> rider;
    Mover<void> stone;
    Load([&](rj::Scene& s) {
      crate.Build(s, 10);
      // The three visitors wait well apart and far from the crate, so only the one chosen below
      // can touch it.
      soapbox.Build(s, -20);
      rider.Build(s, -30);
      stone.Build(s, -40);
    });
    rj::Rigidbody* hitter = who == 0 ? soapbox.rb : who == 1 ? rider.rb : stone.rb;
    hitter->MovePosition({0, 0, 10});
    FixedSteps(2);
    const bool breaks = who < 2;
    EXPECT_EQ(crate.prop->isUsed, breaks);
    Frames(1);  // removals at the end of the frame
    EXPECT_EQ(static_cast<bool>(crate.whole), !breaks);
    EXPECT_EQ(static_cast<bool>(crate.animator), !breaks);
    // The pieces outlive the break, which is why plain pointers to them still work here. Breaking
    // frees them to move and turns their colliders on; only the intact model and the animator are
    // removed.
    for (rj::Rigidbody* piece : crate.pieces) {
      EXPECT_EQ(piece->isKinematic(), !breaks);
      EXPECT_EQ(piece->GetComponent<rj::Collider>()->enabled(), breaks);
    }
    if (!breaks) continue;
    // A second visitor finds it used.
    rj::GameObject& later = rj::GameObject::Create("Later");
    // The first list has been used up, so a fresh object takes its place. If the crate broke a
    // second time, this object would be destroyed and its handle would turn false.
    crate.prop->objectsToDestroy = {later.handle()};
    (who == 0 ? rider.rb : soapbox.rb)->MovePosition({0, 0, 10});
    FixedSteps(3);
    EXPECT_TRUE(static_cast<bool>(later.handle()));
  }
}

// ---- Thrown rider's push ----------------------------------------------------------------

TEST_F(WorldPropsTest, RagdollPushLaunchesThenFadesOverItsDuration) {
  constexpr float kMass = 80.0f;
  RagdollForce* push = nullptr;
  rj::Rigidbody* rb = nullptr;
  Load([&](rj::Scene& s) {
    rj::GameObject& hips = s.CreateObject("Hips");
    hips.transform().SetPosition({0, 100, 0});
    hips.AddComponent<rj::SphereCollider>();
    rb = &hips.AddComponent<rj::Rigidbody>();
    rb->SetMass(kMass);
    // Without gravity the vertical speed comes from the push alone and can be compared with a
    // plain sum.
    rb->SetUseGravity(false);
    push = &hips.AddComponent<RagdollForce>();
  });
  EXPECT_FLOAT_EQ(push->forceDuration, 4.0f);
  EXPECT_EQ(push->force, (rj::Vector3{0, 800, 2000}));
  push->StartForce();
  EXPECT_FLOAT_EQ(push->timer, 4.0f);
  FixedSteps(1);
  // Set velocity, the impulse over the mass, and the first step of the fading force.
  const float fade = (4.0f - kFixedStep) / 4.0f * kFixedStep * kFixedStep / kMass;
  // For y this is 800 set directly, 800 / 80 = 10 from the impulse and a tiny first share of the
  // fading force, so just over 810. The z line starts from 1000 and gains 2000 / 80 = 25. The fade
  // uses the time left after the step is taken off, and holds the step length twice: once as a
  // factor on the force and once from the integration.
  EXPECT_NEAR(rb->velocity().y, 800 + 800 / kMass + 800 * fade, 1e-2f);
  EXPECT_NEAR(rb->velocity().z, 1000 + 2000 / kMass + 2000 * fade, 1e-2f);
  EXPECT_NEAR(push->timer, 4.0f - kFixedStep, 1e-5f);

  // The push fades linearly: each step adds less than the one before, and nothing after 4 s.
  float previous = rb->velocity().z;
  // Larger than any real gain, so the first comparison in the loop passes and merely records a
  // value.
  float lastGain = 1e9f;
  // Starts at one because the step checked above already used up part of the duration.
  int steps = 1;
  while (push->timer > 0.0f) {
    FixedSteps(1);
    ++steps;
    const float gain = rb->velocity().z - previous;
    EXPECT_LE(gain, lastGain + 1e-4f);
    lastGain = gain;
    previous = rb->velocity().z;
  }
  EXPECT_EQ(steps, static_cast<int>(std::ceil(4.0f / kFixedStep)));
  // With the timer at zero, further steps must leave the speed alone.
  FixedSteps(5);
  EXPECT_NEAR(rb->velocity().z, previous, 1e-4f);
}

// ---- Splash ------------------------------------------------------------------------------

TEST_F(WorldPropsTest, SplashEmitsAtTheColliderTaggedPlayer) {
  for (const char* tag : {"Player", "Untagged"}) {
    SCOPED_TRACE(tag);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rj::ParticleSystem* effect = nullptr;
    Mover<void> body;
    Load([&](rj::Scene& s) {
      rj::GameObject& pool = Zone(s, "Pool", 0, 10);
      effect = &s.CreateObject("Splash").AddComponent<rj::ParticleSystem>();
      // Keeps the effect silent until it is triggered, so that the untagged case can expect
      // exactly zero particles.
      effect->SetPlayOnAwake(false);
      pool.AddComponent<PoolParticle>().PoolEffect = rj::MakeHandle(effect);
      body.Build(s, -10);
      // The tag goes on the child that holds the collider while the root stays untagged, so the
      // pool has to read the tag from the collider's own object.
      body.root->GetComponentInChildren<rj::BoxCollider>()->gameObject().SetTag(tag);
    });
    body.MoveTo(4);
    FixedSteps(1);
    const bool splashes = std::string(tag) == "Player";
    EXPECT_EQ(effect->particleCount(), splashes ? 200 : 0);
    if (splashes) {
      // The effect was created elsewhere and has to be moved to the visitor: z = 4 is where the
      // body went, not the pool's centre at 5.
      EXPECT_EQ(effect->transform().position(), (rj::Vector3{0, 0, 4}));
    }
  }
}

// ---- Sky zone ----------------------------------------------------------------------------

class AtmoChangeTest : public RoundTest {
 protected:
  AtmoChange* zone = nullptr;
  rj::MeshRenderer* sky = nullptr;
  rj::BoxCollider* player = nullptr;
  const rj::Color kSkyFog{1, 1, 1}, kSpaceFog{0, 0, 0};
  const rj::Color kSky{0, 0, 1}, kSpace{0, 0, 0.2f};
  const rj::Color kRegular{1, 0, 0}, kCollider{0, 1, 0};

  void LoadZone() {
    Load(
        [&](rj::Scene& s) {
          rj::GameObject& holder = s.CreateObject("Sky");
          sky = &holder.AddComponent<rj::MeshRenderer>();
          zone = &s.CreateObject("Zone").AddComponent<AtmoChange>();
          zone->skyboxholder = holder.handle();
          zone->SkyFog = kSkyFog;
          zone->SpaceFog = kSpaceFog;
          zone->sky = kSky;
          zone->space = kSpace;
          zone->color2regular = kRegular;
          zone->color2collider = kCollider;
          // At 1 the blend time follows the frame time, so every quarter-second frame moves the
          // blend on by 0.25.
          zone->timeslower = 1.0f;
          rj::GameObject& vehicle = s.CreateObject("Vehicle");
          vehicle.SetTag("Player");
          player = &vehicle.AddComponent<rj::BoxCollider>();
        },
        0.25);
  }
  // Compares the fog and both sky colours with a small tolerance, as blended values are rarely
  // exact. Alpha is not compared.
  void ExpectLook(rj::Color fog, rj::Color c1, rj::Color c2) const {
    auto near = [](rj::Color a, rj::Color b) {
      return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f;
    };
    EXPECT_TRUE(near(rj::RenderSettings::fogColor, fog));
    EXPECT_TRUE(near(sky->material().GetColor("_Color1"), c1));
    EXPECT_TRUE(near(sky->material().GetColor("_Color2"), c2));
  }
};

TEST_F(AtmoChangeTest, StartsWithTheRegularLook) {
  LoadZone();
  ExpectLook(kSkyFog, kSky, kRegular);
}

TEST_F(AtmoChangeTest, LeavingMidBlendRestartsTheReverseBlendFromTheZoneColours) {
  LoadZone();
  zone->OnTriggerEnter(*player);
  Frames(2, 0.25);
  EXPECT_FLOAT_EQ(zone->time, 0.5f);
  ExpectLook(rj::Color::Lerp(kSkyFog, kSpaceFog, 0.5f), rj::Color::Lerp(kSky, kSpace, 0.5f),
             rj::Color::Lerp(kRegular, kCollider, 0.5f));
  // Leaving starts the blend time from zero again. One frame later the fog is at 0.25, a quarter
  // of the way from black to white, although it stood at 0.5 when the player left; the blue of the
  // first sky colour jumps from 0.6 to 0.4 in the same way.
  zone->OnTriggerExit(*player);
  Frames(1, 0.25);
  // From the zone's end colours, a quarter of the way back; not from the halfway look reached.
  ExpectLook(rj::Color::Lerp(kSpaceFog, kSkyFog, 0.25f), rj::Color::Lerp(kSpace, kSky, 0.25f),
             rj::Color::Lerp(kCollider, kRegular, 0.25f));
  // Ten frames are 2.5 s, more than the blend needs, so this also shows that the time stops at 1.
  Frames(10, 0.25);
  EXPECT_FLOAT_EQ(zone->time, 1.0f);
  ExpectLook(kSkyFog, kSky, kRegular);
}

TEST_F(AtmoChangeTest, OnlyTheColliderTaggedPlayerCounts) {
  LoadZone();
  // The tag is read when the entry happens, so changing it after loading is enough to have the
  // collider ignored.
  player->gameObject().SetTag("Untagged");
  zone->OnTriggerEnter(*player);
  Frames(3, 0.25);
  EXPECT_FALSE(zone->mars);
  ExpectLook(kSkyFog, kSky, kRegular);
}

// ---- Small props -------------------------------------------------------------------------

TEST_F(WorldPropsTest, SpinStopsAndLevelsOnTheGroundAndResumesInTheAir) {
  AirRotationScript* spin = nullptr;
  rj::Animator* anim = nullptr;
  rj::BoxCollider* ground = nullptr;
  rj::BoxCollider* firstJump = nullptr;
  Load([&](rj::Scene& s) {
    rj::GameObject& wheel = s.CreateObject("Wheel");
    // Tilted at the start, so that the upright rotation expected later can only come from the
    // ground contact.
    wheel.transform().SetRotation(rj::Quaternion::Euler(30, 0, 0));
    anim = &wheel.AddComponent<rj::Animator>();
    spin = &wheel.AddComponent<AirRotationScript>();
    spin->ThisAnim = rj::MakeHandle(anim);
    rj::GameObject& g = s.CreateObject("Floor");
    g.SetTag("Ground");
    ground = &g.AddComponent<rj::BoxCollider>();
    rj::GameObject& fj = s.CreateObject("Jump");
    fj.SetTag("fj");
    firstJump = &fj.AddComponent<rj::BoxCollider>();
  });
  spin->OnTriggerStay(*ground);
  EXPECT_FALSE(anim->enabled());
  EXPECT_EQ(spin->transform().rotation(), rj::Quaternion::identity());
  spin->OnTriggerExit(*ground);
  EXPECT_TRUE(anim->enabled());
  // Switched off by hand, because leaving the ground has just turned it on and the jump's effect
  // would otherwise not show.
  anim->SetEnabled(false);
  // Must exist before the call below, as it is there to catch the message which that call writes.
  rj::LogCapture log;
  spin->OnTriggerEnter(*firstJump);
  EXPECT_TRUE(log.Contains("firstj"));
  EXPECT_TRUE(anim->enabled());
}

TEST_F(WorldPropsTest, CloudDriftsAFixedStepPerFrameAndWrapsAtTheEnd) {
  cloudmove* cloud = nullptr;
  rj::BoxCollider* end = nullptr;
  Load([&](rj::Scene& s) {
    rj::GameObject& start = s.CreateObject("Start");
    start.transform().SetPosition({-50, 30, 0});
    rj::GameObject& stop = s.CreateObject("End");
    stop.transform().SetPosition({50, 30, 0});
    stop.SetTag("end");
    end = &stop.AddComponent<rj::BoxCollider>();
    rj::GameObject& c = s.CreateObject("Cloud");
    c.transform().SetPosition({0, 30, 0});
    cloud = &c.AddComponent<cloudmove>();
    cloud->StartPos = start.handle();
    cloud->End = stop.handle();
    cloud->movespeed = 0.5f;
  });
  // Read after loading rather than assumed to be 0, so any drift during loading does not matter.
  // Two frames of very different length then add 0.5 each, 1.0 in total.
  const float x0 = cloud->transform().position().x;
  Frames(1, 0.01);
  Frames(1, 0.2);  // the step does not depend on the frame time
  EXPECT_FLOAT_EQ(cloud->transform().position().x, x0 + 1.0f);
  cloud->OnTriggerEnter(*end);
  EXPECT_EQ(cloud->transform().position(), (rj::Vector3{-50, 30, 0}));
}

// ---- Ground sections ---------------------------------------------------------------------

TEST_F(WorldPropsTest, SectionsBehindTheDestructionPointAreRecycledOrDestroyed) {
  RecycleIfOutOfView* recycled = nullptr;
  rj::Handle<rj::GameObject> doomed;
  rj::GameObject* point = nullptr;
  Load([&](rj::Scene& s) {
    point = &s.CreateObject("DestructionPoint");
    point->transform().SetPosition({0, 0, 0});
    // The point is given only to the manager; the section and the decoration are not handed it and
    // have to get it from there.
    s.CreateObject("Sections").AddComponent<SectionSpawnManager>().destructionPoint = point->handle();
    rj::GameObject& section = s.CreateObject("Section");
    section.transform().SetPosition({4, -1, 5});
    recycled = &section.AddComponent<RecycleIfOutOfView>();
    rj::GameObject& decor = s.CreateObject("Decor");
    decor.transform().SetPosition({0, 0, 2});
    decor.AddComponent<DestroyIfOutOfView>();
    doomed = decor.handle();
  });
  Frames(2);
  EXPECT_EQ(recycled->transform().position(), (rj::Vector3{4, -1, 5}));
  EXPECT_TRUE(static_cast<bool>(doomed));
  // Now both objects lie behind the point, at 5 and 2 against 6. The section is reused 8000 units
  // further on, from 5 to 8005, and keeps its x and y, while the decoration is destroyed.
  point->transform().SetPosition({0, 0, 6});
  Frames(1);
  EXPECT_EQ(recycled->transform().position(), (rj::Vector3{4, -1, 8005}));
  EXPECT_FALSE(static_cast<bool>(doomed));
}

TEST_F(WorldPropsTest, GenerationPointWalksForwardOneSectionPerStep) {
  SectionSpawnManager* sections = nullptr;
  rj::GameObject* generation = nullptr;
  Load([&](rj::Scene& s) {
    generation = &s.CreateObject("GenerationPoint");
    generation->transform().SetPosition({0, 0, 250});
    sections = &s.CreateObject("Sections").AddComponent<SectionSpawnManager>();
    sections->generatonPoint = generation->handle();
    sections->distanceBetweenSections = 100.0f;
  });
  // The manager moves its own position by 100 per step while it is behind the point at 250: 100,
  // 200, 300. It then stays put, so the remaining steps change nothing and the last position may
  // lie past the point.
  FixedSteps(5);
  EXPECT_FLOAT_EQ(sections->transform().position().z, 300.0f);
  sections->disableInstantiateSections = true;
  // With the point at 1000 the manager would have a long way to go, so staying at 300 shows that
  // the switch stops the walk itself.
  generation->transform().SetPosition({0, 0, 1000});
  FixedSteps(5);
  EXPECT_FLOAT_EQ(sections->transform().position().z, 300.0f);
}

}  // namespace
