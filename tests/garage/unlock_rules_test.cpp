// The small unlock components: the video overlay, the distance menu and the
// button tint.

#include <gtest/gtest.h>

#include "garage/collect_unlock_by_rewarded.h"
#include "garage/disable_and_enable_ui.h"
#include "garage/unlock_by_distance_manager.h"
#include "persistence/game_test_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using UnlockRulesTest = persistence_testing::GameTest;

// Two things can close the overlay, Collect and the answer to a rewarded video, and after either
// one Init must be able to show it again.
TEST_F(UnlockRulesTest, OverlayClosesOnEveryWayOut) {
  rj::GameObject& overlay = rj::GameObject::Create("Overlay");
  rj::GameObject& loading = rj::GameObject::Create("Loading", &overlay.transform());
  auto& layer = overlay.AddComponent<CollectUnlockByRewarded>();
  layer.loadingLayer = loading.handle();

  layer.Collect();  // never initialised: it only hides
  EXPECT_TRUE(layer.isUsed);
  EXPECT_FALSE(overlay.activeSelf());
  // activeSelf is an object's own flag, so the child would still read true under a hidden parent.
  // The check shows that Collect did not switch the loading layer off.
  EXPECT_TRUE(loading.activeSelf());

  // Both answers run on the same component, so the second Init has to undo the first closing: both
  // objects come back and isUsed is false.
  for (bool answer : {true, false}) {
    layer.Init();
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_FALSE(layer.isUsed);
    layer.OnRewardedAnswer(answer);
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_FALSE(loading.activeSelf());
  }
}

TEST_F(UnlockRulesTest, DistanceMenuStartsClosedAndOpensIdempotently) {
  rj::GameObject& holder = rj::GameObject::Create("Distance");
  rj::GameObject& menu = rj::GameObject::Create("Menu", &holder.transform());
  auto& manager = holder.AddComponent<UnlockByDistanceManager>();
  manager.unlockByDistanceContainer = menu.handle();
  // The menu handle must be set before this frame, in which the manager closes the menu by itself.
  rj::Engine::Instance().RunFrames(1);
  EXPECT_FALSE(menu.activeSelf());
  manager.CloseDistanceMenu();
  EXPECT_FALSE(menu.activeSelf());
  manager.OpenDistanceMenu();
  // A second open must leave the menu open, so opening cannot be a toggle.
  manager.OpenDistanceMenu();
  EXPECT_TRUE(menu.activeSelf());
}

TEST_F(UnlockRulesTest, TintGreysAndRestoresItsOwnParts) {
  // The colours differ, so restoring one part with the other's colour would fail.
  const rj::Color textColour{0.1f, 0.2f, 0.3f, 1}, imageColour{0.9f, 0.8f, 0.7f, 1};
  rj::GameObject& part = rj::GameObject::Create("Part");
  part.AddComponent<rj::Image>().SetColor(imageColour);
  rj::GameObject& label = rj::GameObject::Create("Label");
  label.AddComponent<rj::Text>().SetColor(textColour);
  auto& tint = part.AddComponent<DisableAndEnableUI>();
  tint.text = rj::MakeHandle(label.GetComponent<rj::Text>());  // set with the scene; the image is found on the object

  // The text handle was assigned after AddComponent and no frame has run since, so its colour has
  // to be remembered without relying on either.
  tint.SetEnabled(false);
  EXPECT_EQ(part.GetComponent<rj::Image>()->color(), (rj::Color{200, 200, 200, 0.5f}));
  EXPECT_EQ(label.GetComponent<rj::Text>()->color(), (rj::Color{200, 200, 200, 0.5f}));
  tint.SetEnabled(true);
  EXPECT_EQ(part.GetComponent<rj::Image>()->color(), imageColour);
  EXPECT_EQ(label.GetComponent<rj::Text>()->color(), textColour) << "a part set with the scene keeps its colour too";
}

}  // namespace
