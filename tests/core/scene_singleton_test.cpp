/*
 * Checks how a scene singleton is found, created and renewed. Instance() makes an object when the
 * scene has none, picks the first of several, and hands out the new component after a reload.
 * Probe adds nothing of its own, so its tests show the behaviour of the base class alone.
 */
#include "core/scene_singleton.h"

#include <gtest/gtest.h>

#include "core/customization_manager.h"
#include "platform/engine/runtime.h"
#include "rampjet_test.h"

namespace {

class Probe : public SceneSingleton<Probe> {};

class SceneSingletonTest : public RampjetTest {
 protected:
};

TEST_F(SceneSingletonTest, CreatesAnObjectNamedAfterTheTypeWhenNoneExists) {
  Probe& p = Probe::Instance();
  EXPECT_EQ(p.gameObject().name(), "Probe");
  // The same address and a count of one show that a repeated call reuses the object it made.
  EXPECT_EQ(&Probe::Instance(), &p);
  EXPECT_EQ(rj::FindObjectsOfType<Probe>().size(), 1u);
}

TEST_F(SceneSingletonTest, FindsTheSceneComponentAndKeepsTheFirstOfTwo) {
  rj::SceneManager::RegisterScene("Level", [](rj::Scene& s) {
    s.CreateObject("first").AddComponent<Probe>();
    s.CreateObject("second").AddComponent<Probe>();
  });
  rj::SceneManager::LoadScene("Level");
  rj::Engine::Instance().RunFrames(1);
  EXPECT_EQ(Probe::Instance().gameObject().name(), "first");
  // No duplicate check: both stay.
  rj::Engine::Instance().RunFrames(2);
  EXPECT_EQ(rj::FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(SceneSingletonTest, ReloadRenewsTheStoredReference) {
  rj::SceneManager::RegisterScene("Level", [](rj::Scene& s) { s.CreateObject("holder").AddComponent<Probe>(); });
  rj::SceneManager::LoadScene("Level");
  rj::Engine::Instance().RunFrames(1);
  Probe* before = &Probe::Instance();
  // The raw pointer must not be followed once the reload has destroyed its component, and a new
  // one could even get the same address. The handle can still be asked whether its target lives.
  const rj::Handle<Probe> old(before);
  rj::SceneManager::LoadScene("Level");
  rj::Engine::Instance().RunFrames(1);
  EXPECT_FALSE(old);
  Probe& after = Probe::Instance();
  EXPECT_EQ(after.gameObject().name(), "holder");
  EXPECT_TRUE(rj::Handle<Probe>(&after));
}

TEST_F(SceneSingletonTest, CustomizationManagerDefaults) {
  // No scene has been loaded, so Instance() creates the component and its fields hold their
  // defaults.
  const CustomizationManager& c = CustomizationManager::Instance();
  EXPECT_FLOAT_EQ(c.groundBreakForce, 10.0f);
  EXPECT_EQ(c.ragdollForce, (rj::Vector3{0.0f, 800.0f, 2000.0f}));
  EXPECT_FLOAT_EQ(c.ragdollForceDuration, 4.0f);
}

}  // namespace
