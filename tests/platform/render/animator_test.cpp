#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

TEST_F(AnimatorTest, TriggersAreKeptByNameAndTheHistoryKeepsTheLatest) {
  Animator& anim = GameObject::Create("Rider").AddComponent<Animator>();
  EXPECT_FALSE(anim.IsTriggerSet("Skate")) << "a name never set";
  anim.ResetTrigger("Skate");  // unknown: ignored
  EXPECT_TRUE(anim.triggerHistory().empty());

  // More names than the animator holds without growing, each set and reset on its own.
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("Trigger" + std::to_string(i) + "_with_a_long_name");
  for (const std::string& name : names) anim.SetTrigger(name);
  anim.ResetTrigger(names[3]);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(anim.IsTriggerSet(names[i]), i != 3) << names[i];
  anim.SetTrigger(names[3]);
  EXPECT_TRUE(anim.IsTriggerSet(names[3])) << "set again after a reset";

  // The history holds the last kHistoryLimit triggers, oldest first, after it wrapped round.
  const size_t total = 2 * Animator::kHistoryLimit + 5;
  std::vector<std::string> expected;
  for (size_t i = 0; i < total; ++i) {
    anim.SetTrigger(names[i % names.size()]);
    expected.push_back(names[i % names.size()]);
  }
  expected.erase(expected.begin(), expected.end() - Animator::kHistoryLimit);
  EXPECT_EQ(anim.triggerHistory(), expected);
}

}  // namespace
}  // namespace rj::test
