// What a running game repeats takes no memory once it has run once: a routine
// started again after the last one ended, an animator's triggers set again.
// Its own executable, because it counts with a replaced operator new.

#include <gtest/gtest.h>

#include "counting_new.h"
#include "platform/render/animator.h"
#include "render_fixture.h"

namespace rj::test {
namespace {

class RepeatedWork : public RenderTest {};

struct Shaker : Component {
  int shakes = 0;
  Routine Shake() {
    co_await WaitForSeconds{0.05f};
    ++shakes;
  }
};

TEST_F(RepeatedWork, ARoutineStartedAgainTakesNoMemory) {
  Shaker& shaker = GameObject::Create("Camera").AddComponent<Shaker>();
  shaker.StartCoroutine(shaker.Shake());
  for (int i = 0; i < 5; ++i) Frame();
  const long before = Allocations();
  for (int round = 0; round < 3; ++round) {
    shaker.StartCoroutine(shaker.Shake());
    for (int i = 0; i < 5; ++i) Frame();
  }
  EXPECT_EQ(Allocations() - before, 0);
  EXPECT_EQ(shaker.shakes, 4);
}

TEST_F(RepeatedWork, TriggersSetAgainTakeNoMemory) {
  Animator& rider = GameObject::Create("Rider").AddComponent<Animator>();
  const long before = Allocations();
  // A rider's first triggers, and each of them again past a full history.
  rider.SetTrigger("OpenGlider");
  for (size_t i = 0; i < 2 * Animator::kHistoryLimit; ++i) rider.SetTrigger("Skate");
  rider.ResetTrigger("Skate");
  EXPECT_EQ(Allocations() - before, 0);
  EXPECT_TRUE(rider.IsTriggerSet("OpenGlider"));
  EXPECT_FALSE(rider.IsTriggerSet("Skate"));
}

}  // namespace
}  // namespace rj::test
