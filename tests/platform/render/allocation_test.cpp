// What a running game repeats takes no memory once it has run once: a routine
// started again after the last one ended, an animator's triggers set again.
// Its own executable, because it replaces operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/render/animator.h"
#include "render_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form is replaced, so that whatever allocates, its release matches.
void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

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
  const long before = g_allocations.load();
  for (int round = 0; round < 3; ++round) {
    shaker.StartCoroutine(shaker.Shake());
    for (int i = 0; i < 5; ++i) Frame();
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(shaker.shakes, 4);
}

TEST_F(RepeatedWork, TriggersSetAgainTakeNoMemory) {
  Animator& rider = GameObject::Create("Rider").AddComponent<Animator>();
  const long before = g_allocations.load();
  // A rider's first triggers, and each of them again past a full history.
  rider.SetTrigger("OpenGlider");
  for (size_t i = 0; i < 2 * Animator::kHistoryLimit; ++i) rider.SetTrigger("Skate");
  rider.ResetTrigger("Skate");
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_TRUE(rider.IsTriggerSet("OpenGlider"));
  EXPECT_FALSE(rider.IsTriggerSet("Skate"));
}

}  // namespace
}  // namespace rj::test
