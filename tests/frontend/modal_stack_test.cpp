// One modal at a time: a modal that opens over another makes it wait, hidden
// and out of reach, until it closes; modals placed later in a container join
// the same stack.

#include "frontend/modal_stack.h"

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/ui/canvas_group.h"
#include "rampjet_test.h"

namespace {

class ModalStackTest : public RampjetTest {
 protected:
  static void Frame() { rj::Engine::Instance().Step(1.0 / 30.0); }

  /// Shown: no canvas group holding it back.
  static bool Shown(const rj::GameObject& g) {
    const auto* group = g.GetComponent<rj::CanvasGroup>();
    return g.activeInHierarchy() && (group == nullptr || (group->alpha() > 0 && group->blocksRaycasts()));
  }
};

TEST_F(ModalStackTest, ANewerModalMakesTheShownOneWaitUntilItCloses) {
  rj::GameObject& rating = rj::GameObject::Create("RatingPopup");
  rj::GameObject& garage = rj::GameObject::Create("Garage");
  rj::GameObject& panels = rj::GameObject::Create("Panels");
  rating.SetActive(false);
  garage.SetActive(false);
  auto& stack = rj::GameObject::Create("ModalStack").AddComponent<ModalStack>();
  stack.modals = {rating.handle(), garage.handle()};
  stack.container = panels.handle();
  Frame();

  rating.SetActive(true);
  Frame();
  EXPECT_TRUE(Shown(rating));
  // The welcome-back payout is placed while the rating prompt shows.
  rj::GameObject& payout = rj::GameObject::Create("MoneyEarnedOfflinePanel(Clone)", &panels.transform());
  Frame();
  EXPECT_TRUE(Shown(payout));
  EXPECT_FALSE(Shown(rating)) << "the rating prompt waits under the payout";
  EXPECT_TRUE(rating.activeSelf()) << "waiting is not closing";

  rj::Destroy(payout);
  Frame();
  Frame();
  EXPECT_TRUE(Shown(rating)) << "back once the payout is collected";

  // Two at once: the one listed later shows, the other waits.
  rating.SetActive(false);
  Frame();
  rating.SetActive(true);
  garage.SetActive(true);
  Frame();
  EXPECT_TRUE(Shown(garage));
  EXPECT_FALSE(Shown(rating));
  garage.SetActive(false);
  Frame();
  EXPECT_TRUE(Shown(rating));
  EXPECT_EQ(stack.open().size(), 1u);
}

}  // namespace
