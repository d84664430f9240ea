#include <gtest/gtest.h>

#include <memory>

#include "platform/render/animator.h"
#include "render_fixture.h"

namespace rj::test {
namespace {

class AnimatorTest : public RenderTest {};

TEST_F(AnimatorTest, TriggersDriveTheStateTable) {
  auto table = std::make_shared<AnimatorController>();
  table->states = {{"Idle", 0.0f, ""}, {"Pop", 0.5f, "Shown"}, {"Shown", 0.0f, ""}};
  table->transitions = {{"Idle", "Pop", "Show", "", true},
                        {std::string(AnimatorController::kAnyState), "Idle", "Hide", "", true}};
  Animator& anim = GameObject::Create("Badge").AddComponent<Animator>();
  anim.SetController(table);
  EXPECT_EQ(anim.currentStateName(), "Idle");

  anim.SetTrigger("Hide");  // would lead to the state it is in: stays set, unused
  anim.Evaluate(0.1f);
  EXPECT_EQ(anim.currentStateName(), "Idle");
  anim.ResetTrigger("Hide");

  anim.SetTrigger("Show");
  Frame(0.02);  // the frame loop's animation phase consumes it
  EXPECT_EQ(anim.currentStateName(), "Pop");
  EXPECT_FALSE(anim.IsTriggerSet("Show"));
  anim.Evaluate(0.3f);
  EXPECT_EQ(anim.currentStateName(), "Pop");
  anim.Evaluate(0.3f);
  EXPECT_EQ(anim.currentStateName(), "Shown") << "the state moved on after its 0.5 s";
  EXPECT_NEAR(anim.currentStateTime(), 0.1f, 1e-5f) << "the overshoot is carried";
  anim.SetTrigger("Hide");
  anim.Evaluate(0.01f);
  EXPECT_EQ(anim.currentStateName(), "Idle");
  EXPECT_EQ(anim.triggerHistory(), (std::vector<std::string>{"Hide", "Show", "Hide"}));
}

}  // namespace
}  // namespace rj::test
