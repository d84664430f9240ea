// What a running game repeats takes no memory once it has run once: a routine
// started again after the last one ended, routines, listeners and touches
// coming and going, an animator's triggers set again.
// Its own executable, because it counts with a replaced operator new.

#include <gtest/gtest.h>

#include <vector>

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

TEST_F(RepeatedWork, MoreRoutinesEndingTogetherThanBeforeTakeNoMemory) {
  // Every routine ever started can end at once: the list of ended ones has room for them.
  Shaker& shaker = GameObject::Create("Camera").AddComponent<Shaker>();
  Frame();
  for (int i = 0; i < 5; ++i) shaker.StartCoroutine(shaker.Shake());
  const long before = Allocations();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Allocations() - before, 0);
  EXPECT_EQ(shaker.shakes, 5);
}

TEST_F(RepeatedWork, ListenersRemovedAndAddedAgainTakeNoMemory) {
  Event<> changed;
  int calls = 0;
  std::vector<ScopedConnection> labels(5);
  for (ScopedConnection& label : labels) label = changed.SubscribeScoped([&calls] { ++calls; });
  const long before = Allocations();
  for (int round = 0; round < 2; ++round) {
    for (ScopedConnection& label : labels) label.Disconnect();
    for (ScopedConnection& label : labels) label = changed.SubscribeScoped([&calls] { ++calls; });
  }
  changed.Invoke();
  EXPECT_EQ(Allocations() - before, 0);
  EXPECT_EQ(calls, 5);
}

TEST_F(RepeatedWork, MoreFingersDownThanBeforeTakeNoMemory) {
  InputSource::TouchDown(1, {10, 10});
  Frame();
  InputSource::TouchUp(1, {10, 10});
  Frame();
  const long before = Allocations();
  for (int finger = 1; finger <= 4; ++finger) {
    InputSource::TouchDown(finger, {10.0f * float(finger), 10});
    Frame();
  }
  EXPECT_EQ(Input::touchCount(), 4);
  EXPECT_EQ(Allocations() - before, 0);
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
